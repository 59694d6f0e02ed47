// Text across the automation boundary: BSTR arguments become zero-terminated 8-bit text in
// the ANSI code page of the calling thread's locale, and the library's texts become new
// BSTRs. Every buffer is sized by measuring the text first.
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace qel_com {

// The 8-bit form of one BSTR argument, owned for the length of one call.
class AnsiText {
 public:
  AnsiText() = default;
  AnsiText(const AnsiText&) = delete;
  AnsiText& operator=(const AnsiText&) = delete;
  ~AnsiText();

  // Converts `text` up to its first zero character (a null BSTR is the empty text);
  // characters without a mapping become the code page's default character. Fails with
  // E_OUTOFMEMORY, or with the conversion's error when the thread's code page cannot
  // take the text; the text is then empty.
  HRESULT Assign(BSTR text);
  const char* c_str() const { return m_text ? m_text : ""; }
  int length() const { return m_length; }

 private:
  char* m_text = nullptr;
  int m_length = 0;
};

// A new BSTR of 8-bit library text in the calling thread's ANSI code page (null text gives
// the empty BSTR). *result is null on failure.
HRESULT NewBstr(const char* text, BSTR* result);
// A new BSTR copy of UTF-16 library text.
HRESULT NewBstr(const wchar_t* text, BSTR* result);

}  // namespace qel_com
