// The saturation line and the auxiliary densities.
#include "steam/saturation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "steam/water_constants.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

// Compares f with each row of the file whose equation column matches, and returns how many rows it
// compared. Callers must assert that count, since a misspelt equation name matches nothing and
// would otherwise pass silently.
int CheckTable(const std::string& file, const std::string& equation, double (*f)(double)) {
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable(file)) {
    if (row.Text("equation") != equation) continue;
    const double x = row.Number("in1_value");
    const double published = row.Number("value");
    const int digits = static_cast<int>(row.Number("digits"));
    EXPECT_NEAR(f(x), published, HalfUnitInLastDigit(published, digits))
        << row.Text("source") << " " << equation << "(" << x << ")";
    ++n;
  }
  return n;
}

TEST(SaturationTest, PressureReproducesIf97Table35) {
  EXPECT_EQ(CheckTable("if97_checks.csv", "psat_T", SaturationPressure), 3);
}

TEST(SaturationTest, TemperatureReproducesIf97Table36) {
  EXPECT_EQ(CheckTable("if97_checks.csv", "Tsat_p", SaturationTemperature), 3);
}

TEST(SaturationTest, RoughDensitiesReproduceSr1Table1) {
  EXPECT_EQ(CheckTable("sat1992_checks.csv", "rho_liquid_sat", RoughWaterDensity), 3);
  EXPECT_EQ(CheckTable("sat1992_checks.csv", "rho_vapour_sat", RoughSteamDensity), 3);
}

TEST(SaturationTest, PressureAndTemperatureInvertEachOther) {
  for (double T = 273.15; T <= 647.096; T += 0.05) {
    const double p = SaturationPressure(T);
    EXPECT_NEAR(SaturationTemperature(p), T, 1e-14 * T) << T;
  }
  // Equal steps in ln p, about 0.5 % each, cover the low pressures as densely as the high ones.
  // The pressure tolerance is wider than the temperature one because a relative error in T grows
  // roughly 7 to 20 times in p.
  for (double lp = std::log(611.213); lp <= std::log(22.064e6); lp += 0.005) {
    const double p = std::exp(lp);
    EXPECT_NEAR(SaturationPressure(SaturationTemperature(p)), p, 5e-14 * p) << p;
  }
}

TEST(SaturationTest, PressureAt62315AgreesWithTheStoredConstant) {
  EXPECT_NEAR(SaturationPressure(623.15), kSaturationPressure62315, 2e-12 * kSaturationPressure62315);
}

// Only the negative pressure must give NaN; the densities above 647.096 K may be NaN or infinite.
TEST(SaturationTest, NonFiniteOutsideTheFormulas) {
  EXPECT_TRUE(std::isnan(SaturationTemperature(-1.0)));
  EXPECT_FALSE(std::isfinite(RoughWaterDensity(648.0)));
  EXPECT_FALSE(std::isfinite(RoughSteamDensity(648.0)));
}

// Exact equality matters because both saturation lines must reach one identical state at this
// temperature.
TEST(SaturationTest, RoughDensitiesAtTheCriticalPointAreCritical) {
  EXPECT_EQ(RoughWaterDensity(647.096), 322.0);
  EXPECT_EQ(RoughSteamDensity(647.096), 322.0);
}

TEST(SaturationTest, SlopeIsTheDerivativeAndPositiveAndIncreasing) {
  // Starting from zero makes the first comparison the check that the slope is positive; later ones
  // check that it rises.
  double last = 0;
  for (double T = 273.15; T <= 647.09; T += 0.25) {
    const double slope = SaturationPressureSlope(T);
    const double dT = 1e-3;
    const double central = (SaturationPressure(T + dT) - SaturationPressure(T - dT)) / (2 * dT);
    EXPECT_NEAR(slope, central, 1e-7 * slope) << T;
    EXPECT_GT(slope, last) << T;
    last = slope;
  }
}

}  // namespace
}  // namespace qel::steam
