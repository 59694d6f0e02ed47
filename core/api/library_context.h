// One user's whole state of the library: settings, last error, the calculator, the
// formula objects and the gases. Every API operation is a method of a context, run in the
// one frame below.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "calc_settings.h"
#include "floating_point.h"
#include "gas/gas_database.h"
#include "solved_state.h"
#include "steam/dielectric.h"
#include "steam/ionization.h"
#include "steam/steam_calculator.h"
#include "wet_steam_checks.h"

struct IInternalObject;

namespace qel {

// The bounds of a (p,T) range check. Those of the strict check are widened by one unit in
// the last place (lower bounds times 1 - 2^-52, upper bounds times 1 + 2^-52, as the doubles
// that rounding gives); the check of an end state the engine solved widens each of them by a
// further 0.1 %.
struct PTRangeBounds {
  double lowestTemperature;        // 273.15 K
  double highTemperature;          // 1073.15 K, above which the pressure ends at 50 MPa
  double highestTemperature;       // 2273.15 K
  double highestPressure;          // 100 MPa
  double highTemperaturePressure;  // 50 MPa
  double lowestLiquidTemperature;  // where the melting pressure of ice Ih reaches 100 MPa
  double meltingPressureMargin;    // 1, or 0.999 for the wide check

  constexpr PTRangeBounds Widened() const {
    constexpr double kLower = 0.999, kUpper = 1.001;
    return {lowestTemperature * kLower,
            highTemperature * kUpper,
            highestTemperature * kUpper,
            highestPressure * kUpper,
            highTemperaturePressure * kUpper,
            lowestLiquidTemperature * kLower,
            kLower};
  }
};
inline constexpr PTRangeBounds kPTRange{
    273.1499999999999, 1073.1500000000003, 2273.1500000000005, 100000000.00000001, 50000000.00000001,
    264.2087462921212, 1.0};
inline constexpr PTRangeBounds kPTRangeWide = kPTRange.Widened();

// The values of a method that physics keeps positive: temperatures, pressures, specific
// volumes, densities and speeds of sound. In check-range mode the method's frame refuses
// such a value at or below zero with ErrorOutOfRange: the equations of one named region and
// the backward and boundary equations test no argument and extrapolate anywhere, and a
// negative absolute temperature or volume is no answer. With check-range mode off such
// values are returned as computed. Which values they are follows from the master table of
// exports (the unit of each result, the name of each output): the declarations of the
// methods, generated from it, give each method with such values a last parameter of one of
// these types, defaulted, so that every caller passes it, and the method hands it to its
// frame. The frame thus knows at compile time which values to test, and tests them only
// where the result fails its quiet range test anyway (or, for the outputs, where they are
// tested for finiteness anyway).
template <bool Result, std::uint32_t Outputs = 0>
struct Positive {
  static constexpr bool kResult = Result;                           // the returned value
  static constexpr bool Output(int i) { return Outputs >> i & 1; }  // the i-th output
};
using PositiveResult = Positive<true>;
template <std::uint32_t Outputs>
using PositiveOutputs = Positive<false, Outputs>;
using NothingPositive = Positive<false>;
// Of the all-properties outputs (StateProperties), v and w.
using PositiveStateProperties = PositiveOutputs<1u << 0 | 1u << 5>;

// The steps of a frame, as against the Positive that may come first.
template <class T>
inline constexpr bool kIsPositive = false;
template <bool Result, std::uint32_t Outputs>
inline constexpr bool kIsPositive<Positive<Result, Outputs>> = true;
template <class T>
concept FrameStep = !kIsPositive<std::remove_cvref_t<T>>;

class CLibraryContext : public CalcSettings {
 public:
  // The state solved during the current call, right after the head: cleared by every
  // method's frame at entry, and kept from the state that the engine returned to a method
  // that solves one (the temperature the state has, the pressure where one was solved).
  double m_solvedT;
  double m_solvedP;
  std::int32_t m_solvedTValid;
  std::int32_t m_solvedPValid;

  CLibraryContext();
  ~CLibraryContext();
  CLibraryContext(const CLibraryContext&) = delete;
  CLibraryContext& operator=(const CLibraryContext&) = delete;

  // The API methods, one per exported operation, declared from the master table of exports.
#include "context_methods.inc"

  // The operation behind the eight declared but unimplemented settings.
  double NotImplemented();

  // (p,T) range checks: each returns ErrorOutOfRange for a state out of range and
  // ErrorNone otherwise. The wide form, with every bound widened by a further 0.1 %, checks
  // end states that the engine solved.
  [[nodiscard]] static ErrorCode CheckRangePT(double p, double T) { return CheckRangePT(kPTRange, p, T); }
  [[nodiscard]] static ErrorCode CheckRangePTWide(double p, double T) { return CheckRangePT(kPTRangeWide, p, T); }
  // The input check of the transport properties at (p,T): no sub-zero branch, up to
  // 1173.15 K; with the conductivity clause also not above 50 MPa past 1073.15 K.
  [[nodiscard]] static ErrorCode CheckRangeTransport(double p, double T, bool conductivity) {
    constexpr double kTransportHighestTemperature = 1173.1500000000003;  // 1173.15 K widened
    const PTRangeBounds& b = kPTRange;
    return T < b.lowestTemperature || T > kTransportHighestTemperature || p < 0 || p > b.highestPressure ||
                   (conductivity && p > b.highTemperaturePressure && T > b.highTemperature)
               ? ErrorOutOfRange
               : ErrorNone;
  }
  // A (p,T,x) state: the vapour fraction first, then the strict (p,T) check.
  [[nodiscard]] static ErrorCode CheckRangePTX(double p, double T, double x) {
    if (const ErrorCode refusal = CheckVapourFraction(x)) return refusal;
    return CheckRangePT(p, T);
  }

  // The region-number operations answer with an integer, which the result check cannot
  // find wrong: a NaN or infinite state would get an arbitrary region. Such arguments are
  // refused with ErrorBadParameters in every mode.
  [[nodiscard]] static ErrorCode RequireFiniteState(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) ? ErrorNone : ErrorBadParameters;
  }

  // ---- The frame of every API method ----
  //
  //   Run(engine)                    no argument check
  //   Run(check, engine)             check runs only while check-range mode is on
  //   Run(check, engine, endCheck)   endCheck likewise, after the engine
  //   RunSolved(check, engine, endCheck)
  //                                  the engine solves the state of the arguments and returns
  //                                  it with its value; endCheck (the solved-state rule) is
  //                                  given that state
  //   Run(positive, ...), RunSolved(positive, ...)
  //                                  the same, with the values physics keeps positive
  //
  // In this order:
  //   1. the solved-state flags and (but for the last-error operations) the last error are
  //      cleared;
  //   2. in check-range mode the argument check;
  //   3. the engine;
  //   4. in check-range mode the end check;
  //   5. the result must be finite (else code 1), and in check-range mode positive where the
  //      method's Positive says so (else code 2).
  // A check (argument or end check) returns the code that refuses the call, or ErrorNone;
  // nothing after a refusal runs. An engine step that refuses some states in every mode
  // returns a Refusable<R>: its value or a Refusal. Refusals are expected answers (a
  // spreadsheet swept past the range meets them on many cells), so they leave the frame as
  // a returned code, without unwinding. The engine's own failures (no root, unknown area, a
  // refusal deep inside a dispatch) still arrive thrown and are caught here. Both kinds are
  // recorded alike: the floating-point status word is cleared and the code stored by the
  // rule of RecordError (the first code of a call wins, codes outside 1..12 record nothing).
  // A result that is not finite records code 1 and leaves the status word as it is. Any
  // failure returns -1 (or null for text and object results).
  //
  // Every form is inlined into its method, together with the checks and the engine step.
  template <bool Result, std::uint32_t Outputs, class Engine>
  [[gnu::always_inline]] auto Run(Positive<Result, Outputs> positive, Engine&& engine) {
    return RunFramed(NoCheck{}, engine, NoCheck{}, positive);
  }
  template <bool Result, std::uint32_t Outputs, class Check, class Engine>
  [[gnu::always_inline]] auto Run(Positive<Result, Outputs> positive, Check&& check, Engine&& engine) {
    return RunFramed(check, engine, NoCheck{}, positive);
  }
  template <bool Result, std::uint32_t Outputs, class Check, class Engine, class EndCheck>
  [[gnu::always_inline]] auto Run(Positive<Result, Outputs> positive, Check&& check, Engine&& engine,
                                  EndCheck&& endCheck) {
    return RunFramed(check, engine, endCheck, positive);
  }
  template <FrameStep Engine>
  [[gnu::always_inline]] auto Run(Engine&& engine) {
    return RunFramed(NoCheck{}, engine, NoCheck{}, NothingPositive{});
  }
  template <FrameStep Check, class Engine>
  [[gnu::always_inline]] auto Run(Check&& check, Engine&& engine) {
    return RunFramed(check, engine, NoCheck{}, NothingPositive{});
  }
  template <FrameStep Check, class Engine, class EndCheck>
  [[gnu::always_inline]] auto Run(Check&& check, Engine&& engine, EndCheck&& endCheck) {
    return RunFramed(check, engine, endCheck, NothingPositive{});
  }
  // The frame of the operations that read, set or describe the last error: it clears only
  // the solved-state flags, so a caller can read a failure's code and text in any order.
  template <class Engine>
  [[gnu::always_inline]] auto RunOnLastError(Engine&& engine) {
    return RunFramed<false>(NoCheck{}, engine, NoCheck{}, NothingPositive{});
  }

  // The frame of a method whose engine step solves the state of its arguments (a temperature
  // from (p,h), a pressure and a temperature from (h,s), ...): the step returns its value with
  // that state, as a Solved<R> or, if it can refuse, a Refusable<Solved<R>>. The frame keeps
  // the state in the context's solved-state fields and hands it to the end check, which
  // judges it in check-range mode.
  template <bool Result, std::uint32_t Outputs, class Check, class Engine, class EndCheck>
  [[gnu::always_inline]] auto RunSolved(Positive<Result, Outputs> positive, Check&& check, Engine&& engine,
                                        EndCheck&& endCheck) {
    // The step's answer is built where the end check reads it, and only if the step runs.
    using Outcome = decltype(engine());
    union Kept {
      Kept() {}
      Outcome outcome;
    } kept;
    return RunFramed(
        check,
        [&] {
          ::new (&kept.outcome) Outcome(engine());
          return TakeSolved(kept.outcome);
        },
        [&] { return endCheck(StateOf(kept.outcome)); }, positive);
  }
  template <FrameStep Check, class Engine, class EndCheck>
  [[gnu::always_inline]] auto RunSolved(Check&& check, Engine&& engine, EndCheck&& endCheck) {
    return RunSolved(NothingPositive{}, check, engine, endCheck);
  }

  // The frame of a method that returns one variable (kVariable) of the state a solver of one
  // region finds from (a, b), with no check of either kind; the state is kept as any solved
  // state is.
  template <double SolvedState::*kVariable, class Expected = NothingPositive>
  double RunSolver(SolvedState (*solve)(const CalcSettings&, double, double), double a, double b,
                   Expected positive = {}) {
    return RunSolved(
        positive, NoCheck{},
        [&] {
          const SolvedState solved = solve(*this, a, b);
          return Solved<double>{solved.*kVariable, solved};
        },
        NoCheck{});
  }

  // The solved state of the current call, kept in the context's head: the temperature the
  // state has, and the pressure where one was solved.
  void RecordSolvedState(const SolvedState& state) {
    m_solvedT = state.OwnT();
    m_solvedP = state.p;
    m_solvedTValid = state.TSolved;
    m_solvedPValid = state.pSolved;
  }

  // The check of a method that has none (of whatever it would be given).
  struct NoCheck {
    template <class... Arguments>
    constexpr ErrorCode operator()(const Arguments&...) const {
      return ErrorNone;
    }
  };

  // The frame for operations that also write N doubles through out-pointers: the engine
  // fills `values`; every one must be finite like the result, and only then are they copied
  // to the caller's (non-null) pointers. In check-range mode the end check is given the
  // values, then the outputs and the result expected positive are tested; nothing is written
  // when any of them refuses the call.
  template <int N, bool Result, std::uint32_t Outputs, class Check, class Engine, class EndCheck = NoCheck>
  double RunWithOutputs(Positive<Result, Outputs>, double* const (&outs)[N], Check&& check, Engine&& engine,
                        EndCheck&& endCheck = {}) {
    using Expected = Positive<Result, Outputs>;
    double values[N];
    double result = 0;
    bool complete = false;  // the engine's result and values, all finite
    const double returned = RunFramed(
        check,
        [&]() -> Refusable<double> {
          const Refusable<double> r = engine(values);
          if (r.Refused()) return r;
          result = r.Value();
          complete = AllFinite(result, values);
          return complete ? result : NAN;
        },
        [&] {
          ErrorCode refusal = endCheck(std::as_const(values));
          if (refusal == ErrorNone && complete &&
              (AnyNotPositive<Expected>(values) || (Expected::kResult && !(result > 0))))
            refusal = ErrorOutOfRange;
          if (refusal != ErrorNone) complete = false;
          return refusal;
        },
        NothingPositive{});
    if (complete) CopyOutputs(outs, values);
    return returned;
  }
  template <int N, class Check, class Engine, class EndCheck = NoCheck>
  double RunWithOutputs(double* const (&outs)[N], Check&& check, Engine&& engine, EndCheck&& endCheck = {}) {
    return RunWithOutputs<N>(NothingPositive{}, outs, check, engine, endCheck);
  }

  // The frame of the all-properties operations: the engine fills a StateProperties, whose 14
  // values go to the caller's pointers in their order.
  template <class Expected, class Check, class Engine>
  double RunStateProperties(Expected positive, double* const (&outs)[steam::kStatePropertyCount], Check&& check,
                            Engine&& engine) {
    return RunWithOutputs<steam::kStatePropertyCount>(
        positive, outs, check, [&](double(&values)[steam::kStatePropertyCount]) {
          steam::StateProperties properties;
          const double result = engine(properties);
          static_assert(sizeof properties == sizeof values, "the 14 outputs in their order");
          std::memcpy(values, &properties, sizeof values);
          return result;
        });
  }

  // Records a caught or returned code by the rule of every frame: only while no code is
  // recorded, and a value outside 1..12 as 0.
  void RecordError(std::int32_t code) {
    if (m_lastError == 0 && code != 0) m_lastError = (code >= 1 && code <= 12) ? code : 0;
  }

  CSteamCalculator m_calculator;
  CIonizationFormula m_ionizationFormula;
  CDielectricFormula m_dielectricFormula;
  CGasDatabase m_gasDatabase;

 private:
  // Comparisons are written so that each fails only when it holds: a NaN argument passes,
  // and the engine's result check reports it. The liquid below the normal melting
  // temperature has a check of its own, out of line.
  static ErrorCode CheckRangePT(const PTRangeBounds& b, double p, double T) {
    if (T < b.lowestTemperature) return CheckRangeColdLiquid(b, p, T);
    return T > b.highestTemperature || p < 0 || p > b.highestPressure ||
                   (T > b.highTemperature && p > b.highTemperaturePressure)
               ? ErrorOutOfRange
               : ErrorNone;
  }
  static ErrorCode CheckRangeColdLiquid(const PTRangeBounds& b, double p, double T);

  // The frame of a property of one named region, evaluated without any range check.
  template <class Expected = NothingPositive>
  double RegionProperty(double a, double T, double (*property)(double, double), Expected positive = {});
  // The same at the region-3 density of (p,T): the start fit, refined in tolerance mode.
  template <class Expected = NothingPositive>
  double Region3PropertyPT(double p, double T, double (*property)(double, double), Expected positive = {});

  template <class R>
  static R FailureValue() {
    if constexpr (std::is_pointer_v<R>)
      return nullptr;
    else
      return static_cast<R>(-1);
  }

  // A refusal or a caught code: the floating-point status word cleared (what the library's
  // arithmetic raised before the failure is no news to the caller), the code recorded.
  // Out of line: the refused path stays off the path of a result.
  [[gnu::noinline, gnu::cold]] void Refuse(std::int32_t code) {
    ClearFloatingPointStatus();
    RecordError(code);
  }
  [[gnu::noinline, gnu::cold]] void RefuseForeignException() {
    ClearFloatingPointStatus();
    if (m_lastError == 0) m_lastError = ErrorBadParameters;
  }

  // The value of a solving engine step, its state recorded.
  template <class V>
  [[gnu::always_inline]] V TakeSolved(const Solved<V>& outcome) {
    RecordSolvedState(outcome.state);
    return outcome.value;
  }
  template <class V>
  [[gnu::always_inline]] Refusable<V> TakeSolved(const Refusable<Solved<V>>& outcome) {
    if (outcome.Refused()) return Refusal{outcome.Code()};
    return TakeSolved(outcome.Value());
  }
  template <class V>
  static const SolvedState& StateOf(const Solved<V>& outcome) {
    return outcome.state;
  }
  template <class V>
  static const SolvedState& StateOf(const Refusable<Solved<V>>& outcome) {
    return outcome.Value().state;
  }

  // The engine step: its value in `result`, and its refusal if it can refuse.
  template <class Engine, class R>
  [[gnu::always_inline]] static ErrorCode Evaluate(Engine& engine, R& result) {
    if constexpr (RefusableOf<decltype(engine())>::kCanRefuse) {
      const Refusable<R> outcome = engine();
      result = outcome.Value();
      return outcome.Code();
    } else {
      result = engine();
      return ErrorNone;
    }
  }

  // Whether one of the values that Expected names is at or below zero (all are finite here);
  // unrolled, so that only those values are read.
  template <class Expected, int N>
  static bool AnyNotPositive(const double (&values)[N]) {
    return [&]<int... i>(std::integer_sequence<int, i...>) {
      return ((Expected::Output(i) && !(values[i] > 0)) || ...);
    }(std::make_integer_sequence<int, N>{});
  }
  // The values to the caller's pointers that are not null, unrolled.
  template <int N>
  static void CopyOutputs(double* const (&outs)[N], const double (&values)[N]) {
    [&]<int... i>(std::integer_sequence<int, i...>) {
      ((outs[i] ? void(*outs[i] = values[i]) : void()), ...);
    }(std::make_integer_sequence<int, N>{});
  }

  // Whether a result and N values are all finite, by their bits: the exponent field of a
  // value that is infinite or NaN is all ones, and one more carries into the top bit. No
  // comparison, so no floating-point flag is raised, whatever the values are.
  template <int N>
  static bool AllFinite(double result, const double (&values)[N]) {
    constexpr std::uint64_t kExponent = 0x7FF0000000000000u, kExponentStep = 0x0010000000000000u;
    std::uint64_t carries = (std::bit_cast<std::uint64_t>(result) & kExponent) + kExponentStep;
    for (double v : values) carries |= (std::bit_cast<std::uint64_t>(v) & kExponent) + kExponentStep;
    return !(carries >> 63);
  }

  template <bool ClearError = true, class Check, class Engine, class EndCheck, class Expected>
  [[gnu::always_inline]] auto RunFramed(Check&& check, Engine&& engine, EndCheck&& endCheck, Expected) {
    static_assert(std::is_same_v<decltype(check()), ErrorCode> && std::is_same_v<decltype(endCheck()), ErrorCode>,
                  "a check returns the code that refuses the call, or ErrorNone");
    using R = typename RefusableOf<decltype(engine())>::Value;
    const FloatingPointTrapGuard traps;
    // 1.
    m_solvedTValid = 0;
    m_solvedPValid = 0;
    if constexpr (ClearError) m_lastError = 0;
    // 2. to 4., each step only while the steps before it passed. The mode is read again
    // after the engine, which may be the operation that sets it.
    R result{};
    ErrorCode refusal = ErrorNone;
    try {
      if (m_checkRangeMode) refusal = check();
      if (refusal == ErrorNone) refusal = Evaluate(engine, result);
      if (refusal == ErrorNone && m_checkRangeMode) refusal = endCheck();
    } catch (std::int32_t code) {
      Refuse(code);  // any value, 0 too, fails the call
      return FailureValue<R>();
    } catch (...) {
      RefuseForeignException();
      return FailureValue<R>();
    }
    // 5. Most results are positive and finite, which one range test finds. Its comparisons
    // are the quiet ones: a NaN result must not raise the invalid-operation flag.
    if constexpr (std::is_floating_point_v<R>) {
      constexpr R kLargest = std::numeric_limits<R>::max();
      if (refusal == ErrorNone && !(std::isgreater(result, R{0}) && std::islessequal(result, kLargest))) [[unlikely]] {
        if (!std::isfinite(result)) {
          m_lastError = ErrorBadParameters;
          return FailureValue<R>();
        }
        if (Expected::kResult && m_checkRangeMode && !(result > 0)) refusal = ErrorOutOfRange;
      }
    }
    if (refusal == ErrorNone) [[likely]]
      return result;
    Refuse(refusal);
    return FailureValue<R>();
  }
};

// The context behind every exported function, built on first use so that a failure to
// build it can never take the host process down; null while it cannot be built. Once
// built it is one load away, as every exported call asks for it. In a shared object it is
// hidden, so that position-independent code reads it directly instead of through the
// global offset table (a DLL reads it directly anyway).
#if defined(__ELF__)
[[gnu::visibility("hidden")]] extern CLibraryContext* g_globalContext;
#else
extern CLibraryContext* g_globalContext;
#endif
[[gnu::cold]] CLibraryContext* BuildGlobalContext();
inline CLibraryContext* GlobalContext() { return g_globalContext ? g_globalContext : BuildGlobalContext(); }

}  // namespace qel
