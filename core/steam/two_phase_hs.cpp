#include "two_phase_hs.h"

#include <cmath>

#include "dispatch_ph_ps.h"
#include "dispatch_ptx.h"
#include "hs_boundaries.h"
#include "region_selection.h"
#include "saturated_states.h"
#include "saturation.h"
#include "water_constants.h"
#include "wet_steam.h"

namespace qel::steam {

namespace {

constexpr double kIcePointT = 273.15;
constexpr double kCriticalT = 647.096;
constexpr double kTriplePointT = 273.16;

// Vapour fraction by s at T, unclamped, and the enthalpies of both lines.
struct LineFraction {
  double x;
  double hLiquid;
  double hVapour;
};

LineFraction FractionByEntropy(const CalcSettings& settings, double s, double T) {
  const SaturatedPair line = SaturatedPairAt(settings, T);
  const EnthalpyEntropy liquid = EnthalpyEntropyAt(line.liquid);
  const EnthalpyEntropy vapour = EnthalpyEntropyAt(line.vapour);
  return {(s - liquid.s) / (vapour.s - liquid.s), liquid.h, vapour.h};
}

double ClampFraction(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }


// The two-phase end state at p1 after the enthalpy h1 = h0 - (h0 - h1s) efficiency.
SolvedState EndState(const CalcSettings& settings, double h0, double s0, double p1, double efficiency) {
  const double h1s = HPS(settings, p1, s0).value;
  const double h1 = h0 - (h0 - h1s) * efficiency;
  if (RegionPH(settings, p1, h1) != 4) Fail(ErrorOutOfRange);
  const double T = SaturationTemperature(p1);
  const SaturatedPair line = SaturatedPairAt(settings, T);
  return {.TSolved = true, .region = 4, .p = p1, .T = T,
          .x = FractionOnLine(h1, EnthalpyAt(line.liquid), EnthalpyAt(line.vapour))};
}

}  // namespace

// The fraction by s within kMixtureSlack tolerances of [0, 1] (else s lies off the line at
// T) and the enthalpy within as many of h or of the enthalpy of vaporisation, the larger (h
// comes down to zero at the triple point, the enthalpy of vaporisation at the critical
// point; neither is a scale there). The bisection finds T to the tolerance in h, which
// leaves the fraction by s of a state on the vapour line some tolerances beyond 1.
bool MixtureReproduces(const CalcSettings& settings, double h, double s, double T) {
  constexpr double kMixtureSlack = 1000;
  const LineFraction line = FractionByEntropy(settings, s, T);
  const double x = ClampFraction(line.x);
  const double hx = (1.0 - x) * line.hLiquid + x * line.hVapour;
  const double tolerance = kMixtureSlack * settings.m_tolerance;
  return line.x >= -tolerance && line.x <= 1.0 + tolerance &&
         std::fabs(hx - h) <= tolerance * std::fmax(std::fabs(h), line.hVapour - line.hLiquid);
}

SolvedState WetTemperatureBisection(const CalcSettings& settings, double h, double s, double lowerT, double upperT) {
  double Ta = lowerT;
  double Tb = upperT;
  double hx = 0.0;
  double T = 0.0, x = NAN;
  int passes = 0;
  bool stalled = false, atIcePoint = false;
  do {
    const double Tm = 0.5 * Ta + 0.5 * Tb;
    T = Tm;
    ++passes;
    if (Tm == kCriticalT) break;
    if (Tm == kIcePointT) {
      atIcePoint = true;
      break;
    }
    const double TaBefore = Ta, TbBefore = Tb;
    if (Tm > kCriticalT) {
      // No saturated state lies above the critical temperature: the root is below.
      Tb = Tm;
    } else {
      const LineFraction line = FractionByEntropy(settings, s, Tm);
      const double xm = ClampFraction(line.x);
      x = xm;
      hx = (1.0 - xm) * line.hLiquid + xm * line.hVapour;
      if (!std::isfinite(hx - h)) Fail(ErrorNoRoot);
      // The mixture enthalpy at fixed s grows with T, so h > hx puts the root above Tm. But
      // where s exceeds the vapour entropy s''(Tm) the fraction is clamped and hx is h''(Tm),
      // which falls again towards the critical point: below h there although Tm lies above
      // the root (s'' falls with T, and x <= 1 at the root). Beyond the vapour line the root
      // is always below.
      if (h > hx && line.x <= 1.0) {
        Ta = Tm;
      } else {
        Tb = Tm;
      }
    }
    // Once the bracket is down to neighbouring doubles a pass may leave it as it was; every
    // pass after it would repeat it, up to the iteration limit.
    stalled = Ta == TaBefore && Tb == TbBefore;
  } while (!stalled && passes <= settings.m_maxIteration && std::fabs(hx - h) > h * settings.m_tolerance);
  if ((stalled || passes >= settings.m_maxIteration) && std::fabs(Tb - Ta) > settings.m_tolerance * T) {
    Fail(ErrorNoRoot);
  }
  // A bracket that closed on its lower end (the ice point, or the lower end of a narrow
  // bracket) without meeting the stop test may hold no root at all: a pair below the triple
  // line, whose mixture at that end has quite another enthalpy, is no state of water.
  if ((atIcePoint || (stalled && Ta == lowerT)) && !MixtureReproduces(settings, h, s, T)) Fail(ErrorOutOfRange);
  return {.TSolved = true, .region = 4, .T = T, .x = x};
}

SolvedState WetStateHS(const CalcSettings& settings, double h, double s) {
  if (s <= kWetBisectionEntropyLimit) return WetTemperatureBisection(settings, h, s, kIcePointT, kCriticalT);
  double Ts = SaturationTemperatureHS(h, s);
  if (Ts < kTriplePointT) Ts = kTriplePointT;
  if (settings.m_toleranceMode != 0) Ts = WetTemperatureBisection(settings, h, s, Ts - 0.5, Ts + 0.5).T;
  return {.TSolved = true, .region = 4, .T = Ts, .x = FractionByEntropy(settings, s, Ts).x};
}

SolvedState ExpansionVaporFraction(const CSteamCalculator& calculator, double p0, double T0, double p1,
                                   double efficiency) {
  const double h0 = calculator.HPT(p0, T0);
  const double s0 = calculator.SPT(p0, T0);
  return EndState(calculator.Settings(), h0, s0, p1, efficiency);
}

SolvedState ExpansionVaporFractionPTX(const CSteamCalculator& calculator, double p0, double T0, double x0,
                                      double p1, double efficiency) {
  const double h0 = HPTX(calculator, p0, T0, x0);
  const double s0 = SPTX(calculator, p0, T0, x0);
  return EndState(calculator.Settings(), h0, s0, p1, efficiency);
}

SolvedState TSHS(const CalcSettings& settings, double h, double s) {
  SolvedState state = WetStateHS(settings, h, s);
  if (settings.m_checkRangeMode != 0) {
    state.p = SaturationPressure(state.T);
    state.pSolved = true;
  }
  return state;
}

}  // namespace qel::steam
