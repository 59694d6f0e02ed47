// The help file: the search over the host program's folder, the library's folder and the
// installation folders of the registry, and the HTML Help viewer that shows the file.
#include "help.h"

#include "about_resources.h"
#include "api/library_context.h"
#include "module.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace qel {

std::wstring ModuleFolder(std::wstring_view path) {
  const std::size_t last = path.rfind(L'\\');
  if (last == std::wstring_view::npos) return {};
  if (last == 3 && path.substr(0, 4) == L"\\\\?\\") return {};
  std::size_t end = last;
  while (end > 0 && path[end - 1] == L'\\') --end;
  if (end == 0) return L"\\";
  return std::wstring(path.substr(0, end));
}

std::wstring JoinPath(std::wstring_view head, std::wstring_view tail) {
  std::wstring joined(head);
  if (!head.empty() && !tail.empty() && head.back() != L'\\' && tail.front() != L'\\') joined += L'\\';
  joined += tail;
  return joined;
}

std::wstring ReplacePlaceholder(std::wstring text, std::wstring_view name, std::wstring_view value) {
  const std::wstring placeholder = L"%%" + std::wstring(name) + L"%%";
  for (std::size_t at = text.find(placeholder); at != std::wstring::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

#if defined(_WIN32)

namespace {

constexpr std::size_t kMaxFolderLength = 260;
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Pelkard";
constexpr wchar_t kHtmlHelpClassKey[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr WORD kHtmlHelpWideOrdinal = 15;
constexpr UINT kDisplayTopic = 0;

// The default value of a key as text, if it is of one of the accepted types; otherwise a
// Windows error.
DWORD ReadDefaultValue(HKEY root, const std::wstring& path, REGSAM view, bool acceptExpandable, std::wstring& value) {
  HKEY key = nullptr;
  DWORD error = RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, &key);
  if (error != ERROR_SUCCESS) return error;
  DWORD type = 0, size = 0;
  error = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
  if (error == ERROR_SUCCESS && type != REG_SZ && !(acceptExpandable && type == REG_EXPAND_SZ))
    error = ERROR_BAD_TOKEN_TYPE;
  if (error == ERROR_SUCCESS) {
    // One character more than the value, so that a value stored without its terminating
    // zero still ends in one.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    error = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read);
    if (error == ERROR_SUCCESS) value.assign(buffer.data());
  }
  RegCloseKey(key);
  return error;
}

// The default value of "SOFTWARE\Pelkard\<component1>\<component2>" under the local
// machine, else under the current user, in the registry view given (0 or KEY_WOW64_32KEY);
// at most kMaxFolderLength characters. 0 or the HRESULT of the last Windows error, and
// then folder is empty.
HRESULT ReadRegistryDefaultString(const wchar_t* component1, const wchar_t* component2, REGSAM view,
                                  std::wstring& folder) {
  const std::wstring path = JoinPath(JoinPath(kProductKey, component1), component2);
  DWORD error = ERROR_SUCCESS;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    std::wstring value;
    error = ReadDefaultValue(root, path, view, false, value);
    if (error == ERROR_SUCCESS) {
      folder = value.substr(0, kMaxFolderLength);
      return S_OK;
    }
  }
  folder.clear();
  return FromWindowsError(error);
}

bool CandidateFolder(int candidate, std::wstring& folder) {
  switch (candidate) {
    case 0: folder = ModuleFolder(ModuleFilePath(nullptr)); return true;
    case 1: folder = ModuleFolder(ModuleFilePath(static_cast<HMODULE>(ModuleHandle()))); return true;
    case 2: return ReadRegistryDefaultString(L"QEL\\6.6", L"", 0, folder) == S_OK;
    case 3: return ReadRegistryDefaultString(L"QEL\\6.6", L"", KEY_WOW64_32KEY, folder) == S_OK;
    case 4: return ReadRegistryDefaultString(L"QEL\\6.6", L"Install", 0, folder) == S_OK;
    case 5: return ReadRegistryDefaultString(L"QEL\\6.6", L"Install", KEY_WOW64_32KEY, folder) == S_OK;
  }
  return false;
}
constexpr int kCandidateCount = 6;

// Whether a directory search with the path as its pattern finds an entry; keeps nothing open.
bool FileExists(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The HTML Help control: loaded from the path registered for its class, else from the
// system folder by its file name, at the first use; it stays loaded for the life of the
// process. Null when it cannot be loaded or has no wide-character entry point.
HtmlHelpFunction HtmlHelpEntry() {
  static const HtmlHelpFunction entry = [] {
    HMODULE control = nullptr;
    std::wstring registered;
    if (ReadDefaultValue(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, true, registered) == ERROR_SUCCESS &&
        !registered.empty()) {
      wchar_t expanded[MAX_PATH * 2];
      const DWORD length = ExpandEnvironmentStringsW(registered.c_str(), expanded, MAX_PATH * 2);
      if (length > 0 && length <= MAX_PATH * 2) control = LoadLibraryW(expanded);
    }
    if (!control) {
      // By its name in the system folder only, never through the search path with its
      // current directory.
      wchar_t system[MAX_PATH];
      const UINT length = GetSystemDirectoryW(system, MAX_PATH);
      if (length > 0 && length < MAX_PATH) control = LoadLibraryW(JoinPath(system, L"hhctrl.ocx").c_str());
    }
    if (!control) return HtmlHelpFunction{};
    return reinterpret_cast<HtmlHelpFunction>(
        reinterpret_cast<void*>(GetProcAddress(control, MAKEINTRESOURCEA(kHtmlHelpWideOrdinal))));
  }();
  return entry;
}

}  // namespace

std::wstring LibraryText(unsigned id) {
  const wchar_t* stored = nullptr;
  const int length =
      LoadStringW(static_cast<HINSTANCE>(ModuleHandle()), id, reinterpret_cast<LPWSTR>(&stored), 0);
  std::wstring text = length > 0 && stored ? std::wstring(stored, length) : std::wstring();
  return ReplacePlaceholder(ReplacePlaceholder(std::move(text), L"app", L"QEL"), L"sysapp", L"uboqel6");
}

void ShowHelp(void* owner) {
  HWND window = static_cast<HWND>(owner);
  if (!IsWindow(window)) window = GetActiveWindow();
  const std::wstring path = FindHelpFile(kCandidateCount, CandidateFolder, FileExists);
  if (!path.empty()) {
    if (const HtmlHelpFunction htmlHelp = HtmlHelpEntry()) htmlHelp(window, path.c_str(), kDisplayTopic, 0);
    return;
  }
  const std::wstring text = LibraryText(QEL_IDS_HELP_MISSING);
  const std::wstring caption = LibraryText(QEL_IDS_TITLE);
  MessageBoxW(window, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

#else

// No HTML Help here: the help cannot be shown.
void ShowHelp(void*) { Fail(ErrorNotImplemented); }

#endif

double CLibraryContext::qelSHOWQELHELP(void* owner) {
  return Run([&] {
    ShowHelp(owner);
    return 1.0;
  });
}

}  // namespace qel
