// Floating-point environment of an API call. The engine relies on IEEE infinities and NaNs
// reaching the result check, so a host that unmasks floating-point exceptions must not trap
// inside the library: the guard masks them for the call and gives the caller back its
// control words and status flags as they were. Reading both control words and one test is
// all a call costs when the caller masks everything (the default environment); the state
// is only saved and rewritten when a host has unmasked something.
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
  static constexpr unsigned kSseFlags = 0x003F;       // MXCSR exception flags
  static constexpr std::uint16_t kX87Masks = 0x003F;  // x87 control word mask bits
  // The caller's part of the x87 status word: the exception flags, stack fault, error
  // summary and busy bits; the stack top and condition codes stay as the call leaves them.
  static constexpr std::uint16_t kX87CallerStatus = 0x80FF;
  // The x87 masks, moved up to the MXCSR ones, and both words are tested as one.
  static constexpr int kX87MasksToSse = 7;
  static_assert(kX87Masks << kX87MasksToSse == kSseMasks, "the same six exceptions in the same order");

 public:
  // The common case, a caller with every exception masked in both units, costs the two
  // reads and one test; everything else is off the path of the call.
  FloatingPointTrapGuard() {
    const unsigned sse = _mm_getcsr();
    std::uint16_t x87Control;
    __asm__ __volatile__("fnstcw %0" : "=m"(x87Control));
    m_masked = ((static_cast<unsigned>(x87Control) << kX87MasksToSse) & sse & kSseMasks) != kSseMasks;
    if (m_masked) [[unlikely]]
      MaskForTheCall(m_caller);
  }
  ~FloatingPointTrapGuard() {
    if (m_masked) [[unlikely]]
      GiveBackTheCallersState(m_caller);
  }
  FloatingPointTrapGuard(const FloatingPointTrapGuard&) = delete;
  FloatingPointTrapGuard& operator=(const FloatingPointTrapGuard&) = delete;

 private:
  // The caller's state while the guard has masked its exceptions.
  struct CallerState {
    unsigned sse;
    std::uint16_t x87Control;
    std::uint16_t x87Status;
  };

  // The x87 environment as fnstenv stores it (the same 28 bytes in 32- and 64-bit code).
  struct X87Environment {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];  // tag word, instruction and operand pointers
  };

  // The caller's state is kept aside and its status cleared, so that the library starts
  // clean and no pending flag traps once the masks are set (an x87 flag pending with its
  // exception unmasked traps at the next x87 instruction). Inlined into the unlikely branch
  // (the compiler places it with the cold code): a call here, in the middle of the method,
  // would make the method keep its context pointer in a register saved across the call.
  [[gnu::always_inline]] static void MaskForTheCall(CallerState& caller) {
    caller.sse = _mm_getcsr();
    __asm__ __volatile__("fnstcw %0" : "=m"(caller.x87Control));
    __asm__ __volatile__("fnstsw %0" : "=m"(caller.x87Status));
    __asm__ __volatile__("fnclex");
    const std::uint16_t masked = caller.x87Control | kX87Masks;
    __asm__ __volatile__("fldcw %0" : : "m"(masked));
    _mm_setcsr((caller.sse | kSseMasks) & ~kSseFlags);
  }

  // Control words and status flags exactly as the caller had them: the library's own flags
  // are dropped and the caller's pending ones come back. The x87 status is written through
  // the current environment, so the register stack (a result on it) is left as it is.
  [[gnu::noinline, gnu::cold]] static void GiveBackTheCallersState(const CallerState& caller) {
    X87Environment env;
    __asm__ __volatile__("fnstenv %0" : "=m"(env));
    env.control = caller.x87Control;
    env.status =
        static_cast<std::uint16_t>((env.status & ~kX87CallerStatus) | (caller.x87Status & kX87CallerStatus));
    __asm__ __volatile__("fldenv %0" : : "m"(env));
    _mm_setcsr(caller.sse);
  }

  bool m_masked;  // the guard masked the caller's exceptions and must give m_caller back
  CallerState m_caller;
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
