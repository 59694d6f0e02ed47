// The (h,s) boundary equations: the published check values, their agreement with the basic
// equations along the lines they describe, and their continuity where two lines meet. The
// saturation-line sweeps also guard the terms that no published check value reaches: terms
// 18 and 19 of h'3a(s) act at the low-entropy end of the liquid line, term 21 of h''2ab(s)
// near the critical point on the vapour line; a wrong sign of any of them moves the line
// there by several times the bounds below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "steam/b23.h"
#include "steam/hs_boundaries.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region3_backward.h"
#include "steam/saturation.h"
#include "steam/water_constants.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

TEST(HSBoundariesPublished, CheckValuesOfTheRelease) {
  int count = 0;
  for (const auto& row : ReadIapwsTable("sr4_04_checks.csv")) {
    const std::string eq = row.Text("equation");
    const double a = row.Number("in1_value");
    const double b = row.field.at("in2_value").empty() ? 0.0 : row.Number("in2_value");
    double got;
    if (eq == "h3a_s") got = RoughWaterEnthalpyS(a);
    else if (eq == "h2ab_s_sat") got = RoughSteamEnthalpyS(a);
    else if (eq == "hB13_s") got = HB13S(a);
    else if (eq == "TB23_hs") got = TB23HS(a, b);
    else if (eq == "Tsat_hs") got = SaturationTemperatureHS(a, b);
    else continue;  // p3(h,s) belongs to the region-3 tests
    const double expected = row.Number("value");
    EXPECT_NEAR(got, expected, HalfUnitInLastDigit(expected, std::stoi(row.Text("digits"))))
        << eq << " at " << a << ", " << b;
    ++count;
  }
  EXPECT_EQ(count, 15);
}

// A saturated state on the basic equations: regions 1 and 2 up to 623.15 K, region 3 above.
struct SaturatedState {
  double T, h, s;
};
SaturatedState Saturated(double T, bool vapour) {
  const double p = SaturationPressure(T);
  if (T <= 623.15) {
    return vapour ? SaturatedState{T, region2::H2PT(p, T), region2::S2PT(p, T)}
                  : SaturatedState{T, region1::H1PT(p, T), region1::S1PT(p, T)};
  }
  CalcSettings s{};
  const double rho =
      region3::DensityRegion3(s, p, T, vapour ? RoughSteamDensity(T) : RoughWaterDensity(T));
  return {T, region3::H3RT(rho, T), region3::S3RT(rho, T)};
}

// The saturation lines h'(s) and h''(s) against the basic equations from the triple point
// to near the critical point, in stretches with their own bounds (J/kg).
TEST(HSBoundariesConsistency, SaturationLinesFollowTheBasicEquations) {
  struct Stretch {
    const char* name;
    bool vapour;
    double (*equation)(double);
    double from, to;  // K
    double bound;
  } stretches[] = {
      // Liquid: terms 18 and 19 of h'3a act below 380 K (s < 1.4 kJ/(kg K)), where a wrong
      // sign moves the line by 0.6 to 75 J/kg.
      {"h'(s), where terms 18 and 19 act", false, RoughWaterEnthalpyS, 273.16, 380.0, 0.25},
      {"h'(s)", false, RoughWaterEnthalpyS, 380.0, 646.5, 3.5},
      // Vapour, s >= 5.85 kJ/(kg K).
      {"h''(s), s >= 5.85 kJ/(kg K)", true, RoughSteamEnthalpyS, 273.16, 548.0, 1.5},
      // Between 5.85 kJ/(kg K) and 623.15 K the line runs between the saturated vapour of
      // region 2 and that of region 3, which differ there by some J/kg.
      {"h''(s) below 623.15 K", true, RoughSteamEnthalpyS, 548.0, 623.15, 10.0},
      // Region 3 up to the critical point, where term 21 of h''2ab acts: a wrong sign moves
      // the line by 3.6 to 20 J/kg.
      {"h''(s) in region 3, where term 21 acts", true, RoughSteamEnthalpyS, 623.25, 646.5, 1.0},
  };
  for (const Stretch& line : stretches) {
    double worst = 0;
    for (double T = line.from; T <= line.to; T += 0.25) {
      SCOPED_TRACE(testing::Message() << line.name << " at " << T << " K");
      const SaturatedState x = Saturated(T, line.vapour);
      const double d = std::fabs(line.equation(x.s) - x.h);
      EXPECT_LE(d, line.bound);
      worst = std::max(worst, d);
    }
    RecordProperty(line.name, std::to_string(worst));
  }
}

TEST(HSBoundariesConsistency, BothBranchesMeetAtTheCriticalPoint) {
  // Both branches, evaluated at the critical entropy, give the critical enthalpy.
  const double hc = region3::H3RT(kCriticalDensity, kCriticalTemperature);
  EXPECT_NEAR(region3::S3RT(kCriticalDensity, kCriticalTemperature), region3::kCriticalEntropy, 1e-8);
  EXPECT_NEAR(RoughWaterEnthalpyS(region3::kCriticalEntropy), hc, 0.01);
  EXPECT_NEAR(RoughSteamEnthalpyS(region3::kCriticalEntropy), hc, 0.01);
}

TEST(HSBoundariesConsistency, BoundaryOfRegionsOneAndThree) {
  // h_B13(s) along the 623.15 K isotherm of region 1, from the saturated liquid to 100 MPa.
  double worst = 0;
  for (double p = SaturationPressure(623.15); p <= 100e6; p += 0.5e6) {
    const double d = std::fabs(HB13S(region1::S1PT(p, 623.15)) - region1::H1PT(p, 623.15));
    EXPECT_LE(d, 20.0) << "p = " << p;
    worst = std::max(worst, d);
  }
  RecordProperty("worst_dh", std::to_string(worst));
  // Its lower end meets the saturated liquid line there.
  const SaturatedState x = Saturated(623.15, false);
  EXPECT_NEAR(HB13S(x.s), RoughWaterEnthalpyS(x.s), 10.0);
}

TEST(HSBoundariesConsistency, BoundaryOfRegionsTwoAndThree) {
  // T_B23(h,s) and p_B23(h,s) along the B23 line, on the part between 5.048 and
  // 5.26 kJ/(kg K) where the (h,s) selection needs it.
  int points = 0;
  for (double T = 623.15; T <= 863.15; T += 0.5) {
    const double p = B23Pressure(T);
    const double h = region2::H2PT(p, T), s = region2::S2PT(p, T);
    if (s < 5048.0 || s > 5260.0) continue;
    SCOPED_TRACE(testing::Message() << "T = " << T);
    EXPECT_NEAR(TB23HS(h, s), T, 0.006);
    EXPECT_NEAR(PB23HS(h, s), p, 5e-5 * p);
    ++points;
  }
  EXPECT_GT(points, 50);
  // The end of the B23 line on the saturated vapour of 623.15 K.
  const SaturatedState x = Saturated(623.15, true);
  EXPECT_NEAR(PB23HS(x.h, x.s), kSaturationPressure62315, 1e-5 * kSaturationPressure62315);
  EXPECT_NEAR(TB23HS(x.h, x.s), 623.15, 0.006);
}

TEST(HSBoundariesConsistency, SaturationTemperatureOfWetStates) {
  // Mixtures of saturated liquid and vapour with s >= 5.85 kJ/(kg K) up to 623.15 K.
  int points = 0;
  for (double T = 273.16; T <= 623.15; T += 1.0) {
    const SaturatedState liquid = Saturated(T, false), vapour = Saturated(T, true);
    for (double x = 0.0; x <= 1.0; x += 0.05) {
      const double h = liquid.h + x * (vapour.h - liquid.h), s = liquid.s + x * (vapour.s - liquid.s);
      if (s < 5850.0) continue;
      EXPECT_NEAR(SaturationTemperatureHS(h, s), T, 0.001) << "T = " << T << ", x = " << x;
      ++points;
    }
  }
  EXPECT_GT(points, 900);
}

}  // namespace
}  // namespace qel::steam
