// Saturated water and steam by temperature: the saturation line of the published tables,
// the saturated states against the region equations at ps(T), the region-3 branch above
// 623.15 K, the way toward the critical point, the 1992 auxiliary densities, and the
// iteration limit.
#include "steam/saturated_states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/saturation.h"
#include "steam/water_constants.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

CalcSettings Settings(int maxIteration = 100, double tolerance = 2e-12, int toleranceMode = 1) {
  CalcSettings s{};
  s.m_maxIteration = maxIteration;
  s.m_tolerance = tolerance;
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = 1;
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

double Rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// Every single-valued operation of both lines, with the region functions it must match.
struct LineOperation {
  const char* name;
  double (*liquid)(const CalcSettings&, double);
  double (*vapour)(const CalcSettings&, double);
  double (*region1)(double, double);
  double (*region2)(double, double);
  double (*region3)(double, double);  // of (rho,T)
};

double Volume3(double rho, double) { return 1 / rho; }
double Density3(double rho, double) { return rho; }

const LineOperation kOperations[] = {
    {"v", VSWT, VSST, region1::V1PT, region2::V2PT, Volume3},
    {"rho", DSWT, DSST, region1::D1PT, region2::D2PT, Density3},
    {"u", USWT, USST, region1::U1PT, region2::U2PT, region3::U3RT},
    {"s", SSWT, SSST, region1::S1PT, region2::S2PT, region3::S3RT},
    {"h", HSWT, HSST, region1::H1PT, region2::H2PT, region3::H3RT},
    {"cp", CpSWT, CpSST, region1::Cp1PT, region2::Cp2PT, region3::Cp3RT},
    {"cv", CvSWT, CvSST, region1::Cv1PT, region2::Cv2PT, region3::Cv3RT},
    {"w", WSWT, WSST, region1::W1PT, region2::W2PT, region3::W3RT},
    {"jt", JouleThompsonSWT, JouleThompsonSST, region1::JouleThompson1PT, region2::JouleThompson2PT,
     region3::JouleThompson3RT},
};

// IF97 Table 35 (ps of T) and Table 36 (Ts of p) through the points of both lines.
TEST(SaturatedStates, TheLineOfIf97Tables35And36) {
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string equation = row.Text("equation");
    const double x = row.Number("in1_value"), published = row.Number("value");
    const double allowed = HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    CalcSettings s = Settings();
    if (equation == "psat_T") {
      EXPECT_NEAR(SaturatedWaterPoint(s, x).p, published, allowed) << x;
      EXPECT_NEAR(SaturatedSteamPoint(s, x).p, published, allowed) << x;
      ++n;
    } else if (equation == "Tsat_p") {
      const double T = SaturationTemperature(x);
      EXPECT_NEAR(T, published, allowed) << x;
      EXPECT_NEAR(SaturatedWaterPoint(s, T).p, x, 1e-13 * x) << x;
      ++n;
    }
  }
  EXPECT_EQ(n, 6);
}

// Up to 623.15 K every operation is the region-1 (liquid) or region-2 (vapour) equation at
// (ps(T), T), to the last bit.
TEST(SaturatedStates, RegionsOneAndTwoAtTheSaturationPressure) {
  CalcSettings s = Settings();
  int n = 0;
  for (double T = 273.15; T <= 623.15; T += 0.35) {
    const double ps = SaturationPressure(T);
    for (const LineOperation& op : kOperations) {
      EXPECT_EQ(op.liquid(s, T), op.region1(ps, T)) << op.name << "' at " << T;
      EXPECT_EQ(op.vapour(s, T), op.region2(ps, T)) << op.name << "'' at " << T;
    }
    StateProperties all, region;
    EXPECT_EQ(AllPropertiesSWT(s, T, all), 1.0);
    region1::AllProperties1PT(ps, T, region);
    EXPECT_EQ(0, std::memcmp(&all, &region, sizeof all)) << T;
    EXPECT_EQ(AllPropertiesSST(s, T, all), 1.0);
    region2::AllProperties2PT(ps, T, region);
    EXPECT_EQ(0, std::memcmp(&all, &region, sizeof all)) << T;
    ++n;
  }
  EXPECT_GT(n, 900);
  // 623.15 K itself still belongs to regions 1 and 2.
  EXPECT_EQ(SaturatedWaterPoint(s, 623.15).region, 1);
  EXPECT_EQ(SaturatedSteamPoint(s, 623.15).region, 2);
  EXPECT_EQ(HSWT(s, 623.15), region1::H1PT(SaturationPressure(623.15), 623.15));
}

// Above 623.15 K: the region-3 density that gives ps back, on the stable branch of each
// line, and the region-3 properties at it.
TEST(SaturatedStates, RegionThreeAboveTheBoundary) {
  for (double T = std::nextafter(623.15, 700.0); T < 647.0959; T += 0.173) {
    CalcSettings s = Settings();
    const SaturatedPoint liquid = SaturatedWaterPoint(s, T), vapour = SaturatedSteamPoint(s, T);
    ASSERT_EQ(liquid.region, 3);
    ASSERT_EQ(vapour.region, 3);
    const double ps = SaturationPressure(T);
    EXPECT_EQ(liquid.p, ps);
    for (const SaturatedPoint& at : {liquid, vapour}) {
      EXPECT_LE(std::fabs(region3::P3RT(at.rho, T) - ps), 2e-12 * ps) << T;
      StateProperties r;
      region3::AllProperties3RT(at.rho, T, r);
      EXPECT_LT(r.dvdpT, 0.0) << "mechanically stable at " << T;
    }
    EXPECT_GT(liquid.rho, kCriticalDensity) << T;
    EXPECT_LT(vapour.rho, kCriticalDensity) << T;
    for (const LineOperation& op : kOperations) {
      EXPECT_EQ(op.liquid(s, T), op.region3(liquid.rho, T)) << op.name << "' at " << T;
      EXPECT_EQ(op.vapour(s, T), op.region3(vapour.rho, T)) << op.name << "'' at " << T;
    }
    StateProperties all, region;
    EXPECT_EQ(AllPropertiesSWT(s, T, all), 1.0);
    region3::AllProperties3RT(liquid.rho, T, region);
    EXPECT_EQ(0, std::memcmp(&all, &region, sizeof all)) << T;
    // The density is always iterated: the same with the tolerance mode off.
    CalcSettings off = Settings(100, 2e-12, 0);
    EXPECT_EQ(VSWT(off, T), VSWT(s, T)) << T;
    EXPECT_EQ(HSST(off, T), HSST(s, T)) << T;
  }
}

// Across 623.15 K the two sides differ only by the small inconsistency of IF97 between
// regions 1/2 and 3.
TEST(SaturatedStates, SmallStepAt62315) {
  CalcSettings s = Settings();
  const double below = 623.15, above = std::nextafter(623.15, 700.0);
  for (const LineOperation& op : kOperations) {
    const bool caloric = std::string(op.name) == "u" || std::string(op.name) == "s" || std::string(op.name) == "h";
    const double allowed = caloric ? 5e-5 : std::string(op.name) == "v" || std::string(op.name) == "rho" ? 2e-4 : 5e-3;
    EXPECT_LT(Rel(op.liquid(s, above), op.liquid(s, below)), allowed) << op.name << "'";
    EXPECT_LT(Rel(op.vapour(s, above), op.vapour(s, below)), allowed) << op.name << "''";
  }
}

// Toward the critical point the two lines close in smoothly: liquid density falling,
// vapour density rising, evaporation heat shrinking to zero; at 647.096 K one state.
TEST(SaturatedStates, ContinuityTowardTheCriticalPoint) {
  CalcSettings s = Settings();
  double lastLiquid = kInf, lastVapour = 0, lastR = kInf;
  for (double d = 20.0; d >= 1e-4; d *= 0.8) {
    const double T = kCriticalTemperature - d;
    const double rl = DSWT(s, T), rv = DSST(s, T), r = HSST(s, T) - HSWT(s, T);
    EXPECT_LT(rl, lastLiquid) << T;
    EXPECT_GT(rv, lastVapour) << T;
    EXPECT_LT(r, lastR) << T;
    EXPECT_GT(r, 0.0) << T;
    EXPECT_GT(SSST(s, T), SSWT(s, T)) << T;
    lastLiquid = rl, lastVapour = rv, lastR = r;
  }
  EXPECT_GT(lastLiquid, kCriticalDensity);
  EXPECT_LT(lastVapour, kCriticalDensity);
  EXPECT_LT(lastLiquid - lastVapour, 5.0);
  EXPECT_LT(lastR, 1e4);
  // At Tc both auxiliary starts are 322 kg/m3, so both lines give the same state; the IF97
  // saturation pressure there (22.0640000003 MPa) lies a little above p3(322 kg/m3, Tc),
  // and on the flat critical isotherm that moves the density by under 0.2 kg/m3.
  const double Tc = kCriticalTemperature;
  EXPECT_EQ(DSWT(s, Tc), DSST(s, Tc));
  EXPECT_EQ(HSST(s, Tc) - HSWT(s, Tc), 0.0);
  EXPECT_NEAR(DSWT(s, Tc), kCriticalDensity, 0.2);
  EXPECT_NEAR(HSWT(s, Tc), region3::H3RT(kCriticalDensity, Tc), 400.0);
}

// The liquid line stays continuous and solvable up to Tc on a fine grid.
TEST(SaturatedStates, LiquidLineUpToTheCriticalPoint) {
  CalcSettings s = Settings();
  double last = kInf, lastH = 0;
  for (double T = 647.0959; T <= kCriticalTemperature; T += 1e-7) {
    const double rho = DSWT(s, T), h = HSWT(s, T);
    EXPECT_LT(rho, last + 1e-4) << T;
    EXPECT_GT(h, lastH - 1.0) << T;
    EXPECT_NEAR(rho, last == kInf ? rho : last, 0.05) << T;
    last = rho, lastH = h;
  }
}

// The vapour line up to Tc on the same grid. From about 647.095966 K the IF97 saturation
// pressure lies above the top of the region-3 isotherm's vapour branch (by under a
// millipascal), so the isotherm has no vapour root at p_s; the iteration from the auxiliary
// vapour density landed on the liquid root or found none, and just outside that band its
// last step could throw it far along the flat branch or beyond the top. The vapour density
// stays on the rising vapour branch below the critical density, continuous, with its
// pressure as near p_s as that branch comes; at Tc itself the one critical state.
TEST(SaturatedStates, VapourLineUpToTheCriticalPoint) {
  CalcSettings s = Settings();
  double last = 0;
  int band = 0;
  for (double T = 647.0959; T < kCriticalTemperature; T += 1e-7) {
    const double rho = DSST(s, T), ps = SaturationPressure(T);
    EXPECT_LT(rho, kCriticalDensity) << T;
    EXPECT_LT(rho, DSWT(s, T)) << T;
    EXPECT_GT(rho, last - 1e-4) << T;
    EXPECT_NEAR(rho, last == 0 ? rho : last, 0.05) << T;
    const double p = region3::P3RT(rho, T);
    EXPECT_NEAR(p, ps, 1e-3) << T;
    if (std::fabs(p - ps) > ps * 2e-12) ++band;
    EXPECT_GT(HSST(s, T), HSWT(s, T)) << T;
    EXPECT_GT(SSST(s, T), SSWT(s, T)) << T;
    last = rho;
  }
  EXPECT_GT(band, 300);  // the 34 microkelvin without a vapour root within the tolerance
  // The vapour-side state of the band obeys the iteration limit as every solution does.
  CalcSettings one = Settings(1);
  EXPECT_EQ(CodeOf([&] { DSST(one, kCriticalTemperature - 1e-5); }), ErrorNoRoot);
  // The band's vapour is the top of its branch only where no vapour root meets the
  // tolerance; a tighter tolerance makes no root of the branch acceptable below it.
  CalcSettings tight = Settings(100, 1e-16);
  EXPECT_EQ(CodeOf([&] { DSST(tight, kCriticalTemperature - 0.9e-3); }), ErrorNoRoot);
}

// The auxiliary densities of the 1992 release: its Table 1 values are matched by the IF97
// saturated densities to 3e-5 (liquid) and 1e-4 (vapour), and the auxiliary equations stay within 0.1 %
// of the IF97 line up to 640 K (they only start the region-3 iterations).
TEST(SaturatedStates, AuxiliaryDensitiesOf1992) {
  CalcSettings s = Settings();
  int n = 0;
  for (const test::CheckRow& row : ReadIapwsTable("sat1992_checks.csv")) {
    const double T = row.Number("in1_value"), published = row.Number("value");
    if (T >= kCriticalTemperature) continue;
    const bool liquid = row.Text("equation") == "rho_liquid_sat";
    EXPECT_LT(Rel(liquid ? DSWT(s, T) : DSST(s, T), published), liquid ? 3e-5 : 1e-4) << row.Text("equation") << " " << T;
    ++n;
  }
  EXPECT_EQ(n, 4);
  for (double T = 273.15; T <= 640.0; T += 0.5) {
    EXPECT_LT(Rel(RoughWaterDensity(T), DSWT(s, T)), 1e-3) << T;
    EXPECT_LT(Rel(RoughSteamDensity(T), DSST(s, T)), 1e-3) << T;
  }
}

// The derived operations: the isentropic exponent, the two-phase cv and the all-properties
// outputs against the single operations.
TEST(SaturatedStates, DerivedOperations) {
  for (double T : {273.15, 300.0, 373.15, 450.0, 550.0, 623.15, 625.0, 635.0, 645.0, 647.0}) {
    CalcSettings s = Settings();
    const double ps = SaturationPressure(T);
    EXPECT_EQ(KSWT(s, T), WSWT(s, T) * WSWT(s, T) / (VSWT(s, T) * ps)) << T;
    EXPECT_EQ(KSST(s, T), WSST(s, T) * WSST(s, T) / (VSST(s, T) * ps)) << T;
    EXPECT_GT(CvDPSWT(s, T), CvSWT(s, T)) << T;
    EXPECT_GT(CvDPSST(s, T), CvSST(s, T)) << T;
    for (int line = 0; line < 2; ++line) {
      StateProperties r;
      EXPECT_EQ(line ? AllPropertiesSST(s, T, r) : AllPropertiesSWT(s, T, r), 1.0);
      const LineOperation* ops = kOperations;
      auto op = [&](int i) { return line ? ops[i].vapour(s, T) : ops[i].liquid(s, T); };
      EXPECT_LT(Rel(r.v, op(0)), 1e-13) << T;
      EXPECT_LT(Rel(r.u, op(2)), 1e-12) << T;
      EXPECT_LT(Rel(r.s, op(3)), 1e-13) << T;
      EXPECT_LT(Rel(r.h, op(4)), 1e-13) << T;
      EXPECT_LT(Rel(r.dhdTp, op(5)), 1e-12) << T;
      EXPECT_LT(Rel(r.cv, op(6)), 1e-12) << T;
      EXPECT_LT(Rel(r.w, op(7)), 1e-12) << T;
      // The two-phase cv from its definition.
      const double a = SaturationPressureSlope(T);
      const double dpdTv = -r.dvdTp / r.dvdpT;
      const double cvdp = r.cv - T * r.dvdpT * (a - dpdTv) * (a - dpdTv);
      EXPECT_LT(Rel(line ? CvDPSST(s, T) : CvDPSWT(s, T), cvdp), 1e-9) << T;
    }
  }
}

// The pair of points at one temperature and h and s of a point from one call (what the
// wet-state bisection by (h,s) evaluates at every pass) are the single operations' to the
// bit, on both lines in all three regions, at the region boundary, beyond the critical
// temperature and for a NaN temperature.
TEST(SaturatedStates, PairAndJointEnthalpyEntropyHaveTheBitsOfTheSingleOperations) {
  const auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  std::vector<double> temperatures = {273.15, 273.16, 623.15, std::nextafter(623.15, 700.0), 647.0, 647.096,
                                      647.1, kNaN};
  for (int i = 0; i <= 4000; ++i) temperatures.push_back(273.15 + (647.096 - 273.15) * i / 4000.0);
  const CalcSettings s = Settings();
  for (const double T : temperatures) {
    const SaturatedPair pair = SaturatedPairAt(s, T);
    const SaturatedPoint single[] = {SaturatedWaterPoint(s, T), SaturatedSteamPoint(s, T)};
    const SaturatedPoint* paired[] = {&pair.liquid, &pair.vapour};
    for (int line = 0; line < 2; ++line) {
      const SaturatedPoint& at = *paired[line];
      EXPECT_EQ(at.region, single[line].region) << T;
      EXPECT_EQ(bits(at.p), bits(single[line].p)) << T;
      EXPECT_EQ(bits(at.rho), bits(single[line].rho)) << T;
      const EnthalpyEntropy hs = EnthalpyEntropyAt(at);
      EXPECT_EQ(bits(hs.h), bits(EnthalpyAt(at))) << T << " line " << line;
      EXPECT_EQ(bits(hs.s), bits(EntropyAt(at))) << T << " line " << line;
    }
  }
}

// The evaporation heat: a known value at the normal boiling point (IF97 h'' - h' at
// 373.15 K is 2256.47 kJ/kg) and zero at the critical point.
TEST(SaturatedStates, EvaporationHeat) {
  CalcSettings s = Settings();
  EXPECT_NEAR(HSST(s, 373.15) - HSWT(s, 373.15), 2256.47e3, 0.01e3);
  EXPECT_NEAR(HSWT(s, 373.15), 419.10e3, 0.01e3);
  EXPECT_NEAR(HSST(s, 373.15), 2675.57e3, 0.01e3);
}

// Above 647.096 K, for NaN and infinite temperatures the results are not finite, and no
// code is thrown; below 273.15 K the equations are evaluated as they stand.
TEST(SaturatedStates, OutsideTheLine) {
  for (double T : {647.1, 700.0, 1e300, kInf, -kInf, kNaN}) {
    for (const LineOperation& op : kOperations) {
      CalcSettings s = Settings();
      double liquid = 0, vapour = 0;
      EXPECT_EQ(CodeOf([&] { liquid = op.liquid(s, T); }), 0) << op.name << " " << T;
      EXPECT_EQ(CodeOf([&] { vapour = op.vapour(s, T); }), 0) << op.name << " " << T;
      EXPECT_FALSE(std::isfinite(liquid)) << op.name << " " << T;
      EXPECT_FALSE(std::isfinite(vapour)) << op.name << " " << T;
    }
  }
  CalcSettings s = Settings();
  EXPECT_TRUE(std::isfinite(HSWT(s, 260.0)));
  EXPECT_EQ(HSWT(s, 260.0), region1::H1PT(SaturationPressure(260.0), 260.0));
}

// The iteration limit applies to the region-3 density only.
TEST(SaturatedStates, IterationLimit) {
  CalcSettings one = Settings(1);
  EXPECT_EQ(CodeOf([&] { HSWT(one, 630.0); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { HSST(one, 630.0); }), ErrorNoRoot);
  StateProperties r;
  EXPECT_EQ(CodeOf([&] { AllPropertiesSST(one, 640.0, r); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { CvDPSWT(one, 640.0); }), ErrorNoRoot);
  EXPECT_EQ(CodeOf([&] { HSWT(one, 623.15); }), 0);
  CalcSettings usual = Settings();
  EXPECT_EQ(HSWT(one, 500.0), HSWT(usual, 500.0));
}

}  // namespace
}  // namespace qel::steam
