// Two-phase states found from other inputs: the temperature and vapour fraction of a wet
// state given by specific enthalpy and entropy, and the vapour fraction at the end of an
// expansion (or compression) with a given internal efficiency.
// SI units: T in K, p in Pa, h in J/kg, s in J/(kg K); x without unit.
// Failures: ErrorNoRoot when the temperature bisection reaches the iteration limit, or can
// halve its bracket no further, without closing it to the tolerance, and at once for a
// mixture enthalpy that is not finite (arguments that are not); ErrorOutOfRange when the
// bisection closes on the lower end of its bracket (the ice point 273.15 K of the whole line)
// where the mixture does not reproduce (h,s), a pair below the triple line, and when an
// expansion does not end in the two-phase region; codes of the saturated states and of the
// (p,T), (p,T,x) and (p,s) operations pass through.
#pragma once
#include "../calc_settings.h"
#include "../solved_state.h"
#include "steam_calculator.h"

namespace qel::steam {

// The saturated-vapour entropy at 623.15 K: up to it the wet state is found by bisection
// over the whole line, above it from the saturation temperature of (h,s).
constexpr double kWetBisectionEntropyLimit = 5210.88782493073;

// Bisection on T in [lowerT, upperT] for the mixture at T whose vapour fraction by s
// (clamped to [0, 1]) has the enthalpy h; a T beyond the vapour line (s above s''(T)) or
// above the critical temperature lies above the root. On a stop at the critical or the
// ice-point temperature the state's x is that of the previous pass (NaN before any). The
// state: region 4, T and x.
SolvedState WetTemperatureBisection(const CalcSettings& settings, double h, double s, double lowerT, double upperT);

// Whether the mixture at T with the vapour fraction of s reproduces (h,s) to the tolerance.
bool MixtureReproduces(const CalcSettings& settings, double h, double s, double T);

// T and x of the wet state (h,s). Above kWetBisectionEntropyLimit, x is the unclamped
// fraction by s at the solved T.
SolvedState WetStateHS(const CalcSettings& settings, double h, double s);

// The end state at p1 after a process from (p0, T0) (or (p0, T0, x0)) whose enthalpy drop is
// efficiency times the isentropic one: two-phase, at the saturation temperature of p1 with
// its vapour fraction; ErrorOutOfRange when it is not two-phase.
SolvedState ExpansionVaporFraction(const CSteamCalculator& calculator, double p0, double T0, double p1,
                                   double efficiency);
SolvedState ExpansionVaporFractionPTX(const CSteamCalculator& calculator, double p0, double T0, double x0,
                                      double p1, double efficiency);

// The wet state (h,s) with, in check-range mode, the saturation pressure of its T as its
// solved pressure (for the end check of a caller).
SolvedState TSHS(const CalcSettings& settings, double h, double s);

}  // namespace qel::steam
