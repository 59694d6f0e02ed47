// IAPWS-IF97 region 5, high-temperature steam (2007 revision, IAPWS R7-97(2012)): the basic
// equation g/(RT) = gamma0 + gammar at (p,T) and, since IF97 gives no backward equations
// here, the Newton solvers for T from (p,h) and (p,s), for p and T from (h,s) and from
// (rho,h), started from simple fits of this library.
// SI units throughout: p in Pa, T in K, v in m3/kg, rho in kg/m3, u and h in J/kg,
// s, cp, cv in J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// No function tests its arguments against the limits of region 5.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"
#include "state_properties.h"

namespace qel::steam::region5 {

constexpr double kReducingTemperature = 1000.0;  // T*, K

// ---- Properties of the basic equation at (p,T). ----
double V5PT(double p, double T);              // specific volume
double D5PT(double p, double T);              // density
double U5PT(double p, double T);              // specific internal energy
double S5PT(double p, double T);              // specific entropy
double H5PT(double p, double T);              // specific enthalpy
double Cp5PT(double p, double T);             // isobaric heat capacity
double Cv5PT(double p, double T);             // isochoric heat capacity
double W5PT(double p, double T);              // speed of sound
double JouleThompson5PT(double p, double T);  // Joule-Thomson coefficient

// All 14 outputs in one pass. Returns 1.0.
double AllProperties5PT(double p, double T, StateProperties& out);

// Thermal conductivity (IAPWS 2011 with its critical enhancement) at (p,T), the same number
// as the conductivity of the AllProperties5PT outputs.
double ThermCond5PT(double p, double T);

// (drho/dp)_h and (drho/dh)_p.
double DDDPh5PT(double p, double T);
double DDDHp5PT(double p, double T);

// ---- Start values of the solvers (rough fits over region 5, not results). ----
double StartTemperatureH(double h);             // T0(h)
double StartTemperatureS(double s);             // T0(s)
double StartPressureHS(double h, double s);     // p0(h,s)

// ---- Solvers; each returns the state it solved, of region 5. ----
// T from (p,h) and from (p,s) by Newton on the basic equation; in check-range mode a result
// within the stop bound above 2273.15 K is that end. Throw ErrorNoRoot.
SolvedState T5PH(const CalcSettings& settings, double p, double h);
SolvedState T5PS(const CalcSettings& settings, double p, double s);

// p and T from (h,s): the start fits refined by RefineRegion5HS.
SolvedState PT5HS(const CalcSettings& settings, double h, double s);

// 2-D Newton in (p,T) on h(p,T) = h, s(p,T) = s from the start (p, T). Throws ErrorNoRoot.
SolvedState RefineRegion5HS(const CalcSettings& settings, double h, double s, double p, double T);

// 2-D Newton in (p,T) on v(p,T) = 1/rho, h(p,T) = h from the start (p, T). Throws
// ErrorNoRoot.
SolvedState SolveRegion5RH(const CalcSettings& settings, double rho, double h, double p, double T);

}  // namespace qel::steam::region5
