// The frames of the user functions: each sets the library's floating-point state, reads its
// host arguments, calls one library function, puts the host's state back and turns the
// library's last error e into host message e + 1 (the message table holds the text of
// library code j as message j + 1).
#pragma once

#include <cstdint>

#include "control_word.h"
#include "mcad_interface.h"
#include "uboqel6.h"

namespace qel_mathcad {

// The message of library code 9, insufficient memory: the host could not allocate a result.
constexpr mcad::Status kOutOfMemoryMessage = 10;

inline double Real(const mcad::ComplexScalar* a) { return a->real; }

// The real part truncated toward zero; beyond the 32-bit range it saturates, and a NaN
// gives the least integer, as the processor's own conversion does.
inline std::int32_t Integer(const mcad::ComplexScalar* a) {
  const double v = a->real;
  if (v != v) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

inline const char* Text(const mcad::String* a) { return a->text; }

inline mcad::Status ErrorStatus() {
  const std::int32_t e = qelGETLASTERROR();
  return e == 0 ? 0 : static_cast<mcad::Status>(e + 1) & 0xFFFFu;
}

template <class Call>
void ScalarCall(mcad::ComplexScalar* result, Call call) {
  const ControlState saved = EnterLibraryCall();
  result->real = static_cast<double>(call());
  LeaveLibraryCall(saved);
}

// A scalar result: the library's value, also a failed call's -1, in the real part.
template <class Call>
mcad::Status Scalar(mcad::ComplexScalar* result, Call call) {
  ScalarCall(result, call);
  return ErrorStatus();
}

// The functions that read and set the last error report no error of their own.
template <class Call>
mcad::Status ScalarWithoutErrorTest(mcad::ComplexScalar* result, Call call) {
  ScalarCall(result, call);
  return 0;
}

// A vector result of N rows: allocated by the host only after a successful call.
template <int N, class Call>
mcad::Status Vector(mcad::ComplexArray* result, Call call) {
  double outputs[N] = {};
  const ControlState saved = EnterLibraryCall();
  call(outputs);
  LeaveLibraryCall(saved);
  if (const mcad::Status status = ErrorStatus()) return status;
  if (!MathcadArrayAllocate(result, N, 1, 1, 0) || !result->real || !result->real[0]) return kOutOfMemoryMessage;
  for (int k = 0; k < N; ++k) result->real[0][k] = outputs[k];
  return 0;
}

// The library's description of its last error as a host text, transliterated when the host
// wants Latin letters.
mcad::Status LastErrorDescription(mcad::String* result);

}  // namespace qel_mathcad
