// Shared pieces of the gas tests: a database on its own settings, and the code that an
// operation throws.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "gas/gas_database.h"

namespace gas_test {

// The integer code an operation throws, 0 when it returns.
template <class F>
std::int32_t ThrownCode(F&& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

class GasDatabaseTest : public ::testing::Test {
 protected:
  GasDatabaseTest() : db(std::make_unique<qel::CGasDatabase>(&settings)) {}

  qel::CGasRecord& Gas(std::int32_t id) { return db->GasById(id); }
  qel::CGasRecord& Resolved(const char* text) { return *db->ParseGasString(text); }

  qel::CalcSettings settings;
  std::unique_ptr<qel::CGasDatabase> db;
};

// Relative closeness for values computed two ways.
inline ::testing::AssertionResult Near(double actual, double expected, double rel) {
  if (std::fabs(actual - expected) <= rel * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                       << (actual - expected) / expected << " relative";
}

}  // namespace gas_test
