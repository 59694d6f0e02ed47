// Region selection by (p,h), (p,s) and (h,s).
#include "region_selection.h"

#include <cmath>

#include "b23.h"
#include "hs_boundaries.h"
#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region3_backward.h"
#include "saturation.h"
#include "water_constants.h"

namespace qel::steam {

namespace {

constexpr double kBoundaryTemperature13 = 623.15;   // regions 1 and 3, K
constexpr double kBoundaryTemperature25 = 1073.15;  // regions 2 and 5, K
// Saturation pressure of 273.15 K: below it no liquid or two-phase state of IF97 exists.
constexpr double kLowestSaturationPressure = 611.2126774443452;

// The quantity that goes with the pressure: enthalpy or entropy, from the basic equations.
struct ByEnthalpy {
  static double Region1(double p, double T) { return region1::H1PT(p, T); }
  static double Region2(double p, double T) { return region2::H2PT(p, T); }
  static double Region3(double rho, double T) { return region3::H3RT(rho, T); }
};
struct ByEntropy {
  static double Region1(double p, double T) { return region1::S1PT(p, T); }
  static double Region2(double p, double T) { return region2::S2PT(p, T); }
  static double Region3(double rho, double T) { return region3::S3RT(rho, T); }
};

// The comparisons with a boundary property; d = 1 + tolerance widens them.
template <class Q>
int Test13(double p, double x, double d) {
  return x <= d * Q::Region1(p, kBoundaryTemperature13) ? 1 : 3;
}
template <class Q>
int Test25(double p, double x, double d) {
  return x <= d * Q::Region2(p, kBoundaryTemperature25) ? 2 : 5;
}
template <class Q>
int TestB23(double p, double x, double d) {
  return d * x < Q::Region2(p, B23Temperature(p)) ? 3 : 2;
}

// Between the saturated states of region 3 (saturation temperatures above 623.15 K): the
// liquid side and the dense vapour below the B23 line are region 3, between them region 4.
template <class Q>
int SaturationTest(const CalcSettings& settings, double p, double x, double d) {
  const double Ts = SaturationTemperature(p);
  const double rhoLiquid = region3::DensityRegion3(settings, p, Ts, RoughWaterDensity(Ts));
  if (Q::Region3(rhoLiquid, Ts) >= x) return 3;
  const double rhoVapour = region3::VapourDensityRegion3(settings, p, Ts, RoughSteamDensity(Ts));
  if (Q::Region3(rhoVapour, Ts) > x) return 4;
  return TestB23<Q>(p, x, d);
}

}  // namespace

int RegionPH(const CalcSettings& settings, double p, double h) {
  using Q = ByEnthalpy;
  const double d = 1 + settings.m_tolerance;
  if (p > kHighTemperaturePressureLimit) {
    if (h > 2813000) return 2;
    if (h < 1553900) return 1;
    if (h <= 1576000) return Test13<Q>(p, h, d);
    if (h < 2626880) return 3;
    return TestB23<Q>(p, h, d);
  }
  if (p > kCriticalPressure) {
    if (h < 1575980) return 1;
    if (h > 4057944.11) return 5;
    if (h < 1635608.804) return Test13<Q>(p, h, d);
    if (h < 2605000) return 3;
    if (h < 2626890) return TestB23<Q>(p, h, d);
    if (h < 3925960.4) return 2;
    return Test25<Q>(p, h, d);
  }
  if (p >= kSaturationPressure62315) {
    if (h < 1635608.8) return 1;
    if (h > 4084125.034) return 5;
    if (h < 1670858.2182744227) return Test13<Q>(p, h, d);
    if (h > 2626375.5) return h < 4057944 ? 2 : Test25<Q>(p, h, d);
    return SaturationTest<Q>(settings, p, h, d);
  }
  if (p >= kLowestSaturationPressure) {
    if (h > 2803300) {
      if (h < 4084125) return 2;
      if (h > 4160660.93) return 5;
      return Test25<Q>(p, h, d);
    }
    const double Ts = SaturationTemperature(p);
    if (h < 1670858.22) return h <= region1::H1PT(p, Ts) ? 1 : 4;
    if (h < 2500892.617817171) return 4;
    return h < region2::H2PT(p, Ts) ? 4 : 2;
  }
  return Test25<Q>(p, h, d);
}

// The 2/5 test of (p,s) below p_s(623.15 K), where s2(p, 1073.15 K) + R ln(p / 1 MPa) falls
// with p to 8448.35 J/(kg K) at the top: an entropy below 8440 J/(kg K) - R ln(p / 1 MPa) is
// region 2 without the evaluation of s2.
int Test25LowPressures(double p, double s, double d) {
  constexpr double kBelowEveryTopEntropy = 8440.0;
  if (s <= kBelowEveryTopEntropy - kGasConstant * std::log(p / 1e6)) return 2;
  return Test25<ByEntropy>(p, s, d);
}

int RegionPS(const CalcSettings& settings, double p, double s) {
  using Q = ByEntropy;
  const double d = 1 + settings.m_tolerance;
  if (p > kHighTemperaturePressureLimit) {
    if (s > 5098) return 2;
    if (s < 3397.7) return 1;
    if (s <= 3542.992) return Test13<Q>(p, s, d);
    if (s < 5047) return 3;
    return TestB23<Q>(p, s, d);
  }
  if (p > kCriticalPressure) {
    if (s < 3542.992) return 1;
    if (s > 7000.7) return 5;
    if (s < 3706.79) return Test13<Q>(p, s, d);
    if (s < 5051.2) return 3;
    if (s < 5240.347) return TestB23<Q>(p, s, d);
    if (s < 6522.64) return 2;
    return Test25<Q>(p, s, d);
  }
  if (p >= kSaturationPressure62315) {
    if (s < 3706.79) return 1;
    if (s > 7153.71) return 5;
    if (s > 5261) return s < 7000.63 ? 2 : Test25<Q>(p, s, d);
    if (s <= d * Q::Region1(p, kBoundaryTemperature13)) return 1;
    return SaturationTest<Q>(settings, p, s, d);
  }
  if (p >= kLowestSaturationPressure) {
    const double Ts = SaturationTemperature(p);
    // s' of the band is at most 3778.3 J/(kg K) (at 623.15 K): above, no liquid.
    constexpr double kAboveEveryLiquidEntropy = 3800.0;
    if (s <= kAboveEveryLiquidEntropy && s <= region1::S1PT(p, Ts)) return 1;
    if (s < region2::S2PT(p, Ts)) return 4;
    return Test25LowPressures(p, s, d);
  }
  return Test25LowPressures(p, s, d);
}

double EnthalpyB25S(double s) {
  // a_5 .. a_-3, the polynomial part, highest power first; then a_-4 and a_-5.
  constexpr double kPolynomial[] = {
      9.62867954565456e-13, -1.0972727503326373e-7, 0.005581545489289516,
      -166.86243964122318,  3246036.552562381,      -42920237610.96441,
      390628799776173.4,    -2.4146227925983355e18, 9.69663566376571e21,
  };
  constexpr double kMinus4 = -2.2823756959811147e25;
  constexpr double kMinus5 = 2.3880500048454153e28;
  double sum = 0;
  for (double a : kPolynomial) sum = sum * s + a;
  const double s2 = s * s;
  return ((s * sum + kMinus4) * s + kMinus5) / (s2 * s2 * s);
}

int RegionHS(double h, double s) {
  if (h > 4160663.6900093425) return 5;
  if (h > 3925960.4095492493) return h > EnthalpyB25S(s) ? 5 : 2;
  if (h > 2812942.0606003786 || s > 9155.759395224399) return 2;
  if (s < -0.15454959194427764) return 1;
  if (s > region3::kCriticalEntropy) {
    if (h < RoughSteamEnthalpyS(s)) return 4;
    if (s < 5041) return 3;
    if (s > 5269) return 2;
    const double p = PB23HS(h, s);
    return TB23HS(h, s) <= B23Temperature(p) ? 3 : 2;
  }
  if (h < RoughWaterEnthalpyS(s)) return 4;
  if (h < 1553900) return 1;
  if (h > 1670850) return 3;
  if (h > HB13S(s)) return 3;
  return 1;
}

}  // namespace qel::steam
