// Saturated-liquid and saturated-vapour properties by temperature (IF97 regions 1, 2 and 3
// at the saturation pressure of region 4).
#include "saturated_states.h"

#include <cmath>
#include <limits>

#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "saturation.h"

namespace qel::steam {
namespace {

// Stands for a density that was not solved. NaN passes through the region-3 formulas into the
// result, where a zero would give plausible-looking or infinite values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using DensitySolver = double (*)(const CalcSettings&, double p, double T, double rho0);

// The point of the line at T, at its saturation pressure p: regions 1 and 2 need only p;
// region 3 needs the density of the line, solved from the line's auxiliary density (on the
// vapour line never a density on the liquid side). A start or a pressure that is not finite
// (T above 647.096 K, NaN or infinite T) gives a NaN density, so that every property of such
// a point is NaN, as the formulas give it; the iteration is not entered then.
SaturatedPoint Point(const CalcSettings& s, double T, double p, int lowRegion, double (*startDensity)(double),
                     DensitySolver density) {
  // The initialiser is positional: T, p, rho, region. The density stays NaN for regions 1 and 2,
  // so read rho only when region is 3; DensityAt works for all three.
  SaturatedPoint at{T, p, kNaN, lowRegion};
  // The test is strict, so a T exactly on the limit stays in lowRegion. A NaN T also fails it and
  // reaches the result through the region-1 or region-2 formulas.
  if (T > kSaturatedRegion3Temperature) {
    // Set before the density is tried, so that a point left without one still goes to the region-3
    // functions and yields NaN.
    at.region = 3;
    const double rho0 = startDensity(T);
    // ErrorNoRoot from a failed density iteration is not caught here and reaches the caller of the
    // property.
    if (std::isfinite(rho0) && std::isfinite(at.p)) at.rho = density(s, at.p, T, rho0);
  }
  return at;
}

SaturatedPoint WaterPoint(const CalcSettings& s, double T, double p) {
  return Point(s, T, p, 1, RoughWaterDensity, region3::DensityRegion3);
}
SaturatedPoint SteamPoint(const CalcSettings& s, double T, double p) {
  return Point(s, T, p, 2, RoughSteamDensity, region3::VapourDensityRegion3);
}

// One property of a point: the region-1, region-2 or region-3 function of it.
template <double (*Region1)(double, double), double (*Region2)(double, double), double (*Region3)(double, double)>
double Property(const SaturatedPoint& at) {
  switch (at.region) {
    case 1:
      return Region1(at.p, at.T);
    case 2:
      return Region2(at.p, at.T);
    default:
      // Region-3 functions take the density first, the others the pressure. All are plain doubles,
      // so the compiler would not notice a function of the wrong kind in a template slot.
      return Region3(at.rho, at.T);
  }
}

// Volume and density follow from rho alone; the unused temperature only gives these two the
// signature that Property expects.
double Volume3(double rho, double) { return 1.0 / rho; }
double Density3(double rho, double) { return rho; }

}  // namespace

SaturatedPoint SaturatedWaterPoint(const CalcSettings& s, double T) { return WaterPoint(s, T, SaturationPressure(T)); }
SaturatedPoint SaturatedSteamPoint(const CalcSettings& s, double T) { return SteamPoint(s, T, SaturationPressure(T)); }
SaturatedPair SaturatedPairAt(const CalcSettings& s, double T) {
  // The pressure is evaluated once and handed to both points, so liquid and vapour carry the
  // identical p.
  const double p = SaturationPressure(T);
  const SaturatedPoint liquid = WaterPoint(s, T, p);
  return {liquid, SteamPoint(s, T, p)};
}

double VolumeAt(const SaturatedPoint& at) { return Property<region1::V1PT, region2::V2PT, Volume3>(at); }
double DensityAt(const SaturatedPoint& at) { return Property<region1::D1PT, region2::D2PT, Density3>(at); }
double InternalEnergyAt(const SaturatedPoint& at) {
  return Property<region1::U1PT, region2::U2PT, region3::U3RT>(at);
}
double EntropyAt(const SaturatedPoint& at) { return Property<region1::S1PT, region2::S2PT, region3::S3RT>(at); }
double EnthalpyAt(const SaturatedPoint& at) { return Property<region1::H1PT, region2::H2PT, region3::H3RT>(at); }
EnthalpyEntropy EnthalpyEntropyAt(const SaturatedPoint& at) {
  // Property returns a double, so this pair needs its own switch. The region mapping must stay the
  // same as in Property and AllPropertiesAt.
  switch (at.region) {
    case 1:
      return region1::EnthalpyEntropy1PT(at.p, at.T);
    case 2:
      return region2::EnthalpyEntropy2PT(at.p, at.T);
    default:
      return region3::EnthalpyEntropy3RT(at.rho, at.T);
  }
}
double CpAt(const SaturatedPoint& at) { return Property<region1::Cp1PT, region2::Cp2PT, region3::Cp3RT>(at); }
double CvAt(const SaturatedPoint& at) { return Property<region1::Cv1PT, region2::Cv2PT, region3::Cv3RT>(at); }
double SpeedOfSoundAt(const SaturatedPoint& at) {
  return Property<region1::W1PT, region2::W2PT, region3::W3RT>(at);
}
double JouleThompsonAt(const SaturatedPoint& at) {
  return Property<region1::JouleThompson1PT, region2::JouleThompson2PT, region3::JouleThompson3RT>(at);
}

double IsentropicExponentAt(const SaturatedPoint& at) {
  const double w = SpeedOfSoundAt(at);
  // k = w^2 / (p v), dimensionless in SI units. For example, w = 500 m/s, v = 0.2 m3/kg and p =
  // 1e6 Pa give 250000 / 200000 = 1.25.
  return w * w / (VolumeAt(at) * at.p);
}

double AllPropertiesAt(const SaturatedPoint& at, StateProperties& out) {
  switch (at.region) {
    case 1:
      return region1::AllProperties1PT(at.p, at.T, out);
    case 2:
      return region2::AllProperties2PT(at.p, at.T, out);
    default:
      return region3::AllProperties3RT(at.rho, at.T, out);
  }
}

// Isochoric heat capacity on the two-phase side of the line, where heating at constant volume also
// shifts mass between the phases; CvAt gives the single-phase side.
double CvTwoPhaseAt(const SaturatedPoint& at) {
  StateProperties r;
  AllPropertiesAt(at, r);
  // Slope dp/dT along the saturation line, which differs from the single-phase slope at constant
  // volume, -dvdTp / dvdpT.
  const double a = SaturationPressureSlope(at.T);
  // The product equals dvdpT times the square of the difference of the two slopes. With dvdpT =
  // -2, dvdTp = 4 and a = 3 the factors are 1 and -2, so the result is cv + 2 T. As dvdpT is
  // negative in a stable phase, the two-phase value is not below cv.
  return r.cv - at.T * (r.dvdTp / r.dvdpT + a) * (a * r.dvdpT + r.dvdTp);
}

// The functions from here on build a new point per call, which above the region-3 limit means a
// new density iteration. For several properties at one T, take the point once and pass it to the
// functions ending in At.
double VSWT(const CalcSettings& s, double T) { return VolumeAt(SaturatedWaterPoint(s, T)); }
double VSST(const CalcSettings& s, double T) { return VolumeAt(SaturatedSteamPoint(s, T)); }
double DSWT(const CalcSettings& s, double T) { return DensityAt(SaturatedWaterPoint(s, T)); }
double DSST(const CalcSettings& s, double T) { return DensityAt(SaturatedSteamPoint(s, T)); }
double USWT(const CalcSettings& s, double T) { return InternalEnergyAt(SaturatedWaterPoint(s, T)); }
double USST(const CalcSettings& s, double T) { return InternalEnergyAt(SaturatedSteamPoint(s, T)); }
double SSWT(const CalcSettings& s, double T) { return EntropyAt(SaturatedWaterPoint(s, T)); }
double SSST(const CalcSettings& s, double T) { return EntropyAt(SaturatedSteamPoint(s, T)); }
double HSWT(const CalcSettings& s, double T) { return EnthalpyAt(SaturatedWaterPoint(s, T)); }
double HSST(const CalcSettings& s, double T) { return EnthalpyAt(SaturatedSteamPoint(s, T)); }
double CpSWT(const CalcSettings& s, double T) { return CpAt(SaturatedWaterPoint(s, T)); }
double CpSST(const CalcSettings& s, double T) { return CpAt(SaturatedSteamPoint(s, T)); }
double CvSWT(const CalcSettings& s, double T) { return CvAt(SaturatedWaterPoint(s, T)); }
double CvSST(const CalcSettings& s, double T) { return CvAt(SaturatedSteamPoint(s, T)); }
double WSWT(const CalcSettings& s, double T) { return SpeedOfSoundAt(SaturatedWaterPoint(s, T)); }
double WSST(const CalcSettings& s, double T) { return SpeedOfSoundAt(SaturatedSteamPoint(s, T)); }
double KSWT(const CalcSettings& s, double T) { return IsentropicExponentAt(SaturatedWaterPoint(s, T)); }
double KSST(const CalcSettings& s, double T) { return IsentropicExponentAt(SaturatedSteamPoint(s, T)); }
double JouleThompsonSWT(const CalcSettings& s, double T) { return JouleThompsonAt(SaturatedWaterPoint(s, T)); }
double JouleThompsonSST(const CalcSettings& s, double T) { return JouleThompsonAt(SaturatedSteamPoint(s, T)); }
// Differs from CvSWT at the same T: this is the limit from inside the two-phase region, that one
// from the liquid.
double CvDPSWT(const CalcSettings& s, double T) { return CvTwoPhaseAt(SaturatedWaterPoint(s, T)); }
double CvDPSST(const CalcSettings& s, double T) { return CvTwoPhaseAt(SaturatedSteamPoint(s, T)); }
double AllPropertiesSWT(const CalcSettings& s, double T, StateProperties& out) {
  return AllPropertiesAt(SaturatedWaterPoint(s, T), out);
}
double AllPropertiesSST(const CalcSettings& s, double T, StateProperties& out) {
  return AllPropertiesAt(SaturatedSteamPoint(s, T), out);
}

}  // namespace qel::steam
