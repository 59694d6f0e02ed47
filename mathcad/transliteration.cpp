/*
 * Rewrites code page 1251 text in two passes: the first adds up the size, the second writes. Both
 * look up each byte's lower-case form in one table; a byte without an entry is copied unchanged.
 * Case mapping reads a shared locale pointer, so a locale must be set before the call it is to
 * affect and stay valid while set.
 */
#include "transliteration.h"

#include <ctype.h>

#include <cstring>

namespace qel_mathcad {

const TranslitRow kTranslitTable[kTranslitRows] = {
    {0xB8, "e"}, {0xE9, "y"},  {0xF6, "tz"}, {0xF3, "u"},    {0xEA, "k"},  {0xE5, "e"},  {0xED, "n"},
    {0xE3, "g"}, {0xF8, "sh"}, {0xF9, "shch"}, {0xE7, "z"},  {0xF5, "kh"}, {0xFA, "'"},  {0xF4, "f"},
    {0xFB, "y"}, {0xE2, "v"},  {0xE0, "a"},  {0xEF, "p"},    {0xF0, "r"},  {0xEE, "o"},  {0xEB, "l"},
    {0xE4, "d"}, {0xE6, "zh"}, {0xFD, "e"},  {0xFF, "ya"},   {0xF7, "ch"}, {0xF1, "s"},  {0xEC, "m"},
    {0xE8, "i"}, {0xF2, "t"},  {0xFC, "'"},  {0xE1, "b"},    {0xFE, "yu"},
};

namespace {

_locale_t g_locale = nullptr;

unsigned char Lower(unsigned char c) {
  if (g_locale) return static_cast<unsigned char>(_tolower_l(c, g_locale));
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

unsigned char Upper(unsigned char c) {
  if (g_locale) return static_cast<unsigned char>(_toupper_l(c, g_locale));
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

const char* Replacement(unsigned char lower) {
  for (const TranslitRow& row : kTranslitTable)
    if (row.letter == lower) return row.latin;
  return nullptr;
}

}  // namespace

void SetMessageLocale(_locale_t locale) { g_locale = locale; }

std::size_t TransliterateMessage(const char* source, char* destination, std::size_t capacity) {
  // With signed chars, bytes from 0x80 up would be negative and differ from lower below,
  // capitalizing every Cyrillic letter.
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  std::size_t size = 1;
  for (const unsigned char* b = bytes; *b; ++b) {
    const char* latin = Replacement(Lower(*b));
    size += latin ? std::strlen(latin) : 1;
  }
  // A null destination thus serves as a size query; a short buffer is left untouched.
  if (!destination || capacity < size) return size;
  char* out = destination;
  for (const unsigned char* b = bytes; *b; ++b) {
    const unsigned char lower = Lower(*b);
    if (const char* latin = Replacement(lower)) {
      const std::size_t n = std::strlen(latin);
      std::memcpy(out, latin, n);
      // Only the first letter is raised: if the locale lowers 0xD8 to 0xF8, "sh" becomes "Sh".
      if (lower != *b) out[0] = static_cast<char>(Upper(static_cast<unsigned char>(out[0])));
      out += n;
    } else {
      *out++ = static_cast<char>(*b);
    }
  }
  *out = '\0';
  return size;
}

}  // namespace qel_mathcad
