// Properties of water and steam given by pressure and specific enthalpy, or pressure and
// specific entropy: the region of the pair is selected (region_selection.h), the temperature
// is solved by that region's backward equation (refined on the basic equation in tolerance
// mode; in region 3 together with the density), and the property is evaluated with the
// region's equation. Two-phase pairs are mixtures at the saturation temperature of p, with
// the vapour fraction from h or s.
// SI units: p in Pa, h in J/kg, s in J/(kg K); results as in the (p,T) operations.
// Every operation leaves its solved temperature in the settings' solved state (in region 4
// the saturation temperature, recorded by the region selection). Where check-range mode
// clamps a region-1 or region-2 temperature to 273.15 K or 1073.15 K, the properties are
// those of the clamped temperature and the recorded one is the pair's own, unclamped
// temperature, for the end checks of the callers. Nothing here tests its
// arguments against the limits of IF97; the API methods do.
// Failures: ErrorNoRoot from the refinements; ErrorOutOfRange from the two-phase cp, thermal
// conductivity, viscosities and Prandtl number in check-range mode; ErrorUnknownArea for a
// region outside 1..5; ErrorNotImplemented from the density derivatives in region 3.
#pragma once

#include "../calc_settings.h"

namespace qel::steam {

// ---- Given (p,h). ----
double TPH(CalcSettings& settings, double p, double h);               // temperature, K
double VPH(CalcSettings& settings, double p, double h);               // specific volume
double UPH(CalcSettings& settings, double p, double h);               // specific internal energy
double SPH(CalcSettings& settings, double p, double h);               // specific entropy
double CpPH(CalcSettings& settings, double p, double h);              // isobaric heat capacity
double CvPH(CalcSettings& settings, double p, double h);              // isochoric heat capacity
double WPH(CalcSettings& settings, double p, double h);               // speed of sound
double JouleThompsonPH(CalcSettings& settings, double p, double h);   // Joule-Thomson coefficient
double DynVisPH(CalcSettings& settings, double p, double h);          // dynamic viscosity, Pa s
double KinVisPH(CalcSettings& settings, double p, double h);          // kinematic viscosity, m2/s
double PrandtlePH(CalcSettings& settings, double p, double h);        // Prandtl number
double KPH(CalcSettings& settings, double p, double h);               // isentropic exponent w^2/(p v)
double ThermCondPH(CalcSettings& settings, double p, double h);       // thermal conductivity, W/(m K)

// (drho/dp)_h and (drho/dh)_p; ErrorNotImplemented in region 3.
double DDDPhPH(CalcSettings& settings, double p, double h);
double DDDHpPH(CalcSettings& settings, double p, double h);

// ---- Given (p,s). ----
double TPS(CalcSettings& settings, double p, double s);
double VPS(CalcSettings& settings, double p, double s);
double UPS(CalcSettings& settings, double p, double s);
double HPS(CalcSettings& settings, double p, double s);               // specific enthalpy
// In region 3 these three take the density of (p, T) at the solved temperature (the start
// fit, refined in tolerance mode) rather than the density of the (p,s) solve.
double CpPS(CalcSettings& settings, double p, double s);
double CvPS(CalcSettings& settings, double p, double s);
double WPS(CalcSettings& settings, double p, double s);
double JouleThompsonPS(CalcSettings& settings, double p, double s);
double DynVisPS(CalcSettings& settings, double p, double s);
double KinVisPS(CalcSettings& settings, double p, double s);
double PrandtlePS(CalcSettings& settings, double p, double s);
double KPS(CalcSettings& settings, double p, double s);
double ThermCondPS(CalcSettings& settings, double p, double s);

}  // namespace qel::steam
