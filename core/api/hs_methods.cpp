// States given by specific enthalpy and entropy: properties through the region selection by
// (h,s), the (h,s) equations of single regions and their boundaries, the wet state and the
// vapour fraction by (h,s), (p,h) or (p,s); pressure and temperature from density and
// enthalpy in one region; the phase of a (p,T) state; the melting and sublimation pressures
// of ice Ih.
#include "library_context.h"
#include "ph_ps_checks.h"
#include "steam/b23.h"
#include "steam/dispatch_hs.h"
#include "steam/hs_boundaries.h"
#include "steam/melting_curve.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3_backward.h"
#include "steam/region5.h"
#include "steam/region_selection.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/sublimation_curve.h"
#include "steam/two_phase_hs.h"
#include "steam/water_constants.h"
#include "steam/wet_steam.h"
#include "wet_steam_checks.h"

namespace qel {

using namespace steam;

namespace {

// The (h,s) input range, each bound widened by one part in 2^52 (the -50 J/kg bound toward
// zero).
constexpr double kHighestEnthalpyHS = 7400000.000000002;
constexpr double kLowestEnthalpyHS = -49.999999999999986;
constexpr double kHighestEntropyHS = 31800.000000000007;
constexpr double kLowestEntropyHS = -200.00000000000006;
static_assert(kHighestEnthalpyHS == 7.4e6 * (1 + 0x1p-52));
static_assert(kLowestEnthalpyHS == -50.0 * (1 - 0x1p-52));
static_assert(kHighestEntropyHS == 31800.0 * (1 + 0x1p-52));
static_assert(kLowestEntropyHS == -200.0 * (1 + 0x1p-52));

ErrorCode CheckRangeHS(double h, double s) {
  if (h > kHighestEnthalpyHS || h < kLowestEnthalpyHS || s > kHighestEntropyHS || s < kLowestEntropyHS)
    return ErrorOutOfRange;
  return ErrorNone;
}

// Ice curves: 50 K (sublimation) or 251.165 K (melting) to 273.16 K, widened.
constexpr double kLowestSublimationTemperature = 49.999999999999986;
constexpr double kLowestMeltingTemperature = 251.16499999999994;
constexpr double kHighestIceTemperature = 273.1600000000001;

constexpr double kLowestPhaseTemperature = 273.15;

// A property of an (h,s) pair with its solved state; the members that refuse two-phase
// pairs in check-range mode give a Refusable of it.
template <class Outcome>
using PropertyOfHS = Outcome (*)(const CSteamCalculator&, double, double);

// The outputs of the pairs physics keeps positive: both of (p,T) and (rho,T), T of (T,x).
using PositivePair = PositiveOutputs<0x3>;
using PositiveFirstOfPair = PositiveOutputs<0x1>;

// The region whose equation solved an (h,s) pair must hold the state it found, to the 0.1 %
// of the wide (p,T) check. Inside the (h,s) input range but above 100 MPa each region's
// Newton finds roots of its equation extrapolated far outside the region (a region-2 state
// at 2263 K, a region-3 state at 454 K) whose (p,T) still lie in the (p,T) range. States
// that the (h,s) region selection puts on the wrong side of a boundary lie within 0.01 % of
// it in T (or of the B23 pressure).
constexpr double kRegionMarginBelow = 0.999, kRegionMarginAbove = 1.001;
constexpr double kTemperature13 = 623.15;  // K, regions 1 and 3
constexpr double kTemperature25 = 1073.15;  // K, regions 2 and 5

ErrorCode CheckRegionOfSolvedState(const SolvedState& solved) {
  const double p = solved.p, T = solved.T;
  switch (solved.region) {
    case 1:
      return T > kTemperature13 * kRegionMarginAbove ? ErrorOutOfRange : ErrorNone;
    case 2:
      return T > kTemperature25 * kRegionMarginAbove ||
                     (T > kTemperature13 && p > B23Pressure(T) * kRegionMarginAbove)
                 ? ErrorOutOfRange
                 : ErrorNone;
    case 3:
      return T < kTemperature13 * kRegionMarginBelow ||
                     (p > kSaturationPressure62315 && T > B23Temperature(p) * kRegionMarginAbove)
                 ? ErrorOutOfRange
                 : ErrorNone;
    case 5:
      return T < kTemperature25 * kRegionMarginBelow ? ErrorOutOfRange : ErrorNone;
    default:
      return ErrorNone;
  }
}

// The solved-state rule: both solved values reported, within the wide (p,T) range and in
// the region that solved them.
ErrorCode CheckSolvedState(const SolvedState& solved) {
  if (!solved.TSolved || !solved.pSolved) return ErrorBadParameters;
  if (const ErrorCode refusal = CLibraryContext::CheckRangePTWide(solved.p, solved.T)) return refusal;
  return CheckRegionOfSolvedState(solved);
}

// The same in the transport range.
ErrorCode CheckSolvedTransportState(const SolvedState& solved, bool conductivity) {
  if (!solved.TSolved || !solved.pSolved) return ErrorBadParameters;
  if (const ErrorCode refusal = CheckRangeTransportWide(solved.p, solved.T, conductivity)) return refusal;
  return CheckRegionOfSolvedState(solved);
}

template <class Outcome, class Expected = NothingPositive>
double PropertyHS(CLibraryContext& context, double h, double s, PropertyOfHS<Outcome> property,
                  Expected positive = {}) {
  return context.RunSolved(
      positive, [h, s] { return CheckRangeHS(h, s); },
      [&calculator = context.m_calculator, h, s, property] { return property(calculator, h, s); },
      [](const SolvedState& solved) { return CheckSolvedState(solved); });
}

double TransportHS(CLibraryContext& context, double h, double s, bool conductivity,
                   PropertyOfHS<Refusable<Solved<double>>> property) {
  return context.RunSolved(
      [h, s] { return CheckRangeHS(h, s); },
      [&calculator = context.m_calculator, h, s, property] { return property(calculator, h, s); },
      [conductivity](const SolvedState& solved) { return CheckSolvedTransportState(solved, conductivity); });
}

// Vapour fraction of a two-phase (p, y) pair from the property y of both lines at T_s(p).
template <class Check>
double FractionByPressure(CLibraryContext& context, double p, double y, Check check,
                          int (*region)(const CalcSettings&, double, double),
                          double (*liquid)(const CalcSettings&, double),
                          double (*vapour)(const CalcSettings&, double)) {
  double x = 0.0;
  return context.Run(check,
                     [&]() -> Refusable<double> {
                       if (region(context, p, y) != 4) return Refusal{ErrorOutOfRange};
                       const double T = SaturationTemperature(p);
                       const double yLiquid = liquid(context, T);
                       return x = FractionOnLine(y, yLiquid, vapour(context, T));
                     },
                     [&] { return CheckVapourFraction(x); });
}

}  // namespace

// ---- Properties by (h,s). ----

double CLibraryContext::qelPHS(double h, double s, PositiveResult positive) {
  return RunSolved(
      positive, [h, s] { return CheckRangeHS(h, s); }, [this, h, s] { return PHS(m_calculator, h, s); },
      [](const SolvedState& solved) { return CheckSolvedState(solved); });
}

double CLibraryContext::qelTHS(double h, double s, PositiveResult positive) {
  return RunSolved(
      positive, [h, s] { return CheckRangeHS(h, s); }, [this, h, s] { return THS(m_calculator, h, s); },
      [](const SolvedState& solved) {
        if (!solved.pSolved) return ErrorBadParameters;
        if (const ErrorCode refusal = CheckRangePTWide(solved.p, solved.T)) return refusal;
        return CheckRegionOfSolvedState(solved);
      });
}

namespace {

// The frame of the operations that give a solved state through two pointers and return 1.0:
// its `firstValue` (p or rho) to the first, its T to the second; the state recorded, and the
// two values checked by `endCheck` (none by default).
template <class Expected, class Check, class Solve, class EndCheck = CLibraryContext::NoCheck>
double SolvedPair(CLibraryContext& context, Expected positive, double* first, double* second,
                  double SolvedState::*firstValue, Check check, Solve solve, EndCheck endCheck = {}) {
  double* const outs[] = {first, second};
  return context.RunWithOutputs<2>(
      positive, outs, check,
      [&](double(&values)[2]) {
        const SolvedState solved = solve();
        context.RecordSolvedState(solved);
        values[0] = solved.*firstValue;
        values[1] = solved.T;
        return 1.0;
      },
      endCheck);
}

}  // namespace

double CLibraryContext::qelPTHS(double h, double s, double* p, double* T, PositivePair positive) {
  int region = 0;
  return SolvedPair(
      *this, positive, p, T, &SolvedState::p, [&] { return CheckRangeHS(h, s); },
      [&] {
        const SolvedState solved = PTHS(m_calculator, h, s);
        region = solved.region;
        return solved;
      },
      [&region](const double(&solved)[2]) {
        if (const ErrorCode refusal = CheckRangePTWide(solved[0], solved[1])) return refusal;
        return CheckRegionOfSolvedState({.region = region, .p = solved[0], .T = solved[1]});
      });
}

double CLibraryContext::qelVHS(double h, double s, PositiveResult positive) {
  return PropertyHS(*this, h, s, VHS, positive);
}
double CLibraryContext::qelUHS(double h, double s) { return PropertyHS(*this, h, s, UHS); }
double CLibraryContext::qelCPHS(double h, double s) { return PropertyHS(*this, h, s, CpHS); }
double CLibraryContext::qelCVHS(double h, double s) { return PropertyHS(*this, h, s, CvHS); }
double CLibraryContext::qelWHS(double h, double s, PositiveResult positive) {
  return PropertyHS(*this, h, s, WHS, positive);
}
double CLibraryContext::qelJOULETHOMPSONHS(double h, double s) { return PropertyHS(*this, h, s, JouleThompsonHS); }
double CLibraryContext::qelKHS(double h, double s) { return PropertyHS(*this, h, s, KHS); }

double CLibraryContext::qelTHERMCONDHS(double h, double s) { return TransportHS(*this, h, s, true, ThermCondHS); }
double CLibraryContext::qelDYNVISHS(double h, double s) { return TransportHS(*this, h, s, false, DynVisHS); }
double CLibraryContext::qelPRANDTLEHS(double h, double s) { return TransportHS(*this, h, s, true, PrandtleHS); }
double CLibraryContext::qelKINVISHS(double h, double s) { return TransportHS(*this, h, s, false, KinVisHS); }

// The wet-state solution clamps its vapour fraction and so finds a "temperature" for any
// pair; a pair outside the two-phase region has none and is refused in every mode, as by XHS.
static ErrorCode RequireTwoPhaseHS(const CalcSettings& settings, double h, double s) {
  return CheckedRegionHS(settings, h, s) != 4 ? ErrorOutOfRange : ErrorNone;
}

double CLibraryContext::qelTSHS(double h, double s, PositiveResult positive) {
  return RunSolved(positive, [&] { return CheckRangeHS(h, s); },
                   [&]() -> Refusable<Solved<double>> {
                     if (const ErrorCode refusal = RequireTwoPhaseHS(*this, h, s)) return Refusal{refusal};
                     const SolvedState solved = steam::TSHS(*this, h, s);
                     return Solved<double>{solved.T, solved};
                   },
                   [](const SolvedState& solved) { return CheckSaturationTemperatureRange(solved.T); });
}

double CLibraryContext::qelTXSHS(double h, double s, double* T, double* x, PositiveFirstOfPair positive) {
  double* const outs[] = {T, x};
  return RunWithOutputs<2>(
      positive, outs, [&] { return CheckRangeHS(h, s); },
      [&](double(&values)[2]) -> Refusable<double> {
        if (const ErrorCode refusal = RequireTwoPhaseHS(*this, h, s)) return Refusal{refusal};
        const SolvedState wet = WetStateHS(*this, h, s);
        values[0] = wet.T;
        values[1] = wet.x;
        return 1.0;
      },
      [](const double(&solved)[2]) {
        if (const ErrorCode refusal = CheckSaturationTemperatureRange(solved[0])) return refusal;
        return CheckVapourFraction(solved[1]);
      });
}

double CLibraryContext::qelXHS(double h, double s) {
  double x = 0.0;
  return Run([&] { return CheckRangeHS(h, s); },
             [&] {
               const Refusable<double> fraction = XHS(m_calculator, h, s);
               x = fraction.Value();
               return fraction;
             },
             [&] { return CheckVapourFraction(x); });
}

// ---- Equations of single regions and of the region boundaries, unchecked. ----

namespace {

// The pair of an (h,s) solver of one region, p (or rho) first, T second, unchecked.
double PairHS(CLibraryContext& context, double h, double s, double* first, double* second,
              double SolvedState::*firstValue, SolvedState (*solve)(const CalcSettings&, double, double),
              PositivePair positive) {
  return SolvedPair(context, positive, first, second, firstValue, CLibraryContext::NoCheck{},
                    [&] { return solve(context, h, s); });
}

}  // namespace

double CLibraryContext::qelP1HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::p>(region1::P1HS, h, s, positive);
}
double CLibraryContext::qelT1HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region1::PT1HS, h, s, positive);
}
double CLibraryContext::qelP2HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::p>(region2::P2HS, h, s, positive);
}
double CLibraryContext::qelT2HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region2::PT2HS, h, s, positive);
}
double CLibraryContext::qelP3HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::p>(region3::P3HS, h, s, positive);
}
double CLibraryContext::qelT3HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region3::T3HS, h, s, positive);
}
double CLibraryContext::qelV3HS(double h, double s, PositiveResult positive) {
  return RunSolved(positive, NoCheck{}, [&] { return region3::V3HS(*this, h, s); }, NoCheck{});
}
double CLibraryContext::qelP5HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::p>(region5::PT5HS, h, s, positive);
}
double CLibraryContext::qelT5HS(double h, double s, PositiveResult positive) {
  return RunSolver<&SolvedState::T>(region5::PT5HS, h, s, positive);
}

double CLibraryContext::qelPT1HS(double h, double s, double* p, double* T, PositivePair positive) {
  return PairHS(*this, h, s, p, T, &SolvedState::p, region1::PT1HS, positive);
}
double CLibraryContext::qelPT2HS(double h, double s, double* p, double* T, PositivePair positive) {
  return PairHS(*this, h, s, p, T, &SolvedState::p, region2::PT2HS, positive);
}
double CLibraryContext::qelPT3HS(double h, double s, double* p, double* T, PositivePair positive) {
  return PairHS(*this, h, s, p, T, &SolvedState::p, region3::PT3HS, positive);
}
double CLibraryContext::qelPT5HS(double h, double s, double* p, double* T, PositivePair positive) {
  return PairHS(*this, h, s, p, T, &SolvedState::p, region5::PT5HS, positive);
}
double CLibraryContext::qelRT3HS(double h, double s, double* rho, double* T, PositivePair positive) {
  return PairHS(*this, h, s, rho, T, &SolvedState::rho, region3::RT3HS, positive);
}

double CLibraryContext::qelV3PH(double p, double h, PositiveResult positive) {
  return RunSolved(positive, NoCheck{}, [&] { return region3::V3PH(*this, p, h); }, NoCheck{});
}
double CLibraryContext::qelV3PS(double p, double s, PositiveResult positive) {
  return RunSolved(positive, NoCheck{}, [&] { return region3::V3PS(*this, p, s); }, NoCheck{});
}

double CLibraryContext::qelROUGHHSSS(double s) { return Run([&] { return RoughSteamEnthalpyS(s); }); }
double CLibraryContext::qelROUGHHSWS(double s) { return Run([&] { return RoughWaterEnthalpyS(s); }); }
double CLibraryContext::qelHB13S(double s) { return Run([&] { return steam::HB13S(s); }); }
double CLibraryContext::qelTB23HS(double h, double s, PositiveResult positive) {
  return Run(positive, [&] { return steam::TB23HS(h, s); });
}
double CLibraryContext::qelPB23HS(double h, double s, PositiveResult positive) {
  return Run(positive, [&] { return steam::PB23HS(h, s); });
}

// A region number is an integer the result check cannot find wrong: a pair that is not a
// number is refused in every mode.
std::int32_t CLibraryContext::qelWATERSTATEAREAHS(double h, double s) {
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(h, s)) return Refusal{refusal};
    return static_cast<std::int32_t>(RegionHS(h, s));
  });
}

// ---- Pressure and temperature from (rho,h). ----

double CLibraryContext::qelT3RH(double rho, double h, PositiveResult positive) {
  return RunSolved(
      positive, NoCheck{},
      [&] {
        const SolvedState solved = region3::SolveRegion3RH(*this, rho, h, 743.15);
        return Solved<double>{solved.T, solved};
      },
      NoCheck{});
}

namespace {

// p and T of a (rho,h) solver of one region from its start (p0, T0), unchecked.
double PairRH(CLibraryContext& context, double rho, double h, double* p, double* T, double p0, double T0,
              SolvedState (*solve)(const CalcSettings&, double, double, double, double), PositivePair positive) {
  return SolvedPair(context, positive, p, T, &SolvedState::p, CLibraryContext::NoCheck{},
                    [&] { return solve(context, rho, h, p0, T0); });
}

}  // namespace

double CLibraryContext::qelPT1RH(double rho, double h, double* p, double* T, PositivePair positive) {
  return PairRH(*this, rho, h, p, T, 10e6, 400.0, region1::SolveRegion1RH, positive);
}

double CLibraryContext::qelPT2RH(double rho, double h, double* p, double* T, PositivePair positive) {
  return PairRH(*this, rho, h, p, T, 1e6, 800.0, region2::SolveRegion2RH, positive);
}

double CLibraryContext::qelPT5RH(double rho, double h, double* p, double* T, PositivePair positive) {
  return PairRH(*this, rho, h, p, T, 25e6, 1773.15, region5::SolveRegion5RH, positive);
}

// ---- Vapour fraction, phase, ice curves. ----

double CLibraryContext::qelXPH(double p, double h) {
  return FractionByPressure(*this, p, h, [&] { return CheckRangePH(p, h); }, RegionPH, HSWT, HSST);
}

double CLibraryContext::qelXPS(double p, double s) {
  return FractionByPressure(*this, p, s, [&] { return CheckRangePS(*this, p, s); }, RegionPS, SSWT, SSST);
}

// 1 liquid, 2 vapour (the saturation line included), 3 above the critical pressure or
// temperature; negative pressures and temperatures below 273.15 K are refused in every mode,
// and so is a state that is not a number.
std::int32_t CLibraryContext::qelPHASESTATEPT(double p, double T) {
  return Run([&]() -> Refusable<std::int32_t> {
    if (const ErrorCode refusal = RequireFiniteState(p, T)) return Refusal{refusal};
    if (p > kCriticalPressure || T > kCriticalTemperature) return 3;
    if (p < 0 || T < kLowestPhaseTemperature) return Refusal{ErrorOutOfRange};
    return p > SaturationPressure(T) ? 1 : 2;
  });
}

double CLibraryContext::qelPSUBT(double T, PositiveResult positive) {
  return Run(
      positive,
      [&] { return T >= kLowestSublimationTemperature && T <= kHighestIceTemperature ? ErrorNone : ErrorOutOfRange; },
      [&] { return SublimationPressureIceIh(T); });
}

double CLibraryContext::qelPMELTIT(double T, PositiveResult positive) {
  return Run(
      positive,
      [&] { return T >= kLowestMeltingTemperature && T <= kHighestIceTemperature ? ErrorNone : ErrorOutOfRange; },
      [&] { return MeltingPressureIceIh(T); });
}

}  // namespace qel

