// Dispatch of the (p,h) and (p,s) properties: one solve of the state, one evaluation in the
// region of the state.
#include "dispatch_ph_ps.h"

#include <cmath>
#include <cstdint>

#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region3_backward.h"
#include "region5.h"
#include "region_selection.h"
#include "saturated_states.h"
#include "saturation.h"
#include "state_properties.h"
#include "transport.h"
#include "wet_steam.h"

namespace qel::steam {

namespace {

// How a region-3 state given by (p,s) gets its density: from the (p,s) solve together with
// T, or afresh from (p,T) at the solved T.
enum class Region3Density { kSolved, kOfPressureAndTemperature };

constexpr double kLowestTemperature = 273.15;  // K, the lowest of the solved range

// Region 3 from (p,h): the backward T and v of the subregion (3a up to h_3ab(p)), refined
// together in tolerance mode.
SolvedState SolveRegion3PH(const CalcSettings& settings, double p, double h) {
  const bool sub3a = h <= region3::EnthalpyB3ab(p);
  const double T = sub3a ? region3::T3aPH(p, h) : region3::T3bPH(p, h);
  const double rho = 1.0 / (sub3a ? region3::V3aPH(p, h) : region3::V3bPH(p, h));
  if (settings.m_toleranceMode == 0) return {.TSolved = true, .region = 3, .p = p, .T = T, .rho = rho};
  return region3::RefineRegion3PH(settings, p, h, rho, T);
}

// The same from (p,s), subregion 3a up to the critical entropy.
SolvedState SolveRegion3PS(const CalcSettings& settings, double p, double s) {
  const bool sub3a = s <= region3::kCriticalEntropy;
  const double T = sub3a ? region3::T3aPS(p, s) : region3::T3bPS(p, s);
  const double rho = 1.0 / (sub3a ? region3::V3aPS(p, s) : region3::V3bPS(p, s));
  if (settings.m_toleranceMode == 0) return {.TSolved = true, .region = 3, .p = p, .T = T, .rho = rho};
  return region3::RefineRegion3PS(settings, p, s, rho, T);
}

// A two-phase state at the saturation temperature of p, its vapour fraction from the
// enthalpy or entropy; not limited to [0,1].
SolvedState TwoPhaseState(const CalcSettings& settings, double p, double value,
                          double (*property)(const SaturatedPoint&)) {
  const double T = SaturationTemperature(p);
  const SaturatedPair line = SaturatedPairAt(settings, T);
  const double x = FractionOnLine(value, property(line.liquid), property(line.vapour));
  return {.TSolved = true, .region = 4, .p = p, .T = T, .x = x};
}

// In check-range mode the region-1 and region-2 solvers clamp their temperature to the ends
// of the solved range, 273.15 K and (region 2) 1073.15 K. A pair beyond the upper end (1378 K
// at 100 MPa and 5e6 J/kg) then has the properties of the clamped temperature, while its
// state keeps the temperature it really has, which the end checks of the callers judge.
// Below 273.15 K the clamp is right only for a state at 273.15 K that rounding put just
// below (within the tolerance of the refinement): any other pair there is liquid below its
// normal melting temperature, which the (p,T) range holds down to the melting line (268 K at
// 100 MPa), or ice, or vapour below the triple point. Its state keeps its own temperature,
// the properties are those of that temperature, and the end checks judge it by the (p,T)
// range: sub-zero liquid is answered, the rest refused.
SolvedState OwnTemperatureBelowRange(const CalcSettings& settings, SolvedState state) {
  state.UnclampBelow(kLowestTemperature, settings.m_tolerance);
  return state;
}

SolvedState SolveInRegionPH(const CalcSettings& settings, int region, double p, double h) {
  switch (region) {
    case 1:
      return OwnTemperatureBelowRange(settings, region1::T1PH(settings, p, h));
    case 2:
      return OwnTemperatureBelowRange(settings, region2::T2PH(settings, p, h));
    case 3:
      return SolveRegion3PH(settings, p, h);
    case 4:
      return TwoPhaseState(settings, p, h, EnthalpyAt);
    case 5:
      return region5::T5PH(settings, p, h);
    default:
      Fail(ErrorUnknownArea);
  }
}

SolvedState SolvePH(const CalcSettings& settings, double p, double h) {
  return SolveInRegionPH(settings, RegionPH(settings, p, h), p, h);
}

SolvedState SolvePS(const CalcSettings& settings, double p, double s,
                    Region3Density density = Region3Density::kSolved) {
  switch (RegionPS(settings, p, s)) {
    case 1:
      return OwnTemperatureBelowRange(settings, region1::T1PS(settings, p, s));
    case 2:
      return OwnTemperatureBelowRange(settings, region2::T2PS(settings, p, s));
    case 3: {
      if (density == Region3Density::kSolved) return SolveRegion3PS(settings, p, s);
      SolvedState state = region3::T3PS(settings, p, s);
      state.rho = region3::D3PT(settings, p, state.T);
      return state;
    }
    case 4:
      return TwoPhaseState(settings, p, s, EntropyAt);
    case 5:
      return region5::T5PS(settings, p, s);
    default:
      Fail(ErrorUnknownArea);
  }
}

// The 14 outputs of a single-phase state of region 1, 2 or 5 at (p,T).
StateProperties SinglePhase(int region, double p, double T) {
  StateProperties out;
  switch (region) {
    case 1:
      region1::AllProperties1PT(p, T, out);
      break;
    case 5:
      region5::AllProperties5PT(p, T, out);
      break;
    default:
      region2::AllProperties2PT(p, T, out);
      break;
  }
  return out;
}

// The thermal conductivity at (p,T) in the region the pair was found in (region 3 at the
// density of (p,T)): a state on a region boundary keeps the conductivity of its own side.
double Conductivity(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 1:
      return region1::ThermCond1PT(p, state.T);
    case 3:
      return region3::ThermCond3PT(settings, p, state.T);
    case 5:
      return region5::ThermCond5PT(p, state.T);
    default:
      return region2::ThermCond2PT(p, state.T);
  }
}

// One property of a solved state: a function of (p,T) in regions 1, 2, 5, of (rho,T) in
// region 3, of (T,x) in region 4.
using PropertyPT = double (*)(double, double);
using PropertyRT = double (*)(double, double);
using PropertyTX = double (*)(const CalcSettings&, double, double);

template <PropertyPT r1, PropertyPT r2, PropertyRT r3, PropertyPT r5, PropertyTX r4>
double Property(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 1:
      return r1(p, state.T);
    case 2:
      return r2(p, state.T);
    case 3:
      return r3(state.rho, state.T);
    case 5:
      return r5(p, state.T);
    default:
      return r4(settings, state.T, state.x);
  }
}

double Reciprocal(double rho, double) { return 1.0 / rho; }

constexpr auto Volume = Property<region1::V1PT, region2::V2PT, Reciprocal, region5::V5PT, VSTX>;
constexpr auto InternalEnergy = Property<region1::U1PT, region2::U2PT, region3::U3RT, region5::U5PT, USTX>;
constexpr auto Entropy = Property<region1::S1PT, region2::S2PT, region3::S3RT, region5::S5PT, SSTX>;
constexpr auto Enthalpy = Property<region1::H1PT, region2::H2PT, region3::H3RT, region5::H5PT, HSTX>;
constexpr auto Cp = Property<region1::Cp1PT, region2::Cp2PT, region3::Cp3RT, region5::Cp5PT, CpSTX>;
constexpr auto Cv = Property<region1::Cv1PT, region2::Cv2PT, region3::Cv3RT, region5::Cv5PT, CvSTX>;
constexpr auto SpeedOfSound = Property<region1::W1PT, region2::W2PT, region3::W3RT, region5::W5PT, WSTX>;

// Along the saturation line an isenthalpic change of a two-phase state follows dT/dp of
// the line.
double JouleThompsonTwoPhase(const CalcSettings&, double T, double) { return 1.0 / SaturationPressureSlope(T); }
constexpr auto JouleThompson = Property<region1::JouleThompson1PT, region2::JouleThompson2PT,
                                        region3::JouleThompson3RT, region5::JouleThompson5PT, JouleThompsonTwoPhase>;

double DynamicViscosity(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 3:
      return DynVisRhoT(state.rho, state.T);
    case 4:
      return DynVisSTX(settings, state.T, state.x);
    default:
      return DynVisRhoT(1.0 / Volume(settings, p, state), state.T);
  }
}

double KinematicViscosity(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 3:
      return DynVisRhoT(state.rho, state.T) / state.rho;
    case 4:
      return KinVisSTX(settings, state.T, state.x);
    default: {
      const double v = Volume(settings, p, state);
      return DynVisRhoT(1.0 / v, state.T) * v;
    }
  }
}

double ThermalConductivity(const CalcSettings& settings, double p, const SolvedState& state) {
  if (state.region == 4) return ThermCondSTX(settings, state.T, state.x);
  return Conductivity(settings, p, state);
}

double Prandtl(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 3:
      return region3::Cp3RT(state.rho, state.T) * DynVisRhoT(state.rho, state.T) /
             Conductivity(settings, p, state);
    case 4:
      return PrandtleSTX(settings, state.T, state.x);
    default: {
      const StateProperties out = SinglePhase(state.region, p, state.T);
      return out.dhdTp * DynVisRhoT(1.0 / out.v, state.T) / ThermCond(state.T, out);
    }
  }
}

// The isentropic exponent of an ideal gas with the state's speed of sound, w^2/(p v).
double IsentropicExponent(const CalcSettings& settings, double p, const SolvedState& state) {
  switch (state.region) {
    case 3: {
      const double w = region3::W3RT(state.rho, state.T);
      return w * w * state.rho / p;
    }
    case 4:
      return KSTX(settings, state.T, state.x);
    default: {
      const StateProperties out = SinglePhase(state.region, p, state.T);
      return out.w * out.w / (p * out.v);
    }
  }
}

double Temperature(const CalcSettings&, double, const SolvedState& state) { return state.T; }

}  // namespace

// Each property with the state it was evaluated at.
// The state is built in the result, and the property evaluated from it there.
#define QEL_PROPERTY_PH(name, property)                                     \
  Solved<double> name(const CalcSettings& settings, double p, double h) { \
    Solved<double> solved{0.0, SolvePH(settings, p, h)};                   \
    solved.value = property(settings, p, solved.state);                    \
    return solved;                                                         \
  }
#define QEL_PROPERTY_PS(name, property, ...)                                        \
  Solved<double> name(const CalcSettings& settings, double p, double s) {          \
    Solved<double> solved{0.0, SolvePS(settings, p, s __VA_OPT__(, ) __VA_ARGS__)}; \
    solved.value = property(settings, p, solved.state);                            \
    return solved;                                                                 \
  }

QEL_PROPERTY_PH(TPH, Temperature)
QEL_PROPERTY_PH(VPH, Volume)
QEL_PROPERTY_PH(UPH, InternalEnergy)
QEL_PROPERTY_PH(SPH, Entropy)
QEL_PROPERTY_PH(CvPH, Cv)
QEL_PROPERTY_PH(WPH, SpeedOfSound)
QEL_PROPERTY_PH(JouleThompsonPH, JouleThompson)
QEL_PROPERTY_PH(KPH, IsentropicExponent)

QEL_PROPERTY_PS(TPS, Temperature)
QEL_PROPERTY_PS(VPS, Volume)
QEL_PROPERTY_PS(UPS, InternalEnergy)
QEL_PROPERTY_PS(HPS, Enthalpy)
QEL_PROPERTY_PS(CvPS, Cv, Region3Density::kOfPressureAndTemperature)
QEL_PROPERTY_PS(WPS, SpeedOfSound, Region3Density::kOfPressureAndTemperature)
QEL_PROPERTY_PS(JouleThompsonPS, JouleThompson)
QEL_PROPERTY_PS(KPS, IsentropicExponent)

// The members whose two-phase value is not the linear mixture: refused in check-range mode
// once the state is known to be two-phase, before any mixture is formed.
#define QEL_REFUSABLE_PROPERTY(name, solve, property, ...)                                        \
  Refusable<Solved<double>> name(const CalcSettings& settings, double p, double y) {             \
    Solved<double> solved{0.0, solve(settings, p, y __VA_OPT__(, ) __VA_ARGS__)};                \
    if (solved.state.region == 4 && settings.m_checkRangeMode) return Refusal{ErrorOutOfRange}; \
    solved.value = property(settings, p, solved.state);                                          \
    return solved;                                                                               \
  }

QEL_REFUSABLE_PROPERTY(CpPH, SolvePH, Cp)
QEL_REFUSABLE_PROPERTY(DynVisPH, SolvePH, DynamicViscosity)
QEL_REFUSABLE_PROPERTY(KinVisPH, SolvePH, KinematicViscosity)
QEL_REFUSABLE_PROPERTY(PrandtlePH, SolvePH, Prandtl)
QEL_REFUSABLE_PROPERTY(ThermCondPH, SolvePH, ThermalConductivity)
QEL_REFUSABLE_PROPERTY(CpPS, SolvePS, Cp, Region3Density::kOfPressureAndTemperature)
QEL_REFUSABLE_PROPERTY(DynVisPS, SolvePS, DynamicViscosity)
QEL_REFUSABLE_PROPERTY(KinVisPS, SolvePS, KinematicViscosity)
QEL_REFUSABLE_PROPERTY(PrandtlePS, SolvePS, Prandtl)
QEL_REFUSABLE_PROPERTY(ThermCondPS, SolvePS, ThermalConductivity)

#undef QEL_PROPERTY_PH
#undef QEL_PROPERTY_PS
#undef QEL_REFUSABLE_PROPERTY

namespace {

// A density derivative of (p,h): the region's derivative at (p,T) in regions 1, 2, 5, the
// mixture's at (T_s, x) in region 4; region 3 has none. The region is known before
// anything is solved, so region 3 fails at once.
Solved<double> DensityDerivativePH(const CalcSettings& settings, double p, double h, PropertyPT r1, PropertyPT r2,
                                   PropertyPT r5, PropertyTX r4) {
  const int region = RegionPH(settings, p, h);
  if (region == 3) Fail(ErrorNotImplemented);
  const SolvedState state = SolveInRegionPH(settings, region, p, h);
  switch (region) {
    case 1:
      return {r1(p, state.T), state};
    case 2:
      return {r2(p, state.T), state};
    case 5:
      return {r5(p, state.T), state};
    default:
      return {r4(settings, state.T, state.x), state};
  }
}

}  // namespace

Solved<double> DDDPhPH(const CalcSettings& settings, double p, double h) {
  return DensityDerivativePH(settings, p, h, region1::DDDPh1PT, region2::DDDPh2PT, region5::DDDPh5PT, DDDPhSTX);
}

Solved<double> DDDHpPH(const CalcSettings& settings, double p, double h) {
  return DensityDerivativePH(settings, p, h, region1::DDDHp1PT, region2::DDDHp2PT, region5::DDDHp5PT, DDDHpSTX);
}

}  // namespace qel::steam
