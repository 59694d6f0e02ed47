// The saturation line of IAPWS-IF97 (region 4) and the auxiliary saturated densities of
// the 1992 IAPWS saturation-properties release. Closed forms only: nothing
// here iterates, tests its argument, throws or writes the solved state.
#pragma once

#include <cmath>

#include "../numeric/fast_sqrt.h"

namespace qel::steam {

// IF97 Table 34, n1..n10.
namespace saturation_coefficients {
constexpr double n1 = 0.11670521452767e4;
constexpr double n2 = -0.72421316703206e6;
constexpr double n3 = -0.17073846940092e2;
constexpr double n4 = 0.12020824702470e5;
constexpr double n5 = -0.32325550322333e7;
constexpr double n6 = 0.14915108613530e2;
constexpr double n7 = -0.48232657361591e4;
constexpr double n8 = 0.40511340542057e6;
constexpr double n9 = -0.23855557567849;
constexpr double n10 = 0.65017534844798e3;
}  // namespace saturation_coefficients

// Saturation pressure p_s(T) in Pa, T in K (IF97 Eq. 30). Defined here so that the region
// tests inline it. Not finite where the discriminant is negative.
inline double SaturationPressure(double T) {
  using namespace saturation_coefficients;
  const double theta = T + n9 / (T - n10);
  const double theta2 = theta * theta;
  const double A = theta2 + n1 * theta + n2;
  const double B = n3 * theta2 + n4 * theta + n5;
  const double C = n6 * theta2 + n7 * theta + n8;
  const double x = 2.0 * C / (-B + qel::Sqrt(B * B - 4.0 * A * C));
  const double x2 = x * x;
  return x2 * x2 * 1e6;
}

// Saturation temperature T_s(p) in K, p in Pa (IF97 Eq. 31). Not finite for p < 0.
inline double SaturationTemperature(double p) {
  using namespace saturation_coefficients;
  const double beta = qel::Sqrt(qel::Sqrt(p / 1e6));
  const double beta2 = beta * beta;
  const double E = beta2 + n3 * beta + n6;
  const double F = n1 * beta2 + n4 * beta + n7;
  const double G = n2 * beta2 + n5 * beta + n8;
  const double D = 2.0 * G / (-F - qel::Sqrt(F * F - 4.0 * E * G));
  // (n10 + D)^2 - 4 (n9 + n10 D) written as (D - n10)^2 - 4 n9: the same number without
  // the cancellation of two terms near 1.7e6 (it keeps three more digits near T_c).
  const double d = D - n10;
  return 0.5 * (n10 + D - qel::Sqrt(d * d - 4.0 * n9));
}

// dp_s/dT in Pa/K: the exact derivative of SaturationPressure.
double SaturationPressureSlope(double T);

// Auxiliary saturated-liquid density rho'(T) and saturated-vapour density rho''(T) in
// kg/m3 (SR1-86(1992)); start values of the region-3 iterations, exported as rough
// densities. Not consistent with IF97. Not finite above 647.096 K.
double RoughWaterDensity(double T);
double RoughSteamDensity(double T);

}  // namespace qel::steam
