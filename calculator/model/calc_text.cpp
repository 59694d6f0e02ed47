// String table, number reading and the gcvt-style formatting of shown values.
#include "calc_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace qelcalc {
namespace {

// One row of the string table; the text is UTF-8 and is converted when CalcString hands it out.
struct StringEntry {
  int id;
  const char* text;
};

// The included file supplies the rows as QELCALC_STRING(id, text) entries, which the macro turns
// into initializers. The macro is defined for this one inclusion only.
constexpr StringEntry kStrings[] = {
#define QELCALC_STRING(id, text) {id, text},
#include "calc_strings.inc"
#undef QELCALC_STRING
};

#ifdef _WIN32
std::wstring WideFrom(const std::string& text, UINT codePage) {
  // The conversion call treats a length of zero as an error, so the empty text is answered here.
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so neither n nor the result
  // includes a terminating zero.
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string AnsiFromUtf8(const char* utf8) {
  // Windows converts between code pages by way of UTF-16, hence the two stages. The pointer must
  // not be null; CalcString checks that.
  std::wstring wide = WideFrom(utf8, CP_UTF8);
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), n, nullptr, nullptr);
  return ansi;
}
#else
// Windows-1252 agrees with Latin-1 from 0xA0 up, which holds the table's only non-ASCII
// characters ('°', '·'); anything beyond becomes '?', as the Windows conversion does.
std::string AnsiFromUtf8(const char* utf8) {
  std::string ansi;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned int c = *p++;
    // The number of continuation bytes, told by the lead byte. For '°', stored as C2 B0, it is 1:
    // the mask leaves 2, and the loop makes (2 << 6) | 0x30 = 0xB0.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    // The test for a continuation byte also stops at the terminating zero, so a sequence cut short
    // does not lead past the end of the text.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    ansi += (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? static_cast<char>(c) : '?';
  }
  return ansi;
}

// Case folding of Windows-1252: ASCII, the Latin-1 letters and the four letter pairs of
// 0x80..0x9F.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // 0xF7 is the division sign; it lies among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}
#endif

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* CalcStringUtf8(int id) {
  // The first row with the id wins. The pointer refers to the static table and stays valid for the
  // whole run.
  for (const StringEntry& e : kStrings)
    if (e.id == id) return e.text;
  return nullptr;
}

std::string CalcString(int id) {
  const char* utf8 = CalcStringUtf8(id);
  return utf8 ? AnsiFromUtf8(utf8) : std::string();
}

double ReadNumber(const std::string& text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // The sign is consumed here because from_chars does not accept a leading '+'; it is applied to
  // the finished value at the end.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t begin = i;
  std::size_t digits = 0;
  // Decimal exponent of the first nonzero digit, to tell overflow from underflow.
  long leadExponent = 0;
  bool seenNonzero = false, inFraction = false;
  for (; i < n; ++i) {
    if (text[i] == '.' && !inFraction) {
      inFraction = true;
      continue;
    }
    if (!IsDigit(text[i])) break;
    ++digits;
    if (!seenNonzero && text[i] != '0') seenNonzero = true;
    // Counts so that the number is 0.d... times ten to leadExponent: "123" gives 3, "0.001" gives
    // -2. Leading zeros of the integer part do not count.
    if (!inFraction && seenNonzero) ++leadExponent;
    if (inFraction && !seenNonzero) --leadExponent;
  }
  // A lone sign, a lone point or a word ends here. This also keeps "inf" and "nan", which
  // from_chars would accept, from being read as numbers.
  if (digits == 0) return 0.0;
  std::size_t end = i;
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
    // The exponent belongs to the number only when a digit follows: "5e+" reads as 5, and end
    // stays before the 'e'.
    if (j < n && IsDigit(text[j])) {
      for (; j < n && IsDigit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      if (expNegative) exponent = -exponent;
      end = j;
    }
  }
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value, std::chars_format::general);
  (void)ptr;
  // from_chars reports both directions with one code and leaves value unset. "123e400" gives 3 +
  // 400 > 0, an infinity; "0.001e-400" gives -402, so 0.
  if (ec == std::errc::result_out_of_range) value = (seenNonzero && leadExponent + exponent > 0) ? HUGE_VAL : 0.0;
  else if (ec != std::errc()) value = 0.0;
  return negative ? -value : value;
}

double ReadInputNumber(const std::string& text) {
  std::string dotted = text;
  // A comma is a decimal point here, not a thousands separator: "1,234.5" becomes "1.234.5" and
  // reads as 1.234, since a second point ends the number.
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return ReadNumber(dotted);
}

std::string FormatSignificant(double x, int digits) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  constexpr std::size_t kBufferSize = 349;
  constexpr int kSourceDigits = 17;
  const int ndigit = std::clamp(digits, 1, kSourceDigits);

  // The value's 17 significant digits and its decimal point position (digits before the
  // point), as the classic conversion takes them before rounding.
  char scientific[40];
  // The longest form takes 23 characters, so it fits the buffer. The sign is left out by fabs and
  // comes back from signbit below.
  auto conversion = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(x),
                                  std::chars_format::scientific, kSourceDigits - 1);
  std::string mantissa;
  const char* p = scientific;
  for (; p < conversion.ptr && *p != 'e'; ++p)
    if (IsDigit(*p)) mantissa += *p;
  // The exponent after 'e': a sign and at least two digits.
  int exponent = 0;
  const bool negativeExponent = p + 1 < conversion.ptr && p[1] == '-';
  for (const char* q = p + 2; q < conversion.ptr; ++q) exponent = exponent * 10 + (*q - '0');
  // 1234.5 is 1.2345e+03, so decpt is 4: four digits stand before the point.
  int decpt = (negativeExponent ? -exponent : exponent) + 1;
  // Zero is treated like 0.5, with no digit before the point, and comes out as "0." once the
  // trailing zeros are gone.
  if (x == 0) decpt = 0;
  const int magnitude = decpt - 1;
  // Notation and number of decimals are fixed before rounding and stay so after a carry: 9999.6 at
  // 4 digits gives "10000". At 4 digits 0.5 is fixed, while 0.05 has magnitude -2 and gives
  // "5.e-002".
  const bool exponential = magnitude < -1 || magnitude > ndigit - 1;
  const int decimals = exponential ? ndigit - 1 : ndigit - decpt;

  // Round half up at ndigit digits on the digit string; a carry moves the point.
  std::string kept = mantissa.substr(0, ndigit);
  // At 17 digits the index is the string's length, where operator[] yields a zero character; that
  // is below '5', so nothing is rounded.
  if (mantissa[ndigit] >= '5') {
    int k = ndigit - 1;
    for (; k >= 0 && kept[k] == '9'; --k) kept[k] = '0';
    if (k >= 0) {
      ++kept[k];
    } else {
      // All kept digits were nines: 99.996 at 4 digits turns 9999 into 0000, then 1000, and decpt
      // goes from 2 to 3, giving "100.".
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++decpt;
    }
  }

  std::string text = std::signbit(x) ? "-" : "";
  if (exponential) {
    text += kept[0];
    if (decimals > 0) text += '.' + kept.substr(1);
    const int e = decpt - 1;
    std::string expDigits = std::to_string(std::abs(e));
    if (expDigits.size() < 3) expDigits.insert(0, 3 - expDigits.size(), '0');
    text += (e < 0 ? "e-" : "e+") + expDigits;
  } else {
    // Digits beyond the kept ones are zeros.
    auto digitAt = [&](int k) { return k < static_cast<int>(kept.size()) ? kept[k] : '0'; };
    if (decpt <= 0) text += '0';
    for (int k = 0; k < decpt; ++k) text += digitAt(k);
    if (decimals > 0) {
      text += '.';
      for (int k = 0; k < decimals; ++k) text += (decpt + k < 0) ? '0' : digitAt(decpt + k);
    }
  }
  // Trailing zeros of the fraction go, its point stays.
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    std::size_t exp = text.find('e', point);
    std::size_t fractionEnd = exp == std::string::npos ? text.size() : exp;
    // The search stops behind the point, so "0.5000" becomes "0.5" and "100.0" becomes "100.". In
    // exponential notation only the part before the 'e' is trimmed. A text without a point, such
    // as "1200", keeps its zeros.
    std::size_t last = fractionEnd;
    while (last > point + 1 && text[last - 1] == '0') --last;
    text.erase(last, fractionEnd - last);
  }
  return text.size() + 1 > kBufferSize ? std::string() : text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // Compared as UTF-16, so a character of two bytes is folded as a whole; the ordinal comparison
  // does not depend on the user's language.
  std::wstring wa = WideFrom(a, CP_ACP), wb = WideFrom(b, CP_ACP);
  if (wa.size() != wb.size()) return false;
  if (wa.empty()) return true;
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
#else
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
  return true;
#endif
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern is found at every position, and the loop would not end.
  if (from.empty()) return text;
  // Going on behind the inserted text lets `to` contain `from`: replacing "a" by "aa" ends after
  // one pass.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace qelcalc
