// The built UBOQEL6.dll as a host program sees it: loaded by name, with the list of the
// names it must export, and readers of its PE headers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/exported_names.h"

namespace qel_windows {

using qel_test::ExportedName;
using qel_test::ExportedNames;

// The library, loaded once by its file name the way the host adapters load it; null if
// it failed to load.
inline HMODULE Library() {
  static const HMODULE module = LoadLibraryA("UBOQEL6.dll");
  return module;
}

// The address of a table entry through the library's export table, by name or ordinal.
inline void* ByName(const char* name) { return reinterpret_cast<void*>(GetProcAddress(Library(), name)); }
inline void* ByOrdinal(int ordinal) {
  return reinterpret_cast<void*>(GetProcAddress(Library(), MAKEINTRESOURCEA(ordinal)));
}

// A loaded module's PE structures, read from its image in memory.
template <class T>
const T* AtRva(HMODULE module, DWORD rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

inline const IMAGE_DATA_DIRECTORY& DataDirectory(HMODULE module, int index) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = AtRva<IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  return nt->OptionalHeader.DataDirectory[index];
}

// The names of the DLLs a loaded module imports.
inline std::vector<std::string> ImportedLibraries(HMODULE module) {
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& dir = DataDirectory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!dir.VirtualAddress) return names;
  for (const auto* d = AtRva<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); d->Name; ++d)
    names.push_back(AtRva<char>(module, d->Name));
  return names;
}

}  // namespace qel_windows
