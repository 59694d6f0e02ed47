/*
 * Converts BSTRs to 8-bit text and library text to new BSTRs. Each code-page conversion asks
 * Windows for the size with no buffer, then converts into a buffer of that size. An AnsiText owns
 * its malloc buffer until the next Assign or its destruction, while a BSTR from NewBstr belongs to
 * the caller. Results are stored only after success, so a failure leaves the empty text or a null
 * pointer.
 */
#include "text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace qel_com {

namespace {

// Must run before any call that can change the thread's last error, hence ahead of the free in the
// failure paths below.
HRESULT LastErrorOr(HRESULT fallback) {
  const DWORD error = GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : fallback;
}

}  // namespace

AnsiText::~AnsiText() { std::free(m_text); }

HRESULT AnsiText::Assign(BSTR text) {
  std::free(m_text);
  m_text = nullptr;
  m_length = 0;
  if (!text) return S_OK;
  // Up to the first zero character, never past the BSTR's own length.
  const UINT stored = SysStringLen(text);
  // A BSTR may hold zeros inside: the five characters a, b, zero, c, d give length 2.
  const wchar_t* zero = std::wmemchr(text, L'\0', stored);
  const size_t length = zero ? static_cast<size_t>(zero - text) : stored;
  if (length == 0) return S_OK;
  if (length > static_cast<size_t>(INT_MAX)) return E_INVALIDARG;
  const int count = static_cast<int>(length);
  // No best-fit mapping: a character the code page lacks becomes its default character
  // rather than a look-alike. Some code pages (UTF-8, the ISO-2022 family) refuse the
  // flag; they convert without it.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  SetLastError(0);
  int size = WideCharToMultiByte(CP_THREAD_ACP, flags, text, count, nullptr, 0, nullptr, nullptr);
  if (size <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    SetLastError(0);
    size = WideCharToMultiByte(CP_THREAD_ACP, flags, text, count, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0 || size == INT_MAX) return LastErrorOr(E_INVALIDARG);
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (!buffer) return E_OUTOFMEMORY;
  SetLastError(0);
  const int written = WideCharToMultiByte(CP_THREAD_ACP, flags, text, count, buffer, size, nullptr, nullptr);
  if (written <= 0 || written > size) {
    const HRESULT hr = LastErrorOr(E_INVALIDARG);
    std::free(buffer);
    return hr;
  }
  // The conversion was given an explicit count without the terminator, so it writes none itself.
  buffer[written] = '\0';
  m_text = buffer;
  m_length = written;
  return S_OK;
}

HRESULT NewBstr(const char* text, BSTR* result) {
  *result = nullptr;
  const size_t length = text ? std::strlen(text) : 0;
  if (length > static_cast<size_t>(INT_MAX)) return E_INVALIDARG;
  int size = 0;
  if (length) {
    SetLastError(0);
    size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (size <= 0) return LastErrorOr(E_INVALIDARG);
  }
  // A null source only reserves the characters and the terminator; size 0 yields the empty BSTR
  // and skips the conversion.
  BSTR bstr = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (!bstr) return E_OUTOFMEMORY;
  if (size && MultiByteToWideChar(CP_THREAD_ACP, 0, text, static_cast<int>(length), bstr, size) != size) {
    const HRESULT hr = LastErrorOr(E_INVALIDARG);
    SysFreeString(bstr);
    return hr;
  }
  *result = bstr;
  return S_OK;
}

HRESULT NewBstr(const wchar_t* text, BSTR* result) {
  *result = nullptr;
  const size_t length = text ? std::wcslen(text) : 0;
  if (length > static_cast<size_t>(UINT_MAX / sizeof(wchar_t))) return E_INVALIDARG;
  BSTR bstr = SysAllocStringLen(text ? text : L"", static_cast<UINT>(length));
  if (!bstr) return E_OUTOFMEMORY;
  *result = bstr;
  return S_OK;
}

}  // namespace qel_com
