// Self-registration: the AppID, the class with its two ProgIDs, the type library and the
// component categories; and their removal (the descriptions of the categories stay).
#include <windows.h>
#include <comcat.h>
#include <oleauto.h>
#include <olectl.h>

#include <cwchar>
#include <initializer_list>

#include "module.h"
#include "uboqel6a_interface.h"

namespace qel_com {

namespace {

constexpr const wchar_t* kFriendlyName = L"QELCalculator Object";
constexpr const wchar_t* kVersionedProgId = L"QEL.QELCalculator.6";
constexpr const wchar_t* kProgId = L"QEL.QELCalculator";
#define QEL_CLSID L"{5BE869D4-B28C-11D3-95EF-83B4A7A61825}"
#define QEL_LIBID L"{1298CEEA-EDEC-4819-934C-F5001C9C5765}"

constexpr CATID kCatidSafeForScripting = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr CATID kCatidSafeForInitializing = {0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

// What unregistration does with a key: keep it, remove what registration wrote into it
// (and the key, once nothing else is left in it), or remove it with everything below it
// (registration also clears such a key before writing it).
enum class Removal { Keep, Written, Tree };

// One key of HKEY_CLASSES_ROOT and, unless value is null, one string value in it (name
// null: the key's default value). modulePath: the value is the module's full path.
// shared: 64-bit Windows keeps the key once for its 32- and its 64-bit registry view (the
// ProgIDs and the AppID), so the servers of both widths write it; the class key has one
// copy per view.
struct Entry {
  const wchar_t* key;
  Removal removal;
  const wchar_t* name;
  const wchar_t* value;
  bool modulePath;
  bool shared = false;
};

const Entry kAppIdEntries[] = {
    {L"AppID\\" QEL_LIBID, Removal::Written, nullptr, L"UBOQEL6A", false, true},
    {L"AppID\\UBOQEL6A.DLL", Removal::Written, L"AppID", QEL_LIBID, false, true},
};

const Entry kClassEntries[] = {
    {L"QEL.QELCalculator.6", Removal::Written, nullptr, kFriendlyName, false, true},
    {L"QEL.QELCalculator.6\\CLSID", Removal::Written, nullptr, QEL_CLSID, false, true},
    {L"QEL.QELCalculator", Removal::Written, nullptr, kFriendlyName, false, true},
    {L"QEL.QELCalculator\\CLSID", Removal::Written, nullptr, QEL_CLSID, false, true},
    {L"QEL.QELCalculator\\CurVer", Removal::Written, nullptr, kVersionedProgId, false, true},
    {L"CLSID\\" QEL_CLSID, Removal::Tree, nullptr, kFriendlyName, false},
    {L"CLSID\\" QEL_CLSID L"\\ProgID", Removal::Written, nullptr, kVersionedProgId, false},
    {L"CLSID\\" QEL_CLSID L"\\VersionIndependentProgID", Removal::Written, nullptr, kProgId, false},
    {L"CLSID\\" QEL_CLSID L"\\Programmable", Removal::Tree, nullptr, nullptr, false},
    {L"CLSID\\" QEL_CLSID L"\\InprocServer32", Removal::Written, nullptr, nullptr, true},
    {L"CLSID\\" QEL_CLSID L"\\InprocServer32", Removal::Written, L"ThreadingModel", L"apartment", false},
    {L"CLSID\\" QEL_CLSID, Removal::Written, L"AppID", QEL_LIBID, false},
    {L"CLSID\\" QEL_CLSID L"\\TypeLib", Removal::Written, nullptr, QEL_LIBID, false},
};

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

bool Missing(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

HRESULT WriteEntry(const Entry& entry, const wchar_t* modulePath) {
  if (entry.removal == Removal::Tree) {
    const LSTATUS cleared = RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.key);
    if (cleared != ERROR_SUCCESS && !Missing(cleared)) return FromStatus(cleared);
  }
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, entry.key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  const wchar_t* value = entry.modulePath ? modulePath : entry.value;
  if (value) {
    const DWORD bytes = static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key, entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
  }
  RegCloseKey(key);
  return FromStatus(status);
}

// Removes what one entry wrote; absent keys and values are no failure.
HRESULT RemoveEntry(const Entry& entry) {
  if (entry.removal == Removal::Keep) return S_OK;
  if (entry.removal == Removal::Tree) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.key);
    return Missing(status) ? S_OK : FromStatus(status);
  }
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, entry.key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (Missing(status)) return S_OK;
  if (status != ERROR_SUCCESS) return FromStatus(status);
  if (entry.value || entry.modulePath) {
    status = RegDeleteValueW(key, entry.name);
    if (Missing(status)) status = ERROR_SUCCESS;
  }
  DWORD subkeys = 0, values = 0;
  const LSTATUS queried = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                           nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return FromStatus(status);
  if (queried == ERROR_SUCCESS && subkeys == 0 && values == 0) {
    status = RegDeleteKeyW(HKEY_CLASSES_ROOT, entry.key);
    if (Missing(status)) status = ERROR_SUCCESS;
  }
  return FromStatus(status);
}

template <size_t N>
HRESULT WriteEntries(const Entry (&entries)[N], const wchar_t* modulePath) {
  for (const Entry& entry : entries)
    if (const HRESULT hr = WriteEntry(entry, modulePath); FAILED(hr)) return hr;
  return S_OK;
}

// In reverse order, so that a key is looked at after everything written below it; every
// entry is tried, the first failure is returned. keepShared: the shared entries stay.
template <size_t N>
HRESULT RemoveEntries(const Entry (&entries)[N], bool keepShared) {
  HRESULT first = S_OK;
  for (size_t i = N; i-- > 0;) {
    if (keepShared && entries[i].shared) continue;
    const HRESULT hr = RemoveEntry(entries[i]);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

// Whether the server of the other width still has the class registered in the other
// registry view of 64-bit Windows (32-bit Windows has one view and ignores the flag, so
// there this asks for the class key of this server, looked at after it was removed).
bool OtherWidthRegistered() {
#if defined(_WIN64)
  constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
  constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\" QEL_CLSID L"\\InprocServer32", 0, KEY_QUERY_VALUE | kOtherView,
                    &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

HRESULT RegisterCategories() {
  ICatRegister* categories = nullptr;
  if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                              reinterpret_cast<void**>(&categories))))
    return SELFREG_E_CLASS;
  CATEGORYINFO info[2] = {};
  const wchar_t* const descriptions[2] = {L"Controls that are safely scriptable",
                                          L"Controls safely initializable from persistent data"};
  CATID ids[2] = {kCatidSafeForScripting, kCatidSafeForInitializing};
  for (int i = 0; i < 2; ++i) {
    info[i].catid = ids[i];
    info[i].lcid = 1033;
    // At most 127 characters and the terminating zero.
    wcsncpy(info[i].szDescription, descriptions[i], 127);
    info[i].szDescription[127] = L'\0';
  }
  HRESULT hr = categories->RegisterCategories(2, info);
  if (SUCCEEDED(hr)) hr = categories->RegisterClassImplCategories(kClsidQELCalculator, 2, ids);
  categories->Release();
  return SUCCEEDED(hr) ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLibrary(wchar_t* modulePath) {
  ITypeLib* library = nullptr;
  HRESULT hr = LoadTypeLibEx(modulePath, REGKIND_NONE, &library);
  if (FAILED(hr)) return hr;
  hr = RegisterTypeLib(library, modulePath, nullptr);
  library->Release();
  return hr;
}

HRESULT UnregisterTypeLibrary() {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, L"TypeLib\\" QEL_LIBID, 0, KEY_READ, &key);
  if (Missing(status)) return S_OK;
  if (key) RegCloseKey(key);
  ITypeLib* library = nullptr;
  HRESULT hr = LoadModuleTypeLibrary(&library);
  if (FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  hr = library->GetLibAttr(&attributes);
  if (SUCCEEDED(hr)) {
    hr = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                           attributes->syskind);
    library->ReleaseTLibAttr(attributes);
  }
  library->Release();
  return hr;
}

// COM for the category manager, when the caller has not started it on this thread.
class ComScope {
 public:
  ComScope() : m_started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (m_started) CoUninitialize();
  }

 private:
  bool m_started;
};

}  // namespace

}  // namespace qel_com

extern "C" {

STDAPI DllRegisterServer() {
  using namespace qel_com;
  ComScope com;
  wchar_t* modulePath = NewModulePath();
  if (!modulePath) return E_FAIL;
  HRESULT hr = WriteEntries(kAppIdEntries, modulePath);
  if (SUCCEEDED(hr)) hr = WriteEntries(kClassEntries, modulePath);
  if (SUCCEEDED(hr)) hr = RegisterTypeLibrary(modulePath);
  delete[] modulePath;
  if (SUCCEEDED(hr)) hr = RegisterCategories();
  return hr;
}

STDAPI DllUnregisterServer() {
  using namespace qel_com;
  ComScope com;
  // The keys that both widths share stay while the server of the other width is registered:
  // its scripts still find the class by its ProgIDs.
  HRESULT hr = RemoveEntries(kClassEntries, true);
  const bool otherWidth = OtherWidthRegistered();
  if (!otherWidth) {
    const HRESULT shared = RemoveEntries(kClassEntries, false);
    if (SUCCEEDED(hr)) hr = shared;
  }
  const HRESULT library = UnregisterTypeLibrary();
  if (SUCCEEDED(hr)) hr = library;
  const HRESULT appId = RemoveEntries(kAppIdEntries, otherWidth);
  if (SUCCEEDED(hr)) hr = appId;
  return hr;
}

}  // extern "C"
