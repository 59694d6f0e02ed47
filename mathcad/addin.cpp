// The add-in's start-up and unload, run in the loader's notifications: the host decides
// whether messages are transliterated, the library's error texts become the host's error
// message table, and every user function is registered.
#include <windows.h>

#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "addin_state.h"
#include "functions.h"
#include "host_detection.h"
#include "mcad_interface.h"
#include "transliteration.h"
#include "uboqel6.h"

namespace qel_mathcad {
namespace {

bool g_transliterate = false;
// The add-in's own locale for the case mapping of the transliteration. A locale object of
// its own, not the runtime's process-wide one: the C runtime DLL is shared with the host,
// whose locale must stay as it is.
_locale_t g_locale = nullptr;
char** g_messages = nullptr;
unsigned int g_messageCount = 0;
char g_emptyMessage[] = "";
// The host numbers its messages with 16 bits.
constexpr unsigned int kMaxMessages = 0xFFFF;

// The number of error codes the library knows: the codes 0, 1, 2, ... that it stores as
// given. Leaves its last error at 0 or at the first code it refused, which it stores as 0.
unsigned int CountErrorCodes() {
  if (qelSETLASTERROR(0) != 0) return 0;
  unsigned int n = 1;
  while (n < kMaxMessages && qelSETLASTERROR(static_cast<std::int32_t>(n)) == static_cast<std::int32_t>(n)) ++n;
  return n;
}

char* MessageText(const char* text) {
  if (!text) text = "";
  const std::size_t size = g_transliterate ? TransliterateMessage(text, nullptr, 0) : std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size + 1));
  if (!copy) return g_emptyMessage;
  if (g_transliterate) {
    TransliterateMessage(text, copy, size);
  } else {
    std::memcpy(copy, text, size);
  }
  return copy;
}

void BuildMessageTable() {
  const unsigned int n = CountErrorCodes();
  g_messages = static_cast<char**>(std::calloc(n ? n : 1, sizeof(char*)));
  if (!g_messages) return;
  g_messageCount = n;
  for (unsigned int j = 0; j < n; ++j) {
    qelSETLASTERROR(static_cast<std::int32_t>(j));
    g_messages[j] = MessageText(qelGETLASTERRORDESCRIPTION());
  }
  qelSETLASTERROR(0);
}

void StartUp(HINSTANCE module) {
  char* path = static_cast<char*>(std::malloc(MAX_PATH + 1));
  if (path) {
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    path[length <= MAX_PATH ? length : 0] = '\0';
    g_transliterate = length > 0 && HostWantsTransliteration(path);
    std::free(path);
  }
  if (g_transliterate) {
    g_locale = _create_locale(LC_ALL, "");
    SetMessageLocale(g_locale);
  }
  BuildMessageTable();
  if (!g_messages) return;
  if (!CreateUserErrorMessageTable(module, g_messageCount, g_messages)) return;
  for (std::size_t i = 0; i < kFunctionRecordCount; ++i) CreateUserFunction(module, &kFunctionRecords[i]);
}

void Unload() {
  if (g_messages) {
    // The codes are counted again as at start-up; the count kept bounds the walk.
    const unsigned int n = CountErrorCodes();
    for (unsigned int j = 0; j < n && j < g_messageCount; ++j)
      if (g_messages[j] != g_emptyMessage) std::free(g_messages[j]);
    std::free(g_messages);
    g_messages = nullptr;
    g_messageCount = 0;
  }
  SetMessageLocale(nullptr);
  if (g_locale) _free_locale(g_locale);
  g_locale = nullptr;
}

}  // namespace

bool TransliterationFlag() { return g_transliterate; }

}  // namespace qel_mathcad

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    qel_mathcad::StartUp(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    qel_mathcad::Unload();
  }
  return TRUE;
}
