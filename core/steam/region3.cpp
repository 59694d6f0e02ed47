// IAPWS-IF97 region 3: the Helmholtz equation of IF97 Eq. 28 with the coefficients of
// IF97 Table 30, its properties at (rho,T), the library's start-volume fits of (p,T) and
// the Newton solution of p(rho,T) = p.
#include "region3.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "../numeric/fast_sqrt.h"
#include "../numeric/power_sum.h"
#include "../numeric/solver.h"
#include "saturation.h"
#include "transport.h"
#include "water_constants.h"

namespace qel::steam::region3 {
namespace {

constexpr double R = kGasConstant;
// R * Tc, the scale of the internal energy u = R T tau phi_tau = R Tc phi_tau.
constexpr double kRTc = 298651.628496;

// ---- The basic equation phi(delta, tau) = n1 ln delta + sum n delta^I tau^J. ----

constexpr double kN1 = 0.10658070028513e1;  // n1 of the logarithmic term

// Terms 2 to 40 of IF97 Table 30, as (I, J, n).
constexpr Term kTerms[] = {
    {0, 0, -0.15732845290239e2},
    {0, 1, 0.20944396974307e2},
    {0, 2, -0.76867707878716e1},
    {0, 7, 0.26185947787954e1},
    {0, 10, -0.28080781148620e1},
    {0, 12, 0.12053369696517e1},
    {0, 23, -0.84566812812502e-2},
    {1, 2, -0.12654315477714e1},
    {1, 6, -0.11524407806681e1},
    {1, 15, 0.88521043984318},
    {1, 17, -0.64207765181607},
    {2, 0, 0.38493460186671},
    {2, 2, -0.85214708824206},
    {2, 6, 0.48972281541877e1},
    {2, 7, -0.30502617256965e1},
    {2, 22, 0.39420536879154e-1},
    {2, 26, 0.12558408424308},
    {3, 0, -0.27999329698710},
    {3, 2, 0.13899799569460e1},
    {3, 4, -0.20189915023570e1},
    {3, 16, -0.82147637173963e-2},
    {3, 26, -0.47596035734923},
    {4, 0, 0.43984074473500e-1},
    {4, 2, -0.44476435428739},
    {4, 4, 0.90572070719733},
    {4, 26, 0.70522450087967},
    {5, 1, 0.10770512626332},
    {5, 3, -0.32913623258954},
    {5, 26, -0.50871062041158},
    {6, 0, -0.22175400873096e-1},
    {6, 2, 0.94260751665092e-1},
    {6, 26, 0.16436278447961},
    {7, 2, -0.13503372241348e-1},
    {8, 26, -0.14834345352472e-1},
    {9, 2, 0.57922953628084e-3},
    {9, 26, 0.32308904703711e-2},
    {10, 0, 0.80964802996215e-4},
    {10, 1, -0.16557679795037e-3},
    {11, 26, -0.44923899061815e-4},
};

constexpr double Delta(double rho) { return rho / kCriticalDensity; }
constexpr double Tau(double T) { return kCriticalTemperature / T; }

template <unsigned Want>
PolySums Sums(double rho, double T) {
  return EvaluateTerms<kTerms, Want>(Delta(rho), Tau(T));
}

// The pressure of one isotherm as a polynomial in delta. Along an isotherm tau is fixed,
// so the equation collapses to c_k = sum over the terms with I = k of n tau^J, and
//   delta phi_delta                      = n1 + sum k c_k delta^k
//   2 delta phi_delta + delta^2 phi_dd   = n1 + sum k (k + 1) c_k delta^k,
// which give p = rho R T delta phi_delta and (dp/drho)_T = R T (2 delta phi_delta +
// delta^2 phi_dd). Each Newton step then costs two short polynomials instead of the table,
// and the two are evaluated side by side.
class Isotherm {
 public:
  explicit Isotherm(double T) : m_RT(R * T) {
    const TermPowers<kTerms, &Term::J, kSum> tauPowers(Tau(T));
    const auto c = CoefficientsInX<kTerms>(tauPowers);
    [&]<int... k>(std::integer_sequence<int, k...>) {
      ((m_coefficients[k] = DoublePair{double(k), double(k * (k + 1))} * DoublePair{c[k], c[k]}), ...);
    }(std::make_integer_sequence<int, kDegree + 1>{});
  }

  // p(rho,T) and (dp/drho)_T, both polynomials by Horner's rule from the highest power.
  void Evaluate(double rho, double& p, double& dpdrho) const {
    const double delta = Delta(rho);
    const DoublePair d = {delta, delta};
    DoublePair sum = m_coefficients[kDegree];
    [&]<int... k>(std::integer_sequence<int, k...>) {
      ((sum = sum * d + m_coefficients[kDegree - 1 - k]), ...);
    }(std::make_integer_sequence<int, kDegree - 1>{});
    p = rho * m_RT * (kN1 + sum[0] * delta);
    dpdrho = m_RT * (kN1 + sum[1] * delta);
  }

 private:
  static constexpr int kDegree = HighPower(kTerms, &Term::I);
  double m_RT;
  DoublePair m_coefficients[kDegree + 1];  // {k c_k, k (k + 1) c_k}; entry 0 is 0
};

// ---- Start volumes. ----
// Fits 1 to 6 are written in the distance from the critical point, dp = (p - pc)/1 MPa and
// dT = T - Tc in K, and in a quadratic form Q(dp, dT) of each fit that changes sign near
// the line through the critical point of slope 1/3.727888 MPa/K. A fit is
//   v = vc + E(dp, dT, |Q|^(1/8)) + sign(Q) E'(dp, dT, |Q|^(1/8)),
// E and E' polynomials with the terms (I, J, K, n) = n dp^I dT^J |Q|^(K/8); the terms of
// E' are those that carry the sign of Q (an odd number of signed roots of Q). Q = 0 counts
// as positive; there all roots vanish.

constexpr Term3 kFit1Even[] = {
    {0, 1, 0, 0.0074887444872508},
    {0, 2, 0, 0.000348351238844209},
    {0, 1, 2, 0.0608359392259313},
    {0, 2, 2, 0.000617493752916276},
    {0, 1, 4, 0.0263271308078056},
    {0, 0, 5, 0.0172887471616688},
    {0, 0, 8, 0.00153431224177324},
    {0, 4, 12, -2.51644090693395e-12},
};
constexpr Term3 kFit1Odd[] = {
    {0, 0, 1, -0.000118427102787648},
    {0, 1, 1, -0.0332156380721166},
    {0, 2, 1, -0.000797144480049465},
    {0, 1, 3, -0.0564778221803544},
    {0, 2, 3, -0.000161628813019544},
    {0, 0, 4, -0.00876842774061156},
    {0, 1, 5, -0.00490643103428227},
    {0, 0, 6, -0.0106812857513379},
    {0, 3, 8, -3.83218936572771e-9},
    {0, 0, 12, -4.55907876060086e-5},
};
constexpr Term3 kFit2Even[] = {
    {0, 2, 0, -0.0487687959756292},
    {1, 2, 0, 0.00135336193587336},
    {2, 0, 0, 0.413013399556249},
    {0, 2, 2, -0.119057019174713},
    {0, 1, 4, 0.013939165722125},
    {0, 0, 6, 0.00195041855369227},
    {0, 1, 10, -0.00762583183784896},
    {5, 2, 10, -9.38937201479048e-7},
};
constexpr Term3 kFit2Odd[] = {
    {0, 2, 1, 0.122945704230431},
    {0, 3, 1, -0.000141140213612559},
    {1, 0, 1, 0.0178357790645547},
    {1, 5, 1, 3.95174104863528e-8},
    {2, 0, 1, -0.585398228522495},
    {4, 1, 1, 5.94938907295817e-5},
    {0, 0, 3, -0.00194570794816001},
    {0, 2, 3, 0.0427529172119353},
    {1, 0, 3, -0.0760561375637742},
    {2, 0, 3, 0.299546836134716},
    {1, 1, 5, -0.0278468126229603},
    {2, 2, 8, 3.75831122504734e-5},
    {3, 0, 8, 0.000125685384163741},
    {0, 0, 12, 0.0134876477124427},
    {0, 1, 12, 0.00634557820845727},
    {1, 0, 12, -0.0291792573898258},
    {2, 3, 12, -1.36017045350123e-6},
    {6, 3, 12, 4.54845318075243e-8},
    {6, 5, 12, -2.39512088942747e-10},
};
constexpr Term3 kFit3Even[] = {
    {0, 2, 0, -0.0151226672652382},
    {0, 3, 0, 0.000219075237766159},
    {0, 4, 0, 0.0000114144924756274},
    {1, 0, 0, -0.00470815410341398},
    {1, 3, 0, 0.000105510662596481},
    {2, 0, 0, 0.487932009131791},
    {4, 0, 0, 0.000424198281757227},
    {1, 3, 2, -5.26750160303121e-5},
    {2, 0, 2, 1.22116000890535},
    {2, 4, 2, 1.04163340234817e-7},
    {0, 1, 5, 0.0753543651141502},
    {2, 0, 8, -0.00223745526548978},
    {0, 5, 12, 5.80172883857322e-10},
    {0, 6, 12, -4.19492118766324e-12},
    {2, 2, 12, -6.60478916724586e-7},
    {3, 1, 12, -1.1941903809545e-6},
};
constexpr Term3 kFit3Odd[] = {
    {0, 2, 1, 0.0305426466180436},
    {0, 4, 1, -1.74690467895005e-5},
    {0, 5, 1, 5.09486478795057e-7},
    {2, 0, 1, -1.4370899198291},
    {0, 0, 3, 0.00218460997189951},
    {0, 2, 3, -0.0152017319222412},
    {1, 0, 3, -0.0294106550573793},
    {1, 1, 3, 0.0165284534427183},
    {2, 0, 3, -0.335234582911578},
    {3, 0, 3, -0.00212663865441498},
    {0, 1, 6, -0.0769927079971342},
    {1, 0, 6, -0.0247039860992736},
    {0, 0, 10, -0.0113782324304171},
    {0, 1, 10, 0.0122241653100711},
    {0, 4, 10, -1.63238458626065e-7},
};
constexpr Term3 kFit4Even[] = {
    {0, 1, 0, 0.0664933791260178},
    {0, 3, 0, 5.71985898251817e-7},
    {1, 0, 0, -0.274711031859796},
    {0, 1, 2, 0.389907326497054},
    {1, 0, 2, -1.60832918484839},
    {0, 0, 3, 0.000713823865906627},
    {0, 1, 4, 0.118639803204261},
    {1, 0, 4, -0.496046407723234},
};
constexpr Term3 kFit4Odd[] = {
    {0, 1, 1, -0.252680942664202},
    {0, 3, 1, -3.92289014485859e-7},
    {0, 5, 1, 2.56374705633001e-11},
    {1, 0, 1, 1.04023037508896},
    {0, 0, 2, 0.000643907516287541},
    {0, 1, 3, -0.303433314767063},
    {1, 0, 3, 1.25833184484538},
    {0, 0, 4, -7.92816174523651e-5},
    {0, 1, 5, -0.0185997001981635},
    {1, 0, 5, 0.0785791469799311},
};
constexpr Term3 kFit5Even[] = {
    {0, 1, 0, 0.0301448430808593},
    {0, 2, 0, -0.000335916193888413},
    {1, 0, 0, -0.112702460700323},
    {5, 6, 0, -8.77499173794533e-21},
    {1, 0, 2, 0.00356911241995526},
    {5, 2, 2, -4.18986486825425e-12},
    {0, 3, 4, -1.94260348835721e-7},
    {0, 4, 4, -8.13610292866497e-10},
    {0, 6, 4, 3.91792707971363e-14},
    {5, 0, 4, -5.19162117274822e-8},
    {0, 0, 6, -0.00721941889977446},
    {0, 1, 6, -0.00313609300142694},
    {0, 2, 6, 2.60485012629641e-5},
    {1, 1, 6, -0.000370031971083042},
    {2, 2, 6, 7.59164825488741e-8},
    {5, 1, 6, -1.69209023050985e-10},
    {0, 1, 10, 0.000303625591962761},
    {0, 5, 10, 1.2453606765958e-13},
    {1, 0, 10, -0.00550701260682904},
    {4, 2, 10, 2.52719052207758e-12},
    {6, 1, 10, 1.3349192675752e-13},
};
constexpr Term3 kFit5Odd[] = {
    {0, 2, 1, 0.00018715253091771},
    {0, 3, 3, 3.2272667481884e-7},
    {0, 5, 3, -1.20527379090314e-11},
    {3, 4, 3, -8.1713295796082e-14},
    {4, 1, 3, -2.89296115834392e-8},
    {4, 0, 5, -5.38255397523665e-7},
    {4, 1, 5, 2.00848495263495e-8},
    {0, 0, 8, 0.0396910783770869},
    {1, 0, 8, 0.0127931680641201},
    {1, 2, 8, 1.91456960283807e-7},
    {2, 0, 8, 0.0007664258159241},
    {2, 1, 8, -4.3128288517517e-6},
    {3, 0, 8, 2.25545818343096e-5},
    {3, 1, 8, 4.88412051812406e-8},
    {3, 2, 8, -3.56918730340587e-10},
    {0, 0, 12, -0.00607043036830454},
    {1, 1, 12, 2.87671539256386e-6},
    {2, 0, 12, -9.58920650759504e-5},
    {4, 0, 12, 1.02650393925122e-8},
    {6, 2, 12, -1.55995837253683e-16},
};
constexpr Term3 kFit6Even[] = {
    {0, 1, 0, 3.29890852403526e-5},
    {0, 2, 0, 3.7978195570912e-5},
    {0, 3, 0, 2.52360667718127e-7},
    {0, 1, 4, -0.000245865969502991},
    {0, 0, 6, 0.00321621088787326},
    {0, 3, 6, -5.87768799763869e-8},
    {0, 1, 10, -6.35909964040088e-5},
    {0, 0, 12, 0.000785448130272979},
    {2, 4, 12, -2.59174703895765e-16},
};
constexpr Term3 kFit6Odd[] = {
    {0, 1, 2, -0.000407113420864393},
    {0, 2, 2, -3.57933830043717e-5},
    {0, 4, 4, 5.25013249033141e-10},
    {0, 1, 6, 0.000439053317238974},
    {0, 2, 8, 2.62763491213355e-6},
    {0, 0, 10, -0.00214747822942469},
    {2, 0, 10, -1.15529419916092e-7},
    {3, 1, 12, 1.84266268449228e-11},
};
constexpr Term kFit7[] = {
    {0, 0, 0.00125537070183712},
    {0, 1, 0.00130245527248376},
    {0, 3, 0.010336719420718},
    {0, 6, -0.0254795720214314},
    {1, 0, -0.000185955960512067},
    {1, 2, -0.00960082399513164},
    {2, 5, 0.474944869074855},
    {3, 1, -0.00503420527214133},
    {3, 4, -0.687909934564732},
    {3, 8, 30.7310678953686},
    {5, 0, -0.000168658389645091},
    {8, 6, 654.223452156635},
    {10, 10, -320317.604761443},
    {14, 4, 197.974246206705},
    {16, 22, 11416042249924.4},
    {24, 10, -9156698413.1259},
    {26, 12, 2783392577409.6},
    {28, 14, -281900719117892},
    {30, 16, 1.19502836257688e16},
    {32, 18, -1.83657231751509e17},
};

template <const auto& Even, const auto& Odd>
double NearCriticalVolume(double Q, double dp, double dT) {
  constexpr int kHighI = std::max(HighPower(Even, &Term3::I), HighPower(Odd, &Term3::I));
  constexpr int kHighJ = std::max(HighPower(Even, &Term3::J), HighPower(Odd, &Term3::J));
  constexpr int kHighK = std::max(HighPower(Even, &Term3::K), HighPower(Odd, &Term3::K));
  const double root8 = Sqrt(Sqrt(Sqrt(std::fabs(Q))));
  const Powers<0, kHighI> pp(dp);
  const Powers<0, kHighJ> pT(dT);
  const Powers<0, kHighK> pq(root8);
  const double even = SumTerms3<Even>(pp, pT, pq);
  const double odd = SumTerms3<Odd>(pp, pT, pq);
  return kCriticalVolume + (Q < 0 ? even - odd : even + odd);
}

constexpr double ReducedPressureDifference(double p) { return (p - kCriticalPressure) / 1e6; }
constexpr double TemperatureDifference(double T) { return T - kCriticalTemperature; }

// The line L(T) through the critical point that divides the fits: 24 MPa at
// kLine24MPa and 40 MPa at kLine40MPa.
constexpr double kLineSlope = 268248.402312516;  // Pa/K
constexpr double kLine24MPa = 654.313191168;     // K
constexpr double kLine40MPa = 713.959399168;     // K
constexpr double LinePressure(double T) { return kCriticalPressure + kLineSlope * (T - kCriticalTemperature); }

}  // namespace

// ---- Properties at (rho,T). ----

namespace {
// phi and its derivatives from the sums that Want names; phi (and its logarithm) only with
// the sum itself, else left 0.
template <unsigned Want>
ReducedHelmholtz HelmholtzOf(double rho, double T) {
  const double delta = Delta(rho);
  const double tau = Tau(T);
  const PolySums s = EvaluateTerms<kTerms, Want>(delta, tau);
  ReducedHelmholtz r{};
  if constexpr ((Want & kSum) != 0) r.phi = kN1 * std::log(delta) + s.f;
  r.deltaPhiD = kN1 + delta * s.fx;
  r.delta2PhiDD = -kN1 + delta * delta * s.fxx;
  r.tauPhiT = tau * s.fy;
  r.tau2PhiTT = tau * tau * s.fyy;
  r.deltaTauPhiDT = delta * tau * s.fxy;
  return r;
}
}  // namespace

ReducedHelmholtz Helmholtz3RT(double rho, double T) { return HelmholtzOf<kSumAll>(rho, T); }

ReducedHelmholtz Helmholtz3RTDerivatives(double rho, double T) { return HelmholtzOf<kSumAll & ~kSum>(rho, T); }

double P3RT(double rho, double T) {
  const PolySums s = Sums<kSumX>(rho, T);
  return rho * R * T * (kN1 + Delta(rho) * s.fx);
}

double U3RT(double rho, double T) { return kRTc * Sums<kSumY>(rho, T).fy; }

namespace {
constexpr unsigned kEntropySums = kSum | kSumY;
constexpr unsigned kEnthalpySums = kSumX | kSumY;
inline double EntropyOf(const PolySums& s, double rho, double T) {
  return R * (Tau(T) * s.fy - (kN1 * std::log(Delta(rho)) + s.f));
}
inline double EnthalpyOf(const PolySums& s, double rho, double T) {
  return R * T * (Tau(T) * s.fy + kN1 + Delta(rho) * s.fx);
}
}  // namespace

double S3RT(double rho, double T) { return EntropyOf(Sums<kEntropySums>(rho, T), rho, T); }

double H3RT(double rho, double T) { return EnthalpyOf(Sums<kEnthalpySums>(rho, T), rho, T); }

// The two evaluations as H3RT and S3RT make them; what they compute alike (delta, tau and
// the powers of delta) is made once.
EnthalpyEntropy EnthalpyEntropy3RT(double rho, double T) {
  return {EnthalpyOf(EvaluateTerms<kTerms, kEnthalpySums>(Delta(rho), Tau(T)), rho, T),
          EntropyOf(EvaluateTerms<kTerms, kEntropySums>(Delta(rho), Tau(T)), rho, T)};
}

double Cv3RT(double rho, double T) {
  const double tau = Tau(T);
  return -R * tau * tau * Sums<kSumYY>(rho, T).fyy;
}

namespace {
// The groups of the heat capacities and the speed of sound:
//   stiffness  2 delta phi_d + delta^2 phi_dd, R T times it is (dp/drho)_T,
//   expansion  delta phi_d - delta tau phi_dt, rho R times it is (dp/dT)_rho.
double Stiffness(const ReducedHelmholtz& f) { return 2.0 * f.deltaPhiD + f.delta2PhiDD; }
double Expansion(const ReducedHelmholtz& f) { return f.deltaPhiD - f.deltaTauPhiDT; }

double IsobaricHeatCapacity(const ReducedHelmholtz& f) {
  const double e = Expansion(f);
  return R * (-f.tau2PhiTT + e * e / Stiffness(f));
}
double SpeedOfSound(const ReducedHelmholtz& f, double T) {
  const double e = Expansion(f);
  return Sqrt(R * T * (Stiffness(f) - e * e / f.tau2PhiTT));
}
}  // namespace

double Cp3RT(double rho, double T) { return IsobaricHeatCapacity(Helmholtz3RT(rho, T)); }

double W3RT(double rho, double T) { return SpeedOfSound(Helmholtz3RT(rho, T), T); }

double JouleThompson3RT(double rho, double T) {
  const ReducedHelmholtz f = Helmholtz3RT(rho, T);
  const double e = Expansion(f);
  return -(f.deltaPhiD + f.delta2PhiDD + f.deltaTauPhiDT) /
         ((e * e - f.tau2PhiTT * Stiffness(f)) * R * rho);
}

double AllProperties3RT(double rho, double T, StateProperties& out) {
  const ReducedHelmholtz f = Helmholtz3RT(rho, T);
  const double p = rho * R * T * f.deltaPhiD;
  out.v = 1.0 / rho;
  out.h = R * T * (f.tauPhiT + f.deltaPhiD);
  out.s = R * (f.tauPhiT - f.phi);
  out.cv = -R * f.tau2PhiTT;
  out.w = SpeedOfSound(f, T);
  out.dvdpT = -1.0 / (R * T * Stiffness(f) * rho * rho);
  const double dpdTrho = rho * R * Expansion(f);
  out.dvdTp = -dpdTrho * out.dvdpT;
  out.dhdTp = IsobaricHeatCapacity(f);
  DeriveStateProperties(out, p, T);
  return 1.0;
}

double ThermCond3RT(double rho, double T) {
  // The powers of Helmholtz3RT, so that every derivative has the same bits as there.
  const double delta = Delta(rho);
  const double tau = Tau(T);
  const TermPowers<kTerms, &Term::I, kSumAll> pd(delta);
  const TermPowers<kTerms, &Term::J, kSumAll> pt(tau);
  const PolySums s = SumTerms<kTerms, kSumX | kSumXX>(pd, pt);
  ReducedHelmholtz f{};
  f.deltaPhiD = kN1 + delta * s.fx;
  f.delta2PhiDD = -kN1 + delta * delta * s.fxx;
  // rho and (drho/dp)_T as the conductivity takes them from the all-properties outputs v
  // and (dv/dp)_T.
  const double v = 1.0 / rho;
  const double dvdpT = -1.0 / (R * T * Stiffness(f) * rho * rho);
  const double density = 1.0 / v;
  return ThermCond(density, T, -density * density * dvdpT, [&] {
    const PolySums t = SumTerms<kTerms, kSumYY | kSumXY>(pd, pt);
    f.tau2PhiTT = tau * tau * t.fyy;
    f.deltaTauPhiDT = delta * tau * t.fxy;
    return HeatCapacities{IsobaricHeatCapacity(f), -R * f.tau2PhiTT};
  });
}

// ---- Start volumes of (p,T). ----

double InitialVolumeFit1(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.05 * dp + 3.727888) * dp - (1.0 - 0.05 * dT) * dT;
  return NearCriticalVolume<kFit1Even, kFit1Odd>(Q, dp, dT);
}

double InitialVolumeFit2(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.02 * dp + 3.727888) * dp - (1.0 - 0.02 * dT) * dT;
  return NearCriticalVolume<kFit2Even, kFit2Odd>(Q, dp, dT);
}

double InitialVolumeFit3(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.02 * dT + 1.0) * dT + (0.2 * dp - 3.727888) * dp;
  return NearCriticalVolume<kFit3Even, kFit3Odd>(Q, dp, dT);
}

double InitialVolumeFit4(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.01 * dT + 1.0) * dT + (0.5 * dp - 3.727888) * dp;
  return NearCriticalVolume<kFit4Even, kFit4Odd>(Q, dp, dT);
}

double InitialVolumeFit5(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.005 * dT - 1.0) * dT + (0.02 * dp + 3.727888) * dp;
  return NearCriticalVolume<kFit5Even, kFit5Odd>(Q, dp, dT);
}

double InitialVolumeFit6(double p, double T) {
  const double dp = ReducedPressureDifference(p), dT = TemperatureDifference(T);
  const double Q = (0.002 * dT + 1.0) * dT + (0.1 * dp - 3.727888) * dp;
  return NearCriticalVolume<kFit6Even, kFit6Odd>(Q, dp, dT);
}

double InitialVolumeFit7(double p, double T) {
  const double x = (p / 1e6) / 103.0 - 1.0;
  const double y = T / 600.0 - 1.0;
  return EvaluateTerms<kFit7, kSum>(x, y).f;
}

double InitialVolumeRegion3(double p, double T) {
  if (p >= 40e6) return InitialVolumeFit7(p, T);
  if (p >= 24e6) {
    const bool liquidLike = T < kLine24MPa || (T <= kLine40MPa && p > LinePressure(T));
    return liquidLike ? InitialVolumeFit5(p, T) : InitialVolumeFit6(p, T);
  }
  if (p > kCriticalPressure && T > kCriticalTemperature) {
    const bool liquidLike = T < kLine24MPa && p > LinePressure(T);
    return liquidLike ? InitialVolumeFit2(p, T) : InitialVolumeFit3(p, T);
  }
  // Below 24 MPa on the subcritical side: liquid above the saturation line (or above pc).
  const bool liquid =
      p > kCriticalPressure || (T <= kCriticalTemperature && p > SaturationPressure(T));
  return liquid ? InitialVolumeFit1(p, T) : InitialVolumeFit4(p, T);
}

// ---- Density of (p,T). ----

double DensityRegion3(const CalcSettings& s, double p, double T, double rho0) {
  const Isotherm isotherm(T);
  const double allowed = p * s.m_tolerance;
  IterationLimit limit(s);
  double rho = rho0;
  for (;;) {
    double pressure, dpdrho;
    isotherm.Evaluate(rho, pressure, dpdrho);
    const double residual = pressure - p;
    limit.Step(rho);
    // A residual that is not finite (NaN inputs, T = 0, an infinite start) never converges.
    if (!std::isfinite(residual)) Fail(ErrorNoRoot);
    double next = rho - residual / dpdrho;
    if (rho > 0.0) {
      // Tested on the residual before the step, the step still taken; false for NaN.
      if (std::fabs(residual) <= allowed) return next > 0.0 ? next : rho;
      // Where the isotherm is flat or folds back (near the critical point, in the unstable
      // part under the saturation dome) a full step can overshoot through zero density:
      // go at most half the way down instead.
      if (!(next > 0.0)) next = 0.5 * rho;
    }
    // A start at zero or below (p(rho,T) has no logarithm, so it can be evaluated there)
    // is stepped without damping until it reaches positive densities; no state there is
    // accepted.
    rho = next;
  }
}

namespace {
// p(rho,T) and (dp/drho)_T from the whole equation, for the rare solutions near the critical
// point (the isotherm's polynomials stay with the Newton iteration of DensityRegion3).
void PressureAndSlope(double rho, double T, double& p, double& dpdrho) {
  const ReducedHelmholtz f = Helmholtz3RT(rho, T);
  p = rho * R * T * f.deltaPhiD;
  dpdrho = R * T * (2.0 * f.deltaPhiD + f.delta2PhiDD);
}

// The vapour branch of a subcritical isotherm rises from zero density to its top, the
// vapour spinodal, below the critical density. Bisection on [0, rho_c] for the density of
// that branch whose pressure comes nearest p: the root where the branch reaches p, else
// its top (or rho_c where it rises that far). A density counts as below the answer while
// its pressure is below p on the rising part. Once the bracket has closed to the
// tolerance (or to neighbouring doubles) a root is accepted when its pressure is within
// p * tolerance, as one of DensityRegion3 is; a top below p is the best the branch has,
// taken at the lower end of the bracket, the last density known on the rising part.
double VapourBranchDensity(const CalcSettings& s, double p, double T) {
  IterationLimit limit(s);
  double lo = 0.0;
  double hi = kCriticalDensity;
  bool branchBelowP = true;  // the branch stays below p up to hi
  for (;;) {
    const double mid = 0.5 * lo + 0.5 * hi;
    double pressure, dpdrho;
    PressureAndSlope(mid, T, pressure, dpdrho);
    const double residual = pressure - p;
    if (!std::isfinite(residual)) Fail(ErrorNoRoot);
    if (residual < 0.0 && dpdrho > 0.0) {
      lo = mid;
    } else {
      hi = mid;
      branchBelowP = residual < 0.0;
    }
    limit.Step();
    // Closed to the tolerance, or down to neighbouring doubles, which halve no further.
    const double next = 0.5 * lo + 0.5 * hi;
    if (hi - lo <= s.m_tolerance * hi || next == lo || next == hi) {
      if (branchBelowP) return lo;
      if (std::fabs(residual) <= p * s.m_tolerance) return mid;
      Fail(ErrorNoRoot);
    }
  }
}

// The vapour line comes within reach of the top of the isotherm's vapour branch only in the
// last 35 microkelvin below the critical temperature; a millikelvin and more below it the
// iteration from the auxiliary density ends on the stable vapour root.
constexpr double kNearCriticalBand = 1e-3;  // K
}  // namespace

double VapourDensityRegion3(const CalcSettings& s, double p, double T, double rho0) {
  // At the critical temperature itself both lines are the one critical state.
  if (!(T > kCriticalTemperature - kNearCriticalBand && T < kCriticalTemperature)) {
    return DensityRegion3(s, p, T, rho0);
  }
  try {
    const double rho = DensityRegion3(s, p, T, rho0);
    // A root of the vapour branch: below the critical density, where the isotherm still
    // rises. The step after the stop test can throw the iterate across the flat top, far
    // along the branch or beyond the top, so the residual is tested again there too.
    double pressure, dpdrho;
    PressureAndSlope(rho, T, pressure, dpdrho);
    if (rho <= kCriticalDensity && dpdrho > 0.0 && std::fabs(pressure - p) <= p * s.m_tolerance) return rho;
  } catch (std::int32_t) {
  }
  return VapourBranchDensity(s, p, T);
}

double D3PT(const CalcSettings& s, double p, double T) {
  const double rho = 1.0 / InitialVolumeRegion3(p, T);
  return s.m_toleranceMode ? DensityRegion3(s, p, T, rho) : rho;
}

double ThermCond3PT(const CalcSettings& s, double p, double T) { return ThermCond3RT(D3PT(s, p, T), T); }

double AllProperties3PT(const CalcSettings& s, double p, double T, StateProperties& out) {
  return AllProperties3RT(D3PT(s, p, T), T, out);
}

}  // namespace qel::steam::region3
