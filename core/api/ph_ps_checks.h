// The range checks of states given by (p,h) or (p,s) and of the transport properties at a
// solved end state, and the end check of a state solved at a given pressure, run only while
// check-range mode is on; each returns ErrorOutOfRange for a state out of range and
// ErrorNone otherwise. Every comparison with a NaN is false, so a NaN passes them all.
#pragma once

#include "calc_settings.h"
#include "library_context.h"
#include "solved_state.h"

namespace qel {

// 0 <= p <= 100 MPa and -50 J/kg <= h <= 7.4e6 J/kg, each bound widened by one unit in
// the last place.
ErrorCode CheckRangePH(double p, double h);

// 0 <= p <= 100 MPa (widened by one unit in the last place), and s between the entropy of
// liquid at (p, 273.15 K) (in tolerance mode at (p, 264.2087462921212 K), where the melting
// pressure of ice Ih reaches 100 MPa) and that of steam at (p, 2273.15 K) (up to 50 MPa) or (p,
// 1073.15 K) (above), each widened by the factor 1 + tolerance of the settings.
ErrorCode CheckRangePS(const CalcSettings& settings, double p, double s);

// The transport range of an end state the engine solved: 273.15 K to 1173.15 K and 0 to
// 100 MPa, every bound widened by one unit in the last place and a further 0.1 %; with the
// conductivity clause also not above 50 MPa past 1073.15 K (the same widening). Below the
// lowest temperature every state fails.
ErrorCode CheckRangeTransportWide(double p, double T, bool conductivity);

// How a method whose engine solved the temperature at a given pressure p judges that state:
// - kTemperature: the method returns the solved temperature; it and the temperature the
//   state really has (where check-range mode clamped the returned one) in the wide (p,T)
//   range;
// - kState: a solved temperature (else ErrorBadParameters) in the wide (p,T) range;
// - kTransport, kConductivity: the same in the transport range, without and with the
//   conductivity clause.
enum class SolvedEndCheck { kTemperature, kState, kTransport, kConductivity };
// A state solved below 273.15 K (SolvedState::belowRange) must also lie in the strict (p,T)
// range: liquid above the melting line.
[[gnu::always_inline]] inline ErrorCode CheckSolvedStateAt(double p, const SolvedState& solved, SolvedEndCheck end) {
  if (solved.belowRange) [[unlikely]] {
    if (const ErrorCode refusal = CLibraryContext::CheckRangePT(p, solved.T)) return refusal;
  }
  if (end == SolvedEndCheck::kTemperature) {
    if (const ErrorCode refusal = CLibraryContext::CheckRangePTWide(p, solved.T)) return refusal;
    return solved.TSolved && solved.clamped ? CLibraryContext::CheckRangePTWide(p, solved.unclampedT) : ErrorNone;
  }
  if (!solved.TSolved) return ErrorBadParameters;
  if (end == SolvedEndCheck::kState) return CLibraryContext::CheckRangePTWide(p, solved.OwnT());
  return CheckRangeTransportWide(p, solved.OwnT(), end == SolvedEndCheck::kConductivity);
}

}  // namespace qel
