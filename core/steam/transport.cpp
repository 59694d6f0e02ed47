#include "transport.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "../numeric/arctangent.h"
#include "../numeric/fast_sqrt.h"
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

// The result at a state where the formulations are not defined.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Constants of the critical enhancement.
constexpr double kEnhancementAmplitude = 177.8514;        // Lambda
constexpr double kWaveNumberCutoffInverse = 0.4e-9;       // 1/q_D, m
constexpr double kCorrelationLengthAmplitude = 0.13e-9;   // xi0, m
constexpr double kCompressibilityAmplitude = 0.06;        // Gamma0
constexpr double kCriticalExponentRatio = 0.630 / 1.239;  // nu / gamma
constexpr double kReferenceTemperature = 1.5;             // T_R / Tc
constexpr double kEnhancementGasConstant = 461.51805;     // R of the reduced cp, J/(kg K)
constexpr double kSmallestCorrelation = 1.2e-7;           // y below which Z is taken as 0
constexpr double kCrossoverSeriesLimit = 0.125;           // y up to which Z is its series
// Below this density (kg/m3) the state is a dilute gas and the enhancement is left out.
constexpr double kEnhancementDensityFloor = 1e-6;

// The reduced state that the viscosity and the conductivity both read. Their sums are
// dense polynomials of few rows in (1/Tr - 1, rhor - 1) and in 1/Tr (the dilute gas), each
// evaluated nested, as Horner's rule (only its value to rounding differs from the sum of
// the powers).
struct ReducedState {
  QEL_ALWAYS_INLINE ReducedState(double rho, double T)
      : density(rho / kReducingDensity),
        temperature(T / kReducingTemperature),
        sqrtTemperature(Sqrt(temperature)),
        inverseTemperature(kReducingTemperature / T),
        inverseTemperatureShifted(inverseTemperature - 1.0),
        densityShifted(density - 1.0) {}

  // Whether the formulations can be evaluated: a finite density and a temperature neither 0
  // nor infinite. Elsewhere the nested sums are infinite, and the exponentials would turn
  // them into a number where the state has none; the result is NaN instead.
  bool Defined() const { return std::isfinite(inverseTemperatureShifted * densityShifted); }

  double density;                    // rho / 322 kg/m3
  double temperature;                // T / 647.096 K
  double sqrtTemperature;            // sqrt(T / 647.096 K)
  double inverseTemperature;         // 647.096 K / T
  double inverseTemperatureShifted;  // 647.096 K / T - 1
  double densityShifted;             // rho / 322 kg/m3 - 1
};

// mu = 1 uPa s * mu0 * mu1 with mu0 = 100 sqrt(Tr) / sum H_i Tr^-i.
QEL_ALWAYS_INLINE double Viscosity(const ReducedState& r) {
  const double dilute = NestedSum<kViscosityDiluteGas>(r.inverseTemperature, 1.0);
  const double residual = NestedSum<kViscosityResidual>(r.inverseTemperatureShifted, r.densityShifted);
  return 1e-4 * r.sqrtTemperature / dilute * std::exp(r.density * residual);
}

// lambda0 * lambda1 in W/(m K): 1 mW/(m K) * sqrt(Tr) / sum L_k Tr^-k * exp(rhor * sum).
QEL_ALWAYS_INLINE double Background(const ReducedState& r) {
  const double dilute = NestedSum<kConductivityDiluteGas>(r.inverseTemperature, 1.0);
  const double residual = NestedSum<kConductivityResidual>(r.inverseTemperatureShifted, r.densityShifted);
  return r.sqrtTemperature / dilute * std::exp(r.density * residual) * 0.001;
}

// y = q_D xi, the correlation length of the density fluctuations over the cutoff wavelength.
// Their strength is the excess of the state's reduced compressibility over that of the
// reference state at 1.5 Tc, which holds only the regular part, scaled to the state's
// temperature; below it there are no fluctuations to speak of and y is 0.
double CorrelationLengthRatio(const ReducedState& r, double drhodpT) {
  const double zeta = ThermCondReferenceCompressibility(r.density);
  double compressibilityExcess =
      r.density * (drhodpT * kCriticalPressure / kCriticalDensity -
                   zeta * kReferenceTemperature * r.inverseTemperature);
  // No fluctuations beyond the regular part (and no power to take: y is exactly 0, as the
  // power of 0 would give); a NaN goes on.
  if (compressibilityExcess <= 0) return 0.0;
  return kCorrelationLengthAmplitude / kWaveNumberCutoffInverse *
         std::pow(compressibilityExcess / kCompressibilityAmplitude, kCriticalExponentRatio);
}

// The series of the crossover function below: (x - (1 - exp(-x)))/x^2 in x and
// (y - arctan(y))/y^3 in y^2.
constexpr double kExponentialRest[] = {1.0 / 2,    -1.0 / 6,      1.0 / 24,      -1.0 / 120,     1.0 / 720,
                                       -1.0 / 5040, 1.0 / 40320, -1.0 / 362880, 1.0 / 3628800, -1.0 / 39916800};
constexpr double kArctangentRest[] = {1.0 / 3,   -1.0 / 5,  1.0 / 7,   -1.0 / 9, 1.0 / 11,
                                      -1.0 / 13, 1.0 / 15, -1.0 / 17, 1.0 / 19};

// The crossover function of the enhancement,
//   Z = 2/(pi y) [(1 - kappa) arctan(y) + kappa y - (1 - exp(-x))],  x = 1/(1/y + y^2/(3 rhor^2)).
// Away from the critical point y is small and the bracket, of order y^2, is the difference
// of terms of order y; 1 - exp(-x) alone carries an absolute rounding error of about 1e-16.
// As printed the formula gives Z at y = 1e-5 to six digits, at y = 1.2e-7 to two. Up to
// y = 1/8 the bracket is taken apart into three parts, each computed to full precision and
// without the arctangent and the exponential:
//   y - x                        = y u w,  u = y^3/(3 rhor^2), w = 1/(1 + u), x = y w;
//   x - (1 - exp(-x))            = x^2 (1/2! - x/3! + x^2/4! - ...);
//   (1 - kappa) (y - arctan(y))  = (1 - kappa) y^3 (1/3 - y^2/5 + y^4/7 - ...),
// the two series cut where their next term falls below 1e-17 of Z (ten and nine terms).
// Above 1/8 the terms cancel less and the formula is evaluated as it stands.
QEL_ALWAYS_INLINE double Crossover(double y, double kappa, double reducedDensity) {
  if (y <= kCrossoverSeriesLimit) {
    const double y2 = y * y;
    const double u = y2 * y / (3.0 * reducedDensity * reducedDensity);
    const double w = 1.0 / (1.0 + u);
    const double x = y * w;
    // The bracket over y: u w + (x^2/y) (...) - (1 - kappa) y^2 (...), with x^2/y = x w.
    return 2.0 / std::numbers::pi *
           (u * w + x * w * Horner(kExponentialRest, x) - (1.0 - kappa) * y2 * Horner(kArctangentRest, y2));
  }
  const double decay = 1.0 - std::exp(-1.0 / (1.0 / y + y * y / (3.0 * reducedDensity * reducedDensity)));
  return 2.0 / (std::numbers::pi * y) * (((1.0 - kappa) * Arctangent(y) + kappa * y) - decay);
}

// lambda2 in mW/(m K) from y = q_D xi (at least kSmallestCorrelation, or NaN).
double CriticalEnhancement(const ReducedState& r, double y, const HeatCapacities& c, double mu) {
  double cpReduced = c.cp / kEnhancementGasConstant;
  if (cpReduced < 0) cpReduced = 0;
  const double Z = Crossover(y, c.cv / c.cp, r.density);
  const double muReduced = mu * 1e6;
  return kEnhancementAmplitude * r.density * cpReduced * r.temperature / muReduced * Z;
}

}  // namespace

double DynVisRhoT(double rho, double T) {
  const ReducedState r(rho, T);
  return r.Defined() ? Viscosity(r) : kUndefined;
}

double ThermCondBackground(double rho, double T) {
  const ReducedState r(rho, T);
  return r.Defined() ? Background(r) : kUndefined;
}

double ThermCond(double rho, double T, double drhodpT, HeatCapacitiesOf heat, const void* context) {
  const ReducedState r(rho, T);
  if (!r.Defined()) return kUndefined;
  const double background = Background(r);
  if (rho < kEnhancementDensityFloor) return background;
  const double y = CorrelationLengthRatio(r, drhodpT);
  // Below the smallest y the enhancement is 0 (a NaN y goes on to give a NaN result).
  if (y < kSmallestCorrelation) return background;
  return background + 0.001 * CriticalEnhancement(r, y, heat(context), Viscosity(r));
}

double ThermCond(const ConductivityState& state) {
  return ThermCond(state.rho, state.T, state.drhodpT, [&] { return HeatCapacities{state.cp, state.cv}; });
}

double ThermCond(double T, const StateProperties& properties) {
  const double rho = 1.0 / properties.v;
  return ThermCond(
      ConductivityState{rho, T, properties.dhdTp, properties.cv, -rho * rho * properties.dvdpT});
}

double ThermCondCrossover(double y, double kappa, double reducedDensity) {
  return Crossover(y, kappa, reducedDensity);
}

double ThermCondReferenceCompressibility(double reducedDensity) {
  double sum;
  if (reducedDensity <= kReferenceRangeBound1)
    sum = NestedSum<kReferenceRange1>(reducedDensity, 1.0);
  else if (reducedDensity <= kReferenceRangeBound2)
    sum = NestedSum<kReferenceRange2>(reducedDensity, 1.0);
  else if (reducedDensity <= kReferenceRangeBound3)
    sum = NestedSum<kReferenceRange3>(reducedDensity, 1.0);
  else if (reducedDensity <= kReferenceRangeBound4)
    sum = NestedSum<kReferenceRange4>(reducedDensity, 1.0);
  else
    sum = NestedSum<kReferenceRange5>(reducedDensity, 1.0);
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
