// Properties by (p,T,x): single-phase states against the region equations and the (p,T)
// operations bit for bit, whatever x; states on the saturation line against the wet-steam
// mixture of the two saturated states; the refused two-phase mixtures; the band of the
// region test; the iteration limit; hostile arguments.
#include "steam/dispatch_ptx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region5.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/transport.h"
#include "steam/wet_steam.h"
#include "support/thrown_refusal.h"

namespace qel::steam {
namespace {

using test::Thrown;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// A calculator with its own settings, as a context owns one.
struct Engine {
  CalcSettings settings{};
  CSteamCalculator calculator{&settings};
};

using OperationPTX = double (*)(const CSteamCalculator&, double, double, double);
using OperationPT = double (CSteamCalculator::*)(double, double) const;
using OperationTX = double (*)(const CalcSettings&, double, double);

// The operations with a (p,T) counterpart of the calculator and a wet-steam counterpart.
struct Operation {
  const char* name;
  OperationPTX ptx;
  OperationPT pt;
  OperationTX wetSteam;  // null for the Joule-Thomson coefficient
  bool refusedOnLine;    // in check-range mode
};

const Operation kOperations[] = {
    {"v", VPTX, &CSteamCalculator::VPT, VSTX, false},
    {"rho", DPTX, &CSteamCalculator::DPT, DSTX, false},
    {"u", UPTX, &CSteamCalculator::UPT, USTX, false},
    {"s", SPTX, &CSteamCalculator::SPT, SSTX, false},
    {"h", HPTX, &CSteamCalculator::HPT, HSTX, false},
    {"cp", Thrown<CpPTX>, &CSteamCalculator::CpPT, CpSTX, true},
    {"cv", CvPTX, &CSteamCalculator::CvPT, CvSTX, false},
    {"w", WPTX, &CSteamCalculator::WPT, WSTX, false},
    {"JT", JouleThompsonPTX, &CSteamCalculator::JouleThompsonPT, nullptr, false},
    {"lambda", Thrown<ThermCondPTX>, &CSteamCalculator::ThermCondPT, ThermCondSTX, true},
    {"eta", Thrown<DynVisPTX>, nullptr, DynVisSTX, true},
    {"Pr", Thrown<PrandtlePTX>, nullptr, PrandtleSTX, true},
    {"nu", Thrown<KinVisPTX>, nullptr, KinVisSTX, true},
    {"k", KPTX, nullptr, KSTX, false},
};

// The single-phase value as the (p,T) operations compose it.
double SinglePhase(const CSteamCalculator& c, const Operation& op, double p, double T) {
  const std::string name = op.name;
  if (op.pt) return (c.*op.pt)(p, T);
  const double v = c.VPT(p, T), eta = c.DynVisRhoT(1 / v, T);
  if (name == "eta") return eta;
  if (name == "nu") return v * eta;
  if (name == "Pr") return c.CpPT(p, T) * eta / c.ThermCondPT(p, T);
  const double w = c.WPT(p, T);
  return w * w / (v * p);  // k
}

struct SinglePhaseState {
  double p, T;
  int region;
};

// Inside each region, away from its boundaries, where the region test of the (p,T,x)
// operations and the inline test of the (p,T) operations agree.
const SinglePhaseState kSinglePhaseStates[] = {
    {3e6, 300, 1},     {80e6, 500, 1},  {1e5, 372, 1},    {20e6, 630, 3},   {25e6, 650, 3},
    {100e6, 750, 3},   {1e5, 373.2, 2}, {3500, 300, 2},   {500, 300, 2},    {30e6, 700, 2},
    {10e6, 584.2, 2},  {100e6, 900, 2}, {1e5, 1073, 2},   {0.5e6, 1500, 5}, {30e6, 2000, 5},
};

TEST(DispatchPTX, SinglePhaseStatesAreThoseOfPressureAndTemperatureWhateverTheFraction) {
  for (int toleranceMode : {1, 0}) {
    for (int checkRangeMode : {1, 0}) {
      Engine e;
      e.settings.m_toleranceMode = toleranceMode;
      e.settings.m_checkRangeMode = checkRangeMode;
      for (const SinglePhaseState& st : kSinglePhaseStates) {
        ASSERT_EQ(e.calculator.RegionPT(st.p, st.T), st.region) << st.p << " Pa " << st.T << " K";
        ASSERT_EQ(e.calculator.PropertyRegionPT(st.p, st.T), st.region);
        for (const Operation& op : kOperations) {
          const double expected = SinglePhase(e.calculator, op, st.p, st.T);
          ASSERT_TRUE(std::isfinite(expected));
          for (double x : {0.0, 0.3, 1.0, -4.0, 7.0, kNaN})
            EXPECT_EQ(op.ptx(e.calculator, st.p, st.T, x), expected)
                << op.name << " at " << st.p << " Pa " << st.T << " K, x " << x << ", tolerance mode " << toleranceMode;
        }
      }
    }
  }
}

// The liquid test of the property operations up to ps(623.15 K): just below the saturation
// temperature liquid, just above it vapour, also at the top of the line, where the hot states
// are decided without evaluating the line; with a large negative tolerance the widened
// temperature (1 + t) T, not T, is compared with the line.
TEST(DispatchPTX, ThePropertyRegionFollowsTheSaturationLineToItsTop) {
  Engine e;
  for (double p : {1e5, 10e6, 16.5e6, 16529164.252621602}) {
    const double Ts = SaturationTemperature(p);
    EXPECT_EQ(e.calculator.PropertyRegionPT(p, Ts * (1 - 1e-9)), 1) << p;
    EXPECT_EQ(e.calculator.PropertyRegionPT(p, Ts * (1 + 1e-9)), 2) << p;
  }
  EXPECT_LT(SaturationTemperature(16529164.252621602), 623.15 + 1e-9);
  e.settings.m_tolerance = -0.1;
  EXPECT_EQ(e.calculator.PropertyRegionPT(16e6, 680), 1);  // 612 K, below Ts(16 MPa) = 620.5 K
  EXPECT_EQ(e.calculator.PropertyRegionPT(16e6, 700), 2);  // 630 K
}

TEST(DispatchPTX, EachRegionUsesItsOwnEquation) {
  Engine e;
  const CSteamCalculator& c = e.calculator;
  EXPECT_EQ(HPTX(c, 3e6, 300, 0.5), region1::H1PT(3e6, 300));
  EXPECT_EQ(SPTX(c, 1e5, 700, 0.5), region2::S2PT(1e5, 700));
  EXPECT_EQ(WPTX(c, 30e6, 2000, 0.5), region5::W5PT(30e6, 2000));
  const double rho = region3::D3PT(e.settings, 25e6, 650);
  EXPECT_EQ(DPTX(c, 25e6, 650, 0.5), rho);
  EXPECT_EQ(VPTX(c, 25e6, 650, 0.5), 1 / rho);
  EXPECT_EQ(CvPTX(c, 25e6, 650, 0.5), region3::Cv3RT(rho, 650));
  // Without tolerance mode region 3 takes the start fit unrefined.
  e.settings.m_toleranceMode = 0;
  EXPECT_EQ(DPTX(c, 25e6, 650, 0.5), 1 / region3::InitialVolumeRegion3(25e6, 650));
  // Just above 1073.15 K the region test names region 5 while the inline test of the (p,T)
  // operations still takes region 2 up to 1073.15 (1 + tolerance) K.
  e.settings.m_toleranceMode = 1;
  const double T = std::nextafter(1073.15, 2000.0);
  EXPECT_EQ(c.RegionPT(1e6, T), 5);
  EXPECT_EQ(VPTX(c, 1e6, T, 0.5), region5::V5PT(1e6, T));
  EXPECT_EQ(c.VPT(1e6, T), region2::V2PT(1e6, T));
}

// Pressures along the whole line: low pressure, the region-1/2 line, the region-3 line
// above 623.15 K, and the critical point.
const double kLinePressures[] = {1e3, 1e5, 1e6, 10e6, 16.5e6, 20e6, 22e6, 22.064e6};

// The same result, where "not a number" on both sides counts as the same: the saturation
// temperature of 22.064 MPa lies 1.2 ns below the critical temperature, where the vapour
// line is the top of the region-3 isotherm's vapour branch; its compressibility is
// unbounded there, and so the speed of sound of the mixture is not a number.
bool SameResult(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(DispatchPTX, OnTheSaturationLineTheMixtureOfTheSaturatedStates) {
  for (double p : kLinePressures) {
    for (int checkRangeMode : {1, 0}) {
      Engine e;
      e.settings.m_checkRangeMode = checkRangeMode;
      const double T = SaturationTemperature(p);
      ASSERT_EQ(e.calculator.RegionPT(p, T), 4) << p;
      for (const Operation& op : kOperations) {
        for (double x : {0.0, 0.25, 1.0, 1.5}) {
          const std::string what = std::string(op.name) + " at " + std::to_string(p) + " Pa, x " + std::to_string(x);
          if (op.refusedOnLine && checkRangeMode) {
            EXPECT_EQ(CodeOf([&] { op.ptx(e.calculator, p, T, x); }), ErrorOutOfRange) << what;
            continue;
          }
          const double value = op.ptx(e.calculator, p, T, x);
          if (!op.wetSteam) {
            EXPECT_EQ(value, 1 / SaturationPressureSlope(T)) << what;  // for every x
            continue;
          }
          const double expected = op.wetSteam(e.settings, T, x);
          EXPECT_TRUE(SameResult(value, expected)) << what << ": " << value << " and " << expected;
        }
      }
    }
  }
}

// On the line, cp and the transport properties are refused in check-range mode as a returned
// ErrorOutOfRange, without unwinding, for every x; off the line they are not refused.
TEST(DispatchPTX, RefusalsOnTheLineAreReturned) {
  using Refusing = Refusable<double> (*)(const CSteamCalculator&, double, double, double);
  Engine e;
  e.settings.m_checkRangeMode = 1;
  for (Refusing f : {CpPTX, ThermCondPTX, DynVisPTX, PrandtlePTX, KinVisPTX}) {
    for (double p : kLinePressures) {
      const double T = SaturationTemperature(p);
      for (double x : {0.0, 0.25, 1.0}) {
        Refusable<double> r = Refusal{ErrorNone};
        EXPECT_NO_THROW(r = f(e.calculator, p, T, x)) << p;
        EXPECT_TRUE(r.Refused()) << p;
        EXPECT_EQ(r.Code(), ErrorOutOfRange) << p;
      }
    }
    EXPECT_FALSE(f(e.calculator, 1e6, 400, 0.5).Refused());
  }
}

// The linear mixtures by x against the saturated states themselves; x = 0 and x = 1 give
// the saturated values exactly.
TEST(DispatchPTX, LinearMixturesOfTheTwoLines) {
  struct Linear {
    OperationPTX ptx;
    double (*liquid)(const CalcSettings&, double);
    double (*vapour)(const CalcSettings&, double);
  };
  const Linear kLinear[] = {{VPTX, VSWT, VSST}, {UPTX, USWT, USST}, {SPTX, SSWT, SSST},
                            {HPTX, HSWT, HSST}, {Thrown<CpPTX>, CpSWT, CpSST}, {CvPTX, CvDPSWT, CvDPSST}};
  for (double p : kLinePressures) {
    Engine e;
    e.settings.m_checkRangeMode = 0;
    const double T = SaturationTemperature(p);
    for (const Linear& m : kLinear) {
      const double liquid = m.liquid(e.settings, T), vapour = m.vapour(e.settings, T);
      EXPECT_EQ(m.ptx(e.calculator, p, T, 0), liquid) << p;
      EXPECT_EQ(m.ptx(e.calculator, p, T, 1), vapour) << p;
      const double mixed = m.ptx(e.calculator, p, T, 0.3);
      EXPECT_NEAR(mixed, 0.7 * liquid + 0.3 * vapour, 1e-15 * (std::fabs(liquid) + std::fabs(vapour))) << p;
    }
    const double rhoLiquid = DSWT(e.settings, T), rhoVapour = DSST(e.settings, T);
    EXPECT_NEAR(DPTX(e.calculator, p, T, 0), rhoLiquid, 1e-13 * rhoLiquid);
    EXPECT_NEAR(DPTX(e.calculator, p, T, 1), rhoVapour, 1e-13 * rhoVapour);
    // The transport mixtures: the industrial conductivity and the viscosity at the line
    // densities 1/v' and 1/v''.
    const double rL = 1 / VSWT(e.settings, T), rV = 1 / VSST(e.settings, T);
    EXPECT_EQ(ThermCondPTX(e.calculator, p, T, 0.4).Value(),
              MixLinearly(ThermCondIndustrial(rL, T), ThermCondIndustrial(rV, T), 0.4)) << p;
    EXPECT_EQ(DynVisPTX(e.calculator, p, T, 0.4).Value(), MixLinearly(DynVisRhoT(rL, T), DynVisRhoT(rV, T), 0.4)) << p;
    EXPECT_EQ(KinVisPTX(e.calculator, p, T, 0).Value(), VSWT(e.settings, T) * DynVisRhoT(rL, T)) << p;
  }
}

TEST(DispatchPTX, TheFractionCountsOnlyWithinTheBandOfTheRegionTest) {
  Engine e;
  const CSteamCalculator& c = e.calculator;
  const double p = 1e6, Ts = SaturationTemperature(p);
  // One part in 10^9 off the line: single-phase, liquid below and vapour above.
  const double below = Ts * (1 - 1e-9), above = Ts * (1 + 1e-9);
  EXPECT_EQ(HPTX(c, p, below, 0.5), region1::H1PT(p, below));
  EXPECT_EQ(HPTX(c, p, above, 0.5), region2::H2PT(p, above));
  // Within the band the wet steam at the given T, not at T_s(p).
  const double inside = Ts * (1 + 1e-12);
  ASSERT_EQ(c.RegionPT(p, inside), 4);
  EXPECT_EQ(HPTX(c, p, inside, 0.5), HSTX(e.settings, inside, 0.5));
  EXPECT_NE(HPTX(c, p, inside, 0.5), HSTX(e.settings, Ts, 0.5));
  // A tolerance of 0 leaves no band: the line itself is vapour.
  e.settings.m_tolerance = 0;
  EXPECT_EQ(HPTX(c, p, Ts, 0.5), region2::H2PT(p, Ts));
  EXPECT_EQ(ThermCondPTX(c, p, Ts, 0.5).Value(), c.ThermCondPT(p, Ts));
  // A wide band takes states far from the line as wet steam.
  e.settings.m_tolerance = 1e-3;
  EXPECT_EQ(VPTX(c, p, Ts + 0.4, 0.5), VSTX(e.settings, Ts + 0.4, 0.5));
}

TEST(DispatchPTX, IterationLimit) {
  Engine e;
  e.settings.m_maxIteration = 1;
  // The region-3 density of (p,T) in tolerance mode, and the saturated densities above
  // 623.15 K, solved whatever the tolerance mode.
  EXPECT_EQ(CodeOf([&] { HPTX(e.calculator, 25e6, 650, 0.5); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { ThermCondPTX(e.calculator, 25e6, 650, 0.5); }), ErrorNoRoot);
  e.settings.m_toleranceMode = 0;
  EXPECT_EQ(CodeOf([&] { HPTX(e.calculator, 25e6, 650, 0.5); }), 0);
  const double p = 20e6, T = SaturationTemperature(p);
  EXPECT_EQ(CodeOf([&] { HPTX(e.calculator, p, T, 0.5); }), ErrorNoRoot);
  // Regions 1, 2, 5 and the line below 623.15 K solve nothing.
  for (const SinglePhaseState& st : kSinglePhaseStates) {
    if (st.region == 3) continue;
    EXPECT_EQ(CodeOf([&] { HPTX(e.calculator, st.p, st.T, 0.5); }), 0);
  }
  EXPECT_EQ(CodeOf([&] { HPTX(e.calculator, 1e5, SaturationTemperature(1e5), 0.5); }), 0);
}

// Nothing here tests its arguments: every operation answers with a number (finite or not)
// or one of its codes.
TEST(DispatchPTX, HostileArgumentsNeverCrash) {
  const double values[] = {kNaN, kInf, -kInf, 0.0, -0.0, -1.0, 1e-300, 1e300, -1e300, 273.15, 647.096, 1e5, 22.064e6};
  const double fractions[] = {kNaN, kInf, -kInf, 0.5, -1e300, 1e300};
  for (int checkRangeMode : {1, 0}) {
    Engine e;
    e.settings.m_checkRangeMode = checkRangeMode;
    for (double p : values)
      for (double T : values)
        for (double x : fractions)
          for (const Operation& op : kOperations) {
            const std::int32_t code = CodeOf([&] { op.ptx(e.calculator, p, T, x); });
            EXPECT_TRUE(code == 0 || code == ErrorOutOfRange || code == ErrorNoRoot)
                << op.name << " " << p << " " << T << " " << x << ": " << code;
          }
  }
}

}  // namespace
}  // namespace qel::steam
