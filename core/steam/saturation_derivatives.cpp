#include "saturation_derivatives.h"

#include "../calc_settings.h"
#include "region1.h"
#include "region2.h"
#include "saturation.h"

namespace qel::steam {

namespace {
// The derivative of one side's basic equation at the saturation pressure of T.
double OnSaturationLine(double T, double (*derivative)(double, double)) {
  if (T > 623.15) Fail(ErrorNotImplemented);
  return derivative(SaturationPressure(T), T);
}
}  // namespace

double DDDPhSWT(double T) { return OnSaturationLine(T, region1::DDDPh1PT); }
double DDDPhSST(double T) { return OnSaturationLine(T, region2::DDDPh2PT); }
double DDDHpSWT(double T) { return OnSaturationLine(T, region1::DDDHp1PT); }
double DDDHpSST(double T) { return OnSaturationLine(T, region2::DDDHp2PT); }

}  // namespace qel::steam
