// The add-in as Mathcad loads it: the error-message table of the library's texts handed
// over first, then one record for every offered built function of the master table, in
// ordinal order, with its host kinds; nothing registered when the host refuses the table;
// the host's locale and the library's last error as they were.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "test_support.h"

namespace qel_mathcad_host {
namespace {

const std::set<std::string> kNotOffered = {"qelGETINTERNALOBJECT", "qelGETLASTERRORDESCRIPTIONW", "qelSHOWABOUT",
                                           "qelSHOWQELHELP", "qelgGETGASDATA", "qelgGSGS", "qelgGSID"};

struct ExpectedRecord {
  std::string name;
  std::uint32_t returnKind = 0;
  std::vector<std::uint32_t> kinds;
};

// The records the master table calls for, worked out here from its rows.
std::vector<ExpectedRecord> ExpectedRecords() {
  std::vector<ExportRow> rows = ExportTable();
  std::sort(rows.begin(), rows.end(), [](const ExportRow& a, const ExportRow& b) { return a.ordinal < b.ordinal; });
  std::vector<ExpectedRecord> records;
  for (const ExportRow& r : rows) {
    if (!r.built || kNotOffered.count(r.name)) continue;
    ExpectedRecord e{r.name, mcad::kComplexScalar, {}};
    for (const std::string& k : r.argumentKinds) {
      if (k == "out") e.returnKind = mcad::kComplexArray;
      else e.kinds.push_back(k == "text" ? mcad::kString : mcad::kComplexScalar);
    }
    if (r.result == "text") e.returnKind = mcad::kString;
    if (e.kinds.empty()) e.kinds.push_back(mcad::kComplexScalar);
    records.push_back(e);
  }
  return records;
}

std::string Description(HMODULE library, int code) {
  Procedure<std::int32_t(QEL_CALL*)(std::int32_t)>(library, "qelSETLASTERROR")(code);
  const char* text = Procedure<const char*(QEL_CALL*)()>(library, "qelGETLASTERRORDESCRIPTION")();
  return text ? text : "";
}

bool InModule(const void* address, HMODULE module) {
  MEMORY_BASIC_INFORMATION info{};
  return VirtualQuery(address, &info, sizeof info) && info.AllocationBase == module;
}

class Loaded : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Load(AddInPath())) << "the add-in did not load: " << GetLastError(); }
  MathcadHost host;
};

TEST_F(Loaded, TheMessageTableHoldsTheLibraryTextOfEveryCode) {
  ASSERT_EQ(host.Tables().size(), 1u);
  const MessageTable& t = host.Tables()[0];
  EXPECT_EQ(t.module, host.AddIn());
  ASSERT_EQ(t.count, 13u);
  ReferenceLibrary reference;
  ASSERT_NE(reference.Module(), nullptr);
  std::set<const char*> distinct;
  for (unsigned int j = 0; j < t.count; ++j) {
    EXPECT_EQ(t.texts[j], Description(reference.Module(), static_cast<int>(j))) << j;
    distinct.insert(t.messages[j]);
  }
  EXPECT_EQ(distinct.size(), t.count);
  EXPECT_EQ(t.texts[0], "0. No error occured.");
  EXPECT_EQ(t.texts[12], "12. Gas not found.");
  // Start-up leaves no error pending in the library.
  EXPECT_EQ(Procedure<std::int32_t(QEL_CALL*)()>(GetModuleHandleA("uboqel6.dll"), "qelGETLASTERROR")(), 0);
}

TEST_F(Loaded, EveryOfferedFunctionIsRegisteredAfterTheTableInOrdinalOrder) {
  const std::vector<ExpectedRecord> expected = ExpectedRecords();
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(host.Records().size(), expected.size());
  const char* sharedText = host.Records()[0].record->parameters;
  std::set<const mcad::FunctionRecord*> distinct;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RecordCall& c = host.Records()[i];
    const ExpectedRecord& e = expected[i];
    SCOPED_TRACE(e.name);
    ASSERT_NE(c.record, nullptr);
    const mcad::FunctionRecord& r = *c.record;
    distinct.insert(c.record);
    EXPECT_EQ(c.module, host.AddIn());
    EXPECT_EQ(c.tablesBefore, 1u);
    EXPECT_TRUE(InModule(c.record, host.AddIn())) << "records are the add-in's static data";
    EXPECT_TRUE(InModule(reinterpret_cast<const void*>(r.function), host.AddIn()));
    EXPECT_STREQ(r.name, e.name.c_str());
    EXPECT_STREQ(r.parameters, "");
    EXPECT_STREQ(r.description, "");
    EXPECT_EQ(r.parameters, sharedText);
    EXPECT_EQ(r.description, sharedText);
    EXPECT_EQ(r.returnKind, e.returnKind);
    ASSERT_EQ(r.argumentCount, e.kinds.size());
    for (std::size_t k = 0; k < mcad::kMaxArguments; ++k)
      EXPECT_EQ(r.argumentKinds[k], k < e.kinds.size() ? e.kinds[k] : 0u) << "argument " << k;
  }
  EXPECT_EQ(distinct.size(), expected.size());
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

TEST(Loading, ARefusedMessageTableRegistersNoFunction) {
  MathcadHost host;
  host.acceptTables = false;
  ASSERT_TRUE(host.Load(AddInPath()));
  EXPECT_EQ(host.Tables().size(), 1u);
  EXPECT_TRUE(host.Records().empty());
  host.Unload();
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

TEST(Loading, LoadedAgainTheAddInRegistersEverythingAgain) {
  MathcadHost host;
  ASSERT_TRUE(host.Load(AddInPath()));
  const std::size_t first = host.Records().size();
  host.Unload();
  ASSERT_TRUE(host.Load(AddInPath()));
  EXPECT_EQ(host.Tables().size(), 2u);
  EXPECT_EQ(host.Records().size(), first);
  EXPECT_EQ(host.RecordCount(), 2 * first);
  host.Unload();
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

TEST(Loading, TheHostLocaleStaysAsItWas) {
  const std::string before = setlocale(LC_ALL, nullptr);
  MathcadHost host;
  ASSERT_TRUE(host.Load(AddInPath()));
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  host.Unload();
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace qel_mathcad_host

namespace qel_mathcad_host {
namespace {

// The host program named as the newer host, which wants Latin letters: this test program
// runs a copy of itself under that name, which loads the add-in and checks what it sees.
bool RunningAsNewerHost() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name(path, n);
  name = name.substr(name.find_last_of("\\/") + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "mathcadprime.exe";
}

TEST(NewerHost, LoadsTheAddInWithLatinMessagesAndKeepsItsLocale) {
  if (!RunningAsNewerHost()) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string copy = ProgramFolder() + "MathcadPrime.exe";
    ASSERT_TRUE(CopyFileA(self, copy.c_str(), FALSE)) << GetLastError();
    std::string command = "\"" + copy + "\" --gtest_filter=NewerHost.*";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DeleteFileA(copy.c_str());
    EXPECT_EQ(code, 0u) << "the checks as the newer host failed";
    return;
  }
  const std::string before = setlocale(LC_ALL, nullptr);
  MathcadHost host;
  ASSERT_TRUE(host.Load(AddInPath()));
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  ASSERT_EQ(host.Tables().size(), 1u);
  ASSERT_EQ(host.Tables()[0].count, 13u);
  // The library's texts are plain ASCII, which the transliteration leaves as they are.
  ReferenceLibrary reference;
  for (unsigned int j = 0; j < 13; ++j) EXPECT_EQ(host.Tables()[0].texts[j], Description(reference.Module(), j)) << j;
  EXPECT_EQ(host.Records().size(), ExpectedRecords().size());
  Answer a = host.Call("qelSETLASTERROR", {Value::Number(12)});
  a = host.Call("qelGETLASTERRORDESCRIPTION", {Value::Number(0)});
  EXPECT_EQ(a.status, 13u);
  host.Call("qelSETLASTERROR", {Value::Number(0)});
  a = host.Call("qelGETLASTERRORDESCRIPTION", {Value::Number(0)});
  EXPECT_EQ(a.status, 0u);
  EXPECT_EQ(a.text, "0. No error occured.");
  host.Unload();
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  EXPECT_TRUE(host.Problems().empty()) << host.Problems().front();
}

}  // namespace
}  // namespace qel_mathcad_host
