// IAPWS-IF97 region 1, the compressed liquid (Part 2.102): the basic equation
// g/(RT) = gamma(pi, tau) at (p,T), the backward equations T1(p,h), T1(p,s) (IF97) and
// p1(h,s) (SR2-01), their refinement by Newton iteration and the (h,s), (rho,h) solvers.
// SI units throughout: p in Pa, T in K, v in m3/kg, rho in kg/m3, u and h in J/kg,
// s, cp, cv in J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// No function tests its arguments against the limits of region 1; outside them the
// equations are evaluated as they stand and may return non-finite values.
#pragma once

#include "../calc_settings.h"
#include "state_properties.h"

namespace qel::steam::region1 {

constexpr double kReducingTemperature = 1386.0;  // T*, K

// ---- Properties of the basic equation at (p,T); the Part's operation in brackets. ----
double V(double p, double T);             // specific volume (V1PT)
double D(double p, double T);             // density (D1PT)
double U(double p, double T);             // specific internal energy (U1PT)
double S(double p, double T);             // specific entropy (S1PT)
double H(double p, double T);             // specific enthalpy (H1PT)
double Cp(double p, double T);            // isobaric heat capacity (Cp1PT)
double Cv(double p, double T);            // isochoric heat capacity (Cv1PT)
double W(double p, double T);             // speed of sound (W1PT)
double JouleThomson(double p, double T);  // Joule-Thomson coefficient (JouleThompson1PT)

// All 14 outputs (AllProperties1PT); the derived outputs by DeriveStateProperties.
// Returns 1.0.
double AllProperties(double p, double T, StateProperties& out);

// (drho/dp)_h (DDDPh1PT) and (drho/dh)_p (DDDHp1PT).
double DDDPh(double p, double T);
double DDDHp(double p, double T);

// ---- Backward equations, evaluated as they stand (no settings, no solved state). ----
double TphBackward(double p, double h);  // T1(p,h), IF97 Eq. 11
double TpsBackward(double p, double s);  // T1(p,s), IF97 Eq. 13
double PhsBackward(double h, double s);  // p1(h,s), SR2-01 Eq. 1

// ---- Operations of the Part that record the solved state. ----
// BackwardT1PH, BackwardT1PS: the backward value, written to m_solvedT.
double BackwardTPH(CalcSettings& s, double p, double h);
double BackwardTPS(CalcSettings& s, double p, double entropy);
// BackwardP1HS: the backward value, written to m_solvedP.
double BackwardPHS(CalcSettings& s, double h, double entropy);

// T1PH, T1PS: the backward value, refined by Newton on the basic equation in tolerance
// mode; clamped to 273.15 K in check-range mode on the refined path. Throws ErrorNoRoot.
double TPH(CalcSettings& s, double p, double h);
double TPS(CalcSettings& s, double p, double entropy);

// P1HS: p from (h,s); in tolerance mode refined together with T by RefineHS.
double PHS(CalcSettings& s, double h, double entropy);
// PT1HS: p and T from (h,s); returns 1.0.
double PTHS(CalcSettings& s, double h, double entropy, double& p, double& T);
// T1HS: T from (h,s).
double THS(CalcSettings& s, double h, double entropy);

// RefineRegion1HS: 2-D Newton in (p,T) on h(p,T) = h, s(p,T) = s from the given start.
// Returns 1.0; throws ErrorNoRoot.
double RefineHS(CalcSettings& s, double h, double entropy, double& p, double& T);

// SolveRegion1RH: 2-D Newton in (p,T) on v(p,T) = 1/rho, h(p,T) = h from the caller's
// start values. Returns 1.0; throws ErrorNoRoot.
double SolveRH(CalcSettings& s, double rho, double h, double& p, double& T);

}  // namespace qel::steam::region1
