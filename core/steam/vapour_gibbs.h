// The common form of the IF97 vapour equations (region 2, metastable vapour, region 5):
// a dimensionless Gibbs free energy g/(RT) = gamma(pi, tau) = gamma0 + gammar with the
// ideal-gas part gamma0 = ln(pi) + sum n0 tau^J0 and the residual part
// gammar = sum n pi^I (tau - c)^J, pi = p/p*, tau = T*/T, and the relations that turn its
// derivatives into properties (IF97 Tables 12 and 39). Each equation supplies its two
// coefficient tables, the shift c and its reducing values.
#pragma once

#include <cmath>

#include "../numeric/fast_sqrt.h"
#include "../numeric/power_sum.h"
#include "state_properties.h"
#include "transport.h"
#include "water_constants.h"

namespace qel::steam::vapour {

// gamma and its derivatives in pi and tau; only those asked for are set.
struct Gamma {
  double g = 0, gp = 0, gpp = 0, gt = 0, gtt = 0, gpt = 0;
};

// Which derivatives a property reads, in the kernel's terms: kSum gamma, kSumX gamma_pi,
// kSumXX gamma_pipi, kSumY gamma_tau, kSumYY gamma_tautau, kSumXY gamma_pitau.
constexpr unsigned kVolumeSums = kSumX;
constexpr unsigned kInternalEnergySums = kSumX | kSumY;
constexpr unsigned kEntropySums = kSum | kSumY;
constexpr unsigned kEnthalpySums = kSumY;
constexpr unsigned kIsobaricHeatSums = kSumYY;
constexpr unsigned kHeatSums = kSumX | kSumXX | kSumXY | kSumYY;  // cv, w, (drho/dp)_h
constexpr unsigned kJouleThomsonSums = kSumXY | kSumYY;
constexpr unsigned kDensityEnthalpySlopeSums = kSumX | kSumXY | kSumYY;  // (drho/dh)_p

// IdealTerms: rows {0, J0, n0}; ResidualTerms: rows {I, J, n} in pi and tau - TauShift.
// RTStar is the product R T* as the release prints it.
template <const auto& IdealTerms, const auto& ResidualTerms, double TauShift, double PStar,
          double TStar, double RTStar>
struct GibbsEquation {
  static constexpr double R = kGasConstant;

  template <unsigned Want>
  using PiPowers = TermPowers<ResidualTerms, &Term::I, Want>;

  // The derivatives at (pi, tau) from powers of pi made beforehand (px) and ln(pi),
  // which is read only for gamma itself.
  template <unsigned Want, class PX>
  QEL_ALWAYS_INLINE static Gamma Combine(double pi, const PX& px, double lnPi, double tau) {
    const TermPowers<ResidualTerms, &Term::J, Want> py(tau - TauShift);
    const PolySums r = SumTerms<ResidualTerms, Want>(px, py);
    Gamma g;
    constexpr unsigned kIdealWant = Want & (kSum | kSumY | kSumYY);
    if constexpr (kIdealWant != 0) {
      const PolySums o = EvaluateTerms<IdealTerms, kIdealWant>(1.0, tau);
      if constexpr ((Want & kSum) != 0) g.g = lnPi + o.f + r.f;
      if constexpr ((Want & kSumY) != 0) g.gt = o.fy + r.fy;
      if constexpr ((Want & kSumYY) != 0) g.gtt = o.fyy + r.fyy;
    }
    if constexpr ((Want & kSumX) != 0) g.gp = 1.0 / pi + r.fx;
    if constexpr ((Want & kSumXX) != 0) g.gpp = -1.0 / (pi * pi) + r.fxx;
    if constexpr ((Want & kSumXY) != 0) g.gpt = r.fxy;
    return g;
  }

  template <unsigned Want>
  QEL_ALWAYS_INLINE static Gamma Evaluate(double pi, double tau) {
    const PiPowers<Want> px(pi);
    double lnPi = 0;
    if constexpr ((Want & kSum) != 0) lnPi = std::log(pi);
    return Combine<Want>(pi, px, lnPi, tau);
  }

  template <unsigned Want>
  QEL_ALWAYS_INLINE static Gamma AtPT(double p, double T) {
    return Evaluate<Want>(p / PStar, TStar / T);
  }

  // The pressure part of the equation made once, for iterations in temperature.
  template <unsigned Want>
  class Isobar {
   public:
    explicit Isobar(double p)
        : m_pi(p / PStar), m_px(m_pi), m_lnPi((Want & kSum) != 0 ? std::log(m_pi) : 0.0) {}
    Gamma AtT(double T) const { return Combine<Want>(m_pi, m_px, m_lnPi, TStar / T); }

   private:
    double m_pi;
    PiPowers<Want> m_px;
    double m_lnPi;
  };

  // ---- Relations of the derivatives to the properties at (p,T), tau = T*/T. ----
  static double Volume(const Gamma& g, double T) { return R * T * g.gp / PStar; }
  static double Entropy(const Gamma& g, double T) { return R * (TStar / T * g.gt - g.g); }
  static double Enthalpy(const Gamma& g) { return RTStar * g.gt; }
  static double IsobaricHeat(const Gamma& g, double T) {
    const double tau = TStar / T;
    return -R * tau * tau * g.gtt;
  }
  static double IsochoricHeat(const Gamma& g, double T) {
    const double tau = TStar / T;
    const double a = g.gp - tau * g.gpt;
    return R * (a * a / g.gpp - tau * tau * g.gtt);
  }
  static double SoundSpeed(const Gamma& g, double T) {
    const double tau = TStar / T;
    const double a = g.gp - tau * g.gpt;
    return g.gp * Sqrt(R * T / (a * a / (tau * tau * g.gtt) - g.gpp));
  }
  static double VolumeSlopeP(const Gamma& g, double T) { return R * T * g.gpp / (PStar * PStar); }
  static double VolumeSlopeT(const Gamma& g, double T) { return R * (g.gp - TStar / T * g.gpt) / PStar; }

  // ---- Properties at (p,T), each from only the sums it reads. ----
  static double V(double p, double T) { return Volume(AtPT<kVolumeSums>(p, T), T); }
  static double D(double p, double T) { return PStar / (R * T * AtPT<kVolumeSums>(p, T).gp); }
  static double U(double p, double T) {
    const double pi = p / PStar, tau = TStar / T;
    const Gamma g = Evaluate<kInternalEnergySums>(pi, tau);
    return R * T * (tau * g.gt - pi * g.gp);
  }
  static double S(double p, double T) { return Entropy(AtPT<kEntropySums>(p, T), T); }
  static double H(double p, double T) { return Enthalpy(AtPT<kEnthalpySums>(p, T)); }
  static double Cp(double p, double T) { return IsobaricHeat(AtPT<kIsobaricHeatSums>(p, T), T); }
  static double Cv(double p, double T) { return IsochoricHeat(AtPT<kHeatSums>(p, T), T); }
  static double W(double p, double T) { return SoundSpeed(AtPT<kHeatSums>(p, T), T); }
  // (T (dv/dT)_p - v) / cp; the ideal-gas part has no cross derivative.
  static double JouleThomson(double p, double T) {
    const Gamma g = AtPT<kJouleThomsonSums>(p, T);
    return T * g.gpt / (PStar * (TStar / T) * g.gtt);
  }

  // All 14 outputs from one pass over the tables.
  static void All(double p, double T, StateProperties& out) {
    const Gamma g = AtPT<kSumAll>(p, T);
    out.v = Volume(g, T);
    out.s = Entropy(g, T);
    out.h = Enthalpy(g);
    out.cv = IsochoricHeat(g, T);
    out.w = SoundSpeed(g, T);
    out.dvdpT = VolumeSlopeP(g, T);
    out.dvdTp = VolumeSlopeT(g, T);
    out.dhdTp = IsobaricHeat(g, T);
    DeriveStateProperties(out, p, T);
  }

  // Thermal conductivity (IAPWS 2011 with its critical enhancement): the density and its
  // pressure derivative always, the heat capacities only where the enhancement needs them,
  // each sum evaluated nested (to rounding the sums of All).
  static double ThermalConductivity(double p, double T) {
    const double pi = p / PStar, tau = TStar / T, y = tau - TauShift;
    const PartialSumPair first = NestedPartialSums<ResidualTerms, kSumX, kSumXX>(pi, y);
    Gamma g;
    g.gp = 1.0 / pi + first.a;
    g.gpp = -1.0 / (pi * pi) + first.b;
    const double rho = 1.0 / Volume(g, T);
    return ThermCond(rho, T, -rho * rho * VolumeSlopeP(g, T), [&] {
      const PartialSumPair second = NestedPartialSums<ResidualTerms, kSumYY, kSumXY>(pi, y);
      g.gtt = NestedPartialSum<IdealTerms, kSumYY>(1.0, tau) + second.a;
      g.gpt = second.b;
      return HeatCapacities{IsobaricHeat(g, T), IsochoricHeat(g, T)};
    });
  }

  // (drho/dp)_h = -(1/v^2) [(dv/dp)_T - (dv/dT)_p (v - T (dv/dT)_p) / cp]
  static double DensitySlopeP(double p, double T) {
    const Gamma g = AtPT<kHeatSums>(p, T);
    const double v = Volume(g, T), dvdT = VolumeSlopeT(g, T);
    return -(VolumeSlopeP(g, T) - dvdT * (v - T * dvdT) / IsobaricHeat(g, T)) / (v * v);
  }
  // (drho/dh)_p = -(dv/dT)_p / (v^2 cp)
  static double DensitySlopeH(double p, double T) {
    const Gamma g = AtPT<kDensityEnthalpySlopeSums>(p, T);
    const double v = Volume(g, T);
    return -VolumeSlopeT(g, T) / (v * v * IsobaricHeat(g, T));
  }
};

}  // namespace qel::steam::vapour
