// Properties of water and steam given by pressure and specific enthalpy, or pressure and
// specific entropy: the region of the pair is selected (region_selection.h), the temperature
// is solved by that region's backward equation (refined on the basic equation in tolerance
// mode; in region 3 together with the density), and the property is evaluated with the
// region's equation. Two-phase pairs are mixtures at the saturation temperature of p, with
// the vapour fraction from h or s.
// SI units: p in Pa, h in J/kg, s in J/(kg K); results as in the (p,T) operations.
// Every operation returns its value with the state it was evaluated at: the region, the
// given p, the solved T (in region 4 the saturation temperature, with the vapour fraction;
// in region 3 with the density). Where check-range mode clamps a region-1 or region-2
// temperature to 273.15 K or 1073.15 K, the properties are those of the clamped
// temperature and the state says so and keeps the pair's own, unclamped temperature, for
// the end checks of the callers. Nothing here tests its arguments against the limits of
// IF97; the API methods do.
// Failures: ErrorNoRoot from the refinements; ErrorUnknownArea for a region outside 1..5;
// ErrorNotImplemented from the density derivatives in region 3. The two-phase cp, thermal
// conductivity, viscosities and Prandtl number, which do not mix linearly, are refused in
// check-range mode with ErrorOutOfRange as a returned Refusal (a sweep over a grid meets
// them on many cells), not thrown.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"

namespace qel::steam {

// ---- Given (p,h). ----
Solved<double> TPH(const CalcSettings& settings, double p, double h);                 // temperature, K
Solved<double> VPH(const CalcSettings& settings, double p, double h);                 // specific volume
Solved<double> UPH(const CalcSettings& settings, double p, double h);                 // specific internal energy
Solved<double> SPH(const CalcSettings& settings, double p, double h);                 // specific entropy
Refusable<Solved<double>> CpPH(const CalcSettings& settings, double p, double h);                // isobaric heat capacity
Solved<double> CvPH(const CalcSettings& settings, double p, double h);                // isochoric heat capacity
Solved<double> WPH(const CalcSettings& settings, double p, double h);                 // speed of sound
Solved<double> JouleThompsonPH(const CalcSettings& settings, double p, double h);     // Joule-Thomson coefficient
Refusable<Solved<double>> DynVisPH(const CalcSettings& settings, double p, double h);            // dynamic viscosity, Pa s
Refusable<Solved<double>> KinVisPH(const CalcSettings& settings, double p, double h);            // kinematic viscosity, m2/s
Refusable<Solved<double>> PrandtlePH(const CalcSettings& settings, double p, double h);          // Prandtl number
Solved<double> KPH(const CalcSettings& settings, double p, double h);                 // isentropic exponent w^2/(p v)
Refusable<Solved<double>> ThermCondPH(const CalcSettings& settings, double p, double h);         // thermal conductivity, W/(m K)

// (drho/dp)_h and (drho/dh)_p; ErrorNotImplemented in region 3.
Solved<double> DDDPhPH(const CalcSettings& settings, double p, double h);
Solved<double> DDDHpPH(const CalcSettings& settings, double p, double h);

// ---- Given (p,s). ----
Solved<double> TPS(const CalcSettings& settings, double p, double s);
Solved<double> VPS(const CalcSettings& settings, double p, double s);
Solved<double> UPS(const CalcSettings& settings, double p, double s);
Solved<double> HPS(const CalcSettings& settings, double p, double s);                 // specific enthalpy
// In region 3 these three take the density of (p, T) at the solved temperature (the start
// fit, refined in tolerance mode) rather than the density of the (p,s) solve.
Refusable<Solved<double>> CpPS(const CalcSettings& settings, double p, double s);
Solved<double> CvPS(const CalcSettings& settings, double p, double s);
Solved<double> WPS(const CalcSettings& settings, double p, double s);
Solved<double> JouleThompsonPS(const CalcSettings& settings, double p, double s);
Refusable<Solved<double>> DynVisPS(const CalcSettings& settings, double p, double s);
Refusable<Solved<double>> KinVisPS(const CalcSettings& settings, double p, double s);
Refusable<Solved<double>> PrandtlePS(const CalcSettings& settings, double p, double s);
Solved<double> KPS(const CalcSettings& settings, double p, double s);
Refusable<Solved<double>> ThermCondPS(const CalcSettings& settings, double p, double s);

}  // namespace qel::steam
