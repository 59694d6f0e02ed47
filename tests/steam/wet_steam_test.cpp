// Wet steam: the linear mixtures against the saturated states, the line ends, the vapour
// fraction from every property, the isentropic exponent and speed of sound against a
// difference along the isentrope, the density derivatives, the refusals of the non-linear
// mixtures in check-range mode and the codes that pass through.
#include "steam/wet_steam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "steam/saturation.h"
#include "steam/transport.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CalcSettings Settings(int checkRangeMode = 1, int maxIteration = 100) {
  CalcSettings s{};
  s.m_maxIteration = maxIteration;
  s.m_tolerance = 2e-12;
  s.m_toleranceMode = 1;
  s.m_checkRangeMode = checkRangeMode;
  return s;
}

std::int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// Regions 1/2 and region 3 of the lines, the step at 623.15 K and the way to the critical point.
const std::vector<double> kTemperatures = {273.15, 273.16, 300.0, 373.15, 450.0, 523.15, 600.0, 623.15,
                                           std::nextafter(623.15, 700.0), 630.0, 640.0, 645.0, 647.0};
const double kFractions[] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};

using LineOf = double (*)(const CalcSettings&, double);
using Mixture = double (*)(const CalcSettings&, double, double);

double ThermCondSWT(const CalcSettings& s, double T) { return ThermCondIndustrial(1 / VSWT(s, T), T); }
double ThermCondSST(const CalcSettings& s, double T) { return ThermCondIndustrial(1 / VSST(s, T), T); }
double DynVisSWT(const CalcSettings& s, double T) { return DynVisRhoT(1 / VSWT(s, T), T); }
double DynVisSST(const CalcSettings& s, double T) { return DynVisRhoT(1 / VSST(s, T), T); }
double KinVisSWT(const CalcSettings& s, double T) { return VSWT(s, T) * DynVisSWT(s, T); }
double KinVisSST(const CalcSettings& s, double T) { return VSST(s, T) * DynVisSST(s, T); }
double PrandtlSWT(const CalcSettings& s, double T) { return CpSWT(s, T) * DynVisSWT(s, T) / ThermCondSWT(s, T); }
double PrandtlSST(const CalcSettings& s, double T) { return CpSST(s, T) * DynVisSST(s, T) / ThermCondSST(s, T); }

// Every linear mixture, its inverse, the line operations it is made of, and whether
// check-range mode refuses it.
struct LinearMixture {
  const char* name;
  Mixture mixture;
  Mixture fraction;
  LineOf liquid;
  LineOf vapour;
  bool refused;
};

const LinearMixture kLinear[] = {
    {"v", VSTX, XSTV, VSWT, VSST, false},
    {"u", USTX, XSTU, USWT, USST, false},
    {"s", SSTX, XSTS, SSWT, SSST, false},
    {"h", HSTX, XSTH, HSWT, HSST, false},
    {"cv", CvSTX, XSTCv, CvDPSWT, CvDPSST, false},
    {"cp", CpSTX, XSTCp, CpSWT, CpSST, true},
    {"lambda", ThermCondSTX, XSTThermCond, ThermCondSWT, ThermCondSST, true},
    {"eta", DynVisSTX, XSTDynVis, DynVisSWT, DynVisSST, true},
    {"nu", KinVisSTX, XSTKinVis, KinVisSWT, KinVisSST, true},
    {"Pr", PrandtleSTX, XSTPrandtle, PrandtlSWT, PrandtlSST, true},
};

// (1 - x) y' + x y'' of the saturated states, to the bit; x = 0 and 1 are the line values
// themselves; the refused ones computed with check-range mode off.
TEST(WetSteam, LinearMixturesOfTheSaturatedStates) {
  CalcSettings off = Settings(0), on = Settings(1);
  for (const LinearMixture& m : kLinear)
    for (double T : kTemperatures) {
      const double liquid = m.liquid(off, T), vapour = m.vapour(off, T);
      EXPECT_EQ(m.mixture(off, T, 0.0), liquid) << m.name << " " << T;
      EXPECT_EQ(m.mixture(off, T, 1.0), vapour) << m.name << " " << T;
      for (double x : kFractions) {
        EXPECT_EQ(m.mixture(off, T, x), (1 - x) * liquid + x * vapour) << m.name << " " << T << " " << x;
        if (!m.refused) {
          EXPECT_EQ(m.mixture(on, T, x), m.mixture(off, T, x)) << m.name << " " << T;
        }
      }
      // With check-range mode off an x outside [0, 1] extrapolates along the line.
      EXPECT_EQ(m.mixture(off, T, 1.5), -0.5 * liquid + 1.5 * vapour) << m.name << " " << T;
    }
}

// The non-linear mixtures and their inverses refuse with code 2 in check-range mode, for
// every x, the line ends included.
TEST(WetSteam, NonLinearMixturesRefusedInCheckRangeMode) {
  CalcSettings on = Settings(1);
  for (const LinearMixture& m : kLinear) {
    if (!m.refused) continue;
    for (double x : {0.0, 0.5, 1.0, kNaN}) {
      EXPECT_EQ(CodeOf([&] { m.mixture(on, 373.15, x); }), ErrorOutOfRange) << m.name << " " << x;
      EXPECT_EQ(CodeOf([&] { m.fraction(on, 373.15, x); }), ErrorOutOfRange) << m.name << " " << x;
    }
  }
}

// The vapour fraction from every property inverts the mixture, and an x outside [0, 1]
// comes back unclamped.
TEST(WetSteam, VapourFractionRoundTrips) {
  CalcSettings off = Settings(0);
  for (const LinearMixture& m : kLinear)
    for (double T : kTemperatures)
      for (double x : {0.0, 0.1, 0.5, 0.9, 1.0, -0.25, 1.25}) {
        const double y = m.mixture(off, T, x);
        EXPECT_NEAR(m.fraction(off, T, y), x, 1e-11) << m.name << " " << T << " " << x;
      }
  CalcSettings on = Settings(1);
  for (double x : {0.0, 0.3, 1.0}) {
    EXPECT_NEAR(XSTK(on, 400.0, KSTX(on, 400.0, x)), x, 1e-11) << x;
    EXPECT_NEAR(XSTK(on, 640.0, KSTX(on, 640.0, x)), x, 1e-11) << x;
  }
}

// The two-phase points of the published T_sat(h,s) check values: at the published
// temperature the vapour fraction from h and the one from s describe the same state, to the
// consistency of that backward equation with the basic equations (a few 1e-7 in x).
TEST(WetSteam, PublishedTwoPhasePointsOfTheHsBoundaryRelease) {
  CalcSettings s = Settings();
  int n = 0;
  for (const test::CheckRow& row : test::ReadIapwsTable("sr4_04_checks.csv")) {
    if (row.Text("equation") != "Tsat_hs") continue;
    const double h = row.Number("in1_value"), entropy = row.Number("in2_value"), T = row.Number("value");
    const double x = XSTH(s, T, h);
    EXPECT_GT(x, 0.0);
    EXPECT_LT(x, 1.0);
    EXPECT_NEAR(XSTS(s, T, entropy), x, 2e-6) << T;
    EXPECT_NEAR(HSTX(s, T, x), h, 1e-9 * h);
    ++n;
  }
  EXPECT_EQ(n, 3);
}

// The mixture density is the reciprocal of the mixture volume.
TEST(WetSteam, DensityIsTheReciprocalVolume) {
  CalcSettings s = Settings();
  for (double T : kTemperatures)
    for (double x : kFractions) {
      const double v = VSTX(s, T, x);
      EXPECT_NEAR(DSTX(s, T, x) * v, 1.0, 4e-16) << T << " " << x;
    }
  EXPECT_EQ(DSTX(s, 400.0, 0.0), DSWT(s, 400.0));
  EXPECT_EQ(DSTX(s, 400.0, 1.0), DSST(s, 400.0));
}

// v(p) along the isentrope through (T, x): each neighbouring state on the line at T +- dT has
// the same entropy and its own vapour fraction.
constexpr double kConsistency = 1e-3;
// The temperature step of the differences: small, since near x = 0 the density changes on
// the scale x ~ rho''/rho'.
constexpr double kStep = 1e-5;

double VolumeOnIsentrope(const CalcSettings& s, double T, double entropy) { return VSTX(s, T, XSTS(s, T, entropy)); }

// k = -v/(p (dv/dp)_s) and w^2 = -v^2/(dv/dp)_s against a central difference along the
// isentrope, the line ends included. The closed form takes (dv/dp)_s from the slope of the
// saturation equation and the single-phase derivatives on the lines; the isentrope follows
// the saturated states themselves. The two agree to the thermodynamic consistency of the
// saturation equation with the region equations, a few 1e-4 near 620 K.
TEST(WetSteam, IsentropicExponentAndSpeedOfSoundAlongTheIsentrope) {
  CalcSettings s = Settings();
  for (double T : {300.0, 373.15, 450.0, 550.0, 610.0, 630.0, 640.0})
    for (double x : kFractions) {
      const double entropy = SSTX(s, T, x), v = VSTX(s, T, x), p = SaturationPressure(T);
      const double dT = kStep;
      const double dvdp = (VolumeOnIsentrope(s, T + dT, entropy) - VolumeOnIsentrope(s, T - dT, entropy)) /
                          (SaturationPressure(T + dT) - SaturationPressure(T - dT));
      const double k = KSTX(s, T, x), w = WSTX(s, T, x);
      EXPECT_NEAR(k, -v / (p * dvdp), kConsistency * k) << T << " " << x;
      EXPECT_NEAR(w, std::sqrt(-v * v / dvdp), kConsistency * w) << T << " " << x;
      EXPECT_NEAR(w * w, v * p * k, 1e-14 * w * w) << T << " " << x;
    }
}

// (drho/dh)_p: at one T, v and h are linear in x, so it is -rho^2 (v'' - v')/(h'' - h');
// (drho/dp)_h: a difference along the isenthalp across neighbouring line temperatures.
TEST(WetSteam, DensityDerivatives) {
  CalcSettings s = Settings();
  for (double T : {300.0, 373.15, 450.0, 550.0, 610.0, 630.0, 640.0})
    for (double x : {0.0, 0.1, 0.5, 0.9, 1.0}) {
      const double rho = DSTX(s, T, x);
      const double drhodh = -rho * rho * (VSST(s, T) - VSWT(s, T)) / (HSST(s, T) - HSWT(s, T));
      const double dddhp = DDDHpSTX(s, T, x);
      EXPECT_NEAR(dddhp, drhodh, 1e-13 * std::fabs(dddhp)) << T << " " << x;
      const double h = HSTX(s, T, x), dT = kStep;
      auto densityOnIsenthalp = [&](double t) { return DSTX(s, t, XSTH(s, t, h)); };
      const double drhodp = (densityOnIsenthalp(T + dT) - densityOnIsenthalp(T - dT)) /
                            (SaturationPressure(T + dT) - SaturationPressure(T - dT));
      const double dddph = DDDPhSTX(s, T, x);
      EXPECT_NEAR(dddph, drhodp, kConsistency * std::fabs(dddph)) << T << " " << x;
    }
}

// The speed of sound gives the vapour fraction back; the two-phase-side liquid value gives 0;
// a speed below every mixture value has no root in [0, 1].
TEST(WetSteam, VapourFractionFromTheSpeedOfSound) {
  CalcSettings s = Settings();
  for (double T : {300.0, 373.15, 500.0, 600.0, 630.0, 640.0}) {
    for (double x : {0.05, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(XSTW(s, T, WSTX(s, T, x)), x, 1e-9) << T << " " << x;
    EXPECT_NEAR(XSTW(s, T, WSTX(s, T, 0.0)), 0.0, 1e-12) << T;
    double lowest = WSTX(s, T, 0.0);
    for (double x = 0; x <= 1; x += 1.0 / 64) lowest = std::fmin(lowest, WSTX(s, T, x));
    EXPECT_EQ(CodeOf([&] { XSTW(s, T, 0.5 * lowest); }), ErrorBadParameters) << T;
    EXPECT_EQ(CodeOf([&] { XSTW(s, T, 2 * WSTX(s, T, 1.0) + 2 * lowest); }), ErrorBadParameters) << T;
  }
  EXPECT_EQ(CodeOf([&] { XSTW(s, kNaN, 400.0); }), ErrorBadParameters);
}

// The inverses that are not linear in the given value (the density, the speed of sound, the
// isentropic exponent) give the values of the two line ends their vapour fraction in [0, 1]
// all along the line, also where rounding puts the computed fraction a few units beyond the
// interval: the density exactly, the others within rounding of the end where they are not
// the end itself.
struct NonLinearInverse {
  const char* name;
  Mixture mixture;
  Mixture fraction;
  double within;  // of the end
};

const NonLinearInverse kNonLinear[] = {
    {"rho", DSTX, XSTD, 0.0},
    {"w", WSTX, XSTW, 1e-14},
    {"k", KSTX, XSTK, 1e-12},
};

TEST(WetSteam, NonLinearInversesAtTheLineEnds) {
  CalcSettings s = Settings();
  int n = 0;
  for (double T = 273.15; T < 647.096; T += 0.0737, ++n) {
    EXPECT_EQ(DSTX(s, T, 0.0), DSWT(s, T)) << T;
    EXPECT_EQ(DSTX(s, T, 1.0), DSST(s, T)) << T;
    for (const NonLinearInverse& m : kNonLinear) {
      const double liquid = m.fraction(s, T, m.mixture(s, T, 0.0)), vapour = m.fraction(s, T, m.mixture(s, T, 1.0));
      EXPECT_GE(liquid, 0.0) << m.name << " " << T;
      EXPECT_LE(liquid, m.within) << m.name << " " << T;
      EXPECT_LE(vapour, 1.0) << m.name << " " << T;
      EXPECT_GE(vapour, 1 - m.within) << m.name << " " << T;
    }
  }
  EXPECT_GT(n, 5000);
}

// Codes of the saturated states pass through: the region-3 density iteration at the limit.
TEST(WetSteam, IterationLimitPassesThrough) {
  CalcSettings one = Settings(0, 1);
  const Mixture all[] = {VSTX, DSTX, USTX, SSTX, HSTX, CpSTX, CvSTX, KSTX, WSTX, ThermCondSTX, DynVisSTX, KinVisSTX,
                         PrandtleSTX, DDDPhSTX, DDDHpSTX, XSTV, XSTU, XSTS, XSTH, XSTCp, XSTCv, XSTK,
                         XSTThermCond, XSTDynVis, XSTKinVis, XSTPrandtle};
  for (Mixture f : all) {
    EXPECT_EQ(CodeOf([&] { f(one, 640.0, 0.5); }), ErrorNoRoot);
    EXPECT_EQ(CodeOf([&] { f(one, 400.0, 0.5); }), 0);
  }
  EXPECT_EQ(CodeOf([&] { XSTW(one, 640.0, 300.0); }), ErrorNoRoot);
}

// Off the line the formulas are evaluated as they stand: not finite above 647.096 K.
TEST(WetSteam, NotFiniteAboveTheCriticalTemperature) {
  CalcSettings off = Settings(0);
  for (const LinearMixture& m : kLinear) EXPECT_FALSE(std::isfinite(m.mixture(off, 700.0, 0.5))) << m.name;
  EXPECT_FALSE(std::isfinite(KSTX(off, 700.0, 0.5)));
  EXPECT_FALSE(std::isfinite(WSTX(off, 700.0, 0.5)));
  EXPECT_FALSE(std::isfinite(XSTH(off, kNaN, 1e6)));
}

}  // namespace
}  // namespace qel::steam
