// The head of every library context: the settings that steer a calculation, the last
// error and its two texts. The engine and the gas code see a context only through this
// struct, and only to read the settings: what they solve they return (solved_state.h).
#pragma once

#include <cstdint>

#include "qel_types.h"

namespace qel {

// Failures travel inside the library as a 32-bit code, which only the API frame records.
// The range checks return it (ErrorNone when a state passes), so that an expected refusal
// costs no unwinding; the engine throws it with Fail where it cannot go on.
enum [[nodiscard]] ErrorCode : std::int32_t {
  ErrorNone = 0,
  ErrorBadParameters = 1,
  ErrorOutOfRange = 2,
  ErrorNoRoot = 3,
  ErrorUnknownArea = 4,
  ErrorNotImplemented = 8,
  ErrorOutOfMemory = 9,
  ErrorSyntax = 11,
  ErrorGasNotFound = 12,
};

[[noreturn]] inline void Fail(ErrorCode code) { throw static_cast<std::int32_t>(code); }

// The answer of a step of an API method that refuses some states by itself, in every mode
// (a vapour fraction asked outside the two-phase region, say): its value, or the Refusal
// with the code that refuses the call. The frame records a refusal like a caught code.
struct Refusal {
  ErrorCode code;
};

template <class R>
class Refusable {
 public:
  Refusable(R value) : m_value(value) {}
  Refusable(Refusal refusal) : m_code(refusal.code) {}
  bool Refused() const { return m_code != ErrorNone; }
  ErrorCode Code() const { return m_code; }
  const R& Value() const { return m_value; }

 private:
  R m_value{};
  ErrorCode m_code = ErrorNone;
};

// The value type of a step's answer, and whether the step can refuse.
template <class T>
struct RefusableOf {
  using Value = T;
  static constexpr bool kCanRefuse = false;
};
template <class T>
struct RefusableOf<Refusable<T>> {
  using Value = T;
  static constexpr bool kCanRefuse = true;
};

struct CalcSettings {
  std::int32_t m_lastError = 0;
  std::int32_t m_maxIteration = 100;
  double m_tolerance = 2e-12;
  std::int32_t m_checkRangeMode = 1;
  std::int32_t m_toleranceMode = 1;
  std::int32_t m_calcDissMode = 0;
  char m_errorTextA[256];
  QelWChar m_errorTextW[256];
};

}  // namespace qel
