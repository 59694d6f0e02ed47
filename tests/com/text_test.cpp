// The text conversions of the automation server on their own: BSTR arguments to 8-bit
// text in the thread's ANSI code page, and library texts to BSTRs, under thread locales
// with different code pages.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace qel_com {
namespace {

class ThreadLocale {
 public:
  explicit ThreadLocale(LCID locale) : m_saved(GetThreadLocale()) { SetThreadLocale(locale); }
  ~ThreadLocale() { SetThreadLocale(m_saved); }

 private:
  LCID m_saved;
};

struct ToAnsi {
  const char* what;
  LCID locale;
  std::wstring text;  // may hold zero characters
  bool null;          // a null BSTR instead of text
  std::string expected;
};

TEST(ComText, ArgumentsBecomeTextOfTheThreadCodePage) {
  const ToAnsi cases[] = {
      {"plain text", 0x409, L"AirMix", false, "AirMix"},
      {"a null BSTR", 0x409, L"", true, ""},
      {"an empty BSTR", 0x409, L"", false, ""},
      {"up to the first zero", 0x409, std::wstring(L"Air\0Mix", 7), false, "Air"},
      {"a Western letter", 0x409, L"\x00E9t\x00E9", false, "\xE9t\xE9"},
      {"a character outside the code page", 0x409, L"N2\x4E2D", false, "N2?"},
      {"no look-alike for a missing letter", 0x409, L"\xFF21irMix", false, "?irMix"},
      {"a Cyrillic code page", 0x419, L"\x0416", false, "\xC6"},
      {"a double-byte code page", 0x411, L"\x4E2D", false, "\x92\x86"},
  };
  for (const ToAnsi& c : cases) {
    SCOPED_TRACE(c.what);
    ThreadLocale locale(c.locale);
    BSTR text = c.null ? nullptr : SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    AnsiText converted;
    EXPECT_EQ(converted.Assign(text), S_OK);
    EXPECT_EQ(std::string(converted.c_str()), c.expected);
    EXPECT_EQ(converted.length(), static_cast<int>(c.expected.size()));
    SysFreeString(text);
  }
}

TEST(ComText, AVeryLongArgumentIsMeasuredAndConvertedWhole) {
  ThreadLocale locale(0x409);
  const std::wstring text(4 << 20, L'\x00E9');
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  AnsiText converted;
  ASSERT_EQ(converted.Assign(b), S_OK);
  EXPECT_EQ(converted.length(), 4 << 20);
  EXPECT_EQ(std::string(converted.c_str()), std::string(4 << 20, '\xE9'));
  SysFreeString(b);
}

// Locales of other kinds (a UTF-8-less Unicode-only locale, right-to-left scripts): the
// conversion succeeds or fails with an error, and the text is then empty.
TEST(ComText, OddCodePagesGiveTextOrAnError) {
  for (LCID l : {0x0439u, 0x0401u, 0x0804u, 0x041Eu}) {
    SCOPED_TRACE(::testing::Message() << std::hex << l);
    ThreadLocale locale(l);
    BSTR b = SysAllocString(L"Air\x0939\x0645\x4E2D\x0E01Mix");
    AnsiText converted;
    const HRESULT hr = converted.Assign(b);
    if (FAILED(hr)) EXPECT_STREQ(converted.c_str(), "");
    else EXPECT_GE(converted.length(), 6);
    SysFreeString(b);
  }
}

struct ToBstr {
  const char* what;
  LCID locale;
  const char* text;
  std::wstring expected;
};

TEST(ComText, LibraryTextBecomesANewBstr) {
  const ToBstr cases[] = {
      {"an error text", 0x409, "2. Parameters are out of range.", L"2. Parameters are out of range."},
      {"a null text", 0x409, nullptr, L""},
      {"a Western code page", 0x409, "kg\xB7K", L"kg\x00B7K"},
      {"a Cyrillic code page", 0x419, "\xC6", L"\x0416"},
  };
  for (const ToBstr& c : cases) {
    SCOPED_TRACE(c.what);
    ThreadLocale locale(c.locale);
    BSTR b = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(NewBstr(c.text, &b), S_OK);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::wstring(b, SysStringLen(b)), c.expected);
    SysFreeString(b);
  }
  for (const wchar_t* wide : {L"0. No error occured.", static_cast<const wchar_t*>(nullptr)}) {
    BSTR b = nullptr;
    ASSERT_EQ(NewBstr(wide, &b), S_OK);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::wstring(b), wide ? wide : L"");
    SysFreeString(b);
  }
}

}  // namespace
}  // namespace qel_com
