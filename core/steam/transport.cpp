#include "transport.h"

#include <cmath>
#include <numbers>

#include "../numeric/power_sum.h"
#include "water_constants.h"

namespace qel::steam {
namespace {

// ---- Reducing constants of the 2008 viscosity and the 2011 conductivity. ----
constexpr double kReducingTemperature = kCriticalTemperature;  // 647.096 K
constexpr double kReducingDensity = kCriticalDensity;          // 322 kg/m3

// ---- IAPWS 2008 viscosity. ----
// Table 1: the dilute-gas denominator sum H_i Tr^-i, held as terms in (1/Tr)^i.
constexpr Term kViscosityDiluteGas[] = {
    {0, 0, 1.67752},
    {1, 0, 2.20462},
    {2, 0, 0.6366564},
    {3, 0, -0.241605},
};
// Table 2: the 21 nonzero H_ij of the residual sum H_ij (1/Tr - 1)^i (rhor - 1)^j.
constexpr Term kViscosityResidual[] = {
    {0, 0, 0.520094},     {1, 0, 0.850895e-1}, {2, 0, -0.108374e1}, {3, 0, -0.289555},
    {0, 1, 0.222531},     {1, 1, 0.999115},    {2, 1, 0.188797e1},  {3, 1, 0.126613e1},
    {5, 1, 0.120573},     {0, 2, -0.281378},   {1, 2, -0.906851},   {2, 2, -0.772479},
    {3, 2, -0.489837},    {4, 2, -0.257040},   {0, 3, 0.161913},    {1, 3, 0.257399},
    {0, 4, -0.325372e-1}, {3, 4, 0.698452e-1}, {4, 5, 0.872102e-2}, {3, 6, -0.435673e-2},
    {5, 6, -0.593264e-3},
};

// ---- IAPWS 2011 thermal conductivity. ----
// Table 1: the dilute-gas denominator sum L_k Tr^-k, as terms in (1/Tr)^k.
constexpr Term kConductivityDiluteGas[] = {
    {0, 0, 2.443221e-3},  {1, 0, 1.323095e-2}, {2, 0, 6.770357e-3},
    {3, 0, -3.454586e-3}, {4, 0, 4.096266e-4},
};
// Table 2: L_ij of the residual sum L_ij (1/Tr - 1)^i (rhor - 1)^j; L_34 = L_35 = 0 are
// left out.
constexpr Term kConductivityResidual[] = {
    {0, 0, 1.60397357},    {0, 1, -0.646013523},  {0, 2, 0.111443906},  {0, 3, 0.102997357},
    {0, 4, -0.0504123634}, {0, 5, 0.00609859258}, {1, 0, 2.33771842},   {1, 1, -2.78843778},
    {1, 2, 1.53616167},    {1, 3, -0.463045512},  {1, 4, 0.0832827019}, {1, 5, -0.00719201245},
    {2, 0, 2.19650529},    {2, 1, -4.54580785},   {2, 2, 3.55777244},   {2, 3, -1.40944978},
    {2, 4, 0.275418278},   {2, 5, -0.0205938816}, {3, 0, -1.21051378},  {3, 1, 1.60812989},
    {3, 2, -0.621178141},  {3, 3, 0.0716373224},  {4, 0, -2.7203370},   {4, 1, 4.57586331},
    {4, 2, -3.18369245},   {4, 3, 1.1168348},     {4, 4, -0.19268305},  {4, 5, 0.012913842},
};

// The reference function for industrial use: 1/zeta_R = sum A_ij rhor^i, one column j per
// density range, the ranges split at these reduced densities (each bound belongs to the
// range below it).
constexpr Term kReferenceRange1[] = {
    {0, 0, 6.53786807199516},  {1, 0, -5.61149954923348}, {2, 0, 3.39624167361325},
    {3, 0, -2.27492629730878}, {4, 0, 10.2631854662709},  {5, 0, 1.97815050331519},
};
constexpr Term kReferenceRange2[] = {
    {0, 0, 6.52717759281799},  {1, 0, -6.30816983387575}, {2, 0, 8.08379285492595},
    {3, 0, -9.82240510197603}, {4, 0, 12.1358413791395},  {5, 0, -5.54349664571295},
};
constexpr Term kReferenceRange3[] = {
    {0, 0, 5.35500529896124},  {1, 0, -3.96415689925446}, {2, 0, 8.91990208918795},
    {3, 0, -12.0338729505790}, {4, 0, 9.19494865194302},  {5, 0, -2.16866274479712},
};
constexpr Term kReferenceRange4[] = {
    {0, 0, 1.55225959906681},  {1, 0, 0.464621290821181}, {2, 0, 8.93237374861479},
    {3, 0, -11.0321960061126}, {4, 0, 6.16780999933360},  {5, 0, -0.965458722086812},
};
constexpr Term kReferenceRange5[] = {
    {0, 0, 1.11999926419994},  {1, 0, 0.595748562571649}, {2, 0, 9.88952565078920},
    {3, 0, -10.3255051147040}, {4, 0, 4.66861294457414},  {5, 0, -0.503243546373828},
};
constexpr double kReferenceRangeBound1 = 0.310559006;
constexpr double kReferenceRangeBound2 = 0.776397516;
constexpr double kReferenceRangeBound3 = 1.242236025;
constexpr double kReferenceRangeBound4 = 1.863354037;

// Constants of the critical enhancement.
constexpr double kEnhancementAmplitude = 177.8514;        // Lambda
constexpr double kWaveNumberCutoffInverse = 0.4e-9;       // 1/q_D, m
constexpr double kCorrelationLengthAmplitude = 0.13e-9;   // xi0, m
constexpr double kCompressibilityAmplitude = 0.06;        // Gamma0
constexpr double kCriticalExponentRatio = 0.630 / 1.239;  // nu / gamma
constexpr double kReferenceTemperature = 1.5;             // T_R / Tc
constexpr double kEnhancementGasConstant = 461.51805;     // R of the reduced cp, J/(kg K)
constexpr double kSmallestCorrelation = 1.2e-7;           // y below which Z is taken as 0
// Below this density (kg/m3) the state is a dilute gas and the enhancement is left out.
constexpr double kEnhancementDensityFloor = 1e-6;

// A one-variable table (J = 0 throughout) reads its second variable's powers from here.
struct NoSecondVariable {
  constexpr double operator[](int) const { return 1.0; }
};

// The reduced state and the powers that the viscosity and the conductivity background
// both read, each built once. The viscosity's residual table reads every power of its two
// variables, and the conductivity's reads no higher ones, so its powers serve both;
// likewise the conductivity's dilute-gas table for the powers of 1/Tr.
static_assert(HighPower(kConductivityResidual, &Term::I) <=
              HighPower(kViscosityResidual, &Term::I));
static_assert(HighPower(kConductivityResidual, &Term::J) <=
              HighPower(kViscosityResidual, &Term::J));
static_assert(HighPower(kViscosityDiluteGas, &Term::I) <=
              HighPower(kConductivityDiluteGas, &Term::I));
using InverseTemperaturePowers = TermPowers<kConductivityDiluteGas, &Term::I, kSum>;
using InverseTemperatureShiftedPowers = TermPowers<kViscosityResidual, &Term::I, kSum>;
using DensityShiftedPowers = TermPowers<kViscosityResidual, &Term::J, kSum>;

struct ReducedState {
  ReducedState(double rho, double T)
      : density(rho / kReducingDensity),
        temperature(T / kReducingTemperature),
        sqrtTemperature(std::sqrt(temperature)),
        inverseTemperature(kReducingTemperature / T),
        inverseTemperatureShifted(kReducingTemperature / T - 1.0),
        densityShifted(density - 1.0) {}

  double density;                                             // rho / 322 kg/m3
  double temperature;                                         // T / 647.096 K
  double sqrtTemperature;                                     // sqrt(T / 647.096 K)
  InverseTemperaturePowers inverseTemperature;                // (647.096 K / T)^k
  InverseTemperatureShiftedPowers inverseTemperatureShifted;  // (647.096 K / T - 1)^i
  DensityShiftedPowers densityShifted;                        // (rho / 322 kg/m3 - 1)^j
};

// mu = 1 uPa s * mu0 * mu1 with mu0 = 100 sqrt(Tr) / sum H_i Tr^-i.
double Viscosity(const ReducedState& r) {
  const double dilute =
      SumTerms<kViscosityDiluteGas, kSum>(r.inverseTemperature, NoSecondVariable{}).f;
  const double residual =
      SumTerms<kViscosityResidual, kSum>(r.inverseTemperatureShifted, r.densityShifted).f;
  return 1e-4 * r.sqrtTemperature / dilute * std::exp(r.density * residual);
}

// lambda0 * lambda1 in W/(m K): 1 mW/(m K) * sqrt(Tr) / sum L_k Tr^-k * exp(rhor * sum).
double Background(const ReducedState& r) {
  const double dilute =
      SumTerms<kConductivityDiluteGas, kSum>(r.inverseTemperature, NoSecondVariable{}).f;
  const double residual =
      SumTerms<kConductivityResidual, kSum>(r.inverseTemperatureShifted, r.densityShifted).f;
  return r.sqrtTemperature / dilute * std::exp(r.density * residual) * 0.001;
}

// lambda2 in mW/(m K): the long-range density fluctuations near the critical point. Their
// strength is the excess of the state's reduced compressibility over that of the reference
// state at 1.5 Tc, which holds only the regular part, scaled to the state's temperature.
double CriticalEnhancement(const ReducedState& r, const ConductivityState& s, double mu) {
  const double zeta = ThermCondReferenceCompressibility(r.density);
  double compressibilityExcess =
      r.density * (s.drhodpT * kCriticalPressure / kCriticalDensity -
                   zeta * kReferenceTemperature * r.inverseTemperature[1]);
  if (compressibilityExcess < 0)
    compressibilityExcess = 0;  // no fluctuations beyond the regular part
  // y = q_D * xi, the correlation length xi over the cutoff wavelength.
  const double y =
      kCorrelationLengthAmplitude / kWaveNumberCutoffInverse *
      std::pow(compressibilityExcess / kCompressibilityAmplitude, kCriticalExponentRatio);
  double cpReduced = s.cp / kEnhancementGasConstant;
  if (cpReduced < 0) cpReduced = 0;
  double Z = 0;
  if (!(y < kSmallestCorrelation)) {  // a NaN y goes on to give a NaN result
    const double kappa = s.cv / s.cp;
    const double decay = 1.0 - std::exp(-1.0 / (1.0 / y + y * y / (3.0 * r.density * r.density)));
    Z = 2.0 / (std::numbers::pi * y) * (((1.0 - kappa) * std::atan(y) + kappa * y) - decay);
  }
  const double muReduced = mu * 1e6;
  return kEnhancementAmplitude * r.density * cpReduced * r.temperature / muReduced * Z;
}

}  // namespace

double DynVisRhoT(double rho, double T) { return Viscosity(ReducedState(rho, T)); }

double ThermCondBackground(double rho, double T) { return Background(ReducedState(rho, T)); }

double ThermCond(const ConductivityState& state) {
  const ReducedState r(state.rho, state.T);
  const double background = Background(r);
  if (state.rho < kEnhancementDensityFloor) return background;
  return background + 0.001 * CriticalEnhancement(r, state, Viscosity(r));
}

double ThermCond(double T, const StateProperties& properties) {
  const double rho = 1.0 / properties.v;
  return ThermCond(
      ConductivityState{rho, T, properties.dhdTp, properties.cv, -rho * rho * properties.dvdpT});
}

double ThermCondReferenceCompressibility(double reducedDensity) {
  const TermPowers<kReferenceRange1, &Term::I, kSum> d(reducedDensity);  // every range alike
  const NoSecondVariable none;
  double sum;
  if (reducedDensity <= kReferenceRangeBound1)
    sum = SumTerms<kReferenceRange1, kSum>(d, none).f;
  else if (reducedDensity <= kReferenceRangeBound2)
    sum = SumTerms<kReferenceRange2, kSum>(d, none).f;
  else if (reducedDensity <= kReferenceRangeBound3)
    sum = SumTerms<kReferenceRange3, kSum>(d, none).f;
  else if (reducedDensity <= kReferenceRangeBound4)
    sum = SumTerms<kReferenceRange4, kSum>(d, none).f;
  else
    sum = SumTerms<kReferenceRange5, kSum>(d, none).f;
  const double zeta = 1.0 / sum;
  return zeta < 0 ? 0.0 : zeta;
}

// IAPS 1985, industrial form: lambda = lambda0 + lambda1 + lambda2 with Tr = T/647.26 K,
// rhor = rho/317.7 kg/m3. lambda0 is the dilute gas, lambda1 the excess over it, lambda2
// the enhancement that grows towards the critical point (the term in S rho^Q).
double ThermCondIndustrial(double rho, double T) {
  const double t = T / 647.26;
  const double d = rho / 317.7;
  const double sqrtT = std::sqrt(t);

  const double lambda0 = sqrtT * (0.0102811 + t * (0.0299621 + t * (0.0156146 - t * 0.00422464)));

  const double shifted = d + 2.39219;
  const double lambda1 = -0.39707 + 0.400302 * d + 1.06 * std::exp(-0.171587 * (shifted * shifted));

  const double distance = std::fabs(t - 1.0) + 0.00308976;  // distance from Tc, never 0
  const double distance06 = std::pow(distance, 0.6);
  const double Q = 2.0 + 0.0822994 / distance06;
  const double S = t >= 1.0 ? 1.0 / distance : 10.0932 / distance06;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t10 = t4 * t4 * t2;
  const double d2 = d * d;
  const double d5 = d2 * d2 * d;
  const double d18 = std::pow(d, 1.8);
  const double dQ = std::pow(d, Q);
  const double lambda2 = (0.0701309 / t10 + 0.011852) * d18 * std::exp(0.642857 * (1.0 - d18 * d)) +
                         0.00169937 * S * dQ * std::exp((Q / (1.0 + Q)) * (1.0 - dQ * d)) -
                         1.02 * std::exp(-4.11717 * t * sqrtT - 6.17937 / d5);
  return lambda0 + lambda1 + lambda2;
}

}  // namespace qel::steam
