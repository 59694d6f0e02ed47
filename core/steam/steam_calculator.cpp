// Region selection by (p,T) and the single-phase property operations that use it.
#include "steam_calculator.h"

#include <cmath>

#include "../numeric/power_sum.h"
#include "b23.h"
#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region5.h"
#include "saturation.h"
#include "transport.h"
#include "water_constants.h"

namespace qel {

namespace {

using namespace steam;

// The liquid and saturation tests begin just above the triple-point pressure. Liquid at
// 273.15 K <= T < 273.16 K exists below it, down to the saturation pressure of T, so these
// temperatures are tested against the saturation line whatever the pressure.
constexpr double kLowestLiquidPressure = 611.657000010667;
constexpr double kLowestLiquidTemperature = 273.15;

// Every saturation temperature up to ps(623.15 K) lies below this, so a state at least as
// hot is vapour without evaluating the line.
constexpr double kAboveSaturationLine = 623.16;

QEL_ALWAYS_INLINE bool LiquidBelowSaturation(double p, double T, double g) {
  const double gT = g * T;
  if (!(gT < kAboveSaturationLine)) return false;  // also a NaN, as the test below would give
  return (p >= kLowestLiquidPressure || T >= kLowestLiquidTemperature) && gT < SaturationTemperature(p);
}

}  // namespace

int CSteamCalculator::RegionPT(double p, double T) const {
  const double t = m_settings->m_tolerance;
  if (T > 1073.15) return 5;
  if (T >= 863.15) return 2;
  if (p <= kCriticalPressure) {
    if (p < kLowestLiquidPressure && T < kLowestLiquidTemperature) return 2;
    const double Ts = SaturationTemperature(p);
    // Within the relative tolerance of the saturation line (written without the division,
    // so that a temperature at or below 0 K never counts as on the line).
    if (std::fabs(Ts - T) < t * T) return 4;
    if (p <= kSaturationPressure62315) return Ts > T ? 1 : 2;
  }
  if (T <= 623.15) return 1;
  return p > (1 + t) * B23Pressure(T) ? 3 : 2;
}

namespace {
// The region test of the property operations, inlined into each of them so that the
// region number never has to be returned and tested again.
QEL_ALWAYS_INLINE int PropertyRegion(double p, double T, double tolerance) {
  const double g = 1 + tolerance;
  if (T > g * 1073.15) return 5;
  if (T >= 863.15) return 2;
  if (p <= kSaturationPressure62315) return LiquidBelowSaturation(p, T, g) ? 1 : 2;
  if (T <= 623.15) return 1;
  return g * T < B23Temperature(p) ? 3 : 2;
}
}  // namespace

int CSteamCalculator::PropertyRegionPT(double p, double T) const {
  return PropertyRegion(p, T, m_settings->m_tolerance);
}

// One property in the region of the state: region 3 goes through the density of (p,T).
#define QEL_DISPATCH_PT(r1, r2, r3, r5)                 \
  switch (PropertyRegion(p, T, m_settings->m_tolerance)) { \
    case 1:                                             \
      return r1(p, T);                                  \
    case 3:                                             \
      return r3(region3::D3PT(*m_settings, p, T), T);   \
    case 5:                                             \
      return r5(p, T);                                  \
    default:                                            \
      return r2(p, T);                                  \
  }

namespace {
double InverseOf(double rho, double) { return 1 / rho; }
double Itself(double rho, double) { return rho; }
}  // namespace

double CSteamCalculator::VPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::V1PT, region2::V2PT, InverseOf, region5::V5PT)
}
double CSteamCalculator::DPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::D1PT, region2::D2PT, Itself, region5::D5PT)
}
double CSteamCalculator::UPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::U1PT, region2::U2PT, region3::U3RT, region5::U5PT)
}
double CSteamCalculator::SPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::S1PT, region2::S2PT, region3::S3RT, region5::S5PT)
}
double CSteamCalculator::HPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::H1PT, region2::H2PT, region3::H3RT, region5::H5PT)
}
double CSteamCalculator::CpPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::Cp1PT, region2::Cp2PT, region3::Cp3RT, region5::Cp5PT)
}
double CSteamCalculator::CvPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::Cv1PT, region2::Cv2PT, region3::Cv3RT, region5::Cv5PT)
}
double CSteamCalculator::WPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::W1PT, region2::W2PT, region3::W3RT, region5::W5PT)
}
double CSteamCalculator::JouleThompsonPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::JouleThompson1PT, region2::JouleThompson2PT, region3::JouleThompson3RT,
                  region5::JouleThompson5PT)
}


double CSteamCalculator::AllPropertiesPT(double p, double T, StateProperties& out) const {
  switch (PropertyRegion(p, T, m_settings->m_tolerance)) {
    case 1:
      return region1::AllProperties1PT(p, T, out);
    case 3:
      return region3::AllProperties3PT(*m_settings, p, T, out);
    case 5:
      return region5::AllProperties5PT(p, T, out);
    default:
      return region2::AllProperties2PT(p, T, out);
  }
}

double CSteamCalculator::DDDPhPT(double p, double T) const {
  switch (PropertyRegion(p, T, m_settings->m_tolerance)) {
    case 1:
      return region1::DDDPh1PT(p, T);
    case 3:
      Fail(ErrorNotImplemented);
    case 5:
      return region5::DDDPh5PT(p, T);
    default:
      return region2::DDDPh2PT(p, T);
  }
}

double CSteamCalculator::DDDHpPT(double p, double T) const {
  switch (PropertyRegion(p, T, m_settings->m_tolerance)) {
    case 1:
      return region1::DDDHp1PT(p, T);
    case 3:
      Fail(ErrorNotImplemented);
    case 5:
      return region5::DDDHp5PT(p, T);
    default:
      return region2::DDDHp2PT(p, T);
  }
}

double CSteamCalculator::DynVisRhoT(double rho, double T) const { return steam::DynVisRhoT(rho, T); }

double CSteamCalculator::DynVisPT(double p, double T) const { return steam::DynVisRhoT(1 / VPT(p, T), T); }

double CSteamCalculator::ThermCondPT(double p, double T) const {
  QEL_DISPATCH_PT(region1::ThermCond1PT, region2::ThermCond2PT, region3::ThermCond3RT, region5::ThermCond5PT)
}

#undef QEL_DISPATCH_PT

}  // namespace qel
