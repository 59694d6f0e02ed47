// The library's About box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

// A module's product version as text: the high and low 16 bits of its most significant
// word, then of its least significant word, as unsigned decimals joined by ".".
std::wstring VersionText(std::uint32_t versionMS, std::uint32_t versionLS);

// Whether address is a web address the About box may hand to the shell: an http or https
// URL without spaces, quotes or control characters.
bool IsWebAddress(std::wstring_view address);

// Shows the modal About dialog over owner (a window handle or anything else); returns when
// the user has closed it. On other systems than Windows, which have no dialogs, it throws
// ErrorNotImplemented.
void ShowAbout(void* owner);

}  // namespace qel
