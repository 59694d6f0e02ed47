// The add-in as Excel opens and removes it: every built function of the master table
// registered in the order of the internal object positions with its texts, nothing left
// behind by removal, and the same again when the add-in is loaded a second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "host_test_support.h"
#include "registration.h"

namespace qel_excel_host {
namespace {

// Names that the master table may mark as built but that must stay out of the worksheet.
// BuiltWorksheetFunctions subtracts them from the expected list, and
// FunctionsWithoutWorksheetUseAreNotRegistered proves their absence, so a name added here must
// also have no row in the registration table.
const std::set<std::string> kNotRegistered = {"qelgGETGASDATA", "qelgGSGS", "qelgGSID", "qelGETINTERNALOBJECT",
                                              "qelSHOWABOUT", "qelSHOWQELHELP"};
// Ten leading fields, from module to function help, plus twenty argument helps. XlRegister passes
// all of them even for a function without arguments, so the count does not vary by row.
constexpr std::size_t kRegisterArguments = 30;

// Function texts of the built rows that a worksheet can use, in position order.
std::vector<std::string> BuiltWorksheetFunctions() {
  std::vector<ExportRow> rows = ExportTable();
  // The file's own row order is not relied on. std::sort leaves rows with equal positions in no
  // fixed order, so the positions of built rows have to differ.
  std::sort(rows.begin(), rows.end(), [](const ExportRow& a, const ExportRow& b) { return a.position < b.position; });
  std::vector<std::string> names;
  for (const ExportRow& r : rows)
    if (r.built && !kNotRegistered.count(r.name)) names.push_back(r.name);
  return names;
}

// Gives each test its own host with the add-in already open. The host member is constructed before
// SetUp runs, so the callback handler is in place when xlAutoOpen starts registering. A failed
// ASSERT in SetUp keeps the test body from running.
class Opened : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Open(AddInPath())) << "the add-in did not open: " << GetLastError(); }
  ExcelHost host;
};

TEST_F(Opened, EveryBuiltFunctionIsRegisteredInPositionOrder) {
  const std::vector<std::string> expected = BuiltWorksheetFunctions();
  ASSERT_FALSE(expected.empty());
  // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(host.Registrations().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(host.Registrations()[i].FunctionText(), expected[i]) << "row " << i;
    // The host keys names in lower case. count() comes first because at() throws for an absent
    // name; the mapped value must be true, meaning visible.
    EXPECT_TRUE(host.Names().count(Lower(expected[i])) && host.Names().at(Lower(expected[i]))) << expected[i];
  }
  EXPECT_EQ(host.Names().size(), expected.size());
  // front() is evaluated only when the expectation fails, and then the list has at least one
  // entry.
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

TEST_F(Opened, EveryRegistrationCarriesTheTextsOfItsRow) {
  const std::vector<ExpectedRegistration> expected = ExpectedRegistrations();
  ASSERT_EQ(host.Registrations().size(), expected.size());
  // Rows are matched by index, not by name, so the generator's file must list the functions in the
  // order in which the add-in registers them.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Registration& r = host.Registrations()[i];
    const ExpectedRegistration& e = expected[i];
    SCOPED_TRACE(e.functionText);
    ASSERT_EQ(r.fields.size(), kRegisterArguments);
    EXPECT_EQ(r.Field(0), e.module);
    EXPECT_EQ(r.Field(1), e.procedure);
    EXPECT_EQ(r.Field(2), e.typeText);
    EXPECT_EQ(r.Field(3), e.functionText);
    EXPECT_EQ(r.Field(4), e.argumentText);
    // Macro type "1" registers a visible worksheet function; the second half of a removal uses "0"
    // for hidden ones.
    EXPECT_EQ(r.Field(5), "1");
    EXPECT_EQ(r.Field(6), e.category);
    EXPECT_EQ(r.Field(7), "");
    // The shortcut text, which XlRegister leaves empty for all rows.
    EXPECT_EQ(r.Field(8), e.helpTopic);
    // REGISTER takes the help topic before the function help, while the generator's file has them
    // the other way round; hence fields 8 and 9 are compared crosswise to the file's order.
    EXPECT_EQ(r.Field(9), e.functionHelp);
    // Split returns no parts for an empty text, so a function without arguments agrees with an
    // empty list of helps; "p, t" gives two parts and needs two helps.
    EXPECT_EQ(Split(e.argumentText, ", ").size(), e.argumentHelps.size());
    for (std::size_t k = 0; k < e.argumentHelps.size(); ++k) EXPECT_EQ(r.Field(10 + k), e.argumentHelps[k]) << k;
  }
}

TEST_F(Opened, ArgumentHelpsOfOneRowDoNotReachTheNext) {
  // Rows of five arguments stand before rows of two: every help after a row's own is empty.
  for (const Registration& r : host.Registrations()) {
    // The number of arguments comes from the registration itself, not from the generator's file.
    // For "p, t" own is 2, so fields 12 to 29 must be empty.
    const std::size_t own = Split(r.Field(4), ", ").size();
    for (std::size_t k = 10 + own; k < r.fields.size(); ++k)
      EXPECT_EQ(r.Field(k), "") << r.FunctionText() << " argument help " << k - 10;
  }
}

// A byte-counted copy of a text, kept for the life of the test program.
const char* Counted(const std::string& text) {
  // Holds pointers to the strings rather than the strings: when the vector grows, only the
  // pointers move, and the addresses already handed out by c_str() stay valid.
  static std::vector<std::unique_ptr<std::string>> kept;
  // The first byte is the length, so "uboqel6.dll" is stored as a byte of value 11 followed by its
  // 11 characters. One byte can count no more than 255.
  kept.push_back(std::make_unique<std::string>(1, static_cast<char>(text.size())));
  *kept.back() += text;
  return kept.back()->c_str();
}

TEST(RegisterRows, TheHelpsOfALongerRowDoNotReachTheRowsAfterIt) {
  // No add-in is opened here. The host's constructor installs the callback handler, so it must
  // exist before XlRegister is called directly from the test program.
  ExcelHost host;
  // The lengths fall from 5 to 2 to 0 so that leftovers would show: XlRegister reuses one static
  // array of helps, and without a fresh fill row 1 would still carry C, D and E.
  const std::vector<std::vector<std::string>> helps = {{"A", "B", "C", "D", "E"}, {"F", "G"}, {}};
  // Three different procedures, because XlUnregister looks up each row's id by module and
  // procedure.
  const char* procedures[] = {"qelCPPT", "qelCVPT", "qelHPT"};
  std::vector<qel_excel::XlRegistrationRow> rows;
  for (std::size_t i = 0; i < helps.size(); ++i) {
    qel_excel::XlRegistrationRow row{Counted("uboqel6.dll"), Counted(procedures[i]), Counted("BBB"),
                                     Counted("row" + std::to_string(i)), Counted(""), Counted("QEL (General)"),
                                     Counted("help"), Counted("topic"), static_cast<int>(helps[i].size()), {}};
    for (std::size_t k = 0; k < helps[i].size(); ++k) row.argumentHelps[k] = Counted(helps[i][k]);
    rows.push_back(row);
  }
  qel_excel::XlRegister(rows, Counted("1"));
  ASSERT_EQ(host.Registrations().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Registration& r = host.Registrations()[i];
    ASSERT_EQ(r.fields.size(), kRegisterArguments);
    // Checks all twenty help slots: in row 1, slots 0 and 1 hold F and G and slots 2 to 19 must be
    // empty.
    for (std::size_t k = 0; k < 20; ++k)
      EXPECT_EQ(r.Field(10 + k), k < helps[i].size() ? helps[i][k] : "") << "row " << i << " help " << k;
  }
  qel_excel::XlUnregister(rows);
  EXPECT_TRUE(host.Registrations().empty());
  EXPECT_TRUE(host.Names().empty());
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

// Expected texts of one function, written out by hand, so that they also check what the
// generator's file and the registration table might both have wrong.
struct TellingRow {
  const char* function;
  const char* module;
  const char* typeText;
  const char* argumentText;
  const char* category;
  const char* functionHelp;  // null: not checked
  const char* helpTopic;
};

TEST_F(Opened, TellingRowsOfTheTable) {
  // In the type text the first letter is the result and the rest are the arguments: JBB returns an
  // int from two doubles, BCC a double from two texts. Texts are compared as Windows-1252 bytes,
  // in which \xB7 is the middle dot.
  const TellingRow rows[] = {
      {"qelCPPT", "uboqel6.dll", "BBB", "p, t", "QEL (General)", nullptr, "uboqel6.chm!7"},
      {"qelCPHS", "uboqel6.dll", "BBB", "h, s", "QEL (General)",
       "Specific isobaric heat capacity [J/(kg\xB7K)] as function of specific enthalpy h [J/kg], specific entropy s "
       "[J/(kg\xB7K)]",
       "uboqel6.chm!284"},
      {"qelCP1PT", "uboqel6.dll", "BBB", "p, t", "QEL (Source)",
       "Specific isobaric heat capacity in IF-97 region 1 [J/(kg\xB7K)] as function of pressure p [Pa], temperature t "
       "[K]",
       "uboqel6.chm!108"},
      {"qelPTHS", "qelexcel.x64.xll", "RBB", "h, s", "QEL (General)",
       "Properties calculation result as function of specific enthalpy h [J/kg], specific entropy s [J/(kg\xB7K)]",
       "uboqel6.chm!277"},
      {"qelVUSHCVWDERPTPT", "qelexcel.x64.xll", "RBB", "p, t", "QEL (General)", nullptr, "uboqel6.chm!2"},
      {"qelVUSHCVWDERPTSST", "qelexcel.x64.xll", "RB", "t", "QEL (Saturation Line)", nullptr, "uboqel6.chm!202"},
      {"qelWATERSTATEAREA2", "uboqel6.dll", "JBB", "p, t", "QEL (Source)",
       "IF-97 region (version 2) as function of pressure p [Pa], temperature t [K]", "uboqel6.chm!101"},
      {"qelgVFGSGS", "uboqel6.dll", "BCC", "gas_spec_looked, gas_spec_looked_for", "QEL (Gases)",
       "Volume fraction (VF) of gas as function of primary gas specification gas_spec_looked, gas specification "
       "looked for gas_spec_looked_for",
       "uboqel6.chm!430"},
      {"qelGETLASTERROR", "uboqel6.dll", "J", "", "QEL (System)", "Last error code", "uboqel6.chm!236"},
      {"qelGETABSOLUTEGASCONSTANT", "uboqel6.dll", "B", "", "QEL (System)", "Absolute gas constant [J/(mole\xB7K)]",
       "uboqel6.chm!303"},
      {"qelSETTOLERANCE", "uboqel6.dll", "BB", "tolerance", "QEL (System)",
       "Set and return relative precision in the QEL functions [-] as function of tolerance tolerance [-]",
       "uboqel6.chm!229"},
      // The wide description reaches the worksheet through the add-in, as 8-bit text.
      {"qelGETLASTERRORDESCRIPTIONW", "qelexcel.x64.xll", "C", "", "QEL (System)", nullptr, "uboqel6.chm!299"},
  };
  for (const TellingRow& t : rows) {
    SCOPED_TRACE(t.function);
    const Registration* r = host.Find(t.function);
    // Rows may be listed here before their function is built. Until then the function must be
    // absent; IsBuilt also returns false for a name that the master table lacks.
    if (!IsBuilt(t.function)) {
      EXPECT_EQ(r, nullptr) << "registered before its function is built";
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Field(0), t.module);
    // A library function is registered under its own name, while one served by the add-in has a
    // procedure with the prefix xl: qelPTHS is found as xlqelPTHS.
    EXPECT_EQ(r->Field(1), std::string(r->Field(0) == "uboqel6.dll" ? "" : "xl") + t.function);
    EXPECT_EQ(r->Field(2), t.typeText);
    EXPECT_EQ(r->Field(4), t.argumentText);
    EXPECT_EQ(r->Field(6), t.category);
    if (t.functionHelp) {
      EXPECT_EQ(r->Field(9), t.functionHelp);
    }
    EXPECT_EQ(r->Field(8), t.helpTopic);
  }
}

TEST_F(Opened, FunctionsWithoutWorksheetUseAreNotRegistered) {
  for (const std::string& name : kNotRegistered) {
    EXPECT_EQ(host.Find(name), nullptr) << name;
    // Also searches by procedure, which would reveal one of these exports registered under a
    // different function text.
    for (const Registration& r : host.Registrations()) EXPECT_NE(r.Procedure(), name);
  }
}

TEST_F(Opened, TheAddInManagerShowsTheName) {
  const struct {
    Cell action;
    Cell info;
  } cases[] = {
      {Cell::Number(1), Cell::Text("QEL 6.6")},      {Cell::Integer(1), Cell::Text("QEL 6.6")},
      {Cell::Text("1"), Cell::Text("QEL 6.6")},      {Cell::Boolean(true), Cell::Text("QEL 6.6")},
      {Cell::Number(2), Cell::Error(xl::kErrValue)}, {Cell::Number(0), Cell::Error(xl::kErrValue)},
      {Cell::Missing(), Cell::Error(xl::kErrValue)}, {Cell::Text("one"), Cell::Error(xl::kErrValue)},
  };
  // The action is judged by its value after conversion: the integer 1, the text "1" and TRUE all
  // count as 1, while other numbers, a missing argument and unconvertible text give the #VALUE!
  // error.
  for (const auto& c : cases)
    EXPECT_TRUE(Same(host.AddInManagerInfo(c.action), c.info)) << Describe(c.action) << " gives "
                                                               << Describe(host.AddInManagerInfo(c.action));
}

// The calls of one unregistration pass: for each row, REGISTER.ID and, for a registered
// row, SET.NAME and UNREGISTER of its id; then UNREGISTER of the library.
void ExpectUnregistrationPass(const std::vector<CallbackRecord>& log, std::size_t& at,
                              const std::vector<ExpectedRegistration>& rows) {
  for (const ExpectedRegistration& e : rows) {
    SCOPED_TRACE(e.functionText);
    // Each row takes three records, so the last of them must exist before any is read. A failed
    // ASSERT leaves only this function, not the calling test, and at then stays at the row that
    // failed.
    ASSERT_LT(at + 2, log.size());
    EXPECT_EQ(log[at].function, xl::kRegisterId);
    ASSERT_EQ(log[at].arguments.size(), 2u);
    EXPECT_EQ(log[at].arguments[0].text, e.module);
    EXPECT_EQ(log[at].arguments[1].text, e.procedure);
    EXPECT_EQ(log[at + 1].function, xl::kSetName);
    ASSERT_EQ(log[at + 1].arguments.size(), 1u);
    EXPECT_EQ(log[at + 1].arguments[0].text, e.functionText);
    EXPECT_EQ(log[at + 2].function, xl::kUnregister);
    ASSERT_EQ(log[at + 2].arguments.size(), 1u);
    // A row is unregistered by its numeric id; the closing call for the library passes a text
    // instead.
    EXPECT_EQ(log[at + 2].arguments[0].kind, Cell::kNumber);
    at += 3;
  }
  ASSERT_LT(at, log.size());
  EXPECT_EQ(log[at].function, xl::kUnregister);
  EXPECT_TRUE(Same(log[at].arguments.at(0), Cell::Text("uboqel6.dll")));
  // Leaves at on the first record after the pass. Two rows advance it by 2 * 3 + 1 = 7.
  ++at;
}

void ExpectNothingLeft(const ExcelHost& host) {
  EXPECT_TRUE(host.Registrations().empty());
  EXPECT_TRUE(host.Names().empty());
  // No registration holds the add-in or the library: both are unloaded with the add-in.
  EXPECT_EQ(GetModuleHandleA("qelexcel.x64.xll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("uboqel6.dll"), nullptr);
}

TEST(Removal, UnregistersEveryRowAndLeavesNothingBehind) {
  ExcelHost host;
  ASSERT_TRUE(host.Open(AddInPath()));
  const std::vector<ExpectedRegistration> rows = ExpectedRegistrations();
  ASSERT_EQ(host.Registrations().size(), rows.size());
  // Drops the REGISTER calls made on opening, so that record 0 is the first call of the removal.
  host.ClearLog();
  host.Remove();
  ExpectNothingLeft(host);
  const std::vector<CallbackRecord>& log = host.Log();
  // Runs through the whole log across the steps below. With n rows the removal makes 7n + 3 calls:
  // two passes of 3n + 1, n hidden registrations and one alert.
  std::size_t at = 0;
  ExpectUnregistrationPass(log, at, rows);
  // Registered again hidden, then unregistered again.
  for (const ExpectedRegistration& e : rows) {
    ASSERT_LT(at, log.size());
    EXPECT_EQ(log[at].function, xl::kRegister);
    ASSERT_EQ(log[at].arguments.size(), kRegisterArguments);
    EXPECT_EQ(log[at].arguments[3].text, e.functionText);
    EXPECT_EQ(log[at].arguments[5].text, "0");
    ++at;
  }
  ExpectUnregistrationPass(log, at, rows);
  // Exactly one record may remain, which makes the alert the last call of the removal.
  ASSERT_EQ(at + 1, log.size());
  EXPECT_EQ(log[at].function, xl::kAlert);
  EXPECT_EQ(host.Alerts(), std::vector<std::string>{"Thank you for using the QEL!"});
  EXPECT_EQ(ExcelHost::Excel12Calls(), 0);
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

TEST(Removal, TheAddInOpensAgainWithTheSameRegistrations) {
  ExcelHost host;
  ASSERT_TRUE(host.Open(AddInPath()));
  // A copy, because Remove empties the host's own list. Only the fields and ids are compared
  // later; the module handles in it belong to the first loading.
  const std::vector<Registration> first = host.Registrations();
  EXPECT_TRUE(host.Alerts().empty());
  host.Remove();
  host.ClearLog();
  ASSERT_TRUE(host.Open(AddInPath()));
  const std::vector<Registration>& second = host.Registrations();
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(host.Names().size(), first.size());
  EXPECT_EQ(host.Log().size(), first.size()) << "one REGISTER per row";
  std::set<double> ids;
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i].fields, first[i].fields) << first[i].FunctionText();
    // insert reports false for an id that is already in the set, so this checks that no two
    // registrations of the second opening share an id.
    EXPECT_TRUE(ids.insert(second[i].id).second);
    EXPECT_NE(second[i].id, first[i].id) << "a registration survived the removal";
  }
  // Shows that the functions can be called after reloading. The type text J returns an int, yet
  // the cell holds a number, and Same compares kinds as well as values.
  EXPECT_TRUE(Same(host.Call("qelGETLASTERROR", {}), Cell::Number(0)));
  host.Remove();
  ExpectNothingLeft(host);
  // One farewell alert for each of the two removals; ClearLog does not clear the alerts.
  EXPECT_EQ(host.Alerts().size(), 2u);
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

}  // namespace
}  // namespace qel_excel_host
