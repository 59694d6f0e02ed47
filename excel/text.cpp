/*
 * Turns UTF-16 text into single-byte text in a buffer the caller owns.
 */
#include "text.h"

#include <windows.h>

namespace qel_excel {

const char* NarrowText(const QelWChar* text, char (&buffer)[256]) {
  buffer[0] = '\0';
  if (!text) return buffer;
  int length = 0;
  while (length < 255 && text[length]) ++length;
  if (length == 0) return buffer;
  const int written = WideCharToMultiByte(1252, 0, text, length, buffer, 255, "?", nullptr);
  // A failed conversion returns 0, which leaves the empty text.
  buffer[written > 0 ? written : 0] = '\0';
  return buffer;
}

}  // namespace qel_excel
