// Properties of water and steam at (p,T,x): single-phase off the saturation line, wet steam
// of vapour fraction x on it.
#include "library_context.h"
#include "steam/dispatch_ptx.h"
#include "wet_steam_checks.h"

namespace qel {

namespace {

// A (p,T,x) property; the members refused on the saturation line in check-range mode give a
// Refusable<double>.
template <class Outcome>
using PropertyOfPTX = Outcome (*)(const CSteamCalculator&, double, double, double);

enum class RangeOf { State, Transport, Conductivity };

// The frame of every (p,T,x) property: the vapour fraction checked first, then the state,
// strictly or as the transport properties need it.
template <class Outcome, class Expected = NothingPositive>
double PropertyPTX(CLibraryContext& context, double p, double T, double x, RangeOf range,
                   PropertyOfPTX<Outcome> property, Expected positive = {}) {
  return context.Run(
      positive,
      [&] {
        if (range == RangeOf::State) return CLibraryContext::CheckRangePTX(p, T, x);
        if (const ErrorCode refusal = CheckVapourFraction(x)) return refusal;
        return CLibraryContext::CheckRangeTransport(p, T, range == RangeOf::Conductivity);
      },
      [&] { return property(context.m_calculator, p, T, x); });
}

}  // namespace

using namespace steam;

double CLibraryContext::qelVPTX(double p, double T, double x, PositiveResult positive) {
  return PropertyPTX(*this, p, T, x, RangeOf::State, VPTX, positive);
}
double CLibraryContext::qelUPTX(double p, double T, double x) { return PropertyPTX(*this, p, T, x, RangeOf::State, UPTX); }
double CLibraryContext::qelSPTX(double p, double T, double x) { return PropertyPTX(*this, p, T, x, RangeOf::State, SPTX); }
double CLibraryContext::qelHPTX(double p, double T, double x) { return PropertyPTX(*this, p, T, x, RangeOf::State, HPTX); }
double CLibraryContext::qelCPPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::State, CpPTX);
}
double CLibraryContext::qelCVPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::State, CvPTX);
}
double CLibraryContext::qelWPTX(double p, double T, double x, PositiveResult positive) {
  return PropertyPTX(*this, p, T, x, RangeOf::State, WPTX, positive);
}
double CLibraryContext::qelJOULETHOMPSONPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::State, JouleThompsonPTX);
}
double CLibraryContext::qelTHERMCONDPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::Conductivity, ThermCondPTX);
}
double CLibraryContext::qelDYNVISPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::Transport, DynVisPTX);
}
double CLibraryContext::qelPRANDTLEPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::Conductivity, PrandtlePTX);
}
double CLibraryContext::qelKINVISPTX(double p, double T, double x) {
  return PropertyPTX(*this, p, T, x, RangeOf::Transport, KinVisPTX);
}
double CLibraryContext::qelKPTX(double p, double T, double x) { return PropertyPTX(*this, p, T, x, RangeOf::State, KPTX); }

}  // namespace qel
