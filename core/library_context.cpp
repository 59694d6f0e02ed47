#include "library_context.h"

#include <new>

#include "steam/melting_curve.h"

namespace qel {

CLibraryContext::CLibraryContext()
    : m_calculator(this), m_ionizationFormula(this), m_dielectricFormula(this), m_gasDatabase(this) {}

CLibraryContext::~CLibraryContext() = default;

CLibraryContext* GlobalContext() {
  // Built on first use; a failed construction is retried on the next call instead of
  // terminating the host at load time.
  static CLibraryContext* context = nullptr;
  if (context) return context;
  alignas(CLibraryContext) static unsigned char storage[sizeof(CLibraryContext)];
  try {
    context = new (storage) CLibraryContext();
    static struct Teardown {
      ~Teardown() {
        if (context) context->~CLibraryContext();
        context = nullptr;
      }
    } teardown;
  } catch (...) {
    context = nullptr;
  }
  return context;
}

namespace {

// Range bounds widened by one unit in the last place: lower bounds times (1 - 2^-52),
// upper bounds times (1 + 2^-52), as the doubles that rounding gives.
constexpr double kWidenDown = 1.0 - 0x1p-52;
constexpr double kWidenUp = 1.0 + 0x1p-52;
constexpr double kLowestTemperature = 273.1499999999999;  // 273.15 K widened
constexpr double kHighTemperature = 1073.1500000000003;   // 1073.15 K widened
constexpr double kHighestTemperature = 2273.1500000000005;
constexpr double kHighestPressure = 100000000.00000001;  // 100 MPa widened
constexpr double kHighTemperaturePressure = 50000000.00000001;
// Where the melting pressure of ice Ih reaches 100 MPa: below it no liquid exists in range.
constexpr double kLowestLiquidTemperature = 264.2087462921212;

// End states solved by the engine get a further 0.1 % margin on every bound.
constexpr double kWideLowestTemperature = kLowestTemperature * 0.999;  // 272.87684999999993
constexpr double kWideHighTemperature = 1073.15 * kWidenUp * 1.001;    // 1074.2231500000003
constexpr double kWideHighestTemperature = 2273.15 * kWidenUp * 1.001;  // 2275.42315
constexpr double kWideHighestPressure = 100e6 * kWidenUp * 1.001;
constexpr double kWideHighTemperaturePressure = 50e6 * kWidenUp * 1.001;
constexpr double kWideLowestLiquidTemperature = kLowestLiquidTemperature * 0.999;

static_assert(kWidenDown < 1.0 && kWidenUp > 1.0);

}  // namespace

// Comparisons are written so that each fails only when it holds: a NaN argument passes, and
// the engine's result check reports it.
void CLibraryContext::CheckRangePT(double p, double T) {
  if (!(T < kLowestTemperature)) {
    if (T > kHighestTemperature || p < 0 || p > kHighestPressure ||
        (T > kHighTemperature && p > kHighTemperaturePressure))
      Fail(ErrorOutOfRange);
    return;
  }
  // Liquid below the normal melting temperature exists only above the melting pressure of
  // ice Ih, and still not past 100 MPa, where the liquid equation ends.
  if (T < kLowestLiquidTemperature || p > kHighestPressure ||
      p < steam::MeltingPressureIceIh(T) * kWidenDown)
    Fail(ErrorOutOfRange);
}

void CLibraryContext::CheckRangePTWide(double p, double T) {
  if (!(T < kWideLowestTemperature)) {
    if (T > kWideHighestTemperature || p < 0 || p > kWideHighestPressure ||
        (T > kWideHighTemperature && p > kWideHighTemperaturePressure))
      Fail(ErrorOutOfRange);
    return;
  }
  if (T < kWideLowestLiquidTemperature || p > kWideHighestPressure ||
      p < steam::MeltingPressureIceIh(T) * kWidenDown * 0.999)
    Fail(ErrorOutOfRange);
}

void CLibraryContext::CheckRangeTransport(double p, double T, bool conductivity) {
  constexpr double kTransportHighestTemperature = 1173.15 * kWidenUp;  // 1173.1500000000003
  if (T < kLowestTemperature || T > kTransportHighestTemperature || p < 0 || p > kHighestPressure ||
      (conductivity && p > kHighTemperaturePressure && T > kHighTemperature))
    Fail(ErrorOutOfRange);
}

}  // namespace qel
