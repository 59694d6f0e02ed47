// Arctangent in double arithmetic alone. The runtimes' arctangents differ in the last bit
// from one build to the other (the 32-bit one takes the x87 unit's fpatan, the 64-bit one
// a polynomial of its own), so a property that uses one, the conductivity's crossover
// function near the critical point, would not give the same bits in both widths. This one
// is the same sequence of correctly rounded operations everywhere, within about one unit
// in the last place of the true value.
//
// With z = |x| or, beyond 1, z = 1/|x| (where atan|x| = pi/2 - atan z), z goes to the node
// c = k/16 at or below it (c = 0 below 1/8) by atan(z) = atan(c) + atan(t),
// t = (z - c)/(1 + z c), 0 <= t < 1/8, whose odd series converges fast. The node's value,
// atan(c) or pi/2 - atan(c), is taken as a double and the rest below it, so that only the
// rounding of t and of the series reaches the result, and no term cancels another.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "power_sum.h"

namespace qel {

namespace detail {

inline constexpr int kArctangentNodeCount = 16;

// An angle as the correctly rounded double and the rest of the extended value below it,
// both folded by the compiler.
struct ArctangentNode {
  double value;
  double rest;
};

constexpr ArctangentNode MakeArctangentNode(long double exact) {
  const double value = static_cast<double>(exact);
  return {value, static_cast<double>(exact - value)};
}

// atan(k/16) and pi/2 - atan(k/16) = atan(16/k).
template <int... k>
constexpr auto MakeArctangentNodes(std::integer_sequence<int, k...>) {
  return std::array<ArctangentNode, sizeof...(k)>{
      MakeArctangentNode(std::atan(static_cast<long double>(k) / kArctangentNodeCount))...};
}
template <int... k>
constexpr auto MakeArctangentComplementNodes(std::integer_sequence<int, k...>) {
  return std::array<ArctangentNode, sizeof...(k)>{MakeArctangentNode(
      std::numbers::pi_v<long double> / 2 - std::atan(static_cast<long double>(k) / kArctangentNodeCount))...};
}

inline constexpr auto kArctangentNodes =
    MakeArctangentNodes(std::make_integer_sequence<int, kArctangentNodeCount + 1>{});
inline constexpr auto kArctangentComplementNodes =
    MakeArctangentComplementNodes(std::make_integer_sequence<int, kArctangentNodeCount + 1>{});

// (atan(t) - t)/t^3 in t^2: -1/3 + t^2/5 - t^4/7 + ..., to the term that falls below 1e-18
// of t for t up to 1/8.
inline constexpr double kArctangentSeries[] = {-1.0 / 3, 1.0 / 5,   -1.0 / 7, 1.0 / 9,  -1.0 / 11,
                                               1.0 / 13, -1.0 / 15, 1.0 / 17, -1.0 / 19};

}  // namespace detail

inline double Arctangent(double x) {
  const double a = std::fabs(x);
  if (!(a < 0x1p60)) {
    // atan is pi/2 to the last bit beyond 2^60; a NaN stays NaN.
    return a == a ? std::copysign(std::numbers::pi / 2, x) : x;
  }
  const bool reciprocal = a > 1.0;
  const double z = reciprocal ? 1.0 / a : a;
  int k = static_cast<int>(z * detail::kArctangentNodeCount);
  if (k < 2) k = 0;
  const double c = static_cast<double>(k) / detail::kArctangentNodeCount;
  // z - c is exact (c <= z <= 2c).
  const double t = (z - c) / (1.0 + z * c);
  const double t2 = t * t;
  const double atanT = t + t * t2 * Horner(detail::kArctangentSeries, t2);
  const double result = reciprocal ? detail::kArctangentComplementNodes[k].value +
                                         (detail::kArctangentComplementNodes[k].rest - atanT)
                                   : detail::kArctangentNodes[k].value + (detail::kArctangentNodes[k].rest + atanT);
  return std::copysign(result, x);
}

}  // namespace qel
