// One user's whole state of the library: settings, last error, the calculator, the
// formula objects and the gases. Every API operation is a method of a context, run in the
// one frame below.
#pragma once

#include <cmath>
#include <cstring>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "calc_settings.h"
#include "floating_point.h"
#include "gas/gas_database.h"
#include "steam/dielectric.h"
#include "steam/ionization.h"
#include "steam/steam_calculator.h"

struct IInternalObject;

namespace qel {

class CLibraryContext : public CalcSettings {
 public:
  CLibraryContext();
  ~CLibraryContext();
  CLibraryContext(const CLibraryContext&) = delete;
  CLibraryContext& operator=(const CLibraryContext&) = delete;

  // The API methods, one per exported operation, declared from the master table of exports.
#include "context_methods.inc"

  // The operation behind the eight declared but unimplemented settings.
  double NotImplemented();

  // (p,T) range checks: each throws ErrorOutOfRange. The wide form, with every bound widened
  // by a further 0.1 %, checks end states that the engine solved.
  static void CheckRangePT(double p, double T);
  static void CheckRangePTWide(double p, double T);
  // The input check of the transport properties at (p,T): no sub-zero branch, up to
  // 1173.15 K; with the conductivity clause also not above 50 MPa past 1073.15 K.
  static void CheckRangeTransport(double p, double T, bool conductivity);

  // The region-number operations answer with an integer, which the result check cannot
  // find wrong: a NaN or infinite state would get an arbitrary region. Such arguments are
  // refused with ErrorBadParameters in every mode.
  static void RequireFiniteState(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) Fail(ErrorBadParameters);
  }

  // The frame of every API method:
  //   Run(engine)                    no argument check
  //   Run(check, engine)             check runs only while check-range mode is on
  //   Run(check, engine, endCheck)   endCheck (the solved-state rule) likewise, after the engine
  // The engine's result must be finite, and in check-range mode positive where the entry
  // said so (ExpectPositive); a thrown code is recorded (the first code of a call wins) and
  // any failure returns -1 (or null for text and object results).
  template <class Engine>
  auto Run(Engine&& engine) {
    return RunFramed(NoCheck{}, engine, NoCheck{}, TakeExpectedPositive());
  }
  // The frame of the operations that read, set or describe the last error: it clears only
  // the solved-state flags, so a caller can read a failure's code and text in any order.
  template <class Engine>
  auto RunOnLastError(Engine&& engine) {
    return RunFramed<false>(NoCheck{}, engine, NoCheck{}, TakeExpectedPositive());
  }
  template <class Check, class Engine>
  auto Run(Check&& check, Engine&& engine) {
    return RunFramed(check, engine, NoCheck{}, TakeExpectedPositive());
  }
  template <class Check, class Engine, class EndCheck>
  auto Run(Check&& check, Engine&& engine, EndCheck&& endCheck) {
    return RunFramed(check, engine, endCheck, TakeExpectedPositive());
  }

  // Which values of the next method physics keeps positive: temperatures, pressures,
  // specific volumes, densities and speeds of sound. The library's entries (the exported
  // functions and the internal object's operations, generated from the master table of
  // exports with the unit of each result and the name of each output) state it just before
  // they call such a method, and the method's frame takes it. In check-range mode a value at
  // or below zero is then refused with ErrorOutOfRange: the equations of one named region
  // and the backward and boundary equations test no argument and extrapolate anywhere, and
  // a negative absolute temperature or volume is no answer. With check-range mode off such
  // values are returned as computed.
  struct PositiveValues {
    bool result;
    std::uint32_t outputs;  // bit i: the i-th output
  };
  void ExpectPositive(PositiveValues values) { m_expectedPositive = values; }

  // The frame for operations that also write N doubles through out-pointers: the engine
  // fills `values`; every one must be finite like the result, and only then are they copied
  // to the caller's (non-null) pointers.
  template <int N, class Check, class Engine>
  double RunWithOutputs(double* const (&outs)[N], Check&& check, Engine&& engine) {
    double values[N];
    bool complete = false;
    const PositiveValues positive = TakeExpectedPositive();
    const double result = RunFramed(check, [&] {
      const double r = engine(values);
      bool finite = std::isfinite(r);
      for (double v : values) finite = finite && std::isfinite(v);
      if (finite && m_checkRangeMode) {
        for (int i = 0; i < N; ++i)
          if (positive.outputs >> i & 1) RequirePositive(values[i]);
      }
      complete = finite;
      return complete ? r : NAN;
    }, NoCheck{}, PositiveValues{positive.result, 0});
    if (complete) {
      for (int i = 0; i < N; ++i)
        if (outs[i]) *outs[i] = values[i];
    }
    return result;
  }

  // The frame of the all-properties operations: the engine fills a StateProperties, whose 14
  // values go to the caller's pointers in their order.
  template <class Check, class Engine>
  double RunStateProperties(double* const (&outs)[steam::kStatePropertyCount], Check&& check, Engine&& engine) {
    return RunWithOutputs<steam::kStatePropertyCount>(outs, check, [&](double(&values)[steam::kStatePropertyCount]) {
      steam::StateProperties properties;
      const double result = engine(properties);
      static_assert(sizeof properties == sizeof values, "the 14 outputs in their order");
      std::memcpy(values, &properties, sizeof values);
      return result;
    });
  }

  // Records a caught code by the rule of every frame: only while no code is recorded, and a
  // value outside 1..12 as 0.
  void RecordError(std::int32_t code) {
    if (m_lastError == 0 && code != 0) m_lastError = (code >= 1 && code <= 12) ? code : 0;
  }

  CSteamCalculator m_calculator;
  CIonizationFormula m_ionizationFormula;
  CDielectricFormula m_dielectricFormula;
  CGasDatabase m_gasDatabase;

 private:
  // The frame of a (p,T) property with the strict range check.
  double PropertyPT(double p, double T, double (CSteamCalculator::*property)(double, double) const);
  // The frame of a property of one named region, evaluated without any range check.
  double RegionProperty(double a, double T, double (*property)(double, double));
  // The same at the region-3 density of (p,T): the start fit, refined in tolerance mode.
  double Region3PropertyPT(double p, double T, double (*property)(double, double));

  struct NoCheck {
    void operator()() const {}
  };

  PositiveValues TakeExpectedPositive() { return std::exchange(m_expectedPositive, PositiveValues{}); }
  static void RequirePositive(double value) {
    if (value <= 0) Fail(ErrorOutOfRange);
  }
  PositiveValues m_expectedPositive{};

  template <class R>
  static R FailureValue() {
    if constexpr (std::is_pointer_v<R>)
      return nullptr;
    else
      return static_cast<R>(-1);
  }

  template <bool ClearError = true, class Check, class Engine, class EndCheck>
  auto RunFramed(Check&& check, Engine&& engine, EndCheck&& endCheck, PositiveValues positive)
      -> decltype(engine()) {
    using R = decltype(engine());
    const FloatingPointTrapGuard traps;
    m_solvedTValid = 0;
    m_solvedPValid = 0;
    if constexpr (ClearError) m_lastError = 0;
    try {
      if (m_checkRangeMode) check();
      const R result = engine();
      if (m_checkRangeMode) endCheck();
      if constexpr (!std::is_pointer_v<R>) {
        if (!std::isfinite(static_cast<double>(result))) {
          m_lastError = ErrorBadParameters;
          return FailureValue<R>();
        }
      }
      if constexpr (std::is_floating_point_v<R>) {
        if (m_checkRangeMode && positive.result) RequirePositive(result);
      }
      return result;
    } catch (std::int32_t code) {
      ClearFloatingPointStatus();
      RecordError(code);
    } catch (...) {
      ClearFloatingPointStatus();
      if (m_lastError == 0) m_lastError = ErrorBadParameters;
    }
    return FailureValue<R>();
  }
};

// The context behind every exported function, built on first use so that a failure to
// build it can never take the host process down; null while it cannot be built.
CLibraryContext* GlobalContext();

}  // namespace qel
