// Densities by (p,T), by region, on the saturation lines and of wet steam; the vapour
// fraction from a density; the refractive index; and the density derivatives (drho/dp)_h and
// (drho/dh)_p by (p,T), (p,T,x), (p,h) and on the saturation lines.
#include "library_context.h"
#include "ph_ps_checks.h"
#include "steam/dispatch_ph_ps.h"
#include "steam/dispatch_ptx.h"
#include "steam/refractive_index.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region5.h"
#include "steam/saturated_states.h"
#include "steam/saturation_derivatives.h"
#include "steam/wet_steam.h"
#include "wet_steam_checks.h"

namespace qel {

using namespace steam;

namespace {
// The number by which RegionPT reports a state on the saturation line, where p and T alone do not
// fix the state and x is needed.
constexpr int kTwoPhaseRegion = 4;

// The range of the refractive-index release at (p,T): 273.15 K to 773.15 K, up to 100 MPa,
// wavelengths 0.2 um to 1.1 um, each bound widened by one part in 2^52.
ErrorCode CheckRefractiveRange(double p, double T, double wavelength) {
  // All bounds are inclusive: a wavelength of 2e-7 m passes, 1.2e-6 m is refused.
  if (T < 273.1499999999999 || T > 773.1500000000002 || p < 0 || p > 100000000.00000001 ||
      wavelength < 1.9999999999999994e-7 || wavelength > 1.1000000000000003e-6)
    return ErrorOutOfRange;
  return ErrorNone;
}


// The density derivative of a (p,T,x) state in the region of the (p,T) test: on the
// saturation line the wet-steam derivative at (T,x); region 3 has none.
Refusable<double> DerivativePTX(CLibraryContext& context, double p, double T, double x,
                                double (*region1)(double, double), double (*region2)(double, double),
                                double (*region5)(double, double), double (*wet)(const CalcSettings&, double, double)) {
  // Only the saturation case uses x; in regions 1, 2 and 5 it has no effect on the result. The wet
  // function takes a const CalcSettings&, so the context passed to it has to convert to one.
  switch (context.m_calculator.RegionPT(p, T)) {
    case 1:
      return region1(p, T);
    case 2:
      return region2(p, T);
    case 3:
      return Refusal{ErrorNotImplemented};
    case kTwoPhaseRegion:
      return wet(context, T, x);
    case 5:
      return region5(p, T);
    // A region number outside 1 to 5 ends as an error code and never reaches an equation.
    default:
      return Refusal{ErrorUnknownArea};
  }
}
}  // namespace

double CLibraryContext::qelDPT(double p, double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckRangePT(p, T); }, [&] { return m_calculator.DPT(p, T); });
}

// The method fixes the region: the equation handed on is that of region 1 whatever region (p,T)
// really lies in. The methods for regions 2 and 5 work the same way, whereas qelDPT leaves the
// choice to the calculator.
double CLibraryContext::qelD1PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region1::D1PT, positive);
}
double CLibraryContext::qelD2PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region2::D2PT, positive);
}
double CLibraryContext::qelD5PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region5::D5PT, positive);
}
// The region 3 density function takes the context besides p and T, so it is wrapped in a lambda
// instead of being passed on as a plain (p,T) function.
double CLibraryContext::qelD3PT(double p, double T, PositiveResult positive) {
  return Run(positive, [&] { return region3::D3PT(*this, p, T); });
}

double CLibraryContext::qelDSWT(double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); }, [&] { return DSWT(*this, T); });
}

double CLibraryContext::qelDSST(double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); }, [&] { return DSST(*this, T); });
}

double CLibraryContext::qelDSTX(double T, double x, PositiveResult positive) {
  return Run(
      positive,
      [&] {
        // Temperature is tested first, so when both T and x are out of range the caller gets the
        // temperature's error.
        if (const ErrorCode refusal = CheckSaturationTemperatureRange(T)) return refusal;
        return CheckVapourFraction(x);
      },
      [&] { return DSTX(m_calculator.Settings(), T, x); });
}

// The vapour fraction of a wet state of density rho: the volumes mix linearly.
double CLibraryContext::qelXSTD(double T, double rho) {
  // Shared by two of the lambdas: the calculation stores the fraction here and the last one tests
  // it, so that test has to run after the calculation. With saturated volumes of 0.001 and 0.201
  // m3/kg, a density of 10 kg/m3 means 0.1 m3/kg and x = 0.099 / 0.2 = 0.495.
  double x = 0;
  return Run([&] { return CheckSaturationTemperatureRange(T); },
             [&] { return x = XSTD(m_calculator.Settings(), T, rho); }, [&] { return CheckVapourFraction(x); });
}

double CLibraryContext::qelDPTX(double p, double T, double x, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckRangePTX(p, T, x); }, [&] { return DPTX(m_calculator, p, T, x); });
}

// Takes the density as given and tests no range here, while qelRIPTL tests p, T and the wavelength
// before it computes a density.
double CLibraryContext::qelRIRTL(double rho, double T, double lambda) {
  return Run([&] { return RefractiveIndex(rho, T, lambda); });
}

double CLibraryContext::qelRIPTL(double p, double T, double lambda) {
  return Run([&] { return CheckRefractiveRange(p, T, lambda); },
             [&] { return RefractiveIndex(m_calculator.DPT(p, T), T, lambda); });
}

// Temperature alone is enough on the saturation lines, since it fixes the pressure; hence the four
// methods share one temperature test.
double CLibraryContext::qelDDDPHSST(double T) {
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] { return DDDPhSST(T); });
}
double CLibraryContext::qelDDDPHSWT(double T) {
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] { return DDDPhSWT(T); });
}
// The derivative methods offer no PositiveResult: a density derivative may rightly be negative, as
// (drho/dh)_p is wherever heating at constant pressure expands the fluid.
double CLibraryContext::qelDDDHPSST(double T) {
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] { return DDDHpSST(T); });
}
double CLibraryContext::qelDDDHPSWT(double T) {
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] { return DDDHpSWT(T); });
}

double CLibraryContext::qelDDDPHPT(double p, double T) {
  return Run([&] { return CheckRangePT(p, T); }, [&] { return m_calculator.DDDPhPT(p, T); });
}
double CLibraryContext::qelDDDHPPT(double p, double T) {
  return Run([&] { return CheckRangePT(p, T); }, [&] { return m_calculator.DDDHpPT(p, T); });
}

// The functions go in the order region 1, 2, 5, then wet steam. The first three have the same
// type, so swapping them would still compile and give the wrong region's derivative.
double CLibraryContext::qelDDDPHPTX(double p, double T, double x) {
  return Run(
      [&] { return CheckRangePTX(p, T, x); },
      [&] { return DerivativePTX(*this, p, T, x, region1::DDDPh1PT, region2::DDDPh2PT, region5::DDDPh5PT, DDDPhSTX); });
}
double CLibraryContext::qelDDDHPPTX(double p, double T, double x) {
  return Run(
      [&] { return CheckRangePTX(p, T, x); },
      [&] { return DerivativePTX(*this, p, T, x, region1::DDDHp1PT, region2::DDDHp2PT, region5::DDDHp5PT, DDDHpSTX); });
}

// The region is not chosen here but left to DDDPhPH, which gets the context along with the state.
// NoCheck stands where qelXSTD passes a test of its result.
double CLibraryContext::qelDDDPHPH(double p, double h) {
  return RunSolved([&] { return CheckRangePH(p, h); }, [&] { return DDDPhPH(*this, p, h); }, NoCheck{});
}
double CLibraryContext::qelDDDHPPH(double p, double h) {
  return RunSolved([&] { return CheckRangePH(p, h); }, [&] { return DDDHpPH(*this, p, h); }, NoCheck{});
}

}  // namespace qel
