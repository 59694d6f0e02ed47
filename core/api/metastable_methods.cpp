// Metastable (supercooled) steam at (p,T): the thermodynamic properties of the IF97
// metastable-vapour equation, the transport properties at its density, and the check that
// keeps a state between the saturated-vapour line and the 5 % equilibrium-moisture line.
#include <cmath>

#include "library_context.h"
#include "steam/metastable.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/transport.h"

namespace qel {

using namespace steam;
using namespace steam::metastable;

namespace {

// 10 MPa (1 - 2^-52): 10 MPa itself lies outside the equation's range.
constexpr double kHighestMetastablePressure = 9999999.999999998;
static_assert(kHighestMetastablePressure == 10e6 * (1 - 0x1p-52));
// The least equilibrium vapour fraction of the metastable region.
constexpr double kLeastVapourFraction = 0.95;

// The metastable-vapour check, each test refusing with ErrorOutOfRange: p from 0 to below
// 10 MPa (a NaN pressure fails); T not above the saturation temperature of p; and the
// vapour fraction of the metastable enthalpy between the saturated liquid and vapour at
// that temperature not below 0.95. The temperature bound is widened and the fraction bound
// raised by the factor 1 + tolerance. A NaN temperature passes.
// Two states fail that the three tests alone would let through:
// - below about 5.7 mPa (and at p = 0) the saturation-temperature equation has no value;
//   such a pressure has no saturation temperature to be below, and the unordered
//   comparisons would pass every temperature, superheated ones too;
// - a temperature not above 0 K: the vapour-fraction test relies on the metastable
//   enthalpy falling with the temperature, which the polynomial in 540 K/T does not do
//   once T is negative, so that some negative temperatures would pass it.
ErrorCode CheckRangeMS(const CalcSettings& settings, double p, double T) {
  if (!(p >= 0) || !(p <= kHighestMetastablePressure)) return ErrorOutOfRange;
  const double f = 1 + settings.m_tolerance;
  const double Td = SaturationTemperature(p) * f;
  if (std::isnan(Td) || T > Td || T <= 0) return ErrorOutOfRange;
  const double liquid = HSWT(settings, Td);
  const double x = (HMSPT(p, T) - liquid) / (HSST(settings, Td) - liquid);
  return x < kLeastVapourFraction * f ? ErrorOutOfRange : ErrorNone;
}

// The 2011 conductivity with its critical enhancement, fed with the metastable state.
double Conductivity(double p, double T) {
  StateProperties properties;
  AllPropertiesMSPT(p, T, properties);
  return ThermCond(T, properties);
}

double Viscosity(double p, double T) { return DynVisRhoT(1 / VMSPT(p, T), T); }

}  // namespace

// One metastable property in the frame with the metastable check.
template <class Expected = NothingPositive>
static double Metastable(CLibraryContext& context, double p, double T, double (*property)(double, double),
                         Expected positive = {}) {
  return context.Run(
      positive, [&] { return CheckRangeMS(context, p, T); }, [&] { return property(p, T); });
}

double CLibraryContext::qelVMSPT(double p, double T, PositiveResult positive) {
  return Metastable(*this, p, T, VMSPT, positive);
}
double CLibraryContext::qelUMSPT(double p, double T) { return Metastable(*this, p, T, UMSPT); }
double CLibraryContext::qelSMSPT(double p, double T) { return Metastable(*this, p, T, SMSPT); }
double CLibraryContext::qelHMSPT(double p, double T) { return Metastable(*this, p, T, HMSPT); }
double CLibraryContext::qelCPMSPT(double p, double T) { return Metastable(*this, p, T, CpMSPT); }
double CLibraryContext::qelCVMSPT(double p, double T) { return Metastable(*this, p, T, CvMSPT); }
double CLibraryContext::qelWMSPT(double p, double T, PositiveResult positive) {
  return Metastable(*this, p, T, WMSPT, positive);
}
double CLibraryContext::qelJOULETHOMPSONMSPT(double p, double T) {
  return Metastable(*this, p, T, JouleThompsonMSPT);
}
double CLibraryContext::qelTHERMCONDMSPT(double p, double T) { return Metastable(*this, p, T, Conductivity); }
double CLibraryContext::qelDYNVISMSPT(double p, double T) { return Metastable(*this, p, T, Viscosity); }

double CLibraryContext::qelKINVISMSPT(double p, double T) {
  return Metastable(*this, p, T, [](double p, double T) {
    const double v = VMSPT(p, T);
    return v * DynVisRhoT(1 / v, T);
  });
}

// cp eta / lambda, the volume, cp and the conductivity's inputs from one pass.
double CLibraryContext::qelPRANDTLEMSPT(double p, double T) {
  return Metastable(*this, p, T, [](double p, double T) {
    StateProperties properties;
    AllPropertiesMSPT(p, T, properties);
    return properties.dhdTp * DynVisRhoT(1 / properties.v, T) / ThermCond(T, properties);
  });
}

// The isentropic exponent of an ideal gas with the state's speed of sound.
double CLibraryContext::qelKMSPT(double p, double T) {
  return Metastable(*this, p, T, [](double p, double T) {
    const double w = WMSPT(p, T);
    return w * w / (VMSPT(p, T) * p);
  });
}

double CLibraryContext::qelVUSHCVWDERPTMSPT(double p, double T, double* v, double* u, double* s, double* h, double* cv,
                                            double* w, double* dvdp_t, double* dudp_t, double* dsdp_t, double* dhdp_t,
                                            double* dvdt_p, double* dudt_p, double* dsdt_p, double* dhdt_p,
                                            PositiveStateProperties positive) {
  double* const outs[] = {v, u, s, h, cv, w, dvdp_t, dudp_t, dsdp_t, dhdp_t, dvdt_p, dudt_p, dsdt_p, dhdt_p};
  return RunStateProperties(
      positive, outs, [&] { return CheckRangeMS(*this, p, T); },
      [&](StateProperties& out) { return AllPropertiesMSPT(p, T, out); });
}

}  // namespace qel
