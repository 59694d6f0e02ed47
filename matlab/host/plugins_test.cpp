// The plug-ins of this width as MATLAB finds them: every gateway of the list that this
// width builds is there (and no other), loads, exports mexFunction alone, binds UBOQEL6.dll
// by ordinal and imports from MATLAB's libraries only the names of mx_interface.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "host_support.h"

namespace qel::mex_host {
namespace {

// The conversion goes through unsigned char because tolower is undefined for negative values other
// than EOF. Import tables may spell a DLL name in either case, so names are compared in lower
// case.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The import names of an import definition that the build made for dlltool.
std::set<std::string> DefinitionNames(const std::string& library) {
  // A file that cannot be opened gives an empty set, which the tests using it must rule out before
  // relying on it.
  std::ifstream in(std::string(QEL_MEX_GENERATED_DIR) + "/" + library + ".def");
  std::set<std::string> names;
  std::string word;
  while (in >> word)
    if (word != "LIBRARY" && word != "EXPORTS" && word.find(".dll") == std::string::npos) names.insert(word);
  return names;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Checks both directions: each record against the folder, then each file found against the
// records.
TEST(MatlabPlugins, TheListedGatewaysOfThisWidthAndNoOther) {
  int plugins[2] = {0, 0};
  for (const GatewayRecord& g : GatewayRecords()) {
    // A gateway built for both widths counts in both sums. If each of the 59 has at least one
    // width, 68 plug-ins mean that 9 have two. Both totals must follow any change to the list.
    plugins[0] += g.BuiltFor(32);
    plugins[1] += g.BuiltFor(64);
    EXPECT_EQ(Exists(Plugins().PathOf(g.name)), g.BuiltFor(kWidth)) << g.name;
  }
  EXPECT_EQ(GatewayRecords().size(), 59u) << "gateways built";
  EXPECT_EQ(plugins[0] + plugins[1], 68) << "plug-ins of both widths";
  WIN32_FIND_DATAA found;
  // When nothing matches, the search handle is invalid and files stays 0, which the comparison
  // after the loop then reports.
  HANDLE search = FindFirstFileA((std::string(QEL_MEX_PLUGIN_DIR) + "\\*" + PluginSuffix()).c_str(), &found);
  int files = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      ++files;
      // Both suffixes, ".mexw32" and ".mexw64", are 7 characters long, so cutting 7 leaves the
      // gateway's name.
      const std::string name = std::string(found.cFileName).substr(0, std::strlen(found.cFileName) - 7);
      const GatewayRecord* g = FindGateway(name);
      EXPECT_TRUE(g && g->BuiltFor(kWidth)) << found.cFileName << " is no plug-in of this width";
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  EXPECT_EQ(files, plugins[kWidth == 64 ? 1 : 0]);
  std::printf("%d %s plug-ins of the %d of both widths\n", files, PluginSuffix().c_str(), plugins[0] + plugins[1]);
}

TEST(MatlabPlugins, EachLoadsExportsMexFunctionAloneAndImportsWhatItMay) {
  const std::set<std::string> mx = DefinitionNames("libmx");
  const std::set<std::string> mex = DefinitionNames("libmex");
  ASSERT_FALSE(mx.empty());
  ASSERT_EQ(mex, std::set<std::string>{"mexErrMsgTxt"});
  int checked = 0;
  for (const GatewayRecord& g : GatewayRecords()) {
    if (!g.BuiltFor(kWidth)) continue;
    SCOPED_TRACE(g.name);
    std::string why;
    HMODULE module = Plugins().Load(g.name, &why);
    // This must end the test at once, since the steps below read the headers through the handle.
    ASSERT_NE(module, nullptr) << why;
    // The whole list is compared, so a further export fails here whether it has a name or only an
    // ordinal.
    EXPECT_EQ(ExportedNames(module), std::vector<std::string>{"mexFunction"});
    std::set<std::string> libraries;
    for (const auto& [dll, names] : ImportedNames(module)) {
      const std::string library = Lower(dll);
      libraries.insert(library);
      for (const std::string& name : names) {
        // ImportedNames puts '#' before an ordinal, so the first character tells how the function
        // is bound. Names from the two C runtime and system DLLs are not checked, only that those
        // DLLs are the ones expected.
        if (library == "uboqel6.dll") {
          EXPECT_EQ(name[0], '#') << "UBOQEL6.dll bound by name: " << name;
        } else if (library == "libmx.dll") {
          EXPECT_TRUE(mx.count(name)) << "libmx.dll: " << name;
        } else if (library == "libmex.dll") {
          EXPECT_TRUE(mex.count(name)) << "libmex.dll: " << name;
        }
      }
    }
    const std::set<std::string> expected = {"uboqel6.dll", "libmx.dll", "libmex.dll", "kernel32.dll", "msvcrt.dll"};
    // Equality of the sets makes a library that is not imported fail just as an additional one
    // does.
    EXPECT_EQ(libraries, expected);
    ++checked;
  }
  // Without this, a list with no gateway of this width would pass with nothing loaded.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace qel::mex_host
