// The IF97 region of a state given by (p,h), (p,s) or (h,s): 1, 2, 3, 4 (two-phase) or 5.
// The pressure axis is cut into bands; in each, fixed enthalpy (entropy) breakpoints settle
// most states before any boundary property is evaluated. The (h,s) selection works with the
// (h,s) boundary equations of hs_boundaries.h.
// SI units: p in Pa, h in J/kg, s in J/(kg K).
// Nothing is rejected here: a state outside IF97 falls into a band and gets a region; the
// range checks belong to the API methods.
#pragma once

#include "../calc_settings.h"

namespace qel::steam {

// Region of (p,h) and of (p,s). Most boundary comparisons are widened by the factor
// 1 + m_tolerance. The near-critical band solves the region-3 densities of the two
// saturated states (whatever the tolerance mode): ErrorNoRoot when such a solve fails.
int RegionPH(const CalcSettings& settings, double p, double h);
int RegionPS(const CalcSettings& settings, double p, double s);

// Region of (h,s). Reads no setting.
int RegionHS(double h, double s);

// Enthalpy of the boundary between regions 2 and 5 (the 1073.15 K isotherm) as a function
// of entropy, a fit of this library over the region-2/5 part of the (h,s) plane.
double EnthalpyB25S(double s);

}  // namespace qel::steam
