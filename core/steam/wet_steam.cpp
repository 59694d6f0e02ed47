// Wet steam by (T, x) and the vapour fraction by (T, property).
#include "wet_steam.h"

#include <initializer_list>

#include "../numeric/fast_sqrt.h"
#include "saturation.h"
#include "transport.h"

namespace qel::steam {
namespace {

using PropertyOf = double (*)(const SaturatedPoint&);

// The transport properties of one line's state at the line density 1/v.
double Conductivity(const SaturatedPoint& at) { return ThermCondIndustrial(1 / VolumeAt(at), at.T); }
double Viscosity(const SaturatedPoint& at) { return DynVisRhoT(1 / VolumeAt(at), at.T); }
double KinematicViscosity(const SaturatedPoint& at) { return VolumeAt(at) * DynVisRhoT(1 / VolumeAt(at), at.T); }
double Prandtl(const SaturatedPoint& at) {
  const double rho = 1 / VolumeAt(at);
  return CpAt(at) * DynVisRhoT(rho, at.T) / ThermCondIndustrial(rho, at.T);
}

// The linear mixture of one property, and its inverse.
template <PropertyOf Property>
double Mixture(const CalcSettings& s, double T, double x) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  return MixLinearly(Property(lines.liquid), Property(lines.vapour), x);
}

template <PropertyOf Property>
double Fraction(const CalcSettings& s, double T, double y) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  return FractionOnLine(y, Property(lines.liquid), Property(lines.vapour));
}

// What the isentropic properties of the mixture need from the two lines: the volumes, the
// isentropic compressibilities kappa = -cv_sigma / (T D^2) of the two line ends and p_s.
struct IsentropicLines {
  double vLiquid, vVapour;
  double kappaLiquid, kappaVapour;
  double p;
};

IsentropicLines IsentropicLinesAt(const CalcSettings& s, double T) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  const double D = SaturationPressureSlope(T);
  const double TD2 = T * D * D;
  return {VolumeAt(lines.liquid), VolumeAt(lines.vapour), -CvTwoPhaseAt(lines.liquid) / TD2,
          -CvTwoPhaseAt(lines.vapour) / TD2, lines.liquid.p};
}

// k = -v / (p_s kappa) of the mixture.
double IsentropicExponent(const IsentropicLines& at, double x) {
  return -MixLinearly(at.vLiquid, at.vVapour, x) / (at.p * MixLinearly(at.kappaLiquid, at.kappaVapour, x));
}

// rho^2 (rho' - rho'') / (rho' rho'' (h'' - h')) of the mixture, the factor of both density
// derivatives, with the mixture's two-phase-side cv for (drho/dp)_h.
struct DensityDerivativeParts {
  double rho;     // mixture density
  double factor;  // rho^2 (rho' - rho'') / (rho' rho'' (h'' - h'))
  double cvMix;
};

DensityDerivativeParts DensityDerivativePartsAt(const CalcSettings& s, double T, double x, bool withCv) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  const double rhoLiquid = DensityAt(lines.liquid), rhoVapour = DensityAt(lines.vapour);
  const double rho = MixtureDensity(rhoLiquid, rhoVapour, x);
  const double dh = EnthalpyAt(lines.vapour) - EnthalpyAt(lines.liquid);
  const double cvMix = withCv ? MixLinearly(CvTwoPhaseAt(lines.liquid), CvTwoPhaseAt(lines.vapour), x) : 0.0;
  return {rho, rho * rho * (rhoLiquid - rhoVapour) / (rhoLiquid * rhoVapour * dh), cvMix};
}

}  // namespace

void RefuseNonLinearMixture(const CalcSettings& s) {
  if (s.m_checkRangeMode) Fail(ErrorOutOfRange);
}

double VSTX(const CalcSettings& s, double T, double x) { return Mixture<VolumeAt>(s, T, x); }

double DSTX(const CalcSettings& s, double T, double x) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  return MixtureDensity(DensityAt(lines.liquid), DensityAt(lines.vapour), x);
}

double USTX(const CalcSettings& s, double T, double x) { return Mixture<InternalEnergyAt>(s, T, x); }
double SSTX(const CalcSettings& s, double T, double x) { return Mixture<EntropyAt>(s, T, x); }
double HSTX(const CalcSettings& s, double T, double x) { return Mixture<EnthalpyAt>(s, T, x); }

double CpSTX(const CalcSettings& s, double T, double x) {
  RefuseNonLinearMixture(s);
  return Mixture<CpAt>(s, T, x);
}

double CvSTX(const CalcSettings& s, double T, double x) { return Mixture<CvTwoPhaseAt>(s, T, x); }

double KSTX(const CalcSettings& s, double T, double x) { return IsentropicExponent(IsentropicLinesAt(s, T), x); }

double WSTX(const CalcSettings& s, double T, double x) {
  const IsentropicLines at = IsentropicLinesAt(s, T);
  return Sqrt(MixLinearly(at.vLiquid, at.vVapour, x) * at.p * IsentropicExponent(at, x));
}

double ThermCondSTX(const CalcSettings& s, double T, double x) {
  RefuseNonLinearMixture(s);
  return Mixture<Conductivity>(s, T, x);
}

double DynVisSTX(const CalcSettings& s, double T, double x) {
  RefuseNonLinearMixture(s);
  return Mixture<Viscosity>(s, T, x);
}

double KinVisSTX(const CalcSettings& s, double T, double x) {
  RefuseNonLinearMixture(s);
  return Mixture<KinematicViscosity>(s, T, x);
}

double PrandtleSTX(const CalcSettings& s, double T, double x) {
  RefuseNonLinearMixture(s);
  return Mixture<Prandtl>(s, T, x);
}

double DDDPhSTX(const CalcSettings& s, double T, double x) {
  const DensityDerivativeParts d = DensityDerivativePartsAt(s, T, x, true);
  return (d.cvMix / SaturationPressureSlope(T) + 1 / d.rho) * d.factor;
}

double DDDHpSTX(const CalcSettings& s, double T, double x) { return -DensityDerivativePartsAt(s, T, x, false).factor; }

double XSTV(const CalcSettings& s, double T, double v) { return Fraction<VolumeAt>(s, T, v); }

double XSTD(const CalcSettings& s, double T, double rho) {
  const SaturatedPair lines = SaturatedPairAt(s, T);
  const double rhoLiquid = DensityAt(lines.liquid), rhoVapour = DensityAt(lines.vapour);
  return FractionOfSums((rhoLiquid - rho) * rhoVapour, (rhoLiquid + std::fabs(rho)) * rhoVapour,
                        rho * (rhoLiquid - rhoVapour), std::fabs(rho) * (rhoLiquid + rhoVapour));
}
double XSTU(const CalcSettings& s, double T, double u) { return Fraction<InternalEnergyAt>(s, T, u); }
double XSTS(const CalcSettings& s, double T, double entropy) { return Fraction<EntropyAt>(s, T, entropy); }
double XSTH(const CalcSettings& s, double T, double h) { return Fraction<EnthalpyAt>(s, T, h); }
double XSTCv(const CalcSettings& s, double T, double cv) { return Fraction<CvTwoPhaseAt>(s, T, cv); }

double XSTCp(const CalcSettings& s, double T, double cp) {
  RefuseNonLinearMixture(s);
  return Fraction<CpAt>(s, T, cp);
}

double XSTThermCond(const CalcSettings& s, double T, double lambda) {
  RefuseNonLinearMixture(s);
  return Fraction<Conductivity>(s, T, lambda);
}

double XSTDynVis(const CalcSettings& s, double T, double eta) {
  RefuseNonLinearMixture(s);
  return Fraction<Viscosity>(s, T, eta);
}

double XSTKinVis(const CalcSettings& s, double T, double nu) {
  RefuseNonLinearMixture(s);
  return Fraction<KinematicViscosity>(s, T, nu);
}

double XSTPrandtle(const CalcSettings& s, double T, double prandtl) {
  RefuseNonLinearMixture(s);
  return Fraction<Prandtl>(s, T, prandtl);
}

// w^2 kappa + v^2 = 0 with v and kappa linear in x: q2 x^2 + q1 x + q0 = 0. The root with
// the + sign of the discriminant is taken when it lies in [0, 1], else the other one. Each
// root is evaluated in the form without cancellation (q0 / q2 is their product), so that
// the small root near a line end keeps its digits. A speed of sound of a line end itself
// gives a root that rounding puts a few units beyond 0 or 1, within the rounding of the
// residual q2 x^2 + q1 x + q0 at that end (AtLineEnd).
double XSTW(const CalcSettings& s, double T, double w) {
  const IsentropicLines at = IsentropicLinesAt(s, T);
  const double dv = at.vVapour - at.vLiquid;
  const double w2 = w * w;
  const double q2 = dv * dv;
  const double q1 = 2 * at.vLiquid * dv + w2 * (at.kappaVapour - at.kappaLiquid);
  const double q0 = at.vLiquid * at.vLiquid + w2 * at.kappaLiquid;
  const double Q = q1 * q1 - 4 * q2 * q0;
  if (!(Q >= 0)) Fail(ErrorBadParameters);
  const double root = Sqrt(Q);
  double plus, minus;
  if (q1 >= 0) {
    minus = (-q1 - root) / (2 * q2);
    plus = 2 * q0 / (-q1 - root);
  } else {
    plus = (-q1 + root) / (2 * q2);
    minus = 2 * q0 / (-q1 + root);
  }
  // The residual's scale and slope at x = 0 and at x = 1.
  const double q1Scale = 2 * at.vLiquid * std::fabs(dv) + w2 * (std::fabs(at.kappaVapour) + std::fabs(at.kappaLiquid));
  const double q0Scale = at.vLiquid * at.vLiquid + w2 * std::fabs(at.kappaLiquid);
  const double beyondLiquid = RoundingAtLineEnd(q0Scale, q1);
  const double beyondVapour = RoundingAtLineEnd(q2 + q1Scale + q0Scale, 2 * q2 + q1);
  for (const double candidate : {plus, minus}) {
    const double x = AtLineEnd(candidate, beyondLiquid, beyondVapour);
    if (x >= 0 && x <= 1) return x;
  }
  Fail(ErrorBadParameters);
}

// k p_s kappa + v = 0 with v and kappa linear in x.
double XSTK(const CalcSettings& s, double T, double k) {
  const IsentropicLines at = IsentropicLinesAt(s, T);
  const double kp = k * at.p;
  const double kpScale = std::fabs(kp);
  return FractionOfSums(at.vLiquid + kp * at.kappaLiquid, at.vLiquid + kpScale * std::fabs(at.kappaLiquid),
                        kp * (at.kappaLiquid - at.kappaVapour) + at.vLiquid - at.vVapour,
                        kpScale * (std::fabs(at.kappaLiquid) + std::fabs(at.kappaVapour)) + at.vLiquid + at.vVapour);
}

}  // namespace qel::steam
