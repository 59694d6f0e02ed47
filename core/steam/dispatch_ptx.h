// Properties of water and steam given by pressure, temperature and vapour fraction. The
// pair (p,T) names the state; the vapour fraction counts only on the saturation line, that
// is where the region test RegionPT reports 4 (T within the relative tolerance of T_s(p)).
// There the property is that of the wet steam with vapour fraction x at the given T (not at
// T_s(p)); everywhere else x is ignored and the property is the single-phase one of the
// region RegionPT names (region 3 at the density of (p,T): the start fit, refined in
// tolerance mode).
//
// The conductivity and viscosity take their single-phase values from the (p,T) operations
// of the calculator, which choose the region by its own inline test. On the line they are
// the linear mixtures of the industrial conductivity and of the viscosity at the two line
// densities; like the two-phase cp, Prandtl number and kinematic viscosity they are refused
// while check-range mode is on: a returned ErrorOutOfRange once the state is known to lie on
// the line, before any mixture is formed.
//
// SI units: p in Pa, T in K, x dimensionless; results as in the (p,T) operations. Nothing
// here tests p, T or x (x outside [0, 1] extrapolates along the mixing line), and p and T
// being given, nothing here reports a solved state. Failures: ErrorNoRoot from the region-3
// density iteration (also of the saturated states above 623.15 K), ErrorUnknownArea for a
// region number outside 1..5.
#pragma once

#include "steam_calculator.h"

namespace qel::steam {

double VPTX(const CSteamCalculator& calculator, double p, double T, double x);    // specific volume
double DPTX(const CSteamCalculator& calculator, double p, double T, double x);    // density
double UPTX(const CSteamCalculator& calculator, double p, double T, double x);    // specific internal energy
double SPTX(const CSteamCalculator& calculator, double p, double T, double x);    // specific entropy
double HPTX(const CSteamCalculator& calculator, double p, double T, double x);    // specific enthalpy
Refusable<double> CpPTX(const CSteamCalculator& calculator, double p, double T, double x);   // isobaric heat capacity
double CvPTX(const CSteamCalculator& calculator, double p, double T, double x);   // isochoric heat capacity
double WPTX(const CSteamCalculator& calculator, double p, double T, double x);    // speed of sound
// On the line 1/(dp_s/dT) for every x.
double JouleThompsonPTX(const CSteamCalculator& calculator, double p, double T, double x);
Refusable<double> ThermCondPTX(const CSteamCalculator& calculator, double p, double T, double x);  // W/(m K)
Refusable<double> DynVisPTX(const CSteamCalculator& calculator, double p, double T, double x);     // Pa s

// Composed from the operations above the same way as the (p,T) methods compose them, so
// that a single-phase state gives the same number: Pr = cp eta / lambda, nu = v eta and the
// isentropic exponent k = w^2 / (v p); on the line the wet-steam values of (T, x).
Refusable<double> PrandtlePTX(const CSteamCalculator& calculator, double p, double T, double x);
Refusable<double> KinVisPTX(const CSteamCalculator& calculator, double p, double T, double x);  // m2/s
double KPTX(const CSteamCalculator& calculator, double p, double T, double x);

}  // namespace qel::steam
