// Checks the registry of the prefix after regsvr32: with "registered", every key and value
// that the server writes is there; with "unregistered", every key it wrote is gone but the
// descriptions of the two component categories, which belong to the system and to every
// other class that implements them, and stay; with "shared-kept", the keys that 64-bit Windows shares between its two
// registry views are there and the keys of this width's view are gone.
// "add-other-width" and "remove-other-width" make and remove the class key of the server
// of the other width in the other registry view, as its own registration leaves it.
// Prints one line per entry, then "N passed, N failed"; the exit code is the failures.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>

#include "uboqel6a_interface.h"

namespace {

#define CLSID_KEY L"CLSID\\{5BE869D4-B28C-11D3-95EF-83B4A7A61825}"
#define SAFE_FOR_SCRIPTING L"{7DD95801-9882-11CF-9FA9-00AA006C42C4}"
#define SAFE_FOR_INITIALIZING L"{7DD95802-9882-11CF-9FA9-00AA006C42C4}"

// A key of HKEY_CLASSES_ROOT with one of its string values (name null: the default
// value; value null: the key alone). kServerPath stands for the path of UBOQEL6A.dll.
// shared: one key for both registry views (the ProgIDs, the AppID and the category
// descriptions); the others exist once per view.
struct Expected {
  const wchar_t* key;
  const wchar_t* name;
  const wchar_t* value;
  bool shared = false;
  bool kept = false;  // stays registered after unregistration
};

const wchar_t kServerPath[] = L"<server>";

const Expected kEntries[] = {
    {L"QEL.QELCalculator.6", nullptr, L"QELCalculator Object", true},
    {L"QEL.QELCalculator.6\\CLSID", nullptr, L"{5BE869D4-B28C-11D3-95EF-83B4A7A61825}", true},
    {L"QEL.QELCalculator", nullptr, L"QELCalculator Object", true},
    {L"QEL.QELCalculator\\CLSID", nullptr, L"{5BE869D4-B28C-11D3-95EF-83B4A7A61825}", true},
    {L"QEL.QELCalculator\\CurVer", nullptr, L"QEL.QELCalculator.6", true},
    {CLSID_KEY, nullptr, L"QELCalculator Object"},
    {CLSID_KEY, L"AppID", L"{1298CEEA-EDEC-4819-934C-F5001C9C5765}"},
    {CLSID_KEY L"\\ProgID", nullptr, L"QEL.QELCalculator.6"},
    {CLSID_KEY L"\\VersionIndependentProgID", nullptr, L"QEL.QELCalculator"},
    {CLSID_KEY L"\\Programmable", nullptr, nullptr},
    {CLSID_KEY L"\\InprocServer32", nullptr, kServerPath},
    {CLSID_KEY L"\\InprocServer32", L"ThreadingModel", L"apartment"},
    {CLSID_KEY L"\\TypeLib", nullptr, L"{1298CEEA-EDEC-4819-934C-F5001C9C5765}"},
    {CLSID_KEY L"\\Implemented Categories\\" SAFE_FOR_SCRIPTING, nullptr, nullptr},
    {CLSID_KEY L"\\Implemented Categories\\" SAFE_FOR_INITIALIZING, nullptr, nullptr},
    {L"AppID\\{1298CEEA-EDEC-4819-934C-F5001C9C5765}", nullptr, L"UBOQEL6A", true},
    {L"AppID\\UBOQEL6A.DLL", L"AppID", L"{1298CEEA-EDEC-4819-934C-F5001C9C5765}", true},
    {L"TypeLib\\{1298CEEA-EDEC-4819-934C-F5001C9C5765}\\1.0", nullptr, nullptr},
    {L"TypeLib\\{1298CEEA-EDEC-4819-934C-F5001C9C5765}", nullptr, nullptr},
    {L"Interface\\{C2E26AC0-B36A-11D3-95EF-DD6437F96225}\\TypeLib", nullptr,
     L"{1298CEEA-EDEC-4819-934C-F5001C9C5765}"},
    {L"Interface\\{C2E26AC0-B36A-11D3-95EF-DD6437F96225}", nullptr, nullptr},
    // The descriptions of the two categories: shared with other classes, they stay.
    {L"Component Categories\\" SAFE_FOR_SCRIPTING, L"409", L"Controls that are safely scriptable", true, true},
    {L"Component Categories\\" SAFE_FOR_INITIALIZING, L"409", L"Controls safely initializable from persistent data", true,
     true},
};

// The string value, or null when the key or the value is missing.
bool ReadValue(const wchar_t* key, const wchar_t* name, std::wstring* value) {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return false;
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return false;
  text.resize(std::wcslen(text.c_str()));
  *value = text;
  return true;
}

bool KeyExists(const wchar_t* key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

std::wstring ServerPath() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"UBOQEL6A.dll";
}

// The registry view of the server of the other width.
#if defined(_WIN64)
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif

int AddOtherWidth() {
  const wchar_t server[] = L"C:\\other width\\UBOQEL6A.dll";
  LSTATUS status = ERROR_SUCCESS;
  for (const wchar_t* subkey : {CLSID_KEY L"\\InprocServer32", CLSID_KEY L"\\Implemented Categories\\" SAFE_FOR_SCRIPTING,
                                CLSID_KEY L"\\Implemented Categories\\" SAFE_FOR_INITIALIZING}) {
    HKEY key = nullptr;
    status = RegCreateKeyExW(HKEY_CLASSES_ROOT, subkey, 0, nullptr, 0, KEY_SET_VALUE | kOtherView, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) break;
    if (std::wcsstr(subkey, L"InprocServer32"))
      status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server), sizeof server);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) break;
  }
  std::wprintf(L"%ls: the other width's class key\n", status == ERROR_SUCCESS ? L"made" : L"FAILED to make");
  return status == ERROR_SUCCESS ? 0 : 1;
}

int RemoveOtherWidth() {
  HKEY classes = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_ALL_ACCESS | kOtherView, &classes);
  if (status == ERROR_SUCCESS) {
    status = RegDeleteTreeW(classes, L"{5BE869D4-B28C-11D3-95EF-83B4A7A61825}");
    RegCloseKey(classes);
  }
  std::wprintf(L"%ls: the other width's class key\n", status == ERROR_SUCCESS ? L"removed" : L"FAILED to remove");
  return status == ERROR_SUCCESS ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  enum Mode { kRegistered, kUnregistered, kSharedKept };
  const wchar_t* const modes[] = {L"registered", L"unregistered", L"shared-kept"};
  int mode = -1;
  for (int i = 0; argc == 2 && i < 3; ++i)
    if (std::wcscmp(argv[1], modes[i]) == 0) mode = i;
  if (argc == 2 && std::wcscmp(argv[1], L"add-other-width") == 0) return AddOtherWidth();
  if (argc == 2 && std::wcscmp(argv[1], L"remove-other-width") == 0) return RemoveOtherWidth();
  if (mode < 0) {
    std::fwprintf(stderr,
                  L"usage: com_registry_check registered|unregistered|shared-kept|add-other-width|remove-other-width\n");
    return 2;
  }
  const std::wstring server = ServerPath();
  int passed = 0, failed = 0;
  auto report = [&](bool ok, const wchar_t* what, const std::wstring& detail) {
    (ok ? passed : failed)++;
    std::wprintf(L"%ls: %ls%ls\n", ok ? L"ok" : L"FAILED", what, detail.c_str());
  };
  for (const Expected& e : kEntries) {
    const std::wstring what = std::wstring(e.key) + (e.name ? std::wstring(L" [") + e.name + L"]" : L"");
    if (mode == kRegistered || (mode == kSharedKept && e.shared) || e.kept) {
      std::wstring value;
      const bool present = e.value || e.name ? ReadValue(e.key, e.name, &value) : KeyExists(e.key);
      const std::wstring expected = e.value == kServerPath ? server : (e.value ? e.value : L"");
      const bool ok = present && (!e.value || CompareStringOrdinal(value.c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL);
      report(ok, what.c_str(), present ? L" = " + value : std::wstring(L" is missing"));
    } else {
      const bool present = KeyExists(e.key);
      report(!present, what.c_str(), present ? L" is still there" : L" is gone");
    }
  }
  // The type library is found through its registration, at the server's path.
  BSTR path = nullptr;
  const HRESULT hr = QueryPathOfRegTypeLib(qel_com::kLibidUBOQEL6A, 1, 0, 0x409, &path);
  if (mode == kRegistered) {
    report(SUCCEEDED(hr) && path && CompareStringOrdinal(path, -1, server.c_str(), -1, TRUE) == CSTR_EQUAL,
           L"type library path", path ? L" = " + std::wstring(path) : std::wstring(L" not found"));
  } else {
    report(FAILED(hr), L"type library registration", SUCCEEDED(hr) ? L" is still there" : L" is gone");
  }
  SysFreeString(path);
  std::wprintf(L"%d passed, %d failed\n", passed, failed);
  return failed;
}
