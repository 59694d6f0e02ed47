// Region 2 of IAPWS-IF97: the published check values of the basic and backward equations,
// forward/backward consistency over the region, the agreement of neighbouring subregion
// equations on their boundaries, and the behaviour of the solvers under the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "steam/b23.h"
#include "steam/region2.h"
#include "steam/saturation.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using namespace region2;
using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

CalcSettings MakeSettings(int toleranceMode, int checkRangeMode = 1, int maxIteration = 100) {
  CalcSettings s{};
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = checkRangeMode;
  s.m_maxIteration = maxIteration;
  return s;
}

// The code a call throws, 0 if it returns.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// Region 2 proper: below the saturation line up to 623.15 K, below the B23 line above it.
bool InRegion2(double p, double T) {
  if (T < 273.15 || T > 1073.15 || p > 100e6) return false;
  return T <= 623.15 ? p < SaturationPressure(T) : p <= B23Pressure(T);
}

// Permissible inconsistencies of the backward equations with the basic equation: IF97
// (T(p,h), T(p,s)) 10 mK for s >= 5.85 kJ/(kg K), 25 mK below; SR2-01 (p(h,s)) 0.0035 % in
// 2a and 2b, 0.0088 % in 2c.
double PermissibleDeltaT(double s) { return s >= 5850.0 ? 0.010 : 0.025; }
constexpr double kPermissibleDeltaP2ab = 3.5e-5;
constexpr double kPermissibleDeltaP2c = 8.8e-5;

double Property(const std::string& q, double p, double T) {
  if (q == "v") return V2PT(p, T);
  if (q == "h") return H2PT(p, T);
  if (q == "u") return U2PT(p, T);
  if (q == "s") return S2PT(p, T);
  if (q == "cp") return Cp2PT(p, T);
  if (q == "w") return W2PT(p, T);
  ADD_FAILURE() << "no property " << q;
  return 0;
}

// ---- Published check values ----

TEST(Region2Published, BasicEquationTable15) {
  int n = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") != "region2_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    EXPECT_NEAR(Property(row.Text("quantity"), p, T), published,
                HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits"))))
        << row.Text("quantity") << " at p = " << p << ", T = " << T;
    ++n;
  }
  EXPECT_EQ(n, 18);
}

TEST(Region2Published, BackwardEquationsTables24And29AndB2bc) {
  CalcSettings bare = MakeSettings(0);
  int n = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string eq = row.Text("equation");
    double computed;
    if (eq == "T2_ph") {
      computed = T2PH(bare, row.Number("in1_value"), row.Number("in2_value")).T;
    } else if (eq == "T2_ps") {
      computed = T2PS(bare, row.Number("in1_value"), row.Number("in2_value")).T;
    } else if (eq == "pB2bc_h") {
      computed = PressureB2bc(row.Number("in1_value"));
    } else if (eq == "hB2bc_p") {
      computed = EnthalpyB2bc(row.Number("in1_value"));
    } else {
      continue;
    }
    const double published = row.Number("value");
    EXPECT_NEAR(computed, published, HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits"))))
        << eq << " at " << row.Text("in1_value") << ", " << row.Text("in2_value");
    ++n;
  }
  EXPECT_EQ(n, 9 + 9 + 2);
}

TEST(Region2Published, PressureFromEnthalpyEntropySR2) {
  CalcSettings bare = MakeSettings(0);
  int n = 0;
  for (const auto& row : ReadIapwsTable("sr2_01_checks.csv")) {
    const std::string eq = row.Text("equation");
    double computed;
    if (eq == "p2_hs") {
      computed = P2HS(bare, row.Number("in1_value"), row.Number("in2_value")).p;
    } else if (eq == "h2ab_s") {
      computed = EnthalpyB2ab(row.Number("in1_value"));
    } else {
      continue;
    }
    const double published = row.Number("value");
    EXPECT_NEAR(computed, published, HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits"))))
        << eq << " at " << row.Text("in1_value") << ", " << row.Text("in2_value");
    ++n;
  }
  EXPECT_EQ(n, 9 + 1);
}

// ---- The other outputs of the basic equation ----

struct StatePoint {
  double p, T;
};
const StatePoint kStates[] = {{611.657, 273.16}, {3500, 300}, {3500, 700}, {1e6, 500},
                              {4e6, 800},        {30e6, 700}, {90e6, 1073.15}};

TEST(Region2Basic, AllPropertiesMatchTheSingleProperties) {
  for (const StatePoint& st : kStates) {
    StateProperties out;
    EXPECT_EQ(AllProperties2PT(st.p, st.T, out), 1.0);
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-14 * std::fabs(b); };
    EXPECT_TRUE(near(out.v, V2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.u, U2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.s, S2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.h, H2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.cv, Cv2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.w, W2PT(st.p, st.T)));
    EXPECT_TRUE(near(out.dhdTp, Cp2PT(st.p, st.T)));
    EXPECT_TRUE(near(1.0 / out.v, D2PT(st.p, st.T)));
    EXPECT_DOUBLE_EQ(out.dsdTp, out.dhdTp / st.T);
    EXPECT_DOUBLE_EQ(out.dsdpT, -out.dvdTp);
    EXPECT_DOUBLE_EQ(out.dhdpT, out.v - st.T * out.dvdTp);
  }
}

// Derivatives against central differences of the basic equation, and cv against the
// thermodynamic identity cv = cp + T (dv/dT)_p^2 / (dv/dp)_T.
TEST(Region2Basic, DerivativesMatchDifferencesAndIdentities) {
  CalcSettings s = MakeSettings(1, 0);
  for (const StatePoint& st : kStates) {
    const double p = st.p, T = st.T;
    StateProperties out;
    AllProperties2PT(p, T, out);
    const double dp = p * 1e-5, dT = T * 1e-5;
    EXPECT_NEAR(out.dvdpT, (V2PT(p + dp, T) - V2PT(p - dp, T)) / (2 * dp), 1e-6 * std::fabs(out.dvdpT));
    EXPECT_NEAR(out.dvdTp, (V2PT(p, T + dT) - V2PT(p, T - dT)) / (2 * dT), 1e-6 * std::fabs(out.dvdTp));
    EXPECT_NEAR(out.dhdTp, (H2PT(p, T + dT) - H2PT(p, T - dT)) / (2 * dT), 1e-6 * out.dhdTp);
    EXPECT_NEAR(out.cv, out.dhdTp + T * out.dvdTp * out.dvdTp / out.dvdpT, 1e-10 * out.cv);

    // Along the isenthalp through the state (wider steps: the solved T carry the noise of
    // the stop tolerance), and along the isobar.
    const double h = H2PT(p, T), dpH = p * 1e-3;
    const auto TAt = [&](double pp, double hh) { return T2PH(s, pp, hh).T; };
    const double Tplus = TAt(p + dpH, h), Tminus = TAt(p - dpH, h);
    const double mu = (Tplus - Tminus) / (2 * dpH);
    EXPECT_NEAR(JouleThompson2PT(p, T), mu, 1e-6 * std::fabs(mu));
    const double drhodp = (D2PT(p + dpH, Tplus) - D2PT(p - dpH, Tminus)) / (2 * dpH);
    EXPECT_NEAR(DDDPh2PT(p, T), drhodp, 1e-6 * std::fabs(drhodp));
    const double dh = h * 1e-6;
    const double drhodh = (D2PT(p, TAt(p, h + dh)) - D2PT(p, TAt(p, h - dh))) / (2 * dh);
    EXPECT_NEAR(DDDHp2PT(p, T), drhodh, 1e-6 * std::fabs(drhodh));
  }
}

// ---- Consistency over the region ----

// Region-2 states on a grid of T and log p.
std::vector<StatePoint> RegionGrid() {
  std::vector<StatePoint> grid;
  for (int i = 0; i <= 60; ++i) {
    const double T = 273.16 + (1073.15 - 273.16) * i / 60;
    for (int j = 0; j <= 60; ++j) {
      const double p = std::exp(std::log(611.2) + (std::log(100e6) - std::log(611.2)) * j / 60);
      if (InRegion2(p, T)) grid.push_back({p, T});
    }
  }
  return grid;
}

TEST(Region2Consistency, BackwardEquationsAgreeWithTheBasicEquation) {
  CalcSettings bare = MakeSettings(0);
  const auto grid = RegionGrid();
  ASSERT_GT(grid.size(), 1500u);
  for (const StatePoint& st : grid) {
    const double h = H2PT(st.p, st.T), s = S2PT(st.p, st.T);
    EXPECT_NEAR(T2PH(bare, st.p, h).T, st.T, PermissibleDeltaT(s)) << st.p << " Pa, " << st.T << " K";
    EXPECT_NEAR(T2PS(bare, st.p, s).T, st.T, PermissibleDeltaT(s)) << st.p << " Pa, " << st.T << " K";
    const double limit = s < 5850.0 ? kPermissibleDeltaP2c : kPermissibleDeltaP2ab;
    EXPECT_NEAR(P2HS(bare, h, s).p / st.p, 1.0, limit) << st.p << " Pa, " << st.T << " K";
  }
}

TEST(Region2Consistency, RefinedSolversReturnTheStateWithinTheTolerance) {
  CalcSettings refine = MakeSettings(1);
  const auto grid = RegionGrid();
  for (const StatePoint& st : grid) {
    const double h = H2PT(st.p, st.T), s = S2PT(st.p, st.T);
    const double dT = st.T * refine.m_tolerance;
    EXPECT_NEAR(T2PH(refine, st.p, h).T, st.T, dT) << st.p << " Pa, " << st.T << " K";
    EXPECT_NEAR(T2PS(refine, st.p, s).T, st.T, dT) << st.p << " Pa, " << st.T << " K";
    // The (h,s) refinement keeps its first Jacobian while that converges and ends one step
    // beyond the first point whose h and s lie within the tolerance: against full Newton
    // steps throughout, p and T move in their last bits only (a chord step from the start of
    // the backward equations leaves residuals near the rounding of h and s); over the whole
    // region the result lies within a 40th of these bounds, and its h and s within a 100th
    // of the tolerance.
    const SolvedState solved = PT2HS(refine, h, s);
    EXPECT_NEAR(H2PT(solved.p, solved.T), h, refine.m_tolerance * h) << st.p << " Pa, " << st.T << " K";
    EXPECT_NEAR(S2PT(solved.p, solved.T), s, refine.m_tolerance * s) << st.p << " Pa, " << st.T << " K";
    EXPECT_NEAR(solved.p / st.p, 1.0, 10 * refine.m_tolerance) << st.p << " Pa, " << st.T << " K";
    EXPECT_NEAR(solved.T, st.T, dT) << st.p << " Pa, " << st.T << " K";
    EXPECT_EQ(P2HS(refine, h, s).p, solved.p);
  }
}

// As in region 1, the second step of the (p,h) refinement is made from h alone and ends the
// iteration where its correction of the slope lies below 1/64 of the bound: across the
// region at the default tolerance and at 1e-9 and 1e-14, the refined T lies within a
// thirtieth of the bound, or the rounding of the equations (5e-15 relative), of the root of
// Newton's method run to convergence.
TEST(Region2Consistency, RefinedTemperaturesWithinAThirtiethOfTheBound) {
  for (const double tolerance : {2e-12, 1e-9, 1e-14}) {
    CalcSettings settings = MakeSettings(1);
    settings.m_tolerance = tolerance;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const double p = 611.2 * std::pow(100e6 / 611.2, i / 40.0), T = 273.15 + 800.0 * j / 40;
        if (T <= 623.15 ? p >= SaturationPressure(T) : (T <= 863.15 && p > B23Pressure(T))) continue;
        const double h = H2PT(p, T);
        double root = T;
        for (int k = 0; k < 4; ++k) root -= (H2PT(p, root) - h) / Cp2PT(p, root);
        EXPECT_NEAR(T2PH(settings, p, h).T, root, std::fmax(tolerance * T / 30, 5e-15 * T))
            << tolerance << ": " << p << " Pa, " << T << " K";
      }
    }
  }
}

// Where two subregion equations meet, both are valid: their values agree to the
// permissible inconsistency of the side with the larger one.
TEST(Region2Consistency, SubregionEquationsAgreeOnTheirBoundaries) {
  CalcSettings refine = MakeSettings(1);
  // 2a/2b on the 4 MPa isobar, in T(p,h) and T(p,s).
  const double Tsat = SaturationTemperature(4e6);
  for (int i = 0; i <= 100; ++i) {
    const double T = Tsat + 0.01 + (1073.15 - Tsat - 0.01) * i / 100;
    const double h = H2PT(4e6, T), s = S2PT(4e6, T);
    EXPECT_NEAR(T2aPH(4e6, h), T2bPH(4e6, h), 0.010) << T;
    EXPECT_NEAR(T2aPS(4e6, s), T2bPS(4e6, s), 0.010) << T;
  }
  // 2b/2c in T(p,h) on the B2bc line.
  int onB2bc = 0;
  for (int i = 0; i <= 100; ++i) {
    const double h = 2.7e6 + (3.5160043e6 - 2.7e6) * i / 100;
    const double p = PressureB2bc(h);
    const double T = T2PH(refine, p, h).T;
    if (!InRegion2(p, T)) continue;
    EXPECT_NEAR(T2bPH(p, h), T2cPH(p, h), 0.025) << h;
    ++onB2bc;
  }
  EXPECT_GT(onB2bc, 50);
  // 2b/2c on the isentrope s = 5.85 kJ/(kg K), in T(p,s) and p(h,s).
  int onIsentrope = 0;
  for (int i = 0; i <= 100; ++i) {
    const double p = 4e6 + (100e6 - 4e6) * i / 100;
    const double T = T2PS(refine, p, 5850.0).T;
    if (!InRegion2(p, T)) continue;
    const double h = H2PT(p, T);
    EXPECT_NEAR(T2bPS(p, 5850.0), T2cPS(p, 5850.0), 0.010) << p;
    EXPECT_NEAR(P2bHS(h, 5850.0) / P2cHS(h, 5850.0), 1.0, kPermissibleDeltaP2ab) << p;
    ++onIsentrope;
  }
  EXPECT_GT(onIsentrope, 50);
  // 2a/2b in p(h,s) on h_2ab(s), between the saturated and the hottest state at 4 MPa.
  const double sLow = S2PT(4e6, Tsat + 0.01), sHigh = S2PT(4e6, 1073.15);
  for (int i = 0; i <= 100; ++i) {
    const double s = sLow + (sHigh - sLow) * i / 100;
    const double h = EnthalpyB2ab(s);
    EXPECT_NEAR(P2aHS(h, s) / P2bHS(h, s), 1.0, kPermissibleDeltaP2ab) << s;
    EXPECT_NEAR(P2HS(refine, h, s).p / 4e6, 1.0, 0.01) << s;  // the boundary lies near 4 MPa
  }
}

// ---- Solvers under the settings ----

// One case: the settings, the input pair, and what the result must be.
enum class Outcome {
  kBackward,   // the named backward equation's value, unchanged
  kState,      // the state the inputs came from, within the tolerance
  kLowEnd,     // exactly 273.15 K
  kHighEnd,    // exactly 1073.15 K
  kNoRoot,     // ErrorNoRoot
};

struct TemperatureCase {
  const char* name;
  int toleranceMode, checkRangeMode, maxIteration;
  double p, T;  // the state the input comes from
  double (*backward)(double, double);
  Outcome outcome;
  double x = std::numeric_limits<double>::quiet_NaN();  // input in place of the state's h or s
};

void CheckTemperatureSolver(const TemperatureCase& c, SolvedState (*solver)(const CalcSettings&, double, double),
                            double (*property)(double, double)) {
  SCOPED_TRACE(c.name);
  CalcSettings s = MakeSettings(c.toleranceMode, c.checkRangeMode, c.maxIteration);
  const double x = std::isnan(c.x) ? property(c.p, c.T) : c.x;
  const double backward = c.backward(c.p, x);
  SolvedState solved;
  const int code = CodeOf([&] { solved = solver(s, c.p, x); });
  const double T = solved.T;
  switch (c.outcome) {
    case Outcome::kBackward:
      EXPECT_EQ(code, 0);
      EXPECT_EQ(T, backward);
      break;
    case Outcome::kState:
      EXPECT_EQ(code, 0);
      EXPECT_NEAR(T, c.T, c.T * s.m_tolerance);
      break;
    case Outcome::kLowEnd:
      EXPECT_EQ(code, 0);
      EXPECT_EQ(T, 273.15);
      break;
    case Outcome::kHighEnd:
      EXPECT_EQ(code, 0);
      EXPECT_EQ(T, 1073.15);
      break;
    case Outcome::kNoRoot:
      EXPECT_EQ(code, ErrorNoRoot);
      return;
  }
  EXPECT_EQ(solved.region, 2);
  EXPECT_EQ(solved.p, c.p);
  EXPECT_TRUE(solved.TSolved);
  // A clamped temperature: the state keeps the refined one, which the pair really has.
  const bool clamped = c.outcome == Outcome::kLowEnd || c.outcome == Outcome::kHighEnd;
  EXPECT_EQ(solved.clamped, clamped);
  if (clamped) {
    EXPECT_NE(solved.OwnT(), T);
    EXPECT_NEAR(property(c.p, solved.OwnT()), x, 1e-9 * std::fabs(x));
  } else {
    EXPECT_EQ(solved.OwnT(), T);
  }
}

TEST(Region2Solvers, TemperatureFromPressureEnthalpy) {
  const double hOnB2bc = 3.2e6, pOnB2bc = PressureB2bc(hOnB2bc);
  const TemperatureCase cases[] = {
      {"tolerance off: the 2a equation", 0, 1, 100, 1e5, 500, T2aPH, Outcome::kBackward},
      {"4 MPa belongs to 2a", 0, 1, 100, 4e6, 700, T2aPH, Outcome::kBackward},
      {"just above 4 MPa: 2b", 0, 1, 100, std::nextafter(4e6, 1e9), 700, T2bPH, Outcome::kBackward},
      {"on the B2bc line: 2b", 0, 1, 100, pOnB2bc, 0, T2bPH, Outcome::kBackward, hOnB2bc},
      {"above the B2bc line: 2c", 0, 1, 100, std::nextafter(pOnB2bc, 1e9), 0, T2cPH, Outcome::kBackward,
       hOnB2bc},
      {"tolerance off above 1073.15 K: unclamped", 0, 1, 100, 1e6, 1090, T2aPH, Outcome::kBackward},
      {"tolerance on: refined in 2a", 1, 1, 100, 1e5, 500, T2aPH, Outcome::kState},
      {"tolerance on: refined in 2b", 1, 1, 100, 10e6, 800, T2bPH, Outcome::kState},
      {"tolerance on: refined in 2c", 1, 1, 100, 30e6, 700, T2cPH, Outcome::kState},
      {"check range: clamped to 1073.15 K", 1, 1, 100, 1e6, 1090, T2aPH, Outcome::kHighEnd},
      {"no check range: beyond 1073.15 K", 1, 0, 100, 1e6, 1090, T2aPH, Outcome::kState},
      {"check range: clamped to 273.15 K", 1, 1, 100, 100, 260, T2aPH, Outcome::kLowEnd},
      {"no check range: below 273.15 K", 1, 0, 100, 100, 260, T2aPH, Outcome::kState},
      {"iteration limit 1", 1, 1, 1, 1e5, 500, T2aPH, Outcome::kNoRoot},
      {"iteration limit 2", 1, 1, 2, 1e5, 500, T2aPH, Outcome::kNoRoot},
  };
  for (const TemperatureCase& c : cases) CheckTemperatureSolver(c, T2PH, H2PT);
}

TEST(Region2Solvers, TemperatureFromPressureEntropy) {
  const TemperatureCase cases[] = {
      {"tolerance off: the 2a equation", 0, 1, 100, 1e5, 500, T2aPS, Outcome::kBackward},
      {"4 MPa belongs to 2a", 0, 1, 100, 4e6, 700, T2aPS, Outcome::kBackward},
      {"s = 5.85 kJ/(kg K) above 4 MPa: 2c", 0, 1, 100, 20e6, 0, T2cPS, Outcome::kBackward, 5850.0},
      {"s above 5.85 kJ/(kg K): 2b", 0, 1, 100, 20e6, 0, T2bPS, Outcome::kBackward,
       std::nextafter(5850.0, 1e9)},
      {"tolerance off above 1073.15 K: unclamped", 0, 1, 100, 1e6, 1090, T2aPS, Outcome::kBackward},
      {"tolerance off below 273.15 K: refined from 273.15 K", 0, 0, 100, 100, 260, T2aPS, Outcome::kState},
      {"tolerance off below 273.15 K, check range: 273.15 K", 0, 1, 100, 100, 260, T2aPS,
       Outcome::kLowEnd},
      {"tolerance on: refined in 2a", 1, 1, 100, 1e5, 500, T2aPS, Outcome::kState},
      {"tolerance on: refined in 2b", 1, 1, 100, 10e6, 800, T2bPS, Outcome::kState},
      {"tolerance on: refined in 2c", 1, 1, 100, 30e6, 700, T2cPS, Outcome::kState},
      {"check range: clamped to 1073.15 K", 1, 1, 100, 1e6, 1090, T2aPS, Outcome::kHighEnd},
      {"no check range: beyond 1073.15 K", 1, 0, 100, 1e6, 1090, T2aPS, Outcome::kState},
      {"iteration limit 1", 1, 1, 1, 1e5, 500, T2aPS, Outcome::kNoRoot},
      {"iteration limit 2", 1, 1, 2, 1e5, 500, T2aPS, Outcome::kNoRoot},
  };
  for (const TemperatureCase& c : cases) CheckTemperatureSolver(c, T2PS, S2PT);
}

struct EnthalpyEntropyCase {
  const char* name;
  int toleranceMode, maxIteration;
  double h, s;
  double (*backward)(double, double);  // the subregion equation the choice must take
  bool refined;                        // the result is the state on the basic equation
  int code;
};

TEST(Region2Solvers, PressureFromEnthalpyEntropy) {
  const double h2ab = EnthalpyB2ab(5850.0);
  const EnthalpyEntropyCase cases[] = {
      {"tolerance off: the 2a equation", 0, 100, 2.8e6, 6500, P2aHS, false, 0},
      {"tolerance off: the 2b equation", 0, 100, 3.6e6, 7000, P2bHS, false, 0},
      {"tolerance off: the 2c equation", 0, 100, 2.8e6, 5800, P2cHS, false, 0},
      {"s = 5.85 kJ/(kg K), above h_2ab: 2b", 0, 100, 3.0e6, 5850, P2bHS, false, 0},
      {"s = 5.85 kJ/(kg K), on h_2ab: 2a", 0, 100, h2ab, 5850, P2aHS, false, 0},
      {"s just below 5.85 kJ/(kg K): 2c", 0, 100, 3.0e6, std::nextafter(5850.0, 0.0), P2cHS, false, 0},
      {"tolerance on: refined in 2a", 1, 100, 2.8e6, 6500, P2aHS, true, 0},
      {"tolerance on: refined in 2b", 1, 100, 3.6e6, 7000, P2bHS, true, 0},
      {"tolerance on: refined in 2c", 1, 100, 2.8e6, 5800, P2cHS, true, 0},
      {"iteration limit 1", 1, 1, 2.8e6, 6500, P2aHS, false, ErrorNoRoot},
      {"iteration limit 2", 1, 2, 2.8e6, 6500, P2aHS, false, ErrorNoRoot},
  };
  for (const EnthalpyEntropyCase& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(c.toleranceMode, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = P2HS(s, c.h, c.s); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    const double backward = c.backward(c.h, c.s);
    const double p = solved.p;
    EXPECT_TRUE(solved.pSolved);
    if (c.refined) {
      EXPECT_NE(p, backward);
      EXPECT_TRUE(solved.TSolved);
      EXPECT_NEAR(H2PT(p, solved.T), c.h, 2 * s.m_tolerance * c.h);
      EXPECT_NEAR(S2PT(p, solved.T), c.s, 2 * s.m_tolerance * c.s);
    } else {
      EXPECT_EQ(p, backward);
      EXPECT_FALSE(solved.TSolved);  // the bare pressure solves no temperature
    }
  }
}

TEST(Region2Solvers, PressureAndTemperatureFromEnthalpyEntropy) {
  struct Case {
    const char* name;
    int toleranceMode, maxIteration;
    double p, T;  // the state (h,s) comes from
    Outcome outcome;
  };
  const Case cases[] = {
      {"tolerance off: the backward p and T", 0, 100, 1e5, 500, Outcome::kBackward},
      {"tolerance on: the state", 1, 100, 1e5, 500, Outcome::kState},
      {"above 12 kJ/(kg K): iterated with tolerance off", 0, 100, 1.0, 400, Outcome::kState},
      {"above 12 kJ/(kg K): iterated with tolerance on", 1, 100, 1.0, 400, Outcome::kState},
      {"iteration limit 1", 1, 1, 1e5, 500, Outcome::kNoRoot},
      {"iteration limit 2", 1, 2, 1e5, 500, Outcome::kNoRoot},
      {"above 12 kJ/(kg K), iteration limit 2", 0, 2, 1.0, 400, Outcome::kNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(c.toleranceMode, 1, c.maxIteration);
    const double h = H2PT(c.p, c.T), entropy = S2PT(c.p, c.T);
    SolvedState solved;
    const int code = CodeOf([&] { solved = PT2HS(s, h, entropy); });
    if (c.outcome == Outcome::kNoRoot) {
      EXPECT_EQ(code, ErrorNoRoot);
      continue;
    }
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
    const double p = solved.p, T = solved.T;
    if (c.outcome == Outcome::kBackward) {
      CalcSettings bare = MakeSettings(0);
      EXPECT_EQ(p, P2HS(bare, h, entropy).p);
      EXPECT_EQ(T, T2PH(bare, p, h).T);
    } else {
      EXPECT_NEAR(p, c.p, 10 * s.m_tolerance * c.p);
      EXPECT_NEAR(T, c.T, c.T * s.m_tolerance);
    }
  }
}

TEST(Region2Solvers, RefineEnthalpyEntropy) {
  struct Case {
    const char* name;
    int maxIteration;
    double p0, T0;  // start
    int code;
  };
  const double p = 2e5, T = 450;  // the state sought
  const Case cases[] = {
      {"from a near start", 100, 2.1e5, 460, 0},
      {"from a pressure of 0: held at the machine epsilon", 100, 0.0, 450, 0},
      {"from a negative pressure: held at the machine epsilon", 100, -5.0, 450, 0},
      {"iteration limit 1", 1, 2.1e5, 460, ErrorNoRoot},
      {"iteration limit 2", 2, 2.1e5, 460, ErrorNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = RefineRegion2HS(s, H2PT(p, T), S2PT(p, T), c.p0, c.T0); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    EXPECT_NEAR(solved.p, p, 10 * s.m_tolerance * p);
    EXPECT_NEAR(solved.T, T, s.m_tolerance * T);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
  }
}

// The first Newton step of the (rho,h) solve from (p0, T0), as the solver takes it.
StatePoint FirstDensityEnthalpyStep(double rho, double h, double p0, double T0) {
  StateProperties a;
  AllProperties2PT(p0, T0, a);
  const double rv = a.v - 1.0 / rho, rh = a.h - h;
  const double det = a.dvdpT * a.dhdTp - a.dvdTp * a.dhdpT;
  return {p0 + (a.dvdTp * rh - a.dhdTp * rv) / det, T0 + (a.dhdpT * rv - a.dvdpT * rh) / det};
}

TEST(Region2Solvers, DensityEnthalpy) {
  struct Case {
    const char* name;
    int maxIteration;
    double p, T;    // the state sought
    double p0, T0;  // start
    int code;
  };
  const Case cases[] = {
      {"from a near start", 100, 1e6, 600, 0.9e6, 580, 0},
      {"dense vapour", 100, 60e6, 900, 50e6, 880, 0},
      {"from far off: negative p and T on the way are reset", 100, 1e3, 400, 1e4, 600, 0},
      {"iteration limit 1", 1, 1e6, 600, 0.9e6, 580, ErrorNoRoot},
      {"iteration limit 2", 2, 1e6, 600, 0.9e6, 580, ErrorNoRoot},
  };
  // From far off the first step already overshoots to a negative pressure.
  ASSERT_LT(FirstDensityEnthalpyStep(D2PT(1e3, 400), H2PT(1e3, 400), 1e4, 600).p, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = SolveRegion2RH(s, D2PT(c.p, c.T), H2PT(c.p, c.T), c.p0, c.T0); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    EXPECT_NEAR(solved.p, c.p, 10 * s.m_tolerance * c.p);
    EXPECT_NEAR(solved.T, c.T, s.m_tolerance * c.T);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
  }
}

}  // namespace
}  // namespace qel::steam
