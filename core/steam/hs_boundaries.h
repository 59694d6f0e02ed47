// The region boundaries of IAPWS-IF97 as functions of entropy, or of enthalpy and entropy,
// for the selection of the region of an (h,s) pair and for wet states given by (h,s): the
// boundary equations of IAPWS SR4-04 and the library's own fit of the B23 pressure.
// SI units: h in J/kg, s in J/(kg K), T in K, p in Pa. None of them checks its argument:
// outside the range of an equation its sum is returned as it stands.
#pragma once

namespace qel::steam {

// Saturated-liquid enthalpy h'(s) by the equation h'3a(s), for every entropy up to the
// critical entropy (its own range starts at the saturated liquid of 623.15 K).
double RoughWaterEnthalpyS(double s);
// Saturated-vapour enthalpy h''(s) by the equation h''2ab(s), for every entropy above the
// critical entropy (its own range starts at 5.85 kJ/(kg K)).
double RoughSteamEnthalpyS(double s);
// Enthalpy of the boundary of regions 1 and 3 (the 623.15 K isotherm), h_B13(s).
double HB13S(double s);
// Temperature of the boundary of regions 2 and 3, T_B23(h,s).
double TB23HS(double h, double s);
// Pressure of the boundary of regions 2 and 3 from (h,s): the library's own fit.
double PB23HS(double h, double s);
// Saturation temperature of a wet state (h,s), T_sat(h,s).
double SaturationTemperatureHS(double h, double s);

}  // namespace qel::steam
