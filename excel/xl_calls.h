// Values handed to Excel and calls of the Excel 4 callback.
#pragma once

#include <array>
#include <cstddef>

#include "xl_interface.h"

namespace qel_excel {

// A byte-counted text made from a literal at compile time.
template <std::size_t N>
struct CountedText {
  static_assert(N - 1 <= 255, "Excel texts hold at most 255 bytes");
  char bytes[N];
  constexpr CountedText(const char (&text)[N]) : bytes{} {
    bytes[0] = static_cast<char>(N - 1);
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i + 1] = text[i];
  }
};

// A text argument over a byte-counted text, which Excel only reads.
inline xl::Xloper Text(const char* counted) {
  xl::Xloper x{};
  x.xltype = xl::kTypeStr;
  x.val.str = const_cast<char*>(counted);
  return x;
}

template <std::size_t N>
xl::Xloper Text(const CountedText<N>& text) {
  return Text(text.bytes);
}

inline xl::Xloper ErrorValue(xl::Word code) {
  xl::Xloper x{};
  x.xltype = xl::kTypeErr;
  x.val.err = code;
  return x;
}

template <std::size_t N>
int Call(int function, xl::Xloper* result, std::array<xl::Xloper*, N> arguments) {
  static_assert(N <= xl::kMaxCallbackArguments);
  return Excel4v(function, result, static_cast<int>(N), arguments.data());
}

}  // namespace qel_excel
