// The (p,h) and (p,s) methods through the exported functions: every member is its engine
// operation, the input checks at their bounds, the end checks of the solved temperature in
// the (p,T) and the transport ranges, two-phase states in both check-range modes, engine
// failures and hostile arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "api/ph_ps_checks.h"
#include "calc_settings.h"
#include "steam/dispatch_ph_ps.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region5.h"
#include "steam/saturation.h"
#include "steam/wet_steam.h"
#include "uboqel6.h"

namespace {

using namespace qel::steam;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class PhPsApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
};

using Export = double(QEL_CALL*)(double, double);
using Engine = qel::Solved<double> (*)(const qel::CalcSettings&, double, double);

enum End { kResult, kSolved, kTransport, kConductivity };

// A member that refuses a two-phase state in check-range mode returns its refusal as a value;
// in the tables of members it is seen through this adapter, which throws the refused code as
// the engine's failures are thrown.
template <qel::Refusable<qel::Solved<double>> (*f)(const qel::CalcSettings&, double, double)>
qel::Solved<double> Thrown(const qel::CalcSettings& s, double p, double y) {
  const qel::Refusable<qel::Solved<double>> r = f(s, p, y);
  if (r.Refused()) throw static_cast<std::int32_t>(r.Code());
  return r.Value();
}

struct Member {
  const char* name;
  Export f;
  Engine engine;
  bool entropy;  // (p,s) rather than (p,h)
  End end;
  bool twoPhaseRefused;  // refused for a two-phase state in check-range mode
};

const Member kMembers[] = {
    {"qelTPH", qelTPH, TPH, false, kResult, false},
    {"qelUPH", qelUPH, UPH, false, kSolved, false},
    {"qelVPH", qelVPH, VPH, false, kSolved, false},
    {"qelSPH", qelSPH, SPH, false, kSolved, false},
    {"qelCPPH", qelCPPH, Thrown<CpPH>, false, kSolved, true},
    {"qelCVPH", qelCVPH, CvPH, false, kSolved, false},
    {"qelWPH", qelWPH, WPH, false, kSolved, false},
    {"qelJOULETHOMPSONPH", qelJOULETHOMPSONPH, JouleThompsonPH, false, kSolved, false},
    {"qelDYNVISPH", qelDYNVISPH, Thrown<DynVisPH>, false, kTransport, true},
    {"qelKINVISPH", qelKINVISPH, Thrown<KinVisPH>, false, kTransport, true},
    {"qelPRANDTLEPH", qelPRANDTLEPH, Thrown<PrandtlePH>, false, kConductivity, true},
    {"qelKPH", qelKPH, KPH, false, kSolved, false},
    {"qelTHERMCONDPH", qelTHERMCONDPH, Thrown<ThermCondPH>, false, kConductivity, true},
    {"qelTPS", qelTPS, TPS, true, kResult, false},
    {"qelUPS", qelUPS, UPS, true, kSolved, false},
    {"qelVPS", qelVPS, VPS, true, kSolved, false},
    {"qelHPS", qelHPS, HPS, true, kSolved, false},
    {"qelCPPS", qelCPPS, Thrown<CpPS>, true, kSolved, true},
    {"qelCVPS", qelCVPS, CvPS, true, kSolved, false},
    {"qelWPS", qelWPS, WPS, true, kSolved, false},
    {"qelJOULETHOMPSONPS", qelJOULETHOMPSONPS, JouleThompsonPS, true, kSolved, false},
    {"qelDYNVISPS", qelDYNVISPS, Thrown<DynVisPS>, true, kTransport, true},
    {"qelKINVISPS", qelKINVISPS, Thrown<KinVisPS>, true, kTransport, true},
    {"qelPRANDTLEPS", qelPRANDTLEPS, Thrown<PrandtlePS>, true, kConductivity, true},
    {"qelKPS", qelKPS, KPS, true, kSolved, false},
    {"qelTHERMCONDPS", qelTHERMCONDPS, Thrown<ThermCondPS>, true, kConductivity, true},
};

// A state by (p,T): its h and s, through the (p,T) exports.
struct PT {
  double p, T;
};
const PT kStates[] = {{1e5, 300},   {3e6, 500},  {80e6, 600},   {25e6, 650},  {40e6, 700},
                      {1e6, 450},   {10e6, 900}, {0.05e6, 1100}, {20e6, 1150}, {40e6, 1000}};

double Argument(const Member& m, const PT& state) {
  return m.entropy ? qelSPT(state.p, state.T) : qelHPT(state.p, state.T);
}

qel::CalcSettings EngineSettings(int toleranceMode) {
  qel::CalcSettings s{};
  s.m_toleranceMode = toleranceMode;
  return s;
}

// Each member returns its engine operation bit for bit, in both tolerance modes.
TEST_F(PhPsApi, EveryMemberIsItsEngineOperation) {
  for (int toleranceMode : {1, 0}) {
    qelSETTOLERANCEMODE(toleranceMode);
    for (const PT& state : kStates) {
      for (const Member& m : kMembers) {
        const double y = Argument(m, state);
        qel::CalcSettings s = EngineSettings(toleranceMode);
        const double want = m.engine(s, state.p, y).value;
        EXPECT_EQ(m.f(state.p, y), want) << m.name << " at " << state.p << " Pa, " << state.T << " K";
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << " at " << state.p << " Pa, " << state.T << " K";
      }
    }
  }
}

// The temperature comes back from (p,h) and (p,s).
TEST_F(PhPsApi, TemperatureRoundTrip) {
  for (const PT& state : kStates) {
    EXPECT_NEAR(qelTPH(state.p, qelHPT(state.p, state.T)), state.T, 1e-9 * state.T);
    EXPECT_NEAR(qelTPS(state.p, qelSPT(state.p, state.T)), state.T, 1e-9 * state.T);
  }
}

// The refinements stop where the next Newton correction is predicted below a ten-thousandth
// of their bound, one evaluation before a step of their own meets it: the correction left out
// is at the rounding of the result, so T of (p,h) and (p,s) comes back from a (p,T) state to
// within 1e-13 (the rounding of the equations, amplified near the critical point; the
// results moved by up to 4e-14 against the rule that stopped on the step alone), 20 times
// inside the tolerance. The second step of T(p,h) in regions 1 and 2 and of T(p,s) in
// region 1, made from h (s) alone with the slope of the first corrected by the change the
// step reveals, moved them by up to 5e-15 more (tests/steam/region1_test.cpp,
// RefinedTemperaturesWithinAThirtiethOfTheBound). States within 1e-6 of a region boundary,
// where IF97's regions disagree (the B23 line, 1073.15 K), are left out.
TEST_F(PhPsApi, RefinedTemperaturesToTheRounding) {
  for (int i = 0; i <= 60; ++i) {
    for (int j = 0; j <= 80; ++j) {
      const double p = 611.7 * std::pow(1e8 / 611.7, i / 60.0), T = 273.16 + j * (1073.0 - 273.16) / 80;
      for (auto [inverse, forward] : {std::pair<Export, Export>{qelTPH, qelHPT}, std::pair<Export, Export>{qelTPS, qelSPT}}) {
        const double y = forward(p, T);
        if (qelGETLASTERROR() != 0) continue;
        const double back = inverse(p, y);
        if (qelGETLASTERROR() != 0 || std::fabs(back - T) > 1e-6 * T) continue;
        EXPECT_NEAR(back, T, 1e-13 * T) << p << " Pa, " << T << " K";
      }
    }
  }
}

int CodeOf(Export f, double a, double b) {
  const double r = f(a, b);
  const int code = qelGETLASTERROR();
  if (code != 0) EXPECT_EQ(r, -1.0);
  return code;
}

// The input checks at their bounds: with check-range mode on a pair outside fails with 2
// before the engine runs; with it off the engine computes it.
TEST_F(PhPsApi, InputCheckOfEnthalpy) {
  const struct {
    double p, h;
    bool passes;
  } cases[] = {
      {1e5, -50, true},         {1e5, -50.001, false},       {1e5, 7.4e6 - 1e5, true},
      {1e5, 7.4e6 + 1, false},  {100e6, 1e6, true},          {1.001e8, 1e6, false},
      {100000000.00000001, 1e6, true}, {std::nextafter(100000000.00000001, 1e9), 1e6, false},
      {-1, 1e6, false},         {0, 1e6, true},              {1e5, -50.000000000000014, true},
      {1e5, std::nextafter(-50.000000000000014, -100.0), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qel::CheckRangePH(c.p, c.h), c.passes ? qel::ErrorNone : qel::ErrorOutOfRange) << c.p << " " << c.h;
    // A pair that passes reaches the engine (-50 J/kg is ice and 1e6 J/kg at p = 0 vapour
    // below the triple point, both refused by their end states).
    if (!c.passes) EXPECT_EQ(CodeOf(qelVPH, c.p, c.h), qel::ErrorOutOfRange) << c.p << " Pa, " << c.h << " J/kg";
    else if (c.h > 0 && c.p > 0) EXPECT_NE(CodeOf(qelVPH, c.p, c.h), qel::ErrorOutOfRange) << c.p << " Pa, " << c.h << " J/kg";
  }
  EXPECT_EQ(qel::CheckRangePH(1e5, 7.4e6), qel::ErrorNone);
  EXPECT_EQ(qel::CheckRangePH(1e5, 7400000.000000002), qel::ErrorNone);
  EXPECT_EQ(qel::CheckRangePH(1e5, std::nextafter(7400000.000000002, 1e7)), qel::ErrorOutOfRange);
  EXPECT_EQ(qel::CheckRangePH(kNaN, kNaN), qel::ErrorNone);
  qelSETCHECKRANGEMODE(0);
  for (const auto& c : cases) {
    qel::CalcSettings s = EngineSettings(1);
    s.m_checkRangeMode = 0;
    double want = 0;
    int code = 0;
    try {
      want = VPH(s, c.p, c.h).value;
    } catch (std::int32_t thrown) {
      code = thrown;
    }
    const double got = qelVPH(c.p, c.h);
    if (code || !std::isfinite(want)) {
      EXPECT_EQ(got, -1.0);
    } else {
      EXPECT_EQ(got, want) << c.p << " " << c.h;
    }
  }
}

TEST_F(PhPsApi, InputCheckOfEntropy) {
  const double f = 1 + 2e-12;
  for (double p : {611.0, 1e5, 1e6, 10e6, 50e6, 60e6, 100e6}) {
    // A refined temperature tells sub-zero liquid from ice, so tolerance mode admits the
    // entropies down to the coldest liquid of the (p,T) range (the end checks refuse ice).
    const double lowest = region1::S1PT(p, 264.2087462921212);
    qel::CalcSettings backwardOnly = EngineSettings(0);
    EXPECT_EQ(qel::CheckRangePS(backwardOnly, p, region1::S1PT(p, 273.15)), qel::ErrorNone) << p;
    EXPECT_EQ(qel::CheckRangePS(backwardOnly, p, region1::S1PT(p, 273.1)), qel::ErrorOutOfRange) << p;
    const double highest = p <= 50e6 ? region5::S5PT(p, 2273.15) : region2::S2PT(p, 1073.15);
    // The lower bound is compared with s widened by the tolerance (multiplied when s > 0,
    // divided otherwise), the upper with the bound widened.
    const double justBelow = lowest > 0 ? lowest / f * (1 - 1e-9) : lowest * f * (1 + 1e-9);
    const struct {
      double s;
      bool passes;
    } cases[] = {{lowest, true}, {justBelow, false}, {highest, true}, {highest * f, true},
                 {highest * (1 + 1e-9), false}, {0.5 * (lowest + highest), true}};
    for (const auto& c : cases) {
      qel::CalcSettings s = EngineSettings(1);
      EXPECT_EQ(qel::CheckRangePS(s, p, c.s), c.passes ? qel::ErrorNone : qel::ErrorOutOfRange)
          << p << " Pa, " << c.s << " J/(kg K)";
      if (!c.passes) EXPECT_EQ(CodeOf(qelHPS, p, c.s), qel::ErrorOutOfRange) << p << " " << c.s;
    }
  }
  // 50 MPa takes the region-5 bound; above, the region-2 bound at 1073.15 K.
  const double s = region2::S2PT(50e6, 1073.15) * 1.001;
  EXPECT_EQ(qel::CheckRangePS(EngineSettings(1), 50e6, s), qel::ErrorNone);
  EXPECT_EQ(qel::CheckRangePS(EngineSettings(1), 50e6 + 1, s), qel::ErrorOutOfRange);
  EXPECT_EQ(qel::CheckRangePS(EngineSettings(1), -1, 1000), qel::ErrorOutOfRange);
  EXPECT_EQ(qel::CheckRangePS(EngineSettings(1), 1.001e8, 1000), qel::ErrorOutOfRange);
  EXPECT_EQ(qel::CheckRangePS(EngineSettings(1), kNaN, kNaN), qel::ErrorNone);
  // A wider tolerance widens the entropy bounds.
  qel::CalcSettings wide = EngineSettings(1);
  wide.m_tolerance = 1e-6;
  EXPECT_EQ(qel::CheckRangePS(wide, 1e6, region5::S5PT(1e6, 2273.15) * (1 + 5e-7)), qel::ErrorNone);
}

TEST_F(PhPsApi, TransportEndCheck) {
  const struct {
    double p, T;
    bool withClause, withoutClause;
  } cases[] = {
      {50.1e6, 1075, false, true},
      {50.04e6, 1075, true, true},
      {50.1e6, 1074, true, true},
      {1e6, 272.87684999999993, true, true},
      {1e6, std::nextafter(272.87684999999993, 0.0), false, false},
      {1e6, 1174.3231500000002, true, true},
      {1e6, std::nextafter(1174.3231500000002, 2000.0), false, false},
      {100.1e6, 500, true, true},
      {std::nextafter(100.1e6, 1e9), 500, false, false},
      {-1, 500, false, false},
      {50050000.0, 1100, true, true},
      {std::nextafter(50050000.0, 1e9), 1100, false, true},
      {60e6, 1074.2231500000003, true, true},
      {60e6, std::nextafter(1074.2231500000003, 2000.0), false, true},
      {kNaN, kNaN, true, true},
  };
  for (const auto& c : cases) {
    for (bool clause : {true, false}) {
      const bool passes = clause ? c.withClause : c.withoutClause;
      EXPECT_EQ(qel::CheckRangeTransportWide(c.p, c.T, clause), passes ? qel::ErrorNone : qel::ErrorOutOfRange)
          << c.p << " Pa, " << c.T << " K, clause " << clause;
    }
  }
}

// A region-5 state at 1200 K: inside the wide (p,T) range, outside the transport range.
TEST_F(PhPsApi, EndChecksOfARegion5StateAt1200K) {
  const double p = 1e6, T = 1200;
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const Member& m : kMembers) {
      const double y = m.entropy ? region5::S5PT(p, T) : region5::H5PT(p, T);
      const bool fails = checkRange && (m.end == kTransport || m.end == kConductivity);
      const double r = m.f(p, y);
      if (fails) {
        EXPECT_EQ(r, -1.0) << m.name;
        EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange) << m.name;
      } else {
        EXPECT_TRUE(std::isfinite(r) && r != -1.0) << m.name << " " << r;
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
      }
    }
  }
  EXPECT_NEAR(qelTPH(p, region5::H5PT(p, T)), T, 1e-9 * T);
}

// The temperature members check the temperature they return.
TEST_F(PhPsApi, TemperatureMembersCheckTheirResult) {
  // 7.4e6 J/kg at 0.1 MPa passes the input check but lies beyond 2275.42315 K.
  const double T = qelTPH(1e5, 7.4e6);
  EXPECT_EQ(T, -1.0);
  EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  EXPECT_EQ(qelVPH(1e5, 7.4e6), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  qelSETCHECKRANGEMODE(0);
  EXPECT_GT(qelTPH(1e5, 7.4e6), 2275.42315);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_GT(qelVPH(1e5, 7.4e6), 0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

// Pairs that pass the input check but whose temperature the engine clamps to the end of
// its range fail by the temperature they really have; -50 J/kg at 0.1 MPa (273.124 K)
// stays inside the wide range.
TEST_F(PhPsApi, ClampedTemperaturesAreCheckedAtThePairsOwnTemperature) {
  const struct {
    double p, h;
    bool fails;
    bool viscosityPasses;  // 1112 K lies inside the transport range without the conductivity clause
  } cases[] = {{100e6, 5e6, true, false}, {60e6, 4e6, true, true}, {100e6, -50, true, false},
               {1e5, -50, true, false}, {50e6, 2e6, false, false}};
  for (const auto& c : cases) {
    for (const Member& m : kMembers) {
      if (m.entropy) continue;
      qelSETCHECKRANGEMODE(1);
      const double r = m.f(c.p, c.h);
      if (c.fails && !(c.viscosityPasses && m.end == kTransport)) {
        EXPECT_EQ(r, -1.0) << m.name << "(" << c.p << ", " << c.h << ")";
        EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange) << m.name << "(" << c.p << ", " << c.h << ")";
      } else if (m.end == kSolved || m.end == kResult) {
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << c.p << ", " << c.h << ")";
      }
      qelSETCHECKRANGEMODE(0);
      EXPECT_NE(m.f(c.p, c.h), -1.0) << m.name;
      EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
    }
  }
  qelSETCHECKRANGEMODE(1);
  EXPECT_EQ(qelTPH(1e5, -50), -1.0);  // ice at 273.124 K
  EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
}

// Below 273.15 K: liquid above the melting line of ice Ih, inside the (p,T) range, is
// answered by (p,h) and (p,s) at its own temperature, as by (p,T); ice (below the melting
// line) and vapour below the triple point are refused with code 2. A state at 273.15 K keeps
// that temperature.
TEST_F(PhPsApi, StatesBelowTheNormalMeltingTemperature) {
  const struct {
    double p, T;
  } liquid[] = {{100e6, 268}, {100e6, 264.5}, {50e6, 270}, {10e6, 273.0}, {1e6, 273.1}, {20e6, 271.7}};
  for (const auto& c : liquid) {
    const double h = qelHPT(c.p, c.T), s = qelSPT(c.p, c.T), v = qelVPT(c.p, c.T);
    ASSERT_EQ(qelGETLASTERROR(), 0) << c.p << " " << c.T;
    EXPECT_NEAR(qelTPH(c.p, h), c.T, 1e-11 * c.T) << c.p << " " << c.T;
    EXPECT_EQ(qelGETLASTERROR(), 0);
    EXPECT_NEAR(qelTPS(c.p, s), c.T, 1e-11 * c.T) << c.p << " " << c.T;
    EXPECT_EQ(qelGETLASTERROR(), 0);
    EXPECT_NEAR(qelVPH(c.p, h), v, 1e-12 * v) << c.p << " " << c.T;
    EXPECT_NEAR(qelVPS(c.p, s), v, 1e-12 * v) << c.p << " " << c.T;
    EXPECT_NEAR(qelSPH(c.p, h), s, 1e-9) << c.p << " " << c.T;
    EXPECT_NEAR(qelHPS(c.p, s), h, 1e-7) << c.p << " " << c.T;
    EXPECT_EQ(qelGETLASTERROR(), 0);
    // The transport range ends 0.1 % below 273.15 K.
    EXPECT_EQ(CodeOf(qelDYNVISPH, c.p, h) == qel::ErrorOutOfRange, c.T < 272.87684999999993) << c.p << " " << c.T;
  }
  const struct {
    double p, y;
    bool entropy;
  } refused[] = {
      {1e8, 0, false},      {1e6, -1, false},  {1e5, -50, false}, {1e8, -50, false},
      {100e6, 60e3, false},  // 263.7 K at 100 MPa, below the coldest liquid of the range
      {1e6, -5, true},      {1e7, -20, true},  {611, 1e5, false},  // vapour below the triple point
      {300, 8000, true},    {300, 1000, true}, {300, 9000, true},
  };
  const Export byEntropy[] = {qelTPS, qelVPS, qelHPS, qelDYNVISPS}, byEnthalpy[] = {qelTPH, qelVPH, qelSPH, qelDYNVISPH};
  for (const auto& c : refused) {
    for (Export f : c.entropy ? byEntropy : byEnthalpy) {
      EXPECT_EQ(CodeOf(f, c.p, c.y), qel::ErrorOutOfRange) << c.p << " " << c.y;
    }
  }
  for (double p : {611.657, 1e5, 1e6, 10e6, 100e6}) {
    EXPECT_EQ(qelTPH(p, qelHPT(p, 273.15)), qelTPH(p, qelHPT(p, 273.15)));
    EXPECT_NEAR(qelTPH(p, qelHPT(p, 273.15)), 273.15, 1e-12 * 273.15) << p;
    EXPECT_GE(qelTPH(p, qelHPT(p, 273.15)), 273.15) << p;
    EXPECT_NEAR(qelTPS(p, qelSPT(p, 273.15)), 273.15, 1e-12 * 273.15) << p;
    EXPECT_GE(qelTPS(p, qelSPT(p, 273.15)), 273.15) << p;
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
}

// Two-phase states: the mixture at the saturation temperature; cp and the transport
// properties are refused in check-range mode and mixed linearly without it.
TEST_F(PhPsApi, TwoPhaseStates) {
  for (double T : {300.0, 450.0, 600.0, 640.0}) {
    for (int checkRange : {1, 0}) {
      qelSETCHECKRANGEMODE(checkRange);
      const double p = SaturationPressure(T);
      const double Ts = SaturationTemperature(p);
      qel::CalcSettings s = EngineSettings(1);
      s.m_checkRangeMode = checkRange;
      const double x = 0.4;
      const double h = HSTX(s, Ts, x), entropy = SSTX(s, Ts, x);
      for (const Member& m : kMembers) {
        const double r = m.f(p, m.entropy ? entropy : h);
        if (checkRange && m.twoPhaseRefused) {
          EXPECT_EQ(r, -1.0) << m.name;
          EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange) << m.name;
        } else {
          EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << " at " << T;
          EXPECT_EQ(r, m.engine(s, p, m.entropy ? entropy : h).value) << m.name << " at " << T;
        }
      }
      EXPECT_EQ(qelTPH(p, h), Ts);
      EXPECT_NEAR(qelVPH(p, h), VSTX(s, Ts, x), 1e-12 * VSTX(s, Ts, x));
      EXPECT_NEAR(qelKPS(p, entropy), KSTX(s, Ts, x), 1e-9 * KSTX(s, Ts, x));
    }
  }
}

// Engine failures keep their own code: the iteration limit gives 3.
TEST_F(PhPsApi, EngineFailuresKeepTheirCode) {
  qelSETMAXITERATION(1);
  for (const Member& m : kMembers) {
    const double y = m.entropy ? qelSPT(1e6, 400) : qelHPT(1e6, 400);
    qelSETMAXITERATION(1);
    EXPECT_EQ(m.f(1e6, y), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorNoRoot) << m.name;
    qelSETMAXITERATION(100);
    EXPECT_NE(m.f(1e6, y), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
  }
}

// No argument crashes a member: the result is finite with code 0, or -1 with a code.
TEST_F(PhPsApi, HostileArguments) {
  const double values[] = {kNaN, kInf, -kInf, 0.0, -0.0, -1e300, 1e300, 5e-324, 1e5, 3e6, 22.064e6, 50e6};
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (int toleranceMode : {1, 0}) {
      qelSETTOLERANCEMODE(toleranceMode);
      for (const Member& m : kMembers) {
        for (double p : values) {
          for (double y : {kNaN, kInf, -kInf, 0.0, -1e300, 1e300, -50.0, 4e3, 2e6, 7.4e6}) {
            const double r = m.f(p, y);
            const int code = qelGETLASTERROR();
            if (code == 0) {
              EXPECT_TRUE(std::isfinite(r)) << m.name << "(" << p << ", " << y << ")";
            } else {
              EXPECT_EQ(r, -1.0) << m.name << "(" << p << ", " << y << ")";
              EXPECT_TRUE(code >= 1 && code <= 12) << code;
            }
          }
        }
      }
    }
  }
}

}  // namespace
