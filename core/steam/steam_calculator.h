// The water and steam property engine of one library context.
#pragma once

#include "../calc_settings.h"
#include "../solved_state.h"
#include "state_properties.h"

namespace qel {

// The equations of each region live in their own files as plain functions of the state;
// the calculator binds them to the settings of its context and chooses the region.
class CSteamCalculator {
 public:
  explicit CSteamCalculator(const CalcSettings* settings) : m_settings(settings) {}
  ~CSteamCalculator() { m_settings = nullptr; }
  CSteamCalculator(const CSteamCalculator&) = delete;
  CSteamCalculator& operator=(const CSteamCalculator&) = delete;

  const CalcSettings& Settings() const { return *m_settings; }

  // IF97 region number 1..5 of a (p,T) state, with region 4 for states within the relative
  // tolerance of the saturation line.
  int RegionPT(double p, double T) const;
  // The region the single-phase property operations at (p,T) use: 1, 2, 3 or 5; a state on
  // the saturation line is vapour.
  int PropertyRegionPT(double p, double T) const;

  // Single-phase properties at (p,T), the region chosen by PropertyRegionPT.
  double VPT(double p, double T) const;
  double DPT(double p, double T) const;
  double UPT(double p, double T) const;
  double SPT(double p, double T) const;
  double HPT(double p, double T) const;
  double CpPT(double p, double T) const;
  double CvPT(double p, double T) const;
  double WPT(double p, double T) const;
  double JouleThompsonPT(double p, double T) const;
  double AllPropertiesPT(double p, double T, steam::StateProperties& out) const;
  double DDDPhPT(double p, double T) const;  // (drho/dp)_h
  double DDDHpPT(double p, double T) const;  // (drho/dh)_p

  // Transport properties.
  double DynVisRhoT(double rho, double T) const;
  // The viscosity at the density VPT gives.
  double DynVisPT(double p, double T) const;
  double ThermCondPT(double p, double T) const;

 private:
  const CalcSettings* m_settings;
};

}  // namespace qel
