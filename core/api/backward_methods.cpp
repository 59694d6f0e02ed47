// Temperatures of one IF97 region or subregion named by the caller from (p,h) or (p,s),
// the B2bc line between subregions 2b and 2c, and the region number of a (p,h) or (p,s)
// state. None tests its arguments: the caller vouches for the region, and whether a
// backward value is refined or clamped is the engine's affair (tolerance and check-range
// mode).
#include "library_context.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3_backward.h"
#include "steam/region5.h"
#include "steam/region_selection.h"

namespace qel {

using namespace steam;

// Region 1
double CLibraryContext::qelT1PH(double p, double h, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region1::T1PH, p, h, positive);
}
double CLibraryContext::qelT1PS(double p, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region1::T1PS, p, s, positive);
}

// Region 2: the bare equations of the subregions, and the region with its subregion choice
double CLibraryContext::qelT2APH(double p, double h, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2aPH(p, h); });
}
double CLibraryContext::qelT2APS(double p, double s, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2aPS(p, s); });
}
double CLibraryContext::qelT2BPH(double p, double h, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2bPH(p, h); });
}
double CLibraryContext::qelT2BPS(double p, double s, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2bPS(p, s); });
}
double CLibraryContext::qelT2CPH(double p, double h, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2cPH(p, h); });
}
double CLibraryContext::qelT2CPS(double p, double s, PositiveResult positive) {
  return Run(positive, [&] { return region2::T2cPS(p, s); });
}
double CLibraryContext::qelT2PH(double p, double h, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region2::T2PH, p, h, positive);
}
double CLibraryContext::qelT2PS(double p, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region2::T2PS, p, s, positive);
}

// Region 3
double CLibraryContext::qelT3PH(double p, double h, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region3::T3PH, p, h, positive);
}
double CLibraryContext::qelT3PS(double p, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region3::T3PS, p, s, positive);
}

// Region 5
double CLibraryContext::qelT5PH(double p, double h, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region5::T5PH, p, h, positive);
}
double CLibraryContext::qelT5PS(double p, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region5::T5PS, p, s, positive);
}

// The B2bc line: pressure of an enthalpy and its inverse (not finite below 4.5257578905948 MPa)
double CLibraryContext::qelP2B2CH(double h, PositiveResult positive) {
  return Run(positive, [&] { return region2::PressureB2bc(h); });
}
double CLibraryContext::qelH2B2CP(double p) { return Run([&] { return region2::EnthalpyB2bc(p); }); }

// Region numbers
std::int32_t CLibraryContext::qelWATERSTATEAREAPH(double p, double h) {
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(p, h)) return Refusal{refusal};
    return RegionPH(*this, p, h);
  });
}
std::int32_t CLibraryContext::qelWATERSTATEAREAPS(double p, double s) {
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(p, s)) return Refusal{refusal};
    return RegionPS(*this, p, s);
  });
}

}  // namespace qel
