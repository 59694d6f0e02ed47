// Properties at the end of an adiabatic expansion or compression from (p0, T0) or (p0, T0,
// x0) to p1 with internal efficiency eff: h1 = h0 - (h0 - h1s) eff with h1s the enthalpy of
// the isentropic end state (p1, s0); the property is that of (p1, h1). Expansion and
// compression share the formula; eff is not limited (0 keeps the enthalpy, 1 is
// isentropic, values outside [0, 1] extrapolate along the same line).
#include <cmath>
#include <optional>
#include <type_traits>

#include "library_context.h"
#include "ph_ps_checks.h"
#include "steam/dispatch_ph_ps.h"
#include "steam/dispatch_ptx.h"
#include "steam/two_phase_hs.h"
#include "steam/water_constants.h"
#include "wet_steam_checks.h"

namespace qel {

using namespace steam;

namespace {

constexpr double kHighestEndPressure = 100000000.00000001;  // 100 MPa widened
static_assert(kHighestEndPressure == kPressureLimit * (1 + 0x1p-52));


// How a member checks its end state: by the solved-state rule at the end pressure (its
// returned temperature, the solved temperature in the (p,T) range or in the transport
// range), or, for the enthalpy members, which return h1 as it is, by the end temperature of
// (p1, h1) as the temperature members do.
struct EndCheck {
  SolvedEndCheck rule;
  bool endTemperature = false;
};
constexpr EndCheck kResult{SolvedEndCheck::kTemperature}, kSolvedState{SolvedEndCheck::kState},
    kTransportRange{SolvedEndCheck::kTransport}, kConductivityRange{SolvedEndCheck::kConductivity},
    kEndTemperature{SolvedEndCheck::kTemperature, true};

// The initial state: (p0, T0), or (p0, T0, x0) where x0 counts on the saturation line.
struct Initial {
  double p0;
  double T0;
  std::optional<double> x0;
};

ErrorCode CheckEntry(const Initial& in, double p1) {
  const ErrorCode refusal = in.x0 ? CLibraryContext::CheckRangePTX(in.p0, in.T0, *in.x0)
                                  : CLibraryContext::CheckRangePT(in.p0, in.T0);
  if (refusal) return refusal;
  return p1 < 0 || p1 > kHighestEndPressure ? ErrorOutOfRange : ErrorNone;
}

// The property of the end state (p1, h1): a (p,h) operation, or none (std::nullptr_t) for the
// enthalpy members.
template <class Expected, class PropertyOf>
double Expansion(CLibraryContext& context, const Initial& in, double p1, double eff, PropertyOf property, EndCheck end,
                 Expected positive) {
  double h1 = 0;
  return context.RunSolved(
      positive, [&] { return CheckEntry(in, p1); },
      [&]() -> Refusable<Solved<double>> {
        const CSteamCalculator& calculator = context.m_calculator;
        const double h0 = in.x0 ? HPTX(calculator, in.p0, in.T0, *in.x0) : calculator.HPT(in.p0, in.T0);
        const double s0 = in.x0 ? SPTX(calculator, in.p0, in.T0, *in.x0) : calculator.SPT(in.p0, in.T0);
        const Solved<double> h1s = HPS(context, p1, s0);
        // In check-range mode the (p,s) path clamps a temperature beyond 1073.15 K and gives
        // the enthalpy of the clamped state; an end enthalpy built on it would be plainly
        // wrong, so an isentropic end state outside the range is refused, as one below
        // 273.15 K outside the (p,T) range. Its own temperature is the one its state keeps.
        if (context.m_checkRangeMode && h1s.state.TSolved) {
          if (const ErrorCode refusal = CheckSolvedStateAt(p1, h1s.state, SolvedEndCheck::kState))
            return Refusal{refusal};
        }
        h1 = h0 - (h0 - h1s.value) * eff;
        // The enthalpy members return h1 itself, with the isentropic end state it was built on.
        if constexpr (std::is_null_pointer_v<PropertyOf>) {
          return Solved<double>{h1, h1s.state};
        } else {
          return property(context, p1, h1);
        }
      },
      [&](const SolvedState& solved) {
        if (!end.endTemperature) return CheckSolvedStateAt(p1, solved, end.rule);
        const Solved<double> T1 = TPH(context, p1, h1);
        context.RecordSolvedState(T1.state);
        return CheckSolvedStateAt(p1, T1.state, end.rule);
      });
}

template <class PropertyOf, class Expected = NothingPositive>
double PT(CLibraryContext& context, double p0, double T0, double p1, double eff, PropertyOf property,
          EndCheck end = kSolvedState, Expected positive = {}) {
  return Expansion(context, {p0, T0, std::nullopt}, p1, eff, property, end, positive);
}

template <class PropertyOf, class Expected = NothingPositive>
double PTX(CLibraryContext& context, double p0, double T0, double x0, double p1, double eff, PropertyOf property,
           EndCheck end = kSolvedState, Expected positive = {}) {
  return Expansion(context, {p0, T0, x0}, p1, eff, property, end, positive);
}

// The vapour fraction of a two-phase end state (any other end state fails in either
// mode), checked as a vapour fraction and at the solved saturation temperature of p1.
double VapourFraction(CLibraryContext& context, const Initial& in, double p1, double eff) {
  return context.RunSolved(
      [&] { return CheckEntry(in, p1); },
      [&] {
        const CSteamCalculator& calculator = context.m_calculator;
        const SolvedState end = in.x0 ? ExpansionVaporFractionPTX(calculator, in.p0, in.T0, *in.x0, p1, eff)
                                      : ExpansionVaporFraction(calculator, in.p0, in.T0, p1, eff);
        return Solved<double>{end.x, end};
      },
      [&](const SolvedState& solved) {
        if (const ErrorCode refusal = CheckVapourFraction(solved.x)) return refusal;
        return CheckSolvedStateAt(p1, solved, SolvedEndCheck::kState);
      });
}

}  // namespace

double CLibraryContext::qelXEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) {
  return VapourFraction(*this, {p0, t0, std::nullopt}, p1, eff);
}
double CLibraryContext::qelXEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) {
  return VapourFraction(*this, {p0, t0, x0}, p1, eff);
}

// clang-format off
double CLibraryContext::qelTEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, TPH, kResult, positive); }
double CLibraryContext::qelVEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, VPH, kSolvedState, positive); }
double CLibraryContext::qelUEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, UPH); }
double CLibraryContext::qelHEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, nullptr, kEndTemperature); }
double CLibraryContext::qelSEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, SPH); }
double CLibraryContext::qelCPEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, CpPH); }
double CLibraryContext::qelCVEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, CvPH); }
double CLibraryContext::qelWEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, WPH, kSolvedState, positive); }
double CLibraryContext::qelTHERMCONDEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, ThermCondPH, kConductivityRange); }
double CLibraryContext::qelKINVISEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, KinVisPH, kTransportRange); }
double CLibraryContext::qelDYNVISEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, DynVisPH, kTransportRange); }
double CLibraryContext::qelPRANDTLEEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, PrandtlePH, kConductivityRange); }
double CLibraryContext::qelKEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, KPH); }
double CLibraryContext::qelJOULETHOMPSONEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, JouleThompsonPH); }

double CLibraryContext::qelTEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, TPH, kResult, positive); }
double CLibraryContext::qelVEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, VPH, kSolvedState, positive); }
double CLibraryContext::qelUEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, UPH); }
double CLibraryContext::qelHEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, nullptr, kEndTemperature); }
double CLibraryContext::qelSEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, SPH); }
double CLibraryContext::qelCPEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, CpPH); }
double CLibraryContext::qelCVEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, CvPH); }
double CLibraryContext::qelWEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, WPH, kSolvedState, positive); }
double CLibraryContext::qelTHERMCONDEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, ThermCondPH, kConductivityRange); }
double CLibraryContext::qelKINVISEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, KinVisPH, kTransportRange); }
double CLibraryContext::qelDYNVISEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, DynVisPH, kTransportRange); }
double CLibraryContext::qelPRANDTLEEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, PrandtlePH, kConductivityRange); }
double CLibraryContext::qelKEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, KPH); }
double CLibraryContext::qelJOULETHOMPSONEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, JouleThompsonPH); }
// clang-format on

}  // namespace qel
