// Sublimation pressure of ice Ih, IAPWS release on the melting and sublimation curves of
// ordinary water substance (2011).
#pragma once
#include <cmath>

namespace qel::steam {

// p_subl(T) in Pa, T in K (valid 50 K to 273.16 K).
inline double SublimationPressureIceIh(double T) {
  const double theta = T / 273.16;
  const double sum = -21.2144006 * std::pow(theta, 0.00333333333) + 27.3203819 * std::pow(theta, 1.20666667) -
                     6.1059813 * std::pow(theta, 1.70333333);
  return 611.657 * std::exp(sum / theta);
}

}  // namespace qel::steam
