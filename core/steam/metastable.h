// The IF97 supplementary equation for metastable (supercooled) vapour: the vapour form
// g/(RT) = gamma0 + gammar of region 2 with its own residual part and two ideal-gas
// coefficients of its own, valid from the saturated-vapour line to the 5 % equilibrium-
// moisture line up to 10 MPa.
// SI units throughout: p in Pa, T in K, v in m3/kg, u and h in J/kg, s, cp, cv in
// J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// Nothing here tests its arguments or throws: any (p,T) is evaluated as the equation
// stands, also stable vapour or liquid states, and p <= 0 gives values that are not finite.
#pragma once

#include "state_properties.h"

namespace qel::steam::metastable {

double VMSPT(double p, double T);                // specific volume
double UMSPT(double p, double T);                // specific internal energy
double SMSPT(double p, double T);                // specific entropy
double HMSPT(double p, double T);                // specific enthalpy
double CpMSPT(double p, double T);               // isobaric heat capacity
double CvMSPT(double p, double T);               // isochoric heat capacity
double WMSPT(double p, double T);                // speed of sound
double JouleThompsonMSPT(double p, double T);    // Joule-Thomson coefficient

// All 14 outputs in one pass over the tables. Returns 1.0.
double AllPropertiesMSPT(double p, double T, StateProperties& out);

}  // namespace qel::steam::metastable
