#include "module.h"

#if defined(_WIN32)
#include <vector>
#else
#include <dlfcn.h>
#endif

namespace {
void* g_hInstance = nullptr;
}

namespace qel {

void* ModuleHandle() { return g_hInstance; }

#if defined(_WIN32)

void LoadLibraryString(unsigned id, char* buffer, std::size_t size) {
  buffer[0] = 0;
  if (LoadStringA(static_cast<HINSTANCE>(g_hInstance), id, buffer, static_cast<int>(size)) <= 0) buffer[0] = 0;
}

void LoadLibraryString(unsigned id, QelWChar* buffer, std::size_t size) {
  buffer[0] = 0;
  if (LoadStringW(static_cast<HINSTANCE>(g_hInstance), id, buffer, static_cast<int>(size)) <= 0) buffer[0] = 0;
}

std::wstring ModuleFilePath(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

#else

namespace {
struct LibraryString {
  unsigned id;
  const char* text;
};
constexpr LibraryString kStringTable[] = {
#define QEL_ERROR_TEXT(id, text) {id, text},
#include "error_texts.h"
#undef QEL_ERROR_TEXT
};

const char* FindString(unsigned id) {
  for (const LibraryString& s : kStringTable)
    if (s.id == id) return s.text;
  return "";
}
}  // namespace

// The texts are plain ASCII, so their UTF-16 form is the same characters widened.
void LoadLibraryString(unsigned id, char* buffer, std::size_t size) {
  const char* text = FindString(id);
  std::size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}

void LoadLibraryString(unsigned id, QelWChar* buffer, std::size_t size) {
  const char* text = FindString(id);
  std::size_t i = 0;
  for (; text[i] && i + 1 < size; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
  buffer[i] = 0;
}

#endif

}  // namespace qel

// The DLL entry keeps the first module handle it is given and does nothing else.
#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
  if (!g_hInstance) g_hInstance = module;
  return TRUE;
}
#else
extern "C" int DllMain(void* module, unsigned, void*) {
  if (!g_hInstance) g_hInstance = module;
  return 1;
}

namespace {
// The stand-in for the loader's call of the DLL entry: the base address of this shared
// object, found through one of its own symbols.
__attribute__((constructor)) void AttachLibrary() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&AttachLibrary), &info) && info.dli_fbase) DllMain(info.dli_fbase, 1, nullptr);
}
}  // namespace
#endif
