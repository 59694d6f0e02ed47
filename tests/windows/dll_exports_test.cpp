// UBOQEL6.dll exports exactly the built names of the master table, each by name and at
// its fixed ordinal, undecorated on both widths; the two multi-name functions carry four
// names each at one address.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "library_module.h"
#include "qel_types.h"

namespace qel_windows {
namespace {

// Compares the loaded DLL with the table that ExportedNames() returns, from both sides: each row
// must resolve in the module, and the module may hold nothing beyond the rows. The first test
// checks the table itself, and the later ones lean on it when they key maps and sets by name or
// ordinal. The middle tests look addresses up by name and ordinal, then read the export directory
// straight from the mapped image. The last ones call through some of those addresses and list the
// imports. The calls change settings inside the one loaded library, so values set there outlive
// the test that set them.
constexpr int kLastOrdinal = 445;

class DllExports : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the bodies use Library() without
  // checking it again.
  void SetUp() override { ASSERT_NE(Library(), nullptr) << "UBOQEL6.dll did not load: " << GetLastError(); }
};

TEST_F(DllExports, TheTableListsNamesAndOrdinalsOnce) {
  // With an empty table the loops over it would pass without checking anything.
  ASSERT_FALSE(ExportedNames().empty());
  std::set<std::string> names;
  std::set<int> ordinals;
  for (const ExportedName& e : ExportedNames()) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_TRUE(ordinals.insert(e.ordinal).second) << e.name << " @" << e.ordinal;
    EXPECT_GE(e.ordinal, 1) << e.name;
    EXPECT_LE(e.ordinal, kLastOrdinal) << e.name;
  }
}

TEST_F(DllExports, EveryNameResolvesByNameAndByOrdinalToOneAddress) {
  for (const ExportedName& e : ExportedNames()) {
    void* byName = ByName(e.name);
    void* byOrdinal = ByOrdinal(e.ordinal);
    // Both lookups are checked for null on their own, because two failed lookups would compare
    // equal below.
    EXPECT_NE(byName, nullptr) << e.name;
    EXPECT_NE(byOrdinal, nullptr) << e.name << " @" << e.ordinal;
    EXPECT_EQ(byName, byOrdinal) << e.name << " @" << e.ordinal;
  }
}

TEST_F(DllExports, NamesShareAnAddressExactlyWhenTheyShareAFunction) {
  std::map<void*, std::string> functionAt;
  for (const ExportedName& e : ExportedNames()) {
    void* address = ByName(e.name);
    ASSERT_NE(address, nullptr) << e.name;
    // emplace leaves an existing entry alone, so it->second is the function of the first row met
    // at this address. Two different functions merged at one address fail on the next line.
    auto [it, fresh] = functionAt.emplace(address, e.function);
    EXPECT_EQ(it->second, e.function) << e.name << " shares its address with a name of " << it->second;
    if (fresh) {
      // This covers the other direction: if two names of one function had different addresses,
      // both would be fresh, and the function's own name could match only one of them.
      EXPECT_EQ(ByName(e.function), address) << e.name;
    }
  }
}

TEST_F(DllExports, TheNotImplementedSettingsAreTwoFunctionsOfFourNamesEach) {
  const char* const getters[] = {"qelGETDELTATS", "qelGETDELTAPRESSURE", "qelGETINITWATERDENSITY",
                                 "qelGETINITSTEAMDENSITY"};
  const char* const setters[] = {"qelSETDELTATS", "qelSETDELTAPRESSURE", "qelSETINITWATERDENSITY",
                                 "qelSETINITSTEAMDENSITY"};
  if (!ByName("qelGETDELTATS")) GTEST_SKIP() << "the settings operations are not built";
  // These lists run parallel to the names above: index 1 pairs qelGETDELTAPRESSURE with 245 and
  // qelSETDELTAPRESSURE with 244.
  const int getterOrdinals[] = {241, 245, 247, 249};
  const int setterOrdinals[] = {240, 244, 246, 248};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ByName(getters[i]), ByName("qelGETDELTATS")) << getters[i];
    EXPECT_EQ(ByOrdinal(getterOrdinals[i]), ByName("qelGETDELTATS")) << getters[i];
    EXPECT_EQ(ByName(setters[i]), ByName("qelSETDELTATS")) << setters[i];
    EXPECT_EQ(ByOrdinal(setterOrdinals[i]), ByName("qelSETDELTATS")) << setters[i];
  }
  // Without this, all eight names at a single address would pass the loop.
  EXPECT_NE(ByName("qelGETDELTATS"), ByName("qelSETDELTATS"));
}

TEST_F(DllExports, OrdinalsOutsideTheTableResolveToNothing) {
  std::set<int> ordinals;
  for (const ExportedName& e : ExportedNames()) ordinals.insert(e.ordinal);
  // Covers the gaps inside the table as well as ten ordinals past its end, 446 to 455.
  for (int ordinal = 1; ordinal <= kLastOrdinal + 10; ++ordinal)
    if (!ordinals.count(ordinal)) {
      EXPECT_EQ(ByOrdinal(ordinal), nullptr) << "@" << ordinal;
    }
}

// The export directory itself: one undecorated name per table row, one address slot per
// ordinal of the table, nothing else.
TEST_F(DllExports, TheExportDirectoryHoldsTheTableAndNothingElse) {
  HMODULE module = Library();
  const IMAGE_DATA_DIRECTORY& dir = DataDirectory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  ASSERT_NE(dir.VirtualAddress, 0u);
  const auto* exports = AtRva<IMAGE_EXPORT_DIRECTORY>(module, dir.VirtualAddress);
  EXPECT_STRCASEEQ(AtRva<char>(module, exports->Name), "UBOQEL6.dll");

  std::map<std::string, int> expected;
  // Repeated names would collapse into one entry, so the size equals the row count only while the
  // names are unique.
  for (const ExportedName& e : ExportedNames()) expected[e.name] = e.ordinal;

  const auto* names = AtRva<DWORD>(module, exports->AddressOfNames);
  // Runs parallel to names, but its entries are zero-based indexes into the address array. The
  // ordinal is Base plus the index: with a Base of 1, index 249 means ordinal 250.
  const auto* nameOrdinals = AtRva<WORD>(module, exports->AddressOfNameOrdinals);
  // Equal counts, together with finding every exported name in the map below, leave no row of the
  // table without an export.
  ASSERT_EQ(exports->NumberOfNames, expected.size());
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    const std::string name = AtRva<char>(module, names[i]);
    EXPECT_EQ(name.find('@'), std::string::npos) << name;
    EXPECT_NE(name[0], '_') << name;
    auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "exported but not in the table: " << name;
    EXPECT_EQ(static_cast<int>(exports->Base + nameOrdinals[i]), it->second) << name;
  }

  const auto* functions = AtRva<DWORD>(module, exports->AddressOfFunctions);
  std::size_t used = 0;
  // An unused ordinal between Base and the last one still has a slot, holding zero. Names that
  // share an address keep a slot per ordinal, so the used slots must equal the names; an export by
  // ordinal alone would raise the count.
  for (DWORD i = 0; i < exports->NumberOfFunctions; ++i) used += functions[i] != 0;
  EXPECT_EQ(used, expected.size());
}

TEST_F(DllExports, DecoratedNamesAreNotExported) {
  // The number after @ in 32-bit stdcall decoration is the bytes of arguments: 0 for no
  // parameters, 8 for one double.
  EXPECT_EQ(ByName("qelGETQELVERSION@0"), nullptr);
  EXPECT_EQ(ByName("_qelGETQELVERSION@0"), nullptr);
  EXPECT_EQ(ByName("_qelGETQELVERSION"), nullptr);
  EXPECT_EQ(ByName("qelSETTOLERANCE@8"), nullptr);
}

// Calls through addresses bound by ordinal, with the library's calling convention.
TEST_F(DllExports, FunctionsBoundByOrdinalAnswer) {
  using GetDouble = double(QEL_CALL*)();
  using SetDouble = double(QEL_CALL*)(double);
  using GetInt = std::int32_t(QEL_CALL*)();
  using SetInt = std::int32_t(QEL_CALL*)(std::int32_t);
  auto version = reinterpret_cast<GetDouble>(ByOrdinal(250));
  auto setMaxIteration = reinterpret_cast<SetInt>(ByOrdinal(242));
  auto getMaxIteration = reinterpret_cast<GetInt>(ByOrdinal(243));
  auto setTolerance = reinterpret_cast<SetDouble>(ByOrdinal(229));
  auto getTolerance = reinterpret_cast<GetDouble>(ByOrdinal(230));
  auto lastError = reinterpret_cast<GetInt>(ByOrdinal(236));
  auto initSteamDensity = reinterpret_cast<GetDouble>(ByOrdinal(249));
  auto setDeltaPressure = reinterpret_cast<SetDouble>(ByOrdinal(244));
  if (!version || !setMaxIteration || !getMaxIteration || !setTolerance || !getTolerance || !lastError ||
      !initSteamDensity || !setDeltaPressure)
    GTEST_SKIP() << "the settings operations are not built";

  EXPECT_EQ(version(), 6.6);
  EXPECT_EQ(setMaxIteration(250), 250);
  EXPECT_EQ(getMaxIteration(), 250);
  // Puts back 100, the count the lifecycle test expects to find in this same loaded library.
  EXPECT_EQ(setMaxIteration(100), 100);
  EXPECT_EQ(setTolerance(1e-9), 1e-9);
  EXPECT_EQ(getTolerance(), 1e-9);
  EXPECT_EQ(setTolerance(2e-12), 2e-12);
  EXPECT_EQ(initSteamDensity(), -1.0);
  // The error must be read before another operation runs: the version() call that follows succeeds
  // and sets it back to 0.
  EXPECT_EQ(lastError(), 8);
  EXPECT_EQ(version(), 6.6);
  EXPECT_EQ(lastError(), 0);
  EXPECT_EQ(setDeltaPressure(1.0), -1.0);
  EXPECT_EQ(lastError(), 8);
}

// The library and this program carry their compiler runtime inside: every DLL they import
// is one of the system's.
void ExpectOnlySystemImports(HMODULE module, const char* what) {
  char system[MAX_PATH];
  // ASSERT_GT returns from this helper only, which is why the helper has to return void.
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  const std::vector<std::string> imports = ImportedLibraries(module);
  EXPECT_FALSE(imports.empty()) << what;
  for (const std::string& name : imports) {
    const std::string path = std::string(system) + "\\" + name;
    // The attributes query fails when no such file exists in the system directory, so a runtime
    // DLL lying beside the program does not count.
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES)
        << what << " imports " << name << ", which is not a system library";
  }
}

TEST_F(DllExports, TheLibraryImportsOnlySystemLibraries) { ExpectOnlySystemImports(Library(), "UBOQEL6.dll"); }

TEST_F(DllExports, TheTestProgramImportsOnlySystemLibraries) {
  // A null name gives the module of the running executable.
  ExpectOnlySystemImports(GetModuleHandleA(nullptr), "the test program");
}

}  // namespace
}  // namespace qel_windows
