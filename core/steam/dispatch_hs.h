// Properties of water and steam given by specific enthalpy and specific entropy: the region
// of the pair is selected by RegionHS, pressure and temperature (density and temperature in
// region 3, temperature and vapour fraction in the two-phase region) are solved by that
// region's (h,s) equations, and the property is evaluated with the region's equation.
// SI units: h in J/kg, s in J/(kg K); results as in the (p,T) operations.
// Each operation returns its value with the state it solved: (p,T) in regions 1, 2 and 5,
// (rho,T) with the backward pressure in region 3, (T,x) in region 4 with, in check-range
// mode, the saturation pressure.
// Failures: ErrorUnknownArea for a region outside 1..5; ErrorNoRoot from the refinements
// and the bisection. Refused, as a returned ErrorOutOfRange: XHS off the two-phase region,
// and in check-range mode cp and the transport properties of a two-phase pair (their
// mixtures are not linear), once the pair is solved, before any mixture is formed.
#pragma once
#include "region_selection.h"
#include "steam_calculator.h"

namespace qel::steam {

// RegionHS, with its two-phase decision checked in tolerance mode. That decision is made by
// the auxiliary boundary equations h'(s) and h''(s), which put single-phase states within
// about 1e-4 of the saturation pressure into the two-phase region (solved there as wet
// steam, mK off). Within 0.1 % of the auxiliary boundary, a pair whose wet state does not
// reproduce its h and s (its fraction by s outside [0, 1], or the mixture's enthalpy
// another) is single-phase: liquid (region 1, or 3 above 623.15 K) on the liquid side of
// the critical entropy, vapour (region 2, or 3) on the other. Without tolerance mode (no
// refinement, the wet state of the backward equations) RegionHS as it stands.
// CheckedTwoPhaseDecision is that check of a pair RegionHS puts in region 4.
int CheckedTwoPhaseDecision(const CalcSettings& settings, double h, double s);
inline int CheckedRegionHS(const CalcSettings& settings, double h, double s) {
  const int region = RegionHS(h, s);
  return region == 4 && settings.m_toleranceMode != 0 ? CheckedTwoPhaseDecision(settings, h, s) : region;
}

// Without tolerance mode the backward pressure of the region, its state completed by the
// backward temperature of (p,h) in regions 1 to 3.
Solved<double> PHS(const CSteamCalculator& calculator, double h, double s);
Solved<double> THS(const CSteamCalculator& calculator, double h, double s);
// p and T; in the two-phase region p is the saturation pressure of T in either mode.
SolvedState PTHS(const CSteamCalculator& calculator, double h, double s);
Solved<double> VHS(const CSteamCalculator& calculator, double h, double s);
Solved<double> UHS(const CSteamCalculator& calculator, double h, double s);
Solved<double> CvHS(const CSteamCalculator& calculator, double h, double s);
Refusable<Solved<double>> CpHS(const CSteamCalculator& calculator, double h, double s);
Solved<double> WHS(const CSteamCalculator& calculator, double h, double s);
// In the two-phase region 1/(dp_s/dT).
Solved<double> JouleThompsonHS(const CSteamCalculator& calculator, double h, double s);
Refusable<Solved<double>> ThermCondHS(const CSteamCalculator& calculator, double h, double s);
Refusable<Solved<double>> DynVisHS(const CSteamCalculator& calculator, double h, double s);
Refusable<Solved<double>> PrandtleHS(const CSteamCalculator& calculator, double h, double s);
Refusable<Solved<double>> KinVisHS(const CSteamCalculator& calculator, double h, double s);
// Isentropic exponent w^2/(p v).
Solved<double> KHS(const CSteamCalculator& calculator, double h, double s);
// Vapour fraction of a two-phase pair; any other pair is refused with ErrorOutOfRange.
Refusable<double> XHS(const CSteamCalculator& calculator, double h, double s);

}  // namespace qel::steam
