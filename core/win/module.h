// The library's own module: its handle (kept by the DLL entry) and its string table.
#pragma once

#include <cstddef>
#include <string>

#include "qel_types.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qel {

// The first module handle the DLL entry was given (on other systems, the base address of
// the shared object); null before the entry ran.
void* ModuleHandle();

// Loads string `id` of the library's string table into buffer (at most size - 1 characters
// and a terminating zero); the buffer is emptied first, so a failed load leaves "".
void LoadLibraryString(unsigned id, char* buffer, std::size_t size);
void LoadLibraryString(unsigned id, QelWChar* buffer, std::size_t size);

#if defined(_WIN32)
// The HRESULT of a Windows error code; E_FAIL when the failing call left none.
inline HRESULT FromWindowsError(DWORD error) { return error ? HRESULT_FROM_WIN32(error) : E_FAIL; }

// The full path of a module file (null: the host program's); empty when it cannot be read.
std::wstring ModuleFilePath(HMODULE module);
#endif

}  // namespace qel

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
#else
extern "C" int DllMain(void* module, unsigned reason, void* reserved);
#endif
