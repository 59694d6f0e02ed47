// The boundary between regions 2 and 3 of IAPWS-IF97 (the B23 line, IF97 Eqs. 5 and 6 with
// the coefficients of IF97 Table 1; p* = 1 MPa, T* = 1 K). Defined here so that the region
// tests inline it. Nothing here tests its argument or throws.
#pragma once

#include <cmath>

namespace qel::steam {

namespace b23_coefficients {
constexpr double n1 = 348.05185628969;
constexpr double n2 = -1.1671859879975;
constexpr double n3 = 0.0010192970039326;
constexpr double n4 = 572.54459862746;
constexpr double n5 = 13.91883977887;
}  // namespace b23_coefficients

// Pressure on the B23 line at temperature T [K], in Pa.
inline double B23Pressure(double T) {
  using namespace b23_coefficients;
  return (n1 + n2 * T + n3 * T * T) * 1e6;
}

// Temperature on the B23 line at pressure p [Pa], in K. The inverse of B23Pressure on its
// rising branch; not finite below 13.91883977887 MPa, where the parabola has its minimum.
inline double B23Temperature(double p) {
  using namespace b23_coefficients;
  return n4 + std::sqrt((p / 1e6 - n5) / n3);
}

}  // namespace qel::steam
