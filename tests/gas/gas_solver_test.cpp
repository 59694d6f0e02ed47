// Temperature from enthalpy and from standard entropy: the true root inside the gas's range
// for every built-in gas, the iteration-limit rule and the snapping at the range ends.
#include <cmath>

#include "gas_test_support.h"

namespace {

using gas_test::GasDatabaseTest;
using gas_test::ThrownCode;
using qel::CGasRecord;

class GasSolverTest : public GasDatabaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(GasSolverTest, RoundTripsAcrossTheRange) {
  const CGasRecord& gas = Gas(GetParam());
  for (int mode : {1, 0}) {
    settings.m_checkRangeMode = mode;
    const int n = 60;
    for (int i = 0; i <= n; ++i) {
      const double T = gas.MinTemp() + (gas.MaxTemp() - gas.MinTemp()) * i / n;
      SCOPED_TRACE(::testing::Message() << gas.Name() << " at " << T << " K, mode " << mode);
      const double h = gas.Enthalpy(T), s = gas.StandardEntropy(T);
      const double fromH = gas.TemperatureFromEnthalpy(h, 1000);
      const double fromS = gas.TemperatureFromEntropy(s, gas.StartTemperature(s));
      EXPECT_NEAR(fromH, T, 1e-9 * T);
      EXPECT_NEAR(fromS, T, 1e-9 * T);
      // Through the entropy at other pressures, whose rounding may put the target a hair
      // beyond the value at an end of the range.
      for (double p : {1000.0, 101325.0, 4.9e6}) {
        EXPECT_NEAR(gas.PressureFromEntropy(T, gas.Entropy(p, T)), p, 1e-9 * p);
        const double t = gas.TemperatureFromPressureEntropy(p, gas.Entropy(p, T));
        EXPECT_NEAR(t, T, 1e-9 * T) << p;
        EXPECT_GE(t, gas.MinTemp()) << p;
        EXPECT_LE(t, gas.MaxTemp()) << p;
      }
      // Inside the range always, whatever the start.
      for (double start : {gas.MinTemp(), gas.MaxTemp(), 2500.0, 50.0, -1.0, double(NAN)}) {
        const double t = gas.TemperatureFromEntropy(s, start);
        EXPECT_NEAR(t, T, 1e-9 * T) << "start " << start;
        EXPECT_GE(t, gas.MinTemp());
        EXPECT_LE(t, gas.MaxTemp());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllBuiltinGases, GasSolverTest, ::testing::Range(0, 20));

TEST_F(GasDatabaseTest, EthaneEntropyHasNoFalseRoot) {
  // A start fitted at fixed temperatures up to 2500 K led ethane (up to 773.15 K) to a root
  // near 2500 K of the polynomial far outside its range.
  const CGasRecord& ethane = Gas(14);
  for (double T : {600.0, 700.0, 773.15}) {
    const double s = ethane.StandardEntropy(T);
    EXPECT_NEAR(ethane.TemperatureFromEntropy(s, ethane.StartTemperature(s)), T, 1e-9 * T);
  }
  // The start itself lies within the range.
  for (double T : {273.15, 500.0, 773.15}) {
    const double start = ethane.StartTemperature(ethane.StandardEntropy(T));
    EXPECT_GT(start, 200.0);
    EXPECT_LT(start, 900.0);
  }
}

TEST_F(GasDatabaseTest, TargetsOutsideTheRangeSolveBeyondIt) {
  // Nitrogen up to 2500 K: a slightly larger enthalpy is found a little above.
  const CGasRecord& n2 = Gas(0);
  const double h = n2.Enthalpy(2600);
  EXPECT_NEAR(n2.TemperatureFromEnthalpy(h, 1000), 2600, 1e-9 * 2600);
  const double s = n2.StandardEntropy(190);
  EXPECT_NEAR(n2.TemperatureFromEntropy(s, n2.StartTemperature(s)), 190, 1e-9 * 190);
}

TEST_F(GasDatabaseTest, ZeroTargetNeverConverges) {
  // A band of |0 * tolerance| = 0 is never met.
  EXPECT_EQ(ThrownCode([&] { Gas(0).TemperatureFromEnthalpy(0, 1000); }), qel::ErrorNoRoot);
  EXPECT_EQ(ThrownCode([&] { Gas(0).TemperatureFromEntropy(0, 1000); }), qel::ErrorNoRoot);
}

TEST_F(GasDatabaseTest, IterationLimitRule) {
  // Count the evaluations that the default settings need, then allow one fewer step.
  const CGasRecord& gas = Gas(3);
  const double h = gas.Enthalpy(1234.5);
  int needed = 0;
  for (int limit = 1; limit <= 100 && !needed; ++limit) {
    settings.m_maxIteration = limit;
    if (ThrownCode([&] { gas.TemperatureFromEnthalpy(h, 1000); }) == 0) needed = limit;
  }
  ASSERT_GT(needed, 1);
  // Accepted only when the stop test is met below the limit.
  settings.m_maxIteration = needed - 1;
  EXPECT_EQ(ThrownCode([&] { gas.TemperatureFromEnthalpy(h, 1000); }), qel::ErrorNoRoot);
  for (int limit : {0, -3}) {
    settings.m_maxIteration = limit;
    EXPECT_EQ(ThrownCode([&] { gas.TemperatureFromEnthalpy(h, 1000); }), qel::ErrorNoRoot);
  }
}

TEST_F(GasDatabaseTest, SolutionsJustOutsideTheRangeSnapToItsEnds) {
  const CGasRecord& n2 = Gas(0);
  const CGasRecord& methane = Gas(13);
  struct Case {
    const CGasRecord* gas;
    double T;
    int mode;
    double expected;
  };
  const double below200 = 199.9999999999999, above773 = 773.1500000000003;
  const Case cases[] = {
      {&n2, below200, 1, 200},       {&n2, below200, 0, below200},
      {&methane, above773, 1, 773.15}, {&methane, above773, 0, above773},
  };
  for (const Case& c : cases) {
    settings.m_checkRangeMode = c.mode;
    settings.m_tolerance = 1e-11;  // the band [end - tolerance K, end]
    const double h = c.gas->Enthalpy(c.T);
    EXPECT_NEAR(c.gas->TemperatureFromEnthalpy(h, 1000), c.expected, 2e-14 * c.T) << c.T;
  }
}

}  // namespace
