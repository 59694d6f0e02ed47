// Floating-point environment of an API call. The engine relies on IEEE infinities and NaNs
// reaching the result check, so a host that unmasks floating-point exceptions must not trap
// inside the library: the guard masks them for the call and restores the caller's control
// words. Reading both control words is cheap; they are only rewritten when a host has
// unmasked something.
#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define QEL_X86_FP 1
#endif

namespace qel {

inline void ClearFloatingPointStatus() { std::feclearexcept(FE_ALL_EXCEPT); }

#if QEL_X86_FP
class FloatingPointTrapGuard {
  static constexpr unsigned kSseMasks = 0x1F80;       // MXCSR exception mask bits
  static constexpr std::uint16_t kX87Masks = 0x003F;  // x87 control word mask bits

 public:
  FloatingPointTrapGuard() {
    m_sse = _mm_getcsr();
    __asm__ __volatile__("fnstcw %0" : "=m"(m_x87));
    m_changed = (m_sse & kSseMasks) != kSseMasks || (m_x87 & kX87Masks) != kX87Masks;
    if (m_changed) {
      // Pending flags would trap as soon as the masks are restored: clear them first.
      ClearFloatingPointStatus();
      _mm_setcsr(m_sse | kSseMasks);
      const std::uint16_t masked = m_x87 | kX87Masks;
      __asm__ __volatile__("fldcw %0" : : "m"(masked));
    }
  }
  ~FloatingPointTrapGuard() {
    if (m_changed) {
      // Flags raised inside the library must not trap in the host once its masks are back.
      ClearFloatingPointStatus();
      _mm_setcsr(m_sse & ~0x3Fu);
      __asm__ __volatile__("fldcw %0" : : "m"(m_x87));
    }
  }
  FloatingPointTrapGuard(const FloatingPointTrapGuard&) = delete;
  FloatingPointTrapGuard& operator=(const FloatingPointTrapGuard&) = delete;

 private:
  unsigned m_sse;
  std::uint16_t m_x87;
  bool m_changed;
};
#else
class FloatingPointTrapGuard {
 public:
  FloatingPointTrapGuard() { std::feholdexcept(&m_env); }
  ~FloatingPointTrapGuard() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&m_env);
  }

 private:
  std::fenv_t m_env;
};
#endif

}  // namespace qel
