#include "refractive_index.h"

#include "../numeric/fast_sqrt.h"

namespace qel::steam {

namespace {
// Reducing constants and the coefficients a0..a7 of the release.
constexpr double kReducingDensity = 1000.0;        // kg/m3
constexpr double kReducingTemperature = 273.15;    // K
constexpr double kReducingWavelength = 0.589e-6;   // m
constexpr double a0 = 0.244257733, a1 = 0.00974634476, a2 = -0.00373234996, a3 = 0.000268678472,
                 a4 = 0.0015892057, a5 = 0.00245934259, a6 = 0.90070492, a7 = -0.0166626219;
// Squares of the reduced ultraviolet and infrared resonance wavelengths.
constexpr double kUltravioletSquared = 0.052533556804;
constexpr double kInfraredSquared = 29.516804445969;
}  // namespace

// The Lorentz-Lorenz function (n^2 - 1)/(n^2 + 2) = A, solved for n.
double RefractiveIndex(double rho, double T, double wavelength) {
  const double d = rho / kReducingDensity;
  const double t = T / kReducingTemperature;
  const double l = wavelength / kReducingWavelength;
  const double l2 = l * l;
  const double A = d * (a0 + a1 * d + a2 * t + a3 * l2 * t + a4 / l2 + a5 / (l2 - kUltravioletSquared) +
                        a6 / (l2 - kInfraredSquared) + a7 * d * d);
  return Sqrt((2 * A + 1) / (1 - A));
}

}  // namespace qel::steam
