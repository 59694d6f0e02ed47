// The cache of parsed gas specifications stays bounded whatever a caller passes: a million
// distinct texts through the fraction operations, and distinct texts that fail after their
// nested mixtures were resolved, through every kind of operation that parses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "api/library_context.h"

namespace {

constexpr std::size_t kBound = qel::kGasCacheLimit + 2;
// The sanitizer builds keep books on every allocation; a tenth of the texts still passes the
// limit three times there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kDistinctTexts = 100000;
#else
constexpr int kDistinctTexts = 1000000;
#endif

TEST(GasCache, DistinctTextsThroughTheFractionsKeepItBounded) {
  qel::CLibraryContext context;
  const qel::CGasCache& cache = context.m_gasDatabase.Cache();
  std::size_t largest = 0;
  int wrong = 0;
  for (int i = 1; i <= kDistinctTexts; ++i) {
    // One new text each time, first as the mixture looked in, then as the gas looked for.
    const std::string text = "N2:1;O2:" + std::to_string(i);
    const double fraction = i % 2 ? context.qelgVFGSGS(text.c_str(), "O2") : context.qelgMFGSGS("AirMix", text.c_str());
    const double expected = i % 2 ? i / (i + 1.0) : 0.0;
    wrong += std::fabs(fraction - expected) > 1e-15 || context.m_lastError != 0;
    if (cache.Size() > largest) largest = cache.Size();
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(largest, kBound);
  EXPECT_GE(largest, qel::kGasCacheLimit);  // the limit was reached, and pruned back
  // Each fraction still sees its own texts.
  EXPECT_DOUBLE_EQ(context.qelgVFGSGS("N2:1;O2:3", "O2"), 0.75);
  EXPECT_DOUBLE_EQ(context.qelgMFGSGS("N2:1kg;O2:3kg", "O2"), 0.75);
}

TEST(GasCache, FailingTextsKeepItBounded) {
  qel::CLibraryContext context;
  const qel::CGasCache& cache = context.m_gasDatabase.Cache();
  std::size_t largest = 0;
  for (int i = 1; i <= static_cast<int>(qel::kGasCacheLimit) + 3000; ++i) {
    // The nested mixture is resolved and cached before "Xe" fails the text.
    const std::string failing = "{N2:1;O2:" + std::to_string(i) + "}:1;Xe:1";
    switch (i % 3) {
      case 0:
        EXPECT_EQ(context.qelgCPGST(failing.c_str(), 300), -1);
        break;
      case 1:
        EXPECT_EQ(context.qelgVFGSGS("AirMix", failing.c_str()), -1);
        break;
      default:
        EXPECT_EQ(context.qelgNEWIDGS(failing.c_str()), -1);
    }
    EXPECT_EQ(context.m_lastError, 12);
    if (cache.Size() > largest) largest = cache.Size();
  }
  EXPECT_LE(largest, kBound);
  EXPECT_GE(largest, qel::kGasCacheLimit);
  EXPECT_EQ(context.qelgGASESCOUNT(), 20);
}

}  // namespace
