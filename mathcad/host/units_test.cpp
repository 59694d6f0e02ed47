// The parts of the add-in on their own: the transliteration under the locales of its
// hosts, the host detection, the argument conversion and the floating-point state of a
// library call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "host_detection.h"
#include "mathcad_host.h"
#include "transliteration.h"
#include "wrappers.h"

namespace qel_mathcad {
namespace {

// The transliteration under a locale of the code page given (0: the default locale).
class Transliteration : public ::testing::Test {
 protected:
  void Use(const char* codePage) {
    Release();
    if (codePage) {
      locale_ = _create_locale(LC_ALL, codePage);
      ASSERT_NE(locale_, nullptr) << codePage;
    }
    SetMessageLocale(locale_);
  }
  void TearDown() override { Release(); }
  void Release() {
    SetMessageLocale(nullptr);
    if (locale_) _free_locale(locale_);
    locale_ = nullptr;
  }
  _locale_t locale_ = nullptr;
};

TEST_F(Transliteration, LettersUnderTheHostLocales) {
  const struct {
    const char* codePage;
    const char* source;
    const char* latin;
  } cases[] = {
      {".1251", "\xD9\xE8", "Shchi"},
      {".1251", "\xDA", "'"},
      {".1251", "\xB8\xF6\xF9\xFE", "etzshchyu"},
      {".1251", "\xCE\xF8\xE8\xE1\xEA\xE0 2", "Oshibka 2"},
      {".1251", "2. Parameters are out of range.", "2. Parameters are out of range."},
      {".1251", "\xB9", "\xB9"},
      {".1252", "\xE9", "y"},
      {".1252", "\xC9", "Y"},
      {nullptr, "\xE9\xC9", "y\xC9"},
      {nullptr, "ABC abc", "ABC abc"},
      {".1251", "", ""},
  };
  for (const auto& c : cases) {
    Use(c.codePage);
    SCOPED_TRACE(c.source);
    const std::size_t size = std::strlen(c.latin) + 1;
    EXPECT_EQ(TransliterateMessage(c.source, nullptr, 0), size);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(TransliterateMessage(c.source, buffer, size), size);
    EXPECT_STREQ(buffer, c.latin);
    EXPECT_EQ(buffer[size], '#');
    // One byte short: measured, nothing written.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(TransliterateMessage(c.source, buffer, size - 1), size);
    EXPECT_EQ(buffer[0], '#');
  }
}

// Capital yo is the one capital outside 0xC0 to 0xDF; it becomes a capital E where the
// locale maps it to its small letter (Wine's runtime does not), and stays itself otherwise.
TEST_F(Transliteration, CapitalYoFollowsTheLocale) {
  Use(".1251");
  const bool mapped = _tolower_l(0xA8, locale_) == 0xB8;
  char buffer[4] = {};
  EXPECT_EQ(TransliterateMessage("\xA8", buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, mapped ? "E" : "\xA8");
}

TEST_F(Transliteration, EveryRowOfTheTable) {
  Use(".1251");
  std::set<unsigned char> letters;
  for (const TranslitRow& row : kTranslitTable) {
    letters.insert(row.letter);
    const char source[] = {static_cast<char>(row.letter), '\0'};
    char buffer[8] = {};
    EXPECT_EQ(TransliterateMessage(source, buffer, sizeof buffer), std::strlen(row.latin) + 1);
    EXPECT_STREQ(buffer, row.latin);
  }
  EXPECT_EQ(letters.size(), kTranslitRows);
}

TEST(HostDetection, TheNewerHostByItsFileName) {
  const struct {
    const char* path;
    const char* name;
    bool newer;
  } cases[] = {
      {"C:\\Program Files\\PTC\\MathcadPrime.exe", "mathcadprime.exe", true},
      {"C:\\X\\MATHCADPRIME.EXE", "mathcadprime.exe", true},
      {"mathcadprime.exe", "mathcadprime.exe", true},
      {"C:\\X\\MathcadPrime.exe.bak", "mathcadprime.exe.bak", false},
      {"C:\\X\\MathcadPrime", "mathcadprime", false},
      {"C:\\X\\mathcad.exe", "mathcad.exe", false},
      {"C:\\X\\", "", false},
  };
  for (const auto& c : cases) {
    char name[MAX_PATH];
    HostFileName(c.path, name);
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_EQ(IsNewerHostName(name), c.newer) << c.path;
  }
}

TEST(HostDetection, VersionsFromTheFilesVersionBlock) {
  const std::string folder = qel_mathcad_host::ProgramFolder();
  unsigned major = 0;
  ASSERT_TRUE(MajorVersion((folder + "qelmcad.dll").c_str(), &major));
  EXPECT_EQ(major, 6u);
  EXPECT_FALSE(HostWantsTransliteration((folder + "qelmcad.dll").c_str()));
  // A program without a version block counts as an older host.
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  EXPECT_FALSE(MajorVersion(self, &major));
  EXPECT_FALSE(HostWantsTransliteration(self));
  EXPECT_FALSE(HostWantsTransliteration((folder + "no such file.exe").c_str()));
}

TEST(Arguments, IntegersAreTruncatedTowardZero) {
  const struct {
    double real;
    std::int32_t integer;
  } cases[] = {{2.9, 2},   {-0.5, 0},          {-2.9, -2},         {0, 0},
               {13, 13},   {2147483647.5, INT32_MAX}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
               {NAN, INT32_MIN}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}};
  for (const auto& c : cases) {
    const mcad::ComplexScalar a{c.real, 99};
    EXPECT_EQ(Integer(&a), c.integer) << c.real;
  }
}

TEST(ControlWord, TheLibrarysStateDuringTheCallTheHostsAfterIt) {
  const ControlState hostStates[] = {
      {0x1F80, 0x037F},  // everything masked, 64-bit mantissa
      {0x1F80, 0x027F},  // 53-bit mantissa
      {0x7F80 | 0x8040, 0x0F7F},  // round toward zero, flush to zero, denormals are zero
      {0x1F80 | 0x0004, 0x037F},  // a zero-divide flag pending
      {0x1980, 0x0373},  // zero-divide and overflow unmasked already
  };
  for (const ControlState& host : hostStates) {
    SetControl(host);
    ControlState inside{};
    mcad::ComplexScalar result{0, 7};
    ScalarCall(&result, [&] {
      inside = CurrentControl();
      return 3.0;
    });
    const ControlState after = CurrentControl();
    SetControl({0x1F80, 0x037F});
    SCOPED_TRACE(host.sse);
    EXPECT_EQ(inside.sse, host.sse & ~kSseFlags & ~(kSseZeroDivideMask | kSseOverflowMask));
    EXPECT_EQ(after.sse, host.sse & ~kSseFlags);
#if defined(__i386__)
    EXPECT_EQ(inside.x87, (host.x87 & ~(kX87ZeroDivideMask | kX87OverflowMask)) | kX87PrecisionControl);
    EXPECT_EQ(after.x87, host.x87);
#endif
    EXPECT_EQ(result.real, 3.0);
    EXPECT_EQ(result.imag, 7.0);
  }
}

#if defined(__i386__)
// A zero-divide flag that the host left pending under its masks would trap at the first x87
// instruction once the exception is unmasked for the library; it is cleared on entry.
TEST(ControlWord, APendingX87FlagDoesNotTrapWhenTheCallUnmasksIt) {
  SetControl({0x1F80, 0x037F});
  __asm__ __volatile__("fld1\n\tfldz\n\tfdivrp\n\tfstp %%st(0)" : : : "memory");
  std::uint16_t status = 0;
  __asm__ __volatile__("fnstsw %0" : "=m"(status));
  ASSERT_NE(status & kX87ZeroDivideMask, 0) << "no pending flag to start with";
  mcad::ComplexScalar result{0, 0};
  ScalarCall(&result, [] {
    // The library's first waiting x87 instruction, as in the double it returns in st(0).
    __asm__ __volatile__("fwait" : : : "memory");
    volatile double x = 2.5;
    return x * 2;
  });
  __asm__ __volatile__("fnstsw %0" : "=m"(status));
  EXPECT_EQ(status & 0x3F, 0);
  EXPECT_EQ(result.real, 5.0);
}
#endif

}  // namespace
}  // namespace qel_mathcad
