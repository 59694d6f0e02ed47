// The help file search and the About box's texts: the path rules, the candidate order, the
// placeholders, the version text and the web address check. The windows themselves are
// driven by the Windows tests in tests/help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uboqel6.h"
#include "win/about.h"
#include "win/help.h"

namespace {

// For failure messages: the ASCII test texts narrowed.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

struct PathCase {
  const wchar_t* path;
  const wchar_t* folder;
};

TEST(HelpSearch, ModuleFolderCutsAtTheLastBackslash) {
  const PathCase cases[] = {
      {L"C:\\Program Files\\QEL\\UBOQEL6.dll", L"C:\\Program Files\\QEL"},
      {L"C:\\QEL\\\\\\UBOQEL6.dll", L"C:\\QEL"},  // the backslashes before the cut go too
      {L"C:\\UBOQEL6.dll", L"C:"},
      {L"\\UBOQEL6.dll", L"\\"},  // a leading backslash stays
      {L"\\\\\\UBOQEL6.dll", L"\\"},
      {L"\\\\server\\share\\UBOQEL6.dll", L"\\\\server\\share"},
      {L"\\\\?\\C:\\QEL\\UBOQEL6.dll", L"\\\\?\\C:\\QEL"},
      {L"\\\\?\\UBOQEL6.dll", L""},  // the last backslash ends the long-path prefix
      {L"UBOQEL6.dll", L""},
      {L"", L""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(qel::ModuleFolder(c.path), c.folder) << Narrow(c.path);
}

TEST(HelpSearch, JoinPathPutsOneBackslashBetween) {
  struct Case {
    const wchar_t* head;
    const wchar_t* tail;
    const wchar_t* joined;
  };
  const Case cases[] = {
      {L"C:\\QEL", L"uboqel6.chm", L"C:\\QEL\\uboqel6.chm"},
      {L"C:\\QEL\\", L"uboqel6.chm", L"C:\\QEL\\uboqel6.chm"},
      {L"C:\\QEL", L"\\uboqel6.chm", L"C:\\QEL\\uboqel6.chm"},
      {L"C:\\QEL\\", L"\\uboqel6.chm", L"C:\\QEL\\\\uboqel6.chm"},  // neither side is trimmed
      {L"", L"uboqel6.chm", L"uboqel6.chm"},
      {L"SOFTWARE\\Pelkard", L"", L"SOFTWARE\\Pelkard"},
      {L"SOFTWARE\\Pelkard", L"QEL\\6.6", L"SOFTWARE\\Pelkard\\QEL\\6.6"},
  };
  for (const Case& c : cases) EXPECT_EQ(qel::JoinPath(c.head, c.tail), c.joined);
}

// Candidate folders of a fake host: null skips the candidate (a registry read that failed).
struct FakeFolders {
  std::vector<const wchar_t*> folders;
  std::vector<std::wstring> present;  // paths that exist
  std::vector<std::wstring> probed;   // paths looked at, in order

  std::wstring Find() {
    return qel::FindHelpFile(
        static_cast<int>(folders.size()),
        [&](int i, std::wstring& folder) {
          if (!folders[i]) return false;
          folder = folders[i];
          return true;
        },
        [&](const std::wstring& path) {
          probed.push_back(path);
          for (const std::wstring& p : present)
            if (p == path) return true;
          return false;
        });
  }
};

TEST(HelpSearch, TheFirstFolderThatHoldsTheFileWins) {
  FakeFolders host{{L"C:\\Host", L"C:\\Lib", nullptr, L"D:\\Help\\", nullptr, L"E:\\Help"},
                   {L"D:\\Help\\uboqel6.chm", L"E:\\Help\\uboqel6.chm"}, {}};
  EXPECT_EQ(host.Find(), L"D:\\Help\\uboqel6.chm");
  EXPECT_EQ(host.probed, (std::vector<std::wstring>{L"C:\\Host\\uboqel6.chm", L"C:\\Lib\\uboqel6.chm",
                                                     L"D:\\Help\\uboqel6.chm"}));

  host.present.push_back(L"C:\\Host\\uboqel6.chm");
  host.probed.clear();
  EXPECT_EQ(host.Find(), L"C:\\Host\\uboqel6.chm");
  EXPECT_EQ(host.probed.size(), 1u);
}

TEST(HelpSearch, NoFolderHoldsTheFile) {
  FakeFolders host{{L"C:\\Host", L"C:\\Lib", nullptr, nullptr, nullptr, nullptr}, {L"C:\\Other\\uboqel6.chm"}, {}};
  EXPECT_EQ(host.Find(), L"");
  EXPECT_EQ(host.probed.size(), 2u);
}

// An empty folder (an empty registry value, a module path without a folder) names no
// folder: the bare file name, relative to whatever the current directory is, is never tried.
TEST(HelpSearch, AnEmptyFolderIsNotTheCurrentDirectory) {
  FakeFolders host{{L"", L"", L"", L"", L"", L""}, {L"uboqel6.chm", L"\\uboqel6.chm"}, {}};
  EXPECT_EQ(host.Find(), L"");
  EXPECT_TRUE(host.probed.empty());
}

TEST(HelpTexts, PlaceholdersAreReplacedEverywhere) {
  EXPECT_EQ(qel::ReplacePlaceholder(L"%%app%% 6.6", L"app", L"QEL"), L"QEL 6.6");
  EXPECT_EQ(qel::ReplacePlaceholder(L"%%app%% or %%app%%, not %%sysapp%%", L"app", L"QEL"),
            L"QEL or QEL, not %%sysapp%%");
  EXPECT_EQ(qel::ReplacePlaceholder(L"%%sysapp%%.chm", L"sysapp", L"uboqel6"), L"uboqel6.chm");
  // A value that holds the placeholder itself is put in once, not again and again.
  EXPECT_EQ(qel::ReplacePlaceholder(L"[%%app%%]", L"app", L"%%app%%"), L"[%%app%%]");
  EXPECT_EQ(qel::ReplacePlaceholder(L"no placeholder", L"app", L"QEL"), L"no placeholder");
}

TEST(AboutBox, VersionTextOfTheFixedVersionWords) {
  EXPECT_EQ(qel::VersionText(0x00060006u, 0x00000023u), L"6.6.0.35");
  EXPECT_EQ(qel::VersionText(0, 0), L"0.0.0.0");
  EXPECT_EQ(qel::VersionText(0xFFFF0001u, 0x8000FFFFu), L"65535.1.32768.65535");
}

TEST(AboutBox, OnlyHttpAndHttpsAddressesGoToTheShell) {
  struct Case {
    const wchar_t* address;
    bool accepted;
  };
  const Case cases[] = {
      {L"https://www.example.com/", true},
      {L"http://www.example.com/qel?x=1", true},
      {L"HTTPS://WWW.EXAMPLE.COM", true},
      {L"https://", false},
      {L"", false},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"C:\\Windows\\System32\\calc.exe", false},
      {L"calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"https://example.com/a b", false},
      {L"https://example.com/\"x", false},
      {L"https://example.com/\n", false},
      {L" https://example.com/", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qel::IsWebAddress(c.address), c.accepted) << Narrow(c.address);
}

#if !defined(_WIN32)
// Without Windows there is neither HTML Help nor a dialog: both fail as not implemented,
// through the exported functions and through an internal object alike.
TEST(HelpAndAbout, WithoutWindowsTheHelpAndTheAboutBoxAreNotImplemented) {
  using Show = double (*)(void*);
  const struct {
    const char* name;
    Show show;
  } functions[] = {{"qelSHOWQELHELP", qelSHOWQELHELP}, {"qelSHOWABOUT", qelSHOWABOUT}};
  int owner = 0;
  for (const auto& f : functions) {
    for (void* window : {static_cast<void*>(nullptr), static_cast<void*>(&owner)}) {
      qelSETLASTERROR(3);
      EXPECT_EQ(f.show(window), -1.0) << f.name;
      EXPECT_EQ(qelGETLASTERROR(), 8) << f.name;
      EXPECT_STREQ(qelGETLASTERRORDESCRIPTION(),
                   "8. Function is not implemented. This function can be obsolete or simply not implemented yet.")
          << f.name;
    }
  }
  IInternalObject* object = qelGETINTERNALOBJECT();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->lpVtbl->qelSHOWQELHELP(object, nullptr), -1.0);
  EXPECT_EQ(object->lpVtbl->qelGETLASTERROR(object), 8);
  EXPECT_EQ(object->lpVtbl->qelSHOWABOUT(object, nullptr), -1.0);
  EXPECT_EQ(object->lpVtbl->qelGETLASTERROR(object), 8);
  object->lpVtbl->Destroy(object);
  qelSETLASTERROR(0);
}
#endif

}  // namespace
