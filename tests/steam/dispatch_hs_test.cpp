// Properties by (h,s): the published backward pressures through the dispatch, round trips
// from (p,T) states of every region and from both sides of the region boundaries, two-phase
// states against the wet-steam mixture, the wet-state bisection and the expansion vapour
// fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "steam/dispatch_hs.h"
#include "steam/hs_boundaries.h"
#include "steam/region_selection.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "steam/two_phase_hs.h"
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
      EXPECT_NEAR(PHS(calculator, h, s), published, test::HalfUnitInLastDigit(published, row.Number("digits")))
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
    double p = 0;
    double T = 0;
    EXPECT_EQ(PTHS(calculator, h, s, p, T), 1.0);
    EXPECT_NEAR(p, state.p, tol * state.p);
    EXPECT_NEAR(T, state.T, tol * state.T);
    EXPECT_NEAR(PHS(calculator, h, s), state.p, tol * state.p);
    EXPECT_NEAR(THS(calculator, h, s), state.T, tol * state.T);
    struct Pair {
      double byHS;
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
        {CpHS(calculator, h, s), cp},
        {WHS(calculator, h, s), w},
        {JouleThompsonHS(calculator, h, s), calculator.JouleThompsonPT(state.p, state.T)},
        {ThermCondHS(calculator, h, s), lambda},
        {DynVisHS(calculator, h, s), eta},
        {KinVisHS(calculator, h, s), eta * v},
        {PrandtleHS(calculator, h, s), cp * eta / lambda},
        {KHS(calculator, h, s), w * w / (state.p * v)},
    };
    for (const Pair& pair : pairs) EXPECT_NEAR(pair.byHS, pair.byPT, 1e-6 * std::fabs(pair.byPT));
    EXPECT_EQ(settings.m_solvedTValid, 1);
    EXPECT_EQ(settings.m_solvedPValid, 1);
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
    double T = 0;
    double x = 0;
    EXPECT_EQ(WetStateHS(settings, h, s, &T, &x), 1.0);
    EXPECT_NEAR(T, state.T, 1e-9 * state.T);
    EXPECT_NEAR(x, state.x, 1e-8);
    EXPECT_NEAR(THS(calculator, h, s), state.T, 1e-9 * state.T);
    EXPECT_NEAR(XHS(calculator, h, s), state.x, 1e-8);
    const double ps = SaturationPressure(state.T);
    EXPECT_NEAR(PHS(calculator, h, s), ps, 1e-8 * ps);
    double p = 0;
    EXPECT_EQ(PTHS(calculator, h, s, p, T), 1.0);
    EXPECT_EQ(settings.m_solvedP, p);
    EXPECT_NEAR(VHS(calculator, h, s), VSTX(settings, state.T, state.x), 1e-7 * VSTX(settings, state.T, state.x));
    EXPECT_NEAR(UHS(calculator, h, s), USTX(settings, state.T, state.x), 1e-7 * std::fabs(USTX(settings, state.T, state.x)));
    EXPECT_NEAR(WHS(calculator, h, s), WSTX(settings, state.T, state.x), 1e-6 * WSTX(settings, state.T, state.x));
    EXPECT_NEAR(JouleThompsonHS(calculator, h, s), 1 / SaturationPressureSlope(state.T),
                1e-7 / SaturationPressureSlope(state.T));
  }
}

TEST_F(DispatchHS, SinglePhaseVapourFractionFails) {
  const double h = calculator.HPT(1e6, 600);
  const double s = calculator.SPT(1e6, 600);
  try {
    XHS(calculator, h, s);
    FAIL();
  } catch (std::int32_t code) {
    EXPECT_EQ(code, ErrorOutOfRange);
  }
}

TEST_F(DispatchHS, WetStateAtTheEntropyLimitUsesTheWholeBracket) {
  const double h = 2.0e6;
  double T = 0, x = 0, Tb = 0, xb = 0;
  WetStateHS(settings, h, kWetBisectionEntropyLimit, &T, &x);
  WetTemperatureBisection(settings, h, kWetBisectionEntropyLimit, 273.15, 647.096, &Tb, &xb);
  EXPECT_EQ(T, Tb);
  EXPECT_EQ(x, xb);
  // Just above it without tolerance mode: the plain saturation temperature of (h,s).
  settings.m_toleranceMode = 0;
  const double s = std::nextafter(kWetBisectionEntropyLimit, 1e9);
  WetStateHS(settings, h, s, &T, &x);
  EXPECT_EQ(T, std::fmax(SaturationTemperatureHS(h, s), 273.16));
  EXPECT_DOUBLE_EQ(x, XSTS(settings, T, s));
}

TEST_F(DispatchHS, BisectionStopsOnTheCriticalTemperature) {
  double T = 0;
  double x = -7;
  WetTemperatureBisection(settings, 2e6, 5000, 647.096 - 1, 647.096 + 1, &T, &x);
  EXPECT_EQ(T, 647.096);
  EXPECT_EQ(x, -7);  // the vapour fraction of no pass
}

TEST_F(DispatchHS, TemperatureOfAWetStateRecordsThePressureOnlyInCheckRangeMode) {
  const double h = HSTX(settings, 450, 0.4);
  const double s = SSTX(settings, 450, 0.4);
  double x = 0;
  settings.m_checkRangeMode = 0;
  settings.m_solvedPValid = 0;
  settings.m_solvedP = -1;
  const double T = TSHS(settings, h, s, &x);
  EXPECT_EQ(settings.m_solvedT, T);
  EXPECT_EQ(settings.m_solvedP, -1);
  EXPECT_EQ(settings.m_solvedPValid, 0);
  settings.m_checkRangeMode = 1;
  TSHS(settings, h, s, &x);
  EXPECT_EQ(settings.m_solvedP, SaturationPressure(T));
}

TEST_F(DispatchHS, ExpansionVapourFraction) {
  // Isentropic expansion: the end state has the entropy of the start.
  const double s0 = calculator.SPT(5e6, 600);
  const double x = ExpansionVaporFraction(calculator, 5e6, 600, 0.01e6, 1.0);
  EXPECT_NEAR(x, XSTS(settings, SaturationTemperature(0.01e6), s0), 1e-7);
  EXPECT_EQ(ExpansionVaporFractionPTX(calculator, 5e6, 600, 1.0, 0.01e6, 1.0), x);
  try {
    ExpansionVaporFraction(calculator, 5e6, 800, 1e6, 0.9);  // ends superheated
    FAIL();
  } catch (std::int32_t code) {
    EXPECT_EQ(code, ErrorOutOfRange);
  }
}

}  // namespace
}  // namespace qel::steam
