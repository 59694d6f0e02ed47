// Properties by (p,h) and (p,s): the published backward values through the dispatch, round
// trips from (p,T) states of every region, two-phase states against the wet-steam mixture,
// states on both sides of each region boundary, the region-3 and region-4 rules and the
// density derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "steam/b23.h"
#include "steam/dispatch_ph_ps.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region3_backward.h"
#include "steam/region5.h"
#include "steam/region_selection.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "steam/transport.h"
#include "steam/water_constants.h"
#include "steam/wet_steam.h"
#include "support/thrown_refusal.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

CalcSettings MakeSettings(int toleranceMode = 1, int checkRangeMode = 1) {
  CalcSettings s{};
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = checkRangeMode;
  return s;
}

int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

using Of = Solved<double> (*)(const CalcSettings&, double, double);

using test::Thrown;

using MixtureOf = double (*)(const CalcSettings&, double, double);

// ---- Published values: the backward equations of the dispatch's region, unrefined ----

TEST(DispatchPHPSPublished, BackwardTemperaturesAndVolumesWithToleranceModeOff) {
  CalcSettings s = MakeSettings(0);
  int count = 0;
  for (const char* file : {"if97_checks.csv", "sr3_03_checks.csv"}) {
    for (const auto& row : ReadIapwsTable(file)) {
      const std::string eq = row.Text("equation");
      Of f = nullptr;
      if (eq == "T1_ph" || eq == "T2_ph" || eq == "T3_ph") f = TPH;
      if (eq == "T1_ps" || eq == "T2_ps" || eq == "T3_ps") f = TPS;
      if (eq == "v3_ph") f = VPH;
      if (eq == "v3_ps") f = VPS;
      if (!f) continue;
      const double want = row.Number("value");
      const double p = row.Number("in1_value"), y = row.Number("in2_value");
      const Solved<double> r = f(s, p, y);
      EXPECT_NEAR(r.value, want, HalfUnitInLastDigit(want, static_cast<int>(row.Number("digits"))))
          << eq << " at " << p << ", " << y;
      EXPECT_TRUE(r.state.TSolved) << eq;
      EXPECT_FALSE(r.state.pSolved) << eq;
      ++count;
    }
  }
  EXPECT_EQ(count, 3 + 3 + 9 + 9 + 6 + 6 + 6 + 6);
}

// ---- Round trips from (p,T) ----

struct GridState {
  double p, T;
  int region;
};

// (p,T) states off the boundaries in regions 1, 2, 3 and 5.
std::vector<GridState> Grid() {
  CalcSettings s = MakeSettings();
  CSteamCalculator calc(&s);
  std::vector<GridState> states;
  const double pressures[] = {700, 5e3, 0.1e6, 1e6, 3e6, 10e6, 17e6, 20e6, 23e6, 25e6, 30e6, 40e6, 50e6, 60e6, 80e6, 100e6};
  const double temperatures[] = {274, 300, 350, 450, 550, 620, 630, 640, 650, 660, 680, 700, 750, 800, 900,
                                 1000, 1070, 1100, 1300, 1600, 2000, 2270};
  for (double p : pressures)
    for (double T : temperatures) {
      const int region = calc.RegionPT(p, T);
      if (region == 5 && p > 50e6) continue;
      // Keep a relative distance from the saturation line and the B23 line.
      if (p <= kCriticalPressure && std::fabs(SaturationTemperature(p) - T) < 2) continue;
      if (p >= kSaturationPressure62315 && std::fabs(B23Temperature(p) - T) < 2) continue;
      states.push_back({p, T, region});
    }
  return states;
}

TEST(DispatchPHPS, GridCoversEveryRegion) {
  int per[6] = {};
  for (const GridState& g : Grid()) ++per[g.region];
  for (int region : {1, 2, 3, 5}) EXPECT_GE(per[region], 8) << region;
  EXPECT_EQ(per[4], 0);
}

// Every property of (p,h) and (p,s) is the (p,T) property at the T of the state.
TEST(DispatchPHPS, RoundTripsFromPT) {
  CalcSettings s = MakeSettings();
  CSteamCalculator calc(&s);
  for (const GridState& g : Grid()) {
    const double p = g.p, T = g.T;
    const double h = calc.HPT(p, T), entropy = calc.SPT(p, T);
    EXPECT_EQ(RegionPH(s, p, h), g.region) << p << " " << T;
    EXPECT_EQ(RegionPS(s, p, entropy), g.region) << p << " " << T;
    const double v = calc.VPT(p, T), w = calc.WPT(p, T), cp = calc.CpPT(p, T);
    const double eta = calc.DynVisRhoT(1 / v, T), lambda = calc.ThermCondPT(p, T);
    const struct {
      const char* name;
      Of ph, ps;
      double want;
      double tolerance;
    } cases[] = {
        {"T", TPH, TPS, T, 1e-11},
        {"v", VPH, VPS, v, 1e-9},
        {"u", UPH, UPS, calc.UPT(p, T), 1e-9},
        {"s", SPH, nullptr, entropy, 1e-9},
        {"h", nullptr, HPS, h, 1e-9},
        {"cp", Thrown<CpPH>, Thrown<CpPS>, cp, 1e-8},
        {"cv", CvPH, CvPS, calc.CvPT(p, T), 1e-8},
        {"w", WPH, WPS, w, 1e-9},
        {"JT", JouleThompsonPH, JouleThompsonPS, calc.JouleThompsonPT(p, T), 1e-7},
        {"eta", Thrown<DynVisPH>, Thrown<DynVisPS>, eta, 1e-9},
        {"nu", Thrown<KinVisPH>, Thrown<KinVisPS>, eta * v, 1e-9},
        {"Pr", Thrown<PrandtlePH>, Thrown<PrandtlePS>, cp * eta / lambda, 1e-8},
        {"k", KPH, KPS, w * w / (p * v), 1e-9},
        {"lambda", Thrown<ThermCondPH>, Thrown<ThermCondPS>, lambda, 1e-8},
    };
    for (const auto& c : cases) {
      // The internal energy and the Joule-Thomson coefficient of the liquid pass through zero.
      const double floor = std::fabs(c.want) < 1e-3 ? 1e-3 : 0;
      const double limit = c.tolerance * std::max(std::fabs(c.want), floor) * (g.region == 3 ? 100 : 1);
      // The state the value was evaluated at: the pair's region, p, and the solved T.
      for (Of f : {c.ph, c.ps}) {
        if (!f) continue;
        const Solved<double> r = f(s, p, f == c.ph ? h : entropy);
        EXPECT_NEAR(r.value, c.want, limit) << c.name << (f == c.ph ? "(p,h)" : "(p,s)") << " at " << p << " Pa, " << T
                                            << " K";
        EXPECT_EQ(r.state.region, g.region);
        EXPECT_EQ(r.state.p, p);
        EXPECT_TRUE(r.state.TSolved);
        EXPECT_FALSE(r.state.clamped);
        EXPECT_NEAR(r.state.T, T, 1e-9 * T);
      }
    }
    if (g.region != 3) {
      EXPECT_NEAR(DDDPhPH(s, p, h).value, calc.DDDPhPT(p, T), 1e-8 * std::fabs(calc.DDDPhPT(p, T))) << p << " " << T;
      EXPECT_NEAR(DDDHpPH(s, p, h).value, calc.DDDHpPT(p, T), 1e-8 * std::fabs(calc.DDDHpPT(p, T))) << p << " " << T;
    } else {
      EXPECT_EQ(CodeOf([&] { DDDPhPH(s, p, h); }), ErrorNotImplemented);
      EXPECT_EQ(CodeOf([&] { DDDHpPH(s, p, h); }), ErrorNotImplemented);
    }
  }
}

// ---- Two-phase states ----

struct WetState {
  double T, x;
};
const WetState kWet[] = {{280, 0.1}, {373.15, 0.5}, {450, 0.9}, {550, 0.3}, {600, 0.99}, {630, 0.5}, {640, 0.2},
                         {645, 0.8}};

TEST(DispatchPHPS, TwoPhaseStatesAreTheWetSteamMixture) {
  for (int checkRange : {0, 1}) {
    CalcSettings s = MakeSettings(1, checkRange);
    for (const WetState& wet : kWet) {
      const double p = SaturationPressure(wet.T);
      const double Ts = SaturationTemperature(p);
      const double h = HSTX(s, Ts, wet.x), entropy = SSTX(s, Ts, wet.x);
      ASSERT_EQ(RegionPH(s, p, h), 4) << wet.T;
      ASSERT_EQ(RegionPS(s, p, entropy), 4) << wet.T;
      // The temperature is the saturation temperature of p, the solved one of the state, with
      // the vapour fraction.
      const Solved<double> byH = TPH(s, p, h);
      EXPECT_EQ(byH.value, Ts);
      EXPECT_EQ(byH.state.region, 4);
      EXPECT_TRUE(byH.state.TSolved);
      EXPECT_EQ(byH.state.T, Ts);
      EXPECT_NEAR(byH.state.x, wet.x, 1e-9);
      EXPECT_EQ(TPS(s, p, entropy).value, Ts);
      const struct {
        const char* name;
        Of ph, ps;
        MixtureOf mixture;
        bool refused;  // in check-range mode
      } cases[] = {
          {"v", VPH, VPS, VSTX, false},
          {"u", UPH, UPS, USTX, false},
          {"s", SPH, nullptr, SSTX, false},
          {"h", nullptr, HPS, HSTX, false},
          {"cp", Thrown<CpPH>, Thrown<CpPS>, CpSTX, true},
          {"cv", CvPH, CvPS, CvSTX, false},
          {"w", WPH, WPS, WSTX, false},
          {"k", KPH, KPS, KSTX, false},
          {"eta", Thrown<DynVisPH>, Thrown<DynVisPS>, DynVisSTX, true},
          {"nu", Thrown<KinVisPH>, Thrown<KinVisPS>, KinVisSTX, true},
          {"Pr", Thrown<PrandtlePH>, Thrown<PrandtlePS>, PrandtleSTX, true},
          {"lambda", Thrown<ThermCondPH>, Thrown<ThermCondPS>, ThermCondSTX, true},
      };
      for (const auto& c : cases) {
        for (Of f : {c.ph, c.ps}) {
          if (!f) continue;
          const double y = f == c.ph ? h : entropy;
          if (c.refused && checkRange) {
            EXPECT_EQ(CodeOf([&] { f(s, p, y); }), ErrorOutOfRange) << c.name;
            continue;
          }
          const double want = c.mixture(s, Ts, wet.x);
          EXPECT_NEAR(f(s, p, y).value, want, 1e-9 * std::fabs(want)) << c.name << " at " << wet.T << " K, x " << wet.x;
        }
      }
      const double jt = 1 / SaturationPressureSlope(Ts);
      EXPECT_EQ(JouleThompsonPH(s, p, h).value, jt);
      EXPECT_EQ(JouleThompsonPS(s, p, entropy).value, jt);
      EXPECT_NEAR(DDDPhPH(s, p, h).value, DDDPhSTX(s, Ts, wet.x), 1e-8 * std::fabs(DDDPhSTX(s, Ts, wet.x)));
      EXPECT_NEAR(DDDHpPH(s, p, h).value, DDDHpSTX(s, Ts, wet.x), 1e-8 * std::fabs(DDDHpSTX(s, Ts, wet.x)));
    }
  }
}

// cp and the transport properties of a two-phase state are refused in check-range mode as a
// returned value, without unwinding; with the mode off they are the linear mixtures.
TEST(DispatchPHPS, TwoPhaseRefusalsAreReturned) {
  using Refusing = Refusable<Solved<double>> (*)(const CalcSettings&, double, double);
  const double p = 1e6, Ts = SaturationTemperature(p);
  CalcSettings on = MakeSettings(1, 1), off = MakeSettings(1, 0);
  const double x = 0.4, h = HSTX(on, Ts, x), entropy = SSTX(on, Ts, x);
  for (Refusing f : {CpPH, DynVisPH, KinVisPH, PrandtlePH, ThermCondPH}) {
    Refusable<Solved<double>> r = Refusal{ErrorNone};
    EXPECT_NO_THROW(r = f(on, p, h));
    EXPECT_TRUE(r.Refused());
    EXPECT_EQ(r.Code(), ErrorOutOfRange);
    EXPECT_FALSE(f(off, p, h).Refused());
  }
  for (Refusing f : {CpPS, DynVisPS, KinVisPS, PrandtlePS, ThermCondPS}) {
    Refusable<Solved<double>> r = Refusal{ErrorNone};
    EXPECT_NO_THROW(r = f(on, p, entropy));
    EXPECT_EQ(r.Code(), ErrorOutOfRange);
    EXPECT_FALSE(f(off, p, entropy).Refused());
  }
  EXPECT_NEAR(CpPH(off, p, h).Value().value, CpSTX(off, Ts, x), 1e-9 * CpSTX(off, Ts, x));
  // A single-phase state is not refused.
  EXPECT_FALSE(CpPH(on, p, 1e5).Refused());
}

TEST(DispatchPHPS, NamedTwoPhaseState) {
  // (10 MPa, 2000 kJ/kg): region 4 at T_s(10 MPa), the volume of the mixture with x from h.
  CalcSettings s = MakeSettings();
  const double p = 10e6, h = 2e6, Ts = SaturationTemperature(p);
  const double x = (h - HSWT(s, Ts)) / (HSST(s, Ts) - HSWT(s, Ts));
  EXPECT_EQ(TPH(s, p, h).value, Ts);
  EXPECT_EQ(VPH(s, p, h).value, VSTX(s, Ts, x));
  EXPECT_EQ(TPH(s, p, 1.5e6).value, Ts);
  EXPECT_EQ(TPH(s, p, 2.6e6).value, Ts);
}

// ---- Region boundaries: a state just inside each side ----

struct Boundary {
  const char* name;
  double p;
  double T;             // the boundary temperature at p
  int below, above;     // the regions below and above the boundary's h (s)
  double (*hBelow)(double, double), (*hAbove)(double, double);  // h of each side at (p,T)
  double (*sBelow)(double, double), (*sAbove)(double, double);
};

double H3OfPT(double p, double T) {
  CalcSettings s = MakeSettings();
  return region3::H3RT(region3::D3PT(s, p, T), T);
}
double S3OfPT(double p, double T) {
  CalcSettings s = MakeSettings();
  return region3::S3RT(region3::D3PT(s, p, T), T);
}

TEST(DispatchPHPS, BothSidesOfEveryBoundary) {
  const Boundary boundaries[] = {
      {"saturated liquid, 1 MPa", 1e6, SaturationTemperature(1e6), 1, 4, region1::H1PT, region1::H1PT, region1::S1PT,
       region1::S1PT},
      {"saturated vapour, 1 MPa", 1e6, SaturationTemperature(1e6), 4, 2, region2::H2PT, region2::H2PT, region2::S2PT,
       region2::S2PT},
      {"region 1/3 at 623.15 K, 30 MPa", 30e6, 623.15, 1, 3, region1::H1PT, H3OfPT, region1::S1PT, S3OfPT},
      {"region 1/3 at 623.15 K, 70 MPa", 70e6, 623.15, 1, 3, region1::H1PT, H3OfPT, region1::S1PT, S3OfPT},
      {"B23, 40 MPa", 40e6, B23Temperature(40e6), 3, 2, H3OfPT, region2::H2PT, S3OfPT, region2::S2PT},
      {"B23, 90 MPa", 90e6, B23Temperature(90e6), 3, 2, H3OfPT, region2::H2PT, S3OfPT, region2::S2PT},
      {"region 2/5, 10 MPa", 10e6, 1073.15, 2, 5, region2::H2PT, region5::H5PT, region2::S2PT, region5::S5PT},
      {"region 2/5, 50 MPa", 50e6, 1073.15, 2, 5, region2::H2PT, region5::H5PT, region2::S2PT, region5::S5PT},
  };
  CalcSettings s = MakeSettings();
  for (const Boundary& b : boundaries) {
    for (int side : {0, 1}) {
      // A relative step of 1e-4 in h (s) clears the small inconsistency of the two equations
      // on their boundary (up to 2.3e-5 of h) and moves T by a few tenths of a kelvin at most.
      const double factor = side ? 1 + 1e-4 : 1 - 1e-4;
      const double h = (side ? b.hAbove : b.hBelow)(b.p, b.T) * factor;
      const double entropy = (side ? b.sAbove : b.sBelow)(b.p, b.T) * factor;
      const int region = side ? b.above : b.below;
      EXPECT_EQ(RegionPH(s, b.p, h), region) << b.name << " side " << side;
      EXPECT_EQ(RegionPS(s, b.p, entropy), region) << b.name << " side " << side;
      EXPECT_NEAR(TPH(s, b.p, h).value, b.T, 0.5) << b.name << " side " << side;
      EXPECT_NEAR(TPS(s, b.p, entropy).value, b.T, 0.5) << b.name << " side " << side;
      EXPECT_EQ(TPH(s, b.p, h).state.region, region) << b.name << " side " << side;
      EXPECT_EQ(TPS(s, b.p, entropy).state.region, region) << b.name << " side " << side;
      // The properties of either side come from that side's equation.
      EXPECT_NEAR(SPH(s, b.p, h).value, (side ? b.sAbove : b.sBelow)(b.p, b.T), 2e-4 * std::fabs(entropy)) << b.name;
      EXPECT_NEAR(HPS(s, b.p, entropy).value, (side ? b.hAbove : b.hBelow)(b.p, b.T), 2e-4 * std::fabs(h)) << b.name;
    }
  }
}

// A saturated liquid keeps the liquid conductivity: the conductivity is evaluated in the
// region the pair was found in, also where the solved T lies within the tolerance of T_s.
TEST(DispatchPHPS, ConductivityOnTheLiquidSideOfTheSaturationLine) {
  CalcSettings s = MakeSettings();
  for (double p : {0.1e6, 1e6, 10e6}) {
    const double Ts = SaturationTemperature(p);
    const double h = region1::H1PT(p, Ts);
    ASSERT_EQ(RegionPH(s, p, h), 1);
    StateProperties liquid;
    const double T = TPH(s, p, h).value;
    region1::AllProperties1PT(p, T, liquid);
    const double want = ThermCond(T, liquid);
    EXPECT_GT(want, 0.3);
    EXPECT_NEAR(Thrown<ThermCondPH>(s, p, h).value, want, 1e-12 * want) << p;
    EXPECT_NEAR(Thrown<ThermCondPS>(s, p, region1::S1PT(p, Ts)).value, want, 1e-6 * want) << p;
  }
}

// A temperature clamped to the end of the solved range: the properties of the clamped
// state, which keeps the pair's own temperature.
TEST(DispatchPHPS, ClampedTemperatureKeepsThePairsOwnTemperature) {
  const struct {
    Of f;
    double p, y;
    double clamped;
  } cases[] = {{TPH, 100e6, 5e6, 1073.15}, {TPH, 60e6, 4e6, 1073.15}};
  for (const auto& c : cases) {
    CalcSettings off = MakeSettings(1, 0);
    const Solved<double> unclamped = c.f(off, c.p, c.y);
    const double actual = unclamped.value;
    EXPECT_NE(actual, c.clamped);
    EXPECT_FALSE(unclamped.state.clamped);
    EXPECT_EQ(unclamped.state.OwnT(), actual);
    CalcSettings on = MakeSettings(1, 1);
    const Solved<double> clamped = c.f(on, c.p, c.y);
    EXPECT_EQ(clamped.value, c.clamped) << c.p << " " << c.y;
    EXPECT_EQ(clamped.state.T, c.clamped);
    EXPECT_TRUE(clamped.state.clamped);
    EXPECT_EQ(clamped.state.OwnT(), actual) << c.p << " " << c.y;
    // A pair inside the range is not clamped: its own T is the returned one.
    const Solved<double> inside = TPH(on, c.p, 1e6);
    EXPECT_FALSE(inside.state.clamped);
    EXPECT_EQ(inside.state.OwnT(), inside.value);
  }
  CalcSettings on = MakeSettings(1, 1);
  EXPECT_EQ(VPH(on, 100e6, 5e6).value, region2::V2PT(100e6, 1073.15));
}

// Below 273.15 K check-range mode clamps only a state at 273.15 K that rounding put just
// below: every other pair keeps its own refined temperature (sub-zero liquid, ice, vapour
// below the triple point), marked below the range for the end checks, with the properties
// of that temperature.
TEST(DispatchPHPS, TemperatureBelowTheRangeIsThePairsOwn) {
  const struct {
    Of f, property;
    double p, y;
  } cases[] = {{TPH, VPH, 100e6, -50},
               {TPH, VPH, 1e5, -50},
               {TPS, VPS, 100e6, -50},
               {TPH, VPH, 100e6, region1::H1PT(100e6, 268)},
               {TPS, VPS, 50e6, region1::S1PT(50e6, 270)},
               {TPH, VPH, 1e7, region1::H1PT(1e7, 273.0)}};
  for (const auto& c : cases) {
    const Solved<double> off = c.f(MakeSettings(1, 0), c.p, c.y);
    const Solved<double> on = c.f(MakeSettings(1, 1), c.p, c.y);
    EXPECT_LT(off.value, 273.15 * (1 - 2e-12));
    EXPECT_EQ(on.value, off.value) << c.p << " " << c.y;
    EXPECT_FALSE(on.state.clamped);
    EXPECT_TRUE(on.state.belowRange);
    EXPECT_FALSE(off.state.belowRange);
    const double T = on.value;
    const Solved<double> v = c.property(MakeSettings(1, 1), c.p, c.y);
    EXPECT_EQ(v.value, region1::V1PT(c.p, T));
  }
  // A state at 273.15 K: the clamp changes its temperature by rounding only.
  for (double p : {611.657, 1e5, 1e6, 1e7, 50e6, 100e6}) {
    for (auto [f, y] : {std::pair{&TPH, region1::H1PT(p, 273.15)}, std::pair{&TPS, region1::S1PT(p, 273.15)}}) {
      const Solved<double> on = f(MakeSettings(1, 1), p, y);
      EXPECT_NEAR(on.value, 273.15, 273.15 * 2e-12) << p;
      EXPECT_GE(on.value, 273.15) << p;
      EXPECT_FALSE(on.state.belowRange) << p;
    }
  }
}

// ---- Region 3 ----

TEST(DispatchPHPS, Region3WithToleranceModeOffIsTheBackwardState) {
  CalcSettings s = MakeSettings(0);
  const double p = 25e6;
  for (double h : {1.8e6, 2.1e6, 2.4e6}) {
    ASSERT_EQ(RegionPH(s, p, h), 3);
    const bool sub3a = h <= region3::EnthalpyB3ab(p);
    const double T = sub3a ? region3::T3aPH(p, h) : region3::T3bPH(p, h);
    const double rho = 1 / (sub3a ? region3::V3aPH(p, h) : region3::V3bPH(p, h));
    EXPECT_EQ(TPH(s, p, h).value, T);
    EXPECT_EQ(VPH(s, p, h).value, 1 / rho);
    EXPECT_EQ(VPH(s, p, h).state.rho, rho);
    EXPECT_EQ(Thrown<CpPH>(s, p, h).value, region3::Cp3RT(rho, T));
    EXPECT_EQ(Thrown<DynVisPH>(s, p, h).value, DynVisRhoT(rho, T));
  }
  for (double entropy : {3.9e3, 4.3e3, 4.6e3, 4.9e3}) {
    ASSERT_EQ(RegionPS(s, p, entropy), 3);
    const bool sub3a = entropy <= region3::kCriticalEntropy;
    const double T = sub3a ? region3::T3aPS(p, entropy) : region3::T3bPS(p, entropy);
    const double rho = 1 / (sub3a ? region3::V3aPS(p, entropy) : region3::V3bPS(p, entropy));
    EXPECT_EQ(TPS(s, p, entropy).value, T);
    EXPECT_EQ(TPS(s, p, entropy).state.T, T);
    EXPECT_EQ(UPS(s, p, entropy).value, region3::U3RT(rho, T));
    // cp, cv and w take the fitted start density of (p,T) instead.
    const double rhoPT = 1 / region3::InitialVolumeRegion3(p, T);
    EXPECT_EQ(Thrown<CpPS>(s, p, entropy).value, region3::Cp3RT(rhoPT, T));
    EXPECT_EQ(Thrown<CpPS>(s, p, entropy).state.rho, rhoPT);
    EXPECT_EQ(CvPS(s, p, entropy).value, region3::Cv3RT(rhoPT, T));
    EXPECT_EQ(WPS(s, p, entropy).value, region3::W3RT(rhoPT, T));
  }
}

TEST(DispatchPHPS, Region3CpCvWByEntropyUseTheDensityOfPressureAndTemperature) {
  CalcSettings s = MakeSettings();
  const double p = 30e6;
  for (double entropy : {4.0e3, 4.6e3}) {
    const double T = region3::T3PS(s, p, entropy).T;
    const double rho = region3::D3PT(s, p, T);
    EXPECT_EQ(Thrown<CpPS>(s, p, entropy).value, region3::Cp3RT(rho, T));
    EXPECT_EQ(CvPS(s, p, entropy).value, region3::Cv3RT(rho, T));
    EXPECT_EQ(WPS(s, p, entropy).value, region3::W3RT(rho, T));
  }
}

// ---- Failures ----

TEST(DispatchPHPS, IterationLimitAndHostileArguments) {
  CalcSettings s = MakeSettings();
  s.m_maxIteration = 1;
  EXPECT_EQ(CodeOf([&] { TPH(s, 1e6, 5e5); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { TPS(s, 25e6, 4.3e3); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { VPS(s, 10e6, 7e3); }), ErrorNoRoot);
  s.m_maxIteration = 100;
  const double nan = std::nan(""), inf = INFINITY;
  const double args[][2] = {{nan, 1e6}, {1e6, nan}, {inf, 1e6}, {1e6, inf}, {-1e6, 1e6}, {1e6, -inf}, {0, 0}, {1e12, 1e9}};
  for (const auto& a : args) {
    for (Of f : std::initializer_list<Of>{TPH, VPH, Thrown<CpPH>, Thrown<ThermCondPH>, Thrown<PrandtlePH>, KPH, TPS, HPS, CvPS, WPS, Thrown<KinVisPS>, DDDPhPH}) {
      try {
        const double r = f(s, a[0], a[1]).value;
        (void)r;  // any value, finite or not
      } catch (std::int32_t code) {
        EXPECT_TRUE(code >= 1 && code <= 12) << code;
      }
    }
  }
}

}  // namespace
}  // namespace qel::steam
