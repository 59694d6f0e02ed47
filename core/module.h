// The library's own module: its handle (kept by the DLL entry) and its string table.
#pragma once

#include <cstddef>

#include "qel_types.h"

namespace qel {

// The first module handle the DLL entry was given (on other systems, the base address of
// the shared object); null before the entry ran.
void* ModuleHandle();

// Loads string `id` of the library's string table into buffer (at most size - 1 characters
// and a terminating zero); the buffer is emptied first, so a failed load leaves "".
void LoadLibraryString(unsigned id, char* buffer, std::size_t size);
void LoadLibraryString(unsigned id, QelWChar* buffer, std::size_t size);

}  // namespace qel

#if defined(_WIN32)
#include <windows.h>
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
#else
extern "C" int DllMain(void* module, unsigned reason, void* reserved);
#endif
