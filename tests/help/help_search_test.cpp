// The help file as a host sees it: the first of the host program's folder, the library's
// folder and the folders of the product's registry keys that holds uboqel6.chm is handed to
// the HTML Help control (here its stand-in); without one, the warning box.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "help_host.h"
#include "qel_types.h"

namespace qel_help {
namespace {

using ShowFunction = double(QEL_CALL*)(void*);
using GetInt = std::int32_t(QEL_CALL*)();
using SetInt = std::int32_t(QEL_CALL*)(std::int32_t);

// The case table is built before the tests run, so it holds these names, and PathOf turns them
// into paths only while a test runs.
enum Folder { kHost, kLibrary, kA, kB, kC, kD, kCurrent, kNone };

// kNone yields the empty text, which is how a case writes an empty registry value.
std::wstring PathOf(Folder f) {
  switch (f) {
    case kHost: return HostFolder();
    case kLibrary: return LibraryFolder();
    case kA: return ScratchFolder() + L"\\A";
    case kB: return ScratchFolder() + L"\\B";
    case kC: return ScratchFolder() + L"\\C";
    case kD: return ScratchFolder() + L"\\D";
    case kCurrent: return ScratchFolder() + L"\\current";
    case kNone: break;
  }
  return {};
}

// One default value of the product's keys.
struct Value {
  HKEY root;
  REGSAM view;
  const wchar_t* subkey;
  DWORD type;
  Folder folder;           // kNone: the empty text
  const wchar_t* suffix;   // appended to the folder's path
};

// Values and files are all that a case starts from, because the test clears the keys and the
// folders before it applies them.
struct SearchCase {
  const char* name;
  std::vector<Value> values;
  std::vector<Folder> files;
  Folder found;  // kNone: the warning box
};

constexpr REGSAM k32 = KEY_WOW64_32KEY;
// An order is tested by putting the file in both folders and expecting the earlier one. With A
// named under the local machine and B under the current user, A must be found; a search in the
// other order would return B. In the case of the folder without the file, the value names D while
// the file lies in A, so the search must end in the warning.
const SearchCase kCases[] = {
    {"beside the host program before beside the library", {}, {kHost, kLibrary}, kHost},
    {"beside the library", {}, {kLibrary}, kLibrary},
    {"the modules' folders before the registry's", {{HKEY_LOCAL_MACHINE, 0, L"", REG_SZ, kA, L""}}, {kA, kLibrary},
     kLibrary},
    {"the installation key of the current user, fifth, after the version key in both roots and views",
     {{HKEY_CURRENT_USER, 0, L"", REG_SZ, kA, L""}, {HKEY_CURRENT_USER, 0, L"Install", REG_SZ, kB, L""}},
     {kB},
     kB},
    {"the local machine before the current user",
     {{HKEY_LOCAL_MACHINE, 0, L"", REG_SZ, kA, L""}, {HKEY_CURRENT_USER, 0, L"", REG_SZ, kB, L""}},
     {kA, kB},
     kA},
    {"the 32-bit view of the version key", {{HKEY_LOCAL_MACHINE, k32, L"", REG_SZ, kC, L""}}, {kC}, kC},
    {"the 32-bit view of the installation key", {{HKEY_LOCAL_MACHINE, k32, L"Install", REG_SZ, kD, L""}}, {kD}, kD},
    {"the version key before the installation key",
     {{HKEY_CURRENT_USER, 0, L"Install", REG_SZ, kA, L""}, {HKEY_CURRENT_USER, 0, L"", REG_SZ, kB, L""}},
     {kA, kB},
     kB},
    {"an expandable value is no folder: the next root's value is taken",
     {{HKEY_LOCAL_MACHINE, 0, L"", REG_EXPAND_SZ, kA, L""}, {HKEY_CURRENT_USER, 0, L"", REG_SZ, kB, L""}},
     {kA, kB},
     kB},
    {"a folder that ends with a backslash gets no second one",
     {{HKEY_CURRENT_USER, 0, L"Install", REG_SZ, kC, L"\\"}}, {kC}, kC},
    {"the value names a folder without the file", {{HKEY_CURRENT_USER, 0, L"", REG_SZ, kD, L""}}, {kA}, kNone},
    {"an empty value is not the current directory", {{HKEY_CURRENT_USER, 0, L"", REG_SZ, kNone, L""}}, {kCurrent},
     kNone},
    {"no file anywhere", {}, {}, kNone},
};

class HelpSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Library(), nullptr) << "the copy of UBOQEL6.dll did not load";
    show_ = Bind<ShowFunction>("qelSHOWQELHELP");
    lastError_ = Bind<GetInt>("qelGETLASTERROR");
    setLastError_ = Bind<SetInt>("qelSETLASTERROR");
    ASSERT_TRUE(show_ && lastError_ && setLastError_);
    ClearProductKeys();
  }
  // Removes the file from each folder whether or not the test put it there. One left in the host
  // program's folder would come first in every later search.
  void TearDown() override {
    ClearProductKeys();
    for (Folder f : {kHost, kLibrary, kA, kB, kC, kD, kCurrent}) RemoveHelpFile(PathOf(f));
  }

  // The warning box's caption and text, closed by a watcher while the call waits on it.
  struct Warning {
    bool shown = false;
    std::wstring caption, text;
    HWND owner = nullptr;
  };
  // Calls show_ while a watcher stands ready to answer the box; without the watcher the call would
  // block. If no box comes up, show_ returns but Join still waits out the watcher's full time, and
  // shown is false.
  double ShowExpectingWarning(void* owner, Warning& warning) {
    // Any dialog box of the process is accepted, since these tests open no other.
    Watcher watcher([](const SeenWindow& w) { return w.className == L"#32770"; },
                    [&](const SeenWindow& w) {
                      warning.caption = w.title;
                      // A message box gives its text control the id 0xFFFF, which is -1 in 16
                      // bits.
                      warning.text = ControlText(w.window, 0xFFFF);
                      warning.owner = w.owner;
                      PostMessageW(w.window, WM_COMMAND, IDOK, 0);
                    });
    const double result = show_(owner);
    // Joined before returning, because the watcher thread writes the other fields of warning.
    warning.shown = watcher.Join();
    return result;
  }

  ShowFunction show_ = nullptr;
  GetInt lastError_ = nullptr;
  SetInt setLastError_ = nullptr;
};

TEST_F(HelpSearch, TheFirstCandidateFolderWithTheFileIsShown) {
  // The current directory belongs to the whole process, so it is saved here and put back after the
  // last case.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The current directory becomes a folder that one case puts the help file in. If the library
  // took an empty registry value as a relative path, it would find that file and the case would
  // fail.
  CreateDirectoryW(PathOf(kCurrent).c_str(), nullptr);
  SetCurrentDirectoryW(PathOf(kCurrent).c_str());
  for (const SearchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // TearDown runs only after the whole loop, so each case first wipes what the one before it
    // left behind.
    ClearProductKeys();
    for (Folder f : {kHost, kLibrary, kA, kB, kC, kD, kCurrent}) RemoveHelpFile(PathOf(f));
    // The suffix lets a case end its value in a backslash. The value is then the path of C plus a
    // backslash, while the path expected below has a single one before the file name.
    for (const Value& v : c.values) SetProductFolder(v.root, v.view, v.subkey, v.type, PathOf(v.folder) + v.suffix);
    for (Folder f : c.files) PlaceHelpFile(PathOf(f));

    const int callsBefore = LastHelpCall().count;
    // A nonzero code is planted so that the check for 0 at the end of the case proves the call
    // resets it.
    setLastError_(3);
    if (c.found != kNone) {
      EXPECT_EQ(show_(nullptr), 1.0);
      const HelpCall call = LastHelpCall();
      EXPECT_EQ(call.count, callsBefore + 1);
      EXPECT_EQ(call.path, PathOf(c.found) + L"\\uboqel6.chm");
      EXPECT_EQ(call.command, 0u);  // display the topic
      EXPECT_EQ(call.data, 0u);
    } else {
      Warning warning;
      // The missing file still returns 1.0 and leaves no error code; only the box and the
      // unchanged call count tell this outcome from a shown help file.
      EXPECT_EQ(ShowExpectingWarning(nullptr, warning), 1.0);
      EXPECT_TRUE(warning.shown);
      EXPECT_EQ(LastHelpCall().count, callsBefore);
    }
    EXPECT_EQ(lastError_(), 0);
  }
  SetCurrentDirectoryW(previous);
}

TEST_F(HelpSearch, TheWarningNamesTheMissingFile) {
  Warning warning;
  EXPECT_EQ(ShowExpectingWarning(nullptr, warning), 1.0);
  ASSERT_TRUE(warning.shown);
  EXPECT_EQ(warning.caption, L"QEL 6.6");
  // The character-by-character narrowing only serves the failure message.
  EXPECT_NE(warning.text.find(L"uboqel6.chm"), std::wstring::npos) << std::string(warning.text.begin(), warning.text.end());
  EXPECT_NE(warning.text.find(L"QEL"), std::wstring::npos);
  EXPECT_EQ(warning.text.find(L"%%"), std::wstring::npos);
  EXPECT_EQ(lastError_(), 0);
}

// The given window owns the viewer and the warning; a handle that names no window gives
// way to the calling thread's active window.
TEST_F(HelpSearch, TheOwnerIsTheGivenWindowOrTheActiveOne) {
  const HWND window = CreateWindowExW(0, L"STATIC", L"help owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  Warning warning;
  // No help file is in place yet, so this call ends in the warning box, whose owner is checked
  // first.
  EXPECT_EQ(ShowExpectingWarning(window, warning), 1.0);
  ASSERT_TRUE(warning.shown);
  EXPECT_EQ(warning.owner, window);

  // From here on the file is found, so show_ returns without a box and needs no watcher.
  PlaceHelpFile(HostFolder());
  EXPECT_EQ(show_(window), 1.0);
  EXPECT_EQ(LastHelpCall().owner, window);
  // Not null, yet meant to name no window, so it tests the handle check and not the null case.
  void* noWindow = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x7FFF0));
  // Read on the test thread just before the call, since the active window is a property of the
  // calling thread.
  const HWND active = GetActiveWindow();
  EXPECT_EQ(show_(noWindow), 1.0);
  EXPECT_EQ(LastHelpCall().owner, active);
  DestroyWindow(window);
}

}  // namespace
}  // namespace qel_help
