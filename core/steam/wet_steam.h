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
// Nothing here tests T or x: x outside [0, 1] extrapolates along the line, and a vapour
// fraction from a property is returned as computed, but for one within rounding of a line
// end, which is that end (AtLineEnd). Codes of the saturated states (ErrorNoRoot from the
// region-3 density iteration above 623.15 K) pass through. SI units throughout.
#pragma once

#include <cmath>

#include "../calc_settings.h"
#include "saturated_states.h"

namespace qel::steam {

// (1 - x) liquid + x vapour.
inline double MixLinearly(double liquid, double vapour, double x) { return (1 - x) * liquid + x * vapour; }

// The density of the mixture, rho' rho'' / ((1 - x) rho'' + x rho') (the volumes mix
// linearly). At x = 0 and x = 1 it is the line's own density: the quotient rounds
// rho' rho'' / rho'' a unit away from rho' at about one line temperature in six (and
// rho' rho'' / rho' away from rho'' at one in eleven).
inline double MixtureDensity(double liquid, double vapour, double x) {
  if (x == 0) return liquid;
  if (x == 1) return vapour;
  return liquid * vapour / MixLinearly(vapour, liquid, x);
}

// ---- A vapour fraction near a line end. ----
// An inverse finds x as the zero of a residual r(x) built from the line values and the given
// property value. The value of a line end itself (or one within its rounding) gives an x that
// rounding can put a little beyond 0 or 1. Each term of r carries its roundings, from the
// mixture that gave the value and from the inverse formula: at most about a dozen (the speed
// of sound's terms the most, seven in w^2 alone), so r is off at a line end by no more than
// kLineEndRoundings units of roundoff (2^-53) of the sum of its terms' magnitudes there (its
// scale), and x by that over |dr/dx| there (its slope). Where the line ends' values lie
// close together (near the critical point) the slope is small and the bound wide with it.
constexpr double kLineEndRoundings = 16;
inline double RoundingAtLineEnd(double scale, double slope) {
  return kLineEndRoundings * 0x1p-53 * scale / std::fabs(slope);
}

// The one rule for every vapour fraction from a property at given T or p: an x no further
// beyond 0 than beyondLiquid (-0.0 among them), or beyond 1 than beyondVapour, is that end
// exactly; anything further out (and an x that is not finite) stays as computed, for the
// callers' range check or for extrapolation along the line.
inline double AtLineEnd(double x, double beyondLiquid, double beyondVapour) {
  if (!std::isfinite(x)) return x;
  if (x <= 0 && -x <= beyondLiquid) return 0.0;
  if (x > 1 && x - 1 <= beyondVapour) return 1.0;
  return x;
}

// x = n / d for a numerator and a denominator whose terms add up to nScale and dScale in
// magnitude: the residual n - x d has the scale nScale (+ dScale at x = 1) and the slope -d.
inline double FractionOfSums(double n, double nScale, double d, double dScale) {
  const double x = n / d;
  // Strictly inside the line (nearly every call) there is no end to round to, nor a bound
  // to divide out.
  if (x > 0 && x <= 1) return x;
  return AtLineEnd(x, RoundingAtLineEnd(nScale, d), RoundingAtLineEnd(nScale + dScale, d));
}

// The inverse of MixLinearly, (y - y') / (y'' - y'), unclamped but for the line ends.
inline double FractionOnLine(double y, double liquid, double vapour) {
  return FractionOfSums(y - liquid, std::fabs(y) + std::fabs(liquid), vapour - liquid,
                        std::fabs(vapour) + std::fabs(liquid));
}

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

// ---- Vapour fraction from T and one property, unclamped but for the line ends (AtLineEnd). ----
double XSTV(const CalcSettings& s, double T, double v);
// (rho' - rho) rho'' / (rho (rho' - rho'')).
double XSTD(const CalcSettings& s, double T, double rho);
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
// The root of w^2 = -v^2 / kappa in [0, 1]; ErrorBadParameters when there is none.
double XSTW(const CalcSettings& s, double T, double w);
double XSTK(const CalcSettings& s, double T, double k);

}  // namespace qel::steam
