// Floating-point environment of an API call. Results must not depend on the host's
// floating-point control settings, and a host that unmasks exceptions must not trap inside
// the library, whose engine relies on IEEE infinities and NaNs reaching the result check.
// The engine is SSE2 code, but the C runtime's mathematical functions (exp, log, pow... of
// MinGW's runtime, on both Windows widths) compute on the x87 unit: its precision control
// (24 bits under Direct3D and some older hosts, 53 bits in programs built with Visual C++,
// 64 bits under the MinGW and Linux runtimes) and rounding control reach their results, and
// so do MXCSR's rounding mode and its flush-to-zero and denormals-are-zero bits everywhere.
//
// So every call runs in the library's own environment, the one a program starts in under
// the MinGW and the Linux runtime (the environment of the library's tests and value logs):
// every exception masked, rounding to nearest, no flush-to-zero, no denormals-are-zero, and
// the x87 unit at its 64-bit mantissa. A caller already in it pays for reading both control
// words and one test, and keeps the status flags the call raises (those of a failure by a
// code excepted, which the frame clears). Any other caller's control words and status flags
// are put aside for the call and given back exactly as they were: the library's own flags do
// not leak out, the caller's pending ones are not lost.
#pragma once

#include <bit>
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
  // The library's environment: MXCSR with every exception masked, rounding to nearest and
  // neither flush-to-zero nor denormals-are-zero; the x87 control word with every exception
  // masked, rounding to nearest and a 64-bit mantissa (what fninit sets).
  static constexpr std::uint32_t kLibrarySse = 0x1F80;
  static constexpr std::uint16_t kLibraryX87 = 0x037F;
  static constexpr std::uint32_t kSseFlags = 0x003F;  // MXCSR exception flags, not part of the test
  // Both control words in one 32-bit word: MXCSR, whose upper half is reserved and always
  // zero, in the lower half and the x87 control word in the upper one.
  static constexpr std::uint32_t kLibraryWords = static_cast<std::uint32_t>(kLibraryX87) << 16 | kLibrarySse;
  // The caller's part of the x87 status word: the exception flags, stack fault, error
  // summary and busy bits; the stack top and condition codes stay as the call leaves them.
  static constexpr std::uint16_t kX87CallerStatus = 0x80FF;
  static constexpr std::uint16_t kX87Exceptions = 0x003F;    // flags in the status, masks in the control word
  static constexpr std::uint16_t kX87ErrorSummary = 0x0080;  // an unmasked exception is pending

 public:
  // The common case, a caller in the library's environment, costs the two stores of the
  // control words, one load and one test; everything else is off the path of the call.
  FloatingPointTrapGuard() {
    const std::uint32_t words = ControlWords();
    m_switched = (words & ~kSseFlags) != kLibraryWords;
    if (m_switched) [[unlikely]]
      SwitchToTheLibrarysEnvironment(m_caller, words);
  }
  ~FloatingPointTrapGuard() {
    if (m_switched) [[unlikely]]
      GiveBackTheCallersState(m_caller);
  }
  FloatingPointTrapGuard(const FloatingPointTrapGuard&) = delete;
  FloatingPointTrapGuard& operator=(const FloatingPointTrapGuard&) = delete;

 private:
  // The caller's state while the library's environment is set.
  struct CallerState {
    std::uint32_t sse;
    std::uint16_t x87Control;
    std::uint16_t x87Status;
  };

  // The x87 environment as fnstenv stores it (the same 28 bytes in 32- and 64-bit code).
  struct X87Environment {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];  // tag word, instruction and operand pointers
  };

  // MXCSR and the x87 control word as one word, MXCSR stored first and the x87 control word
  // over its reserved upper half.
  [[gnu::always_inline]] static std::uint32_t ControlWords() {
    struct {
      std::uint16_t sse;  // the lower half of MXCSR, all of it that is defined
      std::uint16_t x87;
    } words;
    __asm__ __volatile__("stmxcsr %0" : "=m"(words));
    __asm__ __volatile__("fnstcw %0" : "=m"(words.x87));
    return std::bit_cast<std::uint32_t>(words);
  }

  // The caller's state is kept aside. An x87 flag pending with its exception unmasked would
  // trap at the library's first x87 instruction, so the caller's flags are cleared when one
  // is (or the error-summary bit says so); otherwise they stay, as clearing costs more than
  // the rest of the switch together. Inlined into the unlikely branch (the compiler places
  // it with the cold code): a call here, in the middle of the method, would make the method
  // keep its context pointer in a register saved across the call.
  [[gnu::always_inline]] static void SwitchToTheLibrarysEnvironment(CallerState& caller, std::uint32_t words) {
    static constexpr std::uint16_t kControl = kLibraryX87;
    caller.sse = words & 0xFFFF;
    const std::uint16_t x87Control = static_cast<std::uint16_t>(words >> 16);
    caller.x87Control = x87Control;
    __asm__ __volatile__("fnstsw %0" : "=m"(caller.x87Status));
    if ((caller.x87Status & (~x87Control & kX87Exceptions)) | (caller.x87Status & kX87ErrorSummary))
      __asm__ __volatile__("fnclex");
    __asm__ __volatile__("fldcw %0" : : "m"(kControl));
    _mm_setcsr(kLibrarySse);
  }

  // Control words and status flags exactly as the caller had them: the library's own flags
  // are dropped and the caller's pending ones come back. The x87 status is written only when
  // the call changed the caller's part of it: cleared when the caller had nothing pending,
  // else written with the control word through the current environment, so that the
  // register stack (a result on it) is left as it is.
  [[gnu::noinline, gnu::cold]] static void GiveBackTheCallersState(const CallerState& caller) {
    std::uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=m"(status));
    const std::uint16_t callers = caller.x87Status & kX87CallerStatus;
    if ((status & kX87CallerStatus) == callers) {
      __asm__ __volatile__("fldcw %0" : : "m"(caller.x87Control));
    } else if (callers == 0) {
      __asm__ __volatile__("fnclex");
      __asm__ __volatile__("fldcw %0" : : "m"(caller.x87Control));
    } else {
      X87Environment env;
      __asm__ __volatile__("fnstenv %0" : "=m"(env));
      env.control = caller.x87Control;
      env.status = static_cast<std::uint16_t>((env.status & ~kX87CallerStatus) | callers);
      __asm__ __volatile__("fldenv %0" : : "m"(env));
    }
    _mm_setcsr(caller.sse);
  }

  bool m_switched;  // the guard set the library's environment and must give m_caller back
  CallerState m_caller;
};
#else
class FloatingPointTrapGuard {
 public:
  FloatingPointTrapGuard() {
    std::feholdexcept(&m_env);
    std::fesetround(FE_TONEAREST);
  }
  ~FloatingPointTrapGuard() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&m_env);
  }

 private:
  std::fenv_t m_env;
};
#endif

}  // namespace qel
