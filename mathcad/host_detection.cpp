/*
 * Decides from a program path whether its messages are transliterated. The lower-cased file name
 * is tested first, and the version block is read only when the name does not match. A failed
 * allocation or version query counts as no.
 */
#include "host_detection.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace qel_mathcad {

constexpr unsigned kFirstNewerVersion = 12;

void HostFileName(const char* path, char* name) {
  const char* slash = std::strrchr(path, '\\');
  const char* from = slash ? slash + 1 : path;
  std::size_t i = 0;
  for (; from[i]; ++i) {
    const char c = from[i];
    name[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  name[i] = '\0';
}

bool IsNewerHostName(const char* lowerCaseName) { return std::strcmp(lowerCaseName, "mathcadprime.exe") == 0; }

bool MajorVersion(const char* path, unsigned* major) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  void* block = std::malloc(size);
  if (!block) return false;
  bool found = false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (GetFileVersionInfoA(path, 0, size, block) &&
      VerQueryValueA(block, "\\", reinterpret_cast<void**>(&info), &length) && info &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    // The high word holds the major number: 0x000E0000 gives 14, which reaches the threshold of
    // 12.
    const unsigned product = HIWORD(info->dwProductVersionMS);
    *major = product != 0 ? product : HIWORD(info->dwFileVersionMS);
    found = true;
  }
  // info points into block, so the version is copied to *major before this.
  std::free(block);
  return found;
}

bool HostWantsTransliteration(const char* path) {
  // The name is never longer than the path, so this size always holds it.
  char* name = static_cast<char*>(std::malloc(std::strlen(path) + 1));
  if (!name) return false;
  HostFileName(path, name);
  bool wanted = IsNewerHostName(name);
  std::free(name);
  unsigned major = 0;
  if (!wanted && MajorVersion(path, &major)) wanted = major >= kFirstNewerVersion;
  return wanted;
}

}  // namespace qel_mathcad
