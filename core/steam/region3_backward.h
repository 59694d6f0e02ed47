// Region 3 of IAPWS-IF97 given by other pairs than (rho,T): the backward equations
// T(p,h), v(p,h), T(p,s), v(p,s) of subregions 3a and 3b (IAPWS SR3-03) and p(h,s)
// (IAPWS SR4-04), the boundaries that divide the subregions, and the Newton iterations
// that refine a backward estimate on the basic equation of region3.h until it meets the
// given pair (tolerance mode).
// SI units throughout: p in Pa, T in K, rho in kg/m3, v in m3/kg, h in J/kg, s in J/(kg K).
// Nothing here tests whether a pair lies in region 3; the callers decide that.
// The solvers return the state they solved: the temperature and, where they solve them, the
// pressure and the density.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"

namespace qel::steam::region3 {

// Entropy of the critical point, the 3a/3b boundary of the (p,s) and (h,s) equations:
// 3a for s <= kCriticalEntropy, 3b above.
constexpr double kCriticalEntropy = 4412.02148223476;  // J/(kg K)

// The 3a/3b boundary of the (p,h) equations, h_3ab(p): 3a for h <= EnthalpyB3ab(p).
double EnthalpyB3ab(double p);

// ---- Backward equations of the subregions, evaluated as they stand. ----
double T3aPH(double p, double h);
double T3bPH(double p, double h);
double V3aPH(double p, double h);
double V3bPH(double p, double h);
double T3aPS(double p, double s);
double T3bPS(double p, double s);
double V3aPS(double p, double s);
double V3bPS(double p, double s);
double P3aHS(double h, double s);
double P3bHS(double h, double s);

// ---- Solvers. ----
// In tolerance mode the backward values are refined on the basic equation; with it off
// they are the results. ErrorNoRoot when a refinement reaches the iteration limit, and at
// once when its residuals are not finite (they could never meet the stop test).

// T from (p,h), subregion by h_3ab(p): the backward T, in tolerance mode refined together
// with the density (which only the refinement solves).
SolvedState T3PH(const CalcSettings& settings, double p, double h);
// v from (p,h): the backward v, in tolerance mode refined together with T; the state holds
// the temperature of the refinement (none without tolerance mode).
Solved<double> V3PH(const CalcSettings& settings, double p, double h);
// The same from (p,s), subregion by the critical entropy.
SolvedState T3PS(const CalcSettings& settings, double p, double s);
Solved<double> V3PS(const CalcSettings& settings, double p, double s);

// 2-D Newton in (rho,T) on h(rho,T) = h, p(rho,T) = p (s(rho,T) = s) from the start
// (rho, T); stops when both steps are below the tolerance times the start values.
SolvedState RefineRegion3PH(const CalcSettings& settings, double p, double h, double rho, double T);
SolvedState RefineRegion3PS(const CalcSettings& settings, double p, double s, double rho, double T);
// 2-D Newton in (rho,T) on h(rho,T) = h, s(rho,T) = s; stops on the residuals (the step
// of the pass whose residuals meet the tolerance is still taken). Solves no pressure.
SolvedState RefineRegion3HS(const CalcSettings& settings, double h, double s, double rho, double T);

// p from (h,s) (p3a for s <= the critical entropy, else p3b): the backward pressure alone
// without tolerance mode; with it the state refined on (h,s), p from the basic equation.
SolvedState P3HS(const CalcSettings& settings, double h, double s);
// p and T from (h,s): the backward p and T(p,h), in tolerance mode refined, p from the
// basic equation.
SolvedState PT3HS(const CalcSettings& settings, double h, double s);
// p and T from the backward equations alone: p(h,s), then T(p,h).
SolvedState BackwardT3HS(double h, double s);
// T from (h,s): the backward p and T(p,h); in tolerance mode refined from the backward
// pressure limited to 100 MPa, and in check-range mode p from the basic equation at the
// refined state (else the start pressure).
SolvedState T3HS(const CalcSettings& settings, double h, double s);
// v from (h,s); the state holds the backward p (and T in tolerance mode).
Solved<double> V3HS(const CalcSettings& settings, double h, double s);
// rho and T from (h,s): the backward p, T(p,h) and v(p,s), (rho,T) refined in tolerance
// mode; the state's pressure stays the backward one.
SolvedState RT3HS(const CalcSettings& settings, double h, double s);

// T from (rho,h) by Newton's method on h(rho,T) = h at fixed rho from T0; stops when the
// residual before a step is within h * tolerance (that step still taken).
SolvedState SolveRegion3RH(const CalcSettings& settings, double rho, double h, double T0);

// The density derivatives (drho/dp)_h and (drho/dh)_p are not provided in region 3:
// always ErrorNotImplemented.
[[noreturn]] double DensityDerivative3PT(double p, double T);

}  // namespace qel::steam::region3
