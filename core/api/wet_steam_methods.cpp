// Wet steam by temperature and vapour fraction (codes ending in STX) and the vapour
// fraction from temperature and one property of the mixture (codes beginning with XST).
#include <cmath>

#include "library_context.h"
#include "steam/saturation.h"
#include "steam/wet_steam.h"
#include "wet_steam_checks.h"

namespace qel {

using namespace steam;

namespace {

using MixtureOf = double (*)(const CalcSettings&, double, double);

// The Joule-Thomson coefficient of wet steam, 1/(dp_s/dT), the same for every x.
double WetSteamJouleThompson(double T) { return 1 / SaturationPressureSlope(T); }

// The vapour fraction is not determined by the Joule-Thomson coefficient; the given
// coefficient is only tested against the wet-steam value at T, relative to it (absolute
// when it is 0), and the result is 0. A coefficient that is not finite never matches; a
// temperature at which the wet-steam value is not finite gives a result that is not finite.
Refusable<double> MatchWetSteamJouleThompson(const CalcSettings& s, double T, double jouleThompson) {
  const double wetSteam = WetSteamJouleThompson(T);
  if (!std::isfinite(wetSteam)) return wetSteam;
  const double d = std::fabs(wetSteam - jouleThompson);
  const double deviation = jouleThompson != 0 ? d / std::fabs(jouleThompson) : d;
  if (!(deviation <= s.m_tolerance)) return Refusal{ErrorOutOfRange};
  return 0.0;
}

}  // namespace

// cp and the transport properties do not mix linearly by the vapour fraction: in
// check-range mode every wet state of them is refused (the engine's mixtures refuse them
// too, first thing), so their methods refuse once the arguments pass, without the engine.
enum class Mixing { kLinear, kRefusedInCheckRangeMode };

// A property of the mixture at (T, x): the temperature and the vapour-fraction checks, the
// refusal of a non-linear mixture, then the engine.
template <class Expected = NothingPositive>
static double WetSteam(CLibraryContext& context, double T, double x, MixtureOf mixture, Mixing mixing = Mixing::kLinear,
                       Expected positive = {}) {
  return context.Run(
      positive,
      [&] {
        if (const ErrorCode refusal = CheckSaturationTemperatureRange(T)) return refusal;
        if (const ErrorCode refusal = CheckVapourFraction(x)) return refusal;
        return mixing == Mixing::kLinear ? ErrorNone : ErrorOutOfRange;
      },
      [&] { return mixture(context.m_calculator.Settings(), T, x); });
}

// The vapour fraction at T from a property y: the temperature check, the refusal of a
// non-linear mixture, the engine, then the check of the computed fraction.
static double VapourFraction(CLibraryContext& context, double T, double y, MixtureOf fraction,
                             Mixing mixing = Mixing::kLinear) {
  double x = 0;
  return context.Run(
      [&] {
        if (const ErrorCode refusal = CheckSaturationTemperatureRange(T)) return refusal;
        return mixing == Mixing::kLinear ? ErrorNone : ErrorOutOfRange;
      },
      [&] { return x = fraction(context.m_calculator.Settings(), T, y); }, [&] { return CheckVapourFraction(x); });
}

constexpr Mixing kRefused = Mixing::kRefusedInCheckRangeMode;

double CLibraryContext::qelVSTX(double T, double x, PositiveResult positive) {
  return WetSteam(*this, T, x, VSTX, Mixing::kLinear, positive);
}
double CLibraryContext::qelUSTX(double T, double x) { return WetSteam(*this, T, x, USTX); }
double CLibraryContext::qelSSTX(double T, double x) { return WetSteam(*this, T, x, SSTX); }
double CLibraryContext::qelHSTX(double T, double x) { return WetSteam(*this, T, x, HSTX); }
double CLibraryContext::qelCPSTX(double T, double x) { return WetSteam(*this, T, x, CpSTX, kRefused); }
double CLibraryContext::qelCVSTX(double T, double x) { return WetSteam(*this, T, x, CvSTX); }
double CLibraryContext::qelWSTX(double T, double x, PositiveResult positive) {
  return WetSteam(*this, T, x, WSTX, Mixing::kLinear, positive);
}
double CLibraryContext::qelTHERMCONDSTX(double T, double x) { return WetSteam(*this, T, x, ThermCondSTX, kRefused); }
double CLibraryContext::qelDYNVISSTX(double T, double x) { return WetSteam(*this, T, x, DynVisSTX, kRefused); }
double CLibraryContext::qelPRANDTLESTX(double T, double x) { return WetSteam(*this, T, x, PrandtleSTX, kRefused); }
double CLibraryContext::qelKINVISSTX(double T, double x) { return WetSteam(*this, T, x, KinVisSTX, kRefused); }
double CLibraryContext::qelKSTX(double T, double x) { return WetSteam(*this, T, x, KSTX); }

// x takes part in its check only.
double CLibraryContext::qelJOULETHOMPSONSTX(double T, double x) {
  return WetSteam(*this, T, x, [](const CalcSettings&, double T, double) { return WetSteamJouleThompson(T); });
}

double CLibraryContext::qelXSTV(double T, double v) { return VapourFraction(*this, T, v, XSTV); }
double CLibraryContext::qelXSTU(double T, double u) { return VapourFraction(*this, T, u, XSTU); }
double CLibraryContext::qelXSTS(double T, double s) { return VapourFraction(*this, T, s, XSTS); }
double CLibraryContext::qelXSTH(double T, double h) { return VapourFraction(*this, T, h, XSTH); }
double CLibraryContext::qelXSTCP(double T, double cp) { return VapourFraction(*this, T, cp, XSTCp, kRefused); }
double CLibraryContext::qelXSTCV(double T, double cv) { return VapourFraction(*this, T, cv, XSTCv); }
double CLibraryContext::qelXSTW(double T, double w) { return VapourFraction(*this, T, w, XSTW); }
double CLibraryContext::qelXSTTHERMCOND(double T, double thermcond) {
  return VapourFraction(*this, T, thermcond, XSTThermCond, kRefused);
}
double CLibraryContext::qelXSTDYNVIS(double T, double dynvis) {
  return VapourFraction(*this, T, dynvis, XSTDynVis, kRefused);
}
double CLibraryContext::qelXSTKINVIS(double T, double kinvis) {
  return VapourFraction(*this, T, kinvis, XSTKinVis, kRefused);
}
double CLibraryContext::qelXSTPRANDTLE(double T, double prandtle) {
  return VapourFraction(*this, T, prandtle, XSTPrandtle, kRefused);
}
double CLibraryContext::qelXSTK(double T, double k) { return VapourFraction(*this, T, k, XSTK); }

// The given coefficient tested against the wet-steam value in either mode; no check of a
// computed fraction.
double CLibraryContext::qelXSTJOULETHOMPSON(double T, double joulethompson) {
  return Run([&] { return CheckSaturationTemperatureRange(T); },
             [&] { return MatchWetSteamJouleThompson(m_calculator.Settings(), T, joulethompson); });
}

}  // namespace qel
