// The melting curve of ice Ih (IAPWS 2011 equation for the melting and sublimation
// pressures of ordinary water substance), from the triple point down to 251.165 K.
#pragma once

#include <cmath>

namespace qel::steam {

inline double MeltingPressureIceIh(double T) {
  const double theta = T / 273.16;
  const double theta3 = theta * theta * theta;
  return 611.657 * (1.0 + 1195393.37 * (1.0 - theta3) + 80818.3159 * (1.0 - std::pow(theta, 25.75)) +
                    3338.2686 * (1.0 - std::pow(theta, 103.75)));
}

}  // namespace qel::steam
