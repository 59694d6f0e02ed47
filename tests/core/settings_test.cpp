// Settings, last error and its texts, constants and the unimplemented settings, through the
// exported functions (the global context) and on private contexts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "api/library_context.h"
#include "uboqel6.h"

namespace {

// Exercises the library's settings and last-error record, mostly through the exported functions
// that share one global context, and partly on private context objects. Calls leave a result and
// an error code behind, so the checks read the result first and the code straight after it.
// Because the global context outlives each test, the fixture puts its defaults back. The later
// tests cover the message texts, the behaviour of iterative solvers under the largest iteration
// limit, and the separation of one context from another.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Restores the global context's defaults after every test, so tests don't leak settings.
class GlobalSettings : public ::testing::Test {
 protected:
  // These values must match the defaults asserted in the first test below. If they drift apart,
  // the outcome of that test depends on which tests ran before it in the same process.
  void TearDown() override {
    qelSETTOLERANCE(2e-12);
    qelSETTOLERANCEMODE(1);
    qelSETCHECKRANGEMODE(1);
    qelSETMAXITERATION(100);
    qelSETLASTERROR(0);
  }
};

// Copies unit by unit up to the terminating zero, which lets the result be compared with u""
// literals whatever type QelWChar is. A null pointer gives an empty string, so a missing text
// shows up as a failed comparison.
std::u16string Wide(const QelWChar* text) {
  std::u16string s;
  for (; text && *text; ++text) s += static_cast<char16_t>(*text);
  return s;
}

// Widens each char separately without decoding, which is enough for ASCII texts such as the error
// messages.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST_F(GlobalSettings, FreshLibraryReportsTheDefaults) {
  EXPECT_EQ(qelGETMAXITERATION(), 100);
  EXPECT_EQ(qelGETTOLERANCE(), 2e-12);
  EXPECT_EQ(qelGETCHECKRANGEMODE(), 1);
  EXPECT_EQ(qelGETTOLERANCEMODE(), 1);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  // A newly constructed context is read through its fields, so these defaults come from
  // construction and not from a setter or the fixture.
  const qel::CLibraryContext fresh;
  EXPECT_EQ(fresh.m_maxIteration, 100);
  EXPECT_EQ(fresh.m_tolerance, 2e-12);
  EXPECT_EQ(fresh.m_checkRangeMode, 1);
  EXPECT_EQ(fresh.m_toleranceMode, 1);
  EXPECT_EQ(fresh.m_calcDissMode, 0);
  EXPECT_EQ(fresh.m_lastError, 0);
}

// Every setting operation: its result and the last error it leaves.
struct SettingCase {
  const char* what;
  std::function<double()> call;
  double result;
  // Read after the call. For the operations that set the error itself it equals the result:
  // setting 12 returns 12 and leaves 12.
  int lastError;
};

// The rows form one sequence and their order matters, since each starts from the state left by the
// previous ones. For example, 1e-9 is stored first, NaN is then refused with -1 and code 1, and
// the next read must still give 1e-9 and clear the code. Codes outside 0 to 12 are stored as 0, so
// 13 and -1 both return 0. Insert a row only where it does not disturb the reads that follow.
TEST_F(GlobalSettings, OperationsReturnAndRecordAsSpecified) {
  const SettingCase cases[] = {
      {"set tolerance", [] { return qelSETTOLERANCE(1e-9); }, 1e-9, 0},
      {"get tolerance", [] { return qelGETTOLERANCE(); }, 1e-9, 0},
      {"set tolerance NaN is refused", [] { return qelSETTOLERANCE(kNaN); }, -1, 1},
      {"previous tolerance stays", [] { return qelGETTOLERANCE(); }, 1e-9, 0},
      {"set tolerance inf is refused", [] { return qelSETTOLERANCE(-kInf); }, -1, 1},
      {"tolerance still stays", [] { return qelGETTOLERANCE(); }, 1e-9, 0},
      {"max iteration 0 stored", [] { return qelSETMAXITERATION(0); }, 0, 0},
      {"max iteration read", [] { return qelGETMAXITERATION(); }, 0, 0},
      {"max iteration negative", [] { return qelSETMAXITERATION(-7); }, -7, 0},
      {"check range -5 stored", [] { return qelSETCHECKRANGEMODE(-5); }, -5, 0},
      {"check range read", [] { return qelGETCHECKRANGEMODE(); }, -5, 0},
      {"tolerance mode 0", [] { return qelSETTOLERANCEMODE(0); }, 0, 0},
      {"tolerance mode read", [] { return qelGETTOLERANCEMODE(); }, 0, 0},
      {"set delta ts", [] { return qelSETDELTATS(1); }, -1, 8},
      {"get delta ts", [] { return qelGETDELTATS(); }, -1, 8},
      {"set delta pressure", [] { return qelSETDELTAPRESSURE(1); }, -1, 8},
      {"get delta pressure", [] { return qelGETDELTAPRESSURE(); }, -1, 8},
      {"set initial water density", [] { return qelSETINITWATERDENSITY(1); }, -1, 8},
      {"get initial water density", [] { return qelGETINITWATERDENSITY(); }, -1, 8},
      {"set initial steam density", [] { return qelSETINITSTEAMDENSITY(1); }, -1, 8},
      {"get initial steam density", [] { return qelGETINITSTEAMDENSITY(); }, -1, 8},
      {"gas constant", [] { return qelGETABSOLUTEGASCONSTANT(); }, 8.314472, 0},
      {"version", [] { return qelGETQELVERSION(); }, 6.6, 0},
      {"set last error 12", [] { return qelSETLASTERROR(12); }, 12, 12},
      {"set last error 0", [] { return qelSETLASTERROR(0); }, 0, 0},
      {"set last error 13", [] { return qelSETLASTERROR(13); }, 0, 0},
      {"set last error -1", [] { return qelSETLASTERROR(-1); }, 0, 0},
      {"set last error 5 (reserved, in range)", [] { return qelSETLASTERROR(5); }, 5, 5},
  };
  for (const SettingCase& c : cases) {
    // The lambda runs here, not when the table is built, so the error code read next belongs to
    // this row.
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(qelGETLASTERROR(), c.lastError) << c.what;
  }
}

TEST_F(GlobalSettings, ReadingASettingClearsTheLastErrorButErrorOperationsDoNot) {
  qelSETDELTATS(1);
  EXPECT_EQ(qelGETLASTERROR(), 8);
  EXPECT_STREQ(qelGETLASTERRORDESCRIPTION(),
               "8. Function is not implemented. This function can be obsolete or simply not implemented yet.");
  // Fetching the description must not consume the code, otherwise the wide text requested next
  // would describe code 0.
  EXPECT_EQ(qelGETLASTERROR(), 8);
  EXPECT_EQ(Wide(qelGETLASTERRORDESCRIPTIONW()),
            u"8. Function is not implemented. This function can be obsolete or simply not implemented yet.");
  // An ordinary getter counts as a successful call and resets the code from 8 to 0.
  EXPECT_EQ(qelGETTOLERANCE(), 2e-12);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(GlobalSettings, TextsOfEveryCode) {
  const std::string texts[] = {
      "0. No error occured.",
      "1. Bad function parameters. It is error occured while calculating with given parameters.",
      "2. Parameters are out of range.",
      "3. Can't find root. Try to change value of iterations count.",
      "4. Unknown area. Function is not defined for this parameters range.",
      "", "", "",  // reserved codes: any text
      "8. Function is not implemented. This function can be obsolete or simply not implemented yet.",
      "9. Unsufficient of memory. Try to close some applications.",
      "",
      "11. Syntax error.",
      "12. Gas not found.",
  };
  // The code is also the index into texts, so the array needs one entry for each value from 0 to
  // 12, including the blank ones.
  for (int code = 0; code <= 12; ++code) {
    qelSETLASTERROR(code);
    const std::string narrow = qelGETLASTERRORDESCRIPTION();
    const std::u16string wide = Wide(qelGETLASTERRORDESCRIPTIONW());
    // A blank entry leaves the wording open, but the prefix and the match between narrow and wide
    // text are still checked.
    if (!texts[code].empty()) {
      EXPECT_EQ(narrow, texts[code]) << code;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test: code 11 must
    // begin with "11. ".
    EXPECT_EQ(narrow.rfind(std::to_string(code) + ". ", 0), 0u) << narrow;
    EXPECT_EQ(wide, Widen(narrow)) << code;
  }
}

// The largest iteration limit a caller can set: calls that cannot converge (arguments that
// are not numbers, pairs far outside a backward equation's range, stop tests that rounding
// never lets them meet) once ran for about a minute each; they end with code 3 at once.
// Calls that converge give the bits they give under the default limit.
TEST_F(GlobalSettings, TheLargestIterationLimitNeverHangs) {
  struct Call {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing.
    double (*call)();
  };
  const Call failing[] = {
      {"qelTPH(NaN, 2e5)", [] { return qelTPH(kNaN, 2e5); }},
      {"qelgTIDS(4, 6800)", [] { return qelgTIDS(4, 6800); }},
      {"qelV3PT(2e7, 300)", [] { return qelV3PT(2e7, 300); }},
      {"qelP1HS(1e6, 1000)", [] { return qelP1HS(1e6, 1000); }},
      {"qelT1HS(-1, 6500)", [] { return qelT1HS(-1, 6500); }},
      {"qelP2HS(2.8e6, 1)", [] { return qelP2HS(2.8e6, 1); }},
      {"qelTHS(NaN, 5000)", [] { return qelTHS(kNaN, 5000); }},
  };
  const Call converging[] = {
      {"qelTPH(3e6, 2.9e6)", [] { return qelTPH(3e6, 2.9e6); }},
      {"qelTPS(25e6, 4000)", [] { return qelTPS(25e6, 4000); }},
      {"qelV3PT(25e6, 650)", [] { return qelV3PT(25e6, 650); }},
      {"qelTHS(2.6e6, 6500)", [] { return qelTHS(2.6e6, 6500); }},
      {"qelTHS(2514141.966, 5123.4527)", [] { return qelTHS(2514141.966, 5123.4527); }},
      {"qelPHS(2e6, 4300)", [] { return qelPHS(2e6, 4300); }},
      {"qelHSST(647.09599)", [] { return qelHSST(647.09599); }},
      {"qelgTIDH(4, h(500 K))", [] { return qelgTIDH(4, qelgHIDT(4, 500)); }},
      {"qelgTIDS(4, s(500 K))", [] { return qelgTIDS(4, qelgSIDT(4, 500)); }},
      {"qelT3RH(500, 2e6)", [] { return qelT3RH(500, 2e6); }},
  };
  // Both modes must give the same outcome, so the failing calls have to end with code 3 and not be
  // turned away by a range check with code 2.
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    // Needed before the failing calls, because the limit is still the default of 100 on the first
    // pass.
    qelSETMAXITERATION(2147483647);
    for (const Call& c : failing) {
      EXPECT_EQ(c.call(), -1) << c.name;
      EXPECT_EQ(qelGETLASTERROR(), 3) << c.name;
    }
    for (const Call& c : converging) {
      qelSETMAXITERATION(100);
      // The reference is taken under the default limit. If that call already fails, the ASSERT
      // ends the test, since comparing two failures would prove nothing; the fixture still
      // restores the settings.
      const double expected = c.call();
      ASSERT_EQ(qelGETLASTERROR(), 0) << c.name;
      qelSETMAXITERATION(2147483647);
      // Compared exactly, because a higher limit may only allow more steps and must not change
      // where a converging iteration stops.
      EXPECT_EQ(c.call(), expected) << c.name;
      EXPECT_EQ(qelGETLASTERROR(), 0) << c.name;
    }
  }
}

// Only a is modified, while b and the global context must keep their defaults. This test has no
// fixture, so it relies on earlier tests having restored the global tolerance.
TEST(PrivateContext, SettingsAreItsOwn) {
  qel::CLibraryContext a, b;
  a.qelSETTOLERANCE(1e-6);
  a.qelSETCHECKRANGEMODE(0);
  a.NotImplemented();
  EXPECT_EQ(b.qelGETTOLERANCE(), 2e-12);
  EXPECT_EQ(b.qelGETCHECKRANGEMODE(), 1);
  EXPECT_EQ(qelGETTOLERANCE(), 2e-12);
  // The getters called on b and on the global context in between must not clear the code recorded
  // in a.
  EXPECT_EQ(a.qelGETLASTERROR(), 8);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

}  // namespace
