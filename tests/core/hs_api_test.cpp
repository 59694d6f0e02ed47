// (h,s) and (rho,h) API methods: each property member its engine operation, the (h,s) input
// check and the solved-state end checks in both check-range modes, the phase by (p,T), the
// vapour fractions, the (rho,h) solutions, the ice curves against the published values, and
// hostile arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calc_settings.h"
#include "steam/dispatch_hs.h"
#include "steam/region1.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "steam/wet_steam.h"
#include "support/iapws_data.h"
#include "support/thrown_refusal.h"
#include "uboqel6.h"

namespace {

using namespace qel::steam;
using qel::test::Thrown;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class HsApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
  qel::CalcSettings settings;
  qel::CSteamCalculator calculator{&settings};
};

using Export = double(QEL_CALL*)(double, double);
using Export1 = double(QEL_CALL*)(double);
using Engine = qel::Solved<double> (*)(const qel::CSteamCalculator&, double, double);

struct Member {
  const char* name;
  Export f;
  Engine engine;
};

const Member kMembers[] = {
    {"PHS", qelPHS, PHS},           {"THS", qelTHS, THS},
    {"VHS", qelVHS, VHS},           {"UHS", qelUHS, UHS},
    {"CPHS", qelCPHS, Thrown<CpHS>},        {"CVHS", qelCVHS, CvHS},
    {"WHS", qelWHS, WHS},           {"JOULETHOMPSONHS", qelJOULETHOMPSONHS, JouleThompsonHS},
    {"THERMCONDHS", qelTHERMCONDHS, Thrown<ThermCondHS>}, {"DYNVISHS", qelDYNVISHS, Thrown<DynVisHS>},
    {"PRANDTLEHS", qelPRANDTLEHS, Thrown<PrandtleHS>},    {"KINVISHS", qelKINVISHS, Thrown<KinVisHS>},
    {"KHS", qelKHS, KHS},
};

struct StatePT {
  double p;
  double T;
};
// Regions 1, 2, 3 and 5.
constexpr StatePT kStates[] = {{3e6, 300}, {1e6, 600}, {25e6, 650}, {8e6, 1150}};

TEST_F(HsApi, EveryMemberIsItsEngineOperation) {
  for (const StatePT& state : kStates) {
    const double h = calculator.HPT(state.p, state.T);
    const double s = calculator.SPT(state.p, state.T);
    for (const Member& m : kMembers) {
      EXPECT_EQ(m.f(h, s), m.engine(calculator, h, s).value) << m.name << " at " << state.p << " Pa, " << state.T << " K";
      EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
    }
  }
}

TEST_F(HsApi, TransportEndCheckRefusesStatesAboveItsRange) {
  const double h = calculator.HPT(8e6, 1500);
  const double s = calculator.SPT(8e6, 1500);
  for (Export f : {qelTHERMCONDHS, qelDYNVISHS, qelPRANDTLEHS, qelKINVISHS}) {
    qelSETCHECKRANGEMODE(1);
    EXPECT_EQ(f(h, s), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
    qelSETCHECKRANGEMODE(0);
    EXPECT_GT(f(h, s), 0);
  }
  qelSETCHECKRANGEMODE(1);
  EXPECT_NEAR(qelVHS(h, s), calculator.VPT(8e6, 1500), 1e-9 * calculator.VPT(8e6, 1500));
}

TEST_F(HsApi, InputCheckRefusesPairsJustOutsideTheBounds) {
  const double h = calculator.HPT(1e6, 600);
  const double s = calculator.SPT(1e6, 600);
  const struct {
    double h;
    double s;
  } outside[] = {{std::nextafter(7400000.000000002, 1e9), s},
                 {std::nextafter(-49.999999999999986, -1e9), s},
                 {h, std::nextafter(31800.000000000007, 1e9)},
                 {h, std::nextafter(-200.00000000000006, -1e9)}};
  for (const auto& pair : outside) {
    for (const Member& m : kMembers) {
      EXPECT_EQ(m.f(pair.h, pair.s), -1) << m.name;
      EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange) << m.name;
    }
  }
}

// Without tolerance mode the pressure of a pair is the backward equation's pressure of its
// region in every region, as qelP1HS and the other single-region members give it, and the
// end check of check-range mode reads it with the backward temperature. (The unrefined
// pressure once came without a solved temperature, and every state of regions 1, 2 and 3
// failed with code 1.)
TEST_F(HsApi, PressureWithoutRefinementIsTheBackwardPressure) {
  qelSETTOLERANCEMODE(0);
  const struct {
    StatePT state;
    Export backward;
  } cases[] = {{{3e6, 300}, qelP1HS},       {{80e6, 500}, qelP1HS},   {{1e6, 600}, qelP2HS},
               {{0.0035e6, 300}, qelP2HS},  {{30e6, 900}, qelP2HS},   {{25e6, 650}, qelP3HS},
               {{40e6, 700}, qelP3HS},      {{8e6, 1500}, qelP5HS},   {{30e6, 2000}, qelP5HS}};
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const auto& c : cases) {
      const double h = calculator.HPT(c.state.p, c.state.T);
      const double s = calculator.SPT(c.state.p, c.state.T);
      const double p = qelPHS(h, s);
      EXPECT_EQ(qelGETLASTERROR(), 0) << c.state.p << " Pa, " << c.state.T << " K";
      EXPECT_EQ(p, c.backward(h, s)) << c.state.T;
      EXPECT_NEAR(p, c.state.p, 1e-3 * c.state.p) << c.state.T;
    }
    // The two-phase region: the saturation pressure of the wet state.
    const double hw = HSTX(settings, 400, 0.5);
    const double sw = SSTX(settings, 400, 0.5);
    EXPECT_NEAR(qelPHS(hw, sw), SaturationPressure(400), 1e-6 * SaturationPressure(400));
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
  // The end check still refuses a solved state beyond the range: a region-1 pair whose
  // backward pressure lies 0.2 % above 100 MPa.
  qelSETCHECKRANGEMODE(1);
  double h = calculator.HPT(100e6, 300), s = calculator.SPT(100e6, 300);
  for (double p = 100e6; qelP1HS(h, s) < 100.2e6; p *= 1.0001) h = calculator.HPT(p, 300), s = calculator.SPT(p, 300);
  EXPECT_EQ(qelPHS(h, s), -1);
  EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
}

// Every pair of the two-phase region gives its own wet state, up to the critical point, in
// both tolerance modes: near the vapour line from about 623 K the temperature search once
// answered with the critical point (647.096 K, 22.064 MPa, x = 1) with code 0.
TEST_F(HsApi, WetStatesUpToTheCriticalPoint) {
  // A user's pair: wet steam at 626.13 K, 17.1436 MPa, x = 0.96668, v = 0.0080258 m3/kg.
  for (int mode : {1, 0}) {
    qelSETTOLERANCEMODE(mode);
    EXPECT_NEAR(qelTHS(2514141.966, 5123.4527), 626.13, 0.005);
    EXPECT_NEAR(qelPHS(2514141.966, 5123.4527), 17.1436e6, 50);
    EXPECT_NEAR(qelXHS(2514141.966, 5123.4527), 0.96668, 1e-4);
    EXPECT_NEAR(qelVHS(2514141.966, 5123.4527), 0.0080258, 5e-8);
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
  std::vector<double> temperatures;
  for (double T = 273.16; T < 647.0; T += 3.7) temperatures.push_back(T);
  for (double T = 600.0; T < 647.0; T += 0.83) temperatures.push_back(T);
  for (double d : {0.5, 0.1, 0.01, 1e-3, 1e-4, 3e-5, 1e-5, 1e-6}) temperatures.push_back(647.096 - d);
  for (int mode : {1, 0}) {
    qelSETTOLERANCEMODE(mode);
    for (double T0 : temperatures) {
      for (double x0 = 0; x0 <= 1.0; x0 += 0.0625) {
        const double h = HSTX(settings, T0, x0), s = SSTX(settings, T0, x0);
        if (qelWATERSTATEAREAHS(h, s) != 4) continue;
        SCOPED_TRACE(::testing::Message() << "T=" << T0 << " x=" << x0 << " tolerance mode " << mode);
        // Without tolerance mode a pair above s''(623.15 K) has the saturation temperature of
        // the backward equation T_sat(h,s); near the critical point x follows T only roughly.
        const bool backward = mode == 0 && s > 5210.88782493073;
        const double xTol = backward ? 1e-5 : T0 > 647.09 ? 1e-3 : 1e-6;
        const double T = qelTHS(h, s);
        EXPECT_EQ(qelGETLASTERROR(), 0);
        EXPECT_NEAR(T, T0, backward ? 2e-3 : 1e-8 * T0);
        EXPECT_EQ(qelPHS(h, s), SaturationPressure(T));
        EXPECT_EQ(qelGETLASTERROR(), 0);
        // On the lines themselves x may come out a rounding beyond 0 or 1, which the
        // vapour-fraction check refuses.
        if (x0 == 0 || x0 == 1) continue;
        EXPECT_NEAR(qelXHS(h, s), x0, xTol);
        const double v = qelVHS(h, s);
        EXPECT_EQ(qelGETLASTERROR(), 0);
        EXPECT_NEAR(v, VSTX(settings, T0, x0), xTol * VSTX(settings, T0, 1) + (backward ? 3e-4 : 1e-6) * v);
      }
    }
  }
}

// Below the triple line no state of water has the pair's h and s. The wet-state bisection
// then closes on its lower end, the ice point 273.15 K (or, above s''(623.15 K), on the
// lower end of its bracket around T_sat(h,s)), where the mixture has quite another enthalpy:
// once answered as wet steam at 273.15 K with code 0 (h 1e4 J/kg as x = 0.109 at 273.15 K,
// whose h is 273 kJ/kg). Refused as out of range, in both modes of either setting; real wet
// states at and just above the ice point still solve.
TEST_F(HsApi, PairsBelowTheTripleLineHaveNoWetState) {
  struct Pair {
    double h, s;
  };
  const Pair kBelow[] = {{1e4, 1000}, {13985.1, 5151.8}, {1e5, 6000}, {1e5, 8000}, {2e5, 9000},
                         {5e5, 7000}, {1.0, 100},        {1e3, 20}};
  for (int checkRange : {1, 0}) {
    for (int mode : {1, 0}) {
      qelSETCHECKRANGEMODE(checkRange);
      qelSETTOLERANCEMODE(mode);
      for (const Pair& pair : kBelow) {
        SCOPED_TRACE(::testing::Message() << "h=" << pair.h << " s=" << pair.s << " check-range mode " << checkRange
                                          << " tolerance mode " << mode);
        ASSERT_EQ(qelWATERSTATEAREAHS(pair.h, pair.s), 4);
        // Without tolerance mode the pairs above s''(623.15 K) keep the saturation temperature
        // of the backward equation, raised to the triple point: no bisection, no residual.
        if (mode == 0 && pair.s > 5210.88782493073) continue;
        for (const Member& m : kMembers) {
          if (m.f(pair.h, pair.s) != -1 || qelGETLASTERROR() != qel::ErrorOutOfRange) ADD_FAILURE() << m.name;
        }
        for (Export f : {qelXHS, qelTSHS}) {
          EXPECT_EQ(f(pair.h, pair.s), -1);
          EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
        }
        double T = 7, x = 7;
        EXPECT_EQ(qelTXSHS(pair.h, pair.s, &T, &x), -1);
        EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
      }
    }
  }
  qelSETCHECKRANGEMODE(1);
  qelSETTOLERANCEMODE(1);
  for (double T0 : {273.15, 273.15 + 1e-9, 273.15 + 1e-6, 273.155, 273.16, 273.17, 274.0}) {
    for (double x0 : {1e-6, 1e-3, 0.1, 0.5, 0.9, 1.0 - 1e-6}) {
      const double h = HSTX(settings, T0, x0), s = SSTX(settings, T0, x0);
      if (qelWATERSTATEAREAHS(h, s) != 4) continue;
      SCOPED_TRACE(::testing::Message() << "T=" << T0 << " x=" << x0);
      EXPECT_NEAR(qelTHS(h, s), T0, 1e-9 * T0);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      EXPECT_NEAR(qelXHS(h, s), x0, 1e-9);
      EXPECT_EQ(qelGETLASTERROR(), 0);
    }
  }
}

// Above 100 MPa, yet inside the (h,s) input range, the Newton iteration of a region finds
// roots of its equation extrapolated far outside the region, whose (p,T) lie within the
// (p,T) range: once answered with code 0 (a region-2 state at 2257 K with u = -1.3e8 J/kg, a
// region-3 state at 454 K, a region-1 state at 829 K). The end check tests the state
// against the region that solved it; states on both sides of the boundaries of the regions
// still solve.
TEST_F(HsApi, StatesOutsideTheirRegionAreRefused) {
  struct Pair {
    double h, s;
  };
  const Pair kOutside[] = {{2872347.36, 3863.28}, {3805524.85, 5597.48}, {3809125.05, 5516.37},
                           {3967834.80, 5468.08}, {1142181.83, 2373.472}, {2816616.39, 3363.729},
                           {2053542.14, 3869.715}};
  for (const Pair& pair : kOutside) {
    SCOPED_TRACE(::testing::Message() << "h=" << pair.h << " s=" << pair.s);
    for (const Member& m : kMembers) {
      // Some of them end in no root of the region's equation at all (code 3).
      EXPECT_EQ(m.f(pair.h, pair.s), -1) << m.name;
      EXPECT_NE(qelGETLASTERROR(), 0) << m.name;
    }
    double p = 7, T = 7;
    EXPECT_EQ(qelPTHS(pair.h, pair.s, &p, &T), -1);
    EXPECT_NE(qelGETLASTERROR(), 0);
  }
  for (const Pair& pair : {kOutside[2], kOutside[3], kOutside[4], kOutside[6]}) {
    EXPECT_EQ(qelTHS(pair.h, pair.s), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  }
  // With check-range mode off the extrapolated root is what the equation gives.
  qelSETCHECKRANGEMODE(0);
  EXPECT_NEAR(qelTHS(3809125.05, 5516.37), 2256.85, 0.01);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  qelSETCHECKRANGEMODE(1);

  // Along the 1/3 boundary (623.15 K), the B23 line and the 2/5 boundary (1073.15 K).
  std::vector<StatePT> near;
  for (double p = 16.6e6; p <= 100e6; p += 4.1e6) {
    for (double dT : {-1.0, -0.1, -0.01, 0.0, 0.01, 0.1, 1.0}) {
      near.push_back({p, 623.15 + dT});
      const double TB23 = 572.54459862746 + std::sqrt((p / 1e6 - 13.91883977887) / 0.0010192970039326);
      near.push_back({p, TB23 + dT});
    }
  }
  for (double p = 1e4; p <= 50e6; p *= 3.3) {
    for (double dT : {-1.0, -0.01, 0.0, 0.01, 1.0}) near.push_back({p, 1073.15 + dT});
  }
  for (int mode : {1, 0}) {
    qelSETTOLERANCEMODE(mode);
    for (const StatePT& state : near) {
      const double h = calculator.HPT(state.p, state.T);
      const double s = calculator.SPT(state.p, state.T);
      SCOPED_TRACE(::testing::Message() << state.p << " Pa, " << state.T << " K, tolerance mode " << mode);
      // The equations of two regions differ slightly on their common boundary (by 45 mK
      // between regions 2 and 5 at 1073.15 K and 43 MPa), and the (h,s) region selection may
      // hand a state near it to either; the round trips inside the regions are tested with
      // the dispatch.
      EXPECT_NEAR(qelTHS(h, s), state.T, 0.1);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      EXPECT_NEAR(qelPHS(h, s), state.p, 5e-4 * state.p);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      double p = 0, T = 0;
      EXPECT_EQ(qelPTHS(h, s, &p, &T), 1.0);
      qelVHS(h, s);
      EXPECT_EQ(qelGETLASTERROR(), 0);
    }
  }
}

// The (h,s) region selection decides the two-phase region by the auxiliary boundary
// equations h'(s) and h''(s), which put single-phase states within about 1e-4 of the
// saturation pressure on the wet side: once solved as wet steam, T up to 6 mK and p 776 Pa
// low at 15.9 MPa. In tolerance mode the decision is checked against the basic equations
// near that boundary; states on both sides of the line solve to their own p and T, wet
// states next to it stay wet.
TEST_F(HsApi, StatesNextToTheSaturationLine) {
  const StatePT kRepro[] = {{15891573.73, 619.95809}, {15982856.24, 620.41413}};
  for (const StatePT& state : kRepro) {
    const double h = calculator.HPT(state.p, state.T), s = calculator.SPT(state.p, state.T);
    EXPECT_NEAR(qelTHS(h, s), state.T, 1e-9 * state.T);
    EXPECT_NEAR(qelPHS(h, s), state.p, 1e-8 * state.p);
    EXPECT_EQ(qelXHS(h, s), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  }
  // Once up to 4.8 mK off within 1e-4 of p_s near 622 K; now within 3 uK everywhere (the
  // last microkelvins those of the backward start where T hardly depends on h and s).
  for (double T = 275; T < 646; T += 6.1) {
    const double ps = SaturationPressure(T);
    for (double offset : {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2}) {
      for (double p : {ps * (1 + offset), ps * (1 - offset)}) {
        const double h = calculator.HPT(p, T), s = calculator.SPT(p, T);
        SCOPED_TRACE(::testing::Message() << p << " Pa, " << T << " K");
        EXPECT_NEAR(qelTHS(h, s), T, 1e-5);
        EXPECT_EQ(qelGETLASTERROR(), 0);
      }
    }
    // x from 1e-4 to 1 - 1e-4: closer to the lines the auxiliary boundary puts some wet
    // pairs into region 1 or 2 (at 567.8 K, x = 1 - 1e-6: region 2, 0.25 mK off), the
    // other way round, which this check does not reach.
    for (double x : {1e-4, 0.5, 1 - 1e-4}) {
      const double h = HSTX(settings, T, x), s = SSTX(settings, T, x);
      SCOPED_TRACE(::testing::Message() << "wet at " << T << " K, x = " << x);
      EXPECT_NEAR(qelXHS(h, s), x, 1e-6);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      EXPECT_NEAR(qelTHS(h, s), T, 1e-6);
    }
  }
}

TEST_F(HsApi, WetStateMembers) {
  settings.m_checkRangeMode = 0;
  const double h = HSTX(settings, 420, 0.7);
  const double s = SSTX(settings, 420, 0.7);
  double T = 0;
  double x = 0;
  EXPECT_EQ(qelTXSHS(h, s, &T, &x), 1.0);
  EXPECT_NEAR(T, 420, 1e-9 * 420);
  EXPECT_NEAR(x, 0.7, 1e-9);
  EXPECT_EQ(qelTSHS(h, s), T);
  EXPECT_NEAR(qelXHS(h, s), 0.7, 1e-9);
  double p = 0;
  EXPECT_EQ(qelPTHS(h, s, &p, &T), 1.0);
  EXPECT_EQ(p, SaturationPressure(T));
  // A single-phase pair has no wet state, in either mode.
  for (int checkRange : {0, 1}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const auto& pair : {std::pair{calculator.HPT(1e6, 600), calculator.SPT(1e6, 600)}, std::pair{2.8e6, 500.0}}) {
      EXPECT_EQ(qelXHS(pair.first, pair.second), -1);
      EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
      EXPECT_EQ(qelTSHS(pair.first, pair.second), -1);
      EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
      T = x = 7;
      EXPECT_EQ(qelTXSHS(pair.first, pair.second, &T, &x), -1);
      EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
      EXPECT_EQ(T, 7);
      EXPECT_EQ(x, 7);
    }
  }
}

TEST_F(HsApi, VapourFractionByPressure) {
  for (int checkRange : {0, 1}) {
    qelSETCHECKRANGEMODE(checkRange);
    const double p = 1e6;
    const double T = SaturationTemperature(p);
    const double h = HSTX(settings, T, 0.25);
    const double s = SSTX(settings, T, 0.25);
    EXPECT_NEAR(qelXPH(p, h), 0.25, 1e-12);
    EXPECT_NEAR(qelXPS(p, s), 0.25, 1e-12);
    // Subcooled liquid and superheated steam: code 2 in both modes.
    EXPECT_EQ(qelXPH(p, 4e5), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
    EXPECT_EQ(qelXPS(p, 7000), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  }
}

TEST_F(HsApi, PhaseByPressureAndTemperature) {
  const struct {
    double p;
    double T;
    int phase;  // -1: refused with code 2
  } cases[] = {
      {30e6, 300, 3}, {1e6, 647.1, 3}, {SaturationPressure(400), 400, 2}, {1e6, 400, 1},
      {1e4, 400, 2},  {1e5, 273.1, -1}, {-1, 400, -1},
  };
  for (int checkRange : {0, 1}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const auto& c : cases) {
      EXPECT_EQ(qelPHASESTATEPT(c.p, c.T), c.phase) << c.p << " Pa, " << c.T << " K";
      EXPECT_EQ(qelGETLASTERROR(), c.phase < 0 ? qel::ErrorOutOfRange : 0);
    }
    EXPECT_EQ(qelPHASESTATEPT(kNaN, 400), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorBadParameters);
  }
}

TEST_F(HsApi, IceCurvesAgainstThePublishedValues) {
  EXPECT_NEAR(qelPSUBT(273.16), 611.657, 1e-9);
  EXPECT_NEAR(qelPMELTIT(273.16), 611.657, 1e-9);
  for (const auto& row : qel::test::ReadIapwsTable("meltsub2011_checks.csv")) {
    const double T = row.Number("in1_value");
    const double published = row.Number("value");
    const double tol = qel::test::HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    if (row.Text("equation") == "psubl_T") EXPECT_NEAR(qelPSUBT(T), published, tol);
    if (row.Text("equation") == "pmelt_Ih_T") EXPECT_NEAR(qelPMELTIT(T), published, tol);
  }
  const struct {
    Export1 f;
    double T;
  } outside[] = {{qelPSUBT, std::nextafter(49.999999999999986, 0)}, {qelPSUBT, 273.1600000000002},
                 {qelPMELTIT, std::nextafter(251.16499999999994, 0)}, {qelPMELTIT, 273.1600000000002}};
  for (const auto& c : outside) {
    qelSETCHECKRANGEMODE(1);
    EXPECT_EQ(c.f(c.T), -1);
    EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
    qelSETCHECKRANGEMODE(0);
    EXPECT_GT(c.f(c.T), 0);
  }
}

TEST_F(HsApi, SolutionsFromDensityAndEnthalpy) {
  const struct {
    double (QEL_CALL* f)(double, double, double*, double*);
    double p;
    double T;
  } cases[] = {{qelPT1RH, 5e6, 350}, {qelPT2RH, 0.5e6, 700}, {qelPT5RH, 10e6, 1600}};
  for (int checkRange : {0, 1}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const auto& c : cases) {
      const double rho = calculator.DPT(c.p, c.T);
      const double h = calculator.HPT(c.p, c.T);
      double p = 0;
      double T = 0;
      EXPECT_EQ(c.f(rho, h, &p, &T), 1.0);
      EXPECT_NEAR(p, c.p, 1e-7 * c.p);
      EXPECT_NEAR(T, c.T, 1e-9 * c.T);
    }
  }
  const double rho = calculator.DPT(25e6, 650);
  EXPECT_NEAR(qelT3RH(rho, calculator.HPT(25e6, 650)), 650, 1e-9 * 650);
}

TEST_F(HsApi, HostileArgumentsNeverCrash) {
  const double hostile[] = {kNaN, kInf, -kInf, 0, -1e300, 1e300, 5e-324};
  for (int checkRange : {0, 1}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (double a : hostile) {
      for (double b : hostile) {
        for (const Member& m : kMembers) {
          const double r = m.f(a, b);
          EXPECT_TRUE(r == -1 || std::isfinite(r)) << m.name;
        }
        double o1 = 0, o2 = 0;
        for (auto f : {qelPT1HS, qelPT2HS, qelPT3HS, qelPT5HS, qelRT3HS, qelPTHS, qelTXSHS, qelPT1RH, qelPT2RH,
                       qelPT5RH}) {
          const double r = f(a, b, &o1, &o2);
          EXPECT_TRUE(r == -1 || r == 1.0);
        }
        for (Export f : {qelP1HS, qelT1HS, qelP2HS, qelT2HS, qelP3HS, qelT3HS, qelV3HS, qelP5HS, qelT5HS, qelV3PH,
                         qelV3PS, qelTB23HS, qelPB23HS, qelTSHS, qelXHS, qelXPH, qelXPS, qelT3RH}) {
          const double r = f(a, b);
          EXPECT_TRUE(r == -1 || std::isfinite(r));
        }
        EXPECT_GE(qelWATERSTATEAREAHS(a, b), -1);
        EXPECT_GE(qelPHASESTATEPT(a, b), -1);
      }
      for (Export1 f : {qelROUGHHSSS, qelROUGHHSWS, qelHB13S, qelPSUBT, qelPMELTIT}) {
        const double r = f(a);
        EXPECT_TRUE(r == -1 || std::isfinite(r));
      }
    }
  }
}

}  // namespace
