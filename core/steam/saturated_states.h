// Saturated liquid (', names ending in SWT: water by temperature) and saturated vapour
// ('', names ending in SST: steam by temperature) as functions of the saturation
// temperature T, in K.
//
// Up to 623.15 K a saturated state is the region-1 (liquid) or region-2 (vapour) basic
// equation at (p_s(T), T), p_s by the IF97 region-4 equation. Above 623.15 K the line lies
// in region 3: the density is the Newton solution of p3(rho,T) = p_s(T) started from the
// 1992 auxiliary density of that line, whatever the tolerance mode, and the property is the
// region-3 one at (rho,T). The vapour line's density is never one on the liquid side of the
// critical density: in the last 34 microkelvin below the critical temperature, where the
// saturation pressure lies above the top of the isotherm's vapour branch, it is the top of
// that branch (region3::VapourDensityRegion3).
//
// SI units: v in m3/kg, rho in kg/m3, u and h in J/kg, s, cp and cv in J/(kg K), w in m/s,
// Joule-Thomson coefficient in K/Pa, the isentropic exponent w^2/(v p_s) without unit.
// Nothing here tests T: below 273.15 K the equations are evaluated as they stand, and above
// 647.096 K (or for a NaN temperature) the auxiliary start densities and therefore the
// results are not finite (NaN, not an error code). The only code thrown is ErrorNoRoot from
// the region-3 density iteration above 623.15 K.
#pragma once

#include "../calc_settings.h"
#include "state_properties.h"

namespace qel::steam {

// Above this temperature the saturation line lies in region 3.
constexpr double kSaturatedRegion3Temperature = 623.15;

// One point of one saturation line at T: the state every property of that line at T is
// evaluated from. Computing it once and reading several properties from it gives the same
// numbers as the single operations below, which each compute it anew.
struct SaturatedPoint {
  double T;    // temperature, K
  double p;    // saturation pressure p_s(T), Pa
  double rho;  // region 3 only: the density of the line at (p_s, T), kg/m3
  int region;  // 1 liquid line, 2 vapour line (T <= 623.15 K, or NaN T), 3 above 623.15 K
};

// The saturated-liquid and the saturated-vapour point at T. Throw ErrorNoRoot when the
// region-3 density iteration reaches the iteration limit.
SaturatedPoint SaturatedWaterPoint(const CalcSettings& s, double T);
SaturatedPoint SaturatedSteamPoint(const CalcSettings& s, double T);
// Both points at T, each solved once and the saturation pressure computed once for the two:
// the points of the two functions above. The liquid point is made first (its density
// iteration throws first).
struct SaturatedPair {
  SaturatedPoint liquid;
  SaturatedPoint vapour;
};
SaturatedPair SaturatedPairAt(const CalcSettings& s, double T);

// Properties of a point.
double VolumeAt(const SaturatedPoint& at);
double DensityAt(const SaturatedPoint& at);
double InternalEnergyAt(const SaturatedPoint& at);
double EntropyAt(const SaturatedPoint& at);
double EnthalpyAt(const SaturatedPoint& at);
// EnthalpyAt and EntropyAt, their bits, from one call.
EnthalpyEntropy EnthalpyEntropyAt(const SaturatedPoint& at);
double CpAt(const SaturatedPoint& at);
double CvAt(const SaturatedPoint& at);
double SpeedOfSoundAt(const SaturatedPoint& at);
double JouleThompsonAt(const SaturatedPoint& at);
// w^2 / (v p_s).
double IsentropicExponentAt(const SaturatedPoint& at);
// The 14 outputs of the single-phase state on the line. Returns 1.0.
double AllPropertiesAt(const SaturatedPoint& at, StateProperties& out);
// cv on the two-phase side of the line: cv - T (dv/dp)_T (dp_s/dT - (dp/dT)_v)^2.
double CvTwoPhaseAt(const SaturatedPoint& at);

// ---- One operation per property and line. ----
double VSWT(const CalcSettings& s, double T);  // v'
double VSST(const CalcSettings& s, double T);  // v''
double DSWT(const CalcSettings& s, double T);  // rho'
double DSST(const CalcSettings& s, double T);  // rho''
double USWT(const CalcSettings& s, double T);
double USST(const CalcSettings& s, double T);
double SSWT(const CalcSettings& s, double T);
double SSST(const CalcSettings& s, double T);
double HSWT(const CalcSettings& s, double T);
double HSST(const CalcSettings& s, double T);
double CpSWT(const CalcSettings& s, double T);
double CpSST(const CalcSettings& s, double T);
// cv of the single-phase state on the line.
double CvSWT(const CalcSettings& s, double T);
double CvSST(const CalcSettings& s, double T);
double WSWT(const CalcSettings& s, double T);
double WSST(const CalcSettings& s, double T);
// Isentropic exponent w^2 / (v p_s).
double KSWT(const CalcSettings& s, double T);
double KSST(const CalcSettings& s, double T);
double JouleThompsonSWT(const CalcSettings& s, double T);
double JouleThompsonSST(const CalcSettings& s, double T);
// cv on the two-phase side of the line; larger than the single-phase cv.
double CvDPSWT(const CalcSettings& s, double T);
double CvDPSST(const CalcSettings& s, double T);
// The 14 outputs on the line. Return 1.0.
double AllPropertiesSWT(const CalcSettings& s, double T, StateProperties& out);
double AllPropertiesSST(const CalcSettings& s, double T, StateProperties& out);

}  // namespace qel::steam
