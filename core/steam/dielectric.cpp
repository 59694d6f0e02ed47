#include "dielectric.h"

#include <cmath>
#include <numbers>

#include "../numeric/power_sum.h"
#include "water_constants.h"

namespace qel {

namespace {

using steam::kCriticalDensity;
using steam::kCriticalTemperature;

// The Harris-Alder g factor, the orientational correlation of neighbouring dipoles:
// g = 1 + sum N_k delta^i_k tau^j_k + N_12 delta (T/228 K - 1)^-1.2. The j_k of the eleven
// power terms are multiples of 1/4, so they are held as J = 4 j_k on the variable tau^(1/4).
constexpr Term kHarrisAlder[] = {
    {1, 1, 0.978224486826},        // j = 0.25
    {1, 4, -0.957771379375},       // j = 1
    {1, 10, 0.237511794148},       // j = 2.5
    {2, 6, 0.714692244396},        // j = 1.5
    {3, 6, -0.298217036956},       // j = 1.5
    {3, 10, -0.108863472196},      // j = 2.5
    {4, 8, 0.949327488264e-1},     // j = 2
    {5, 8, -0.980469816509e-2},    // j = 2
    {6, 20, 0.165167634970e-4},    // j = 5
    {7, 2, 0.937359795772e-4},     // j = 0.5
    {10, 40, -0.123179218720e-9},  // j = 10
};
constexpr double kSupercooledCoefficient = 0.196096504426e-2;  // N_12
constexpr double kSupercooledTemperature = 228.0;              // K, where g diverges

constexpr double kDipoleMoment = 6.138e-30;    // C m
constexpr double kPolarizability = 1.636e-40;  // C2 m2 / J, mean molecular
constexpr double kAvogadro = 6.0221367e23;     // 1/mol
constexpr double kBoltzmann = 1.380658e-23;    // J/K
constexpr double kSpeedOfLight = 299792458.0;  // m/s
constexpr double kVacuumPermittivity =         // C2 / (J m)
    1.0 / (4e-7 * std::numbers::pi * kSpeedOfLight * kSpeedOfLight);
constexpr double kMolarMass = 0.018015268;  // kg/mol

}  // namespace

double CDielectricFormula::DielectricConstant(double rho, double T) const {
  const double delta = rho / kCriticalDensity;
  const double tau = kCriticalTemperature / T;
  const TermPowers<kHarrisAlder, &Term::I, kSum> deltaPowers(delta);
  const TermPowers<kHarrisAlder, &Term::J, kSum> tauQuarterPowers(std::sqrt(std::sqrt(tau)));
  const double g =
      1.0 + SumTerms<kHarrisAlder, kSum>(deltaPowers, tauQuarterPowers).f +
      kSupercooledCoefficient * delta * std::pow(T / kSupercooledTemperature - 1.0, -1.2);

  // Kirkwood-Froehlich: A from the permanent dipoles, B from the induced polarisation.
  const double molarDensity = rho / kMolarMass;
  const double A = kAvogadro * kDipoleMoment * kDipoleMoment * molarDensity * g /
                   (kVacuumPermittivity * kBoltzmann * T);
  const double B = kAvogadro * kPolarizability * molarDensity / (3.0 * kVacuumPermittivity);
  return (1.0 + A + 5.0 * B +
          std::sqrt(9.0 + 2.0 * A + 18.0 * B + A * A + 10.0 * A * B + 9.0 * B * B)) /
         (4.0 - 4.0 * B);
}

}  // namespace qel
