// Module entry, lock count, class factory and the exports DllGetClassObject and
// DllCanUnloadNow.
#include "module.h"

#include <new>

#include "calculator.h"
#include "uboqel6a_interface.h"

namespace qel_com {

namespace {

HMODULE g_module = nullptr;
LONG g_locks = 0;
// LockServer(TRUE) calls not yet matched by LockServer(FALSE): an unmatched unlock must not
// take away the lock of a live object.
LONG g_serverLocks = 0;

// The class factory of QELCalculator: one static object, made once and kept; the references
// that clients hold on it count in the module lock, so that the module stays loaded while
// a factory pointer is out.
class CClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    LockModule();
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    UnlockModule();
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return CQELCalculator::Create(outer, iid, object);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_serverLocks);
      LockModule();
      return S_OK;
    }
    for (LONG held = g_serverLocks; held > 0; held = g_serverLocks) {
      if (InterlockedCompareExchange(&g_serverLocks, held - 1, held) == held) {
        UnlockModule();
        return S_OK;
      }
    }
    return E_UNEXPECTED;
  }
};

CClassFactory g_factory;

}  // namespace

HMODULE ModuleHandle() { return g_module; }
void LockModule() { InterlockedIncrement(&g_locks); }
void UnlockModule() { InterlockedDecrement(&g_locks); }
LONG ModuleLockCount() { return InterlockedCompareExchange(&g_locks, 0, 0); }

wchar_t* NewModulePath() {
  // Grows the buffer until the whole name fits (long paths included).
  for (DWORD size = MAX_PATH; size <= 32768 * 2; size *= 2) {
    wchar_t* path = new (std::nothrow) wchar_t[size];
    if (!path) return nullptr;
    SetLastError(0);
    const DWORD length = GetModuleFileNameW(g_module, path, size);
    if (length > 0 && length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) return path;
    delete[] path;
    if (length == 0) return nullptr;
  }
  return nullptr;
}

HRESULT LoadModuleTypeLibrary(ITypeLib** library) {
  *library = nullptr;
  wchar_t* path = NewModulePath();
  if (!path) return E_FAIL;
  const HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, library);
  delete[] path;
  return hr;
}

HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** info) {
  *info = nullptr;
  ITypeLib* library = nullptr;
  HRESULT hr = LoadModuleTypeLibrary(&library);
  if (FAILED(hr)) return hr;
  hr = library->GetTypeInfoOfGuid(guid, info);
  library->Release();
  return hr;
}

}  // namespace qel_com

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) qel_com::g_module = instance;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, qel_com::kClsidQELCalculator)) return CLASS_E_CLASSNOTAVAILABLE;
  return qel_com::g_factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() { return qel_com::ModuleLockCount() == 0 ? S_OK : S_FALSE; }

}  // extern "C"
