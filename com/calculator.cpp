/*
 * Manages the COM object's lifetime, identity and type information around one library object that
 * it owns. Interface calls to IUnknown go to m_outer, which is m_inner for a plain object and the
 * aggregating object otherwise. Only m_inner touches m_references, and its last Release deletes
 * the whole object.
 */
#include "calculator.h"

#include <new>

#include "module.h"

namespace qel_com {

// The count starts at 1, a reference that Create gives up once the interface has been requested.
CQELCalculator::CQELCalculator(IUnknown* outer)
    : m_inner(this), m_outer(outer ? outer : &m_inner), m_library(qelGETINTERNALOBJECT()) {
  LockModule();
}

CQELCalculator::~CQELCalculator() {
  if (m_library) {
    // Operation 0 ends the private library context.
    m_library->lpVtbl->Destroy(m_library);
    m_library = nullptr;
  }
  UnlockModule();
}

HRESULT CQELCalculator::Create(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // An aggregating object needs the inner IUnknown to control this object, since the other
  // interfaces delegate back to it.
  if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  CQELCalculator* calculator = new (std::nothrow) CQELCalculator(outer);
  if (!calculator) return E_OUTOFMEMORY;
  // The creation reference holds the object while the requested interface is asked for;
  // releasing it destroys the object if that failed.
  const HRESULT hr = calculator->m_inner.QueryInterface(iid, object);
  // On success the count goes 1, 2, 1 for a plain object; on failure it goes 1, 0 and the object
  // is deleted.
  calculator->m_inner.Release();
  return hr;
}

HRESULT CQELCalculator::CInnerUnknown::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(this);
  } else if (IsEqualIID(iid, kIidIQELCalculator) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IQELCalculator*>(m_owner);
  } else if (IsEqualIID(iid, IID_IProvideClassInfo)) {
    *object = static_cast<IProvideClassInfo*>(m_owner);
  } else {
    return E_NOINTERFACE;
  }
  // Counts through the pointer being returned: IUnknown raises m_references, while the other
  // interfaces raise the controlling unknown's count, as aggregation requires.
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

ULONG CQELCalculator::CInnerUnknown::AddRef() { return ++m_owner->m_references; }

ULONG CQELCalculator::CInnerUnknown::Release() {
  const ULONG left = --m_owner->m_references;
  // Deleting the owner also destroys this member object, so the return value is taken beforehand
  // in a local.
  if (left == 0) delete m_owner;
  return left;
}

HRESULT CQELCalculator::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  // A type library that cannot be loaded is reported as a count of 0, with S_OK.
  ITypeLib* library = nullptr;
  *count = SUCCEEDED(LoadModuleTypeLibrary(&library)) ? 1 : 0;
  if (library) library->Release();
  return S_OK;
}

HRESULT CQELCalculator::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (index != 0) return DISP_E_BADINDEX;
  if (!info) return E_POINTER;
  return LoadModuleTypeInfo(kIidIQELCalculator, info);
}

HRESULT CQELCalculator::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  // Describes the class by its CLSID, whereas GetTypeInfo describes the interface.
  return LoadModuleTypeInfo(kClsidQELCalculator, info);
}

#include "calculator_methods.inc"

}  // namespace qel_com
