// Transport properties of water and steam:
//   - dynamic viscosity, IAPWS 2008 formulation, without the critical enhancement (mu2 = 1);
//   - thermal conductivity, IAPWS 2011 formulation, the background lambda0 * lambda1 and the
//     critical enhancement lambda2 with its reference function for industrial use, fed with
//     the IF97 properties of the state;
//   - thermal conductivity, IAPS 1985 equation for industrial use (saturation lines and the
//     two-phase area).
// SI units: rho in kg/m3, T in K, p in Pa, mu in Pa s, lambda in W/(m K). Nothing here
// tests its arguments or throws; outside the ranges of the formulations the equations are
// evaluated as they stand and may give values that are not finite.
#pragma once

#include "state_properties.h"

namespace qel::steam {

// The thermodynamic state the critical enhancement of the 2011 conductivity needs, as the
// IF97 equation of the state's region gives it.
struct ConductivityState {
  double rho;      // density, kg/m3
  double T;        // temperature, K
  double cp;       // isobaric heat capacity, J/(kg K)
  double cv;       // isochoric heat capacity, J/(kg K)
  double drhodpT;  // (drho/dp)_T, kg/(m3 Pa)
};

// Dynamic viscosity mu(rho, T) in Pa s.
double DynVisRhoT(double rho, double T);

// Background conductivity lambda0 * lambda1 of the 2011 formulation in W/(m K), the whole
// conductivity away from the critical point.
double ThermCondBackground(double rho, double T);

// The 2011 conductivity with its critical enhancement; below 1e-6 kg/m3 the enhancement is
// left out and the result is exactly ThermCondBackground.
double ThermCond(const ConductivityState& state);

// The heat capacities cp and cv of a state, J/(kg K).
struct HeatCapacities {
  double cp;
  double cv;
};

// The same conductivity for an equation of state that gives the density and (drho/dp)_T at
// once and the heat capacities on request: the enhancement is there only where the state's
// compressibility exceeds that of the reference state, and only then are cp, cv and the
// viscosity it needs computed (heat(context) is called at most once). Where it is not there,
// the result is exactly the background.
using HeatCapacitiesOf = HeatCapacities (*)(const void* context);
double ThermCond(double rho, double T, double drhodpT, HeatCapacitiesOf heat, const void* context);

// The same with any callable HeatCapacities() for the heat capacities.
template <class Heat>
double ThermCond(double rho, double T, double drhodpT, const Heat& heat) {
  return ThermCond(
      rho, T, drhodpT, [](const void* h) { return (*static_cast<const Heat*>(h))(); }, &heat);
}

// The same from the outputs of an all-properties call (v, cv, (dv/dp)_T and cp = (dh/dT)_p)
// of a single-phase state at temperature T: the conductivity at (p,T) once the region's
// equation has given them, also for metastable vapour.
double ThermCond(double T, const StateProperties& properties);

// The reference function zeta_R(rho/322 kg/m3) of the enhancement: the fit of the reduced
// compressibility (drho/dp)_T p_c/rho_c at 1.5 Tc, one polynomial per density range;
// negative values are taken as 0. Exposed so that its continuity across the range
// boundaries can be checked.
double ThermCondReferenceCompressibility(double reducedDensity);

// The crossover function Z(y) of the enhancement, with y = q_D xi, kappa = cv/cp and the
// reduced density rho/322 kg/m3; for y from the smallest the enhancement counts
// (1.2e-7) up. Exposed so that its accuracy can be checked.
double ThermCondCrossover(double y, double kappa, double reducedDensity);

// Thermal conductivity by the IAPS 1985 equation for industrial use, W/(m K). Finite at
// rho = 0; not finite for rho < 0.
double ThermCondIndustrial(double rho, double T);

}  // namespace qel::steam
