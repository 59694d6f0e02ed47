#include "library_context.h"

#include <new>

#include "steam/melting_curve.h"

namespace qel {

CLibraryContext::CLibraryContext()
    : m_calculator(this), m_ionizationFormula(this), m_dielectricFormula(this), m_gasDatabase(this) {}

CLibraryContext::~CLibraryContext() = default;

CLibraryContext* g_globalContext = nullptr;

// Built on first use; a failed construction is retried on the next call instead of
// terminating the host at load time.
CLibraryContext* BuildGlobalContext() {
  alignas(CLibraryContext) static unsigned char storage[sizeof(CLibraryContext)];
  try {
    g_globalContext = new (storage) CLibraryContext();
    static struct Teardown {
      ~Teardown() {
        if (g_globalContext) g_globalContext->~CLibraryContext();
        g_globalContext = nullptr;
      }
    } teardown;
  } catch (...) {
    g_globalContext = nullptr;
  }
  return g_globalContext;
}

namespace {

constexpr double kWidenDown = 1.0 - 0x1p-52;
constexpr double kWidenUp = 1.0 + 0x1p-52;
static_assert(kWidenDown < 1.0 && kWidenUp > 1.0);
// Where the melting pressure of ice Ih reaches 100 MPa: below it no liquid exists in range.
constexpr double kLowestLiquidTemperature = 264.2087462921212;
constexpr double kWideLowestLiquidTemperature = kLowestLiquidTemperature * 0.999;

}  // namespace

using namespace pt_bounds;
static_assert(kLowestTemperature == 273.15 * kWidenDown && kHighestPressure == 100e6 * kWidenUp);
static_assert(kWideLowestTemperature == 272.87684999999993 && kWideHighestTemperature == 2275.42315);
static_assert(kWideHighTemperature == 1074.2231500000003 && kTransportHighestTemperature == 1173.15 * kWidenUp);

// Liquid below the normal melting temperature exists only above the melting pressure of ice
// Ih, and still not past 100 MPa, where the liquid equation ends.
ErrorCode CLibraryContext::CheckRangeColdLiquid(double p, double T) {
  if (T < kLowestLiquidTemperature || p > kHighestPressure || p < steam::MeltingPressureIceIh(T) * kWidenDown)
    return ErrorOutOfRange;
  return ErrorNone;
}

ErrorCode CLibraryContext::CheckRangeColdLiquidWide(double p, double T) {
  if (T < kWideLowestLiquidTemperature || p > kWideHighestPressure ||
      p < steam::MeltingPressureIceIh(T) * kWidenDown * 0.999)
    return ErrorOutOfRange;
  return ErrorNone;
}

}  // namespace qel
