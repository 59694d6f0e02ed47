// The frame every API method runs in: error recording, result checks, out-pointers,
// floating-point traps, and the (p,T) range checks.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "library_context.h"
#include "numeric/solver.h"

namespace {

using qel::CLibraryContext;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Frame, RecordsTheFirstValidCodeAndReturnsMinusOne) {
  struct Case {
    int thrown;
    int recorded;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{12, 12}, Case{0, 0}, Case{13, 0}, Case{-4, 0}}) {
    CLibraryContext context;
    EXPECT_EQ(context.Run([&]() -> double { throw static_cast<std::int32_t>(c.thrown); }), -1.0);
    EXPECT_EQ(context.m_lastError, c.recorded) << c.thrown;
  }
  CLibraryContext context;
  // Only the first code of a call counts: a method that records, then throws, keeps the first.
  EXPECT_EQ(context.Run([&]() -> std::int32_t {
    context.RecordError(4);
    qel::Fail(qel::ErrorNoRoot);
  }),
            -1);
  EXPECT_EQ(context.m_lastError, 4);
}

TEST(Frame, ResultsThatAreNotFiniteAndForeignExceptionsAreCodeOne) {
  CLibraryContext context;
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(context.Run([&] { return bad; }), -1.0);
    EXPECT_EQ(context.m_lastError, 1);
  }
  EXPECT_EQ(context.Run([]() -> double { throw std::bad_alloc(); }), -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(context.Run([]() -> const char* { throw std::runtime_error("x"); }), nullptr);
  EXPECT_EQ(context.m_lastError, 1);
  // A success clears what an earlier call left.
  EXPECT_EQ(context.Run([] { return 2.5; }), 2.5);
  EXPECT_EQ(context.m_lastError, 0);
}

TEST(Frame, ChecksRunOnlyInCheckRangeModeAndFlagsAreClearedOnEntry) {
  CLibraryContext context;
  int checks = 0, endChecks = 0;
  auto check = [&] { ++checks; };
  auto endCheck = [&] { ++endChecks; };
  context.m_solvedTValid = context.m_solvedPValid = 1;
  context.Run(check, [&] { return context.m_solvedTValid + context.m_solvedPValid; }, endCheck);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(endChecks, 1);
  EXPECT_EQ(context.Run([&] { return double(context.m_solvedTValid + context.m_solvedPValid); }), 0.0);
  context.m_checkRangeMode = 0;
  context.Run(check, [] { return 1.0; }, endCheck);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(endChecks, 1);
}

TEST(Frame, OutputsThatAreNotFiniteFailLikeTheResult) {
  CLibraryContext context;
  double a = 7, b = 7;
  double* const outs[2] = {&a, &b};
  EXPECT_EQ(context.RunWithOutputs<2>(outs, [] {}, [](double (&v)[2]) {
    v[0] = 1;
    v[1] = kNaN;
    return 1.0;
  }),
            -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(a, 7);  // nothing written on failure
  EXPECT_EQ(b, 7);
  double* const partial[2] = {&a, nullptr};  // a null out-pointer is skipped, never written
  EXPECT_EQ(context.RunWithOutputs<2>(partial, [] {}, [](double (&v)[2]) {
    v[0] = 3;
    v[1] = 4;
    return 1.0;
  }),
            1.0);
  EXPECT_EQ(context.m_lastError, 0);
  EXPECT_EQ(a, 3);
}

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
TEST(Frame, UnmaskedFloatingPointTrapsNeverFireInsideAndAreRestored) {
  CLibraryContext context;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  volatile double zero = 0.0;
  const double r = context.Run([&] { return std::sqrt(zero - 1.0) + 1.0 / zero; });
  const int enabled = fegetexcept();
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(r, -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(enabled, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}
#endif

TEST(IterationLimit, AcceptsOnlyBelowTheLimit) {
  // Steps taken before the counter gives up, for each limit; limits of 1 and below fail at
  // the first step, so no loop can run forever.
  struct Case {
    int limit;
    int stepsAllowed;
  };
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{100, 99}}) {
    qel::CalcSettings s;
    s.m_maxIteration = c.limit;
    qel::IterationLimit limit(s);
    int steps = 0;
    try {
      for (;;) {
        limit.Step();
        ++steps;
      }
    } catch (std::int32_t code) {
      EXPECT_EQ(code, qel::ErrorNoRoot);
    }
    EXPECT_EQ(steps, c.stepsAllowed) << c.limit;
  }
}

// Under the largest iteration limit, iterations that can no longer converge end long before
// it: each case is a sequence of states, each step starting from the state the step
// before ended in, and the number of steps the rule allows it (the state is looked at from
// the step kWatchedFrom on).
TEST(IterationLimit, EndsIterationsThatMakeNoProgress) {
  constexpr int kFrom = qel::IterationLimit::kWatchedFrom;
  struct Case {
    const char* name;
    double (*next)(double x, int step);  // the state after the step
    int mostSteps;
  };
  const Case cases[] = {
      {"not a number", [](double, int) { return kNaN; }, kFrom},
      {"infinite", [](double x, int) { return x * 1e300 * 1e300; }, kFrom},
      {"a step that no longer changes it", [](double x, int i) { return i < 5 ? x + 1 : x; }, kFrom + 1},
      {"two states by turns", [](double x, int) { return 3 - x; }, kFrom + 3},
      {"a cycle of seven", [](double x, int) { return std::fmod(x + 1, 7.0); }, kFrom + 32},
      {"steps that no longer shrink", [](double x, int) { return x + 1e-3; },
       kFrom + qel::IterationLimit::kPatience + 1},
  };
  for (const Case& c : cases) {
    qel::CalcSettings s;
    s.m_maxIteration = 2147483647;
    qel::IterationLimit limit(s);
    double x = 1;
    int code = 0;
    try {
      while (limit.Steps() < 1000000) {
        const double start = x;
        x = c.next(x, limit.Steps());
        limit.Step(start);
      }
    } catch (std::int32_t thrown) {
      code = thrown;
    }
    EXPECT_EQ(code, qel::ErrorNoRoot) << c.name;
    EXPECT_LE(limit.Steps(), c.mostSteps) << c.name;
  }
  // Steps that halve again and again keep an iteration going to the limit.
  qel::CalcSettings s;
  s.m_maxIteration = 1000;
  qel::IterationLimit limit(s);
  double x = 1, step = 1;
  try {
    for (;;) {
      limit.Step(x);
      x += step *= (limit.Steps() % 50 == 0 ? 0.4 : 1.0);
    }
  } catch (std::int32_t) {
  }
  EXPECT_EQ(limit.Steps(), 1000);
}

// x^2 and its slope, counting the evaluations.
struct Square {
  int& evaluations;
  void operator()(double x, double& f, double& dfdx) const {
    ++evaluations;
    f = x * x;
    dfdx = 2 * x;
  }
};

// Every solver of the kernel under the largest limit: a function without a root, with
// values that are not numbers, or with a stop test that rounding never lets it meet ends
// with code 3 after a few evaluations; a converging one gives the bits it gives under the
// default limit.
TEST(IterationLimit, EverySolverEndsPromptlyUnderTheLargestLimit) {
  using Solve = double (*)(const qel::CalcSettings&, int& evaluations, double target);
  struct Solver {
    const char* name;
    Solve solve;
    bool bracketed;  // a bisection of [0, 3], which holds a root only for a positive target
  };
  // x^2 = target by each solver; target -1 has no root, NaN no number, and a stop test of
  // 0 (the solvers that take a band or a bound) or a tolerance of 0 can never be met.
  const Solver solvers[] = {
      {"SolveNewton",
       [](const qel::CalcSettings& s, int& n, double target) { return qel::SolveNewton(s, 0.7, target, Square{n}); },
       false},
      {"SolveNewtonBounded",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonBounded(s, 0.7, s.m_tolerance * 0.7, [&](double x) {
           ++n;
           return (x * x - target) / (2 * x);
         });
       },
       false},
      {"SolveNewtonOnValue",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonOnValue(s, 0.7, target, s.m_tolerance * std::fabs(target), Square{n});
       },
       false},
      {"SolveNewtonBracketed",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonBracketed(s, 0.7, target, s.m_tolerance * std::fabs(target), 0.0, 3.0, Square{n});
       },
       true},
      {"SolveBisection",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveBisection(s, 0.0, 3.0, [&](double x) {
           ++n;
           return x * x - target;
         });
       },
       true},
      {"SolveNewton2",
       [](const qel::CalcSettings& s, int& n, double target) {
         double x = 0.7, y = 0.5;
         qel::SolveNewton2(
             s, x, y,
             [&](double& a, double& b) {
               ++n;
               const double r1 = a * a - target, r2 = b - 0.5;
               return qel::Linearisation2{r1, r2, 2 * a, 0, 0, 1,
                                          std::fabs(r1) < s.m_tolerance * std::fabs(target) && r2 == 0};
             },
             [](double&, double&) {});
         return x;
       },
       false},
      {"SolveNewton2OnSteps",
       [](const qel::CalcSettings& s, int& n, double target) {
         double x = 0.7, y = 0.5;
         qel::SolveNewton2OnSteps(s, x, y, s.m_tolerance * 0.7, s.m_tolerance * 0.5, [&](double a, double b) {
           ++n;
           return qel::Linearisation2{a * a - target, b - 0.5, 2 * a, 0, 0, 1, false};
         });
         return x;
       },
       false},
  };
  auto run = [](const Solver& solver, int limit, double tolerance, double target, int& evaluations) {
    qel::CalcSettings s;
    s.m_maxIteration = limit;
    s.m_tolerance = tolerance;
    evaluations = 0;
    try {
      return std::pair{solver.solve(s, evaluations, target), 0};
    } catch (std::int32_t code) {
      return std::pair{kNaN, int(code)};
    }
  };
  for (const Solver& solver : solvers) {
    int n = 0;
    const auto converged = run(solver, 100, 2e-12, 2.0, n);
    ASSERT_EQ(converged.second, 0) << solver.name;
    EXPECT_NEAR(converged.first, std::sqrt(2.0), 1e-11) << solver.name;
    const auto underTheLargestLimit = run(solver, 2147483647, 2e-12, 2.0, n);
    EXPECT_EQ(underTheLargestLimit.second, 0) << solver.name;
    EXPECT_EQ(underTheLargestLimit.first, converged.first) << solver.name;
    const struct {
      double tolerance, target;
    } failing[] = {{2e-12, kNaN}, {0.0, 2.0}, {2e-12, -1.0}};
    for (const auto& f : failing) {
      if (solver.bracketed && f.target < 0) continue;
      SCOPED_TRACE(::testing::Message() << solver.name << " target " << f.target << " tolerance " << f.tolerance);
      const auto result = run(solver, 2147483647, f.tolerance, f.target, n);
      EXPECT_EQ(result.second, qel::ErrorNoRoot);
      EXPECT_LE(n, 1000);
    }
  }
}

struct RangeCase {
  double p, T;
  bool strict, wide;
};

TEST(RangeCheck, PressureTemperatureBounds) {
  const RangeCase cases[] = {
      {1e5, 273.15, true, true},
      {1e5, 273.14, false, true},   // below the melting pressure (strict)
      {50e6, 270, true, true},      // compressed liquid above the melting curve
      {1e5, 264, false, false},     // colder than any liquid up to 100 MPa
      {100e6, 265, true, true},
      {100.1e6, 265, false, true},  // liquid below 273.15 K keeps the 100 MPa limit
      {200e6, 265, false, false},
      {100e6, 1073.15, true, true},
      {50e6, 1073.16, true, true},
      {50.000001e6, 1073.16, false, true},
      {50e6, 2273.15, true, true},
      {1e5, 2273.16, false, true},
      {1e5, 2276, false, false},
      {100e6, 500, true, true},
      {100000000.1, 500, false, true},
      {100.2e6, 500, false, false},
      {-1, 500, false, false},
      {0, 500, true, true},
      {1e5, 272.9, false, true},   // inside the 0.1 % margin the wide check has no melting curve
      {kNaN, 500, true, true},     // NaN passes every comparison; the result check reports it
      {1e5, kNaN, true, true},
  };
  for (const RangeCase& c : cases) {
    auto passes = [&](void (*check)(double, double)) {
      try {
        check(c.p, c.T);
        return true;
      } catch (std::int32_t code) {
        EXPECT_EQ(code, qel::ErrorOutOfRange);
        return false;
      }
    };
    EXPECT_EQ(passes(&CLibraryContext::CheckRangePT), c.strict) << c.p << " Pa " << c.T << " K";
    EXPECT_EQ(passes(&CLibraryContext::CheckRangePTWide), c.wide) << c.p << " Pa " << c.T << " K";
  }
}

TEST(RangeCheck, BoundsAreTheWidenedDoubles) {
  const double e = 0x1p-52;
  EXPECT_EQ(273.15 * (1 - e), 273.1499999999999);
  EXPECT_EQ(1073.15 * (1 + e), 1073.1500000000003);
  EXPECT_EQ(2273.15 * (1 + e), 2273.1500000000005);
  EXPECT_EQ(100e6 * (1 + e), 100000000.00000001);
  EXPECT_NO_THROW(CLibraryContext::CheckRangePT(100000000.00000001, 500));
  EXPECT_THROW(CLibraryContext::CheckRangePT(std::nextafter(100000000.00000001, 1e9), 500), std::int32_t);
  EXPECT_NO_THROW(CLibraryContext::CheckRangePT(1e5, 2273.1500000000005));
  EXPECT_THROW(CLibraryContext::CheckRangePT(1e5, std::nextafter(2273.1500000000005, 3000.0)), std::int32_t);
  EXPECT_NO_THROW(CLibraryContext::CheckRangePTWide(1e5, 2275.42315));
  EXPECT_THROW(CLibraryContext::CheckRangePTWide(1e5, std::nextafter(2275.42315, 3000.0)), std::int32_t);
  EXPECT_NO_THROW(CLibraryContext::CheckRangePTWide(1e5, 272.87684999999993 + 0.0) );
}

}  // namespace
