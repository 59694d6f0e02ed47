// The saturation-line slope and the auxiliary saturated densities.
#include "saturation.h"

#include <cmath>

#include "water_constants.h"

namespace qel::steam {

// Chain rule through theta: p_s is 1e6 x^4 with x a function of theta alone, so the slope is dp/dx
// times dx/dtheta times dtheta/dT. The quadratics are those of SaturationPressure without its
// scaled coefficients; a change to either function must be matched in the other.
double SaturationPressureSlope(double T) {
  using namespace saturation_coefficients;
  const double d = T - n10;
  const double theta = T + n9 / d;
  const double dtheta = 1.0 - n9 / (d * d);  // d theta / dT
  const double theta2 = theta * theta;
  const double A = theta2 + n1 * theta + n2;
  const double B = n3 * theta2 + n4 * theta + n5;
  const double C = n6 * theta2 + n7 * theta + n8;
  const double dA = 2.0 * theta + n1;  // derivatives with respect to theta
  const double dB = 2.0 * n3 * theta + n4;
  const double dC = 2.0 * n6 * theta + n7;
  const double disc = B * B - 4.0 * A * C;
  const double root = Sqrt(disc);
  // B is negative for every real theta, so this adds two non-negative terms and loses no digits to
  // cancellation.
  const double den = -B + root;
  // The second term is d(root)/dtheta, the derivative of disc over 2 root; a zero discriminant
  // would divide by zero.
  const double dDen = -dB + (2.0 * B * dB - 4.0 * (dA * C + A * dC)) / (2.0 * root);
  const double x = 2.0 * C / den;
  const double dx = 2.0 * (dC * den - C * dDen) / (den * den);
  // The factor 4e6 is the 4 from differentiating x^4 times 1e6 Pa per MPa.
  return 4e6 * x * x * x * dx * dtheta;
}

namespace {
// SR1-86(1992), Table 1 coefficients of rho'(T) (b, powers theta^(k/3)) and rho''(T)
// (c, powers theta^(k/6)).
constexpr double b1 = 1.99274064, b2 = 1.09965342, b3 = -0.510839303, b4 = -1.75493479,
                 b5 = -45.5170352, b6 = -6.74694450e5;
constexpr double c1 = -2.03150240, c2 = -2.68302940, c3 = -5.38626492, c4 = -17.2991605,
                 c5 = -44.7586581, c6 = -63.9201063;
}  // namespace

double RoughWaterDensity(double T) {
  const double theta = 1.0 - T / kCriticalTemperature;
  // Above the critical temperature theta is negative and this power is NaN; exactly there a is 0
  // and the result is 322 kg/m3.
  const double a = std::pow(theta, 1.0 / 3.0);
  const double a2 = a * a, a4 = a2 * a2, a5 = a4 * a, a8 = a4 * a4, a16 = a8 * a8;
  const double a32 = a16 * a16, a64 = a32 * a32;
  // Exponents are sums of the squarings above: 43 = 32 + 8 + 2 + 1.
  const double a43 = a32 * a8 * a2 * a;
  const double a110 = a64 * a32 * a8 * a4 * a2;
  return kCriticalDensity *
         (1.0 + b1 * a + b2 * a2 + b3 * a5 + b4 * a16 + b5 * a43 + b6 * a110);
}

double RoughSteamDensity(double T) {
  const double theta = 1.0 - T / kCriticalTemperature;
  // The sixth root makes every exponent whole: a18 is theta^3.
  const double a = std::pow(theta, 1.0 / 6.0);
  const double a2 = a * a, a4 = a2 * a2, a8 = a4 * a4, a16 = a8 * a8, a32 = a16 * a16;
  const double a64 = a32 * a32;
  const double a18 = a16 * a2;
  const double a37 = a32 * a4 * a;
  const double a71 = a64 * a4 * a2 * a;
  // All six coefficients are negative, so below the critical temperature the density stays under
  // the critical one.
  return kCriticalDensity *
         std::exp(c1 * a2 + c2 * a4 + c3 * a8 + c4 * a18 + c5 * a37 + c6 * a71);
}

}  // namespace qel::steam
