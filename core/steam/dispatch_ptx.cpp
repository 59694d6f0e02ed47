// Properties by (p,T,x): the region of (p,T), single-phase off the saturation line, wet
// steam by (T,x) on it.
#include "dispatch_ptx.h"

#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region5.h"
#include "saturation.h"
#include "wet_steam.h"

namespace qel::steam {
namespace {

using PropertyOfPT = double (*)(double p, double T);
using PropertyOfRhoT = double (*)(double rho, double T);
using MixtureOfTX = double (*)(const CalcSettings& s, double T, double x);

// InRegion's switch and the saturation-line tests below share this number, so both must agree with
// what RegionPT reports on the line.
constexpr int kTwoPhaseRegion = 4;

// One property in the region of (p,T), as RegionPT names it.
template <PropertyOfPT Region1, PropertyOfPT Region2, PropertyOfRhoT Region3, MixtureOfTX WetSteam,
          PropertyOfPT Region5>
double InRegion(const CalcSettings& s, int region, double p, double T, double x) {
  // The region arrives as an argument instead of being looked up here, so that CpPTX can inspect
  // it before anything is evaluated. Only the two-phase case reads x, and that case ignores p.
  switch (region) {
    case 1:
      return Region1(p, T);
    case 2:
      return Region2(p, T);
    case 3:
      // The region-3 equation is a function of density and temperature, so p is first turned into
      // a density by D3PT. A failure of that density solve reaches the caller from here.
      return Region3(region3::D3PT(s, p, T), T);
    case kTwoPhaseRegion:
      return WetSteam(s, T, x);
    case 5:
      return Region5(p, T);
    default:
      Fail(ErrorUnknownArea);
  }
}

// The five functions are bound at compile time and RegionPT picks among them at run time. Those
// for regions 1, 2 and 5 have the same type, so exchanging two of them still compiles and gives
// wrong values; keep the order 1, 2, 3, wet steam, 5.
template <PropertyOfPT Region1, PropertyOfPT Region2, PropertyOfRhoT Region3, MixtureOfTX WetSteam,
          PropertyOfPT Region5>
double InRegionOf(const CSteamCalculator& calculator, double p, double T, double x) {
  return InRegion<Region1, Region2, Region3, WetSteam, Region5>(calculator.Settings(), calculator.RegionPT(p, T), p,
                                                                T, x);
}

// Volume and density in region 3 follow from the D3PT result alone. These two adaptors give them
// the (rho, T) signature of the region-3 slot.
double VolumeOfDensity(double rho, double) { return 1 / rho; }
double DensityItself(double rho, double) { return rho; }

// Along the saturation line the enthalpy of the mixture is constant only if T follows
// p_s(T): dT/dp = 1/(dp_s/dT), whatever the vapour fraction.
double WetSteamJouleThompson(const CalcSettings&, double T, double) { return 1 / SaturationPressureSlope(T); }

// Used where the single-phase value comes from the calculator's own (p,T) methods and not through
// InRegion.
bool OnSaturationLine(const CSteamCalculator& calculator, double p, double T) {
  return calculator.RegionPT(p, T) == kTwoPhaseRegion;
}

}  // namespace

double VPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::V1PT, region2::V2PT, VolumeOfDensity, VSTX, region5::V5PT>(c, p, T, x);
}
double DPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::D1PT, region2::D2PT, DensityItself, DSTX, region5::D5PT>(c, p, T, x);
}
double UPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::U1PT, region2::U2PT, region3::U3RT, USTX, region5::U5PT>(c, p, T, x);
}
double SPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::S1PT, region2::S2PT, region3::S3RT, SSTX, region5::S5PT>(c, p, T, x);
}
double HPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::H1PT, region2::H2PT, region3::H3RT, HSTX, region5::H5PT>(c, p, T, x);
}
Refusable<double> CpPTX(const CSteamCalculator& c, double p, double T, double x) {
  const int region = c.RegionPT(p, T);
  // The refusal precedes InRegion, so no mixture is formed for it. With check-range mode off the
  // same state goes on to CpSTX.
  if (region == kTwoPhaseRegion && c.Settings().m_checkRangeMode) return Refusal{ErrorOutOfRange};
  return InRegion<region1::Cp1PT, region2::Cp2PT, region3::Cp3RT, CpSTX, region5::Cp5PT>(c.Settings(), region, p, T,
                                                                                          x);
}
double CvPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::Cv1PT, region2::Cv2PT, region3::Cv3RT, CvSTX, region5::Cv5PT>(c, p, T, x);
}
double WPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::W1PT, region2::W2PT, region3::W3RT, WSTX, region5::W5PT>(c, p, T, x);
}
double JouleThompsonPTX(const CSteamCalculator& c, double p, double T, double x) {
  return InRegionOf<region1::JouleThompson1PT, region2::JouleThompson2PT, region3::JouleThompson3RT,
                    WetSteamJouleThompson, region5::JouleThompson5PT>(c, p, T, x);
}

Refusable<double> ThermCondPTX(const CSteamCalculator& c, double p, double T, double x) {
  if (OnSaturationLine(c, p, T)) {
    if (c.Settings().m_checkRangeMode) return Refusal{ErrorOutOfRange};
    return ThermCondSTX(c.Settings(), T, x);
  }
  return c.ThermCondPT(p, T);
}

Refusable<double> DynVisPTX(const CSteamCalculator& c, double p, double T, double x) {
  if (OnSaturationLine(c, p, T)) {
    if (c.Settings().m_checkRangeMode) return Refusal{ErrorOutOfRange};
    return DynVisSTX(c.Settings(), T, x);
  }
  // The viscosity is a function of density and temperature, hence the reciprocal of the volume at
  // (p,T).
  return c.DynVisRhoT(1 / c.VPT(p, T), T);
}

Refusable<double> PrandtlePTX(const CSteamCalculator& c, double p, double T, double x) {
  if (OnSaturationLine(c, p, T)) {
    if (c.Settings().m_checkRangeMode) return Refusal{ErrorOutOfRange};
    return PrandtleSTX(c.Settings(), T, x);
  }
  const double eta = c.DynVisRhoT(1 / c.VPT(p, T), T);
  const double lambda = c.ThermCondPT(p, T);
  // The units cancel: cp = 4200 J/(kg K), eta = 0.001 Pa s and lambda = 0.6 W/(m K) give 4.2 / 0.6
  // = 7.
  return c.CpPT(p, T) * eta / lambda;
}

Refusable<double> KinVisPTX(const CSteamCalculator& c, double p, double T, double x) {
  if (OnSaturationLine(c, p, T)) {
    if (c.Settings().m_checkRangeMode) return Refusal{ErrorOutOfRange};
    return KinVisSTX(c.Settings(), T, x);
  }
  // One volume serves both as the density of the viscosity and as the factor, so the two cannot
  // disagree. With v = 0.001 m3/kg and eta = 0.001 Pa s the result is 1e-6 m2/s.
  const double v = c.VPT(p, T);
  return v * c.DynVisRhoT(1 / v, T);
}

double KPTX(const CSteamCalculator& c, double p, double T, double x) {
  // Unlike the transport properties, the exponent is not refused on the line in check-range mode;
  // KSTX answers in either mode.
  if (OnSaturationLine(c, p, T)) return KSTX(c.Settings(), T, x);
  const double w = c.WPT(p, T);
  // With w = 1500 m/s, v = 0.001 m3/kg and p = 1 MPa this is 2.25e6 / 1000 = 2250, a typical size
  // for a liquid, which is far stiffer than a gas.
  return w * w / (c.VPT(p, T) * p);
}

}  // namespace qel::steam
