/*
 * Evaluates properties of water and steam for a pair of enthalpy and entropy in two steps: find
 * the region and solve its state, then evaluate the property from that state with the same
 * region's equation. CheckedRegionHS picks the region, SolveState, PressureState or
 * TemperatureState turns the pair into a SolvedState, and a property function passed as a template
 * argument reads it. Which fields of the state hold the solution depends on its region, so a
 * property function must branch on the region before it reads p, rho or x. Settings come from the
 * calculator, which also supplies the thermal conductivity of single-phase states.
 */
#include "dispatch_hs.h"

#include "hs_boundaries.h"
#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region3_backward.h"
#include "region5.h"
#include "region_selection.h"
#include "saturation.h"
#include "transport.h"
#include "two_phase_hs.h"
#include "water_constants.h"
#include "wet_steam.h"

namespace qel::steam {

namespace {
// How near the auxiliary boundary h'(s) or h''(s) a pair must lie for the region-4 decision
// to be checked.
constexpr double kLineBand = 1e-3;
// Splits a pair found to be single-phase between region 3 (above it) and region 1 or 2 (up to and
// including it).
constexpr double kRegion13Temperature = 623.15;  // K
}  // namespace

// Cheap test first, costly one second: the wet state is solved only for a pair near or above the
// auxiliary boundary, and region 4 stands if the mixture at the solved temperature gives h and s
// back. Otherwise that temperature and the side of the critical entropy choose the single-phase
// region.
int CheckedTwoPhaseDecision(const CalcSettings& settings, double h, double s) {
  constexpr int region = 4;
  // The critical entropy itself counts as the liquid side, and the same flag later chooses between
  // regions 1 and 2.
  const bool liquidSide = s <= region3::kCriticalEntropy;
  const double line = liquidSide ? RoughWaterEnthalpyS(s) : RoughSteamEnthalpyS(s);
  // With a boundary of 2.0e6 J/kg the check starts at 1.998e6 J/kg: a pair at 1.9e6 stays in
  // region 4 without a solve, one at 1.999e6 is checked. The negated comparison also keeps region
  // 4 when either side is NaN.
  if (!(h >= line * (1 - kLineBand))) return region;
  const double T = WetStateHS(settings, h, s).T;
  if (MixtureReproduces(settings, h, s, T)) return region;
  if (T > kRegion13Temperature) return 3;
  return liquidSide ? 1 : 2;
}

namespace {

// The solved state of an (h,s) pair: (p,T) in regions 1, 2 and 5, (rho,T) in region 3 with
// the backward pressure, (T,x) in region 4.
SolvedState SolveState(const CalcSettings& settings, double h, double s) {
  // The switch uses the checked region, so a pair moved out of region 4 is solved by the equations
  // of its single-phase region. Fail must not return, as no value follows it.
  switch (CheckedRegionHS(settings, h, s)) {
    case 1:
      return region1::PT1HS(settings, h, s);
    case 2:
      return region2::PT2HS(settings, h, s);
    case 3:
      return region3::RT3HS(settings, h, s);
    case 4:
      return TSHS(settings, h, s);
    case 5:
      return region5::PT5HS(settings, h, s);
    default:
      Fail(ErrorUnknownArea);
  }
}

using PropertyPT = double (*)(double, double);

// One property of a solved state.
using PropertyOfState = double (*)(const CSteamCalculator&, const SolvedState&);

// The property of the pair with the state it was evaluated at, built in the result.
template <PropertyOfState Property>
Solved<double> AtSolvedState(const CSteamCalculator& calculator, double h, double s) {
  Solved<double> solved{0.0, SolveState(calculator.Settings(), h, s)};
  // The 0.0 above is only a placeholder; the state has to be complete before the property reads
  // it.
  solved.value = Property(calculator, solved.state);
  return solved;
}

// The same for a property whose two-phase value is not the linear mixture: refused in
// check-range mode once the state is known to be two-phase, before any mixture is formed.
template <PropertyOfState Property>
Refusable<Solved<double>> AtSolvedSinglePhaseState(const CSteamCalculator& calculator, double h, double s) {
  const CalcSettings& settings = calculator.Settings();
  Solved<double> solved{0.0, SolveState(settings, h, s)};
  // The region tested is that of the solved state, so a pair the two-phase check moved to region
  // 1, 2 or 3 is not refused. Outside check-range mode a two-phase pair goes on to its mixture
  // value.
  if (solved.state.region == 4 && settings.m_checkRangeMode) return Refusal{ErrorOutOfRange};
  solved.value = Property(calculator, solved.state);
  return solved;
}

// A property with one function per region of the (p,T) and (rho,T) forms and one of the
// mixture.
template <PropertyPT Region1, PropertyPT Region2, PropertyPT Region5, PropertyPT Region3,
          double (*Wet)(const CalcSettings&, double, double)>
double ByRegion(const CSteamCalculator& calculator, const SolvedState& state) {
  // SolveState has already failed for a region number outside 1 to 5, so the default stands for
  // region 5.
  switch (state.region) {
    case 1: return Region1(state.p, state.T);
    case 2: return Region2(state.p, state.T);
    case 3: return Region3(state.rho, state.T);
    case 4: return Wet(calculator.Settings(), state.T, state.x);
    default: return Region5(state.p, state.T);
  }
}

// The unused temperature gives it the signature ByRegion expects of a region-3 property.
double InverseDensity3RT(double rho, double) { return 1.0 / rho; }

// The slope of the saturation line depends on temperature alone, so the vapour fraction is
// ignored.
double JouleThompsonWet(const CalcSettings&, double T, double) { return 1.0 / SaturationPressureSlope(T); }

// Volume of a single-phase (p,T) state of regions 1, 2 or 5.
double VolumePT(int region, double p, double T) {
  // Regions 3 and 4 must be handled by the caller: here, as in CpPT and WPT, they would fall to
  // the region-5 equation.
  switch (region) {
    case 1: return region1::V1PT(p, T);
    case 2: return region2::V2PT(p, T);
    default: return region5::V5PT(p, T);
  }
}

double CpPT(int region, double p, double T) {
  switch (region) {
    case 1: return region1::Cp1PT(p, T);
    case 2: return region2::Cp2PT(p, T);
    default: return region5::Cp5PT(p, T);
  }
}

double WPT(int region, double p, double T) {
  switch (region) {
    case 1: return region1::W1PT(p, T);
    case 2: return region2::W2PT(p, T);
    default: return region5::W5PT(p, T);
  }
}

// The state of the pressure equation of the pair's region (in region 4 the wet state).
SolvedState PressureState(const CalcSettings& settings, double h, double s) {
  // Regions 1 to 3 use their pressure equations here, which may leave TSolved false; PHS then
  // fills in the temperature.
  switch (CheckedRegionHS(settings, h, s)) {
    case 1: return region1::P1HS(settings, h, s);
    case 2: return region2::P2HS(settings, h, s);
    case 3: return region3::P3HS(settings, h, s);
    case 4: return TSHS(settings, h, s);
    case 5: return region5::PT5HS(settings, h, s);
    default: Fail(ErrorUnknownArea);
  }
}

// Without refinement the pressure equations of regions 1 to 3 solve only their pressure.
// The backward temperature of that pressure and h (in that mode the temperature of (p,h) of
// the region, as THS finds it) completes the state that a caller's end check judges; the
// pressure stays the backward one.
[[gnu::noinline]] void AddBackwardTemperature(const CalcSettings& settings, SolvedState& state, double h) {
  // The default is region 3, so states of regions 4 and 5 must arrive with TSolved set and never
  // get here.
  switch (state.region) {
    case 1: state.T = region1::T1PH(settings, state.p, h).T; break;
    case 2: state.T = region2::T2PH(settings, state.p, h).T; break;
    default: state.T = region3::T3PH(settings, state.p, h).T; break;
  }
  state.TSolved = true;
}

// The state of the temperature equation of the pair's region.
SolvedState TemperatureState(const CalcSettings& settings, double h, double s) {
  // Differs from SolveState only in region 3, where T3HS takes the place of RT3HS because the
  // caller wants just the temperature.
  switch (CheckedRegionHS(settings, h, s)) {
    case 1: return region1::PT1HS(settings, h, s);
    case 2: return region2::PT2HS(settings, h, s);
    case 3: return region3::T3HS(settings, h, s);
    case 4: return TSHS(settings, h, s);
    case 5: return region5::PT5HS(settings, h, s);
    default: Fail(ErrorUnknownArea);
  }
}

}  // namespace

Solved<double> PHS(const CSteamCalculator& calculator, double h, double s) {
  const CalcSettings& settings = calculator.Settings();
  Solved<double> solved{0.0, PressureState(settings, h, s)};
  if (!solved.state.TSolved) AddBackwardTemperature(settings, solved.state, h);
  // A two-phase state is solved as (T,x), so its pressure is computed from T. Only the returned
  // value gets it; the p field of the state stays as TSHS left it, unlike in PTHS.
  solved.value = solved.state.region == 4 ? SaturationPressure(solved.state.T) : solved.state.p;
  return solved;
}

Solved<double> THS(const CSteamCalculator& calculator, double h, double s) {
  Solved<double> solved{0.0, TemperatureState(calculator.Settings(), h, s)};
  solved.value = solved.state.T;
  return solved;
}

SolvedState PTHS(const CSteamCalculator& calculator, double h, double s) {
  const CalcSettings& settings = calculator.Settings();
  switch (CheckedRegionHS(settings, h, s)) {
    case 1: return region1::PT1HS(settings, h, s);
    case 2: return region2::PT2HS(settings, h, s);
    case 3: return region3::PT3HS(settings, h, s);
    case 4: {
      // The caller reads p and T from the state itself, so the saturation pressure is stored there
      // and marked as solved.
      SolvedState state = TSHS(settings, h, s);
      state.p = SaturationPressure(state.T);
      state.pSolved = true;
      return state;
    }
    case 5: return region5::PT5HS(settings, h, s);
    default: Fail(ErrorUnknownArea);
  }
}

namespace {

double ThermalConductivity(const CSteamCalculator& calculator, const SolvedState& state) {
  switch (state.region) {
    // The pressure is recomputed from density and temperature to agree with them; state.p holds
    // the backward pressure, which may differ slightly.
    case 3: return calculator.ThermCondPT(region3::P3RT(state.rho, state.T), state.T);
    case 4: return ThermCondSTX(calculator.Settings(), state.T, state.x);
    default: return calculator.ThermCondPT(state.p, state.T);
  }
}

double DynamicViscosity(const CSteamCalculator& calculator, const SolvedState& state) {
  switch (state.region) {
    case 3: return DynVisRhoT(state.rho, state.T);
    case 4: return DynVisSTX(calculator.Settings(), state.T, state.x);
    // The viscosity equation takes density, so the (p,T) regions pass the reciprocal of their
    // volume.
    default: return DynVisRhoT(1.0 / VolumePT(state.region, state.p, state.T), state.T);
  }
}

double KinematicViscosity(const CSteamCalculator& calculator, const SolvedState& state) {
  switch (state.region) {
    case 3: return DynVisRhoT(state.rho, state.T) / state.rho;
    case 4: return KinVisSTX(calculator.Settings(), state.T, state.x);
    default: {
      // One volume serves both as density for the viscosity and as the factor that divides by
      // density: 1e-3 Pa s at 0.001 m3/kg gives 1e-6 m2/s.
      const double v = VolumePT(state.region, state.p, state.T);
      return DynVisRhoT(1.0 / v, state.T) * v;
    }
  }
}

// Formed as cp times dynamic viscosity over thermal conductivity: 4200 J/(kg K), 0.001 Pa s and
// 0.6 W/(m K) give 7. The mixture has its own function.
double Prandtl(const CSteamCalculator& calculator, const SolvedState& state) {
  switch (state.region) {
    case 3:
      return region3::Cp3RT(state.rho, state.T) * DynVisRhoT(state.rho, state.T) /
             calculator.ThermCondPT(region3::P3RT(state.rho, state.T), state.T);
    case 4: return PrandtleSTX(calculator.Settings(), state.T, state.x);
    default: {
      const double v = VolumePT(state.region, state.p, state.T);
      return CpPT(state.region, state.p, state.T) * DynVisRhoT(1.0 / v, state.T) /
             calculator.ThermCondPT(state.p, state.T);
    }
  }
}

double IsentropicExponent(const CSteamCalculator& calculator, const SolvedState& state) {
  switch (state.region) {
    case 3: {
      const double w = region3::W3RT(state.rho, state.T);
      // Density replaces 1/v in w^2/(p v): 1500 m/s, 1000 kg/m3 and 1e5 Pa give 22500.
      return w * w * state.rho / region3::P3RT(state.rho, state.T);
    }
    case 4: return KSTX(calculator.Settings(), state.T, state.x);
    default: {
      const double w = WPT(state.region, state.p, state.T);
      return w * w / (state.p * VolumePT(state.region, state.p, state.T));
    }
  }
}

}  // namespace

Solved<double> VHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<ByRegion<region1::V1PT, region2::V2PT, region5::V5PT, InverseDensity3RT, VSTX>>(calculator,
                                                                                                       h, s);
}

Solved<double> UHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<ByRegion<region1::U1PT, region2::U2PT, region5::U5PT, region3::U3RT, USTX>>(calculator, h, s);
}

Solved<double> CvHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<ByRegion<region1::Cv1PT, region2::Cv2PT, region5::Cv5PT, region3::Cv3RT, CvSTX>>(calculator,
                                                                                                        h, s);
}

// Outside check-range mode a two-phase pair gets the value of CpSTX instead of a refusal.
Refusable<Solved<double>> CpHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedSinglePhaseState<ByRegion<region1::Cp1PT, region2::Cp2PT, region5::Cp5PT, region3::Cp3RT, CpSTX>>(
      calculator, h, s);
}

Solved<double> WHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<ByRegion<region1::W1PT, region2::W2PT, region5::W5PT, region3::W3RT, WSTX>>(calculator, h, s);
}

Solved<double> JouleThompsonHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<ByRegion<region1::JouleThompson1PT, region2::JouleThompson2PT, region5::JouleThompson5PT,
                                region3::JouleThompson3RT, JouleThompsonWet>>(calculator, h, s);
}

Refusable<Solved<double>> ThermCondHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedSinglePhaseState<ThermalConductivity>(calculator, h, s);
}

Refusable<Solved<double>> DynVisHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedSinglePhaseState<DynamicViscosity>(calculator, h, s);
}

Refusable<Solved<double>> KinVisHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedSinglePhaseState<KinematicViscosity>(calculator, h, s);
}

Refusable<Solved<double>> PrandtleHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedSinglePhaseState<Prandtl>(calculator, h, s);
}

// Two-phase pairs are answered by KSTX in either range mode, as this goes through AtSolvedState.
Solved<double> KHS(const CSteamCalculator& calculator, double h, double s) {
  return AtSolvedState<IsentropicExponent>(calculator, h, s);
}

Refusable<double> XHS(const CSteamCalculator& calculator, double h, double s) {
  // Refused whatever the range mode. A region number outside 1 to 5 ends here too, as a refusal
  // and not as ErrorUnknownArea.
  if (CheckedRegionHS(calculator.Settings(), h, s) != 4) return Refusal{ErrorOutOfRange};
  return WetStateHS(calculator.Settings(), h, s).x;
}

}  // namespace qel::steam
