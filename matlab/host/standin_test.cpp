// The stand-in itself: its records catch each misuse of MATLAB's interface, its error frame
// brings a call raising an error back to the host, and over the whole run nothing is left
// behind; the table's values read as MATLAB reads them.
#include <gtest/gtest.h>

#include <cstdio>

#include "host_support.h"
#include "matlab_value.h"

namespace qel::mex_host {
namespace {

// Checked after every test: no array and no block of mxCalloc left over the whole run.
class StandInRecords : public ::testing::Environment {
 public:
  void TearDown() override {
    const QelMxStatistics s = QelMxGetStatistics();
    EXPECT_EQ(s.liveArrays, 0u) << "arrays left at the end of the run";
    EXPECT_EQ(s.liveBlocks, 0u) << "blocks of mxCalloc left at the end of the run";
    EXPECT_EQ(TakeFaults(), std::vector<std::string>{}) << "faults nobody looked at";
    std::printf("stand-in: %zu arrays made and %zu blocks allocated over the run, none left\n", s.arraysMade,
                s.blocksAllocated);
  }
};
// Registration happens while statics are initialized, before the tests run. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
[[maybe_unused]] const auto* const kRecords = ::testing::AddGlobalTestEnvironment(new StandInRecords);

// Made at first use and kept to the end of the program, so the faulty plug-in is loaded once for
// all tests. It has a folder of its own, apart from that of the real gateways.
PluginHost& Faulty() {
  static PluginHost host(QEL_MEX_FAULTY_DIR);
  return host;
}

// Looks for part of a line, since fault texts also carry details such as sizes or positions.
bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
  for (const std::string& f : faults)
    if (f.find(text) != std::string::npos) return true;
  return false;
}

// Each row gives the misuse number sent as the only argument, the outputs requested, a piece of
// the expected fault and whether the call must end in an error.
TEST(MatlabStandIn, EachMisuseIsRecorded) {
  const struct {
    int misuse;
    int nlhs;
    const char* fault;
    bool raises;
  } kCases[] = {
      {1, 0, "bytes of mxCalloc left unfreed", false},
      {2, 0, "a block freed twice", false},
      {3, 0, "neither returned nor destroyed", false},
      {4, 0, "an array the call does not own (an input)", false},
      {5, 0, "is no block of mxCalloc", false},
      {6, 1, "an output stored by a failed call", true},
      {8, 0, "bytes of mxCalloc left unfreed", true},
      {9, 1, "input #1 changed by the call", false},
      {10, 1, "output #1 is no array made by the call", false},
      {11, 0, "is no live array", false},
      {12, 1, "an output slot beyond the 1 offered written", false},
      {0, 2, "an output requested but not assigned", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.misuse);
    std::vector<std::string> faults;
    // The vector is new for each case because Call only adds to it; a shared one would let an
    // earlier fault satisfy a later case.
    const Outcome outcome = Faulty().Call("qel_faulty", {Value::Number(c.misuse)}, c.nlhs, faults);
    // The expected fault has to be among those recorded, but others may accompany it.
    EXPECT_TRUE(Mentions(faults, c.fault)) << testing::PrintToString(faults);
    EXPECT_EQ(outcome.failed, c.raises) << outcome.error;
    if (c.raises) {
      EXPECT_TRUE(outcome.outputs.empty());
    }
  }
}

TEST(MatlabStandIn, AnErrorEndsTheCallAndTheHostGoesOn) {
  // Many times over, so that a frame that did not unwind would show.
  for (int k = 0; k < 2000; ++k) {
    std::vector<std::string> faults;
    const Outcome outcome = Faulty().Call("qel_faulty", {Value::Number(7)}, 1, faults);
    // The ASSERT forms stop at the first bad round instead of reporting the same failure up to
    // 2000 times.
    ASSERT_TRUE(outcome.failed);
    ASSERT_EQ(outcome.error, "raised from a block");
    ASSERT_TRUE(outcome.outputs.empty());
    // An error raised properly is no misuse, so the record must be empty and not merely lack a
    // certain fault.
    ASSERT_EQ(faults, std::vector<std::string>{});
  }
  // After the 2000 errors, an ordinary call to the same loaded plug-in must still return its
  // output and leave no fault.
  std::vector<std::string> faults;
  const Outcome sound = Faulty().Call("qel_faulty", {Value::Number(100)}, 1, faults);
  EXPECT_FALSE(sound.failed);
  EXPECT_EQ(faults, std::vector<std::string>{});
  ASSERT_EQ(sound.outputs.size(), 1u);
  EXPECT_TRUE(Equal(sound.outputs[0], Value::Number(0)));
}

TEST(MatlabStandIn, TheTablesValuesReadAsMatlabReadsThem) {
  Variables variables;
  variables["n"] = Evaluate("int32(7)", variables);
  // An empty second text marks an expression that must be refused. The blanks in the first rows
  // matter: "[1 -2]" has two elements, "[1 - 2]" is a subtraction. Conversions to integers round
  // halves away from zero and saturate, so int8(-200) is -128.
  const struct {
    const char* text;
    const char* as;  // the same value written plainly
  } kSame[] = {
      {"[1 -2]", "[1, -2]"},
      {"[1 - 2]", "-1"},
      {"[1 -  2]", "-1"},
      {"[1 ; 2]'", ""},
      {"uint64(18446744073709551615)", "intmax('uint64')"},
      {"int8(-200)", "intmin('int8')"},
      {"int32(2.5)", "int32(3)"},
      {"int32(-2.5)", "int32(-3)"},
      {"uint8(NaN)", "uint8(0)"},
      {"['ab'; 'cd']", "reshape(char([97 99 98 100]), 2, 2)"},
      {"$n + 1", "int32(8)"},
      {"[int32(1) 2.6]", "int32([1 3])"},
      {"reshape([1 2 3 4 5 6 7 8], 2, 2, 2)", "reshape([1 2 3 4 5 6 7 8], 2, 2, 2, 1)"},
      {"zeros(1, 0)", "reshape([], 1, 0)"},
      {"char(zeros(1, 0))", "reshape('', 1, 0)"},
  };
  for (const auto& c : kSame) {
    SCOPED_TRACE(c.text);
    if (!*c.as) {
      EXPECT_THROW(Evaluate(c.text, variables), SyntaxError);
      continue;
    }
    // Both sides go through the same evaluator, so an error common to both would not show here.
    // The checks after the loop compare with values written in C++.
    EXPECT_TRUE(Identical(Evaluate(c.text, variables), Evaluate(c.as, variables)))
        << Describe(Evaluate(c.text, variables)) << " / " << Describe(Evaluate(c.as, variables));
  }
  // Compared as bits because a double cannot hold 2^63 - 1; it would round to 2^63.
  EXPECT_EQ(Evaluate("intmax('int64')", variables).Bits(0), 9223372036854775807u);
  EXPECT_EQ(Evaluate("{'N2', 1; 'O2', 2}", variables).dimensions, (std::vector<std::size_t>{2, 2}));
  // The blank inside the brackets separates elements, not arguments, so the list has three.
  EXPECT_EQ(EvaluateArguments("1e6, [300 -1], 'N2'", variables).size(), 3u);
  // An empty list means no arguments, not one empty argument.
  EXPECT_EQ(EvaluateArguments("", variables).size(), 0u);
  // An empty text is 0x0, unlike the 1x0 text made with reshape above.
  EXPECT_EQ(Evaluate("''", variables).dimensions, (std::vector<std::size_t>{0, 0}));
  // Rows of two and one elements cannot be joined.
  EXPECT_THROW(Evaluate("[1 2; 3]", variables), SyntaxError);
  EXPECT_THROW(Evaluate("$missing", variables), SyntaxError);
}

}  // namespace
}  // namespace qel::mex_host
