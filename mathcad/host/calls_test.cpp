// Every registered user function called as a worksheet calls it, with arguments from the
// IAPWS check tables and out of every range, against a direct call of the library function
// on a copy of the library: the value (or the failed call's -1) and the status, the library
// error e + 1, must agree exactly; vectors and texts come in host memory, and only after
// success; the host's floating-point state is back after every call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "support/iapws_data.h"
#include "test_support.h"
#include "wrappers.h"

namespace qel_mathcad_host {
namespace {

// What a direct library call gave, tagged with the way it has to be compared. Integers are widened
// to double, which is exact, so kInteger and kNumber share one comparison with the real part of
// the host's answer.
struct Outcome {
  enum Kind { kNumber, kInteger, kText, kOutputs } kind = kNumber;
  double number = 0;
  std::string text;
  bool nullText = false;
  std::vector<double> outputs;

  static Outcome Number(double v) { return {kNumber, v, {}, false, {}}; }
  static Outcome Integer(int v) { return {kInteger, static_cast<double>(v), {}, false, {}}; }
  // A null text is kept as the empty text, because LastErrorDescription also hands the host an
  // empty text when the library gives null.
  static Outcome Text(const char* t) { return {kText, 0, t ? t : "", t == nullptr, {}}; }
  static Outcome Outputs(const double* o, int n) { return {kOutputs, 0, {}, false, std::vector<double>(o, o + n)}; }
};

// Gives a reference call its arguments by position among the inputs, output pointers not counted.
// It holds a reference, so the vector must outlive it; at() throws if a position does not exist.
struct ReferenceArguments {
  const std::vector<Value>& values;
  double Number(int i) const { return values.at(i).real; }
  // The add-in's own conversion is used, so the direct call gets the integer that this conversion
  // makes of a value such as 2.9. The truncation itself is checked against fixed numbers in
  // IntegerArgumentsAreTruncatedAndImaginaryPartsIgnored.
  std::int32_t Integer(int i) const {
    const mcad::ComplexScalar a{values.at(i).real, values.at(i).imag};
    return qel_mathcad::Integer(&a);
  }
  const char* Text(int i) const { return values.at(i).text.c_str(); }
};

using ReferenceCall = Outcome (*)(void*, const ReferenceArguments&);

// Maps a function name to code that calls it directly. The address comes in as void* because the
// signatures differ, and the entry turns the result into an Outcome. The map is built at the first
// call and then kept.
const std::map<std::string, ReferenceCall>& ReferenceCalls() {
  static const std::map<std::string, ReferenceCall> calls = {
#include "mc_reference_calls.inc"
  };
  return calls;
}

// Compares representations, not values: 0.0 and -0.0 differ here, and a NaN equals a NaN with the
// same bits, neither of which holds for ==.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using State = std::map<std::string, Value>;

// One state per published point of the check tables, in the master table's names.
std::vector<State> CheckTableStates() {
  std::vector<State> states;
  for (const qel::test::CheckState& check : qel::test::CheckTableStates()) {
    State state;
    for (const auto& [name, value] : check) state[name] = Value::Number(value);
    states.push_back(state);
  }
  return states;
}

// A plausible value of every argument name of the master table.
State PlausibleValues() {
  State s;
  const std::pair<const char*, double> numbers[] = {
      {"p", 1e6},       {"T", 450},      {"h", 2.8e6},     {"s", 6500},      {"x", 0.5},     {"rho", 500},
      {"rho0", 500},    {"p0", 1e7},     {"t0", 800},      {"x0", 0.9},      {"p1", 1e6},    {"eff", 0.85},
      {"lambda", 5.893e-7}, {"v", 0.1},  {"u", 2.5e6},     {"cp", 4000},     {"cv", 3000},   {"w", 500},
      {"k", 1.3},       {"joulethompson", 1e-6}, {"thermcond", 0.1}, {"dynvis", 1e-4}, {"kinvis", 1e-7},
      {"prandtle", 1.5}, {"S", 6500},    {"P", 1e7},       {"H", 2.8e6},     {"id", 0},      {"id_looked", 18},
      {"id_looked_for", 0}, {"id_target", 18}, {"id_source", 1}, {"mass", 0.1}, {"volume", 0.5},
      {"tolerance", 2e-12}, {"mode", 1}, {"code", 2},      {"limit", 100},   {"ignored", 1},
  };
  // The imaginary part 0.75 is dropped by ReferenceArguments::Number, so a wrapper that let it
  // into a number would give a different answer.
  for (const auto& [name, value] : numbers) s[name] = Value::Number(value, 0.75);
  for (const char* name : {"gas", "gas_looked"}) s[name] = Value::Text("AirMix");
  s["gas_looked_for"] = Value::Text("N2");
  s["name"] = Value::Text("N2");
  return s;
}

// Every number negated, zero, huge or a tiny negative; integers that no gas or setting
// has, fractional ones; texts that name no gas, do not parse or hold Cyrillic letters.
std::vector<State> HostileStates() {
  // These names take the variant's own integer instead of a multiple of the plausible value: id is
  // 0 there, and no factor would move it away from 0.
  const std::set<std::string> integers = {"id", "id_looked", "id_looked_for", "id_target", "id_source",
                                          "mode", "code", "limit"};
  // One entry makes one whole state. The first turns p = 1e6 into -1e6, id into -7 and the texts
  // into empty ones. Even the factor 1e300 keeps the numbers finite, as the largest plausible
  // value it multiplies is 1e7, giving 1e307.
  const struct {
    double factor;
    double integer;
    const char* text;
  } variants[] = {{-1, -7, ""},
                  {0, 0, "N2;;"},
                  {1e9, 99, "((AirMix"},
                  {-1e-300, 13, "NoSuchGas"},
                  {1.5, 2.9, "\xC2\xEE\xE4\xE0"},
                  {1e300, -0.5, "\xC0\xE7\xEE\xF2 1"}};
  std::vector<State> states;
  for (const auto& v : variants) {
    State s;
    for (const auto& [name, value] : PlausibleValues()) {
      if (value.isText) s[name] = Value::Text(v.text);
      else s[name] = Value::Number(integers.count(name) ? v.integer : value.real * v.factor, -3.5);
    }
    states.push_back(s);
  }
  return states;
}

// Besides labelling failures, this text is the key by which ArgumentSets drops repeated sets, so
// sets that print alike count as one.
std::string Describe(const std::string& function, const std::vector<Value>& arguments) {
  std::string s = function + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i)
    s += (i ? ", " : "") + (arguments[i].isText ? '"' + arguments[i].text + '"' : std::to_string(arguments[i].real));
  return s + ")";
}

// Builds the argument lists for one function: first from the check-table states if asked for, then
// from the plausible state, then from the hostile ones. Without check tables that is at most 1 + 6
// = 7 sets.
std::vector<std::vector<Value>> ArgumentSets(const std::vector<std::string>& names, const std::vector<State>& states,
                                             bool checkTables) {
  static const State plausible = PlausibleValues();
  static const std::vector<State> hostile = HostileStates();
  std::vector<std::vector<Value>> sets;
  std::set<std::string> seen;
  auto consider = [&](const State& s, bool fromCheckTable) {
    // A function without inputs counts as overlapping. All its sets are then the same single 42,
    // of which seen lets one through.
    bool overlap = names.empty();
    for (const std::string& n : names) overlap = overlap || s.count(n);
    // A check-table state that shares no name with the function would yield nothing but plausible
    // values, which are added below anyway.
    if (fromCheckTable && !overlap) return;
    std::vector<Value> arguments;
    // Names the state lacks are filled in: a state with p but no T is called with T = 450. A name
    // missing from the plausible values too would throw, which is why CompareEveryFunction asserts
    // their presence first.
    for (const std::string& n : names) arguments.push_back(s.count(n) ? s.at(n) : plausible.at(n));
    if (names.empty()) arguments.push_back(Value::Number(42, 1));  // the one unread argument
    const std::string key = Describe("", arguments);
    if (seen.insert(key).second) sets.push_back(arguments);
  };
  if (checkTables)
    for (const State& s : states) consider(s, true);
  consider(plausible, false);
  for (const State& s : hostile) consider(s, false);
  return sets;
}

std::map<std::string, ExportRow> RowsByName() {
  std::map<std::string, ExportRow> rows;
  for (const ExportRow& r : ExportTable()) rows[r.name] = r;
  return rows;
}

// Leaves out the output pointers, which a worksheet does not pass because their values come back
// as a vector. The order of the others is kept, as host.Call and ReferenceArguments both go by
// position.
std::vector<std::string> InputNames(const ExportRow& r) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < r.argumentKinds.size(); ++i)
    if (r.argumentKinds[i] != "out") names.push_back(r.argumentNames[i]);
  return names;
}

// Shares one loaded add-in and one separate copy of the library among the tests. The last error
// and the settings live in the library, so two copies let both sides run the same call without
// disturbing each other.
class Calls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new MathcadHost;
    ASSERT_TRUE(host_->Load(AddInPath()));
    reference_ = new ReferenceLibrary;
  }
  static void TearDownTestSuite() {
    delete reference_;
    if (host_) host_->Unload();
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(reference_->Module(), nullptr);
    // Earlier tests may have left other values in the shared host. By the constants of
    // control_word.h, both words mask zero-divide and overflow, and 0x037F selects the 64-bit
    // mantissa.
    host_->callState = qel_mathcad::ControlState{0x1F80, 0x037F};
    host_->failAllocations = false;
  }
  void TearDown() override { Restore(); }
  static void Restore() {
    RestoreSettings(reference_->Module());
    // This is the library the add-in itself uses. GetModuleHandleA adds no reference, so there is
    // nothing to release.
    RestoreSettings(GetModuleHandleA("uboqel6.dll"));
  }

  // Calls every registered function with its argument sets through the host and directly.
  static void CompareEveryFunction(bool checkTables) {
    MathcadHost& host = *host_;
    const std::map<std::string, ExportRow> rows = RowsByName();
    const std::vector<State> states = CheckTableStates();
    // Keeps the test from passing on a missing or nearly empty check table.
    ASSERT_GT(states.size(), 100u);
    int successes = 0, failures = 0;
    for (const RecordCall& c : host.Records()) {
      const std::string function = c.record->name;
      SCOPED_TRACE(function);
      const auto call = ReferenceCalls().find(function);
      // A registered function without a reference call fails the test instead of being passed
      // over.
      ASSERT_NE(call, ReferenceCalls().end());
      void* direct = Procedure<void*>(reference_->Module(), function.c_str());
      ASSERT_NE(direct, nullptr);
      const std::vector<std::string> names = InputNames(rows.at(function));
      for (const std::string& n : names) ASSERT_TRUE(PlausibleValues().count(n)) << "no test value for " << n;
      // These two return the error code as their value, so their status must be 0 even when the
      // code is not: qelSETLASTERROR with 12 answers 12 with status 0.
      const bool errorTest = function != "qelGETLASTERROR" && function != "qelSETLASTERROR";
      for (const std::vector<Value>& arguments : ArgumentSets(names, states, checkTables)) {
        const std::string what = Describe(function, arguments);
        const std::size_t allocations = host.Allocations();
        const Answer got = host.Call(function, arguments);
        // Each side's error is read right after its own call and before Restore, since a later
        // call into the same library may replace it.
        const Answer gotError = host.Call("qelGETLASTERROR", {Value::Number(0)});
        const Outcome want = call->second(direct, ReferenceArguments{arguments});
        const int wantError = reference_->LastError();
        const mcad::Status wantStatus = errorTest && wantError ? static_cast<mcad::Status>(wantError + 1) : 0;
        EXPECT_EQ(got.status, wantStatus) << what;
        EXPECT_EQ(gotError.status, 0u);
        EXPECT_EQ(gotError.real, wantError) << what;
        switch (want.kind) {
          case Outcome::kNumber:
          case Outcome::kInteger:
            EXPECT_TRUE(SameBits(got.real, want.number)) << what << " gives " << got.real << ", directly " << want.number;
            // A scalar result belongs in the real part alone; the wrapper must not write the other
            // half.
            EXPECT_TRUE(got.imagUntouched) << what;
            EXPECT_EQ(host.Allocations(), allocations) << what << ": a scalar function allocated";
            break;
          case Outcome::kOutputs:
            // After an error there is no block, so the rows and values below are compared for
            // error 0 only.
            EXPECT_EQ(got.allocated, wantError == 0) << what;
            if (wantError == 0) {
              EXPECT_EQ(got.rows, want.outputs.size()) << what;
              EXPECT_EQ(got.columns, 1u) << what;
              // This has to stop the test, because the loop indexes got.column up to the expected
              // size.
              ASSERT_EQ(got.column.size(), want.outputs.size()) << what;
              for (std::size_t k = 0; k < want.outputs.size(); ++k)
                EXPECT_TRUE(SameBits(got.column[k], want.outputs[k])) << what << " row " << k;
            }
            break;
          case Outcome::kText:
            EXPECT_EQ(got.allocated, wantError == 0) << what;
            if (wantError == 0) {
              EXPECT_EQ(got.text, want.text) << what;
            }
            break;
        }
        (wantError ? failures : successes)++;
        // Some functions change settings of the library; without this the next set would start
        // from what the last one left, possibly different on the two sides.
        Restore();
      }
    }
    // If all calls failed, little but -1 would have been compared; if none did, the error path
    // would be untested. Both kinds must occur.
    EXPECT_GT(successes, 0);
    EXPECT_GT(failures, 0);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
  }

  // Static because GoogleTest creates a new fixture object for each test, while loading happens
  // once per suite.
  static MathcadHost* host_;
  static ReferenceLibrary* reference_;
};
MathcadHost* Calls::host_ = nullptr;
ReferenceLibrary* Calls::reference_ = nullptr;

// This run adds the check-table points; the two runs with other floating-point states make do with
// the plausible and hostile sets.
TEST_F(Calls, EveryUserFunctionAnswersAsADirectCall) { CompareEveryFunction(true); }

// A host that unmasks the invalid, zero-divide, overflow and denormal exceptions: the
// library's failures and infinities stay inside it, and the host's state is back.
TEST_F(Calls, AHostWithExceptionsUnmaskedGetsTheSameAnswers) {
  // 0x1800 is 0x1F80 without the four mask bits 0x0780, and 0x0370 is 0x037F without 0x000F.
  // Underflow and inexact results stay masked, as ordinary arithmetic raises them constantly.
  host_->callState = qel_mathcad::ControlState{0x1800, 0x0370};
  CompareEveryFunction(false);
}

// A host that rounds toward zero in both units, flushes to zero and treats denormals as
// zero, with the x87 unit at a 24-bit mantissa (32-bit builds): the wrapper changes only the
// exception masks and the precision, the library computes in its own environment, and the
// answers are those of a direct call in the default one.
TEST_F(Calls, AHostRoundingTowardZeroAndFlushingToZeroGetsTheSameAnswers) {
  // 0x6000 within 0x7F80 and 0x0C00 within 0x0C7F select rounding toward zero; 0x8040 is
  // flush-to-zero with denormals-are-zero. EnterLibraryCall makes 0xF9C0 of the SSE value 0xFFC0
  // and, in 32-bit builds, 0x0F73 of the x87 word, so the rounding bits stay set during the call.
  host_->callState = qel_mathcad::ControlState{0x7F80 | 0x8040, 0x0C7F};
  CompareEveryFunction(false);
}

Answer Call(MathcadHost& host, const std::string& name, std::vector<double> reals) {
  std::vector<Value> values;
  for (double r : reals) values.push_back(Value::Number(r));
  return host.Call(name, values);
}

TEST_F(Calls, StatusesAndValuesOfTheErrorFunctions) {
  MathcadHost& h = *host_;
  // A pressure beyond the range: error 2, status 3, the failed value in the real part.
  Answer a = Call(h, "qelCPPT", {1e9, 300});
  EXPECT_EQ(a.status, 3u);
  EXPECT_EQ(a.real, -1.0);
  // The description fails with the pending error and allocates nothing.
  const std::size_t allocations = h.Allocations();
  a = Call(h, "qelGETLASTERRORDESCRIPTION", {0});
  EXPECT_EQ(a.status, 3u);
  EXPECT_EQ(h.Allocations(), allocations);
  // The 5 is not read. The answer 2 is still the error of qelCPPT, so the failed description has
  // not cleared it.
  a = Call(h, "qelGETLASTERROR", {5});
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.real, 2.0);
  // 12 is kept and 13 is stored as 0, so CountErrorCodes in the add-in stops at 13 messages at the
  // latest. 2.9 is cut to 2 before the library sees it, and 1e12 does not fit 32 bits and ends as
  // 0.
  const struct {
    double set, stored;
  } sets[] = {{0, 0}, {13, 0}, {12, 12}, {-1, 0}, {2.9, 2}, {1e12, 0}};
  for (const auto& s : sets) {
    a = Call(h, "qelSETLASTERROR", {s.set});
    EXPECT_EQ(a.status, 0u) << s.set;
    EXPECT_EQ(a.real, s.stored) << s.set;
    EXPECT_EQ(Call(h, "qelGETLASTERROR", {0}).real, s.stored) << s.set;
  }
  Call(h, "qelSETLASTERROR", {0});
  // A successful call must come first, since the description is given only while no error is
  // pending.
  a = Call(h, "qelHPT", {1e5, 300});
  EXPECT_EQ(a.status, 0u);
  a = Call(h, "qelGETLASTERRORDESCRIPTION", {-7});
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.text, "0. No error occured.");
  // Functions not implemented: error 8, status 9.
  for (const char* name : {"qelGETDELTATS", "qelGETINITSTEAMDENSITY"}) {
    a = Call(h, name, {1});
    EXPECT_EQ(a.status, 9u) << name;
    EXPECT_EQ(a.real, -1.0) << name;
  }
  EXPECT_TRUE(h.Problems().empty()) << h.Problems().front();
}

TEST_F(Calls, IntegerArgumentsAreTruncatedAndImaginaryPartsIgnored) {
  MathcadHost& h = *host_;
  // -0.5 must act as 0, which rules out rounding down to -1, and 1.99 must act as 1, which rules
  // out rounding to the nearest integer.
  const struct {
    const char* name;
    std::vector<double> given, same;
  } cases[] = {
      {"qelgCPIDT", {2.9, 300}, {2, 300}},
      {"qelgCPIDT", {-0.5, 300}, {0, 300}},
      {"qelgMMID", {1.99}, {1}},
  };
  for (const auto& c : cases) {
    const Answer a = Call(h, c.name, c.given);
    const Answer b = Call(h, c.name, c.same);
    EXPECT_EQ(a.status, b.status) << c.name;
    EXPECT_TRUE(SameBits(a.real, b.real)) << c.name;
  }
  const Answer real = h.Call("qelHPT", {Value::Number(1e6), Value::Number(400)});
  const Answer complex = h.Call("qelHPT", {Value::Number(1e6, -9e9), Value::Number(400, 1e300)});
  // Success is demanded of both calls, because two failed ones would agree on -1 and prove
  // nothing.
  EXPECT_EQ(real.status, 0u);
  EXPECT_TRUE(SameBits(real.real, complex.real));
  EXPECT_EQ(complex.status, 0u);
}

TEST_F(Calls, VectorResultsAndTheirRows) {
  MathcadHost& h = *host_;
  if (!h.Find("qelVUSHCVWDERPTPT") || !h.Find("qelPTHS")) GTEST_SKIP() << "not built";
  Answer a = Call(h, "qelVUSHCVWDERPTPT", {1e5, 300});
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.rows, 14u);
  EXPECT_EQ(a.columns, 1u);
  ASSERT_EQ(a.column.size(), 14u);
  // Ties rows to their meaning: row 0 must equal qelVPT and row 3 qelHPT at the same point, bit
  // for bit, so a shifted or reordered vector fails.
  EXPECT_TRUE(SameBits(a.column[0], Call(h, "qelVPT", {1e5, 300}).real));
  EXPECT_TRUE(SameBits(a.column[3], Call(h, "qelHPT", {1e5, 300}).real));
  // A round trip: the values at 3e6 and 500 go into qelPTHS, which must return those two numbers
  // in that order. Tolerances are used because the way back need not hit the last bit.
  const double h0 = Call(h, "qelHPT", {3e6, 500}).real;
  const double s0 = Call(h, "qelSPT", {3e6, 500}).real;
  a = Call(h, "qelPTHS", {h0, s0});
  EXPECT_EQ(a.status, 0u);
  ASSERT_EQ(a.column.size(), 2u);
  EXPECT_NEAR(a.column[0], 3e6, 1e-3);
  EXPECT_NEAR(a.column[1], 500, 1e-6);
  EXPECT_TRUE(h.Problems().empty()) << h.Problems().front();
}

TEST_F(Calls, AHostOutOfMemoryGetsMessageTen) {
  MathcadHost& h = *host_;
  h.failAllocations = true;
  if (h.Find("qelVUSHCVWDERPTPT")) {
    EXPECT_EQ(Call(h, "qelVUSHCVWDERPTPT", {1e5, 300}).status, 10u);
  }
  // LastErrorDescription returns a pending error before it allocates, so the error is cleared to
  // make sure that status 10 comes from the allocation.
  Call(h, "qelSETLASTERROR", {0});
  EXPECT_EQ(Call(h, "qelGETLASTERRORDESCRIPTION", {0}).status, 10u);
  // Message 10 is the library's text of code 9.
  ASSERT_FALSE(h.Tables().empty());
  // The table is indexed from 0 and statuses count from 1, so status 10 shows entry 9. rfind with
  // position 0 tests whether the text starts with the prefix.
  EXPECT_EQ(h.Tables().back().texts.at(9).rfind("9. ", 0), 0u);
  // Scalar functions need no host memory, so they still succeed while allocations fail.
  const Answer scalar = Call(h, "qelHPT", {1e5, 300});
  EXPECT_EQ(scalar.status, 0u);
  h.failAllocations = false;
}

}  // namespace
}  // namespace qel_mathcad_host
