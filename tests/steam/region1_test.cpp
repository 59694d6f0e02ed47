// IAPWS-IF97 region 1: published check values, consistency of the backward
// equations and their refinement on a grid across the region, the solvers' behaviour under
// the settings, and the all-properties relations.
#include "steam/region1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "steam/saturation.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

CalcSettings Settings(int toleranceMode = 1, int checkRange = 1, int maxIteration = 100) {
  CalcSettings s;
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = checkRange;
  s.m_maxIteration = maxIteration;
  return s;
}

// The error code an operation throws, or 0.
std::int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// ---------------------------------------------------------------- published values

double Region1Property(const std::string& q, double p, double T) {
  if (q == "v") return region1::V1PT(p, T);
  if (q == "h") return region1::H1PT(p, T);
  if (q == "u") return region1::U1PT(p, T);
  if (q == "s") return region1::S1PT(p, T);
  if (q == "cp") return region1::Cp1PT(p, T);
  if (q == "w") return region1::W1PT(p, T);
  ADD_FAILURE() << "unknown quantity " << q;
  return NAN;
}

double AllPropertiesValue(const std::string& q, double p, double T) {
  StateProperties r;
  EXPECT_EQ(region1::AllProperties1PT(p, T, r), 1.0);
  if (q == "v") return r.v;
  if (q == "h") return r.h;
  if (q == "u") return r.u;
  if (q == "s") return r.s;
  if (q == "cp") return r.dhdTp;
  if (q == "w") return r.w;
  return NAN;
}

TEST(Region1Test, ReproducesIf97Table5) {
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") != "region1_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    const double allowed = HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    const std::string q = row.Text("quantity");
    EXPECT_NEAR(Region1Property(q, p, T), published, allowed) << q << " at " << p << " Pa, " << T << " K";
    EXPECT_NEAR(AllPropertiesValue(q, p, T), published, allowed) << "all-properties " << q;
    if (q == "v") {
      EXPECT_NEAR(1.0 / region1::D1PT(p, T), published, allowed);
    }
    ++n;
  }
  EXPECT_EQ(n, 18);
}

// The published backward values, by the equation itself and by the operation with
// tolerance mode off (which returns the backward value unchanged).
TEST(Region1Test, ReproducesIf97Tables7And9) {
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string eq = row.Text("equation");
    if (eq != "T1_ph" && eq != "T1_ps") continue;
    const double p = row.Number("in1_value"), x = row.Number("in2_value");
    const double published = row.Number("value");
    const double allowed = HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    CalcSettings s = Settings(0);
    const double direct = eq == "T1_ph" ? region1::BackwardEquationT1PH(p, x) : region1::BackwardEquationT1PS(p, x);
    const SolvedState op = eq == "T1_ph" ? region1::T1PH(s, p, x) : region1::T1PS(s, p, x);
    EXPECT_NEAR(direct, published, allowed) << eq << "(" << p << ", " << x << ")";
    EXPECT_EQ(op.T, direct);
    EXPECT_EQ(op.region, 1);
    EXPECT_EQ(op.p, p);
    EXPECT_TRUE(op.TSolved);
    EXPECT_FALSE(op.pSolved);
    ++n;
  }
  EXPECT_EQ(n, 6);
}

TEST(Region1Test, ReproducesSr2Table3) {
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable("sr2_01_checks.csv")) {
    if (row.Text("equation") != "p1_hs") continue;
    const double h = row.Number("in1_value"), entropy = row.Number("in2_value");
    const double published = row.Number("value");
    const double allowed = HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    CalcSettings s = Settings(0);
    EXPECT_NEAR(region1::BackwardEquationP1HS(h, entropy), published, allowed) << h << ", " << entropy;
    const SolvedState solved = region1::P1HS(s, h, entropy);
    EXPECT_EQ(solved.p, region1::BackwardEquationP1HS(h, entropy));
    EXPECT_TRUE(solved.pSolved);
    EXPECT_FALSE(solved.TSolved);
    ++n;
  }
  EXPECT_EQ(n, 3);
}

// ---------------------------------------------------------------- consistency grid

struct GridState {
  double p, T, h, s;
};

// 36 temperatures from 273.15 K to 623.15 K, at each 30 pressures from just above the
// saturation pressure (or 611.657 Pa) to 100 MPa, evenly in log p.
std::vector<GridState> Region1Grid() {
  std::vector<GridState> grid;
  for (int i = 0; i < 36; ++i) {
    const double T = 273.15 + (623.15 - 273.15) * i / 35;
    const double pLow = std::fmax(SaturationPressure(T) * (1 + 1e-9), 611.657000010667);
    for (int j = 0; j < 30; ++j) {
      const double p = std::exp(std::log(pLow) + (std::log(100e6) - std::log(pLow)) * j / 29);
      grid.push_back({p, T, region1::H1PT(p, T), region1::S1PT(p, T)});
    }
  }
  return grid;
}

// Tolerance mode off: the backward equations as they stand, within the permissible
// inconsistencies of the releases: 25 mK for T1(p,h) and T1(p,s) (IF97), 15 kPa for
// p1(h,s) (SR2-01).
TEST(Region1ConsistencyTest, BackwardEquationsWithinThePermissibleInconsistency) {
  double worstTph = 0, worstTps = 0, worstPhs = 0;
  for (const GridState& g : Region1Grid()) {
    CalcSettings s = Settings(0);
    const double Tph = region1::T1PH(s, g.p, g.h).T;
    const double Tps = region1::T1PS(s, g.p, g.s).T;
    const double phs = region1::P1HS(s, g.h, g.s).p;
    worstTph = std::fmax(worstTph, std::fabs(Tph - g.T));
    worstTps = std::fmax(worstTps, std::fabs(Tps - g.T));
    worstPhs = std::fmax(worstPhs, std::fabs(phs - g.p));
    EXPECT_LE(std::fabs(Tph - g.T), 0.025) << g.p << " Pa, " << g.T << " K";
    EXPECT_LE(std::fabs(Tps - g.T), 0.025) << g.p << " Pa, " << g.T << " K";
    EXPECT_LE(std::fabs(phs - g.p), 15e3) << g.p << " Pa, " << g.T << " K";
    const SolvedState pt = region1::PT1HS(s, g.h, g.s);
    EXPECT_EQ(pt.p, phs);
    EXPECT_EQ(pt.T, region1::BackwardEquationT1PH(phs, g.h));
    EXPECT_TRUE(pt.pSolved && pt.TSolved);
  }
  RecordProperty("worst_T1ph_K", std::to_string(worstTph));
  RecordProperty("worst_T1ps_K", std::to_string(worstTps));
  RecordProperty("worst_p1hs_Pa", std::to_string(worstPhs));
}

// Tolerance mode on: the refined values return the input within the context tolerance.
TEST(Region1ConsistencyTest, RefinedValuesWithinTheContextTolerance) {
  for (double tolerance : {2e-12, 1e-9}) {
    for (const GridState& g : Region1Grid()) {
      CalcSettings s = Settings(1);
      s.m_tolerance = tolerance;
      const double Tph = region1::T1PH(s, g.p, g.h).T;
      const double Tps = region1::T1PS(s, g.p, g.s).T;
      EXPECT_NEAR(Tph, g.T, tolerance * g.T) << g.p << " Pa, " << g.T << " K";
      EXPECT_NEAR(Tps, g.T, tolerance * g.T) << g.p << " Pa, " << g.T << " K";
      // (h,s): the residuals of the result meet the solver's thresholds; the pressure
      // is as exact as h and s determine it. The refinement keeps its first Jacobian while
      // that converges (a chord step from the start of the backward equations leaves
      // residuals near the rounding of h and s) and ends one step beyond the first point
      // within the thresholds: against full Newton steps throughout, T moves by up to 1e-13
      // relative and p by what the rounding of h and s leaves undetermined (3e-10 relative
      // in compressed liquid near 273 K, where h and s hardly depend on p), within the
      // bounds below either way.
      const SolvedState pt = region1::PT1HS(s, g.h, g.s);
      const double p = pt.p, T = pt.T;
      EXPECT_NEAR(region1::H1PT(p, T), g.h, std::fmax(tolerance * std::fabs(g.h), tolerance * 1e4));
      EXPECT_NEAR(region1::S1PT(p, T), g.s, std::fmax(tolerance * std::fabs(g.s), tolerance * 1e4));
      EXPECT_NEAR(T, g.T, tolerance * g.T) << g.p << " Pa, " << g.T << " K";
      EXPECT_NEAR(p, g.p, std::fmax(tolerance * g.p, 1e-3)) << g.p << " Pa, " << g.T << " K";
      const SolvedState ph = region1::P1HS(s, g.h, g.s);
      EXPECT_EQ(ph.p, p);
      EXPECT_EQ(ph.T, T);
      // (rho,h) from a start 10 % off in p (at least 1 MPa) and 5 K off in T. Its stop
      // threshold |tolerance h| lies below the rounding of h (about 1e-10 J/kg) when |h| is
      // under about 100 J/kg (near 273.15 K at low pressure), so those states are left to
      // the case table of SolveRH.
      if (std::fabs(g.h) * tolerance < 1e-9) continue;
      const SolvedState rh = region1::SolveRegion1RH(s, region1::D1PT(g.p, g.T), g.h, g.p * 1.1 + 1e6, g.T + 5);
      const double pr = rh.p, Tr = rh.T;
      EXPECT_NEAR(Tr, g.T, 1e3 * tolerance * g.T) << g.p << " Pa, " << g.T << " K";
      EXPECT_NEAR(region1::H1PT(pr, Tr), g.h, std::fmax(tolerance * std::fabs(g.h), tolerance * 1e4));
    }
  }
}

// The second step of the (p,h) and (p,s) refinements is made from h (s) alone, with the
// slope of the first corrected by the change the step reveals, and ends the iteration where
// that correction lies below 1/64 of the bound (T0 times the tolerance). Across the region,
// from the backward equations (up to 25 mK off), at the default tolerance and at 1e-9 and
// 1e-14, the refined T lies within a thirtieth of that bound, or the rounding of the
// equations (5e-15 relative), of the root that Newton's method finds run to convergence:
// against two full Newton steps the results moved by up to 5e-15 relative.
TEST(Region1ConsistencyTest, RefinedTemperaturesWithinAThirtiethOfTheBound) {
  for (const double tolerance : {2e-12, 1e-9, 1e-14}) {
    CalcSettings s = Settings();
    s.m_tolerance = tolerance;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const double p = 611.2 * std::pow(100e6 / 611.2, i / 40.0), T = 273.15 + 350.0 * j / 40;
        if (p <= SaturationPressure(T)) continue;
        const double h = region1::H1PT(p, T), entropy = region1::S1PT(p, T);
        double rootH = T, rootS = T;
        for (int k = 0; k < 4; ++k) {
          rootH -= (region1::H1PT(p, rootH) - h) / region1::Cp1PT(p, rootH);
          rootS -= (region1::S1PT(p, rootS) - entropy) * rootS / region1::Cp1PT(p, rootS);
        }
        const double allowed = std::fmax(tolerance * T / 30, 5e-15 * T);
        EXPECT_NEAR(region1::T1PH(s, p, h).T, rootH, allowed) << tolerance << ": " << p << " Pa, " << T << " K";
        EXPECT_NEAR(region1::T1PS(s, p, entropy).T, rootS, allowed) << tolerance << ": " << p << " Pa, " << T << " K";
      }
    }
  }
}

// ---------------------------------------------------------------- settings and limits

// The smallest iteration limit at which `run` succeeds (scanning 1..limitMax), checking
// that every smaller limit gives ErrorNoRoot and every larger one the same result.
int SmallestSufficientLimit(const std::function<SolvedState(CalcSettings&)>& run, int limitMax = 30) {
  int first = 0;
  double value = 0;
  for (int limit = 1; limit <= limitMax; ++limit) {
    CalcSettings s = Settings(1, 1, limit);
    double r = 0;
    const std::int32_t code = CodeOf([&] {
      const SolvedState solved = run(s);
      r = solved.pSolved ? solved.p : solved.T;
    });
    if (first == 0) {
      if (code == 0) {
        first = limit;
        value = r;
      } else {
        EXPECT_EQ(code, ErrorNoRoot) << "limit " << limit;
      }
    } else {
      EXPECT_EQ(code, 0) << "limit " << limit;
      EXPECT_EQ(r, value) << "limit " << limit;
    }
  }
  return first;
}

// Newton steps of T1PH / T1PS replayed here from the public properties: the number of the
// step after which the stop test is met.
// Both stop on the step or on the next step predicted from the last two (a ten-thousandth of
// the bound, written out here as the solver's rule). The solvers' second step, made from h
// (s) alone, ends the iteration at the same count where these states have it end (the
// limit counts it as the Newton step it saves).
bool PredictedBelow(double dT, double previous, double bound) {
  return dT * dT * std::fabs(dT) < 1e-4 * bound * previous * previous;
}
int NewtonStepsPH(double p, double h, double T0, double tolerance) {
  double T = T0, previous = NAN;
  for (int i = 1; i < 1000; ++i) {
    const double dT = (region1::H1PT(p, T) - h) / region1::Cp1PT(p, T);
    T -= dT;
    if (std::fabs(dT) <= T0 * tolerance || PredictedBelow(dT, previous, T0 * tolerance)) return i;
    previous = dT;
  }
  return -1;
}
int NewtonStepsPS(double p, double s, double T0, double tolerance) {
  double T = T0, previous = NAN;
  for (int i = 1; i < 1000; ++i) {
    const double dT = (region1::S1PT(p, T) - s) * T / region1::Cp1PT(p, T);
    T -= dT;
    if (std::fabs(dT) < T0 * tolerance || PredictedBelow(dT, previous, T0 * tolerance)) return i;
    previous = dT;
  }
  return -1;
}

struct SolverCase {
  const char* what;
  int toleranceMode, checkRange, maxIteration;
  double a, b;  // the inputs
  std::int32_t code;  // expected error code
  // expected result: kind of check
  enum Expect { kBackward, kRefined, kMinTemperature, kBelowMinimum, kNone } expect;
};

constexpr double kMinT = 273.15;

// The state of a solved temperature: one that check-range mode clamped to 273.15 K keeps the
// refined temperature, which the pair (a, b) really has (property(a, T) = b); any other is its
// own.
void ExpectOwnTemperature(const SolvedState& solved, const SolverCase& c, double (*property)(double, double)) {
  EXPECT_TRUE(solved.TSolved);
  EXPECT_EQ(solved.clamped, c.expect == SolverCase::kMinTemperature);
  if (solved.clamped) {
    EXPECT_LT(solved.OwnT(), kMinT);
    EXPECT_NEAR(property(c.a, solved.OwnT()), c.b, 1e-9);
  } else {
    EXPECT_EQ(solved.OwnT(), solved.T);
  }
}

TEST(Region1SolverTest, T1PHCases) {
  const double p = 10e6, h = region1::H1PT(10e6, 400);
  const double hCold = region1::H1PT(611.657, 273.15) - 200;  // refines below 273.15 K
  const SolverCase cases[] = {
      {"off: backward value", 0, 1, 100, p, h, 0, SolverCase::kBackward},
      {"off, limit 1: no iteration, no failure", 0, 1, 1, p, h, 0, SolverCase::kBackward},
      {"off: cold backward value unchanged", 0, 1, 100, 611.657, hCold, 0, SolverCase::kBelowMinimum},
      {"on: refined", 1, 1, 100, p, h, 0, SolverCase::kRefined},
      {"on, check off: refined", 1, 0, 100, p, h, 0, SolverCase::kRefined},
      {"on, check on: cold result clamped", 1, 1, 100, 611.657, hCold, 0, SolverCase::kMinTemperature},
      {"on, check off: cold result kept", 1, 0, 100, 611.657, hCold, 0, SolverCase::kBelowMinimum},
      {"limit 1", 1, 1, 1, p, h, ErrorNoRoot, SolverCase::kNone},
      {"limit 2", 1, 1, 2, p, h, ErrorNoRoot, SolverCase::kNone},
      {"limit 0", 1, 1, 0, p, h, ErrorNoRoot, SolverCase::kNone},
      {"limit -5", 1, 1, -5, p, h, ErrorNoRoot, SolverCase::kNone},
  };
  for (const SolverCase& c : cases) {
    SCOPED_TRACE(c.what);
    CalcSettings s = Settings(c.toleranceMode, c.checkRange, c.maxIteration);
    SolvedState solved;
    EXPECT_EQ(CodeOf([&] { solved = region1::T1PH(s, c.a, c.b); }), c.code);
    if (c.code != 0) continue;
    const double backward = region1::BackwardEquationT1PH(c.a, c.b);
    const double T = solved.T;
    ExpectOwnTemperature(solved, c, region1::H1PT);
    switch (c.expect) {
      case SolverCase::kBackward: EXPECT_EQ(T, backward); break;
      case SolverCase::kRefined:
        EXPECT_NE(T, backward);
        EXPECT_NEAR(region1::H1PT(c.a, T), c.b, 1e-11 * c.b);
        break;
      case SolverCase::kMinTemperature: EXPECT_EQ(T, kMinT); break;
      case SolverCase::kBelowMinimum:
        EXPECT_LT(T, kMinT);
        if (c.toleranceMode) {
          EXPECT_NEAR(region1::H1PT(c.a, T), c.b, 1e-9);
        } else {
          EXPECT_EQ(T, backward);
        }
        break;
      case SolverCase::kNone: break;
    }
  }
  // The limit rule: accepted only when the stop test is met at a step below the limit.
  const int steps = NewtonStepsPH(p, h, region1::BackwardEquationT1PH(p, h), 2e-12);
  EXPECT_GE(steps, 2);
  EXPECT_EQ(SmallestSufficientLimit([&](CalcSettings& s) { return region1::T1PH(s, p, h); }), steps + 1);
}

TEST(Region1SolverTest, T1PSCases) {
  const double p = 10e6, entropy = region1::S1PT(10e6, 400);
  const double sCold = -5;  // backward value about 272.83 K at 611.657 Pa
  ASSERT_LT(region1::BackwardEquationT1PS(611.657, sCold), kMinT);
  const SolverCase cases[] = {
      {"off: backward value", 0, 1, 100, p, entropy, 0, SolverCase::kBackward},
      {"off, limit 1: no iteration, no failure", 0, 1, 1, p, entropy, 0, SolverCase::kBackward},
      {"off: cold backward value unchanged", 0, 1, 100, 611.657, sCold, 0, SolverCase::kBelowMinimum},
      {"on: refined", 1, 1, 100, p, entropy, 0, SolverCase::kRefined},
      {"on, check off: refined", 1, 0, 100, p, entropy, 0, SolverCase::kRefined},
      {"on, check on: cold result clamped", 1, 1, 100, 611.657, sCold, 0, SolverCase::kMinTemperature},
      {"on, check off: cold result kept", 1, 0, 100, 611.657, sCold, 0, SolverCase::kBelowMinimum},
      {"limit 1", 1, 1, 1, p, entropy, ErrorNoRoot, SolverCase::kNone},
      {"limit 2", 1, 1, 2, p, entropy, ErrorNoRoot, SolverCase::kNone},
      {"limit 1, cold", 1, 0, 1, 611.657, sCold, ErrorNoRoot, SolverCase::kNone},
  };
  for (const SolverCase& c : cases) {
    SCOPED_TRACE(c.what);
    CalcSettings s = Settings(c.toleranceMode, c.checkRange, c.maxIteration);
    SolvedState solved;
    EXPECT_EQ(CodeOf([&] { solved = region1::T1PS(s, c.a, c.b); }), c.code);
    if (c.code != 0) continue;
    const double backward = region1::BackwardEquationT1PS(c.a, c.b);
    const double T = solved.T;
    ExpectOwnTemperature(solved, c, region1::S1PT);
    switch (c.expect) {
      case SolverCase::kBackward: EXPECT_EQ(T, backward); break;
      case SolverCase::kRefined:
        EXPECT_NE(T, backward);
        EXPECT_NEAR(region1::S1PT(c.a, T), c.b, 1e-11 * c.b);
        break;
      case SolverCase::kMinTemperature: EXPECT_EQ(T, kMinT); break;
      case SolverCase::kBelowMinimum:
        EXPECT_LT(T, kMinT);
        if (c.toleranceMode) {
          EXPECT_NEAR(region1::S1PT(c.a, T), c.b, 1e-9);
        } else {
          EXPECT_EQ(T, backward);
        }
        break;
      case SolverCase::kNone: break;
    }
  }
  const int steps = NewtonStepsPS(p, entropy, region1::BackwardEquationT1PS(p, entropy), 2e-12);
  EXPECT_GE(steps, 2);
  EXPECT_EQ(SmallestSufficientLimit([&](CalcSettings& s) { return region1::T1PS(s, p, entropy); }),
            steps + 1);
  // A cold backward value is raised to 273.15 K before the iteration: its steps (and the
  // stop threshold) are those from 273.15 K.
  const int coldSteps = NewtonStepsPS(611.657, sCold, kMinT, 2e-12);
  EXPECT_EQ(SmallestSufficientLimit([&](CalcSettings& s) {
              s.m_checkRangeMode = 0;
              return region1::T1PS(s, 611.657, sCold);
            }),
            coldSteps + 1);
}

// The points RefineRegion1HS evaluates, replayed from the public properties: Newton, whose
// Jacobian is kept where a chord step is expected to bring the residuals within the
// thresholds (residuals of 2 r^2 / r0 after residuals r, r0 at the point before), ending
// one step beyond the first point whose residuals meet the thresholds.
int RefineStepsHS(double h, double entropy, double p, double T, double tolerance) {
  const double epsH = std::fabs(h) > 10000.0 ? std::fabs(tolerance * h) : tolerance * 10000.0;
  const double epsS = std::fabs(entropy) > 10.0 ? std::fabs(tolerance * entropy) : tolerance * 10000.0;
  double a = 0, b = 0, c = 0, d = 0, last = 0, expected = 0;
  for (int i = 1; i < 1000; ++i) {
    StateProperties r;
    region1::AllProperties1PT(p, T, r);
    const double rh = r.h - h, rs = r.s - entropy;
    const double before = last;
    last = std::fmax(std::fabs(rh) / epsH, std::fabs(rs) / epsS);
    const bool within = std::fabs(rh) < epsH && std::fabs(rs) < epsS;
    // Only the residuals where a chord step was expected to end within the thresholds; the
    // Jacobian kept where they bear that out.
    const bool residualsAlone = i > 1 && (expected == 0 || 2 * expected * expected < before);
    if (residualsAlone && (within || 2 * last * last < before)) {
      expected = 2 * last * last / before;
    } else {
      a = r.dhdpT, b = r.dhdTp, c = r.dsdpT, d = r.dsdTp;
      expected = i == 1 ? 0 : last * last / before;
    }
    const double det = a * d - b * c;
    p += -(rh * d - b * rs) / det;
    T += -(a * rs - c * rh) / det;
    if (within) return i;
  }
  return -1;
}

TEST(Region1SolverTest, P1HSAndRefineCases) {
  const double p0 = 30e6, T0 = 450;
  const double h = region1::H1PT(p0, T0), entropy = region1::S1PT(p0, T0);
  const double pBack = region1::BackwardEquationP1HS(h, entropy);
  const double TBack = region1::BackwardEquationT1PH(pBack, h);
  // A state at 100 MPa whose backward pressure lies above 100 MPa.
  const double hTop = region1::H1PT(100e6, 273.15), sTop = region1::S1PT(100e6, 273.15);
  ASSERT_GT(region1::BackwardEquationP1HS(hTop, sTop), 100e6);
  struct Case {
    const char* what;
    int toleranceMode, checkRange, maxIteration;
    double h, s;
    std::int32_t code;
    double p, T;  // expected (NAN: not checked); refined results to 1e-9 relative
    bool exact;
  } cases[] = {
      {"off: backward p, T from T1(p,h)", 0, 1, 100, h, entropy, 0, pBack, TBack, true},
      {"off, limit 1: no iteration", 0, 1, 1, h, entropy, 0, pBack, TBack, true},
      {"off: backward above 100 MPa unchanged", 0, 1, 100, hTop, sTop, 0,
       region1::BackwardEquationP1HS(hTop, sTop), NAN, true},
      {"on: refined", 1, 1, 100, h, entropy, 0, p0, T0, false},
      {"on, check off: the same", 1, 0, 100, h, entropy, 0, p0, T0, false},
      {"on: start clamped to 100 MPa, refined", 1, 1, 100, hTop, sTop, 0, 100e6, 273.15, false},
      {"limit 1", 1, 1, 1, h, entropy, ErrorNoRoot, NAN, NAN, false},
      {"limit 2", 1, 1, 2, h, entropy, ErrorNoRoot, NAN, NAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int op = 0; op < 2; ++op) {  // P1HS, PT1HS
      CalcSettings s = Settings(c.toleranceMode, c.checkRange, c.maxIteration);
      SolvedState solved;
      const std::int32_t code =
          CodeOf([&] { solved = op == 0 ? region1::P1HS(s, c.h, c.s) : region1::PT1HS(s, c.h, c.s); });
      EXPECT_EQ(code, c.code) << "op " << op;
      if (code != 0) continue;
      // P1HS with tolerance mode off solves no temperature.
      const bool solvesT = !(op == 0 && c.toleranceMode == 0);
      EXPECT_EQ(solved.region, 1);
      EXPECT_TRUE(solved.pSolved);
      EXPECT_EQ(solved.TSolved, solvesT);
      const double p = solved.p, T = solved.T;
      if (!std::isnan(c.p)) {
        if (c.exact) {
          EXPECT_EQ(p, c.p);
        } else {
          EXPECT_NEAR(p, c.p, 1e-9 * c.p);
        }
      }
      if (!std::isnan(c.T) && solvesT) {
        if (c.exact) {
          EXPECT_EQ(T, c.T);
        } else {
          EXPECT_NEAR(T, c.T, 1e-9 * c.T);
        }
      }
    }
  }
  // The limit rule, from the clamped start of P1HS.
  const int steps = RefineStepsHS(h, entropy, pBack, TBack, 2e-12);
  EXPECT_GE(steps, 2);
  EXPECT_EQ(SmallestSufficientLimit([&](CalcSettings& s) { return region1::P1HS(s, h, entropy); }),
            steps + 1);
}

TEST(Region1SolverTest, RefineHSCases) {
  const double p0 = 5e6, T0 = 350;
  const double h = region1::H1PT(p0, T0), entropy = region1::S1PT(p0, T0);
  struct Case {
    const char* what;
    int maxIteration;
    double pStart, TStart;
    std::int32_t code;
  } cases[] = {
      {"start at the solution, limit 1: even a first step that meets the test fails", 1, p0, T0,
       ErrorNoRoot},
      {"start at the solution, limit 2: accepted after step 1", 2, p0, T0, 0},
      {"start off, limit 2", 2, 5.2e6, 350.02, ErrorNoRoot},
      {"start off, limit 100", 100, 5.2e6, 350.02, 0},
      {"start off, limit 0", 0, 5.2e6, 350.02, ErrorNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int mode : {0, 1}) {  // the settings modes do not change the refinement
      CalcSettings s = Settings(mode, mode, c.maxIteration);
      SolvedState solved;
      EXPECT_EQ(CodeOf([&] { solved = region1::RefineRegion1HS(s, h, entropy, c.pStart, c.TStart); }), c.code);
      if (c.code != 0) continue;
      EXPECT_NEAR(solved.p, p0, 1e-9 * p0);
      EXPECT_NEAR(solved.T, T0, 1e-12 * T0);
      EXPECT_TRUE(solved.pSolved && solved.TSolved);
    }
  }
  const int steps = RefineStepsHS(h, entropy, 5.2e6, 350.02, 2e-12);
  EXPECT_EQ(SmallestSufficientLimit([&](CalcSettings& s) {
              return region1::RefineRegion1HS(s, h, entropy, 5.2e6, 350.02);
            }),
            steps + 1);
}

TEST(Region1SolverTest, SolveRHCases) {
  const double p0 = 20e6, T0 = 500;
  const double rho = region1::D1PT(p0, T0), h = region1::H1PT(p0, T0);
  struct Case {
    const char* what;
    int maxIteration;
    double pStart, TStart;
    std::int32_t code;
  } cases[] = {
      {"start at the solution, limit 1", 1, p0, T0, ErrorNoRoot},
      {"start at the solution, limit 2", 2, p0, T0, 0},
      {"start off, limit 2", 2, 1e6, 450, ErrorNoRoot},
      {"start off, limit 100", 100, 1e6, 450, 0},
      {"far start, limit 100", 100, 1000, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalcSettings s = Settings(1, 1, c.maxIteration);
    SolvedState solved;
    EXPECT_EQ(CodeOf([&] { solved = region1::SolveRegion1RH(s, rho, h, c.pStart, c.TStart); }), c.code);
    if (c.code != 0) continue;
    EXPECT_NEAR(solved.p, p0, 1e-7 * p0);
    EXPECT_NEAR(solved.T, T0, 1e-12 * T0);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
  }
  // The stop threshold |tolerance h| for |h| > 1 J/kg: at 2117.56 Pa, 273.15 K
  // (h = -40 J/kg) it is 8e-11 J/kg, about the rounding of h itself, so whether the default
  // tolerance converges there depends on rounding noise (it may give ErrorNoRoot); a looser
  // tolerance converges.
  {
    const double pc = 2117.56, Tc = 273.15;
    const double rc = region1::D1PT(pc, Tc), hc = region1::H1PT(pc, Tc);
    ASSERT_LT(std::fabs(hc), 100.0);
    CalcSettings s = Settings();
    s.m_tolerance = 1e-9;
    SolvedState solved;
    EXPECT_EQ(CodeOf([&] { solved = region1::SolveRegion1RH(s, rc, hc, pc * 1.1 + 1e6, Tc + 5); }), 0);
    EXPECT_NEAR(solved.T, Tc, 1e-9 * Tc);
  }
}

// ---------------------------------------------------------------- all properties

TEST(Region1Test, AllPropertiesDerivedRelationsAndDerivatives) {
  for (double T : {273.16, 300.0, 400.0, 500.0, 600.0, 623.15}) {
    for (double p : {1e6, 20e6, 60e6, 100e6}) {
      if (p < SaturationPressure(T)) continue;
      SCOPED_TRACE(std::to_string(p) + " Pa, " + std::to_string(T) + " K");
      StateProperties r;
      ASSERT_EQ(region1::AllProperties1PT(p, T, r), 1.0);
      // The basic-equation outputs equal the single-property operations.
      EXPECT_NEAR(r.v, region1::V1PT(p, T), 1e-13 * r.v);
      EXPECT_NEAR(r.h, region1::H1PT(p, T), 1e-13 * std::fabs(r.h) + 1e-9);
      EXPECT_NEAR(r.s, region1::S1PT(p, T), 1e-13 * std::fabs(r.s) + 1e-12);
      EXPECT_NEAR(r.cv, region1::Cv1PT(p, T), 1e-13 * r.cv);
      EXPECT_NEAR(r.w, region1::W1PT(p, T), 1e-13 * r.w);
      EXPECT_NEAR(r.dhdTp, region1::Cp1PT(p, T), 1e-13 * r.dhdTp);
      // The six derived outputs, by their fixed relations.
      EXPECT_EQ(r.u, r.h - p * r.v);
      EXPECT_EQ(r.dsdpT, -r.dvdTp);
      EXPECT_EQ(r.dhdpT, r.v - T * r.dvdTp);
      EXPECT_EQ(r.dudpT, r.dhdpT - (p * r.dvdpT + r.v));
      EXPECT_EQ(r.dudTp, r.dhdTp - p * r.dvdTp);
      EXPECT_EQ(r.dsdTp, r.dhdTp / T);
      EXPECT_NEAR(r.u, region1::U1PT(p, T), 1e-12 * std::fabs(r.u) + 1e-8);
      // Every derivative against a central difference of the properties.
      const double dp = 1e-4 * p, dT = 1e-3;
      auto dP = [&](double (*f)(double, double)) { return (f(p + dp, T) - f(p - dp, T)) / (2 * dp); };
      auto dTf = [&](double (*f)(double, double)) { return (f(p, T + dT) - f(p, T - dT)) / (2 * dT); };
      EXPECT_NEAR(r.dvdpT, dP(region1::V1PT), 1e-6 * std::fabs(r.dvdpT));
      EXPECT_NEAR(r.dudpT, dP(region1::U1PT), 1e-6 * std::fabs(r.dudpT));
      EXPECT_NEAR(r.dsdpT, dP(region1::S1PT), 1e-6 * std::fabs(r.dsdpT));
      EXPECT_NEAR(r.dhdpT, dP(region1::H1PT), 1e-6 * std::fabs(r.dhdpT));
      EXPECT_NEAR(r.dvdTp, dTf(region1::V1PT), 1e-6 * std::fabs(r.dvdTp) + 1e-12);
      EXPECT_NEAR(r.dudTp, dTf(region1::U1PT), 1e-6 * std::fabs(r.dudTp));
      EXPECT_NEAR(r.dsdTp, dTf(region1::S1PT), 1e-6 * std::fabs(r.dsdTp));
      EXPECT_NEAR(r.dhdTp, dTf(region1::H1PT), 1e-6 * std::fabs(r.dhdTp));
      // Joule-Thomson and the density derivatives from the same outputs.
      const double jt = (T * r.dvdTp - r.v) / r.dhdTp;
      EXPECT_NEAR(region1::JouleThompson1PT(p, T), jt, 1e-12 * std::fabs(jt) + 1e-22);
      const double drdph = -(r.dvdpT - r.dvdTp * r.dhdpT / r.dhdTp) / (r.v * r.v);
      const double drdhp = -r.dvdTp / (r.v * r.v * r.dhdTp);
      EXPECT_NEAR(region1::DDDPh1PT(p, T), drdph, 1e-12 * std::fabs(drdph));
      EXPECT_NEAR(region1::DDDHp1PT(p, T), drdhp, 1e-12 * std::fabs(drdhp) + 1e-20);
      EXPECT_NEAR(region1::D1PT(p, T), 1 / r.v, 1e-13 / r.v);
    }
  }
}

// The density derivatives at constant h and the Joule-Thomson coefficient against
// differences along the refined T1(p,h).
TEST(Region1Test, DerivativesAtConstantEnthalpy) {
  for (double T : {300.0, 450.0, 600.0}) {
    const double p = 50e6, h = region1::H1PT(p, T), dp = 1e3, dh = 10;
    CalcSettings s = Settings(1, 0);
    s.m_tolerance = 1e-15;
    auto rhoPH = [&](double pp, double hh) { return region1::D1PT(pp, region1::T1PH(s, pp, hh).T); };
    const double drdp = (rhoPH(p + dp, h) - rhoPH(p - dp, h)) / (2 * dp);
    const double drdh = (rhoPH(p, h + dh) - rhoPH(p, h - dh)) / (2 * dh);
    const double dTdp = (region1::T1PH(s, p + dp, h).T - region1::T1PH(s, p - dp, h).T) / (2 * dp);
    EXPECT_NEAR(region1::DDDPh1PT(p, T), drdp, 1e-5 * std::fabs(drdp)) << T;
    EXPECT_NEAR(region1::DDDHp1PT(p, T), drdh, 1e-5 * std::fabs(drdh)) << T;
    EXPECT_NEAR(region1::JouleThompson1PT(p, T), dTdp, 1e-5 * std::fabs(dTdp)) << T;
  }
}

// Two contexts: a failure in one leaves the other's results as they were.
TEST(Region1SolverTest, ContextsAreIndependent) {
  CalcSettings a = Settings(1, 1, 1), b = Settings(1, 1, 100);
  const double h = region1::H1PT(10e6, 400);
  const double solved = region1::T1PH(b, 10e6, h).T;
  EXPECT_NEAR(solved, 400, 1e-9);
  EXPECT_EQ(CodeOf([&] { region1::T1PH(a, 5e6, region1::H1PT(5e6, 350)); }), ErrorNoRoot);
  EXPECT_EQ(region1::T1PH(b, 10e6, h).T, solved);
}

TEST(Region1Test, NonFiniteAtZeroTemperature) {
  EXPECT_FALSE(std::isfinite(region1::H1PT(1e6, 0.0)));
  EXPECT_FALSE(std::isfinite(region1::V1PT(1e6, 0.0)));
}

}  // namespace
}  // namespace qel::steam
