// Properties of water and steam at (p,T), the engine choosing the region.
#include "library_context.h"

namespace qel {

namespace {

// The frame of a (p,T) property with the strict range check, inlined into each method, so
// that the method calls the engine's operation directly and keeps no pointer to it.
template <class Expected = NothingPositive>
[[gnu::always_inline]] inline double PropertyPT(CLibraryContext& context, double p, double T,
                                                double (CSteamCalculator::*property)(double, double) const,
                                                Expected positive = {}) {
  // Both lambdas capture by reference, so they are valid only while this call lasts. The
  // parentheses around the member-pointer access are required, because a call binds tighter than
  // .* does.
  return context.Run(
      positive, [&] { return CLibraryContext::CheckRangePT(p, T); },
      [&] { return (context.m_calculator.*property)(p, T); });
}

}  // namespace

// Volume and, below, speed of sound forward the caller's positive argument; the other single
// properties fall back to NothingPositive.
double CLibraryContext::qelVPT(double p, double T, PositiveResult positive) {
  return PropertyPT(*this, p, T, &CSteamCalculator::VPT, positive);
}
double CLibraryContext::qelUPT(double p, double T) { return PropertyPT(*this, p, T, &CSteamCalculator::UPT); }
double CLibraryContext::qelSPT(double p, double T) { return PropertyPT(*this, p, T, &CSteamCalculator::SPT); }
double CLibraryContext::qelHPT(double p, double T) { return PropertyPT(*this, p, T, &CSteamCalculator::HPT); }
double CLibraryContext::qelCPPT(double p, double T) { return PropertyPT(*this, p, T, &CSteamCalculator::CpPT); }
double CLibraryContext::qelCVPT(double p, double T) { return PropertyPT(*this, p, T, &CSteamCalculator::CvPT); }
double CLibraryContext::qelWPT(double p, double T, PositiveResult positive) {
  return PropertyPT(*this, p, T, &CSteamCalculator::WPT, positive);
}
double CLibraryContext::qelJOULETHOMPSONPT(double p, double T) {
  return PropertyPT(*this, p, T, &CSteamCalculator::JouleThompsonPT);
}

double CLibraryContext::qelVUSHCVWDERPTPT(double p, double T, double* v, double* u, double* s, double* h, double* cv,
                                          double* w, double* dvdp_t, double* dudp_t, double* dsdp_t, double* dhdp_t,
                                          double* dvdt_p, double* dudt_p, double* dsdt_p, double* dhdt_p,
                                          PositiveStateProperties positive) {
  // The order is the one the metastable counterpart hands to RunStateProperties. All entries are
  // plain double pointers, so the compiler would not notice two swapped ones.
  double* const outs[] = {v, u, s, h, cv, w, dvdp_t, dudp_t, dsdp_t, dhdp_t, dvdt_p, dudt_p, dsdt_p, dhdt_p};
  return RunStateProperties(
      positive, outs, [&] { return CheckRangePT(p, T); },
      [&](steam::StateProperties& out) { return m_calculator.AllPropertiesPT(p, T, out); });
}

double CLibraryContext::qelTHERMCONDPT(double p, double T) {
  // The flag true selects the conductivity clause of the transport range; the viscosity methods
  // pass false.
  return Run([&] { return CheckRangeTransport(p, T, true); }, [&] { return m_calculator.ThermCondPT(p, T); });
}

double CLibraryContext::qelDYNVISPT(double p, double T) {
  return Run([&] { return CheckRangeTransport(p, T, false); },
             [&] { return m_calculator.DynVisPT(p, T); });
}

double CLibraryContext::qelKINVISPT(double p, double T) {
  return Run([&] { return CheckRangeTransport(p, T, false); }, [&] {
    // One volume serves twice, as the density 1/v for the viscosity and as the factor that turns
    // eta into eta/rho. With v = 0.001 m3/kg and eta = 0.001 Pa s the result is 1e-6 m2/s.
    const double v = m_calculator.VPT(p, T);
    return v * m_calculator.DynVisRhoT(1 / v, T);
  });
}

double CLibraryContext::qelPRANDTLEPT(double p, double T) {
  // The quotient cp eta / lambda contains the conductivity, so its narrower range applies here
  // too. For cp = 4200 J/(kg K), eta = 0.001 Pa s and lambda = 0.6 W/(m K) it gives 7.
  return Run([&] { return CheckRangeTransport(p, T, true); }, [&] {
    const double eta = m_calculator.DynVisRhoT(1 / m_calculator.VPT(p, T), T);
    const double lambda = m_calculator.ThermCondPT(p, T);
    return m_calculator.CpPT(p, T) * eta / lambda;
  });
}

// The isentropic exponent of an ideal gas with the state's speed of sound.
double CLibraryContext::qelKPT(double p, double T) {
  return Run([&] { return CheckRangePT(p, T); }, [&] {
    // Solves w^2 = k p v for k, which needs p in Pa so that p v is in J/kg, the same as m2/s2.
    // With w = 500 m/s, p = 1e5 Pa and v = 2 m3/kg, k = 250000 / 200000 = 1.25.
    const double w = m_calculator.WPT(p, T);
    return w * w / (m_calculator.VPT(p, T) * p);
  });
}

}  // namespace qel
