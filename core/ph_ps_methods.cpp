// Properties of water and steam given by pressure and specific enthalpy, or pressure and
// specific entropy, and the range checks of such states. The temperature is solved, so
// every method checks the solved end state after the engine call.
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
  if (widened < region1::S1PT(p, kLowestTemperature)) return ErrorOutOfRange;
  const double highest = p <= kHighTemperaturePressureLimit ? region5::S5PT(p, kHighestTemperatureRegion5)
                                                            : region2::S2PT(p, kHighestTemperatureRegion2);
  if (s > highest * f) return ErrorOutOfRange;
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

using PropertyOf = double (*)(CalcSettings&, double, double);

// The end check of a member: its returned temperature, or the solved temperature in the
// (p,T) range or in the transport range (with or without the conductivity clause).
enum class EndCheck { kResult, kSolved, kTransport, kConductivity };

template <class Expected>
double SolvedProperty(CLibraryContext& context, double p, double y, bool entropy, PropertyOf property, EndCheck end,
                      Expected positive) {
  double result = 0;
  return context.Run(
      positive, [&] { return entropy ? CheckRangePS(context, p, y) : CheckRangePH(p, y); },
      [&] { return result = property(context.m_calculator.Settings(), p, y); },
      [&] {
        if (end == EndCheck::kResult) {
          // The returned temperature, and the one the pair really has where the engine
          // clamped it to the end of its range.
          if (const ErrorCode refusal = CLibraryContext::CheckRangePTWide(p, result)) return refusal;
          return context.m_solvedTValid ? CLibraryContext::CheckRangePTWide(p, context.m_solvedT) : ErrorNone;
        }
        if (!context.m_solvedTValid) return ErrorBadParameters;
        if (end == EndCheck::kSolved) return CLibraryContext::CheckRangePTWide(p, context.m_solvedT);
        return CheckRangeTransportWide(p, context.m_solvedT, end == EndCheck::kConductivity);
      });
}

template <class Expected = NothingPositive>
double PH(CLibraryContext& context, double p, double h, PropertyOf property, EndCheck end = EndCheck::kSolved,
          Expected positive = {}) {
  return SolvedProperty(context, p, h, false, property, end, positive);
}

template <class Expected = NothingPositive>
double PS(CLibraryContext& context, double p, double s, PropertyOf property, EndCheck end = EndCheck::kSolved,
          Expected positive = {}) {
  return SolvedProperty(context, p, s, true, property, end, positive);
}

}  // namespace

double CLibraryContext::qelTPH(double p, double h, PositiveResult positive) {
  return PH(*this, p, h, TPH, EndCheck::kResult, positive);
}
double CLibraryContext::qelUPH(double p, double h) { return PH(*this, p, h, UPH); }
double CLibraryContext::qelVPH(double p, double h, PositiveResult positive) {
  return PH(*this, p, h, VPH, EndCheck::kSolved, positive);
}
double CLibraryContext::qelSPH(double p, double h) { return PH(*this, p, h, SPH); }
double CLibraryContext::qelCPPH(double p, double h) { return PH(*this, p, h, CpPH); }
double CLibraryContext::qelCVPH(double p, double h) { return PH(*this, p, h, CvPH); }
double CLibraryContext::qelWPH(double p, double h, PositiveResult positive) {
  return PH(*this, p, h, WPH, EndCheck::kSolved, positive);
}
double CLibraryContext::qelJOULETHOMPSONPH(double p, double h) { return PH(*this, p, h, JouleThompsonPH); }
double CLibraryContext::qelDYNVISPH(double p, double h) { return PH(*this, p, h, DynVisPH, EndCheck::kTransport); }
double CLibraryContext::qelKINVISPH(double p, double h) { return PH(*this, p, h, KinVisPH, EndCheck::kTransport); }
double CLibraryContext::qelPRANDTLEPH(double p, double h) {
  return PH(*this, p, h, PrandtlePH, EndCheck::kConductivity);
}
double CLibraryContext::qelKPH(double p, double h) { return PH(*this, p, h, KPH); }
double CLibraryContext::qelTHERMCONDPH(double p, double h) {
  return PH(*this, p, h, ThermCondPH, EndCheck::kConductivity);
}

double CLibraryContext::qelTPS(double p, double s, PositiveResult positive) {
  return PS(*this, p, s, TPS, EndCheck::kResult, positive);
}
double CLibraryContext::qelUPS(double p, double s) { return PS(*this, p, s, UPS); }
double CLibraryContext::qelVPS(double p, double s, PositiveResult positive) {
  return PS(*this, p, s, VPS, EndCheck::kSolved, positive);
}
double CLibraryContext::qelHPS(double p, double s) { return PS(*this, p, s, HPS); }
double CLibraryContext::qelCPPS(double p, double s) { return PS(*this, p, s, CpPS); }
double CLibraryContext::qelCVPS(double p, double s) { return PS(*this, p, s, CvPS); }
double CLibraryContext::qelWPS(double p, double s, PositiveResult positive) {
  return PS(*this, p, s, WPS, EndCheck::kSolved, positive);
}
double CLibraryContext::qelJOULETHOMPSONPS(double p, double s) { return PS(*this, p, s, JouleThompsonPS); }
double CLibraryContext::qelDYNVISPS(double p, double s) { return PS(*this, p, s, DynVisPS, EndCheck::kTransport); }
double CLibraryContext::qelKINVISPS(double p, double s) { return PS(*this, p, s, KinVisPS, EndCheck::kTransport); }
double CLibraryContext::qelPRANDTLEPS(double p, double s) {
  return PS(*this, p, s, PrandtlePS, EndCheck::kConductivity);
}
double CLibraryContext::qelKPS(double p, double s) { return PS(*this, p, s, KPS); }
double CLibraryContext::qelTHERMCONDPS(double p, double s) {
  return PS(*this, p, s, ThermCondPS, EndCheck::kConductivity);
}

}  // namespace qel
