// The resources of UBOQEL6.dll: the texts of error codes 0..12 in its string table at id
// 115 + code, 8-bit and UTF-16, exactly as core/error_texts.h gives them; the version block.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "library_module.h"
#include "qel_types.h"

namespace qel_windows {
namespace {

// Holds the expected error texts as a compile-time table and compares them with what the DLL
// really carries. The texts are read back by three routes: LoadStringA, LoadStringW and the
// library's own description operations. The first test fixes the layout, code n at index n with id
// 115 + n, and later tests index the table by code on that ground. The version test works
// differently: it reads the version block from the DLL's file on disk, found through the path of
// the loaded module.
struct ErrorText {
  unsigned id;
  const char* text;
  const wchar_t* wide;
};

// The macro must be defined before the include, which expands each entry into one row. Writing L""
// before the text joins two adjacent literals, so the whole string becomes wide and both forms
// come from one source.
constexpr ErrorText kErrorTexts[] = {
#define QEL_ERROR_TEXT(id, text) {id, text, L"" text},
#include "error_texts.h"
#undef QEL_ERROR_TEXT
};

class DllResources : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Library(), nullptr) << "UBOQEL6.dll did not load: " << GetLastError(); }
};

TEST_F(DllResources, TheTextsCoverCodesZeroToTwelve) {
  // Fatal, because the loop below indexes the array up to 12 directly.
  ASSERT_EQ(std::size(kErrorTexts), 13u);
  for (unsigned code = 0; code <= 12; ++code) {
    EXPECT_EQ(kErrorTexts[code].id, 115 + code);
    // rfind with position 0 can match only at the start, so this is a prefix test. Code 2 needs
    // "2. ", and the period keeps code 1 from accepting a text that starts with "12. ".
    EXPECT_EQ(std::string(kErrorTexts[code].text).rfind(std::to_string(code) + ". ", 0), 0u) << kErrorTexts[code].text;
  }
}

TEST_F(DllResources, EightBitTextsComeFromTheStringTable) {
  for (const ErrorText& e : kErrorTexts) {
    char buffer[256];
    // The filler makes a missing terminator or an untouched buffer show up as a mismatch.
    std::memset(buffer, 'x', sizeof buffer);
    const int length = LoadStringA(Library(), e.id, buffer, 256);
    EXPECT_EQ(length, static_cast<int>(std::strlen(e.text))) << e.id;
    EXPECT_STREQ(buffer, e.text) << e.id;
  }
}

TEST_F(DllResources, Utf16TextsComeFromTheStringTable) {
  for (const ErrorText& e : kErrorTexts) {
    wchar_t buffer[256];
    const int length = LoadStringW(Library(), e.id, buffer, 256);
    EXPECT_EQ(length, static_cast<int>(std::wcslen(e.wide))) << e.id;
    EXPECT_EQ(std::wstring(buffer), std::wstring(e.wide)) << e.id;

    // The stored string itself, without a copy: exactly the text, nothing after it.
    const wchar_t* stored = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself where the
    // buffer would be, hence the address of stored. That text need not be zero-terminated, so only
    // the returned length bounds it.
    const int storedLength = LoadStringW(Library(), e.id, reinterpret_cast<LPWSTR>(&stored), 0);
    ASSERT_NE(stored, nullptr) << e.id;
    EXPECT_EQ(std::wstring(stored, storedLength), std::wstring(e.wide)) << e.id;
  }
}

TEST_F(DllResources, TextsAreCutToTheBuffer) {
  char small[10];
  // Ten bytes hold nine characters and the terminator, and the returned length leaves the
  // terminator out. Id 116 is code 1.
  EXPECT_EQ(LoadStringA(Library(), 116, small, 10), 9);
  EXPECT_STREQ(small, std::string(kErrorTexts[1].text, 9).c_str());
}

TEST_F(DllResources, NoTextNextToTheTable) {
  char buffer[256];
  wchar_t wide[256];
  // String tables are stored in blocks of 16 ids. 112 and 113 fall in the same block as the texts,
  // 112 to 127, while 128 would open the next one.
  for (unsigned id : {112u, 113u, 128u}) {
    EXPECT_EQ(LoadStringA(Library(), id, buffer, 256), 0) << id;
    EXPECT_EQ(LoadStringW(Library(), id, wide, 256), 0) << id;
  }
}

// The library's own description operations read the same table through the module
// handle its DLL entry kept.
TEST_F(DllResources, TheLibraryDescribesItsErrorsFromItsStringTable) {
  using SetInt = std::int32_t(QEL_CALL*)(std::int32_t);
  using GetText = const char*(QEL_CALL*)();
  using GetWide = const QelWChar*(QEL_CALL*)();
  auto setLastError = reinterpret_cast<SetInt>(ByName("qelSETLASTERROR"));
  auto description = reinterpret_cast<GetText>(ByName("qelGETLASTERRORDESCRIPTION"));
  auto wideDescription = reinterpret_cast<GetWide>(ByName("qelGETLASTERRORDESCRIPTIONW"));
  if (!setLastError || !description || !wideDescription) GTEST_SKIP() << "the error operations are not built";
  for (int code = 0; code <= 12; ++code) {
    EXPECT_EQ(setLastError(code), code);
    const char* text = description();
    ASSERT_NE(text, nullptr) << code;
    EXPECT_STREQ(text, kErrorTexts[code].text) << code;
    // The wide text is asked for after the 8-bit one without setting the code again, so reading a
    // description must leave the last error in place.
    const QelWChar* wide = wideDescription();
    ASSERT_NE(wide, nullptr) << code;
    EXPECT_EQ(std::wstring(wide), std::wstring(kErrorTexts[code].wide)) << code;
  }
  // Leaves the shared library without a pending error for the tests that follow.
  EXPECT_EQ(setLastError(0), 0);
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return std::wstring(path, length);
}

TEST_F(DllResources, TheVersionBlockSaysSixPointSix) {
  const std::wstring path = ModulePath(Library());
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  // VerQueryValueW returns pointers into this buffer, so it must outlive fixed and value.
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
  ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The high word holds the major number and the low word the minor, so 6.6 is stored as
  // 0x00060006.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 6);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 6);
  EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 6);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 6);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  wchar_t* value = nullptr;
  UINT valueLength = 0;
  // The eight hex digits in the path name the language and then the code page of the string block,
  // and must match the block in the resource.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\ProductVersion",
                             reinterpret_cast<void**>(&value), &valueLength));
  EXPECT_EQ(std::wstring(value), L"6.6");
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\OriginalFilename",
                             reinterpret_cast<void**>(&value), &valueLength));
  EXPECT_EQ(std::wstring(value), L"UBOQEL6.dll");
}

}  // namespace
}  // namespace qel_windows
