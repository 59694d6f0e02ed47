// Static dielectric constant (relative permittivity) of water from density and temperature
// (IAPWS release on the static dielectric constant of ordinary water substance, 1997).
#pragma once

#include "../calc_settings.h"

namespace qel {

// One per library context. The formula reads no setting; the pointer only ties the object
// to its context like the other engine objects.
class CDielectricFormula {
 public:
  explicit CDielectricFormula(CalcSettings* settings) : m_settings(settings) {}
  ~CDielectricFormula() { m_settings = nullptr; }
  CDielectricFormula(const CDielectricFormula&) = delete;
  CDielectricFormula& operator=(const CDielectricFormula&) = delete;

  // epsilon at density rho [kg/m3] and temperature T [K]. Nothing is tested or thrown; at
  // or below 228 K the Harris-Alder g factor and so the result are not finite.
  double DielectricConstant(double rho, double T) const;

 private:
  [[maybe_unused]] CalcSettings* m_settings;
};

}  // namespace qel
