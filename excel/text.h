// Texts handed to Excel.
#pragma once

#include "qel_types.h"

namespace qel_excel {

// Converts a zero-terminated UTF-16 text to Windows-1252 in buffer (characters that code
// page lacks become '?'), cut to 255 bytes and zero-terminated; returns buffer. A null text
// gives the empty text, as the library's own description does when it has no text.
const char* NarrowText(const QelWChar* text, char (&buffer)[256]);

}  // namespace qel_excel
