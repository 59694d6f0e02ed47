// Properties of one IF97 region named by the caller: no region selection and no range
// check; the caller vouches that the state lies in the region.
#include "library_context.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region5.h"

namespace qel {

using namespace steam;

// The first number is whatever the engine function takes first: pressure for regions 1, 2 and 5,
// density for the RT functions of region 3. All these functions share one pointer type, so the
// compiler does not notice a pressure handed to a function of density.
template <class Expected>
double CLibraryContext::RegionProperty(double a, double T, double (*property)(double, double), Expected positive) {
  // The engine function is called within the step and not before Run, because the engine may throw
  // its code through Fail and the API frame is where that code gets recorded.
  return Run(positive, [&] { return property(a, T); });
}
// Also for the densities of one region.
template double CLibraryContext::RegionProperty(double, double, double (*)(double, double), PositiveResult);

// Works in two stages: the density is solved from (p,T), then the property is evaluated at that
// density and T. The function passed in must therefore take density first, as the RT functions of
// region 3 do; a function of pressure would compile and give a wrong number.
template <class Expected>
double CLibraryContext::Region3PropertyPT(double p, double T, double (*property)(double, double), Expected positive) {
  // The context goes along because the density solution reads its settings. If D3PT throws, the
  // property is not evaluated and the code reaches the frame.
  return Run(positive, [&] { return property(region3::D3PT(*this, p, T), T); });
}

namespace {
// The unnamed temperature is there to fit the pointer type that Region3PropertyPT takes. A solved
// density of 500 kg/m3 gives 1 / 500 = 0.002 m3/kg.
double Volume(double rho, double) { return 1 / rho; }
// Hands the solved density back unchanged, so that qelR3PT runs through the same path as the other
// (p,T) properties of region 3.
double Density(double rho, double) { return rho; }
}  // namespace

// The trailing parameters of the all-properties methods below. Their order has to match the
// declarations of those methods: every one is a double*, so two swapped names still compile and
// send values to the wrong outputs.
#define QEL_ALL_PROPERTIES_OUTS \
  double *v, double *u, double *s, double *h, double *cv, double *w, double *dvdp_t, double *dudp_t, double *dsdp_t, \
      double *dhdp_t, double *dvdt_p, double *dudt_p, double *dsdt_p, double *dhdt_p
// The same 14 names in the same order, as an array initialiser. A value finds its output by
// position alone: index 0 is v, index 6 is dvdp_t and index 13 is dhdt_p.
#define QEL_ALL_PROPERTIES_LIST {v, u, s, h, cv, w, dvdp_t, dudp_t, dsdp_t, dhdp_t, dvdt_p, dudt_p, dsdt_p, dhdt_p}

// Region 1
double CLibraryContext::qelV1PT(double p, double T, PositiveResult positive) {
  // The caller's expectation is passed on to the frame. Calls that leave it out, such as the one
  // for u below, take the default from the declaration of RegionProperty.
  return RegionProperty(p, T, region1::V1PT, positive);
}
// Zero and negative values are valid results here: IF97 sets u and s of the saturated liquid to
// zero at the triple point, so colder liquid lies slightly below.
double CLibraryContext::qelU1PT(double p, double T) { return RegionProperty(p, T, region1::U1PT); }
double CLibraryContext::qelS1PT(double p, double T) { return RegionProperty(p, T, region1::S1PT); }
double CLibraryContext::qelH1PT(double p, double T) { return RegionProperty(p, T, region1::H1PT); }
double CLibraryContext::qelCP1PT(double p, double T) { return RegionProperty(p, T, region1::Cp1PT); }
double CLibraryContext::qelCV1PT(double p, double T) { return RegionProperty(p, T, region1::Cv1PT); }
double CLibraryContext::qelW1PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region1::W1PT, positive);
}
// The coefficient is negative for cold liquid water, so its sign says nothing about failure.
double CLibraryContext::qelJOULETHOMPSON1PT(double p, double T) {
  return RegionProperty(p, T, region1::JouleThompson1PT);
}
double CLibraryContext::qelVUSHCVWDERPT1PT(double p, double T, QEL_ALL_PROPERTIES_OUTS,
                                           PositiveStateProperties positive) {
  double* const outs[] = QEL_ALL_PROPERTIES_LIST;
  // The engine fills a StateProperties and not the caller's pointers, so a throw halfway leaves no
  // partly written outputs. NoCheck takes the place of the range check, and the engine's own
  // return value becomes the result of the call.
  return RunStateProperties(positive, outs, NoCheck{},
                            [&](StateProperties& o) { return region1::AllProperties1PT(p, T, o); });
}

// Region 2
double CLibraryContext::qelV2PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region2::V2PT, positive);
}
double CLibraryContext::qelU2PT(double p, double T) { return RegionProperty(p, T, region2::U2PT); }
double CLibraryContext::qelS2PT(double p, double T) { return RegionProperty(p, T, region2::S2PT); }
double CLibraryContext::qelH2PT(double p, double T) { return RegionProperty(p, T, region2::H2PT); }
double CLibraryContext::qelCP2PT(double p, double T) { return RegionProperty(p, T, region2::Cp2PT); }
double CLibraryContext::qelCV2PT(double p, double T) { return RegionProperty(p, T, region2::Cv2PT); }
double CLibraryContext::qelW2PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region2::W2PT, positive);
}
double CLibraryContext::qelJOULETHOMPSON2PT(double p, double T) {
  return RegionProperty(p, T, region2::JouleThompson2PT);
}
double CLibraryContext::qelVUSHCVWDERPT2PT(double p, double T, QEL_ALL_PROPERTIES_OUTS,
                                           PositiveStateProperties positive) {
  double* const outs[] = QEL_ALL_PROPERTIES_LIST;
  return RunStateProperties(positive, outs, NoCheck{},
                            [&](StateProperties& o) { return region2::AllProperties2PT(p, T, o); });
}

// Region 3 by density and temperature
double CLibraryContext::qelP3RT(double rho, double T, PositiveResult positive) {
  // Region 3 is formulated in density and temperature, so pressure is a result here and not an
  // input, and no iteration on the density is needed.
  return RegionProperty(rho, T, region3::P3RT, positive);
}
double CLibraryContext::qelU3RT(double rho, double T) { return RegionProperty(rho, T, region3::U3RT); }
double CLibraryContext::qelS3RT(double rho, double T) { return RegionProperty(rho, T, region3::S3RT); }
double CLibraryContext::qelH3RT(double rho, double T) { return RegionProperty(rho, T, region3::H3RT); }
double CLibraryContext::qelCP3RT(double rho, double T) { return RegionProperty(rho, T, region3::Cp3RT); }
double CLibraryContext::qelCV3RT(double rho, double T) { return RegionProperty(rho, T, region3::Cv3RT); }
double CLibraryContext::qelW3RT(double rho, double T, PositiveResult positive) {
  return RegionProperty(rho, T, region3::W3RT, positive);
}
double CLibraryContext::qelJOULETHOMPSON3RT(double rho, double T) {
  return RegionProperty(rho, T, region3::JouleThompson3RT);
}
double CLibraryContext::qelVUSHCVWDERPT3RT(double rho, double T, QEL_ALL_PROPERTIES_OUTS,
                                           PositiveStateProperties positive) {
  double* const outs[] = QEL_ALL_PROPERTIES_LIST;
  // The given density goes straight to the engine, without the context, since there is no density
  // to solve for.
  return RunStateProperties(positive, outs, NoCheck{},
                            [&](StateProperties& o) { return region3::AllProperties3RT(rho, T, o); });
}

// Region 3 by pressure and temperature, at the density of (p,T)
double CLibraryContext::qelR3PT(double p, double T, PositiveResult positive) {
  return Region3PropertyPT(p, T, Density, positive);
}
double CLibraryContext::qelV3PT(double p, double T, PositiveResult positive) {
  return Region3PropertyPT(p, T, Volume, positive);
}
// Gives what qelU3RT gives at the density returned by qelR3PT for the same (p,T). The pressure
// serves only to find that density, and each call solves for it again.
double CLibraryContext::qelU3PT(double p, double T) { return Region3PropertyPT(p, T, region3::U3RT); }
double CLibraryContext::qelS3PT(double p, double T) { return Region3PropertyPT(p, T, region3::S3RT); }
double CLibraryContext::qelH3PT(double p, double T) { return Region3PropertyPT(p, T, region3::H3RT); }
double CLibraryContext::qelCP3PT(double p, double T) { return Region3PropertyPT(p, T, region3::Cp3RT); }
double CLibraryContext::qelCV3PT(double p, double T) { return Region3PropertyPT(p, T, region3::Cv3RT); }
double CLibraryContext::qelW3PT(double p, double T, PositiveResult positive) {
  return Region3PropertyPT(p, T, region3::W3RT, positive);
}
double CLibraryContext::qelJOULETHOMPSON3PT(double p, double T) {
  return Region3PropertyPT(p, T, region3::JouleThompson3RT);
}
double CLibraryContext::qelVUSHCVWDERPT3PT(double p, double T, QEL_ALL_PROPERTIES_OUTS,
                                           PositiveStateProperties positive) {
  double* const outs[] = QEL_ALL_PROPERTIES_LIST;
  // Unlike the other regions' engine functions, this one takes the context, because it has to find
  // the density from (p,T) under the current settings.
  return RunStateProperties(positive, outs, NoCheck{},
                            [&](StateProperties& o) { return region3::AllProperties3PT(*this, p, T, o); });
}

// The density from the caller's start: always iterated, whatever the tolerance mode.
double CLibraryContext::qelR3PTR0(double p, double T, double rho0, PositiveResult positive) {
  // Goes round D3PT and therefore round Region3PropertyPT, which has no place for a starting
  // density.
  return Run(positive, [&] { return region3::DensityRegion3(*this, p, T, rho0); });
}

// Region 5
double CLibraryContext::qelV5PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region5::V5PT, positive);
}
double CLibraryContext::qelU5PT(double p, double T) { return RegionProperty(p, T, region5::U5PT); }
double CLibraryContext::qelS5PT(double p, double T) { return RegionProperty(p, T, region5::S5PT); }
double CLibraryContext::qelH5PT(double p, double T) { return RegionProperty(p, T, region5::H5PT); }
double CLibraryContext::qelCP5PT(double p, double T) { return RegionProperty(p, T, region5::Cp5PT); }
double CLibraryContext::qelCV5PT(double p, double T) { return RegionProperty(p, T, region5::Cv5PT); }
double CLibraryContext::qelW5PT(double p, double T, PositiveResult positive) {
  return RegionProperty(p, T, region5::W5PT, positive);
}
double CLibraryContext::qelJOULETHOMPSON5PT(double p, double T) {
  return RegionProperty(p, T, region5::JouleThompson5PT);
}
double CLibraryContext::qelVUSHCVWDERPT5PT(double p, double T, QEL_ALL_PROPERTIES_OUTS,
                                           PositiveStateProperties positive) {
  double* const outs[] = QEL_ALL_PROPERTIES_LIST;
  return RunStateProperties(positive, outs, NoCheck{},
                            [&](StateProperties& o) { return region5::AllProperties5PT(p, T, o); });
}

#undef QEL_ALL_PROPERTIES_OUTS
#undef QEL_ALL_PROPERTIES_LIST

}  // namespace qel
