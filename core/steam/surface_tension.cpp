#include "surface_tension.h"

#include <cmath>

#include "water_constants.h"

namespace qel::steam {

double SurfaceTension(double T) {
  // tau is the distance from the critical point, where the interface vanishes with the
  // universal exponent 1.256.
  const double tau = 1.0 - T / kCriticalTemperature;
  return kSurfaceTensionConstant * std::pow(tau, 1.256) * (1.0 - 0.625 * tau);
}

}  // namespace qel::steam
