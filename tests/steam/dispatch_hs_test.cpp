// Properties by (h,s): the published backward pressures through the dispatch, round trips
// from (p,T) states of every region and from both sides of the region boundaries, two-phase
// states against the wet-steam mixture, the wet-state bisection and the expansion vapour
// fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "steam/dispatch_hs.h"
#include "steam/hs_boundaries.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3_backward.h"
#include "steam/region_selection.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "steam/two_phase_hs.h"
#include "steam/water_constants.h"
#include "steam/wet_steam.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

struct Fixture : ::testing::Test {
  CalcSettings settings;
  CSteamCalculator calculator{&settings};
};

using DispatchHS = Fixture;

TEST_F(DispatchHS, PublishedPressuresThroughTheDispatch) {
  settings.m_toleranceMode = 0;
  int count = 0;
  for (const std::string file : {"sr2_01_checks.csv", "sr4_04_checks.csv"}) {
    for (const auto& row : test::ReadIapwsTable(file)) {
      const std::string equation = row.Text("equation");
      if (equation != "p1_hs" && equation != "p2_hs" && equation != "p3_hs") continue;
      const double h = row.Number("in1_value");
      const double s = row.Number("in2_value");
      const double published = row.Number("value");
      EXPECT_NEAR(PHS(calculator, h, s).value, published, test::HalfUnitInLastDigit(published, row.Number("digits")))
          << equation << " h=" << h << " s=" << s;
      ++count;
    }
  }
  EXPECT_EQ(count, 18);
}

struct StatePT {
  double p;
  double T;
};

// States of every single-phase region, and on both sides of the 1/3 boundary (623.15 K),
// the 2/3 boundary, the saturation line and the 2/5 boundary (1073.15 K).
constexpr StatePT kSinglePhaseStates[] = {
    {3e6, 300},       {80e6, 500},     {0.0035e6, 300}, {30e6, 700},     {25e6, 650},
    {40e6, 700},      {8e6, 1500},     {30e6, 2000},    {50e6, 622.15},  {50e6, 624.15},
    {25e6, 780},      {25e6, 800},     {1e6, 452.88},   {1e6, 454.88},   {5e6, 1072.15},
    {5e6, 1074.15},   {0.1e6, 372.0},  {0.1e6, 374.0},  {90e6, 1000},    {15e6, 620},
};

TEST_F(DispatchHS, RoundTripsFromPressureAndTemperature) {
  const double tol = 1e-8;
  for (const StatePT& state : kSinglePhaseStates) {
    const double h = calculator.HPT(state.p, state.T);
    const double s = calculator.SPT(state.p, state.T);
    SCOPED_TRACE(::testing::Message() << "p=" << state.p << " T=" << state.T << " region " << RegionHS(h, s));
    ASSERT_NE(RegionHS(h, s), 4);
    const SolvedState solved = PTHS(calculator, h, s);
    EXPECT_NEAR(solved.p, state.p, tol * state.p);
    EXPECT_NEAR(solved.T, state.T, tol * state.T);
    EXPECT_NEAR(PHS(calculator, h, s).value, state.p, tol * state.p);
    EXPECT_NEAR(THS(calculator, h, s).value, state.T, tol * state.T);
    struct Pair {
      Solved<double> byHS;
      double byPT;
    };
    const double v = calculator.VPT(state.p, state.T);
    const double w = calculator.WPT(state.p, state.T);
    const double eta = calculator.DynVisRhoT(1 / v, state.T);
    const double lambda = calculator.ThermCondPT(state.p, state.T);
    const double cp = calculator.CpPT(state.p, state.T);
    const Pair pairs[] = {
        {VHS(calculator, h, s), v},
        {UHS(calculator, h, s), calculator.UPT(state.p, state.T)},
        {CvHS(calculator, h, s), calculator.CvPT(state.p, state.T)},
        {CpHS(calculator, h, s).Value(), cp},
        {WHS(calculator, h, s), w},
        {JouleThompsonHS(calculator, h, s), calculator.JouleThompsonPT(state.p, state.T)},
        {ThermCondHS(calculator, h, s).Value(), lambda},
        {DynVisHS(calculator, h, s).Value(), eta},
        {KinVisHS(calculator, h, s).Value(), eta * v},
        {PrandtleHS(calculator, h, s).Value(), cp * eta / lambda},
        {KHS(calculator, h, s), w * w / (state.p * v)},
    };
    // Each value with the state it was evaluated at: its region, p and T solved.
    for (const Pair& pair : pairs) {
      EXPECT_NEAR(pair.byHS.value, pair.byPT, 1e-6 * std::fabs(pair.byPT));
      EXPECT_EQ(pair.byHS.state.region, RegionHS(h, s));
      EXPECT_TRUE(pair.byHS.state.TSolved);
      EXPECT_TRUE(pair.byHS.state.pSolved);
      EXPECT_NEAR(pair.byHS.state.T, state.T, tol * state.T);
    }
  }
}

struct StateTX {
  double T;
  double x;
};

// Below and above the entropy that switches the wet-state solution, and near the critical
// point.
constexpr StateTX kWetStates[] = {{300, 0.5}, {400, 0.3}, {400, 0.95}, {500, 0.1}, {600, 0.6}, {640, 0.5}, {290, 0.99}};

TEST_F(DispatchHS, WetStatesAgainstTheMixture) {
  settings.m_checkRangeMode = 0;
  for (const StateTX& state : kWetStates) {
    SCOPED_TRACE(::testing::Message() << "T=" << state.T << " x=" << state.x);
    const double h = HSTX(settings, state.T, state.x);
    const double s = SSTX(settings, state.T, state.x);
    ASSERT_EQ(RegionHS(h, s), 4);
    const SolvedState wet = WetStateHS(settings, h, s);
    EXPECT_EQ(wet.region, 4);
    EXPECT_NEAR(wet.T, state.T, 1e-9 * state.T);
    EXPECT_NEAR(wet.x, state.x, 1e-8);
    EXPECT_NEAR(THS(calculator, h, s).value, state.T, 1e-9 * state.T);
    EXPECT_NEAR(XHS(calculator, h, s).Value(), state.x, 1e-8);
    const double ps = SaturationPressure(state.T);
    EXPECT_NEAR(PHS(calculator, h, s).value, ps, 1e-8 * ps);
    // The pressure of PTHS is the saturation pressure in either check-range mode.
    const SolvedState solved = PTHS(calculator, h, s);
    EXPECT_TRUE(solved.pSolved);
    EXPECT_EQ(solved.p, SaturationPressure(solved.T));
    EXPECT_NEAR(VHS(calculator, h, s).value, VSTX(settings, state.T, state.x), 1e-7 * VSTX(settings, state.T, state.x));
    EXPECT_NEAR(UHS(calculator, h, s).value, USTX(settings, state.T, state.x),
                1e-7 * std::fabs(USTX(settings, state.T, state.x)));
    EXPECT_NEAR(WHS(calculator, h, s).value, WSTX(settings, state.T, state.x), 1e-6 * WSTX(settings, state.T, state.x));
    EXPECT_NEAR(JouleThompsonHS(calculator, h, s).value, 1 / SaturationPressureSlope(state.T),
                1e-7 / SaturationPressureSlope(state.T));
  }
}

// Every pair of the two-phase region has one wet state, found from any bracket that holds
// it. At fixed s the mixture enthalpy grows with T, but beyond the vapour line (s above
// s''(T)) the clamped fraction gives h''(T), which falls again from about 505 K on: taken
// as the mixture's, it sent the bisection above the root, to the critical point for pairs
// near the vapour line from 623 K up and to the end of the +-0.5 K bracket for saturated
// steam from 505 K. A scan of the whole region by (T, x) up to the critical temperature,
// in both tolerance modes.
struct WetScanTolerance {
  double T;  // relative
  double x;
};

void ExpectWetStatesOf(Fixture& f, const std::vector<double>& temperatures, int xSteps, WetScanTolerance bisection,
                       WetScanTolerance backward) {
  CalcSettings& settings = f.settings;
  for (int mode : {1, 0}) {
    settings.m_toleranceMode = mode;
    int n = 0;
    for (const double T0 : temperatures) {
      for (int j = 0; j <= xSteps; ++j) {
        const double x0 = double(j) / xSteps;
        const double h = HSTX(settings, T0, x0);
        const double s = SSTX(settings, T0, x0);
        SCOPED_TRACE(::testing::Message() << "T=" << T0 << " x=" << x0 << " tolerance mode " << mode);
        // Without tolerance mode a pair above s''(623.15 K) takes the saturation temperature of
        // its backward equation.
        const WetScanTolerance tol = mode == 0 && s > kWetBisectionEntropyLimit ? backward : bisection;
        const SolvedState wet = WetStateHS(settings, h, s);
        const double T = wet.T, x = wet.x;
        EXPECT_NEAR(T, T0, tol.T * T0);
        EXPECT_NEAR(x, x0, tol.x);
        // The (h,s) operations where the (h,s) boundary equations select the two-phase
        // region (near the critical point they give some wet pairs to region 3).
        if (RegionHS(h, s) != 4) continue;
        ++n;
        EXPECT_EQ(THS(f.calculator, h, s).value, T);
        EXPECT_EQ(XHS(f.calculator, h, s).Value(), x);
        EXPECT_EQ(PHS(f.calculator, h, s).value, SaturationPressure(T));
      }
    }
    EXPECT_GT(n, 0);
  }
}

TEST_F(DispatchHS, EveryWetStateHasItsOwnTemperature) {
  std::vector<double> temperatures;
  for (int i = 0; i < 300; ++i) temperatures.push_back(273.16 + (kCriticalTemperature - 273.16) * i / 300);
  // Where the first faults showed: the example of a user, 626.13 K at x = 0.96668, and the
  // last kelvin below the critical point.
  for (double T : {505.0, 600.0, 623.0, 623.3, 626.13, 640.0, 646.0, 646.5, 647.0, 647.09}) temperatures.push_back(T);
  // At x = 0 the mixture enthalpy at fixed s changes with T by v' dp_s/dT only, so the
  // enthalpy tolerance leaves T to about 1e-8.
  ExpectWetStatesOf(*this, temperatures, 20, {1e-8, 1e-6}, {2e-6, 1e-5});
}

TEST_F(DispatchHS, WetStatesWithinAMillikelvinOfTheCriticalPoint) {
  // Here the two lines differ by little, so x follows T only to a few 1e-4; within 34
  // microkelvin the vapour line is the top of the region-3 isotherm's vapour branch.
  std::vector<double> temperatures;
  for (int i = 0; i <= 60; ++i) temperatures.push_back(kCriticalTemperature - 1e-3 * std::pow(1e-3, i / 60.0));
  ExpectWetStatesOf(*this, temperatures, 20, {1e-11, 1e-3}, {1e-11, 1e-3});
}

TEST_F(DispatchHS, TheBisectionFindsTheWetStateFromEitherSideOfTheVapourLine) {
  // The pair of 626.13 K, x = 0.96668 in the whole bracket (its clamped enthalpy falls below
  // h again at 629 K), and saturated steam of 560 K in the +-0.5 K bracket of the
  // refinement.
  struct Case {
    double T, x, lower, upper;
  };
  for (const Case& c : {Case{626.13, 0.96668, 273.15, kCriticalTemperature}, Case{560, 1, 559.5, 560.5},
                        Case{560, 1, 559.7, 560.5}, Case{646.9, 0.999, 646.5, 647.5}}) {
    const double h = HSTX(settings, c.T, c.x);
    const double s = SSTX(settings, c.T, c.x);
    const SolvedState wet = WetTemperatureBisection(settings, h, s, c.lower, c.upper);
    EXPECT_NEAR(wet.T, c.T, 1e-9 * c.T) << c.T << " in [" << c.lower << ", " << c.upper << "]";
    EXPECT_NEAR(wet.x, c.x, 1e-7) << c.T;
  }
}

// Without tolerance mode the pressure of an (h,s) pair is the backward equation's, and its
// state holds the backward temperature of that pressure and h, as THS solves it, so that the
// end checks of the API find a solved state.
TEST_F(DispatchHS, PressureWithoutRefinementHasTheBackwardTemperature) {
  settings.m_toleranceMode = 0;
  struct Case {
    double p, T;
    int region;
  };
  for (const Case& c : {Case{3e6, 300, 1}, Case{80e6, 500, 1}, Case{1e6, 600, 2}, Case{0.0035e6, 300, 2},
                        Case{30e6, 900, 2}, Case{25e6, 650, 3}, Case{40e6, 700, 3}}) {
    const double h = calculator.HPT(c.p, c.T), s = calculator.SPT(c.p, c.T);
    ASSERT_EQ(RegionHS(h, s), c.region) << c.p << " Pa, " << c.T << " K";
    const Solved<double> p = PHS(calculator, h, s);
    const SolvedState backward = c.region == 1   ? region1::P1HS(settings, h, s)
                                 : c.region == 2 ? region2::P2HS(settings, h, s)
                                                 : region3::P3HS(settings, h, s);
    EXPECT_FALSE(backward.TSolved);  // the bare pressure equation solves no temperature
    EXPECT_EQ(p.value, backward.p) << c.T;
    EXPECT_NEAR(p.value, c.p, 1e-3 * c.p) << c.T;
    EXPECT_TRUE(p.state.pSolved);
    EXPECT_EQ(p.state.p, p.value);
    EXPECT_TRUE(p.state.TSolved);
    EXPECT_EQ(p.state.T, THS(calculator, h, s).value) << c.T;
    EXPECT_NEAR(p.state.T, c.T, 1e-3 * c.T);
  }
}

// The expected refusals of (h,s) come back as a returned ErrorOutOfRange, without unwinding:
// cp and the transport properties of a two-phase pair in check-range mode (with the mode off
// they are the linear mixtures), and the vapour fraction of a single-phase pair in every mode.
TEST_F(DispatchHS, RefusalsAreReturned) {
  using Refusing = Refusable<Solved<double>> (*)(const CSteamCalculator&, double, double);
  const struct {
    const char* name;
    Refusing f;
    double (*mixture)(const CalcSettings&, double, double);
  } cases[] = {
      {"cp", CpHS, CpSTX},
      {"lambda", ThermCondHS, ThermCondSTX},
      {"eta", DynVisHS, DynVisSTX},
      {"nu", KinVisHS, KinVisSTX},
      {"Pr", PrandtleHS, PrandtleSTX},
  };
  const double T = 450, x = 0.4;
  const double h = HSTX(settings, T, x), s = SSTX(settings, T, x);
  ASSERT_EQ(CheckedRegionHS(settings, h, s), 4);
  const double singlePhaseH = calculator.HPT(1e6, 600), singlePhaseS = calculator.SPT(1e6, 600);
  for (const auto& c : cases) {
    settings.m_checkRangeMode = 1;
    Refusable<Solved<double>> r = Refusal{ErrorNone};
    EXPECT_NO_THROW(r = c.f(calculator, h, s)) << c.name;
    EXPECT_TRUE(r.Refused()) << c.name;
    EXPECT_EQ(r.Code(), ErrorOutOfRange) << c.name;
    EXPECT_FALSE(c.f(calculator, singlePhaseH, singlePhaseS).Refused()) << c.name;
    settings.m_checkRangeMode = 0;
    r = c.f(calculator, h, s);
    ASSERT_FALSE(r.Refused()) << c.name;
    const SolvedState wet = WetStateHS(settings, h, s);
    EXPECT_EQ(r.Value().value, c.mixture(settings, wet.T, wet.x)) << c.name;
  }
  for (int checkRangeMode : {1, 0}) {
    settings.m_checkRangeMode = checkRangeMode;
    Refusable<double> fraction = 0.0;
    EXPECT_NO_THROW(fraction = XHS(calculator, singlePhaseH, singlePhaseS));
    EXPECT_EQ(fraction.Code(), ErrorOutOfRange);
    EXPECT_NEAR(XHS(calculator, h, s).Value(), x, 1e-9);
  }
}

TEST_F(DispatchHS, WetStateAtTheEntropyLimitUsesTheWholeBracket) {
  const double h = 2.0e6;
  const SolvedState wet = WetStateHS(settings, h, kWetBisectionEntropyLimit);
  const SolvedState bisection = WetTemperatureBisection(settings, h, kWetBisectionEntropyLimit, 273.15, 647.096);
  EXPECT_EQ(wet.T, bisection.T);
  EXPECT_EQ(wet.x, bisection.x);
  // Just above it without tolerance mode: the plain saturation temperature of (h,s).
  settings.m_toleranceMode = 0;
  const double s = std::nextafter(kWetBisectionEntropyLimit, 1e9);
  const SolvedState plain = WetStateHS(settings, h, s);
  EXPECT_EQ(plain.T, std::fmax(SaturationTemperatureHS(h, s), 273.16));
  EXPECT_DOUBLE_EQ(plain.x, XSTS(settings, plain.T, s));
}

TEST_F(DispatchHS, BisectionStopsOnTheCriticalTemperature) {
  const SolvedState wet = WetTemperatureBisection(settings, 2e6, 5000, 647.096 - 1, 647.096 + 1);
  EXPECT_EQ(wet.T, 647.096);
  EXPECT_TRUE(std::isnan(wet.x));  // the vapour fraction of no pass
}

TEST_F(DispatchHS, TemperatureOfAWetStateHasThePressureOnlyInCheckRangeMode) {
  const double h = HSTX(settings, 450, 0.4);
  const double s = SSTX(settings, 450, 0.4);
  settings.m_checkRangeMode = 0;
  const SolvedState off = TSHS(settings, h, s);
  EXPECT_TRUE(off.TSolved);
  EXPECT_NEAR(off.T, 450, 1e-9 * 450);
  EXPECT_FALSE(off.pSolved);
  settings.m_checkRangeMode = 1;
  const SolvedState on = TSHS(settings, h, s);
  EXPECT_EQ(on.T, off.T);
  EXPECT_TRUE(on.pSolved);
  EXPECT_EQ(on.p, SaturationPressure(on.T));
}

TEST_F(DispatchHS, ExpansionVapourFraction) {
  // Isentropic expansion: the end state has the entropy of the start.
  const double s0 = calculator.SPT(5e6, 600);
  const SolvedState end = ExpansionVaporFraction(calculator, 5e6, 600, 0.01e6, 1.0);
  EXPECT_EQ(end.region, 4);
  EXPECT_EQ(end.p, 0.01e6);
  EXPECT_EQ(end.T, SaturationTemperature(0.01e6));
  EXPECT_NEAR(end.x, XSTS(settings, SaturationTemperature(0.01e6), s0), 1e-7);
  EXPECT_EQ(ExpansionVaporFractionPTX(calculator, 5e6, 600, 1.0, 0.01e6, 1.0).x, end.x);
  try {
    ExpansionVaporFraction(calculator, 5e6, 800, 1e6, 0.9);  // ends superheated
    FAIL();
  } catch (std::int32_t code) {
    EXPECT_EQ(code, ErrorOutOfRange);
  }
}

}  // namespace
}  // namespace qel::steam
