// A stand-in for the HTML Help control in the help tests: its wide-character entry point at
// ordinal 15 records each call instead of showing a viewer.
#include <windows.h>

#include <string>

namespace {
struct Call {
  HWND owner;
  std::wstring path;
  UINT command;
  DWORD_PTR data;
};
Call g_last{};
int g_calls = 0;
}  // namespace

extern "C" {

HWND WINAPI FakeHtmlHelpW(HWND owner, LPCWSTR path, UINT command, DWORD_PTR data) {
  g_last = {owner, path ? path : L"", command, data};
  ++g_calls;
  return nullptr;
}

// The number of calls so far and the last one; path receives at most size - 1 characters.
int FakeHtmlHelpLastCall(HWND* owner, wchar_t* path, int size, UINT* command, DWORD_PTR* data) {
  *owner = g_last.owner;
  lstrcpynW(path, g_last.path.c_str(), size);
  *command = g_last.command;
  *data = g_last.data;
  return g_calls;
}
}
