// IAPWS-IF97 region 2, the vapour: the basic equation g/(RT) = gamma0 + gammar at (p,T),
// the backward equations T(p,h) and T(p,s) of subregions 2a, 2b and 2c (IF97), the
// backward equations p(h,s) of the same subregions (IAPWS SR2-01), the subregion
// boundaries, their refinement by Newton iteration on the basic equation and the solvers
// for (h,s) and (rho,h) inputs.
// SI units throughout: p in Pa, T in K, v in m3/kg, rho in kg/m3, u and h in J/kg,
// s, cp, cv in J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// No function tests its arguments against the limits of region 2; outside them the
// equations are evaluated as they stand and may return non-finite values.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"
#include "../numeric/power_sum.h"
#include "state_properties.h"

namespace qel::steam::region2 {

constexpr double kReducingTemperature = 540.0;  // T*, K

// Ideal-gas part gamma0 = ln(pi) + sum n0 tau^J0 (IF97 Table 10), rows {0, J0, n0}, in the
// form of vapour_gibbs.h. The metastable-vapour equation shares it with its first two
// coefficients replaced, so the table is public.
inline constexpr Term kIdealGasTerms[] = {
    {0, 0, -0.96927686500217e1},  {0, 1, 0.10086655968018e2},  {0, -5, -0.56087911283020e-2},
    {0, -4, 0.71452738081455e-1}, {0, -3, -0.40710498223928},  {0, -2, 0.14240819171444e1},
    {0, -1, -0.43839511319450e1}, {0, 2, -0.28408632460772},   {0, 3, 0.21268463753307e-1},
};

// ---- Properties of the basic equation at (p,T). ----
double V2PT(double p, double T);              // specific volume
double D2PT(double p, double T);              // density
double U2PT(double p, double T);              // specific internal energy
double S2PT(double p, double T);              // specific entropy
double H2PT(double p, double T);              // specific enthalpy
double Cp2PT(double p, double T);             // isobaric heat capacity
double Cv2PT(double p, double T);             // isochoric heat capacity
double W2PT(double p, double T);              // speed of sound
double JouleThompson2PT(double p, double T);  // Joule-Thomson coefficient
// H2PT and S2PT with their bits, in one call.
EnthalpyEntropy EnthalpyEntropy2PT(double p, double T);

// All 14 outputs in one pass over the tables. Returns 1.0.
double AllProperties2PT(double p, double T, StateProperties& out);

// Thermal conductivity (IAPWS 2011 with its critical enhancement) at (p,T), the same number
// as the conductivity of the AllProperties2PT outputs.
double ThermCond2PT(double p, double T);

// (drho/dp)_h and (drho/dh)_p.
double DDDPh2PT(double p, double T);
double DDDHp2PT(double p, double T);

// ---- Backward equations of the subregions, evaluated as they stand. ----
double T2aPH(double p, double h);
double T2bPH(double p, double h);
double T2cPH(double p, double h);
double T2aPS(double p, double s);
double T2bPS(double p, double s);
double T2cPS(double p, double s);
double P2aHS(double h, double s);
double P2bHS(double h, double s);
double P2cHS(double h, double s);

// ---- Subregion boundaries. ----
// The B2bc line between 2b and 2c: pressure from enthalpy (IF97 Eq. 20) and its inverse
// (Eq. 21, not finite below 4.5257578905948 MPa).
double PressureB2bc(double h);
double EnthalpyB2bc(double p);
// The 2a/2b boundary of the (h,s) equations: h_2ab(s) (SR2-01).
double EnthalpyB2ab(double s);

// ---- Solvers; each returns the state it solved, of region 2. ----
// T from (p,h) and from (p,s): subregion by the IF97 rules, the backward value refined by
// Newton on the basic equation in tolerance mode from a start within 273.15 K to 1073.15 K;
// in check-range mode a refined T beyond these ends is clamped to them (the state says so
// and keeps the refined value). Throw ErrorNoRoot.
SolvedState T2PH(const CalcSettings& settings, double p, double h);
SolvedState T2PS(const CalcSettings& settings, double p, double s);

// p from (h,s) by the SR2-01 equations: without tolerance mode the backward pressure alone
// (no temperature solved), with it refined together with T from the backward start.
SolvedState P2HS(const CalcSettings& settings, double h, double s);
// p and T from (h,s).
SolvedState PT2HS(const CalcSettings& settings, double h, double s);

// 2-D Newton in (p,T) on h(p,T) = h, s(p,T) = s from the start (p, T), near the state (a
// start of the backward equations): it keeps its first Jacobian while that converges.
// Throws ErrorNoRoot.
SolvedState RefineRegion2HS(const CalcSettings& settings, double h, double s, double p, double T);
// The same by plain Newton steps from a dilute warm vapour (100 Pa, 400 K), for pairs beyond
// the range of the backward equations (in either tolerance mode).
SolvedState SolveRegion2HSFromDiluteVapour(const CalcSettings& settings, double h, double s);

// 2-D Newton in (p,T) on v(p,T) = 1/rho, h(p,T) = h from the start (p, T). Throws
// ErrorNoRoot.
SolvedState SolveRegion2RH(const CalcSettings& settings, double rho, double h, double p, double T);

}  // namespace qel::steam::region2
