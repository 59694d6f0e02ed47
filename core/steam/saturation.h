// The saturation line of IAPWS-IF97 (region 4) and the auxiliary saturated densities of
// the 1992 IAPWS saturation-properties release. Closed forms only: nothing
// here iterates, tests its argument or throws.
#pragma once

#include <cmath>

#include "../numeric/fast_sqrt.h"
#include "../numeric/power_sum.h"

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
  // 2A, -B and 2C of the release, the factors 2 and -1 taken into the coefficients: scaling
  // by a power of two and changing the sign are exact, so x = 2C / (-B + sqrt(B^2 - 4AC))
  // keeps every bit while saving the multiplications by 2 and 4.
  // -B and 2C side by side, each lane with the operations of its own scalar form.
  const double A2 = 2.0 * theta2 + (2.0 * n1) * theta + 2.0 * n2;
  const DoublePair BC = DoublePair{-n3, 2.0 * n6} * DoublePair{theta2, theta2} +
                        DoublePair{-n4, 2.0 * n7} * DoublePair{theta, theta} + DoublePair{-n5, 2.0 * n8};
  const double Bm = BC[0], C2 = BC[1];
  const double x = C2 / (Bm + qel::Sqrt(Bm * Bm - A2 * C2));
  const double x2 = x * x;
  return x2 * x2 * 1e6;
}

// Saturation temperature T_s(p) in K, p in Pa (IF97 Eq. 31). Not finite for p < 0.
inline double SaturationTemperature(double p) {
  using namespace saturation_coefficients;
  const double beta = qel::Sqrt(qel::Sqrt(p / 1e6));
  const double beta2 = beta * beta;
  // 2E, -F and 2G, exactly as in SaturationPressure: D = 2G / (-F - sqrt(F^2 - 4EG)).
  const double E2 = 2.0 * beta2 + (2.0 * n3) * beta + 2.0 * n6;
  const DoublePair FG = DoublePair{-n1, 2.0 * n2} * DoublePair{beta2, beta2} +
                        DoublePair{-n4, 2.0 * n5} * DoublePair{beta, beta} + DoublePair{-n7, 2.0 * n8};
  const double Fm = FG[0], G2 = FG[1];
  const double D = G2 / (Fm - qel::Sqrt(Fm * Fm - E2 * G2));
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
