// Properties at the end of an adiabatic expansion or compression from (p0, T0) or (p0, T0,
// x0) to p1 with internal efficiency eff: h1 = h0 - (h0 - h1s) eff with h1s the enthalpy of
// the isentropic end state (p1, s0); the property is that of (p1, h1). Expansion and
// compression share the formula; eff is not limited (0 keeps the enthalpy, 1 is
// isentropic, values outside [0, 1] extrapolate along the same line).
#include <cmath>
#include <optional>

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

using PropertyOf = double (*)(CalcSettings&, double, double);

// How a member checks its end state: the returned temperature, the end temperature of the
// enthalpy (h1 is returned as it is), or the solved temperature in the (p,T) range or in
// the transport range with or without the conductivity clause.
enum class EndCheck { kResult, kEndTemperature, kSolved, kTransport, kConductivity };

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

Refusable<double> EndEnthalpy(CLibraryContext& context, const Initial& in, double p1, double eff) {
  const CSteamCalculator& calculator = context.m_calculator;
  const double h0 = in.x0 ? HPTX(calculator, in.p0, in.T0, *in.x0) : calculator.HPT(in.p0, in.T0);
  const double s0 = in.x0 ? SPTX(calculator, in.p0, in.T0, *in.x0) : calculator.SPT(in.p0, in.T0);
  const double h1s = HPS(calculator.Settings(), p1, s0);
  // In check-range mode the (p,s) path clamps a temperature beyond 273.15 K or 1073.15 K
  // and gives the enthalpy of the clamped state; an end enthalpy built on it would be
  // plainly wrong, so an isentropic end state outside the range is refused. Its own
  // temperature is the recorded one.
  if (context.m_checkRangeMode && context.m_solvedTValid) {
    if (const ErrorCode refusal = CLibraryContext::CheckRangePTWide(p1, context.m_solvedT)) return Refusal{refusal};
  }
  return h0 - (h0 - h1s) * eff;
}

// The returned temperature, and the pair's own where the engine clamped it to the end of
// its range.
ErrorCode CheckTemperature(const CLibraryContext& context, double p1, double T) {
  if (const ErrorCode refusal = CLibraryContext::CheckRangePTWide(p1, T)) return refusal;
  return context.m_solvedTValid ? CLibraryContext::CheckRangePTWide(p1, context.m_solvedT) : ErrorNone;
}

template <class Expected>
double Expansion(CLibraryContext& context, const Initial& in, double p1, double eff, PropertyOf property, EndCheck end,
                 Expected positive) {
  double result = 0;
  double h1 = 0;
  return context.Run(
      positive, [&] { return CheckEntry(in, p1); },
      [&]() -> Refusable<double> {
        const Refusable<double> enthalpy = EndEnthalpy(context, in, p1, eff);
        if (enthalpy.Refused()) return enthalpy;
        h1 = enthalpy.Value();
        return result = property ? property(context.m_calculator.Settings(), p1, h1) : h1;
      },
      [&] {
        switch (end) {
          case EndCheck::kResult:
            return CheckTemperature(context, p1, result);
          case EndCheck::kEndTemperature:
            return CheckTemperature(context, p1, TPH(context.m_calculator.Settings(), p1, h1));
          default:
            break;
        }
        if (!context.m_solvedTValid) return ErrorBadParameters;
        if (end == EndCheck::kSolved) return CLibraryContext::CheckRangePTWide(p1, context.m_solvedT);
        return CheckRangeTransportWide(p1, context.m_solvedT, end == EndCheck::kConductivity);
      });
}

template <class Expected = NothingPositive>
double PT(CLibraryContext& context, double p0, double T0, double p1, double eff, PropertyOf property,
          EndCheck end = EndCheck::kSolved, Expected positive = {}) {
  return Expansion(context, {p0, T0, std::nullopt}, p1, eff, property, end, positive);
}

template <class Expected = NothingPositive>
double PTX(CLibraryContext& context, double p0, double T0, double x0, double p1, double eff, PropertyOf property,
           EndCheck end = EndCheck::kSolved, Expected positive = {}) {
  return Expansion(context, {p0, T0, x0}, p1, eff, property, end, positive);
}

// The vapour fraction of a two-phase end state (any other end state fails in either
// mode), checked as a vapour fraction and at the solved saturation temperature of p1.
double VapourFraction(CLibraryContext& context, const Initial& in, double p1, double eff) {
  double x = 0;
  return context.Run(
      [&] { return CheckEntry(in, p1); },
      [&] {
        const CSteamCalculator& calculator = context.m_calculator;
        return x = in.x0 ? ExpansionVaporFractionPTX(calculator, in.p0, in.T0, *in.x0, p1, eff)
                         : ExpansionVaporFraction(calculator, in.p0, in.T0, p1, eff);
      },
      [&] {
        if (const ErrorCode refusal = CheckVapourFraction(x)) return refusal;
        if (!context.m_solvedTValid) return ErrorBadParameters;
        return CLibraryContext::CheckRangePTWide(p1, context.m_solvedT);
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
double CLibraryContext::qelTEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, TPH, EndCheck::kResult, positive); }
double CLibraryContext::qelVEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, VPH, EndCheck::kSolved, positive); }
double CLibraryContext::qelUEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, UPH); }
double CLibraryContext::qelHEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, nullptr, EndCheck::kEndTemperature); }
double CLibraryContext::qelSEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, SPH); }
double CLibraryContext::qelCPEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, CpPH); }
double CLibraryContext::qelCVEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, CvPH); }
double CLibraryContext::qelWEXPANSIONPTPEFF(double p0, double t0, double p1, double eff, PositiveResult positive) { return PT(*this, p0, t0, p1, eff, WPH, EndCheck::kSolved, positive); }
double CLibraryContext::qelTHERMCONDEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, ThermCondPH, EndCheck::kConductivity); }
double CLibraryContext::qelKINVISEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, KinVisPH, EndCheck::kTransport); }
double CLibraryContext::qelDYNVISEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, DynVisPH, EndCheck::kTransport); }
double CLibraryContext::qelPRANDTLEEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, PrandtlePH, EndCheck::kConductivity); }
double CLibraryContext::qelKEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, KPH); }
double CLibraryContext::qelJOULETHOMPSONEXPANSIONPTPEFF(double p0, double t0, double p1, double eff) { return PT(*this, p0, t0, p1, eff, JouleThompsonPH); }

double CLibraryContext::qelTEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, TPH, EndCheck::kResult, positive); }
double CLibraryContext::qelVEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, VPH, EndCheck::kSolved, positive); }
double CLibraryContext::qelUEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, UPH); }
double CLibraryContext::qelHEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, nullptr, EndCheck::kEndTemperature); }
double CLibraryContext::qelSEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, SPH); }
double CLibraryContext::qelCPEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, CpPH); }
double CLibraryContext::qelCVEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, CvPH); }
double CLibraryContext::qelWEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff, PositiveResult positive) { return PTX(*this, p0, t0, x0, p1, eff, WPH, EndCheck::kSolved, positive); }
double CLibraryContext::qelTHERMCONDEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, ThermCondPH, EndCheck::kConductivity); }
double CLibraryContext::qelKINVISEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, KinVisPH, EndCheck::kTransport); }
double CLibraryContext::qelDYNVISEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, DynVisPH, EndCheck::kTransport); }
double CLibraryContext::qelPRANDTLEEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, PrandtlePH, EndCheck::kConductivity); }
double CLibraryContext::qelKEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, KPH); }
double CLibraryContext::qelJOULETHOMPSONEXPANSIONPTXPEFF(double p0, double t0, double x0, double p1, double eff) { return PTX(*this, p0, t0, x0, p1, eff, JouleThompsonPH); }
// clang-format on

}  // namespace qel
