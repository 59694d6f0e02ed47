// Shared helpers of the automation client tests: owned COM pointers, BSTRs and VARIANTs,
// and calculator objects created by ProgID.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleauto.h>

#include <string>
#include <utility>

#include "uboqel6a_interface.h"

namespace qel_com_test {

// Owns COM pointers, BSTRs and VARIANTs for the length of a scope, so that a test which stops at a
// failed assertion still releases what it holds. The out() methods drop the old content and hand a
// callee the address of an empty slot, which then owns whatever is stored there. Creating a
// calculator goes from ProgID to CLSID to an in-process object, and a failure in either step gives
// an empty Ref that callers test before use.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : m_p(p) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Reset();
      m_p = std::exchange(other.m_p, nullptr);
    }
    return *this;
  }
  ~Ref() { Reset(); }
  void Reset() {
    // The member is null before Release runs, so code reached from Release finds no stale pointer
    // here.
    if (m_p) std::exchange(m_p, nullptr)->Release();
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  T** out() {
    Reset();
    return &m_p;
  }
  void** void_out() { return reinterpret_cast<void**>(out()); }

 private:
  T* m_p = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : m_b(text ? SysAllocString(text) : nullptr) {}
  Bstr(const wchar_t* text, UINT length) : m_b(SysAllocStringLen(text, length)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(m_b); }
  BSTR get() const { return m_b; }
  BSTR* out() {
    SysFreeString(m_b);
    m_b = nullptr;
    return &m_b;
  }
  // The length comes from the BSTR, not from a terminator, so embedded nulls survive.
  std::wstring str() const { return m_b ? std::wstring(m_b, SysStringLen(m_b)) : std::wstring(); }

 private:
  BSTR m_b = nullptr;
};

struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v); }
};

inline Ref<IQELCalculator> CreateCalculator(const wchar_t* progId = L"QEL.QELCalculator") {
  Ref<IQELCalculator> calculator;
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, qel_com::kIidIQELCalculator, calculator.void_out());
  return calculator;
}

// The BSTR form of library text in the process's ANSI code page.
inline std::wstring Widen(const char* text) {
  if (!text || !*text) return std::wstring();
  // The length -1 counts the terminator too: "abc" gives 4, and the resize below leaves 3.
  const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
  wide.resize(size - 1);
  return wide;
}

}  // namespace qel_com_test
