// UBOQEL6.dll loaded, used and unloaded again and again: every load builds its global
// context afresh with the defaults, every unload tears it down, and two loaded copies of
// the library keep separate states, each with its own string table.
#include <gtest/gtest.h>

#include <string>

#include "library_module.h"
#include "qel_types.h"

namespace qel_windows {
namespace {

using GetInt = std::int32_t(QEL_CALL*)();
using SetInt = std::int32_t(QEL_CALL*)(std::int32_t);
using GetText = const char*(QEL_CALL*)();

// A copy of the built library under another file name, so that it loads as a module of
// its own, apart from the one the other tests keep loaded.
class LibraryCopy {
 public:
  LibraryCopy() {
    wchar_t original[MAX_PATH];
    GetModuleFileNameW(Library(), original, MAX_PATH);
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"UBOQEL6_copy_" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    copied_ = CopyFileW(original, path_.c_str(), FALSE) != 0;
  }
  ~LibraryCopy() { DeleteFileW(path_.c_str()); }
  bool copied() const { return copied_; }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  bool copied_ = false;
};

template <class F>
F Bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(DllLifecycle, EveryLoadStartsFromTheDefaultsAndUnloadsCleanly) {
  ASSERT_NE(Library(), nullptr);
  if (!ByName("qelSETMAXITERATION") || !ByName("qelGETLASTERRORDESCRIPTION"))
    GTEST_SKIP() << "the settings operations are not built";
  LibraryCopy copy;
  ASSERT_TRUE(copy.copied()) << GetLastError();

  for (int round = 0; round < 3; ++round) {
    HMODULE module = LoadLibraryW(copy.path().c_str());
    ASSERT_NE(module, nullptr) << "round " << round << ": " << GetLastError();
    ASSERT_NE(module, Library());
    auto getMaxIteration = Bind<GetInt>(module, "qelGETMAXITERATION");
    auto setMaxIteration = Bind<SetInt>(module, "qelSETMAXITERATION");
    auto setLastError = Bind<SetInt>(module, "qelSETLASTERROR");
    auto description = Bind<GetText>(module, "qelGETLASTERRORDESCRIPTION");
    ASSERT_TRUE(getMaxIteration && setMaxIteration && setLastError && description);

    EXPECT_EQ(getMaxIteration(), 100) << "round " << round;
    EXPECT_EQ(setMaxIteration(7 + round), 7 + round);
    EXPECT_EQ(getMaxIteration(), 7 + round);
    // The copy reads the texts from its own string table.
    EXPECT_EQ(setLastError(2), 2);
    EXPECT_STREQ(description(), "2. Parameters are out of range.");

    // The library the other tests use keeps its own state.
    EXPECT_EQ(reinterpret_cast<GetInt>(ByName("qelGETMAXITERATION"))(), 100);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(copy.path().c_str()), nullptr) << "round " << round;
  }
}

}  // namespace
}  // namespace qel_windows
