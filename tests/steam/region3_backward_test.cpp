// Region 3 backward equations: the published check values, their consistency with the
// basic equation over subregions 3a and 3b, the agreement of the two subregion equations
// on their boundaries, and the solvers under the settings (tolerance mode, check-range
// mode, iteration limit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "steam/b23.h"
#include "steam/region3.h"
#include "steam/region3_backward.h"
#include "steam/saturation.h"
#include "steam/water_constants.h"
#include "support/iapws_data.h"

namespace qel::steam::region3 {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

CalcSettings MakeSettings(int toleranceMode, int checkRangeMode = 1, int maxIteration = 100) {
  CalcSettings s{};
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = checkRangeMode;
  s.m_maxIteration = maxIteration;
  return s;
}

int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// ---- Published values ----

TEST(Region3BackwardPublished, CheckValuesOfTheReleases) {
  CalcSettings s = MakeSettings(0);
  int count = 0;
  for (const char* file : {"sr3_03_checks.csv", "sr4_04_checks.csv"}) {
    for (const auto& row : ReadIapwsTable(file)) {
      const std::string eq = row.Text("equation");
      const double a = row.Number("in1_value");
      const double b = row.field.at("in2_value").empty() ? 0.0 : row.Number("in2_value");
      double got;
      if (eq == "h3ab_p") got = EnthalpyB3ab(a);
      else if (eq == "T3_ph") got = T3PH(s, a, b).T;
      else if (eq == "v3_ph") got = V3PH(s, a, b).value;
      else if (eq == "T3_ps") got = T3PS(s, a, b).T;
      else if (eq == "v3_ps") got = V3PS(s, a, b).value;
      else if (eq == "p3_hs") got = P3HS(s, a, b).p;
      else continue;  // the (h,s) boundary equations are tested with them
      const double expected = row.Number("value");
      EXPECT_NEAR(got, expected, HalfUnitInLastDigit(expected, std::stoi(row.Text("digits"))))
          << eq << " at " << a << ", " << b;
      ++count;
    }
  }
  EXPECT_EQ(count, 31);
}

// ---- Consistency with the basic equation ----

// A state of region 3 on the basic equation.
struct State {
  double p, T, rho, h, s;
};

State StateOf(double p, double T) {
  CalcSettings s = MakeSettings(1);
  const double rho = D3PT(s, p, T);
  return {p, T, rho, H3RT(rho, T), S3RT(rho, T)};
}

// A grid over region 3: 623.15 K up to the B23 line, the B23 pressure up to 100 MPa, away
// from the saturation line (where both phases belong to region 3 and the isotherms are flat).
template <class F>
void ForRegion3Grid(F f) {
  for (double p = 17e6; p <= 100e6; p += p < 30e6 ? 0.5e6 : 2.5e6) {
    for (double T = 624.0; T <= 863.0; T += 3.0) {
      if (p <= B23Pressure(T)) continue;
      if (T < kCriticalTemperature && std::fabs(p - SaturationPressure(T)) < 0.2e6) continue;
      f(StateOf(p, T));
    }
  }
}

// Permissible inconsistencies with the basic equation: SR3-03 25 mK in T, 0.01 % in v;
// SR4-04 0.01 % in p.
constexpr double kPermissibleDeltaT = 0.025;
constexpr double kPermissibleRelativeV = 1e-4;
constexpr double kPermissibleRelativeP = 1e-4;

TEST(Region3BackwardConsistency, BackwardEquationsWithinTheReleasesConsistency) {
  CalcSettings s = MakeSettings(0);
  int n3a = 0, n3b = 0;
  double worstT = 0, worstV = 0, worstP = 0;
  ForRegion3Grid([&](const State& x) {
    (x.h <= EnthalpyB3ab(x.p) ? n3a : n3b)++;
    SCOPED_TRACE(testing::Message() << "p = " << x.p << ", T = " << x.T);
    const double dT[] = {T3PH(s, x.p, x.h).T - x.T, T3PS(s, x.p, x.s).T - x.T};
    const double dv[] = {V3PH(s, x.p, x.h).value * x.rho - 1, V3PS(s, x.p, x.s).value * x.rho - 1};
    const double dp = P3HS(s, x.h, x.s).p / x.p - 1;
    for (double d : dT) EXPECT_LE(std::fabs(d), kPermissibleDeltaT);
    for (double d : dv) EXPECT_LE(std::fabs(d), kPermissibleRelativeV);
    EXPECT_LE(std::fabs(dp), kPermissibleRelativeP);
    for (double d : dT) worstT = std::max(worstT, std::fabs(d));
    for (double d : dv) worstV = std::max(worstV, std::fabs(d));
    worstP = std::max(worstP, std::fabs(dp));
  });
  EXPECT_GT(n3a, 100);
  EXPECT_GT(n3b, 100);
  RecordProperty("worst_dT_K", std::to_string(worstT));
  RecordProperty("worst_dv_rel", std::to_string(worstV));
  RecordProperty("worst_dp_rel", std::to_string(worstP));
}

TEST(Region3BackwardConsistency, RefinedSolversMeetTheBasicEquationWithinTheTolerance) {
  CalcSettings s = MakeSettings(1);
  const double tol = 10 * s.m_tolerance;
  ForRegion3Grid([&](const State& x) {
    SCOPED_TRACE(testing::Message() << "p = " << x.p << ", T = " << x.T);
    // (p,h) and (p,s): the refined state meets the pair; T and v of one refinement.
    SolvedState state = T3PH(s, x.p, x.h);
    EXPECT_EQ(V3PH(s, x.p, x.h).value, 1.0 / state.rho);
    EXPECT_NEAR(P3RT(state.rho, state.T), x.p, tol * x.p);
    EXPECT_NEAR(H3RT(state.rho, state.T), x.h, tol * x.h);
    state = T3PS(s, x.p, x.s);
    EXPECT_EQ(V3PS(s, x.p, x.s).value, 1.0 / state.rho);
    EXPECT_NEAR(P3RT(state.rho, state.T), x.p, tol * x.p);
    EXPECT_NEAR(S3RT(state.rho, state.T), x.s, tol * x.s);
    // (h,s)
    state = RT3HS(s, x.h, x.s);
    EXPECT_NEAR(H3RT(state.rho, state.T), x.h, tol * x.h);
    EXPECT_NEAR(S3RT(state.rho, state.T), x.s, tol * x.s);
    EXPECT_NEAR(P3HS(s, x.h, x.s).p, x.p, 1e-9 * x.p);
    // (rho,h) from the start the API uses
    EXPECT_NEAR(SolveRegion3RH(s, x.rho, x.h, 743.15).T, x.T, 1e-9 * x.T);
  });
}

// ---- Subregion boundaries ----

TEST(Region3BackwardBoundaries, TheTwoSubregionEquationsAgreeOnTheirBoundary) {
  // Along h_3ab(p) for (p,h), along the critical entropy for (p,s) and (h,s). Each side
  // lies within the permissible inconsistency of the basic equation, so they agree within
  // twice that.
  for (double p = 23e6; p <= 100e6; p += 1e6) {
    SCOPED_TRACE(testing::Message() << "p = " << p);
    const double h = EnthalpyB3ab(p);
    EXPECT_NEAR(T3aPH(p, h), T3bPH(p, h), 2 * kPermissibleDeltaT);
    EXPECT_NEAR(V3aPH(p, h) / V3bPH(p, h), 1.0, 2 * kPermissibleRelativeV);
    const double sc = kCriticalEntropy;
    EXPECT_NEAR(T3aPS(p, sc), T3bPS(p, sc), 2 * kPermissibleDeltaT);
    EXPECT_NEAR(V3aPS(p, sc) / V3bPS(p, sc), 1.0, 2 * kPermissibleRelativeV);
    CalcSettings s = MakeSettings(1);
    const double hOnSc = H3RT(1.0 / V3PS(s, p, sc).value, T3PS(s, p, sc).T);
    EXPECT_NEAR(P3aHS(hOnSc, sc) / P3bHS(hOnSc, sc), 1.0, 2 * kPermissibleRelativeP);
  }
}

TEST(Region3BackwardBoundaries, BoundaryPointsTakeSubregion3a) {
  CalcSettings s = MakeSettings(0);
  const double p = 25e6, h = EnthalpyB3ab(p), sc = kCriticalEntropy;
  const double above = std::nextafter(h, 1e9), beyond = std::nextafter(sc, 1e9);
  EXPECT_EQ(T3PH(s, p, h).T, T3aPH(p, h));
  EXPECT_EQ(T3PH(s, p, above).T, T3bPH(p, above));
  EXPECT_EQ(V3PH(s, p, h).value, V3aPH(p, h));
  EXPECT_EQ(V3PH(s, p, above).value, V3bPH(p, above));
  EXPECT_EQ(T3PS(s, p, sc).T, T3aPS(p, sc));
  EXPECT_EQ(T3PS(s, p, beyond).T, T3bPS(p, beyond));
  EXPECT_EQ(V3PS(s, p, sc).value, V3aPS(p, sc));
  EXPECT_EQ(V3PS(s, p, beyond).value, V3bPS(p, beyond));
  EXPECT_EQ(P3HS(s, 2.1e6, sc).p, P3aHS(2.1e6, sc));
  EXPECT_EQ(P3HS(s, 2.1e6, beyond).p, P3bHS(2.1e6, beyond));
}

// ---- Solvers under the settings ----

struct Mode {
  const char* name;
  int toleranceMode, checkRangeMode, maxIteration;
};
constexpr Mode kModes[] = {
    {"tolerance off", 0, 1, 100},
    {"tolerance off, no check range", 0, 0, 100},
    {"tolerance off, iteration limit 1", 0, 1, 1},
    {"tolerance on", 1, 1, 100},
    {"tolerance on, no check range", 1, 0, 100},
    {"iteration limit 1", 1, 1, 1},
    {"iteration limit 2", 1, 1, 2},
};
bool Iterates(const Mode& m) { return m.toleranceMode != 0; }
bool Fails(const Mode& m) { return Iterates(m) && m.maxIteration <= 2; }

// One state in each subregion.
const State& State3a() {
  static const State x = StateOf(50e6, 660.0);
  return x;
}
const State& State3b() {
  static const State x = StateOf(25e6, 700.0);
  return x;
}

TEST(Region3BackwardSolvers, StatesLieInTheirSubregions) {
  EXPECT_LE(State3a().h, EnthalpyB3ab(State3a().p));
  EXPECT_LE(State3a().s, kCriticalEntropy);
  EXPECT_GT(State3b().h, EnthalpyB3ab(State3b().p));
  EXPECT_GT(State3b().s, kCriticalEntropy);
}

constexpr double kClose = 1e-9;  // refined results against the state

// A solver of T or v from (p, x) with x = h or s: its value with its state.
using PairSolver = Solved<double> (*)(const CalcSettings&, double, double);
template <SolvedState (*solve)(const CalcSettings&, double, double)>
Solved<double> TemperatureOf(const CalcSettings& s, double p, double x) {
  const SolvedState state = solve(s, p, x);
  return {state.T, state};
}

struct PairSolverCase {
  const char* name;
  PairSolver solver;
  double (*backward3a)(double, double);
  double (*backward3b)(double, double);
  double (*backwardT3a)(double, double);  // the T equation of the same pair
  double (*backwardT3b)(double, double);
  bool entropy;      // x is s (else h)
  bool volume;       // the result is v (else T)
};

TEST(Region3BackwardSolvers, PressureEnthalpyAndPressureEntropy) {
  const PairSolverCase cases[] = {
      {"T3PH", TemperatureOf<T3PH>, T3aPH, T3bPH, T3aPH, T3bPH, false, false},
      {"V3PH", V3PH, V3aPH, V3bPH, T3aPH, T3bPH, false, true},
      {"T3PS", TemperatureOf<T3PS>, T3aPS, T3bPS, T3aPS, T3bPS, true, false},
      {"V3PS", V3PS, V3aPS, V3bPS, T3aPS, T3bPS, true, true},
  };
  for (const PairSolverCase& c : cases) {
    for (const State* x : {&State3a(), &State3b()}) {
      const bool is3a = x == &State3a();
      for (const Mode& m : kModes) {
        SCOPED_TRACE(testing::Message() << c.name << (is3a ? " 3a, " : " 3b, ") << m.name);
        CalcSettings s = MakeSettings(m.toleranceMode, m.checkRangeMode, m.maxIteration);
        const double in = c.entropy ? x->s : x->h;
        const double backward = (is3a ? c.backward3a : c.backward3b)(x->p, in);
        const double backwardT = (is3a ? c.backwardT3a : c.backwardT3b)(x->p, in);
        Solved<double> r{};
        const int code = CodeOf([&] { r = c.solver(s, x->p, in); });
        if (Fails(m)) {
          EXPECT_EQ(code, ErrorNoRoot);
          continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_EQ(r.state.region, 3);
        EXPECT_FALSE(r.state.pSolved);
        if (!Iterates(m)) {
          EXPECT_EQ(r.value, backward);
          if (c.volume) {
            EXPECT_FALSE(r.state.TSolved);
          } else {
            EXPECT_EQ(r.state.T, backwardT);
          }
          continue;
        }
        EXPECT_NE(r.value, backward);
        const double expected = c.volume ? 1.0 / x->rho : x->T;
        EXPECT_NEAR(r.value, expected, kClose * expected);
        ASSERT_TRUE(r.state.TSolved);
        EXPECT_NEAR(r.state.T, x->T, kClose * x->T);
        EXPECT_NEAR(r.state.rho, x->rho, kClose * x->rho);
        if (!c.volume) {
          EXPECT_EQ(r.state.T, r.value);
        }
      }
    }
  }
}

// The backward (h,s) values of a state: p, T(p,h), v(p,s).
struct BackwardHS {
  double p, T, v;
};
BackwardHS BackwardOf(const State& x) {
  const double p = x.s <= kCriticalEntropy ? P3aHS(x.h, x.s) : P3bHS(x.h, x.s);
  const double T = x.h <= EnthalpyB3ab(p) ? T3aPH(p, x.h) : T3bPH(p, x.h);
  const double v = x.s <= kCriticalEntropy ? V3aPS(p, x.s) : V3bPS(p, x.s);
  return {p, T, v};
}

// What an (h,s) solver returns, and the pressure and temperature its state holds.
struct HSOutcome {
  double p, T, v;        // results the solver gives (NaN where it gives none)
  double solvedP, solvedT;
};
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct HSSolverCase {
  const char* name;
  std::function<HSOutcome(const CalcSettings&, double, double)> run;
  bool givesP, givesT, givesV;
  bool refinedSolvedP;   // in tolerance mode the state's p is the refined one
  bool solvesT;          // solves T with tolerance mode off
  bool iterates;         // refines in tolerance mode
};

HSOutcome Outcome(const SolvedState& state, double p, double T, double v) {
  return {p, T, v, state.pSolved ? state.p : kNone, state.TSolved ? state.T : kNone};
}

TEST(Region3BackwardSolvers, EnthalpyEntropy) {
  const HSSolverCase cases[] = {
      {"P3HS",
       [](const CalcSettings& s, double h, double e) {
         const SolvedState r = P3HS(s, h, e);
         return Outcome(r, r.p, kNone, kNone);
       },
       true, false, false, true, false, true},
      {"PT3HS",
       [](const CalcSettings& s, double h, double e) {
         const SolvedState r = PT3HS(s, h, e);
         return Outcome(r, r.p, r.T, kNone);
       },
       true, true, false, true, true, true},
      {"BackwardT3HS",
       [](const CalcSettings&, double h, double e) {
         const SolvedState r = BackwardT3HS(h, e);
         return Outcome(r, kNone, r.T, kNone);
       },
       false, true, false, false, true, false},
      {"T3HS",
       [](const CalcSettings& s, double h, double e) {
         const SolvedState r = T3HS(s, h, e);
         return Outcome(r, kNone, r.T, kNone);
       },
       false, true, false, true, true, true},
      {"V3HS",
       [](const CalcSettings& s, double h, double e) {
         const Solved<double> r = V3HS(s, h, e);
         return Outcome(r.state, kNone, kNone, r.value);
       },
       false, false, true, false, false, true},
      {"RT3HS",
       [](const CalcSettings& s, double h, double e) {
         const SolvedState r = RT3HS(s, h, e);
         return Outcome(r, kNone, r.T, 1.0 / r.rho);
       },
       false, true, true, false, true, true},
  };
  for (const HSSolverCase& c : cases) {
    for (const State* x : {&State3a(), &State3b()}) {
      for (const Mode& m : kModes) {
        SCOPED_TRACE(testing::Message() << c.name << (x == &State3a() ? " 3a, " : " 3b, ") << m.name);
        CalcSettings s = MakeSettings(m.toleranceMode, m.checkRangeMode, m.maxIteration);
        const BackwardHS b = BackwardOf(*x);
        HSOutcome o{};
        const int code = CodeOf([&] { o = c.run(s, x->h, x->s); });
        const bool refined = c.iterates && Iterates(m);
        if (refined && Fails(m)) {
          EXPECT_EQ(code, ErrorNoRoot);
          continue;
        }
        ASSERT_EQ(code, 0);
        // Results.
        const double expected[] = {refined ? x->p : b.p, refined ? x->T : b.T, refined ? 1.0 / x->rho : b.v};
        const double backward[] = {b.p, b.T, b.v};
        const double got[] = {o.p, o.T, o.v};
        const bool gives[] = {c.givesP, c.givesT, c.givesV};
        for (int k = 0; k < 3; ++k) {
          if (!gives[k]) continue;
          EXPECT_NEAR(got[k], expected[k], refined ? kClose * expected[k] : 0.0) << "output " << k;
          if (refined) {
            EXPECT_NE(got[k], backward[k]) << "output " << k;
          }
        }
        // Solved state: p always; the refined p where the solver gives it (T3HS: only with
        // check range), else the backward p.
        const bool refinedP = refined && c.refinedSolvedP && (c.givesP || m.checkRangeMode != 0);
        if (refinedP) {
          EXPECT_NEAR(o.solvedP, x->p, kClose * x->p);
        } else {
          EXPECT_EQ(o.solvedP, b.p);
        }
        if (refined) {
          EXPECT_NEAR(o.solvedT, x->T, kClose * x->T);
        } else if (c.solvesT) {
          EXPECT_EQ(o.solvedT, b.T);
        } else {
          EXPECT_TRUE(std::isnan(o.solvedT));
        }
      }
    }
  }
}

TEST(Region3BackwardSolvers, TemperatureBeyondOneHundredMegapascal) {
  // A pair whose backward pressure exceeds 100 MPa: the refinement starts at 100 MPa, and
  // without check range that limited pressure is the state's.
  const State x = StateOf(100.5e6, 700.0);  // just beyond the range of the equations
  CalcSettings off = MakeSettings(0);
  const double pBackward = P3HS(off, x.h, x.s).p;
  struct Case {
    const char* name;
    int checkRangeMode;
  } cases[] = {{"check range", 1}, {"no check range", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, c.checkRangeMode);
    const SolvedState solved = T3HS(s, x.h, x.s);
    EXPECT_NEAR(solved.T, x.T, kClose * x.T);
    if (c.checkRangeMode) {
      EXPECT_NEAR(solved.p, x.p, kClose * x.p);
    } else {
      EXPECT_EQ(solved.p, 100e6);
    }
  }
  EXPECT_GT(pBackward, 100e6);
}

struct RefineCase {
  const char* name;
  int maxIteration;
  int code;
};
constexpr RefineCase kRefineCases[] = {
    {"default limit", 100, 0},
    {"iteration limit 1", 1, ErrorNoRoot},
    {"iteration limit 2", 2, ErrorNoRoot},
    {"iteration limit 0", 0, ErrorNoRoot},
};

TEST(Region3BackwardSolvers, Refinements) {
  using Refine = SolvedState (*)(const CalcSettings&, double, double, double, double);
  const State& x = State3b();
  struct Which {
    const char* name;
    Refine refine;
    double a, b;  // the pair
  } which[] = {
      {"RefineRegion3PH", RefineRegion3PH, x.p, x.h},
      {"RefineRegion3PS", RefineRegion3PS, x.p, x.s},
      {"RefineRegion3HS", RefineRegion3HS, x.h, x.s},
  };
  for (const Which& w : which) {
    for (const RefineCase& c : kRefineCases) {
      SCOPED_TRACE(testing::Message() << w.name << ", " << c.name);
      CalcSettings s = MakeSettings(1, 1, c.maxIteration);
      SolvedState solved;
      // From a start off the state.
      const int code = CodeOf([&] { solved = w.refine(s, w.a, w.b, x.rho * 1.01, x.T + 1.0); });
      EXPECT_EQ(code, c.code);
      if (code != 0) continue;
      EXPECT_NEAR(solved.rho, x.rho, kClose * x.rho);
      EXPECT_NEAR(solved.T, x.T, kClose * x.T);
      EXPECT_TRUE(solved.TSolved);
    }
  }
}

TEST(Region3BackwardSolvers, DensityEnthalpy) {
  const State& x = State3a();
  for (const RefineCase& c : kRefineCases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = SolveRegion3RH(s, x.rho, x.h, 743.15); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    EXPECT_NEAR(solved.T, x.T, kClose * x.T);
    EXPECT_EQ(solved.rho, x.rho);
    EXPECT_TRUE(solved.TSolved);
  }
  // Tolerance mode does not matter: the equation has no backward value.
  CalcSettings off = MakeSettings(0);
  EXPECT_NEAR(SolveRegion3RH(off, x.rho, x.h, 743.15).T, x.T, kClose * x.T);
}

TEST(Region3BackwardSolvers, PairsThatAreNotFiniteFailAtOnce) {
  // Without the early stop these would run to the (here practically endless) limit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const State& x = State3a();
  CalcSettings s = MakeSettings(1, 1, std::numeric_limits<std::int32_t>::max());
  const std::function<void()> calls[] = {
      [&] { RefineRegion3PH(s, x.p, nan, x.rho, x.T); },
      [&] { RefineRegion3PS(s, nan, x.s, x.rho, x.T); },
      [&] { RefineRegion3HS(s, x.h, nan, x.rho, x.T); },
      [&] { SolveRegion3RH(s, x.rho, nan, 743.15); },
      [&] { T3PH(s, nan, x.h); },
      [&] { P3HS(s, x.h, nan); },
  };
  for (const auto& call : calls) EXPECT_EQ(CodeOf(call), ErrorNoRoot);
}

TEST(Region3BackwardSolvers, DensityDerivativesAreNotProvided) {
  EXPECT_EQ(CodeOf([] { DensityDerivative3PT(25e6, 700.0); }), ErrorNotImplemented);
}

}  // namespace
}  // namespace qel::steam::region3
