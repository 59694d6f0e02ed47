// Region selection by (p,h), (p,s) and (h,s): states on both sides of every boundary,
// each taken at (p,T) from the basic equation of its region, must come back in the region
// the (p,T) test gives; wet states must be region 4; the band limits and the recording of
// the saturation temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "steam/b23.h"
#include "steam/hs_boundaries.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region3_backward.h"
#include "steam/region5.h"
#include "steam/region_selection.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "steam/water_constants.h"

namespace qel::steam {
namespace {

CalcSettings MakeSettings() {
  CalcSettings s{};
  s.m_toleranceMode = 1;
  s.m_checkRangeMode = 1;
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

struct StateHS {
  double h, s;
};

StateHS AtPT(const CalcSettings& settings, int region, double p, double T) {
  switch (region) {
    case 1:
      return {region1::H1PT(p, T), region1::S1PT(p, T)};
    case 2:
      return {region2::H2PT(p, T), region2::S2PT(p, T)};
    case 3: {
      const double rho = region3::D3PT(settings, p, T);
      return {region3::H3RT(rho, T), region3::S3RT(rho, T)};
    }
    default:
      return {region5::H5PT(p, T), region5::S5PT(p, T)};
  }
}

struct SinglePhaseCase {
  double p;  // Pa
  double T;  // K
  int region;
  bool hs;   // within the range of the (h,s) selection
};

// Pairs of states astride each boundary.
constexpr SinglePhaseCase kSinglePhase[] = {
    // Saturation line, low band.
    {1e3, 275, 1, true}, {1e3, 300, 2, true},
    {0.1e6, 372, 1, true}, {0.1e6, 374, 2, true},
    {3e6, 506, 1, true}, {3e6, 509, 2, true},
    {10e6, 583, 1, true}, {10e6, 586, 2, true},
    {16e6, 619, 1, true}, {16e6, 622, 2, true},
    // Saturation line in region 3 (near-critical band), and the B23 line above it.
    {18e6, 629, 3, true}, {18e6, 632, 3, true}, {18e6, 640, 2, true},
    {21e6, 643, 3, true}, {21e6, 645, 3, true}, {21e6, 660, 2, true},
    {22e6, 640, 3, true}, {22e6, 655, 3, true}, {22e6, 665, 2, true},
    {16.6e6, 623.6, 3, true}, {16.6e6, 624.5, 2, true},
    // The 623.15 K isotherm between regions 1 and 3.
    {17e6, 622, 1, true}, {17e6, 624, 3, true},
    {20e6, 623, 1, true}, {20e6, 623.3, 3, true},
    {22.064e6, 620, 1, true}, {22.064e6, 630, 3, true},
    {40e6, 623, 1, true}, {40e6, 624, 3, true},
    {50e6, 622, 1, true}, {50e6, 624, 3, true},
    {80e6, 622, 1, true}, {80e6, 624, 3, true},
    {100e6, 622, 1, true}, {100e6, 624, 3, true},
    // The B23 line.
    {22.064e6, 655, 3, true}, {22.064e6, 670, 2, true},
    {30e6, 695, 3, true}, {30e6, 701, 2, true},
    {50e6, 755, 3, true}, {50e6, 765, 2, true},
    {60e6, 780, 3, true}, {60e6, 790, 2, true},
    {90e6, 840, 3, true}, {90e6, 850, 2, true},
    // The 863.15 K isotherm, where B23 ends at 100 MPa.
    {99e6, 860, 3, true}, {99e6, 863, 2, true}, {100e6, 862, 3, true}, {100e6, 864, 2, true},
    // Subregions 2a/2b at 4 MPa and 2b/2c across the B2bc line (about 2.86 MJ/kg at 10 MPa).
    {3.9e6, 700, 2, true}, {4.1e6, 700, 2, true}, {10e6, 590, 2, true}, {10e6, 620, 2, true},
    {60e6, 900, 2, true}, {90e6, 1000, 2, true},
    // The 1073.15 K isotherm between regions 2 and 5, up to the 50 MPa limit.
    {500, 1070, 2, true}, {500, 1076, 5, true},
    {0.01e6, 1070, 2, true}, {0.01e6, 1076, 5, true},
    {10e6, 1070, 2, true}, {10e6, 1076, 5, true},
    {20e6, 1070, 2, true}, {20e6, 1076, 5, true},
    {30e6, 1070, 2, true}, {30e6, 1076, 5, true},
    {50e6, 1070, 2, true}, {50e6, 1076, 5, true},
    {30e6, 1500, 5, false}, {49e6, 2000, 5, false}, {1e5, 2200, 5, false},
    // Below the saturation pressure of 273.15 K only vapour.
    {500, 280, 2, true}, {600, 274, 2, true},
};

TEST(RegionSelection, SinglePhaseStatesComeBackInTheirRegion) {
  CalcSettings settings = MakeSettings();
  const CSteamCalculator calculator(&settings);
  for (const auto& c : kSinglePhase) {
    SCOPED_TRACE(testing::Message() << "p = " << c.p << " Pa, T = " << c.T << " K");
    ASSERT_EQ(calculator.RegionPT(c.p, c.T), c.region);
    const StateHS state = AtPT(settings, c.region, c.p, c.T);
    EXPECT_EQ(RegionPH(settings, c.p, state.h), c.region) << "h = " << state.h;
    EXPECT_EQ(RegionPS(settings, c.p, state.s), c.region) << "s = " << state.s;
    if (c.hs) EXPECT_EQ(RegionHS(state.h, state.s), c.region) << "h = " << state.h << ", s = " << state.s;
  }
}

// Saturated liquid and vapour at T_s(p), from region 1/2 up to 623.15 K and from the region-3
// densities of the two saturated states above.
StateHS SaturatedState(const CalcSettings& settings, double p, bool vapour) {
  const double Ts = SaturationTemperature(p);
  if (p <= kSaturationPressure62315) return AtPT(settings, vapour ? 2 : 1, p, Ts);
  const double rho =
      region3::DensityRegion3(settings, p, Ts, vapour ? RoughSteamDensity(Ts) : RoughWaterDensity(Ts));
  return {region3::H3RT(rho, Ts), region3::S3RT(rho, Ts)};
}

TEST(RegionSelection, WetStatesAreRegion4) {
  CalcSettings settings = MakeSettings();
  for (double p : {700.0, 1e4, 0.1e6, 1e6, 5e6, 10e6, 16e6, 16.6e6, 18e6, 20e6, 21.5e6, 22e6}) {
    const StateHS liquid = SaturatedState(settings, p, false);
    const StateHS vapour = SaturatedState(settings, p, true);
    for (double x : {0.002, 0.01, 0.3, 0.7, 0.99, 0.998}) {
      SCOPED_TRACE(testing::Message() << "p = " << p << " Pa, x = " << x);
      const double h = liquid.h + x * (vapour.h - liquid.h);
      const double s = liquid.s + x * (vapour.s - liquid.s);
      EXPECT_EQ(RegionPH(settings, p, h), 4) << "h = " << h;
      EXPECT_EQ(RegionPS(settings, p, s), 4) << "s = " << s;
      EXPECT_EQ(RegionHS(h, s), 4) << "h = " << h << ", s = " << s;
    }
  }
}

// Within 9 Pa below the critical pressure (22.064 MPa itself included, whose saturation
// temperature lies 1.2 ns below Tc) the saturated vapour is the top of the region-3
// isotherm's vapour branch; the iteration from the auxiliary density gave the liquid root
// there, so that the two lines met and no state was two-phase.
TEST(RegionSelection, TheLastPascalsBelowTheCriticalPressureAreTwoPhaseBetweenTheLines) {
  CalcSettings settings = MakeSettings();
  for (double p : {22.064e6 - 8, 22.064e6 - 1, 22.064e6}) {
    const double Ts = SaturationTemperature(p);
    const double hLiquid = HSWT(settings, Ts), hVapour = HSST(settings, Ts);
    const double sLiquid = SSWT(settings, Ts), sVapour = SSST(settings, Ts);
    ASSERT_GT(hVapour, hLiquid) << p;
    ASSERT_GT(sVapour, sLiquid) << p;
    EXPECT_EQ(RegionPH(settings, p, 0.5 * (hLiquid + hVapour)), 4) << p;
    EXPECT_EQ(RegionPS(settings, p, 0.5 * (sLiquid + sVapour)), 4) << p;
    EXPECT_EQ(RegionPH(settings, p, hLiquid - 100), 3) << p;
    EXPECT_EQ(RegionPH(settings, p, hVapour + 100), 3) << p;
  }
}

TEST(RegionSelection, WideningByTheToleranceAtTheRegion13Boundary) {
  // Above 50 MPa, as in the two bands below, the 623.15 K enthalpy decides with the factor
  // 1 + tolerance.
  CalcSettings settings = MakeSettings();
  settings.m_tolerance = 1e-6;
  const double h13 = region1::H1PT(60e6, 623.15);
  ASSERT_GT(h13, 1553900);
  ASSERT_LT(h13 * 1.001, 1576000);
  EXPECT_EQ(RegionPH(settings, 60e6, h13 * (1 + 0.9e-6)), 1);
  EXPECT_EQ(RegionPH(settings, 60e6, h13 * (1 + 1.1e-6)), 3);
  const double s13 = region1::S1PT(60e6, 623.15);
  EXPECT_EQ(RegionPS(settings, 60e6, s13 * (1 + 0.9e-6)), 1);
  EXPECT_EQ(RegionPS(settings, 60e6, s13 * (1 + 1.1e-6)), 3);
  settings.m_tolerance = 0;
  EXPECT_EQ(RegionPH(settings, 60e6, h13), 1);
  EXPECT_EQ(RegionPH(settings, 60e6, std::nextafter(h13, 2e6)), 3);
}

TEST(RegionSelection, NamedStates) {
  CalcSettings settings = MakeSettings();
  EXPECT_EQ(RegionPS(settings, 20e6, 4500), 4);
  EXPECT_EQ(RegionPS(settings, 20e6, 3600), 1);
  EXPECT_EQ(RegionPH(settings, 10e6, 2000000), 4);
  // The critical point itself lies in the near-critical band; its saturation test solves.
  EXPECT_EQ(RegionPH(settings, kCriticalPressure, 2.0e6), 3);
  EXPECT_EQ(RegionPS(settings, kCriticalPressure, 4400), 3);
}

TEST(RegionSelection, BandLimits) {
  CalcSettings settings = MakeSettings();
  // 50 MPa belongs to the band below it, which has region 5 beyond the 1073.15 K enthalpy.
  const double above50 = std::nextafter(kHighTemperaturePressureLimit, 1e9);
  EXPECT_EQ(RegionPH(settings, kHighTemperaturePressureLimit, 4e6), 5);
  EXPECT_EQ(RegionPH(settings, above50, 4e6), 2);
  EXPECT_EQ(RegionPS(settings, kHighTemperaturePressureLimit, 6600), 5);
  EXPECT_EQ(RegionPS(settings, above50, 6600), 2);
  // On both sides of the critical pressure (the near-critical band with its saturation test,
  // the supercritical band above it) and of p_s(623.15 K) (the near-critical band and the
  // low band below it) the bands agree.
  for (double p : {kCriticalPressure, std::nextafter(kCriticalPressure, 1e9)}) {
    EXPECT_EQ(RegionPH(settings, p, 2.615e6), 3) << p;
    EXPECT_EQ(RegionPS(settings, p, 5.0e3), 3) << p;
  }
  for (double p : {kSaturationPressure62315, std::nextafter(kSaturationPressure62315, 0.0)}) {
    EXPECT_EQ(RegionPH(settings, p, 2.7e6), 2) << p;
    EXPECT_EQ(RegionPS(settings, p, 5.5e3), 2) << p;
  }
  // Below the saturation pressure of 273.15 K neither liquid nor wet states.
  for (double p : {611.2, 100.0, 1.0}) {
    for (double h : {-1e5, 0.0, 1e6, 2.5e6}) EXPECT_EQ(RegionPH(settings, p, h), 2) << p << " " << h;
    for (double s : {-100.0, 0.0, 5e3, 9e3}) EXPECT_EQ(RegionPS(settings, p, s), 2) << p << " " << s;
    EXPECT_EQ(RegionPH(settings, p, 5e6), 5);
    EXPECT_EQ(RegionPS(settings, p, 20e3), 5);
  }
}

TEST(RegionSelection, CriticalEntropyTakesTheLiquidSide) {
  // At s_c the liquid and vapour branches meet within rounding; a state just above the
  // liquid line is single-phase on the liquid side.
  const double hc = RoughWaterEnthalpyS(region3::kCriticalEntropy);
  EXPECT_EQ(RegionHS(hc + 100, region3::kCriticalEntropy), 3);
  EXPECT_EQ(RegionHS(hc - 100, region3::kCriticalEntropy), 4);
  EXPECT_EQ(RegionHS(1.5e6, region3::kCriticalEntropy), 4);
}

TEST(RegionSelection, Region25BoundaryFit) {
  // The fit follows h2(p, 1073.15 K) along the isotherm to within 0.01 %.
  for (double p : {1e3, 1e5, 1e6, 10e6, 30e6, 50e6}) {
    const double s = region2::S2PT(p, 1073.15);
    EXPECT_NEAR(EnthalpyB25S(s), region2::H2PT(p, 1073.15), 1e-4 * region2::H2PT(p, 1073.15)) << p;
  }
}

TEST(RegionSelection, HostileArgumentsGetARegion) {
  CalcSettings settings = MakeSettings();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double a : {nan, inf, -inf, 0.0, -1.0, 1e300, -1e300}) {
    for (double b : {nan, inf, -inf, 0.0, -1.0, 1e300, -1e300, 2e6, 4e3}) {
      int r = 0;
      const int code = CodeOf([&] { r = RegionPH(settings, a, b); });
      EXPECT_TRUE(code == 0 ? r >= 1 && r <= 5 : code == ErrorNoRoot) << a << " " << b;
      const int codeS = CodeOf([&] { r = RegionPS(settings, a, b); });
      EXPECT_TRUE(codeS == 0 ? r >= 1 && r <= 5 : codeS == ErrorNoRoot) << a << " " << b;
      r = RegionHS(a, b);
      EXPECT_TRUE(r >= 1 && r <= 5) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace qel::steam
