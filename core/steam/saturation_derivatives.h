// Density derivatives (drho/dp)_h and (drho/dh)_p on the saturated-liquid and
// saturated-vapour lines at a temperature, from the basic equations of regions 1 and 2.
// Inside region 3 (above 623.15 K) they are not provided: ErrorNotImplemented.
#pragma once

namespace qel::steam {

double DDDPhSWT(double T);  // saturated liquid, kg/(m3 Pa)
double DDDPhSST(double T);  // saturated vapour
double DDDHpSWT(double T);  // saturated liquid, kg^2/(m3 J)
double DDDHpSST(double T);  // saturated vapour

}  // namespace qel::steam
