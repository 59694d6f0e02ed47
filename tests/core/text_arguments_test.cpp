// Text arguments that point at no text: every text argument of every exported function, the
// list generated from the master table, with a null pointer and with pointers below 0x10000
// (where the gas specifications look up a string resource and no caller's text can lie).
// Each call fails cleanly with its failure value and a recorded code, and changes no gas.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "uboqel6.h"

namespace {

// What a call gave: whether it returned the failure value of its kind.
struct Result {
  bool failed;
  explicit Result(double v) : failed(v == -1) {}
  explicit Result(std::int32_t v) : failed(v == -1) {}
  explicit Result(const char* t) : failed(t == nullptr) {}
};

struct TextArgumentCase {
  const char* function;
  const char* argument;
  Result (*call)(const char* t);
};
const TextArgumentCase kCases[] = {
#include "text_argument_cases.inc"
};

const char* SmallPointer(std::uintptr_t value) { return reinterpret_cast<const char*>(value); }

TEST(TextArguments, NullAndSmallPointersFailCleanlyEverywhere) {
  // 115 and 116 are string resources of the library (error texts), the others none.
  const char* pointers[] = {nullptr, SmallPointer(1), SmallPointer(115), SmallPointer(116), SmallPointer(0x1234),
                            SmallPointer(0xFFFF)};
  const std::int32_t gases = qelgGASESCOUNT();
  int swept = 0;
  for (const TextArgumentCase& c : kCases) {
    for (const char* pointer : pointers) {
      const std::string where = std::string(c.function) + " " + c.argument + " at " +
                                std::to_string(reinterpret_cast<std::uintptr_t>(pointer));
      EXPECT_TRUE(c.call(pointer).failed) << where;
      EXPECT_NE(qelGETLASTERROR(), 0) << where;
      ++swept;
    }
  }
  EXPECT_EQ(qelgGASESCOUNT(), gases);
  EXPECT_EQ(swept, 22 * 6);
}

// A name is no gas specification: a small pointer is refused like a null one (code 1), not
// read as a text.
TEST(TextArguments, GasNamesAtSmallPointersAreBadParameters) {
  for (const char* pointer : {static_cast<const char*>(nullptr), SmallPointer(1), SmallPointer(116),
                              SmallPointer(0xFFFF)}) {
    EXPECT_EQ(qelgIDNAME(pointer), -1);
    EXPECT_EQ(qelGETLASTERROR(), 1);
    EXPECT_EQ(qelgNEWIDNAME(pointer), -1);
    EXPECT_EQ(qelGETLASTERROR(), 1);
  }
}

}  // namespace
