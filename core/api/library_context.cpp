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

constexpr PTRangeBounds kStrict = kPTRange, kWide = kPTRangeWide;
static_assert(kStrict.lowestTemperature == 273.15 * kWidenDown && kStrict.highTemperature == 1073.15 * kWidenUp &&
              kStrict.highestTemperature == 2273.15 * kWidenUp && kStrict.highestPressure == 100e6 * kWidenUp &&
              kStrict.highTemperaturePressure == 50e6 * kWidenUp);
static_assert(kWide.lowestTemperature == 272.87684999999993 && kWide.highTemperature == 1074.2231500000003 &&
              kWide.highestTemperature == 2275.42315 && kWide.highestPressure == 100e6 * kWidenUp * 1.001 &&
              kWide.highTemperaturePressure == 50e6 * kWidenUp * 1.001 &&
              kWide.lowestLiquidTemperature == 264.2087462921212 * 0.999);

}  // namespace

// Liquid below the normal melting temperature exists only above the melting pressure of ice
// Ih, and still not past 100 MPa, where the liquid equation ends.
ErrorCode CLibraryContext::CheckRangeColdLiquid(const PTRangeBounds& b, double p, double T) {
  if (T < b.lowestLiquidTemperature || p > b.highestPressure ||
      p < steam::MeltingPressureIceIh(T) * kWidenDown * b.meltingPressureMargin)
    return ErrorOutOfRange;
  return ErrorNone;
}

}  // namespace qel
