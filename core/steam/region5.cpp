// IAPWS-IF97 region 5 (2007 revision): basic equation and Newton solvers.
#include "region5.h"

#include <cmath>

#include "../numeric/power_sum.h"
#include "../numeric/solver.h"
#include "vapour_gibbs.h"
#include "water_constants.h"

namespace qel::steam::region5 {
namespace {

constexpr double kRTStar = 461526.0;                 // R T*, J/kg
constexpr double kPStar = kRegion5ReducingPressure;  // p*, Pa
constexpr double kTStar = kReducingTemperature;      // T*, K
constexpr double kHighestT = 2273.15;                // K, upper end of region 5

// Ideal-gas part gamma0 = ln(pi) + sum n0 tau^J0 (R7-97(2012) Table 37), rows {0, J0, n0}.
constexpr Term kIdealGasTerms[] = {
    {0, 0, -0.13179983674201e2}, {0, 1, 0.68540841634434e1}, {0, -3, -0.24805148933466e-1},
    {0, -2, 0.36901534980333},   {0, -1, -0.31161318213925e1}, {0, 2, -0.32961626538917},
};

// Residual part gammar = sum n pi^I tau^J (R7-97(2012) Table 38).
constexpr Term kResidualTerms[] = {
    {1, 1, 0.15736404855259e-2}, {1, 2, 0.90153761673944e-3},
    {1, 3, -0.50270077677648e-2}, {2, 3, 0.22440037409485e-5},
    {2, 9, -0.41163275453471e-5}, {3, 7, 0.37919454822955e-7},
};

using Equation = vapour::GibbsEquation<kIdealGasTerms, kResidualTerms, 0.0, kPStar, kTStar, kRTStar>;
using vapour::Gamma;

// Start fits over region 5: nearly linear h(T) and s(T) of the hot, dilute steam, and an
// ideal-gas isotherm through the entropy at 611 Pa (the factor stands in for 1/R).
constexpr double kStartTh1 = 0.000369365564435273;  // K kg/J
constexpr double kStartTh0 = -433.113582272742;     // K
constexpr double kStartTs1 = 0.603742942732547;     // K^2 kg/J
constexpr double kStartTs0 = -3660.91547095205;     // K
constexpr double kStartIsothermFactor = 0.002157661830695;  // kg K/J
constexpr double kStartIsothermPressure = 611.0;            // Pa

// In check-range mode a result that overshoots the upper end of the region by no more than
// the stop bound of the iteration is put on it.
double SnapToUpperEnd(const CalcSettings& settings, double T, double bound) {
  if (settings.m_checkRangeMode != 0 && T > kHighestT && T - kHighestT <= bound) return kHighestT;
  return T;
}

}  // namespace

// ---- Properties ----

double V5PT(double p, double T) { return Equation::V(p, T); }
double D5PT(double p, double T) { return Equation::D(p, T); }
double U5PT(double p, double T) { return Equation::U(p, T); }
double S5PT(double p, double T) { return Equation::S(p, T); }
double H5PT(double p, double T) { return Equation::H(p, T); }
double Cp5PT(double p, double T) { return Equation::Cp(p, T); }
double Cv5PT(double p, double T) { return Equation::Cv(p, T); }
double W5PT(double p, double T) { return Equation::W(p, T); }
double JouleThompson5PT(double p, double T) { return Equation::JouleThomson(p, T); }

double AllProperties5PT(double p, double T, StateProperties& out) {
  Equation::All(p, T, out);
  return 1.0;
}

double ThermCond5PT(double p, double T) { return Equation::ThermalConductivity(p, T); }

double DDDPh5PT(double p, double T) { return Equation::DensitySlopeP(p, T); }
double DDDHp5PT(double p, double T) { return Equation::DensitySlopeH(p, T); }

// ---- Start values ----

double StartTemperatureH(double h) { return kStartTh1 * h + kStartTh0; }
double StartTemperatureS(double s) { return kStartTs1 * s + kStartTs0; }

double StartPressureHS(double h, double s) {
  const double s611 = S5PT(kStartIsothermPressure, StartTemperatureH(h));
  return std::exp((s611 - s) * kStartIsothermFactor + std::log(kStartIsothermPressure));
}

// ---- Solvers ----

SolvedState T5PH(const CalcSettings& settings, double p, double h) {
  const double T0 = StartTemperatureH(h);
  const double bound = T0 * settings.m_tolerance;
  const Equation::Isobar<kSumY | kSumYY> isobar(p);
  const double T = SolveNewtonBounded(settings, T0, bound, [&](double t) {
    const Gamma g = isobar.AtT(t);
    return (Equation::Enthalpy(g) - h) / Equation::IsobaricHeat(g, t);
  });
  return {.TSolved = true, .region = 5, .p = p, .T = SnapToUpperEnd(settings, T, bound)};
}

SolvedState T5PS(const CalcSettings& settings, double p, double s) {
  const double T0 = StartTemperatureS(s);
  const double bound = T0 * settings.m_tolerance;
  const Equation::Isobar<kSum | kSumY | kSumYY> isobar(p);
  const double T = SolveNewtonBounded(settings, T0, bound, [&](double t) {
    const Gamma g = isobar.AtT(t);
    return (Equation::Entropy(g, t) - s) * t / Equation::IsobaricHeat(g, t);
  });
  return {.TSolved = true, .region = 5, .p = p, .T = SnapToUpperEnd(settings, T, bound)};
}

// The start fits are far too rough to be results (tens of kelvin, percents of pressure),
// so (h,s) states are refined on the basic equation whatever the tolerance mode.
SolvedState PT5HS(const CalcSettings& settings, double h, double s) {
  return RefineRegion5HS(settings, h, s, StartPressureHS(h, s), StartTemperatureH(h));
}

SolvedState RefineRegion5HS(const CalcSettings& settings, double h, double s, double p, double T) {
  const double epsH = settings.m_tolerance * h;
  const double epsS = settings.m_tolerance * s;
  SolveNewton2(
      settings, p, T,
      [&](double& pp, double& TT) {
        const Gamma g = Equation::AtPT<kSum | kSumX | kSumY | kSumYY | kSumXY>(pp, TT);
        const double v = Equation::Volume(g, TT), dvdT = Equation::VolumeSlopeT(g, TT);
        const double cp = Equation::IsobaricHeat(g, TT);
        const double rh = Equation::Enthalpy(g) - h, rs = Equation::Entropy(g, TT) - s;
        return Linearisation2{rh, rs, v - TT * dvdT, cp, -dvdT, cp / TT,
                              std::fabs(rh) < epsH && std::fabs(rs) < epsS};
      },
      [](double&, double&) {});
  return SolvedState::PressureTemperature(5, p, T);
}

SolvedState SolveRegion5RH(const CalcSettings& settings, double rho, double h, double p, double T) {
  const double tol = settings.m_tolerance;
  const double epsH = std::fabs(h) > 1 ? tol * h : tol * 10000;
  const double epsRho = std::fabs(rho) > 1 ? tol * rho : tol * 10000;
  SolveNewton2(
      settings, p, T,
      [&](double& pp, double& TT) {
        const Gamma g = Equation::AtPT<kSumX | kSumXX | kSumXY | kSumY | kSumYY>(pp, TT);
        const double v = Equation::Volume(g, TT), dvdT = Equation::VolumeSlopeT(g, TT);
        const double rv = v - 1.0 / rho, rh = Equation::Enthalpy(g) - h;
        return Linearisation2{rv, rh, Equation::VolumeSlopeP(g, TT), dvdT, v - TT * dvdT,
                              Equation::IsobaricHeat(g, TT),
                              std::fabs(rh) < epsH && std::fabs(1.0 / v - rho) < epsRho};
      },
      [](double& pp, double& TT) {
        if (pp < 0) pp = 1000.0;
        if (TT < 0) TT = 1300.0;
      });
  return SolvedState::PressureTemperature(5, p, T);
}

}  // namespace qel::steam::region5
