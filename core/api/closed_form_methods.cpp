// Properties given by one closed formula, region numbers, and the transport and electrical
// properties at (rho,T).
#include "library_context.h"
#include "steam/b23.h"
#include "steam/surface_tension.h"

namespace qel {

namespace {
// Each limit lies just outside its round value, so that 273.15 K, 647.096 K, 1073.15 K, 1200 K and
// 100 MPa themselves pass the comparisons below.
constexpr double kLowestTemperature = 273.1499999999999;
constexpr double kCriticalTemperatureWidened = 647.0960000000001;
constexpr double kHighTemperature = 1073.1500000000003;
constexpr double kDielectricHighestTemperature = 1200.0000000000002;
constexpr double kHighestPressure = 100000000.00000001;

// Only the upper temperature differs between callers. Zero pressure is accepted, a negative one is
// refused.
ErrorCode CheckRange(double p, double T, double highestTemperature) {
  if (T < kLowestTemperature || T > highestTemperature || p < 0 || p > kHighestPressure) return ErrorOutOfRange;
  return ErrorNone;
}
}  // namespace

double CLibraryContext::qelSURFTENT(double T) {
  return Run([&] { return T < kLowestTemperature || T > kCriticalTemperatureWidened ? ErrorOutOfRange : ErrorNone; },
             [&] { return steam::SurfaceTension(T); });
}

// Neither direction of the B23 line tests its argument here, unlike the surface tension above.
double CLibraryContext::qelP23T(double T, PositiveResult positive) {
  return Run(positive, [&] { return steam::B23Pressure(T); });
}

double CLibraryContext::qelT23P(double p, PositiveResult positive) {
  return Run(positive, [&] { return steam::B23Temperature(p); });
}

std::int32_t CLibraryContext::qelWATERSTATEAREA(double p, double T) {
  // The explicit return type is needed because the lambda returns either a Refusal or a region
  // number, which could not be deduced as one type.
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(p, T)) return Refusal{refusal};
    return m_calculator.RegionPT(p, T);
  });
}

// The region the (p,T) property operations use: never region 4.
std::int32_t CLibraryContext::qelWATERSTATEAREA2(double p, double T) {
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(p, T)) return Refusal{refusal};
    return m_calculator.PropertyRegionPT(p, T);
  });
}

// Refuses whatever the arguments are, which is why they have no names.
double CLibraryContext::qelTHERMCONDRT(double, double) {
  return Run([]() -> Refusable<double> { return Refusal{ErrorNotImplemented}; });
}

double CLibraryContext::qelDYNVISRT(double rho, double T) {
  return Run([&] { return m_calculator.DynVisRhoT(rho, T); });
}

double CLibraryContext::qelPKWRT(double rho, double T) {
  return Run([&] { return m_ionizationFormula.IonizationConstant(rho, T); });
}

double CLibraryContext::qelDCRT(double rho, double T) {
  return Run([&] { return m_dielectricFormula.DielectricConstant(rho, T); });
}

// The formula wants a density, so (p,T) is first turned into one by DPT; the range test guards
// that step too.
double CLibraryContext::qelPKWPT(double p, double T) {
  return Run([&] { return CheckRange(p, T, kHighTemperature); },
             [&] { return m_ionizationFormula.IonizationConstant(m_calculator.DPT(p, T), T); });
}

double CLibraryContext::qelDCPT(double p, double T) {
  // The limit is higher than for qelPKWPT: at 1100 K and 10 MPa this test passes, while qelPKWPT
  // refuses the state.
  return Run([&] { return CheckRange(p, T, kDielectricHighestTemperature); },
             [&] { return m_dielectricFormula.DielectricConstant(m_calculator.DPT(p, T), T); });
}

}  // namespace qel
