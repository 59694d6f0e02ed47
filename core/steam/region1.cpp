// IAPWS-IF97 region 1.
#include "region1.h"

#include <cmath>

#include "../numeric/power_sum.h"
#include "../numeric/solver.h"
#include "transport.h"
#include "water_constants.h"

namespace qel::steam::region1 {
namespace {

// IF97 Table 2: gamma = sum n (7.1 - pi)^I (tau - 1.222)^J.
constexpr Term kGibbsTerms[] = {
    {0, -2, 0.14632971213167},     {0, -1, -0.84548187169114},    {0, 0, -0.37563603672040e1},
    {0, 1, 0.33855169168385e1},    {0, 2, -0.95791963387872},     {0, 3, 0.15772038513228},
    {0, 4, -0.16616417199501e-1},  {0, 5, 0.81214629983568e-3},   {1, -9, 0.28319080123804e-3},
    {1, -7, -0.60706301565874e-3}, {1, -1, -0.18990068218419e-1}, {1, 0, -0.32529748770505e-1},
    {1, 1, -0.21841717175414e-1},  {1, 3, -0.52838357969930e-4},  {2, -3, -0.47184321073267e-3},
    {2, 0, -0.30001780793026e-3},  {2, 1, 0.47661393906987e-4},   {2, 3, -0.44141845330846e-5},
    {2, 17, -0.72694996297594e-15}, {3, -4, -0.31679644845054e-4}, {3, 0, -0.28270797985312e-5},
    {3, 6, -0.85205128120103e-9},  {4, -5, -0.22425281908000e-5}, {4, -2, -0.65171222895601e-6},
    {4, 10, -0.14341729937924e-12}, {5, -8, -0.40516996860117e-6}, {8, -11, -0.12734301741641e-8},
    {8, -6, -0.17424871230634e-9}, {21, -29, -0.68762131295531e-18}, {23, -31, 0.14478307828521e-19},
    {29, -38, 0.26335781662795e-22}, {30, -39, -0.11947622640071e-22},
    {31, -40, 0.18228094581404e-23}, {32, -41, -0.93537087292458e-25},
};

// IF97 Table 6: T1(p,h) / 1 K = sum n pi^I (eta + 1)^J.
constexpr Term kTphTerms[] = {
    {0, 0, -0.23872489924521e3},  {0, 1, 0.40421188637945e3},   {0, 2, 0.11349746881718e3},
    {0, 6, -0.58457616048039e1},  {0, 22, -0.15285482413140e-3}, {0, 32, -0.10866707695377e-5},
    {1, 0, -0.13391744872602e2},  {1, 1, 0.43211039183559e2},   {1, 2, -0.54010067170506e2},
    {1, 3, 0.30535892203916e2},   {1, 4, -0.65964749423638e1},  {1, 10, 0.93965400878363e-2},
    {1, 32, 0.11573647505340e-6}, {2, 10, -0.25858641282073e-4}, {2, 32, -0.40644363084799e-8},
    {3, 10, 0.66456186191635e-7}, {3, 32, 0.80670734103027e-10}, {4, 32, -0.93477771213947e-12},
    {5, 32, 0.58265442020601e-14}, {6, 32, -0.15020185953503e-16},
};

// IF97 Table 8: T1(p,s) / 1 K = sum n pi^I (sigma + 2)^J.
constexpr Term kTpsTerms[] = {
    {0, 0, 0.17478268058307e3},   {0, 1, 0.34806930892873e2},   {0, 2, 0.65292584978455e1},
    {0, 3, 0.33039981775489},     {0, 11, -0.19281382923196e-6}, {0, 31, -0.24909197244573e-22},
    {1, 0, -0.26107636489332},    {1, 1, 0.22592965981586},     {1, 2, -0.64256463395226e-1},
    {1, 3, 0.78876289270526e-2},  {1, 12, 0.35672110607366e-9}, {1, 31, 0.17332496994895e-23},
    {2, 0, 0.56608900654837e-3},  {2, 1, -0.32635483139717e-3}, {2, 2, 0.44778286690632e-4},
    {2, 9, -0.51322156908507e-9}, {2, 31, -0.42522657042207e-25}, {3, 10, 0.26400441360689e-12},
    {3, 32, 0.78124600459723e-28}, {4, 32, -0.30732199903668e-30},
};

// SR2-01, p1(h,s) / 100 MPa = sum n (eta + 0.05)^I (sigma + 0.05)^J.
constexpr Term kPhsTerms[] = {
    {0, 0, -0.691997014660582},   {0, 1, -0.183612548787560e2}, {0, 2, -0.928332409297335e1},
    {0, 4, 0.659639569909906e2},  {0, 5, -0.162060388912024e2}, {0, 6, 0.450620017338667e3},
    {0, 8, 0.854680678224170e3},  {0, 14, 0.607523214001162e4}, {1, 0, 0.326487682621856e2},
    {1, 1, -0.269408844582931e2}, {1, 4, -0.319947848334300e3}, {1, 6, -0.928354307043320e3},
    {2, 0, 0.303634537455249e2},  {2, 1, -0.650540422444146e2}, {2, 10, -0.430991316516130e4},
    {3, 4, -0.747512324096068e3}, {4, 1, 0.730000345529245e3},  {4, 4, 0.114284032569021e4},
    {5, 0, -0.436407041874559e3},
};

// A row lost or doubled while editing a table stops the build here. A mistyped coefficient or
// exponent does not.
static_assert(std::size(kGibbsTerms) == 34 && std::size(kTphTerms) == 20 &&
              std::size(kTpsTerms) == 20 && std::size(kPhsTerms) == 19);

constexpr double R = kGasConstant;
constexpr double kPStar = kRegion1ReducingPressure;
constexpr double kTStar = kReducingTemperature;
// The product for IF97's R = 461.526 J/(kg K) and T* = 1386 K, held as a literal: it does not
// follow if either constant is changed.
constexpr double kRTStar = 639675.036;  // R * T*, J/kg
// Used both as the floor for starting temperatures and as the clamp of refined ones.
constexpr double kMinTemperature = 273.15;

// The derivatives of gamma that the sums give, with the sign of d(7.1 - pi)/d pi = -1.
struct Gamma {
  // Kept beside the derivatives because most of the property formulas need tau, and the internal
  // energy pi as well.
  double pi, tau;
  // Each p stands for one differentiation by pi, each t for one by tau. A formula may read only
  // the members whose sums its caller asked for through Want.
  double g, gp, gpp, gt, gtt, gpt;
};

// The sums are taken in x = 7.1 - pi, so one differentiation by pi flips the sign and two restore
// it. For a term x^2 at pi = 2.1, x is 5 and the x-derivative 10, so gamma_pi is -10 while the
// second derivative stays +2. The shift of tau changes no sign.
QEL_ALWAYS_INLINE Gamma FromSums(double pi, double tau, const PolySums& s) {
  return {pi, tau, s.f, -s.fx, s.fxx, s.fy, s.fyy, -s.fxy};
}

// Want is a mask of the sums needed, so a property pays only for its own. At T = 300 K tau is 1386
// / 300 = 4.62 and the second argument 3.398. Negative exponents J make the sums blow up where tau
// reaches 1.222, near 1134 K, far above this region.
template <unsigned Want>
QEL_ALWAYS_INLINE Gamma Evaluate(double p, double T) {
  const double pi = p / kPStar;
  const double tau = kTStar / T;
  return FromSums(pi, tau, EvaluateTerms<kGibbsTerms, Want>(7.1 - pi, tau - 1.222));
}

// Powers of 7.1 - pi kept over a loop in which only T changes.
template <unsigned Want>
using PressurePowers = TermPowers<kGibbsTerms, &Term::I, Want>;

// The powers in px must have been built from 7.1 - pi for this same pi. Nothing checks that, and a
// mismatch would mix two pressures in one result.
template <unsigned Want>
QEL_ALWAYS_INLINE Gamma EvaluateAtT(double pi, const PressurePowers<Want>& px, double T) {
  const double tau = kTStar / T;
  const TermPowers<kGibbsTerms, &Term::J, Want> py(tau - 1.222);
  return FromSums(pi, tau, SumTerms<kGibbsTerms, Want>(px, py));
}

// From v = (R T / p) pi gamma_pi, where pi / p is 1 / p*. Nothing is divided by p, so a start at p
// = 0, as PT1HS can produce, stays finite.
inline double VolumeOf(const Gamma& g, double T) { return R * T * g.gp / kPStar; }
// T cancels, since h = R T tau gamma_tau and T tau = T*.
inline double EnthalpyOf(const Gamma& g) { return kRTStar * g.gt; }
inline double EntropyOf(const Gamma& g) { return R * (g.tau * g.gt - g.g); }
// Positive for stable liquid, where gamma_tautau is negative.
inline double CpOf(const Gamma& g) { return -R * g.tau * g.tau * g.gtt; }
inline double DvDpOf(const Gamma& g, double T) { return R * T * g.gpp / (kPStar * kPStar); }
// The minus comes from d tau / dT = -tau / T when v is differentiated at constant p.
inline double DvDTOf(const Gamma& g) { return R * (g.gp - g.tau * g.gpt) / kPStar; }
inline double CvOf(const Gamma& g) {
  const double a = g.gp - g.tau * g.gpt;
  // This is cp plus a term that is negative where gamma_pipi is, that is for liquid that shrinks
  // under pressure, so cv does not exceed cp there.
  return R * (-g.tau * g.tau * g.gtt + a * a / g.gpp);
}
inline double SpeedOf(const Gamma& g, double T) {
  const double a = g.gp - g.tau * g.gpt;
  // gamma_pi is taken out of the root, which relies on its being positive, as it is for a positive
  // volume. A negative radicand gives NaN, not an error.
  return g.gp * std::sqrt(R * T / (a * a / (g.tau * g.tau * g.gtt) - g.gpp));
}

}  // namespace

// ---- Properties at (p,T) ----

double V1PT(double p, double T) { return VolumeOf(Evaluate<kSumX>(p, T), T); }

double D1PT(double p, double T) {
  const Gamma g = Evaluate<kSumX>(p, T);
  return kPStar / (R * T * g.gp);
}

double U1PT(double p, double T) {
  const Gamma g = Evaluate<kSumX | kSumY>(p, T);
  // The same as h - p v: R T tau gamma_tau is the enthalpy and R T pi gamma_pi is p v.
  return R * T * (g.tau * g.gt - g.pi * g.gp);
}

double S1PT(double p, double T) { return EntropyOf(Evaluate<kSum | kSumY>(p, T)); }

double H1PT(double p, double T) { return EnthalpyOf(Evaluate<kSumY>(p, T)); }

// The two evaluations as H1PT and S1PT make them (their powers of tau - 1.222 come from
// different products, so gamma_tau of the one is not that of the other to the last bit);
// what they compute alike (pi, tau, the powers of 7.1 - pi, 1/(tau - 1.222)) is made once.
EnthalpyEntropy EnthalpyEntropy1PT(double p, double T) {
  return {EnthalpyOf(Evaluate<kSumY>(p, T)), EntropyOf(Evaluate<kSum | kSumY>(p, T))};
}

double Cp1PT(double p, double T) { return CpOf(Evaluate<kSumYY>(p, T)); }

double Cv1PT(double p, double T) { return CvOf(Evaluate<kSumX | kSumXX | kSumYY | kSumXY>(p, T)); }

double W1PT(double p, double T) {
  return SpeedOf(Evaluate<kSumX | kSumXX | kSumYY | kSumXY>(p, T), T);
}

double JouleThompson1PT(double p, double T) {
  const Gamma g = Evaluate<kSumYY | kSumXY>(p, T);
  // From (T dv/dT - v) / cp. The terms in gamma_pi cancel in the numerator, which is why only the
  // two second derivatives are summed.
  return T * g.gpt / (kPStar * g.tau * g.gtt);
}

double AllProperties1PT(double p, double T, StateProperties& out) {
  const Gamma g = Evaluate<kSumAll>(p, T);
  out.v = VolumeOf(g, T);
  out.s = EntropyOf(g);
  out.h = EnthalpyOf(g);
  out.cv = CvOf(g);
  out.w = SpeedOf(g, T);
  out.dvdpT = DvDpOf(g, T);
  out.dvdTp = DvDTOf(g);
  out.dhdTp = CpOf(g);
  // Has to come after the eight assignments, which it receives through out.
  DeriveStateProperties(out, p, T);
  return 1.0;
}

double ThermCond1PT(double p, double T) {
  const double pi = p / kPStar;
  const double tau = kTStar / T;
  const double x = 7.1 - pi, y = tau - 1.222;
  // The two pressure derivatives are enough for the density and its compressibility; the heat
  // capacities wait for the callback below.
  const PartialSumPair first = NestedPartialSums<kGibbsTerms, kSumX, kSumXX>(x, y);
  // The members follow the declaration order of Gamma. The zeros are places that are either filled
  // in the callback or not read here.
  Gamma g{pi, tau, 0, -first.a, first.b, 0, 0, 0};
  const double rho = 1.0 / VolumeOf(g, T);
  // The third argument is drho/dp at constant T, -rho^2 dv/dp: with rho = 1000 and dv/dp =
  // -4.5e-13 it is 4.5e-7 kg/(m3 Pa). The heat capacities are passed as a callable, so their sums
  // are made only if ThermCond calls it.
  return ThermCond(rho, T, -rho * rho * DvDpOf(g, T), [&] {
    const PartialSumPair second = NestedPartialSums<kGibbsTerms, kSumYY, kSumXY>(x, y);
    g.gtt = second.a;
    // Differentiated once by pi, so its sign turns; gamma_tautau above keeps its own. CvOf also
    // reads the gp and gpp set before the call.
    g.gpt = -second.b;
    return HeatCapacities{CpOf(g), CvOf(g)};
  });
}

double DDDPh1PT(double p, double T) {
  const Gamma g = Evaluate<kSumX | kSumXX | kSumYY | kSumXY>(p, T);
  const double v = VolumeOf(g, T);
  const double dvdT = DvDTOf(g);
  // At constant h a pressure change also shifts T by -(dh/dp)_T / cp, with (dh/dp)_T = v - T
  // dv/dT. The bracket is dv/dp corrected for that, and -1 / v^2 turns volume into density.
  return -(DvDpOf(g, T) - dvdT * (v - T * dvdT) / CpOf(g)) / (v * v);
}

double DDDHp1PT(double p, double T) {
  const Gamma g = Evaluate<kSumX | kSumYY | kSumXY>(p, T);
  const double v = VolumeOf(g, T);
  // No sum for gamma_pipi is requested because dv/dp does not enter. The sign follows the
  // expansion: where cold water contracts on heating, density rises with h.
  return -DvDTOf(g) / (v * v * CpOf(g));
}

// ---- Backward equations ----

double BackwardEquationT1PH(double p, double h) {
  // p = 3 MPa and h = 500 kJ/kg enter the sum as 3 and 0.2 + 1 = 1.2; the result is already in
  // kelvin.
  return EvaluateTerms<kTphTerms, kSum>(p / 1e6, h / 2500e3 + 1.0).f;
}

double BackwardEquationT1PS(double p, double s) {
  // p = 3 MPa and s = 500 J/(kg K) enter as 3 and 0.5 + 2 = 2.5.
  return EvaluateTerms<kTpsTerms, kSum>(p / 1e6, s / 1e3 + 2.0).f;
}

double BackwardEquationP1HS(double h, double s) {
  // h = 1700 kJ/kg and s = 3800 J/(kg K) both reduce to 0.5 and enter as 0.55. The sum is in units
  // of 100 MPa and can come out negative, which PT1HS handles before refining.
  return 100e6 * EvaluateTerms<kPhsTerms, kSum>(h / 3400e3 + 0.05, s / 7.6e3 + 0.05).f;
}

// ---- Refined solutions ----

namespace {
// A refined temperature; check-range mode clamps one below 273.15 K there.
SolvedState RefinedTemperatureState(const CalcSettings& s, double p, double T) {
  SolvedState state = SolvedState::Temperature(1, p, T);
  if (s.m_checkRangeMode) state.ClampBelow(kMinTemperature);
  return state;
}

// Newton on h(p,T) = h (s(p,T) = s) at fixed p from T0, stopped on the step or on the next
// step predicted from the last two; the refined T.
// Out of line: the state built from it need not be carried through the loop.
// Its second step is made from h alone, evaluated by nested sums, with the cp of the first
// corrected by the change the step reveals (SolveNewtonChordPredicted).
[[gnu::noinline]] double RefineTPH(const CalcSettings& s, double p, double h, double T0) {
  constexpr unsigned kWant = kSumY | kSumYY;
  const double pi = p / kPStar;
  // p is fixed during the solve, so its powers are built once and only those of tau are renewed at
  // each T.
  const PressurePowers<kWant> px(7.1 - pi);
  return SolveNewtonChordPredicted<true>(
      s, T0, T0 * s.m_tolerance, kChordReach * T0,
      [&](double T) QEL_LAMBDA_INLINE {
        const Gamma g = EvaluateAtT<kWant>(pi, px, T);
        // At constant p, dh/dT is cp, so the slope is the exact derivative and costs one more sum.
        return SlopedResidual{EnthalpyOf(g) - h, CpOf(g)};
      },
      [&](double T) { return kRTStar * NestedPartialSum<kGibbsTerms, kSumY>(7.1 - pi, kTStar / T - 1.222) - h; });
}

// On s, as on h, the second step is made from s alone; ds/dT = cp/T.
[[gnu::noinline]] double RefineTPS(const CalcSettings& s, double p, double entropy, double T0) {
  // Entropy needs gamma itself besides gamma_tau, unlike the solve for h.
  constexpr unsigned kWant = kSum | kSumY | kSumYY;
  const double pi = p / kPStar;
  const PressurePowers<kWant> px(7.1 - pi);
  return SolveNewtonChordPredicted<false>(
      s, T0, T0 * s.m_tolerance, kChordReach * T0,
      [&](double T) QEL_LAMBDA_INLINE {
        const Gamma g = EvaluateAtT<kWant>(pi, px, T);
        return SlopedResidual{EntropyOf(g) - entropy, CpOf(g) / T};
      },
      [&](double T) {
        const double tau = kTStar / T;
        // Both sums have to belong to the same tau that multiplies gamma_tau below, or the
        // residual would have a different zero from the first callable's.
        const PartialSumPair sums = NestedPartialSums<kGibbsTerms, kSum, kSumY>(7.1 - pi, tau - 1.222);
        return R * (tau * sums.b - sums.a) - entropy;
      });
}
}  // namespace

SolvedState T1PH(const CalcSettings& s, double p, double h) {
  const double T0 = BackwardEquationT1PH(p, h);
  // Without tolerance mode the backward equation is the answer as it stands, with no clamp, even
  // below 273.15 K.
  if (s.m_toleranceMode == 0) return SolvedState::Temperature(1, p, T0);
  return RefinedTemperatureState(s, p, RefineTPH(s, p, h, T0));
}

SolvedState T1PS(const CalcSettings& s, double p, double entropy) {
  double T0 = BackwardEquationT1PS(p, entropy);
  if (s.m_toleranceMode == 0) return SolvedState::Temperature(1, p, T0);
  // This raises only the start. The iteration may still end lower, and then
  // RefinedTemperatureState decides by check-range mode.
  if (T0 < kMinTemperature) T0 = kMinTemperature;
  return RefinedTemperatureState(s, p, RefineTPS(s, p, entropy, T0));
}

// p and T come in as the starting point and are overwritten by the solver through references to
// these local copies; the caller's values stay as they were.
SolvedState RefineRegion1HS(const CalcSettings& s, double h, double entropy, double p, double T) {
  const double tol = s.m_tolerance;
  // The tolerance is relative for larger enthalpies and has a floor near h = 0, where a relative
  // one would vanish. With a tolerance of 1e-6, h = 500 kJ/kg allows 0.5 J/kg, and h = 0 still
  // allows 0.01 J/kg.
  const double epsH = std::fabs(h) > 10000.0 ? std::fabs(tol * h) : tol * 10000.0;
  const double epsS = std::fabs(entropy) > 10.0 ? std::fabs(tol * entropy) : tol * 10000.0;
  // The first callable gives residuals with the Jacobian, the second residuals alone. Both must
  // define the residuals alike, as calculated minus given, enthalpy first.
  SolveNewton2KeepingJacobian(
      s, p, T, epsH, epsS,
      [&](double& pp, double& TT) {
        const double pi = pp / kPStar, tau = kTStar / TT;
        const double x = 7.1 - pi, y = tau - 1.222;
        const PartialSumPair first = NestedPartialSums<kGibbsTerms, kSum, kSumY>(x, y);
        const PartialSumPair second = NestedPartialSums<kGibbsTerms, kSumX, kSumXY>(x, y);
        // gamma_pipi is left at zero because none of h, s, v, cp and dv/dT reads it.
        const Gamma g{pi, tau, first.a, -second.a, 0, first.b, NestedPartialSum<kGibbsTerms, kSumYY>(x, y), -second.b};
        // These two and v supply the whole Jacobian: dh/dp = v - T dv/dT, dh/dT = cp, ds/dp =
        // -dv/dT and ds/dT = cp / T.
        const double cp = CpOf(g), dvdT = DvDTOf(g);
        // J = [[dh/dp, dh/dT], [ds/dp, ds/dT]].
        return Linearisation2{EnthalpyOf(g) - h, EntropyOf(g) - entropy, VolumeOf(g, TT) - TT * dvdT, cp, -dvdT,
                              cp / TT, false};
      },
      [&](double& pp, double& TT) {
        const double tau = kTStar / TT;
        const PartialSumPair sums = NestedPartialSums<kGibbsTerms, kSum, kSumY>(7.1 - pp / kPStar, tau - 1.222);
        return Residuals2{kRTStar * sums.b - h, R * (tau * sums.b - sums.a) - entropy};
      });
  return SolvedState::PressureTemperature(1, p, T);
}

SolvedState PT1HS(const CalcSettings& s, double h, double entropy) {
  double p = BackwardEquationP1HS(h, entropy);
  // The pressure must be found first, as this backward equation takes it as input. It gets the raw
  // p, before the limits below are applied.
  double T = BackwardEquationT1PH(p, h);
  if (s.m_toleranceMode == 0) return SolvedState::PressureTemperature(1, p, T);
  // The three limits only bring the start of the refinement into range; without tolerance mode the
  // raw pair has already been returned.
  if (p > kPressureLimit) p = kPressureLimit;
  if (p < 0) p = 0;
  if (T < kMinTemperature) T = kMinTemperature;
  return RefineRegion1HS(s, h, entropy, p, T);
}

SolvedState P1HS(const CalcSettings& s, double h, double entropy) {
  // Refining p cannot be separated from refining T, so the full pair is solved and returned with
  // both. The line below, by contrast, marks only p as solved.
  if (s.m_toleranceMode != 0) return PT1HS(s, h, entropy);
  return {.pSolved = true, .region = 1, .p = BackwardEquationP1HS(h, entropy)};
}

// Newton in (p, T) from the caller's starting point, on specific volume and enthalpy; the given
// density enters as 1 / rho.
SolvedState SolveRegion1RH(const CalcSettings& s, double rho, double h, double p, double T) {
  const double tol = s.m_tolerance;
  const double epsH = std::fabs(h) > 1.0 ? std::fabs(tol * h) : tol * 10000.0;
  const double epsRho = std::fabs(rho) > 1.0 ? std::fabs(tol * rho) : tol * 10000.0;
  IterationLimit limit(s);
  for (;;) {
    const Gamma g = Evaluate<kSumX | kSumXX | kSumY | kSumYY | kSumXY>(p, T);
    const double v = VolumeOf(g, T);
    const double dvdp = DvDpOf(g, T);
    const double dvdT = DvDTOf(g);
    const double cp = CpOf(g);
    const double rh = EnthalpyOf(g) - h;
    const double rv = v - 1.0 / rho;
    // J = [[dv/dp, dv/dT], [dh/dp, dh/dT]]; J (dp, dT) = -(rv, rh) by Cramer's rule.
    const double a = dvdp, b = dvdT;
    // These are dh/dp and dh/dT at constant T and p, the second row of the matrix.
    const double c = v - T * dvdT, d = cp;
    // The step divides by this determinant, so a singular matrix makes p and T non-finite.
    const double det = a * d - b * c;
    const double dp = (-rv * d + b * rh) / det;
    const double dT = (-a * rh + c * rv) / det;
    // Kept because p and T are changed before the limit is told where this step began.
    const double pStart = p, TStart = T;
    p += dp;
    T += dT;
    // A step that overshoots to a negative pressure or temperature restarts that variable at a
    // small positive pressure or an ordinary liquid temperature; the other keeps its new value.
    if (p < 0) p = 1000.0;
    if (T < 0) T = 300.0;
    limit.Step(pStart, TStart);
    // The residuals belong to the point before the step, so the returned pair is one correction
    // beyond the one tested. Both must pass, the density in its own units although the step was
    // solved in volume. NaN compares false and does not end the loop here.
    if (std::fabs(rh) < epsH && std::fabs(1.0 / v - rho) < epsRho) break;
  }
  return SolvedState::PressureTemperature(1, p, T);
}

}  // namespace qel::steam::region1
