// The frame every API method runs in: error recording, result checks, out-pointers,
// floating-point traps, and the (p,T) range checks.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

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
