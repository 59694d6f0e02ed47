// The frame every API method runs in: error recording, result checks, out-pointers,
// floating-point traps, and the (p,T) range checks.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "api/library_context.h"
#include "numeric/solver.h"
#include "uboqel6.h"

namespace {

using qel::CLibraryContext;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Frame, RecordsTheFirstValidCodeAndReturnsMinusOne) {
  struct Case {
    int thrown;
    int recorded;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{12, 12}, Case{0, 0}, Case{13, 0}, Case{-4, 0}}) {
    CLibraryContext context;
    EXPECT_EQ(context.Run([&]() -> double { throw static_cast<std::int32_t>(c.thrown); }), -1.0);
    EXPECT_EQ(context.m_lastError, c.recorded) << c.thrown;
  }
  CLibraryContext context;
  // Only the first code of a call counts: a method that records, then throws, keeps the first.
  EXPECT_EQ(context.Run([&]() -> std::int32_t {
    context.RecordError(4);
    qel::Fail(qel::ErrorNoRoot);
  }),
            -1);
  EXPECT_EQ(context.m_lastError, 4);
}

TEST(Frame, ResultsThatAreNotFiniteAndForeignExceptionsAreCodeOne) {
  CLibraryContext context;
  for (double bad : {kNaN, kInf, -kInf}) {
    // Testing the result raises no flag of its own: a quiet NaN stays quiet.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(context.Run([&] { return bad; }), -1.0);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << bad;
    EXPECT_EQ(context.m_lastError, 1);
  }
  EXPECT_EQ(context.Run([]() -> double { throw std::bad_alloc(); }), -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(context.Run([]() -> const char* { throw std::runtime_error("x"); }), nullptr);
  EXPECT_EQ(context.m_lastError, 1);
  // A success clears what an earlier call left.
  EXPECT_EQ(context.Run([] { return 2.5; }), 2.5);
  EXPECT_EQ(context.m_lastError, 0);
}

TEST(Frame, ChecksRunOnlyInCheckRangeModeAndFlagsAreClearedOnEntry) {
  CLibraryContext context;
  int checks = 0, endChecks = 0;
  auto check = [&] {
    ++checks;
    return qel::ErrorNone;
  };
  auto endCheck = [&] {
    ++endChecks;
    return qel::ErrorNone;
  };
  context.m_solvedTValid = context.m_solvedPValid = 1;
  context.Run(check, [&] { return context.m_solvedTValid + context.m_solvedPValid; }, endCheck);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(endChecks, 1);
  EXPECT_EQ(context.Run([&] { return double(context.m_solvedTValid + context.m_solvedPValid); }), 0.0);
  context.m_checkRangeMode = 0;
  context.Run(check, [] { return 1.0; }, endCheck);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(endChecks, 1);
}

// A method whose engine step solves a state: the frame keeps the state the step returned in
// the context's solved-state fields (the temperature the state has where a bound clamped the
// returned one, the pressure only where one was solved) and gives it to the end check, which
// runs only in check-range mode; a step that refuses leaves the fields cleared.
TEST(Frame, SolvedStatesAreKeptAndGivenToTheEndCheck) {
  using qel::Solved;
  using qel::SolvedState;
  const SolvedState clamped{.TSolved = true, .region = 2, .clamped = true, .p = 1e6, .T = 1073.15, .unclampedT = 1200};
  const SolvedState both{.TSolved = true, .pSolved = true, .region = 1, .p = 2e7, .T = 400};
  struct Case {
    const char* what;
    SolvedState state;
    int checkRange;
    bool refused;
    double T, p;  // the fields afterwards (NaN: flag cleared)
  } cases[] = {
      {"clamped temperature", clamped, 1, false, 1200, kNaN},
      {"clamped temperature, no check range", clamped, 0, false, 1200, kNaN},
      {"pressure and temperature", both, 1, false, 400, 2e7},
      {"refused", both, 1, true, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLibraryContext context;
    context.m_checkRangeMode = c.checkRange;
    context.m_solvedTValid = context.m_solvedPValid = 1;
    int endChecks = 0;
    SolvedState judged;
    const double r = context.RunSolved(
        CLibraryContext::NoCheck{},
        [&]() -> qel::Refusable<Solved<double>> {
          if (c.refused) return qel::Refusal{qel::ErrorOutOfRange};
          return Solved<double>{c.state.T, c.state};
        },
        [&](const SolvedState& solved) {
          ++endChecks;
          judged = solved;
          return qel::ErrorNone;
        });
    EXPECT_EQ(r, c.refused ? -1.0 : c.state.T);
    EXPECT_EQ(endChecks, c.checkRange && !c.refused ? 1 : 0);
    if (endChecks) {
      EXPECT_EQ(judged.T, c.state.T);
      EXPECT_EQ(judged.OwnT(), c.state.OwnT());
      EXPECT_EQ(judged.pSolved, c.state.pSolved);
    }
    EXPECT_EQ(context.m_solvedTValid, std::isnan(c.T) ? 0 : 1);
    if (context.m_solvedTValid) EXPECT_EQ(context.m_solvedT, c.T);
    EXPECT_EQ(context.m_solvedPValid, std::isnan(c.p) ? 0 : 1);
    if (context.m_solvedPValid) EXPECT_EQ(context.m_solvedP, c.p);
  }
}

// The exported functions keep the state their engine solved in the global context: the
// (p,h) state beyond the end of the region-2 range, whose temperature the check-range mode
// clamps to 1073.15 K, holds the temperature it really has, and the end check refuses it.
// Every call clears them first, the ones on the last error too.
TEST(Frame, ExportedFunctionsKeepTheSolvedState) {
  CLibraryContext& global = *qel::GlobalContext();
  EXPECT_EQ(qelVPH(100e6, 5e6), -1.0);
  ASSERT_EQ(global.m_solvedTValid, 1);
  EXPECT_GT(global.m_solvedT, 1300.0);
  EXPECT_EQ(global.m_solvedPValid, 0);
  EXPECT_EQ(qelGETLASTERROR(), qel::ErrorOutOfRange);
  EXPECT_EQ(global.m_solvedTValid, 0);
  const double p = qelPHS(qelHPT(3e6, 400), qelSPT(3e6, 400));
  EXPECT_NEAR(p, 3e6, 1e-6 * 3e6);
  EXPECT_EQ(global.m_solvedPValid, 1);
  EXPECT_EQ(global.m_solvedP, p);
  EXPECT_NEAR(global.m_solvedT, 400, 1e-9 * 400);
  // A method that solves nothing clears them.
  EXPECT_GT(qelHPT(3e6, 400), 0.0);
  EXPECT_EQ(global.m_solvedTValid, 0);
  EXPECT_EQ(global.m_solvedPValid, 0);
}

// Refusals come back from the checks and from an engine step as a code, not thrown; the frame
// records them by the rule of thrown codes, and nothing runs after the step that refused.
TEST(Frame, RefusalsAreRecordedLikeThrownCodes) {
  using qel::ErrorCode;
  struct Step {
    int check, engine, endCheck;  // the code each step returns (0: it passes)
    int recorded;
    bool engineRan, endCheckRan;
  };
  const Step steps[] = {
      {2, 0, 0, 2, false, false},   // the argument check refuses: no engine call
      {0, 2, 0, 2, true, false},    // the engine refuses: no end check
      {0, 0, 1, 1, true, true},     // the end check refuses (no solved state)
      {0, 8, 0, 8, true, false},    // not implemented for this state
      {0, 13, 0, 0, true, false},   // outside the list: nothing recorded, still -1
      {3, 0, 0, 3, false, false},
      {0, 0, 0, 0, true, true},
  };
  for (const Step& c : steps) {
    CLibraryContext context;
    bool engineRan = false, endCheckRan = false;
    const double r = context.Run([&] { return static_cast<ErrorCode>(c.check); },
                                 [&]() -> qel::Refusable<double> {
                                   engineRan = true;
                                   if (c.engine) return qel::Refusal{static_cast<ErrorCode>(c.engine)};
                                   return 4.5;
                                 },
                                 [&] {
                                   endCheckRan = true;
                                   return static_cast<ErrorCode>(c.endCheck);
                                 });
    const bool refused = c.check || c.engine || c.endCheck;
    EXPECT_EQ(r, refused ? -1.0 : 4.5) << c.check << c.engine << c.endCheck;
    EXPECT_EQ(context.m_lastError, c.recorded) << c.check << c.engine << c.endCheck;
    EXPECT_EQ(engineRan, c.engineRan);
    EXPECT_EQ(endCheckRan, c.endCheckRan);
  }
  // The first code of a call wins over a refusal as over a thrown code.
  CLibraryContext context;
  EXPECT_EQ(context.Run([&]() -> qel::Refusable<std::int32_t> {
    context.RecordError(4);
    return qel::Refusal{qel::ErrorOutOfRange};
  }),
            -1);
  EXPECT_EQ(context.m_lastError, 4);
  // With check-range mode off neither check runs, and the engine's refusal still counts.
  context.m_checkRangeMode = 0;
  EXPECT_EQ(context.Run([] { return qel::ErrorOutOfRange; }, [] { return 1.5; }, [] { return qel::ErrorOutOfRange; }),
            1.5);
  EXPECT_EQ(context.Run([]() -> qel::Refusable<double> { return qel::Refusal{qel::ErrorNotImplemented}; }), -1.0);
  EXPECT_EQ(context.m_lastError, 8);
}

// An end check that refuses the values of an out-pointer operation keeps them from the
// caller, like an output that is not finite.
TEST(Frame, OutputsRefusedByTheEndCheckAreNotWritten) {
  CLibraryContext context;
  double a = 7, b = 7;
  double* const outs[2] = {&a, &b};
  auto engine = [](double (&v)[2]) {
    v[0] = 1;
    v[1] = 2;
    return 1.0;
  };
  auto secondBelowOne = [](const double (&v)[2]) { return v[1] < 1 ? qel::ErrorNone : qel::ErrorOutOfRange; };
  EXPECT_EQ(context.RunWithOutputs<2>(outs, CLibraryContext::NoCheck{}, engine, secondBelowOne), -1.0);
  EXPECT_EQ(context.m_lastError, 2);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 7);
  context.m_checkRangeMode = 0;
  EXPECT_EQ(context.RunWithOutputs<2>(outs, CLibraryContext::NoCheck{}, engine, secondBelowOne), 1.0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

// A method names the values physics keeps positive by a Positive: in check-range mode the
// frame refuses those at or below zero with code 2, and only those; with check-range mode
// off they are returned as computed.
TEST(Frame, RefusesOnlyTheValuesItsPositiveNamesAtOrBelowZero) {
  struct Case {
    double result;
    double outputs[3];
    bool refused;  // in check-range mode
  };
  const Case cases[] = {
      {2.0, {1, 2, 3}, false},       // all positive
      {-2.0, {1, 2, 3}, true},       // the result
      {0.0, {1, 2, 3}, true},        // zero
      {-0.0, {1, 2, 3}, true},       // and negative zero
      {2.0, {1, -2, 3}, false},      // the second output, not named
      {2.0, {1, 2, 0}, true},        // the third, named
      {2.0, {-1e-310, 2, 3}, true},  // the first, named
  };
  using Named = qel::Positive<true, 1u << 0 | 1u << 2>;
  for (const Case& c : cases) {
    for (int mode : {1, 0}) {
      CLibraryContext context;
      context.m_checkRangeMode = mode;
      double out[3] = {7, 7, 7};
      double* const outs[3] = {&out[0], &out[1], &out[2]};
      auto engine = [&](double(&v)[3]) {
        for (int i = 0; i < 3; ++i) v[i] = c.outputs[i];
        return c.result;
      };
      const bool refused = mode == 1 && c.refused;
      const std::string where = std::to_string(c.result) + ", mode " + std::to_string(mode);
      EXPECT_EQ(context.RunWithOutputs<3>(Named{}, outs, CLibraryContext::NoCheck{}, engine), refused ? -1.0 : c.result)
          << where;
      EXPECT_EQ(context.m_lastError, refused ? 2 : 0) << where;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], refused ? 7 : c.outputs[i]) << where;
      // The same result from a method without outputs, with and without a Positive.
      EXPECT_EQ(context.Run(qel::PositiveResult{}, [&] { return c.result; }),
                mode == 1 && !(c.result > 0) ? -1.0 : c.result)
          << where;
      EXPECT_EQ(context.Run([&] { return c.result; }), c.result) << where;
    }
  }
}

// Every finite value passes the test of the outputs, the largest, the subnormal and the
// negative zero among them; infinities and NaNs of either sign fail it.
TEST(Frame, OutputsAreFiniteExactlyWhenTheyAreNumbers) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kSubnormal = std::numeric_limits<double>::denorm_min();
  CLibraryContext context;
  for (double second : {kLargest, -kLargest, kSubnormal, -0.0, 0.0, 1.0, kInf, -kInf, kNaN, -kNaN}) {
    const bool finite = std::isfinite(second);
    double a = 7, b = 7;
    double* const outs[2] = {&a, &b};
    auto engine = [&](double(&v)[2]) {
      v[0] = 1;
      v[1] = second;
      return 1.0;
    };
    EXPECT_EQ(context.RunWithOutputs<2>(outs, CLibraryContext::NoCheck{}, engine), finite ? 1.0 : -1.0) << second;
    EXPECT_EQ(context.m_lastError, finite ? 0 : 1) << second;
    EXPECT_EQ(b, finite ? second : 7.0) << second;  // nothing written on failure
  }
}

TEST(Frame, OutputsThatAreNotFiniteFailLikeTheResult) {
  CLibraryContext context;
  double a = 7, b = 7;
  double* const outs[2] = {&a, &b};
  EXPECT_EQ(context.RunWithOutputs<2>(outs, CLibraryContext::NoCheck{}, [](double (&v)[2]) {
    v[0] = 1;
    v[1] = kNaN;
    return 1.0;
  }),
            -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(a, 7);  // nothing written on failure
  EXPECT_EQ(b, 7);
  double* const partial[2] = {&a, nullptr};  // a null out-pointer is skipped, never written
  EXPECT_EQ(context.RunWithOutputs<2>(partial, CLibraryContext::NoCheck{}, [](double (&v)[2]) {
    v[0] = 3;
    v[1] = 4;
    return 1.0;
  }),
            1.0);
  EXPECT_EQ(context.m_lastError, 0);
  EXPECT_EQ(a, 3);
}

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
TEST(Frame, UnmaskedFloatingPointTrapsNeverFireInsideAndAreRestored) {
  CLibraryContext context;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  volatile double zero = 0.0;
  const double r = context.Run([&] { return std::sqrt(zero - 1.0) + 1.0 / zero; });
  const int enabled = fegetexcept();
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(r, -1.0);
  EXPECT_EQ(context.m_lastError, 1);
  EXPECT_EQ(enabled, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// What a caller's floating-point state is made of: MXCSR (masks, rounding, flush-to-zero,
// denormals-are-zero and flags), the x87 control word (masks, precision, rounding) and the
// caller's part of the x87 status word (exception flags, stack fault, error summary, busy).
struct CallerFpState {
  unsigned mxcsr;
  std::uint16_t x87Control;
  std::uint16_t x87Flags;
  bool operator==(const CallerFpState&) const = default;
};

constexpr std::uint16_t kX87CallerStatus = 0x80FF;

struct X87Environment {
  std::uint16_t control, unused1, status, unused2;
  std::uint32_t rest[5];
};

CallerFpState ReadFpState() {
  CallerFpState s;
  std::uint16_t status;
  s.mxcsr = _mm_getcsr();
  __asm__ __volatile__("fnstcw %0" : "=m"(s.x87Control));
  __asm__ __volatile__("fnstsw %0" : "=m"(status));
  s.x87Flags = status & kX87CallerStatus;
  return s;
}

// The state as the processor keeps it: a flag pending with its exception unmasked sets the
// error-summary and busy bits. Set through the environment, which raises nothing, so a test
// can put such a flag in place.
void SetFpState(const CallerFpState& s) {
  __asm__ __volatile__("fnclex");
  X87Environment env;
  __asm__ __volatile__("fnstenv %0" : "=m"(env));
  const bool unmaskedPending = (s.x87Flags & ~s.x87Control & 0x3F) != 0;
  env.control = s.x87Control;
  env.status = static_cast<std::uint16_t>((env.status & ~kX87CallerStatus) | (s.x87Flags & 0x7F) |
                                          (unmaskedPending ? 0x8080 : 0));
  __asm__ __volatile__("fldenv %0" : : "m"(env));
  _mm_setcsr(s.mxcsr);
}

CallerFpState WithSummary(CallerFpState s) {
  if (s.x87Flags & ~s.x87Control & 0x3F) s.x87Flags |= 0x8080;
  return s;
}

std::ostream& operator<<(std::ostream& out, const CallerFpState& s) {
  return out << std::hex << "MXCSR 0x" << s.mxcsr << ", x87 control 0x" << s.x87Control << ", x87 status 0x"
             << s.x87Flags << std::dec;
}

// The library's own environment, the one every program starts in under the Linux and the
// MinGW runtime: all masked, rounding to nearest, no flush-to-zero or denormals-are-zero, the
// x87 unit at a 64-bit mantissa.
constexpr CallerFpState kLibraryEnvironment = {0x1f80, 0x037f, 0};

// Callers' environments: any that differs from the library's in anything that can move a
// result or trap. Pending flags are those of masked exceptions but one, a pending x87 flag
// with its exception unmasked, on 64-bit code only (where no x87 instruction runs between
// the call and the library's guard, nor after it in the caller, which would trap at once).
struct Caller {
  const char* what;
  CallerFpState state;
};
const Caller kForeignCallers[] = {
    {"SSE invalid and zero-divide unmasked, overflow and inexact pending", {0x1d28, 0x037f, 0}},
    {"x87 invalid, zero-divide and overflow unmasked, x87 inexact and underflow pending", {0x1f80, 0x1372, 0x30}},
    {"both unmasked, both with flags pending", {0x1d3a, 0x1372, 0x32}},
    {"both unmasked, nothing pending", {0x1900, 0x1372, 0}},
    {"zero-divide and overflow unmasked in both units, 64-bit mantissa", {0x1980, 0x0373, 0}},
    {"unmasked x87 rounding upwards, 53-bit precision", {0x1f80, 0x0a7e, 0x20}},
    {"x87 at a 24-bit mantissa (Direct3D), flags pending", {0x1fa0, 0x007f, 0x20}},
    {"x87 at a 53-bit mantissa (programs built with Visual C++)", {0x1f80, 0x027f, 0}},
    {"53-bit mantissa, flags pending in both units", {0x1fa1, 0x027f, 0x21}},
    {"x87 rounding upwards", {0x1f80, 0x0b7f, 0}},
    {"x87 rounding downwards", {0x1f80, 0x077f, 0}},
    {"x87 rounding toward zero", {0x1f80, 0x0f7f, 0}},
    {"SSE rounding upwards", {0x5f80, 0x037f, 0}},
    {"SSE rounding downwards", {0x3f80, 0x037f, 0}},
    {"SSE rounding toward zero", {0x7f80, 0x037f, 0}},
    {"both units rounding upwards at 53 bits (_controlfp(_RC_UP, _MCW_RC))", {0x5f80, 0x0a7f, 0}},
    {"flush to zero", {0x9f80, 0x037f, 0}},
    {"denormals are zero", {0x1fc0, 0x037f, 0}},
    {"flush to zero and denormals are zero, flags pending", {0x9fe2, 0x037f, 0x02}},
#if defined(__x86_64__)
    {"x87 zero-divide unmasked and pending", {0x1f80, 0x037b, 0x04}},
#endif
};
// Callers in the library's environment, with and without flags pending.
const Caller kLibraryCallers[] = {
    {"all masked, flags pending", {0x1fa8, 0x037f, 0x20}},
    {"all masked, nothing pending", kLibraryEnvironment},
};

// A caller not in the library's environment gets its control words and status flags back
// exactly: flags raised inside the library stay there, and the caller's own pending flags
// survive, after successes and failures alike. A caller in the library's environment (the
// common case) keeps its control words and its flags, to which the call may add its own,
// but a failure by a code (a refusal or a thrown code) clears the status word.
TEST(Frame, GivesTheCallerBackItsFloatingPointState) {
  struct Call {
    const char* what;
    bool fails;
    bool refused;  // a failure by a code (refused by a check or thrown), not by a result that is not finite
    double (*run)(CLibraryContext&);
  };
  const Call calls[] = {
      {"h(p,T)", false, false, [](CLibraryContext& c) { return c.qelHPT(3e6, 400); }},
      {"exported ps(T)", false, false, [](CLibraryContext&) { return qelPST(400); }},
      {"exported conductivity (the runtime's exp and pow)", false, false,
       [](CLibraryContext&) { return qelTHERMCONDPT(1e6, 700); }},
      {"h(p,T) out of range", true, true, [](CLibraryContext& c) { return c.qelHPT(1e5, 200); }},
      {"exported T(p,h) out of range", true, true, [](CLibraryContext&) { return qelTPH(1e5, 2e7); }},
      {"a code thrown by the engine", true, true, [](CLibraryContext& c) {
         return c.Run([]() -> double {
           volatile double zero = 0;
           if (1 / zero > 0) qel::Fail(qel::ErrorNoRoot);
           return 1;
         });
       }},
      {"inexact x87 quotient", false, false, [](CLibraryContext& c) {
         return c.Run([] {
           volatile long double three = 3;
           return static_cast<double>(1 / three);
         });
       }},
      {"x87 division by zero", true, false, [](CLibraryContext& c) {
         return c.Run([] {
           volatile long double zero = 0;
           return static_cast<double>(1 / zero);
         });
       }},
      {"SSE invalid operation and division by zero", true, false, [](CLibraryContext& c) {
         return c.Run([] {
           volatile double zero = 0;
           return std::sqrt(zero - 1) + 1 / zero;
         });
       }},
  };
  const CallerFpState initial = ReadFpState();
  CLibraryContext context;
  auto check = [&](const Caller& caller, bool exact) {
    for (const Call& call : calls) {
      SetFpState(caller.state);
      const double result = call.run(context);
      const CallerFpState after = ReadFpState();
      SetFpState(initial);
      EXPECT_EQ(result == -1.0, call.fails) << call.what;
      const std::string where = std::string(caller.what) + ", " + call.what;
      if (exact) {
        EXPECT_EQ(after, WithSummary(caller.state)) << where;
        continue;
      }
      EXPECT_EQ(after.mxcsr & ~0x3Fu, caller.state.mxcsr & ~0x3Fu) << where;
      EXPECT_EQ(after.x87Control, caller.state.x87Control) << where;
      if (call.refused) {
        EXPECT_EQ(after.mxcsr & 0x3F, 0u) << where;
        EXPECT_EQ(after.x87Flags, 0) << where;
      } else {
        EXPECT_EQ(after.mxcsr & caller.state.mxcsr & 0x3F, caller.state.mxcsr & 0x3F) << where;
        EXPECT_EQ(after.x87Flags & caller.state.x87Flags, caller.state.x87Flags) << where;
      }
    }
  };
  for (const Caller& caller : kForeignCallers) check(caller, true);
  for (const Caller& caller : kLibraryCallers) check(caller, false);
}

// Results do not depend on the caller's floating-point environment: the x87 precision and
// rounding controls reach what the runtime's exp, log and pow compute on the x87 unit (on
// Windows), MXCSR's rounding, flush-to-zero and denormals-are-zero bits reach every result.
// Each call under each caller's environment gives the result (bit for bit) and the last error
// that it gives in the library's environment, and the caller's state comes back exactly.
TEST(Frame, ResultsDoNotDependOnTheCallersFloatingPointEnvironment) {
  struct Call {
    const char* what;
    double (*run)();
  };
  const Call calls[] = {
      {"qelTHERMCONDPT(1e6, 700)", [] { return qelTHERMCONDPT(1e6, 700); }},
      {"qelTHERMCONDPT(22064000, 647.096)", [] { return qelTHERMCONDPT(22064000, 647.096); }},
      {"qelDYNVISPT(1e7, 273.16)", [] { return qelDYNVISPT(1e7, 273.16); }},
      {"qelPRANDTLEPT(1e7, 500)", [] { return qelPRANDTLEPT(1e7, 500); }},
      {"qelSURFTENT(273.16)", [] { return qelSURFTENT(273.16); }},
      {"qelSURFTENT(500)", [] { return qelSURFTENT(500); }},
      {"qelPKWPT(5e7, 500)", [] { return qelPKWPT(5e7, 500); }},
      {"qelPKWRT(1000, 611.657)", [] { return qelPKWRT(1000, 611.657); }},
      {"qelDCPT(1e5, 273.16)", [] { return qelDCPT(1e5, 273.16); }},
      {"qelROUGHRSST(300)", [] { return qelROUGHRSST(300); }},
      {"qelS3RT(0.3, 500)", [] { return qelS3RT(0.3, 500); }},
      {"qelSPT(1e7, 2000)", [] { return qelSPT(1e7, 2000); }},
      {"qelHPT(3e6, 300)", [] { return qelHPT(3e6, 300); }},
      {"qelTHS(2514141.966, 5123.4527)", [] { return qelTHS(2514141.966, 5123.4527); }},
      {"qelgPIDTS(0, 500, 1e5)", [] { return qelgPIDTS(0, 500, 1e5); }},
      {"qelgPIDTS(5, 300, 1e5), a subnormal pressure", [] { return qelgPIDTS(5, 300, 1e5); }},
      {"qelT3RH(5e7, 0), a failed solve", [] { return qelT3RH(5e7, 0); }},
  };
  struct Outcome {
    double result;
    int error;
  };
  auto run = [](const Call& call, const CallerFpState& state, CallerFpState& after) {
    SetFpState(state);
    const double result = call.run();
    after = ReadFpState();
    SetFpState(kLibraryEnvironment);
#if defined(__i386__)
    // The 32-bit calling convention returns a double on the x87 stack, and loading a
    // subnormal one there raises the denormal-operand flag: after the guard, in the caller's
    // environment, like any use of that value by the caller.
    if (std::fpclassify(result) == FP_SUBNORMAL && !(state.x87Flags & 0x02)) after.x87Flags &= ~0x02;
#endif
    return Outcome{result, qelGETLASTERROR()};
  };
  const CallerFpState initial = ReadFpState();
  for (const Call& call : calls) {
    CallerFpState after;
    const Outcome expected = run(call, kLibraryEnvironment, after);
    for (const Caller& caller : kForeignCallers) {
      const Outcome got = run(call, caller.state, after);
      const std::string where = std::string(call.what) + ", " + caller.what;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.result), std::bit_cast<std::uint64_t>(expected.result))
          << where << ": " << got.result << " instead of " << expected.result;
      EXPECT_EQ(got.error, expected.error) << where;
      EXPECT_EQ(after, WithSummary(caller.state)) << where;
    }
  }
  SetFpState(initial);
}
#endif

TEST(IterationLimit, AcceptsOnlyBelowTheLimit) {
  // Steps taken before the counter gives up, for each limit; limits of 1 and below fail at
  // the first step, so no loop can run forever.
  struct Case {
    int limit;
    int stepsAllowed;
  };
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{100, 99}}) {
    qel::CalcSettings s;
    s.m_maxIteration = c.limit;
    qel::IterationLimit limit(s);
    int steps = 0;
    try {
      for (;;) {
        limit.Step();
        ++steps;
      }
    } catch (std::int32_t code) {
      EXPECT_EQ(code, qel::ErrorNoRoot);
    }
    EXPECT_EQ(steps, c.stepsAllowed) << c.limit;
  }
}

// Under the largest iteration limit, iterations that can no longer converge end long before
// it: each case is a sequence of states, each step starting from the state the step
// before ended in, and the number of steps the rule allows it (the state is looked at from
// the step kWatchedFrom on).
TEST(IterationLimit, EndsIterationsThatMakeNoProgress) {
  constexpr int kFrom = qel::IterationLimit::kWatchedFrom;
  struct Case {
    const char* name;
    double (*next)(double x, int step);  // the state after the step
    int mostSteps;
  };
  const Case cases[] = {
      {"not a number", [](double, int) { return kNaN; }, kFrom},
      {"infinite", [](double x, int) { return x * 1e300 * 1e300; }, kFrom},
      {"a step that no longer changes it", [](double x, int i) { return i < 5 ? x + 1 : x; }, kFrom + 1},
      {"two states by turns", [](double x, int) { return 3 - x; }, kFrom + 3},
      {"a cycle of seven", [](double x, int) { return std::fmod(x + 1, 7.0); }, kFrom + 32},
      {"steps that no longer shrink", [](double x, int) { return x + 1e-3; },
       kFrom + qel::IterationLimit::kPatience + 1},
  };
  for (const Case& c : cases) {
    qel::CalcSettings s;
    s.m_maxIteration = 2147483647;
    qel::IterationLimit limit(s);
    double x = 1;
    int code = 0;
    try {
      while (limit.Steps() < 1000000) {
        const double start = x;
        x = c.next(x, limit.Steps());
        limit.Step(start);
      }
    } catch (std::int32_t thrown) {
      code = thrown;
    }
    EXPECT_EQ(code, qel::ErrorNoRoot) << c.name;
    EXPECT_LE(limit.Steps(), c.mostSteps) << c.name;
  }
  // Steps that halve again and again keep an iteration going to the limit.
  qel::CalcSettings s;
  s.m_maxIteration = 1000;
  qel::IterationLimit limit(s);
  double x = 1, step = 1;
  try {
    for (;;) {
      limit.Step(x);
      x += step *= (limit.Steps() % 50 == 0 ? 0.4 : 1.0);
    }
  } catch (std::int32_t) {
  }
  EXPECT_EQ(limit.Steps(), 1000);
}

// x^2 and its slope, counting the evaluations.
struct Square {
  int& evaluations;
  void operator()(double x, double& f, double& dfdx) const {
    ++evaluations;
    f = x * x;
    dfdx = 2 * x;
  }
};

// Every solver of the kernel under the largest limit: a function without a root, with
// values that are not numbers, or with a stop test that rounding never lets it meet ends
// with code 3 after a few evaluations; a converging one gives the bits it gives under the
// default limit.
TEST(IterationLimit, EverySolverEndsPromptlyUnderTheLargestLimit) {
  using Solve = double (*)(const qel::CalcSettings&, int& evaluations, double target);
  struct Solver {
    const char* name;
    Solve solve;
    bool bracketed;  // a bisection of [0, 3], which holds a root only for a positive target
  };
  // x^2 = target by each solver; target -1 has no root, NaN no number, and a stop test of
  // 0 (the solvers that take a band or a bound) or a tolerance of 0 can never be met.
  const Solver solvers[] = {
      {"SolveNewton",
       [](const qel::CalcSettings& s, int& n, double target) { return qel::SolveNewton(s, 0.7, target, Square{n}); },
       false},
      {"SolveNewtonBounded",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonBounded(s, 0.7, s.m_tolerance * 0.7, [&](double x) {
           ++n;
           return (x * x - target) / (2 * x);
         });
       },
       false},
      {"SolveNewtonOnValue",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonOnValue(s, 0.7, target, s.m_tolerance * std::fabs(target), Square{n});
       },
       false},
      {"SolveNewtonBracketed",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveNewtonBracketed(s, 0.7, target, s.m_tolerance * std::fabs(target), 0.0, 3.0, Square{n});
       },
       true},
      {"SolveBisection",
       [](const qel::CalcSettings& s, int& n, double target) {
         return qel::SolveBisection(s, 0.0, 3.0, [&](double x) {
           ++n;
           return x * x - target;
         });
       },
       true},
      {"SolveNewton2",
       [](const qel::CalcSettings& s, int& n, double target) {
         double x = 0.7, y = 0.5;
         qel::SolveNewton2(
             s, x, y,
             [&](double& a, double& b) {
               ++n;
               const double r1 = a * a - target, r2 = b - 0.5;
               return qel::Linearisation2{r1, r2, 2 * a, 0, 0, 1,
                                          std::fabs(r1) < s.m_tolerance * std::fabs(target) && r2 == 0};
             },
             [](double&, double&) {});
         return x;
       },
       false},
      {"SolveNewton2OnSteps",
       [](const qel::CalcSettings& s, int& n, double target) {
         double x = 0.7, y = 0.5;
         qel::SolveNewton2OnSteps(s, x, y, s.m_tolerance * 0.7, s.m_tolerance * 0.5, [&](double a, double b) {
           ++n;
           return qel::Linearisation2{a * a - target, b - 0.5, 2 * a, 0, 0, 1, false};
         });
         return x;
       },
       false},
  };
  auto run = [](const Solver& solver, int limit, double tolerance, double target, int& evaluations) {
    qel::CalcSettings s;
    s.m_maxIteration = limit;
    s.m_tolerance = tolerance;
    evaluations = 0;
    try {
      return std::pair{solver.solve(s, evaluations, target), 0};
    } catch (std::int32_t code) {
      return std::pair{kNaN, int(code)};
    }
  };
  for (const Solver& solver : solvers) {
    int n = 0;
    const auto converged = run(solver, 100, 2e-12, 2.0, n);
    ASSERT_EQ(converged.second, 0) << solver.name;
    EXPECT_NEAR(converged.first, std::sqrt(2.0), 1e-11) << solver.name;
    const auto underTheLargestLimit = run(solver, 2147483647, 2e-12, 2.0, n);
    EXPECT_EQ(underTheLargestLimit.second, 0) << solver.name;
    EXPECT_EQ(underTheLargestLimit.first, converged.first) << solver.name;
    const struct {
      double tolerance, target;
    } failing[] = {{2e-12, kNaN}, {0.0, 2.0}, {2e-12, -1.0}};
    for (const auto& f : failing) {
      if (solver.bracketed && f.target < 0) continue;
      SCOPED_TRACE(::testing::Message() << solver.name << " target " << f.target << " tolerance " << f.tolerance);
      const auto result = run(solver, 2147483647, f.tolerance, f.target, n);
      EXPECT_EQ(result.second, qel::ErrorNoRoot);
      EXPECT_LE(n, 1000);
    }
  }
}

struct RangeCase {
  double p, T;
  bool strict, wide;
};

TEST(RangeCheck, PressureTemperatureBounds) {
  const RangeCase cases[] = {
      {1e5, 273.15, true, true},
      {1e5, 273.14, false, true},   // below the melting pressure (strict)
      {50e6, 270, true, true},      // compressed liquid above the melting curve
      {1e5, 264, false, false},     // colder than any liquid up to 100 MPa
      {100e6, 265, true, true},
      {100.1e6, 265, false, true},  // liquid below 273.15 K keeps the 100 MPa limit
      {200e6, 265, false, false},
      {100e6, 1073.15, true, true},
      {50e6, 1073.16, true, true},
      {50.000001e6, 1073.16, false, true},
      {50e6, 2273.15, true, true},
      {1e5, 2273.16, false, true},
      {1e5, 2276, false, false},
      {100e6, 500, true, true},
      {100000000.1, 500, false, true},
      {100.2e6, 500, false, false},
      {-1, 500, false, false},
      {0, 500, true, true},
      {1e5, 272.9, false, true},   // inside the 0.1 % margin the wide check has no melting curve
      {kNaN, 500, true, true},     // NaN passes every comparison; the result check reports it
      {1e5, kNaN, true, true},
  };
  auto verdict = [](bool passes) { return passes ? qel::ErrorNone : qel::ErrorOutOfRange; };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(CLibraryContext::CheckRangePT(c.p, c.T), verdict(c.strict)) << c.p << " Pa " << c.T << " K";
    EXPECT_EQ(CLibraryContext::CheckRangePTWide(c.p, c.T), verdict(c.wide)) << c.p << " Pa " << c.T << " K";
  }
}

TEST(RangeCheck, BoundsAreTheWidenedDoubles) {
  const double e = 0x1p-52;
  EXPECT_EQ(273.15 * (1 - e), 273.1499999999999);
  EXPECT_EQ(1073.15 * (1 + e), 1073.1500000000003);
  EXPECT_EQ(2273.15 * (1 + e), 2273.1500000000005);
  EXPECT_EQ(100e6 * (1 + e), 100000000.00000001);
  EXPECT_EQ(CLibraryContext::CheckRangePT(100000000.00000001, 500), qel::ErrorNone);
  EXPECT_EQ(CLibraryContext::CheckRangePT(std::nextafter(100000000.00000001, 1e9), 500), qel::ErrorOutOfRange);
  EXPECT_EQ(CLibraryContext::CheckRangePT(1e5, 2273.1500000000005), qel::ErrorNone);
  EXPECT_EQ(CLibraryContext::CheckRangePT(1e5, std::nextafter(2273.1500000000005, 3000.0)), qel::ErrorOutOfRange);
  EXPECT_EQ(CLibraryContext::CheckRangePTWide(1e5, 2275.42315), qel::ErrorNone);
  EXPECT_EQ(CLibraryContext::CheckRangePTWide(1e5, std::nextafter(2275.42315, 3000.0)), qel::ErrorOutOfRange);
  EXPECT_EQ(CLibraryContext::CheckRangePTWide(1e5, 272.87684999999993 + 0.0), qel::ErrorNone);
}

}  // namespace
