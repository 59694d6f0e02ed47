// IAPWS-IF97 region 1, the compressed liquid: the basic equation
// g/(RT) = gamma(pi, tau) at (p,T), the backward equations T1(p,h), T1(p,s) (IF97) and
// p1(h,s) (SR2-01), their refinement by Newton iteration and the (h,s), (rho,h) solvers.
// SI units throughout: p in Pa, T in K, v in m3/kg, rho in kg/m3, u and h in J/kg,
// s, cp, cv in J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// No function tests its arguments against the limits of region 1; outside them the
// equations are evaluated as they stand and may return non-finite values.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"
#include "state_properties.h"

namespace qel::steam::region1 {

constexpr double kReducingTemperature = 1386.0;  // T*, K

// ---- Properties of the basic equation at (p,T). ----
double V1PT(double p, double T);             // specific volume
double D1PT(double p, double T);             // density
double U1PT(double p, double T);             // specific internal energy
double S1PT(double p, double T);             // specific entropy
double H1PT(double p, double T);             // specific enthalpy
double Cp1PT(double p, double T);            // isobaric heat capacity
double Cv1PT(double p, double T);            // isochoric heat capacity
double W1PT(double p, double T);             // speed of sound
double JouleThompson1PT(double p, double T);  // Joule-Thomson coefficient
// H1PT and S1PT with their bits, in one call.
EnthalpyEntropy EnthalpyEntropy1PT(double p, double T);

// All 14 outputs; the derived outputs by DeriveStateProperties.
// Returns 1.0.
double AllProperties1PT(double p, double T, StateProperties& out);

// Thermal conductivity (IAPWS 2011 with its critical enhancement) at (p,T) from one set of
// powers of the basic equation: the density and its pressure derivative always, the heat
// capacities only where the enhancement needs them. The same number as the conductivity of
// the AllProperties1PT outputs.
double ThermCond1PT(double p, double T);

// (drho/dp)_h and (drho/dh)_p.
double DDDPh1PT(double p, double T);
double DDDHp1PT(double p, double T);

// ---- Backward equations, evaluated as they stand. ----
double BackwardEquationT1PH(double p, double h);  // T1(p,h), IF97 Eq. 11
double BackwardEquationT1PS(double p, double s);  // T1(p,s), IF97 Eq. 13
double BackwardEquationP1HS(double h, double s);  // p1(h,s), SR2-01 Eq. 1

// ---- Solvers; each returns the state it solved, of region 1. ----
// T from (p,h) and from (p,s): the backward value, refined by Newton on the basic equation
// in tolerance mode; in check-range mode a refined T below 273.15 K is clamped there (the
// state says so and keeps the refined value). Throw ErrorNoRoot.
SolvedState T1PH(const CalcSettings& s, double p, double h);
SolvedState T1PS(const CalcSettings& s, double p, double entropy);

// p and T from (h,s): the backward p1(h,s) and T1(p,h); in tolerance mode p limited to
// 0..100 MPa and T raised to 273.15 K, then both refined by RefineRegion1HS.
SolvedState PT1HS(const CalcSettings& s, double h, double entropy);
// p from (h,s): without tolerance mode the backward pressure alone (no temperature solved),
// with it PT1HS.
SolvedState P1HS(const CalcSettings& s, double h, double entropy);

// 2-D Newton in (p,T) on h(p,T) = h, s(p,T) = s from the start (p, T). Throws ErrorNoRoot.
SolvedState RefineRegion1HS(const CalcSettings& s, double h, double entropy, double p, double T);

// 2-D Newton in (p,T) on v(p,T) = 1/rho, h(p,T) = h from the start (p, T). Throws
// ErrorNoRoot.
SolvedState SolveRegion1RH(const CalcSettings& s, double rho, double h, double p, double T);

}  // namespace qel::steam::region1
