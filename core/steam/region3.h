// IAPWS-IF97 region 3, the near-critical region (623.15 K to the B23 line, up to
// 100 MPa). Its basic equation is a Helmholtz free energy f/(RT) = phi(delta, tau) in
// density and temperature, delta = rho/322 kg/m3, tau = 647.096 K/T, so every property
// is a function of (rho,T) and a state given by (p,T) needs its density first: a start
// volume from the library's own fits, refined by Newton's method on p(rho,T) = p.
// SI units throughout: p in Pa, T in K, rho in kg/m3, v in m3/kg, u and h in J/kg,
// s, cp, cv in J/(kg K), w in m/s, Joule-Thomson coefficient in K/Pa.
// Nothing here tests the state against the limits of region 3; outside them the equation
// is evaluated as it stands. At a density of zero or below the logarithmic term n1 ln delta
// is undefined, so the entropy and the all-properties outputs are not finite there.
#pragma once

#include "../calc_settings.h"
#include "state_properties.h"

namespace qel::steam::region3 {

// The reduced Helmholtz free energy phi and its derivatives at one (rho,T), each scaled by
// the powers of delta and tau in which it enters the property relations.
struct ReducedHelmholtz {
  double phi;              // phi
  double deltaPhiD;        // delta phi_delta
  double delta2PhiDD;      // delta^2 phi_delta,delta
  double tauPhiT;          // tau phi_tau
  double tau2PhiTT;        // tau^2 phi_tau,tau
  double deltaTauPhiDT;    // delta tau phi_delta,tau
};

// All six in one pass over the equation (for solvers that need several properties).
ReducedHelmholtz Helmholtz3RT(double rho, double T);
// The same derivatives without phi itself (left 0), which only the entropy needs: no
// logarithm. Each derivative has the bits of Helmholtz3RT's.
ReducedHelmholtz Helmholtz3RTDerivatives(double rho, double T);

// ---- Properties of the basic equation at (rho,T). ----
double P3RT(double rho, double T);               // pressure
double U3RT(double rho, double T);               // specific internal energy
double S3RT(double rho, double T);               // specific entropy
double H3RT(double rho, double T);               // specific enthalpy
// H3RT and S3RT with their bits, in one call.
EnthalpyEntropy EnthalpyEntropy3RT(double rho, double T);
double Cp3RT(double rho, double T);              // isobaric heat capacity
double Cv3RT(double rho, double T);              // isochoric heat capacity
double W3RT(double rho, double T);               // speed of sound
double JouleThompson3RT(double rho, double T);   // Joule-Thomson coefficient

// All 14 outputs at (rho,T). Returns 1.0.
double AllProperties3RT(double rho, double T, StateProperties& out);

// Thermal conductivity (IAPWS 2011 with its critical enhancement) at (rho,T): the same
// number as the conductivity of the AllProperties3RT outputs, the heat capacities evaluated
// only where the enhancement needs them.
double ThermCond3RT(double rho, double T);

// ---- Start volumes of (p,T). ----
// The library's seven correlations of the region-3 specific volume, each for its own part
// of the (p,T) plane; fits 1 to 6 are written in the distance from the critical point,
// fit 7 covers 40 MPa and above.
double InitialVolumeFit1(double p, double T);
double InitialVolumeFit2(double p, double T);
double InitialVolumeFit3(double p, double T);
double InitialVolumeFit4(double p, double T);
double InitialVolumeFit5(double p, double T);
double InitialVolumeFit6(double p, double T);
double InitialVolumeFit7(double p, double T);
// The start volume from the fit that covers (p,T).
double InitialVolumeRegion3(double p, double T);

// ---- Density of (p,T). ----
// Newton's method on p(rho,T) = p at fixed T from the start density rho0. Stops when the
// pressure residual before a step is within p * tolerance; that step is still applied.
// Only a positive density is ever accepted: a step that would leave zero or below is
// damped (a start at or below zero is stepped until it reaches positive densities).
// Throws ErrorNoRoot at the iteration limit, at once for a residual that is not finite
// (NaN or infinite inputs), which could never converge, and for an iteration that makes no
// more progress (the rules of IterationLimit).
double DensityRegion3(const CalcSettings& s, double p, double T, double rho0);

// The density of the saturated vapour at (p,T), p the saturation pressure of T above
// 623.15 K: DensityRegion3 from rho0, the auxiliary vapour density. Within a millikelvin
// below the critical temperature its result must also be a stable root of the vapour
// branch of the isotherm: below the critical density, where (dp/drho)_T > 0, with its own
// pressure within p * tolerance. In the last 34 microkelvin IF97's saturation pressure lies
// above the top of that branch (by under a millipascal), and the iteration lands on the
// liquid root, beyond the top or nowhere. Then the density of the vapour branch whose
// pressure comes nearest p: its root, or its top where p lies above it (there cp and the
// compressibility, which divide by (dp/drho)_T, grow without bound, as at any spinodal).
// At the critical temperature the one critical state of both lines. Throws ErrorNoRoot as
// DensityRegion3 does, and for a root of the branch that misses the tolerance.
double VapourDensityRegion3(const CalcSettings& s, double p, double T, double rho0);

// The density of (p,T) as every (p,T) property of region 3 takes it: the start fit, and
// in tolerance mode its refinement by DensityRegion3.
double D3PT(const CalcSettings& s, double p, double T);

// Thermal conductivity at (p,T), at the density of D3PT.
double ThermCond3PT(const CalcSettings& s, double p, double T);

// All 14 outputs at (p,T), at the density of D3PT. Returns 1.0.
double AllProperties3PT(const CalcSettings& s, double p, double T, StateProperties& out);

}  // namespace qel::steam::region3
