#include "ionization.h"

#include <cmath>

namespace qel {

namespace {
constexpr double kMolarMass = 0.018015268;  // kg/mol, the molar mass the release is fitted with
constexpr int kHydrationNumber = 6;         // n, water molecules bound per ion pair
}  // namespace

double CIonizationFormula::IonizationConstant(double rho, double T) const {
  if (m_settings->m_checkRangeMode != 0 && rho < 0) Fail(ErrorOutOfRange);
  const double r = rho / 1000.0;  // g/cm3
  const double T2 = T * T;
  // Q: the equilibrium of hydration, which drives pKw down with rising density.
  const double Q = r * std::exp(-0.864671 + 8659.19 / T - 22786.2 * std::pow(r, 2.0 / 3.0) / T2);
  // pKw of the ideal gas, the reaction H2O = H+ + OH- in the dilute vapour.
  const double idealGas = 0.61415 + 48251.33 / T - 67707.93 / T2 + 10102100.0 / (T2 * T);
  return -2.0 * kHydrationNumber *
             (std::log10(1.0 + Q) - Q / (Q + 1.0) * r * (0.642044 - 56.8534 / T - 0.375754 * r)) +
         idealGas + 2.0 * std::log10(kMolarMass);
}

}  // namespace qel
