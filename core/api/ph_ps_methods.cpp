// Properties of water and steam given by pressure and specific enthalpy, or pressure and
// specific entropy, and the range checks of such states. The temperature is solved, so
// every method checks the state that the engine solved after the engine call.
#include "library_context.h"
#include "ph_ps_checks.h"
#include "steam/dispatch_ph_ps.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region5.h"
#include "steam/water_constants.h"

namespace qel {

using namespace steam;

namespace {

constexpr double kWidenDown = 1.0 - 0x1p-52;
constexpr double kWidenUp = 1.0 + 0x1p-52;

constexpr double kHighestPressure = 100000000.00000001;  // 100 MPa widened
constexpr double kLowestEnthalpy = -50.000000000000014;  // -50 J/kg widened
constexpr double kHighestEnthalpy = 7400000.000000002;   // 7.4e6 J/kg widened
static_assert(kHighestPressure == kPressureLimit * kWidenUp);
static_assert(kLowestEnthalpy == -50.0 * kWidenUp);
static_assert(kHighestEnthalpy == 7.4e6 * kWidenUp);

// The entropy bounds of (p,s) states: liquid at 273.15 K, steam at the top of region 5 up
// to 50 MPa and at the top of region 2 above.
constexpr double kLowestTemperature = 273.15;
constexpr double kHighestTemperatureRegion5 = 2273.15;
constexpr double kHighestTemperatureRegion2 = 1073.15;

// The transport range of end states, 0.1 % wider than that of the (p,T) inputs.
constexpr double kWideLowestTemperature = 272.87684999999993;  // 273.15 K widened, times 0.999
constexpr double kWideHighestTemperature = 1174.3231500000002;  // 1173.15 K widened, times 1.001
constexpr double kWideHighTemperature = 1074.2231500000003;     // 1073.15 K widened, times 1.001
constexpr double kWideHighTemperaturePressure = 50050000.0;     // 50 MPa widened, times 1.001
static_assert(kWideLowestTemperature == 273.15 * kWidenDown * 0.999);
static_assert(kWideHighestTemperature == 1173.15 * kWidenUp * 1.001);
static_assert(kWideHighTemperature == 1073.15 * kWidenUp * 1.001);
static_assert(kWideHighTemperaturePressure == kHighTemperaturePressureLimit * kWidenUp * 1.001);

}  // namespace

ErrorCode CheckRangePH(double p, double h) {
  if (p < 0 || p > kHighestPressure || h < kLowestEnthalpy || h > kHighestEnthalpy) return ErrorOutOfRange;
  return ErrorNone;
}

ErrorCode CheckRangePS(const CalcSettings& settings, double p, double s) {
  const double f = 1 + settings.m_tolerance;
  if (p < 0 || p > kHighestPressure) return ErrorOutOfRange;
  const double widened = s > 0 ? s * f : s / f;
  // A refined temperature tells liquid below 273.15 K from ice (the end checks judge it by the
  // (p,T) range), so in tolerance mode the entropies reach down to that of the coldest liquid
  // of the range; the backward equation alone does not.
  // Either bound is evaluated only where it can decide: the lowest entropy is below 0.48
  // J/(kg K) at every pressure (its largest, of liquid at 273.15 K near 30 MPa, where water
  // expands on cooling), the highest above 6040 J/(kg K) (steam at 100 MPa and 1073.15 K).
  constexpr double kAboveEveryLowest = 1.0, kBelowEveryHighest = 6000.0;
  if (!(widened >= kAboveEveryLowest)) {
    const double lowest = settings.m_toleranceMode != 0 ? kPTRange.lowestLiquidTemperature : kLowestTemperature;
    if (widened < region1::S1PT(p, lowest)) return ErrorOutOfRange;
  }
  if (!(s <= kBelowEveryHighest)) {
    const double highest = p <= kHighTemperaturePressureLimit ? region5::S5PT(p, kHighestTemperatureRegion5)
                                                              : region2::S2PT(p, kHighestTemperatureRegion2);
    if (s > highest * f) return ErrorOutOfRange;
  }
  return ErrorNone;
}

ErrorCode CheckRangeTransportWide(double p, double T, bool conductivity) {
  const double highestPressure = kPressureLimit * kWidenUp * 1.001;
  if (T < kWideLowestTemperature || T > kWideHighestTemperature || p < 0 || p > highestPressure ||
      (conductivity && p > kWideHighTemperaturePressure && T > kWideHighTemperature))
    return ErrorOutOfRange;
  return ErrorNone;
}

namespace {

// Each member's frame with its engine operation (a Solved<double>, or for the members that
// refuse two-phase states in check-range mode a Refusable<Solved<double>>) and end check built
// in, and the values physics keeps positive (Expected).
template <bool kEntropy, auto kProperty, SolvedEndCheck kEnd, class Expected>
double SolvedProperty(CLibraryContext& context, double p, double y, Expected positive) {
  return context.RunSolved(
      positive, [&] { return kEntropy ? CheckRangePS(context, p, y) : CheckRangePH(p, y); },
      [&] { return kProperty(context, p, y); },
      [p](const SolvedState& solved) { return CheckSolvedStateAt(p, solved, kEnd); });
}

template <auto kProperty, SolvedEndCheck kEnd = SolvedEndCheck::kState, class Expected = NothingPositive>
double PH(CLibraryContext& context, double p, double h, Expected positive = {}) {
  return SolvedProperty<false, kProperty, kEnd>(context, p, h, positive);
}

template <auto kProperty, SolvedEndCheck kEnd = SolvedEndCheck::kState, class Expected = NothingPositive>
double PS(CLibraryContext& context, double p, double s, Expected positive = {}) {
  return SolvedProperty<true, kProperty, kEnd>(context, p, s, positive);
}

}  // namespace

using enum SolvedEndCheck;

double CLibraryContext::qelTPH(double p, double h, PositiveResult positive) {
  return PH<TPH, kTemperature>(*this, p, h, positive);
}
double CLibraryContext::qelUPH(double p, double h) { return PH<UPH>(*this, p, h); }
double CLibraryContext::qelVPH(double p, double h, PositiveResult positive) {
  return PH<VPH, kState>(*this, p, h, positive);
}
double CLibraryContext::qelSPH(double p, double h) { return PH<SPH>(*this, p, h); }
double CLibraryContext::qelCPPH(double p, double h) { return PH<CpPH>(*this, p, h); }
double CLibraryContext::qelCVPH(double p, double h) { return PH<CvPH>(*this, p, h); }
double CLibraryContext::qelWPH(double p, double h, PositiveResult positive) {
  return PH<WPH, kState>(*this, p, h, positive);
}
double CLibraryContext::qelJOULETHOMPSONPH(double p, double h) { return PH<JouleThompsonPH>(*this, p, h); }
double CLibraryContext::qelDYNVISPH(double p, double h) { return PH<DynVisPH, kTransport>(*this, p, h); }
double CLibraryContext::qelKINVISPH(double p, double h) { return PH<KinVisPH, kTransport>(*this, p, h); }
double CLibraryContext::qelPRANDTLEPH(double p, double h) { return PH<PrandtlePH, kConductivity>(*this, p, h); }
double CLibraryContext::qelKPH(double p, double h) { return PH<KPH>(*this, p, h); }
double CLibraryContext::qelTHERMCONDPH(double p, double h) { return PH<ThermCondPH, kConductivity>(*this, p, h); }

double CLibraryContext::qelTPS(double p, double s, PositiveResult positive) {
  return PS<TPS, kTemperature>(*this, p, s, positive);
}
double CLibraryContext::qelUPS(double p, double s) { return PS<UPS>(*this, p, s); }
double CLibraryContext::qelVPS(double p, double s, PositiveResult positive) {
  return PS<VPS, kState>(*this, p, s, positive);
}
double CLibraryContext::qelHPS(double p, double s) { return PS<HPS>(*this, p, s); }
double CLibraryContext::qelCPPS(double p, double s) { return PS<CpPS>(*this, p, s); }
double CLibraryContext::qelCVPS(double p, double s) { return PS<CvPS>(*this, p, s); }
double CLibraryContext::qelWPS(double p, double s, PositiveResult positive) {
  return PS<WPS, kState>(*this, p, s, positive);
}
double CLibraryContext::qelJOULETHOMPSONPS(double p, double s) { return PS<JouleThompsonPS>(*this, p, s); }
double CLibraryContext::qelDYNVISPS(double p, double s) { return PS<DynVisPS, kTransport>(*this, p, s); }
double CLibraryContext::qelKINVISPS(double p, double s) { return PS<KinVisPS, kTransport>(*this, p, s); }
double CLibraryContext::qelPRANDTLEPS(double p, double s) { return PS<PrandtlePS, kConductivity>(*this, p, s); }
double CLibraryContext::qelKPS(double p, double s) { return PS<KPS>(*this, p, s); }
double CLibraryContext::qelTHERMCONDPS(double p, double s) { return PS<ThermCondPS, kConductivity>(*this, p, s); }

}  // namespace qel
