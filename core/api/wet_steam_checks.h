// The range checks of the methods on the saturation line and in the two-phase region (also
// of the density and (p,T,x) methods), run only while check-range mode is on; each returns
// ErrorOutOfRange for a value out of range and ErrorNone otherwise. Every comparison with a
// NaN is false, so a NaN passes them all.
#pragma once

#include "calc_settings.h"

namespace qel {

// A saturation temperature: 273.15 K to 647.096 K, each bound widened by one unit in the
// last place.
constexpr double kLowestSaturationTemperature = 273.1499999999999;   // 273.15 (1 - 2^-52)
constexpr double kHighestSaturationTemperature = 647.0960000000001;  // 647.096 (1 + 2^-52)
static_assert(kLowestSaturationTemperature == 273.15 * (1 - 0x1p-52));
static_assert(kHighestSaturationTemperature == 647.096 * (1 + 0x1p-52));

inline ErrorCode CheckSaturationTemperatureRange(double T) {
  return T > kHighestSaturationTemperature || T < kLowestSaturationTemperature ? ErrorOutOfRange : ErrorNone;
}

// A vapour fraction, given or computed: 0 to 1, the upper bound widened by one unit in the
// last place (1 itself and -0.0 pass, nothing below 0 does).
constexpr double kHighestVapourFraction = 1.0000000000000002;  // 1 + 2^-52
static_assert(kHighestVapourFraction == 1 + 0x1p-52);

inline ErrorCode CheckVapourFraction(double x) {
  return x > kHighestVapourFraction || x < 0 ? ErrorOutOfRange : ErrorNone;
}

}  // namespace qel
