// The library's help file: where it is looked for and how it is shown.
#pragma once

#include <string>
#include <string_view>

namespace qel {

// The help file's name: the library's lower-case base name with the extension ".chm".
inline constexpr wchar_t kHelpFileName[] = L"uboqel6.chm";

// The folder of a module file: its path cut at the last backslash, with the backslashes
// just before the cut removed as well (a leading backslash stays). A path without a
// backslash, or whose last backslash ends a "\\?\" prefix, has the empty folder.
std::wstring ModuleFolder(std::wstring_view path);

// head and tail joined with one backslash, unless head ends with one or tail begins with
// one; an empty part adds nothing.
std::wstring JoinPath(std::wstring_view head, std::wstring_view tail);

// Every "%%name%%" of text replaced by value.
std::wstring ReplacePlaceholder(std::wstring text, std::wstring_view name, std::wstring_view value);

// The first candidate folder that holds the help file, as the file's path; empty when none
// does. folder(i, out) gives candidate i (0, 1, ...) and returns false for one to skip;
// count is the number of candidates; exists(path) tells whether the file system has an
// entry at path. An empty folder names no folder and is skipped, so the help file is
// never taken from the current directory.
template <class Folder, class Exists>
std::wstring FindHelpFile(int count, Folder&& folder, Exists&& exists) {
  for (int i = 0; i < count; ++i) {
    std::wstring candidate;
    if (!folder(i, candidate) || candidate.empty()) continue;
    std::wstring path = JoinPath(candidate, kHelpFileName);
    if (exists(path)) return path;
  }
  return {};
}

#if defined(_WIN32)
// String id of the library's string table, whole, with every "%%app%%" replaced by "QEL"
// and every "%%sysapp%%" by "uboqel6".
std::wstring LibraryText(unsigned id);
#endif

// Opens the help file with the HTML Help viewer over owner (a window handle or anything
// else), or tells the user in a warning box that it is missing. On a Windows without the
// HTML Help runtime nothing is shown; on other systems, which have no HTML Help, it throws
// ErrorNotImplemented.
void ShowHelp(void* owner);

}  // namespace qel
