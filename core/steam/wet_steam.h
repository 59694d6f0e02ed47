// Wet steam: the two-phase mixture of saturated liquid (') and saturated vapour ('') at one
// temperature T [K], given by the vapour fraction x (0 liquid, 1 vapour), and the vapour
// fraction from T and one property of the mixture.
//
// The mixture values come from the two saturated states at T (saturated_states.h), the slope
// D = dp_s/dT of the saturation line and the transport equations at the line densities.
// Volume, energies, entropy and enthalpy mix linearly by x. The mixture's isentropic
// compressibility is kappa = (dv/dp)_s = -cv_mix / (T D^2), cv_mix the linear mixture of the
// isochoric heat capacities on the two-phase side of the lines; the isentropic exponent is
// k = -v / (p_s kappa) and the speed of sound w = (v p_s k)^(1/2).
//
// The isobaric heat capacity and the transport properties do not mix linearly across the
// two-phase region (cp is not even finite there): while check-range mode is on, their
// mixtures and the vapour fractions from them are refused with ErrorOutOfRange at once;
// with it off they are the linear mixtures by x.
//
// Nothing here tests T or x: x outside [0, 1] extrapolates along the line. Codes of the
// saturated states (ErrorNoRoot from the region-3 density iteration above 623.15 K) pass
// through. SI units throughout.
#pragma once

#include "../calc_settings.h"
#include "saturated_states.h"

namespace qel::steam {

// Both saturated states at T, each solved once.
struct SaturatedPair {
  SaturatedPoint liquid;
  SaturatedPoint vapour;
};
SaturatedPair SaturatedPairAt(const CalcSettings& s, double T);

// (1 - x) liquid + x vapour.
inline double MixLinearly(double liquid, double vapour, double x) { return (1 - x) * liquid + x * vapour; }
// The inverse of MixLinearly, unclamped: (y - y') / (y'' - y').
inline double FractionOnLine(double y, double liquid, double vapour) { return (y - liquid) / (vapour - liquid); }

// Throws ErrorOutOfRange while check-range mode is on: the start of every operation whose
// two-phase value is not the linear mixture.
void RefuseNonLinearMixture(const CalcSettings& s);

// ---- Properties of the mixture by (T, x). ----
double VSTX(const CalcSettings& s, double T, double x);
// rho' rho'' / ((1 - x) rho'' + x rho').
double DSTX(const CalcSettings& s, double T, double x);
double USTX(const CalcSettings& s, double T, double x);
double SSTX(const CalcSettings& s, double T, double x);
double HSTX(const CalcSettings& s, double T, double x);
// Refused in check-range mode.
double CpSTX(const CalcSettings& s, double T, double x);
// The mixture of the two-phase-side isochoric heat capacities.
double CvSTX(const CalcSettings& s, double T, double x);
double KSTX(const CalcSettings& s, double T, double x);
double WSTX(const CalcSettings& s, double T, double x);
// The transport mixtures, refused in check-range mode: conductivity by the IAPS 1985
// industrial equation, viscosity by the 2008 formulation, each at (1/v', T) and (1/v'', T).
double ThermCondSTX(const CalcSettings& s, double T, double x);
double DynVisSTX(const CalcSettings& s, double T, double x);
// (1 - x) v' eta' + x v'' eta''.
double KinVisSTX(const CalcSettings& s, double T, double x);
// (1 - x) Pr' + x Pr'', Pr = cp eta / lambda of each line.
double PrandtleSTX(const CalcSettings& s, double T, double x);
// (drho/dp)_h and (drho/dh)_p of the mixture.
double DDDPhSTX(const CalcSettings& s, double T, double x);
double DDDHpSTX(const CalcSettings& s, double T, double x);

// ---- Vapour fraction from T and one property, unclamped. ----
double XSTV(const CalcSettings& s, double T, double v);
double XSTU(const CalcSettings& s, double T, double u);
double XSTS(const CalcSettings& s, double T, double entropy);
double XSTH(const CalcSettings& s, double T, double h);
// The following four are refused in check-range mode.
double XSTCp(const CalcSettings& s, double T, double cp);
double XSTThermCond(const CalcSettings& s, double T, double lambda);
double XSTDynVis(const CalcSettings& s, double T, double eta);
double XSTKinVis(const CalcSettings& s, double T, double nu);
double XSTPrandtle(const CalcSettings& s, double T, double prandtl);
// With the two-phase-side isochoric heat capacities.
double XSTCv(const CalcSettings& s, double T, double cv);
// The root of w^2 = -v^2 / kappa in [0, 1] (a root within m_tolerance beyond 0 or 1 taken
// as that end); ErrorBadParameters when there is none.
double XSTW(const CalcSettings& s, double T, double w);
double XSTK(const CalcSettings& s, double T, double k);

}  // namespace qel::steam
