// The floating-point state of a library call: the library expects the zero-divide and the
// overflow exception unmasked and, on x87, a 64-bit mantissa; the host's state is back,
// with no flag pending, before a wrapper returns to it. 32-bit builds set the x87 control
// word and the SSE control register alike (the add-in and the library compute with SSE2);
// 64-bit builds have no x87 precision control and set the SSE register only. The library
// computes every call in its own floating-point environment whatever its caller's state
// (core/api/floating_point.h), so neither this state nor the host's reaches its results.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace qel_mathcad {

constexpr std::uint32_t kSseFlags = 0x003F;
constexpr std::uint32_t kSseZeroDivideMask = 0x0200;
constexpr std::uint32_t kSseOverflowMask = 0x0400;
constexpr std::uint16_t kX87ZeroDivideMask = 0x0004;
constexpr std::uint16_t kX87OverflowMask = 0x0008;
constexpr std::uint16_t kX87PrecisionControl = 0x0300;  // 11: 64-bit mantissa

struct ControlState {
  std::uint32_t sse = 0;  // MXCSR
  std::uint16_t x87 = 0;  // x87 control word (32-bit builds)
};

inline ControlState CurrentControl() {
  ControlState s;
  s.sse = _mm_getcsr();
#if defined(__i386__)
  __asm__ __volatile__("fnstcw %0" : "=m"(s.x87));
#endif
  return s;
}

inline void SetControl(const ControlState& s) {
  _mm_setcsr(s.sse);
#if defined(__i386__)
  __asm__ __volatile__("fldcw %0" : : "m"(s.x87) : "memory");
#endif
}

inline void ClearPendingFlags() {
  _mm_setcsr(_mm_getcsr() & ~kSseFlags);
#if defined(__i386__)
  __asm__ __volatile__("fnclex" : : : "memory");
#endif
}

// Saves the host's state and sets the library's. Flags the host left pending are cleared
// first: on x87 a pending flag whose exception is unmasked traps at the next instruction.
inline ControlState EnterLibraryCall() {
  const ControlState saved = CurrentControl();
  ClearPendingFlags();
  ControlState library;
  library.sse = (saved.sse & ~kSseFlags) & ~(kSseZeroDivideMask | kSseOverflowMask);
  library.x87 = static_cast<std::uint16_t>((saved.x87 & ~(kX87ZeroDivideMask | kX87OverflowMask)) |
                                           kX87PrecisionControl);
  SetControl(library);
  return saved;
}

// Clears the flags raised during the call and puts the host's state back in full.
inline void LeaveLibraryCall(const ControlState& saved) {
  ClearPendingFlags();
  ControlState host = saved;
  host.sse &= ~kSseFlags;
  SetControl(host);
}

}  // namespace qel_mathcad
