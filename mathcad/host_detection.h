// Which Mathcad is loading the add-in: the hosts that cannot show code page 1251 text, by
// their program file name and version.
#pragma once

namespace qel_mathcad {

// The file name of a path (the text after its last backslash), with A to Z lower-cased.
// Writes into name, which holds at least as many bytes as the path.
void HostFileName(const char* path, char* name);
// True for the lower-cased file name of the newer host program.
bool IsNewerHostName(const char* lowerCaseName);
// The major version of a program file: of its product version, or of its file version
// where that is 0. False when the file has no readable version block.
bool MajorVersion(const char* path, unsigned* major);
// The transliteration decision for the host program at path.
bool HostWantsTransliteration(const char* path);

}  // namespace qel_mathcad
