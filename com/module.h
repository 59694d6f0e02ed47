// The server module: its instance handle, its lock count, its file name and its type
// library.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace qel_com {

HMODULE ModuleHandle();

// The lock count that DllCanUnloadNow reports: one for every live object, every
// reference held on the class factory and every LockServer lock.
void LockModule();
void UnlockModule();
LONG ModuleLockCount();

// The full path of the module file, in a buffer sized to it. Null on failure (the caller
// frees the result with delete[]).
wchar_t* NewModulePath();

// The type library embedded in the module (resource TYPELIB 1), loaded afresh without
// registering it.
HRESULT LoadModuleTypeLibrary(ITypeLib** library);
// The type information of one of its types by GUID.
HRESULT LoadModuleTypeInfo(REFGUID guid, ITypeInfo** info);

}  // namespace qel_com
