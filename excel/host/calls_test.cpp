// Every registered worksheet function called through the host as a cell formula calls it,
// with arguments from the IAPWS check tables and with arguments out of range, against a
// direct call of the library function: the value or the library's -1, and its last error,
// must agree exactly. The direct calls go to a copy of the library under another file
// name, so that they run on a global state of their own that sees the same calls in the
// same order (the settings and gas functions change that state).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "host_test_support.h"
#include "qel_types.h"
#include "support/iapws_data.h"
#include "text.h"

namespace qel_excel_host {
namespace {

// A direct call's answer.
struct Outcome {
  // The kind says which of the other fields holds the answer; kInteger shares number with kNumber,
  // since a worksheet shows both as plain numbers.
  enum Kind { kNumber, kInteger, kText, kNullText, kWideText, kOutputs } kind = kNumber;
  double number = 0;
  std::string text;
  std::u16string wide;
  std::vector<double> outputs;

  static Outcome Number(double v) { return {kNumber, v, {}, {}, {}}; }
  static Outcome Integer(int v) { return {kInteger, static_cast<double>(v), {}, {}, {}}; }
  // A null pointer gets a kind of its own instead of an empty text, because the worksheet shows
  // the two differently: an error value for null, an empty cell text for "".
  static Outcome Text(const char* t) { return t ? Outcome{kText, 0, t, {}, {}} : Outcome{kNullText, 0, {}, {}, {}}; }
  static Outcome WideText(const QelWChar* t) {
    Outcome o{kWideText, 0, {}, {}, {}};
    // A null pointer ends the loop at once and leaves an empty wide text; unlike Text, there is no
    // separate kind for it.
    for (; t && *t; ++t) o.wide.push_back(static_cast<char16_t>(*t));
    return o;
  }
  // The n values are copied, so the outcome does not depend on the caller's array afterwards.
  static Outcome Outputs(const double* o, int n) { return {kOutputs, 0, {}, {}, std::vector<double>(o, o + n)}; }
};

// Gives a table entry its arguments by position and C++ type. It holds only a reference, so the
// cells must outlive it, and at() throws when an entry asks for more arguments than the case has.
struct ReferenceArguments {
  const std::vector<Cell>& cells;
  double Number(int i) const { return cells.at(i).number; }
  int32_t Integer(int i) const { return static_cast<int32_t>(cells.at(i).number); }
  // The pointer leads into the cell's own string and stays valid as long as the argument list is
  // unchanged.
  const char* Text(int i) const { return cells.at(i).text.c_str(); }
};

using ReferenceCall = Outcome (*)(void*, const ReferenceArguments&);

// Maps a worksheet function name to the code that calls it directly. The void pointer passed to an
// entry is the function's address in the reference copy, so the same entry would serve any loaded
// copy of the library.
const std::map<std::string, ReferenceCall>& ReferenceCalls() {
  static const std::map<std::string, ReferenceCall> calls = {
#include "xl_reference_calls.inc"
  };
  return calls;
}

// The library under another file name: its own global context.
class ReferenceLibrary {
 public:
  // The process id in the file name keeps test programs that run at the same time from overwriting
  // each other's copy. If copying or loading fails, Module() stays null, which the fixture asserts
  // against.
  ReferenceLibrary() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    path_ = std::string(folder) + "qel_excel_reference_" + std::to_string(GetCurrentProcessId()) + ".dll";
    if (CopyFileA((ProgramFolder() + "UBOQEL6.dll").c_str(), path_.c_str(), FALSE))
      module_ = LoadLibraryA(path_.c_str());
  }
  ~ReferenceLibrary() {
    // The module is unloaded first, because Windows refuses to delete the file of a loaded DLL.
    if (module_) FreeLibrary(module_);
    DeleteFileA(path_.c_str());
  }
  HMODULE Module() const { return module_; }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

int LastError(HMODULE module) {
  auto get = Procedure<int32_t(QEL_CALL*)()>(module, "qelGETLASTERROR");
  // -1 stands for a module without the function.
  return get ? get() : -1;
}

// The default settings, set again after every case on both sides.
void RestoreSettings(HMODULE module) {
  // Each setter is looked up by name and skipped when the module lacks it, so one routine serves
  // both the library under test and its copy.
  if (auto f = Procedure<double(QEL_CALL*)(double)>(module, "qelSETTOLERANCE")) f(2e-12);
  for (const char* name : {"qelSETTOLERANCEMODE", "qelSETCHECKRANGEMODE"})
    if (auto f = Procedure<int32_t(QEL_CALL*)(int32_t)>(module, name)) f(1);
  if (auto f = Procedure<int32_t(QEL_CALL*)(int32_t)>(module, "qelSETMAXITERATION")) f(100);
}

// What the worksheet must show for a direct call's answer.
Cell Expected(const Outcome& o, int lastError) {
  switch (o.kind) {
    case Outcome::kNumber:
      // A cell cannot hold an infinity or a NaN, so the expected value is #NUM!, the same
      // conversion that ExcelHost::Result makes for type B.
      return std::isfinite(o.number) ? Cell::Number(o.number) : Cell::Error(xl::kErrNum);
    case Outcome::kInteger:
      return Cell::Number(o.number);
    case Outcome::kText:
      // A counted text has one length byte, so at most 255 characters reach the cell.
      return Cell::Text(o.text.substr(0, 255));
    case Outcome::kNullText:
      return Cell::Error(xl::kErrValue);
    case Outcome::kWideText: {
      std::string narrow;
      for (char16_t c : o.wide) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      return Cell::Text(narrow.substr(0, 255));
    }
    case Outcome::kOutputs: {
      Cell a;
      a.kind = Cell::kArray;
      a.rows = 1;
      a.columns = static_cast<int>(o.outputs.size());
      // A nonzero last error turns all cells into #VALUE!, whatever numbers the function left in
      // its outputs; the array keeps its size.
      for (double v : o.outputs) a.cells.push_back(lastError ? Cell::Error(xl::kErrValue) : Cell::Number(v));
      return a;
    }
  }
  return Cell{};
}

using State = std::map<std::string, Cell>;

// One state per published point of the check tables, its names in the worksheet's
// vocabulary.
std::vector<State> CheckTableStates() {
  // Names that differ only between the check tables and the worksheet; a name not listed here,
  // such as p or h, is taken over unchanged.
  const std::map<std::string, std::string> kWorksheetNames = {
      {"T", "t"}, {"rho", "r"}, {"rho0", "r0"}, {"cp", "Cp"}, {"cv", "Cv"}, {"dynvis", "dv"},
      {"thermcond", "tc"}, {"lambda", "wavelength"},
  };
  std::vector<State> states;
  for (const qel::test::CheckState& check : qel::test::CheckTableStates()) {
    State state;
    for (const auto& [name, value] : check) {
      const auto worksheet = kWorksheetNames.find(name);
      state[worksheet == kWorksheetNames.end() ? name : worksheet->second] = Cell::Number(value);
    }
    states.push_back(state);
  }
  return states;
}

// A plausible value of every argument name, for the names a state lacks.
State PlausibleValues() {
  // Argument names of the registered functions must appear here: the main test asserts it, and
  // ArgumentSets would otherwise throw at its lookup.
  State s;
  const std::pair<const char*, double> numbers[] = {
      {"p", 1e6},       {"t", 450},        {"h", 2.8e6},     {"s", 6500},           {"x", 0.5},
      {"r", 500},       {"r0", 500},       {"p0", 1e7},      {"t0", 800},           {"x0", 0.9},
      {"p1", 1e6},      {"eff", 0.85},     {"wavelength", 5.893e-7}, {"v", 0.1},    {"u", 2.5e6},
      {"Cp", 4000},     {"Cv", 3000},      {"w", 500},       {"k", 1.3},            {"jt", 1e-6},
      {"tc", 0.1},      {"dv", 1e-4},      {"kv", 1e-7},     {"pr", 1.5},           {"id", 0},
      {"id_looked", 18}, {"id_looked_for", 0}, {"id_target", 18}, {"id_source", 1}, {"mass", 0.1},
      {"volume", 0.5},  {"tolerance", 2e-12}, {"mode", 1},    {"ErrCode", 2},        {"maxiteration", 100},
      {"delta", 1},
  };
  for (const auto& [name, value] : numbers) s[name] = Cell::Number(value);
  s["gas_specification"] = Cell::Text("AirMix");
  s["gas_spec_looked"] = Cell::Text("AirMix");
  s["gas_spec_looked_for"] = Cell::Text("N2");
  s["name"] = Cell::Text("N2");
  return s;
}

// States out of every range: every number negated, zero, huge or a tiny negative; the
// integers of identifiers, modes, codes and limits that no gas or setting has; texts that
// name no gas or do not parse.
std::vector<State> HostileStates() {
  // These arguments take v.integer instead of a product. A maxiteration of 100 times 1e9 exceeds
  // 32 bits and a mode of 1 times -1e-300 is no whole number; the host would refuse both with
  // #VALUE! and never call the function.
  const std::set<std::string> integers = {"id", "id_looked", "id_looked_for", "id_target", "id_source",
                                          "mode", "ErrCode", "maxiteration"};
  // For p = 1e6 the four rows give -1e6, 0, 1e15 and -1e-294; an id becomes -7, 0, 99 and 13.
  const struct {
    double factor;
    double integer;
    const char* text;
  } variants[] = {{-1, -7, ""}, {0, 0, "N2;;"}, {1e9, 99, "((AirMix"}, {-1e-300, 13, "NoSuchGas"}};
  std::vector<State> states;
  for (const auto& v : variants) {
    State s;
    for (const auto& [name, value] : PlausibleValues()) {
      if (value.kind == Cell::kText) s[name] = Cell::Text(v.text);
      else s[name] = Cell::Number(integers.count(name) ? v.integer : value.number * v.factor);
    }
    states.push_back(s);
  }
  return states;
}

// Builds the argument lists of one function: first from the given states, then the plausible
// values, then the hostile ones. Lists that come out equal are kept once, at their first place.
std::vector<std::vector<Cell>> ArgumentSets(const std::vector<std::string>& names, const std::vector<State>& states) {
  static const State plausible = PlausibleValues();
  static const std::vector<State> hostile = HostileStates();
  std::vector<std::vector<Cell>> sets;
  std::set<std::string> seen;
  auto consider = [&](const State& s, bool fromCheckTable) {
    // A function without arguments counts as overlapping, so it gets one empty list from the first
    // state; the later ones have the same empty key and are dropped.
    bool overlap = names.empty();
    for (const std::string& n : names) overlap = overlap || s.count(n);
    // A check state that shares no name with the function would yield nothing but plausible
    // values, and those are added separately below.
    if (fromCheckTable && !overlap) return;
    std::vector<Cell> arguments;
    std::string key;
    for (const std::string& n : names) {
      // Arguments that the state lacks are filled in, so a state with only p and t still serves a
      // function of p and x, with x = 0.5.
      arguments.push_back(s.count(n) ? s.at(n) : plausible.at(n));
      // Describe prints numbers with 17 digits, enough to tell any two different doubles apart, so
      // only truly equal lists share a key.
      key += Describe(arguments.back()) + ";";
    }
    if (seen.insert(key).second) sets.push_back(arguments);
  };
  for (const State& s : states) consider(s, true);
  consider(plausible, false);
  for (const State& s : hostile) consider(s, false);
  return sets;
}

std::string Describe(const std::string& function, const std::vector<Cell>& arguments) {
  std::string s = function + "(";
  for (std::size_t i = 0; i < arguments.size(); ++i) s += (i ? ", " : "") + qel_excel_host::Describe(arguments[i]);
  return s + ")";
}

// Opens the add-in once for the whole suite and keeps one reference copy beside it. Tests share
// both, so the settings are put back after each test, and the two libraries have to see the same
// state-changing calls to stay comparable.
class Calls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new ExcelHost;
    ASSERT_TRUE(host_->Open(AddInPath()));
    reference_ = new ReferenceLibrary;
    ASSERT_NE(reference_->Module(), nullptr) << "no copy of the library: " << GetLastError();
  }
  static void TearDownTestSuite() {
    delete reference_;
    // Remove comes before the delete, because xlAutoRemove calls back into the host to unregister
    // its functions.
    if (host_) host_->Remove();
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(reference_->Module(), nullptr);
  }
  void TearDown() override {
    RestoreSettings(reference_->Module());
    // The lookup goes by file name, so it finds the library the add-in uses and not the copy,
    // which is loaded under a different name.
    RestoreSettings(GetModuleHandleA("uboqel6.dll"));
  }
  static ExcelHost* host_;
  static ReferenceLibrary* reference_;
};
ExcelHost* Calls::host_ = nullptr;
ReferenceLibrary* Calls::reference_ = nullptr;

TEST_F(Calls, EveryRegisteredFunctionAnswersAsADirectCall) {
  ExcelHost& host = *host_;
  const HMODULE reference = reference_->Module();
  const HMODULE library = GetModuleHandleA("uboqel6.dll");
  ASSERT_NE(library, nullptr);
  const std::vector<State> states = CheckTableStates();
  // Guards against a check table that was not read: the comparisons below would still pass, but on
  // the plausible and hostile values alone.
  ASSERT_GT(states.size(), 100u);
  int successes = 0, failures = 0;
  for (const Registration& r : host.Registrations()) {
    const std::string function = r.FunctionText();
    SCOPED_TRACE(function);
    const auto call = ReferenceCalls().find(function);
    ASSERT_NE(call, ReferenceCalls().end());
    void* direct = Procedure<void*>(reference, function.c_str());
    ASSERT_NE(direct, nullptr);
    // Field 4 of a registration is the argument list shown to the user, such as "p, t"; its names
    // choose the test values.
    const std::vector<std::string> names = Split(r.Field(4), ", ");
    // Checked before ArgumentSets runs, so that an unknown name is reported by name instead of as
    // an exception.
    for (const std::string& n : names) ASSERT_TRUE(PlausibleValues().count(n)) << "no test value for " << n;
    const std::vector<std::vector<Cell>> sets = ArgumentSets(names, states);
    ASSERT_FALSE(sets.empty());
    for (const std::vector<Cell>& arguments : sets) {
      const Cell got = host.Call(function, arguments);
      // Read directly after the call, before anything else can change the last error, and in the
      // same order as on the reference side below.
      const Cell gotError = host.Call("qelGETLASTERROR", {});
      const Outcome want = call->second(direct, ReferenceArguments{arguments});
      const int wantError = LastError(reference);
      const Cell expected = Expected(want, wantError);
      EXPECT_TRUE(Same(got, expected)) << Describe(function, arguments) << " gives " << qel_excel_host::Describe(got)
                                       << ", directly " << qel_excel_host::Describe(expected);
      EXPECT_TRUE(Same(gotError, Cell::Number(wantError)))
          << Describe(function, arguments) << " leaves " << qel_excel_host::Describe(gotError) << ", directly "
          << wantError;
      (wantError ? failures : successes)++;
      // Restored after each argument list, since the function just called may itself be a setter:
      // qelSETMAXITERATION also runs with -7, 0 and 99, which would alter the iterations of later
      // cases.
      RestoreSettings(reference);
      RestoreSettings(library);
    }
  }
  // Both counters must move; a run in which all calls failed, or none did, would compare only one
  // kind of answer.
  EXPECT_GT(successes, 0);
  EXPECT_GT(failures, 0);
  // front() is evaluated only when the expectation fails, and then the list has at least one
  // entry.
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

// The cells of the array functions against the worksheet functions of their single
// quantities: the order of the cells.
TEST_F(Calls, ArrayCellsStandInTheOrderOfTheirQuantities) {
  // The k-th name is the function whose value cell k must show; an empty name leaves the cell
  // unchecked. Only the leading cells are listed: qelVUSHCVWDERPTPT has 14 columns, of which the
  // first six are compared.
  const std::map<std::string, std::vector<std::string>> singles = {
      {"qelPTHS", {"qelPHS", "qelTHS"}},       {"qelPT1HS", {"qelP1HS", "qelT1HS"}},
      {"qelPT2HS", {"qelP2HS", "qelT2HS"}},    {"qelPT3HS", {"qelP3HS", "qelT3HS"}},
      {"qelPT5HS", {"qelP5HS", "qelT5HS"}},    {"qelRT3HS", {"", "qelT3HS"}},
      {"qelTXSHS", {"qelTSHS", "qelXHS"}},     {"qelVUSHCVWDERPTPT", {"qelVPT", "qelUPT", "qelSPT", "qelHPT", "qelCVPT", "qelWPT"}},
      {"qelVUSHCVWDERPT1PT", {"qelV1PT", "qelU1PT", "qelS1PT", "qelH1PT", "qelCV1PT", "qelW1PT"}},
      {"qelVUSHCVWDERPT2PT", {"qelV2PT", "qelU2PT", "qelS2PT", "qelH2PT", "qelCV2PT", "qelW2PT"}},
      {"qelVUSHCVWDERPT3PT", {"qelV3PT", "qelU3PT", "qelS3PT", "qelH3PT", "qelCV3PT", "qelW3PT"}},
      {"qelVUSHCVWDERPT5PT", {"qelV5PT", "qelU5PT", "qelS5PT", "qelH5PT", "qelCV5PT", "qelW5PT"}},
      {"qelVUSHCVWDERPT3RT", {"", "qelU3RT", "qelS3RT", "qelH3RT", "qelCV3RT", "qelW3RT"}},
      {"qelVUSHCVWDERPTMSPT", {"qelVMSPT", "qelUMSPT", "qelSMSPT", "qelHMSPT", "qelCVMSPT", "qelWMSPT"}},
      {"qelVUSHCVWDERPTSST", {"qelVSST", "qelUSST", "qelSSST", "qelHSST", "qelCVSST", "qelWSST"}},
      {"qelVUSHCVWDERPTSWT", {"qelVSWT", "qelUSWT", "qelSSWT", "qelHSWT", "qelCVSWT", "qelWSWT"}},
  };
  ExcelHost& host = *host_;
  const std::vector<State> states = CheckTableStates();
  int compared = 0;
  for (const auto& [array, quantities] : singles) {
    const Registration* r = host.Find(array);
    if (!r) continue;  // not built yet
    SCOPED_TRACE(array);
    for (const std::vector<Cell>& arguments : ArgumentSets(Split(r->Field(4), ", "), states)) {
      const Cell cells = host.Call(array, arguments);
      ASSERT_EQ(cells.kind, Cell::kArray);
      // On an error all cells of the array are errors, so the first one tells whether there is
      // anything to compare.
      if (cells.cells[0].kind != Cell::kNumber) continue;
      for (std::size_t k = 0; k < quantities.size(); ++k) {
        if (quantities[k].empty() || !host.Find(quantities[k])) continue;
        const Cell single = host.Call(quantities[k], arguments);
        // The single function may refuse a point that the array function accepts; such a point
        // says nothing about the order.
        if (single.kind != Cell::kNumber) continue;
        // Relative agreement, with a small absolute floor for quantities that are a
        // cancellation residue, such as u = h - p v of the liquid at the triple point.
        EXPECT_NEAR(cells.cells[k].number, single.number, 1e-9 * std::fabs(single.number) + 1e-9)
            << Describe(array, arguments) << " cell " << k << " against " << quantities[k];
        ++compared;
      }
    }
  }
  // Missing functions and refused points are passed over above, so without this check the test
  // could pass having compared nothing.
  EXPECT_GT(compared, 0);
}

TEST_F(Calls, AllPropertiesAtPressureAndTemperature) {
  // The outcome must be uniform: all 14 cells are numbers for a valid state, and all are #VALUE!
  // for one out of range, such as 200 K or a negative pressure.
  if (!host_->Find("qelVUSHCVWDERPTPT")) GTEST_SKIP() << "not built";
  const struct {
    double p, t;
    bool valid;
  } cases[] = {{1e5, 300, true}, {1e5, 200, false}, {3e6, 500, true}, {-1, 300, false}};
  for (const auto& c : cases) {
    const Cell cells = host_->Call("qelVUSHCVWDERPTPT", {Cell::Number(c.p), Cell::Number(c.t)});
    ASSERT_EQ(cells.kind, Cell::kArray);
    EXPECT_EQ(cells.rows, 1);
    ASSERT_EQ(cells.columns, 14);
    for (const Cell& cell : cells.cells) {
      if (c.valid) {
        EXPECT_EQ(cell.kind, Cell::kNumber) << c.p << ", " << c.t;
      } else {
        EXPECT_TRUE(Same(cell, Cell::Error(xl::kErrValue))) << c.p << ", " << c.t << ": " << Describe(cell);
      }
    }
  }
}

TEST_F(Calls, TheWideDescriptionShowsItsWholeText) {
  if (!host_->Find("qelGETLASTERRORDESCRIPTIONW")) GTEST_SKIP() << "not built";
  for (int code = 0; code <= 12; ++code) {
    // Sets the error whose description is read next; the setter must hand the code back, which
    // shows that it was accepted.
    ASSERT_TRUE(Same(host_->Call("qelSETLASTERROR", {Cell::Number(code)}), Cell::Number(code)));
    const Cell wide = host_->Call("qelGETLASTERRORDESCRIPTIONW", {});
    const Cell narrow = host_->Call("qelGETLASTERRORDESCRIPTION", {});
    ASSERT_EQ(wide.kind, Cell::kText) << code;
    // Catches a wide text passed on as if it were narrow: the second byte of an ASCII character in
    // UTF-16 is zero, so such a text would end after one character.
    EXPECT_GT(wide.text.size(), 1u) << code;
    EXPECT_EQ(wide.text, narrow.text) << code;
    if (code == 12) {
      EXPECT_EQ(wide.text, "12. Gas not found.");
    }
  }
}

TEST(NarrowText, CopiesTheWideTextInto1252) {
  // Longer than the 255 characters that fit the buffer with its terminator; the null narrow text
  // in the last case stands for the expected 255 letters.
  const std::u16string longText(300, u'a');
  const struct {
    const char16_t* wide;
    const char* narrow;
  } cases[] = {
      {nullptr, ""},
      {u"", ""},
      {u"12. Gas not found.", "12. Gas not found."},
      {u"caf\u00e9 J/(kg\u00b7K) \u20ac", "caf\xe9 J/(kg\xb7K) \x80"},
      {u"\u4e00", "?"},
      {longText.c_str(), nullptr},
  };
  for (const auto& c : cases) {
    char buffer[256];
    // Filled with a visible letter, so that a missing terminator shows up as trailing x's instead
    // of being hidden by zeros that were already there.
    std::memset(buffer, 'x', sizeof buffer);
    const char* text = qel_excel::NarrowText(reinterpret_cast<const QelWChar*>(c.wide), buffer);
    // The result must be the caller's buffer, also for a null input, so that it can be returned
    // without a further check.
    EXPECT_EQ(text, buffer);
    EXPECT_EQ(std::string(text), c.narrow ? std::string(c.narrow) : std::string(255, 'a'));
  }
}

}  // namespace
}  // namespace qel_excel_host
