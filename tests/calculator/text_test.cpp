// The significant-digit conversion of shown values, the reading of typed numbers and the
// string table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc_text.h"

namespace qelcalc {
namespace {

TEST(FormatSignificant, FollowsTheClassicGcvtConversion) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int digits;
    const char* text;
  } const kCases[] = {
      // Fixed notation keeps the decimal point of a fraction whose zeros were removed.
      {1, 4, "1."},
      {100, 4, "100."},
      {419.0639, 4, "419.1"},
      {1234, 4, "1234"},
      {0.5, 4, "0.5"},
      {0.1234567, 4, "0.1235"},
      {-2.5, 4, "-2.5"},
      {0, 4, "0."},
      {0.1, 15, "0.1"},
      {1.0 / 3, 15, "0.333333333333333"},
      {123456789012345.0, 15, "123456789012345"},
      // Exponential notation below 0.1 and from `digits` integer digits on, with three
      // exponent digits.
      {12345, 4, "1.235e+004"},
      {0.05, 4, "5.e-002"},
      {1e6, 4, "1.e+006"},
      {-1.5e-7, 4, "-1.5e-007"},
      {1e300, 4, "1.e+300"},
      {2.220446049250313e-16, 15, "2.22044604925031e-016"},
      {15, 1, "2e+001"},
      {5, 1, "5"},
      // Rounding half up on the value's 17 digits, the carry moving the point; the choice
      // of notation is made before rounding.
      {0.125, 2, "0.13"},
      {9999.7, 4, "10000"},
      {0.99996, 4, "1."},
      {0.099996, 4, "1.e-001"},
      // Counts outside 1..17 are taken as the nearest.
      {1, 0, "1"},
      {1, 40, "1."},
      {std::nan(""), 4, "NAN"},
      {kInf, 4, "INF"},
      {-kInf, 4, "-INF"},
  };
  for (const Case& c : kCases) EXPECT_EQ(FormatSignificant(c.x, c.digits), c.text) << c.x << " at " << c.digits;
}

TEST(ReadNumber, ReadsTheLeadingNumberWithAPointAndNeverFails) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double plain;  // ReadNumber
    double input;  // ReadInputNumber: ',' as decimal point too
  } const kCases[] = {
      {"1.5", 1.5, 1.5},         {"1,5", 1, 1.5},        {" -2.5e3xyz", -2500, -2500}, {"+7", 7, 7},
      {"\t8", 8, 8},             {"5.", 5, 5},           {".5", 0.5, 0.5},             {"1e", 1, 1},
      {"1e+", 1, 1},             {"2E-3", 2e-3, 2e-3},   {"1 000", 1, 1},              {"0x10", 0, 0},
      {"inf", 0, 0},             {"nan", 0, 0},          {".e5", 0, 0},                {"", 0, 0},
      {"-", 0, 0},               {"abc", 0, 0},          {"1e999", kInf, kInf},        {"-1e999", -kInf, -kInf},
      {"1e-999", 0, 0},          {"0.000e999", 0, 0},    {"1,2,3", 1, 1.2},            {"7,9", 7, 7.9},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 123456789012345678901234567890.0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ReadNumber(c.text), c.plain) << c.text;
    EXPECT_EQ(ReadInputNumber(c.text), c.input) << c.text;
  }
  EXPECT_TRUE(std::signbit(ReadNumber("-0")));
}

TEST(CalcString, GivesTheTableTextsInTheAnsiCodePage) {
  EXPECT_EQ(CalcString(100), "QEL Calculator");
  EXPECT_EQ(CalcString(151), "\xB0" "C");
  EXPECT_EQ(CalcString(165), "J/(kg\xB7K)");
  EXPECT_STREQ(CalcStringUtf8(151), "\xC2\xB0" "C");
  EXPECT_EQ(CalcString(187), "Isoentropic coef.:");
  EXPECT_EQ(CalcString(170), " ");
  EXPECT_EQ(CalcString(175),
            "Maximum length of log is exceeded. The starting characters of log will be deleted.\r\nPress OK button to "
            "continue.");
  EXPECT_EQ(CalcString(99999), "");
  EXPECT_EQ(CalcStringUtf8(99999), nullptr);
}

TEST(EqualNoCase, ComparesCharacterByCharacterIgnoringCase) {
  EXPECT_TRUE(EqualNoCase("kJ/kg", "KJ/KG"));
  EXPECT_TRUE(EqualNoCase("\xB0" "c", "\xB0" "C"));
  EXPECT_TRUE(EqualNoCase("\xC9t\xE9", "\xE9T\xC9"));  // accented letters of the code page
  EXPECT_TRUE(EqualNoCase("", ""));
  EXPECT_FALSE(EqualNoCase("MPa", "MPa "));
  EXPECT_FALSE(EqualNoCase("\xB0" "C", "C"));
  EXPECT_FALSE(EqualNoCase("\xB7", "."));
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningWhatItWrote) {
  EXPECT_EQ(ReplaceAll("a  b", "  ", " "), "a b");
  EXPECT_EQ(ReplaceAll("a   b", "  ", " "), "a  b");
  EXPECT_EQ(ReplaceAll("x )", " )", ")"), "x)");
  EXPECT_EQ(ReplaceAll("%d-%d", "%d", "12"), "12-12");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace qelcalc
