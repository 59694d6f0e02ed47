// The saturation line by temperature: saturation pressure and its slope, the saturation
// temperature of a pressure, the states of saturated water (codes ending in SWT) and
// saturated steam (SST), the auxiliary densities, the transport properties on both lines,
// the evaporation heat and the all-properties outputs.

#include "library_context.h"
#include "wet_steam_checks.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/transport.h"
#include "steam/water_constants.h"

namespace qel {

using namespace steam;

namespace {

// The saturation-pressure check of qelTSP: from p_s(273.15 K), a literal not widened, to
// p_c (1 + 2^-52).
constexpr double kLowestSaturationPressure = 611.2126774443451;
// The next double above 22064000: the spacing there is 2^-28, about 3.7e-9 Pa. The critical
// pressure itself passes, and so does a value that rounding has pushed up by one step.
constexpr double kHighestSaturationPressure = 22064000.000000004;
// Ties the literal to the critical pressure of the engine: if that constant is changed, the build
// stops until this bound follows.
static_assert(kHighestSaturationPressure == kCriticalPressure * (1 + 0x1p-52));

// Both bounds themselves pass, since the comparisons are strict: 611.2126774443451 Pa is accepted
// and 611 Pa refused. A NaN fails both comparisons and comes out as ErrorNone, as in the shared
// checks.
ErrorCode CheckSaturationPressure(double p) {
  return p > kHighestSaturationPressure || p < kLowestSaturationPressure ? ErrorOutOfRange : ErrorNone;
}

// The transport properties of the line's state: the density as the reciprocal of the
// line's volume, the 2008 viscosity and the IAPS 1985 industrial conductivity.
double Viscosity(const SaturatedPoint& at) { return DynVisRhoT(1 / VolumeAt(at), at.T); }
double Conductivity(const SaturatedPoint& at) { return ThermCondIndustrial(1 / VolumeAt(at), at.T); }
// The Prandtl number, cp times dynamic viscosity over conductivity, with all ingredients taken
// from one point. With cp = 4200 J/(kg K), 0.001 Pa s and 0.6 W/(m K) it is 4.2 / 0.6 = 7, without
// a unit.
double Prandtl(const SaturatedPoint& at) {
  const double rho = 1 / VolumeAt(at);
  return CpAt(at) * DynVisRhoT(rho, at.T) / ThermCondIndustrial(rho, at.T);
}
double KinematicViscosity(const SaturatedPoint& at) { return Viscosity(at) * VolumeAt(at); }

using PointOf = SaturatedPoint (*)(const CalcSettings&, double);
using PropertyOf = double (*)(const SaturatedPoint&);

}  // namespace

// One property of one line at T, in the frame with the saturation-temperature check. The
// point of the line is solved once for all the property's ingredients; the numbers are
// those of evaluating each ingredient anew.
template <class Expected>
static double Saturated(CLibraryContext& context, double T, PointOf point, PropertyOf property, Expected positive) {
  // The point is solved inside the engine step, so a temperature refused by the check never
  // reaches the solver, and a throw from either the point or the property is met by the frame.
  // With check-range mode off the temperature goes to the solver untested.
  return context.Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); },
      [&] { return property(point(context.m_calculator.Settings(), T)); });
}

// Both defaults are needed: a default function argument does not let the compiler deduce Expected,
// so without NothingPositive as the template default the calls that omit the expectation would not
// compile.
template <class Expected = NothingPositive>
static double SaturatedWater(CLibraryContext& context, double T, PropertyOf property, Expected positive = {}) {
  // The choice of point function is all that separates this helper from SaturatedSteam; the same
  // property function serves both lines.
  return Saturated(context, T, SaturatedWaterPoint, property, positive);
}
template <class Expected = NothingPositive>
static double SaturatedSteam(CLibraryContext& context, double T, PropertyOf property, Expected positive = {}) {
  return Saturated(context, T, SaturatedSteamPoint, property, positive);
}

// The 14 outputs of one line, written only when the engine returned; only the returned
// value is tested for finiteness.
static double SaturatedAllProperties(CLibraryContext& context, double T, PointOf point, double* const (&outs)[14],
                                     PositiveStateProperties positive) {
  // The parameter is a reference to an array of exactly 14 pointers, so a list with one output
  // missing or added is rejected at compile time. The length would be lost if a plain pointer were
  // passed.
  return context.RunStateProperties(
      positive, outs, [&] { return CheckSaturationTemperatureRange(T); },
      [&](StateProperties& out) { return AllPropertiesAt(point(context.m_calculator.Settings(), T), out); });
}

double CLibraryContext::qelPST(double T, PositiveResult positive) {
  // The saturation pressure depends on T alone, so neither a point of the line nor the settings
  // are needed.
  return Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); }, [&] { return SaturationPressure(T); });
}

double CLibraryContext::qelDPDTST(double T) {
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] { return SaturationPressureSlope(T); });
}

double CLibraryContext::qelTSP(double p, PositiveResult positive) {
  // The only method here that starts from a pressure, hence its own check in Pa; the temperature
  // check would refuse nearly every valid pressure, 101325 for example.
  return Run(
      positive, [&] { return CheckSaturationPressure(p); }, [&] { return SaturationTemperature(p); });
}

double CLibraryContext::qelROUGHRSST(double T, PositiveResult positive) {
  // This density comes from an auxiliary equation in T and not from the solved point, so its
  // reciprocal need not agree with qelVSST to the last digits.
  return Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); }, [&] { return RoughSteamDensity(T); });
}

double CLibraryContext::qelROUGHRSWT(double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckSaturationTemperatureRange(T); }, [&] { return RoughWaterDensity(T); });
}

double CLibraryContext::qelVSST(double T, PositiveResult positive) {
  return SaturatedSteam(*this, T, VolumeAt, positive);
}
double CLibraryContext::qelVSWT(double T, PositiveResult positive) {
  return SaturatedWater(*this, T, VolumeAt, positive);
}
double CLibraryContext::qelUSST(double T) { return SaturatedSteam(*this, T, InternalEnergyAt); }
// Slightly negative values are valid near 273.15 K, just below the triple point, where the
// liquid's internal energy is zero by convention.
double CLibraryContext::qelUSWT(double T) { return SaturatedWater(*this, T, InternalEnergyAt); }
double CLibraryContext::qelSSST(double T) { return SaturatedSteam(*this, T, EntropyAt); }
double CLibraryContext::qelSSWT(double T) { return SaturatedWater(*this, T, EntropyAt); }
double CLibraryContext::qelHSST(double T) { return SaturatedSteam(*this, T, EnthalpyAt); }
double CLibraryContext::qelHSWT(double T) { return SaturatedWater(*this, T, EnthalpyAt); }
double CLibraryContext::qelCPSST(double T) { return SaturatedSteam(*this, T, CpAt); }
double CLibraryContext::qelCPSWT(double T) { return SaturatedWater(*this, T, CpAt); }
double CLibraryContext::qelCVSST(double T) { return SaturatedSteam(*this, T, CvAt); }
double CLibraryContext::qelCVSWT(double T) { return SaturatedWater(*this, T, CvAt); }
// Not interchangeable with qelCVSST: cv jumps across the saturation line, so its limit from the
// two-phase side differs from the single-phase one at the same T.
double CLibraryContext::qelCVDPSST(double T) { return SaturatedSteam(*this, T, CvTwoPhaseAt); }
double CLibraryContext::qelCVDPSWT(double T) { return SaturatedWater(*this, T, CvTwoPhaseAt); }
double CLibraryContext::qelWSST(double T, PositiveResult positive) {
  return SaturatedSteam(*this, T, SpeedOfSoundAt, positive);
}
double CLibraryContext::qelWSWT(double T, PositiveResult positive) {
  return SaturatedWater(*this, T, SpeedOfSoundAt, positive);
}
double CLibraryContext::qelJOULETHOMPSONSST(double T) { return SaturatedSteam(*this, T, JouleThompsonAt); }
double CLibraryContext::qelJOULETHOMPSONSWT(double T) { return SaturatedWater(*this, T, JouleThompsonAt); }
double CLibraryContext::qelTHERMCONDSST(double T) { return SaturatedSteam(*this, T, Conductivity); }
double CLibraryContext::qelTHERMCONDSWT(double T) { return SaturatedWater(*this, T, Conductivity); }
double CLibraryContext::qelDYNVISSST(double T) { return SaturatedSteam(*this, T, Viscosity); }
double CLibraryContext::qelDYNVISSWT(double T) { return SaturatedWater(*this, T, Viscosity); }
// Saturated solves the point once, and Prandtl then draws the volume and cp from it.
double CLibraryContext::qelPRANDTLESST(double T) { return SaturatedSteam(*this, T, Prandtl); }
double CLibraryContext::qelPRANDTLESWT(double T) { return SaturatedWater(*this, T, Prandtl); }
double CLibraryContext::qelKINVISSST(double T) { return SaturatedSteam(*this, T, KinematicViscosity); }
double CLibraryContext::qelKINVISSWT(double T) { return SaturatedWater(*this, T, KinematicViscosity); }
double CLibraryContext::qelKSST(double T) { return SaturatedSteam(*this, T, IsentropicExponentAt); }
double CLibraryContext::qelKSWT(double T) { return SaturatedWater(*this, T, IsentropicExponentAt); }

// Evaporation heat h'' - h', h' evaluated first.
double CLibraryContext::qelRST(double T) {
  // Calls the frame directly because two points are needed, one on each line, while Saturated
  // carries a single point to a single property.
  return Run([&] { return CheckSaturationTemperatureRange(T); }, [&] {
    const CalcSettings& settings = m_calculator.Settings();
    // The named value fixes the order: C++ leaves open which operand of a minus is evaluated
    // first, and the order decides whose error is recorded if both lines would fail.
    const double liquid = EnthalpyAt(SaturatedWaterPoint(settings, T));
    // The two enthalpies meet at the critical point, so close to 647.096 K this is a small
    // difference of large numbers with few significant digits, and it may reach zero.
    return EnthalpyAt(SaturatedSteamPoint(settings, T)) - liquid;
  });
}

double CLibraryContext::qelVUSHCVWDERPTSWT(double T, double* v, double* u, double* s, double* h, double* cv, double* w,
                                           double* dvdp_t, double* dudp_t, double* dsdp_t, double* dhdp_t,
                                           double* dvdt_p, double* dudt_p, double* dsdt_p, double* dhdt_p,
                                           PositiveStateProperties positive) {
  // The order is that of the steam method below and of the region methods; all pointers have one
  // type, so only the position ties a value to its output.
  double* const outs[] = {v, u, s, h, cv, w, dvdp_t, dudp_t, dsdp_t, dhdp_t, dvdt_p, dudt_p, dsdt_p, dhdt_p};
  return SaturatedAllProperties(*this, T, SaturatedWaterPoint, outs, positive);
}

double CLibraryContext::qelVUSHCVWDERPTSST(double T, double* v, double* u, double* s, double* h, double* cv, double* w,
                                           double* dvdp_t, double* dudp_t, double* dsdp_t, double* dhdp_t,
                                           double* dvdt_p, double* dudt_p, double* dsdt_p, double* dhdt_p,
                                           PositiveStateProperties positive) {
  double* const outs[] = {v, u, s, h, cv, w, dvdp_t, dudp_t, dsdp_t, dhdp_t, dvdt_p, dudt_p, dsdt_p, dhdt_p};
  // Differs from the water method only in the point function. The range check and the writing of
  // the outputs are left to SaturatedAllProperties, so a change there affects both lines.
  return SaturatedAllProperties(*this, T, SaturatedSteamPoint, outs, positive);
}

}  // namespace qel
