// Ionisation constant of water, pKw = -log10(Kw), from density and temperature (IAPWS
// release on the ionization constant of H2O, 2007).
#pragma once

#include "../calc_settings.h"

namespace qel {

// One per library context; reads the context's check-range mode through its pointer.
class CIonizationFormula {
 public:
  explicit CIonizationFormula(CalcSettings* settings) : m_settings(settings) {}
  ~CIonizationFormula() { m_settings = nullptr; }
  CIonizationFormula(const CIonizationFormula&) = delete;
  CIonizationFormula& operator=(const CIonizationFormula&) = delete;

  // pKw at density rho [kg/m3] and temperature T [K]. In check-range mode a negative
  // density throws ErrorOutOfRange; otherwise the formula is evaluated as it stands (for
  // rho < 0 its fractional power makes the result not finite).
  double IonizationConstant(double rho, double T) const;

 private:
  CalcSettings* m_settings;
};

}  // namespace qel
