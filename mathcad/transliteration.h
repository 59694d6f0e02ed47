// Latin letters for the Cyrillic ones of a message, for hosts that cannot show code page
// 1251 text.
#pragma once

#include <locale.h>

#include <cstddef>

namespace qel_mathcad {

struct TranslitRow {
  unsigned char letter;  // lower-case letter, code page 1251
  const char* latin;
};
constexpr std::size_t kTranslitRows = 33;
extern const TranslitRow kTranslitTable[kTranslitRows];

// The locale whose case mapping the transliteration follows; null: the default one, in
// which only A to Z have case. The locale stays the caller's.
void SetMessageLocale(_locale_t locale);

// The bytes the transliterated source needs, terminator included; writes them only when a
// destination is given and capacity is at least that size.
std::size_t TransliterateMessage(const char* source, char* destination, std::size_t capacity);

}  // namespace qel_mathcad
