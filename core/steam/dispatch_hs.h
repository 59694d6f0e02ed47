// Properties of water and steam given by specific enthalpy and specific entropy: the region
// of the pair is selected by RegionHS, pressure and temperature (density and temperature in
// region 3, temperature and vapour fraction in the two-phase region) are solved by that
// region's (h,s) equations, and the property is evaluated with the region's equation.
// SI units: h in J/kg, s in J/(kg K); results as in the (p,T) operations.
// The solvers record the solved temperature and pressure in the settings' solved state.
// Failures: ErrorUnknownArea for a region outside 1..5; ErrorNoRoot from the refinements
// and the bisection; ErrorOutOfRange from XHS off the two-phase region and from the
// two-phase cp and transport mixtures in check-range mode.
#pragma once
#include "steam_calculator.h"

namespace qel::steam {

// Without tolerance mode the backward pressure of the region, recorded with the backward
// temperature of (p,h) in regions 1 to 3.
double PHS(const CSteamCalculator& calculator, double h, double s);
double THS(const CSteamCalculator& calculator, double h, double s);
// p and T through the references; returns 1.0.
double PTHS(const CSteamCalculator& calculator, double h, double s, double& p, double& T);
double VHS(const CSteamCalculator& calculator, double h, double s);
double UHS(const CSteamCalculator& calculator, double h, double s);
double CvHS(const CSteamCalculator& calculator, double h, double s);
double CpHS(const CSteamCalculator& calculator, double h, double s);
double WHS(const CSteamCalculator& calculator, double h, double s);
// In the two-phase region 1/(dp_s/dT).
double JouleThompsonHS(const CSteamCalculator& calculator, double h, double s);
double ThermCondHS(const CSteamCalculator& calculator, double h, double s);
double DynVisHS(const CSteamCalculator& calculator, double h, double s);
double PrandtleHS(const CSteamCalculator& calculator, double h, double s);
double KinVisHS(const CSteamCalculator& calculator, double h, double s);
// Isentropic exponent w^2/(p v).
double KHS(const CSteamCalculator& calculator, double h, double s);
// Vapour fraction of a two-phase pair; records nothing.
double XHS(const CSteamCalculator& calculator, double h, double s);

}  // namespace qel::steam
