// The shared (I,J,n) kernel: dense and sparse power tables and the sums.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numeric/arctangent.h"
#include "numeric/fast_sqrt.h"
#include "numeric/power_sum.h"

namespace qel {
namespace {

constexpr Term kTable[] = {
    {0, -3, 1.5}, {1, 0, -2.0}, {2, 7, 0.25}, {5, -1, 3.0}, {0, 0, 0.5}, {3, 12, -1.25},
};

TEST(PowersTest, EntryZeroIsOneForEveryVariable) {
  for (double x : {0.0, -0.0, 1e-300, 0.7, -3.5, 1e300}) {
    EXPECT_EQ((Powers<-4, 6>(x)[0]), 1.0) << x;
    EXPECT_EQ((Powers<0, 0>(x)[0]), 1.0) << x;
    EXPECT_EQ((TermPowers<kTable, &Term::I, kSumAll>(x)[0]), 1.0) << x;
    EXPECT_EQ((TermPowers<kTable, &Term::J, kSumAll>(x)[0]), 1.0) << x;
  }
}

TEST(PowersTest, NegativeExponentIsTheReciprocalOfThePositive) {
  const double x = 0.8317;
  const Powers<-41, 41> t(x);
  for (int k = 1; k <= 41; ++k) {
    EXPECT_NEAR(t[k], std::pow(x, k), 1e-14 * std::pow(x, k)) << k;
    EXPECT_NEAR(t[-k] * t[k], 1.0, 1e-14) << k;
  }
}

TEST(PowersTest, ZeroWithNegativeExponentIsInfinite) {
  const Powers<-2, 2> t(0.0);
  EXPECT_TRUE(std::isinf(t[-1]));
  EXPECT_TRUE(std::isinf(t[-2]));
  EXPECT_EQ(t[1], 0.0);
  // and so is any sum with such a term
  EXPECT_FALSE(std::isfinite((EvaluateTerms<kTable, kSum>(1.0, 0.0).f)));
}

// The sparse table computes exactly the powers the sums read, close to std::pow.
template <unsigned Want>
void ExpectSparseMatchesPow(double x) {
  const TermPowers<kTable, &Term::I, Want> px(x);
  const TermPowers<kTable, &Term::J, Want> py(x);
  auto check = [&](const auto& t, int k) {
    EXPECT_NEAR(t[k], std::pow(x, k), 1e-14 * std::fabs(std::pow(x, k))) << "k=" << k;
  };
  for (const Term& t : kTable) {
    if (Want & kSum) {
      check(px, t.I);
      check(py, t.J);
    }
    if ((Want & kSumYY) && t.J != 0 && t.J != 1) check(py, t.J - 2);
    if ((Want & kSumXY) && t.I != 0 && t.J != 0) {
      check(px, t.I - 1);
      check(py, t.J - 1);
    }
  }
}

TEST(TermPowersTest, ReadPowersEqualStdPow) {
  ExpectSparseMatchesPow<kSum>(1.37);
  ExpectSparseMatchesPow<kSumAll>(0.61);
  ExpectSparseMatchesPow<kSumYY | kSumXY>(-1.9);
}

// Every exponent a sum reads is held, for every combination of sums.
template <unsigned Want>
void ExpectHoldsWhatTheSumsRead() {
  using PX = TermPowers<kTable, &Term::I, Want>;
  using PY = TermPowers<kTable, &Term::J, Want>;
  for (const Term& t : kTable) {
    if (Want & kSum) {
      EXPECT_TRUE(PX::Holds(t.I) && PY::Holds(t.J));
    }
    if ((Want & kSumX) && t.I != 0) {
      EXPECT_TRUE(PX::Holds(t.I - 1) && PY::Holds(t.J));
    }
    if ((Want & kSumY) && t.J != 0) {
      EXPECT_TRUE(PX::Holds(t.I) && PY::Holds(t.J - 1));
    }
    if ((Want & kSumXX) && t.I > 1) {
      EXPECT_TRUE(PX::Holds(t.I - 2) && PY::Holds(t.J));
    }
    if ((Want & kSumYY) && t.J != 0 && t.J != 1) {
      EXPECT_TRUE(PX::Holds(t.I) && PY::Holds(t.J - 2));
    }
    if ((Want & kSumXY) && t.I != 0 && t.J != 0) {
      EXPECT_TRUE(PX::Holds(t.I - 1) && PY::Holds(t.J - 1));
    }
  }
}

TEST(TermPowersTest, HoldsEveryPowerTheSumsRead) {
  [&]<unsigned... w>(std::integer_sequence<unsigned, w...>) {
    (ExpectHoldsWhatTheSumsRead<w + 1>(), ...);
  }(std::make_integer_sequence<unsigned, 63>{});
  // and no more than that: an f-only table of x holds neither x^4 nor x^-1.
  EXPECT_FALSE((TermPowers<kTable, &Term::I, kSum>::Holds(4)));
  EXPECT_FALSE((TermPowers<kTable, &Term::I, kSum>::Holds(-1)));
}

TEST(TermPowersTest, FillsFewerPowersThanTheDenseTable) {
  // Dense: 12 + 3 for J (-3..12) and 5 for I; sparse for f only: J in {-3,7,-1,12}, I in {2,3,5}.
  EXPECT_LT((TermPowers<kTable, &Term::J, kSum>::Multiplications()), 12 + 2);
  EXPECT_LE((TermPowers<kTable, &Term::I, kSum>::Multiplications()), 3);
}

// Every sum against a direct evaluation with std::pow.
TEST(SumTermsTest, AllSumsAgreeWithDirectEvaluation) {
  const double x = 0.93, y = -0.41;
  PolySums ref;
  for (const Term& t : kTable) {
    const double xi = std::pow(x, t.I), yj = std::pow(y, t.J);
    ref.f += t.n * xi * yj;
    ref.fx += t.n * t.I * std::pow(x, t.I - 1) * yj;
    ref.fy += t.n * t.J * xi * std::pow(y, t.J - 1);
    ref.fxx += t.n * t.I * (t.I - 1) * std::pow(x, t.I - 2) * yj;
    ref.fyy += t.n * t.J * (t.J - 1) * xi * std::pow(y, t.J - 2);
    ref.fxy += t.n * t.I * t.J * std::pow(x, t.I - 1) * std::pow(y, t.J - 1);
  }
  const PolySums sparse = EvaluateTerms<kTable, kSumAll>(x, y);
  const Powers<LowPower(kTable, &Term::I, kSumAll), HighPower(kTable, &Term::I)> dx(x);
  const Powers<LowPower(kTable, &Term::J, kSumAll), HighPower(kTable, &Term::J)> dy(y);
  const PolySums dense = SumTerms<kTable, kSumAll>(dx, dy);
  for (const PolySums& s : {sparse, dense}) {
    EXPECT_NEAR(s.f, ref.f, 1e-13 * std::fabs(ref.f));
    EXPECT_NEAR(s.fx, ref.fx, 1e-13 * std::fabs(ref.fx));
    EXPECT_NEAR(s.fy, ref.fy, 1e-13 * std::fabs(ref.fy));
    EXPECT_NEAR(s.fxx, ref.fxx, 1e-13 * std::fabs(ref.fxx));
    EXPECT_NEAR(s.fyy, ref.fyy, 1e-13 * std::fabs(ref.fyy));
    EXPECT_NEAR(s.fxy, ref.fxy, 1e-13 * std::fabs(ref.fxy));
  }
  // Sums not asked for stay zero.
  const PolySums only = EvaluateTerms<kTable, kSumY>(x, y);
  EXPECT_EQ(only.f, 0.0);
  EXPECT_EQ(only.fxx, 0.0);
  EXPECT_NEAR(only.fy, ref.fy, 1e-13 * std::fabs(ref.fy));
}

// The dense table is the binary method, entry by entry: each power is the product of the
// two powers of half its exponent, exactly (the start volumes of region 3 rely on these bits).
TEST(PowersTest, EachPowerIsTheProductOfItsHalves) {
  const double x = 1.0731;
  const Powers<-13, 13> t(x);
  for (int k = 2; k <= 13; ++k) {
    EXPECT_EQ(t[k], t[k >> 1] * t[(k + 1) >> 1]) << k;
    EXPECT_EQ(t[-k], t[-(k >> 1)] * t[-((k + 1) >> 1)]) << k;
  }
}

// A table of pairs makes the powers of both lanes with the multiplications of one table.
TEST(PlannedPowersTest, PairsHoldTheScalarPowersInBothLanes) {
  using Exponents = detail::TermExponents<kTable, &Term::J, kSumAll>;
  using Scalar = PlannedPowers<Exponents::Lo, Exponents::Hi, Exponents::kNeed>;
  using Pair = PlannedPowers<Exponents::Lo, Exponents::Hi, Exponents::kNeed, DoublePair>;
  for (double x : {0.37, -1.9, 2.5}) {
    const Scalar s(x);
    const Pair p(DoublePair{x, x});
    for (int k = Exponents::Lo; k <= Exponents::Hi; ++k) {
      if (!Scalar::Holds(k)) continue;
      EXPECT_EQ(p[k][0], s[k]) << k;
      EXPECT_EQ(p[k][1], s[k]) << k;
    }
  }
}

// Nested evaluation (Horner's rule in both variables) of the table and of every partial sum,
// alone and in pairs, against the sums of the powers: the same numbers to rounding, relative
// to the size of the largest term (this table mixes signs and negative exponents).
TEST(NestedSumTest, EqualsTheSumsOfThePowersToRounding) {
  for (const auto& [x, y] : {std::pair{0.93, -0.41}, std::pair{1.7, 2.3}, std::pair{-0.6, 0.8}}) {
    const PolySums direct = EvaluateTerms<kTable, kSumAll>(x, y);
    double scale = 0;
    for (const Term& t : kTable) scale = std::fmax(scale, std::fabs(t.n * std::pow(x, t.I) * std::pow(y, t.J)));
    const double allowed = 1e-14 * scale / std::fmin(1.0, std::fmin(x * x, y * y));
    EXPECT_NEAR((NestedSum<kTable>(x, y)), direct.f, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSum>(x, y)), direct.f, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSumX>(x, y)), direct.fx, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSumY>(x, y)), direct.fy, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSumXX>(x, y)), direct.fxx, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSumYY>(x, y)), direct.fyy, allowed);
    EXPECT_NEAR((NestedPartialSum<kTable, kSumXY>(x, y)), direct.fxy, allowed);
    const PartialSumPair first = NestedPartialSums<kTable, kSumX, kSumXX>(x, y);
    EXPECT_NEAR(first.a, direct.fx, allowed);
    EXPECT_NEAR(first.b, direct.fxx, allowed);
    const PartialSumPair second = NestedPartialSums<kTable, kSumYY, kSumXY>(x, y);
    EXPECT_NEAR(second.a, direct.fyy, allowed);
    EXPECT_NEAR(second.b, direct.fxy, allowed);
  }
}

// A polynomial of one variable (all J = 0) is plain Horner's rule; with x = 0 only the
// constant term is left, exactly.
constexpr Term kCubic[] = {{0, 0, 1.5}, {1, 0, -2.0}, {3, 0, 0.25}};
TEST(NestedSumTest, OneVariableIsHornersRule) {
  for (double x : {0.0, 0.5, -3.0, 0.7311}) EXPECT_EQ((NestedSum<kCubic>(x, 7.0)), (0.25 * (x * x) - 2.0) * x + 1.5) << x;
}

TEST(SqrtTest, EqualsStdSqrtAndIsNanForNegativeArguments) {
  for (double x : {0.0, 1e-310, 0.5, 2.0, 3.0, 1e300, 22.064}) EXPECT_EQ(Sqrt(x), std::sqrt(x)) << x;
  EXPECT_TRUE(std::isnan(Sqrt(-1.0)));
  EXPECT_TRUE(std::isinf(Sqrt(std::numeric_limits<double>::infinity())));
}

// Within about one unit in the last place of the extended arctangent over every scale of
// the argument and across each node and the reciprocal switch at 1; odd, and exact at the
// ends.
TEST(ArctangentTest, IsWithinOneUlpOfTheExtendedValue) {
  double worst = 0;
  double worstAt = 0;
  for (int e = -30; e <= 30; ++e) {
    for (int i = 0; i < 4096; ++i) {
      const double x = std::ldexp(1.0 + (i + 0.37) / 4096, e);
      const long double exact = std::atan(static_cast<long double>(x));
      const double rounded = static_cast<double>(exact);
      const double ulp = std::nextafter(rounded, 10.0) - rounded;
      const double error = static_cast<double>(std::fabs((Arctangent(x) - exact) / ulp));
      if (error > worst) worst = error, worstAt = x;
      ASSERT_EQ(Arctangent(-x), -Arctangent(x)) << x;
    }
  }
  EXPECT_LT(worst, 1.1) << worstAt;
  for (double node = 0.0; node <= 1.0; node += 1.0 / 16) {
    const double x = node;
    EXPECT_NEAR(Arctangent(x), static_cast<double>(std::atan(static_cast<long double>(x))), 1.2e-16) << x;
  }
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Arctangent(0.0), 0.0);
  EXPECT_TRUE(std::signbit(Arctangent(-0.0)));
  EXPECT_EQ(Arctangent(1e-300), 1e-300);
  EXPECT_EQ(Arctangent(1.0), std::numbers::pi / 4);
  EXPECT_EQ(Arctangent(inf), std::numbers::pi / 2);
  EXPECT_EQ(Arctangent(-1e300), -std::numbers::pi / 2);
  EXPECT_TRUE(std::isnan(Arctangent(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace qel
