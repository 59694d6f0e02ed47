// The COM object QELCalculator: the dual interface IQELCalculator over a private library
// object, with class information, plain or aggregated.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "text.h"
#include "uboqel6.h"
#include "uboqel6a_interface.h"

namespace qel_com {

// What a method returns through its outputs when it fails before the library gives a
// result, and what the library's results are on its failures.
inline constexpr double kFailedOutput = -1.0;
inline constexpr LONG kFailedInteger = -1;

class CQELCalculator final : public IQELCalculator, public IProvideClassInfo {
 public:
  // The class factory's CreateInstance: a new object, aggregated when `outer` is given
  // (then only IUnknown may be asked for).
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);

  // IUnknown of the interfaces: delegates to the controlling unknown.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return m_outer->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return m_outer->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return m_outer->Release(); }

  // IDispatch.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

  // IProvideClassInfo.
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;

  // IQELCalculator.
#include "calculator_declarations.inc"

 private:
  // The object's own IUnknown, which owns its lifetime.
  class CInnerUnknown final : public IUnknown {
   public:
    explicit CInnerUnknown(CQELCalculator* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    CQELCalculator* m_owner;
  };

  explicit CQELCalculator(IUnknown* outer);
  ~CQELCalculator();

  // A failing HRESULT of this call; no error object of an earlier call stays behind.
  static HRESULT Fail(HRESULT hr) {
    SetErrorInfo(0, nullptr);
    return hr;
  }

  CInnerUnknown m_inner;
  IUnknown* m_outer;      // the controlling unknown: the outer object, or m_inner
  ULONG m_references = 1;  // single-threaded apartment: changed only on its thread
  IInternalObject* m_library;
};

}  // namespace qel_com
