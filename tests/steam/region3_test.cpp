// IAPWS-IF97 region 3: the published check values at (rho,T) and through (p,T), the choice
// and quality of the start volumes, the density solver on a grid across the region (both
// sides of the critical point, next to the saturation line) and its behaviour under the
// iteration limit and the tolerance.
#include "steam/region3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "numeric/power_sum.h"
#include "steam/b23.h"
#include "steam/saturation.h"
#include "steam/water_constants.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::HalfUnitInLastDigit;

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

// The error code an operation throws, or 0.
std::int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

// (dp/drho)_T of the basic equation.
double PressureSlope(double rho, double T) {
  StateProperties r;
  region3::AllProperties3RT(rho, T, r);
  return -1.0 / (rho * rho * r.dvdpT);
}

std::vector<test::CheckRow> Table33() {
  std::vector<test::CheckRow> rows;
  for (const test::CheckRow& row : test::ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") == "region3_rhoT") rows.push_back(row);
  }
  return rows;
}

// ---------------------------------------------------------------- published values

double SingleProperty(const std::string& q, double rho, double T) {
  if (q == "p") return region3::P3RT(rho, T);
  if (q == "h") return region3::H3RT(rho, T);
  if (q == "u") return region3::U3RT(rho, T);
  if (q == "s") return region3::S3RT(rho, T);
  if (q == "cp") return region3::Cp3RT(rho, T);
  if (q == "w") return region3::W3RT(rho, T);
  ADD_FAILURE() << "unknown quantity " << q;
  return kNaN;
}

// The same quantity from the all-properties pass (the pressure is not among its outputs).
double AllPropertiesValue(const std::string& q, double rho, double T) {
  StateProperties r;
  EXPECT_EQ(region3::AllProperties3RT(rho, T, r), 1.0);
  if (q == "h") return r.h;
  if (q == "u") return r.u;
  if (q == "s") return r.s;
  if (q == "cp") return r.dhdTp;
  if (q == "w") return r.w;
  return region3::P3RT(rho, T);
}

TEST(Region3Table33, EveryPublishedDigitAtRhoT) {
  const std::vector<test::CheckRow> rows = Table33();
  ASSERT_EQ(rows.size(), 18u);  // p, h, u, s, cp, w at three states
  for (const test::CheckRow& row : rows) {
    const std::string q = row.Text("quantity");
    const double rho = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    const double allowed = HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits")));
    EXPECT_NEAR(SingleProperty(q, rho, T), published, allowed) << q << " at rho " << rho << ", T " << T;
    EXPECT_NEAR(AllPropertiesValue(q, rho, T), published, allowed)
        << q << " (all properties) at rho " << rho << ", T " << T;
  }
}

// At the published pressures the solver must return the published densities, to the
// width that the printed digits of p leave: half a unit of p over (dp/drho)_T.
TEST(Region3Table33, DensitySolverReturnsThePublishedDensities) {
  int states = 0;
  for (const test::CheckRow& row : Table33()) {
    if (row.Text("quantity") != "p") continue;
    ++states;
    const double rho = row.Number("in1_value"), T = row.Number("in2_value");
    const double p = row.Number("value");
    const double allowed =
        HalfUnitInLastDigit(p, static_cast<int>(row.Number("digits"))) / PressureSlope(rho, T) +
        rho * 1e-12;
    CalcSettings s = Settings();
    EXPECT_NEAR(region3::D3PT(s, p, T), rho, allowed) << "start fit, T " << T;
    for (double start : {0.8 * rho, 1.1 * rho}) {
      EXPECT_NEAR(region3::DensityRegion3(s, p, T, start), rho, allowed) << "start " << start;
    }
    StateProperties atPT, atRhoT;
    EXPECT_EQ(region3::AllProperties3PT(s, p, T, atPT), 1.0);
    region3::AllProperties3RT(rho, T, atRhoT);
    // (dh/drho)_T = (dh/dp)_T (dp/drho)_T carries the density width over to h.
    EXPECT_NEAR(atPT.h, atRhoT.h, std::fabs(allowed * atRhoT.dhdpT * PressureSlope(rho, T)) + 1e-6);
    EXPECT_NEAR(atPT.v, 1.0 / rho, allowed / (rho * rho));
  }
  EXPECT_EQ(states, 3);
}

// ---------------------------------------------------------------- start volumes

using Fit = double (*)(double, double);
constexpr Fit kFits[] = {nullptr,
                         region3::InitialVolumeFit1,
                         region3::InitialVolumeFit2,
                         region3::InitialVolumeFit3,
                         region3::InitialVolumeFit4,
                         region3::InitialVolumeFit5,
                         region3::InitialVolumeFit6,
                         region3::InitialVolumeFit7};

struct FitChoice {
  double p, T;
  int fit;
};

TEST(Region3StartVolume, EachPartOfThePlaneTakesItsFit) {
  const FitChoice cases[] = {
      {25e6, 650, 5},        // 24 to 40 MPa, below 654.313191168 K
      {25e6, 700, 6},        // 24 to 40 MPa, below the line L(T)
      {35e6, 690, 5},        // 24 to 40 MPa, above L(T) (L(690 K) = 33.6 MPa)
      {30e6, 720, 6},        // 24 to 40 MPa, beyond 713.959399168 K
      {24e6, 654.3, 5},      // 24 MPa belongs to the band above
      {24e6, 654.4, 6},      // L(654.4 K) = 24.02 MPa lies above p
      {23e6, 650, 2},        // above pc and Tc, above L (L(650 K) = 22.843 MPa)
      {23e6, 700, 3},        // above pc and Tc, beyond 654.313191168 K
      {22.5e6, 649, 3},      // above pc and Tc, below L (L(649 K) = 22.575 MPa)
      {21e6, 640, 1},        // above ps(640 K) = 20.266 MPa
      {20e6, 640, 4},        // below ps(640 K)
      {22.1e6, 647.0, 1},    // above pc below Tc
      {22.064e6, 650, 4},    // pc itself above Tc
      {21e6, 660, 4},        // below pc above Tc
      {40e6, 700, 7},        // 40 MPa and above
      {100e6, 863.15, 7},
  };
  for (const FitChoice& c : cases) {
    EXPECT_EQ(region3::InitialVolumeRegion3(c.p, c.T), kFits[c.fit](c.p, c.T))
        << "p " << c.p << ", T " << c.T << " should take fit " << c.fit;
  }
}

// At the critical point Q = 0: every root is zero, the non-negative branch is taken and
// fits 1 to 6 all return the critical volume.
TEST(Region3StartVolume, NearCriticalFitsMeetAtTheCriticalVolume) {
  for (int fit = 1; fit <= 6; ++fit) {
    EXPECT_EQ(kFits[fit](kCriticalPressure, kCriticalTemperature), kCriticalVolume) << "fit " << fit;
  }
}

// ---------------------------------------------------------------- grid across the region

// States of region 3 on a grid: 623.15 K to 863.15 K, the B23 line to 100 MPa, densest
// around the critical point, plus pressures just above and below the saturation line.
struct GridState {
  double p, T;
  int side;  // +1 liquid side of the saturation line, -1 vapour side, 0 above Tc or away
};

std::vector<GridState> RegionGrid() {
  const double temperatures[] = {623.15, 625,     630,    635,   640,   643,   645,   646,
                                 646.9,  647.0,   647.09, 647.1, 647.2, 648,   650,   652,
                                 654.3,  655,     660,    670,   680,   690,   700,   713.96,
                                 720,    750,     780,    800,   830,   860,   863.15};
  const double pressuresMPa[] = {16.6, 17,   18, 19, 20, 20.5, 21, 21.5, 22, 22.064,
                                 22.1, 22.5, 23, 24, 25, 27,   30, 35,   39.99, 40,
                                 45,   50,   60, 70, 80, 90,   100};
  std::vector<GridState> states;
  for (double T : temperatures) {
    const double pB23 = B23Pressure(T);
    const bool subcritical = T < kCriticalTemperature;
    const double ps = subcritical ? SaturationPressure(T) : 0;
    for (double pMPa : pressuresMPa) {
      const double p = pMPa * 1e6;
      if (p < pB23 || (subcritical && std::fabs(p - ps) < 1e-3 * ps)) continue;
      states.push_back({p, T, 0});
    }
    if (!subcritical) continue;
    for (double offset : {1e-7, 1e-5, 1e-3}) {
      if (ps * (1 - offset) >= pB23) states.push_back({ps * (1 - offset), T, -1});
      states.push_back({ps * (1 + offset), T, +1});
    }
  }
  return states;
}

// The saturated densities of the basic equation at ps(T), from the auxiliary densities.
struct Saturated {
  double liquid, vapour;
};
Saturated SaturatedDensities(double T) {
  CalcSettings s = Settings();
  const double ps = SaturationPressure(T);
  return {region3::DensityRegion3(s, ps, T, RoughWaterDensity(T)),
          region3::DensityRegion3(s, ps, T, RoughSteamDensity(T))};
}

TEST(Region3Grid, DensityGivesThePressureBackOnAStableBranch) {
  const std::vector<GridState> grid = RegionGrid();
  ASSERT_GT(grid.size(), 500u);
  for (const GridState& g : grid) {
    CalcSettings s = Settings();
    const double rho = region3::D3PT(s, g.p, g.T);
    const std::string at = "p " + std::to_string(g.p) + ", T " + std::to_string(g.T);
    ASSERT_GT(rho, 0.0) << at;
    EXPECT_LE(std::fabs(region3::P3RT(rho, g.T) - g.p), g.p * s.m_tolerance) << at;
    EXPECT_GT(PressureSlope(rho, g.T), 0.0) << "mechanically unstable root at " << at;
    // The start fit is close, which also guards its coefficients and signs; within 0.5 K
    // and 0.1 MPa of the critical point it is looser.
    const bool nearCritical = std::fabs(g.T - kCriticalTemperature) < 0.5 &&
                              std::fabs(g.p - kCriticalPressure) < 0.1e6;
    EXPECT_LT(std::fabs(region3::InitialVolumeRegion3(g.p, g.T) * rho - 1.0), nearCritical ? 1e-2 : 2e-3)
        << at;
    if (g.side != 0) {
      const Saturated sat = SaturatedDensities(g.T);
      if (g.side > 0) {
        EXPECT_GE(rho, sat.liquid) << "liquid side at " << at;
      } else {
        EXPECT_LE(rho, sat.vapour) << "vapour side at " << at;
      }
    }
  }
}

TEST(Region3Grid, SaturatedDensitiesFromTheAuxiliaryStarts) {
  for (double T : {624.0, 630.0, 640.0, 645.0, 647.0, 647.09}) {
    const double ps = SaturationPressure(T);
    const Saturated sat = SaturatedDensities(T);
    EXPECT_GT(sat.liquid, kCriticalDensity) << T;
    EXPECT_LT(sat.vapour, kCriticalDensity) << T;
    for (double rho : {sat.liquid, sat.vapour}) {
      EXPECT_LE(std::fabs(region3::P3RT(rho, T) - ps), ps * 2e-12) << T;
      EXPECT_GT(PressureSlope(rho, T), 0.0) << T;
    }
  }
}

// The all-properties outputs against the single properties, and the derivatives of
// (p,T) against central differences through the density solver.
TEST(Region3Grid, AllPropertiesAgreeWithSinglePropertiesAndDifferences) {
  const double states[][2] = {{25.5837018e6, 650}, {22.2930643e6, 650}, {78.3095639e6, 750},
                              {21e6, 640},         {22.5e6, 648},       {35e6, 700}};
  for (const auto& st : states) {
    const double p = st[0], T = st[1];
    CalcSettings s = Settings();
    const double rho = region3::D3PT(s, p, T);
    StateProperties r;
    region3::AllProperties3PT(s, p, T, r);
    const auto rel = [](double a, double b) { return std::fabs(a - b) / std::fabs(b); };
    EXPECT_LT(rel(r.h, region3::H3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(r.s, region3::S3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(r.u, region3::U3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(r.cv, region3::Cv3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(r.w, region3::W3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(r.dhdTp, region3::Cp3RT(rho, T)), 1e-13);
    EXPECT_LT(rel(region3::JouleThompson3RT(rho, T), (T * r.dvdTp - r.v) / r.dhdTp), 1e-11);

    // Central differences at constant T and at constant p.
    const double dp = 1e-5 * p, dT = 1e-3;
    StateProperties pUp, pDown, tUp, tDown;
    region3::AllProperties3PT(s, p + dp, T, pUp);
    region3::AllProperties3PT(s, p - dp, T, pDown);
    region3::AllProperties3PT(s, p, T + dT, tUp);
    region3::AllProperties3PT(s, p, T - dT, tDown);
    const struct {
      const char* what;
      double analytic, up, down, step;
    } derivatives[] = {
        {"dv/dp", r.dvdpT, pUp.v, pDown.v, dp},  {"du/dp", r.dudpT, pUp.u, pDown.u, dp},
        {"ds/dp", r.dsdpT, pUp.s, pDown.s, dp},  {"dh/dp", r.dhdpT, pUp.h, pDown.h, dp},
        {"dv/dT", r.dvdTp, tUp.v, tDown.v, dT},  {"du/dT", r.dudTp, tUp.u, tDown.u, dT},
        {"ds/dT", r.dsdTp, tUp.s, tDown.s, dT},  {"cp", r.dhdTp, tUp.h, tDown.h, dT},
    };
    for (const auto& d : derivatives) {
      EXPECT_LT(rel((d.up - d.down) / (2 * d.step), d.analytic), 1e-5)
          << d.what << " at p " << p << ", T " << T;
    }
  }
}

// ---------------------------------------------------------------- solver settings

enum class Start { Fit, Solution, Given };

struct SolverCase {
  const char* what;
  int maxIteration;
  double tolerance;
  double p, T;
  Start start;
  double rho0;        // for Start::Given
  std::int32_t code;  // 0: converges to a positive density that gives p back
  double root;        // for code 0: the density it must reach (0: that of the start fit)
};

// The root that Newton's method reaches from rho0 under the default settings.
double RootFrom(double p, double T, double rho0) {
  CalcSettings s = Settings();
  return region3::DensityRegion3(s, p, T, rho0);
}

TEST(Region3Solver, IterationLimitAndToleranceRules) {
  const double p = 25e6, T = 650;
  const SolverCase cases[] = {
      {"limit 1 fails on its first pass", 1, 2e-12, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"limit 1 fails even at the solution", 1, 2e-12, p, T, Start::Solution, 0, ErrorNoRoot, 0},
      {"limit 2 from the fit", 2, 2e-12, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"limit 2 accepts a start that already meets the test", 2, 2e-12, p, T, Start::Solution, 0, 0, 0},
      {"limit 0", 0, 2e-12, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"negative limit", -5, 2e-12, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"default limit", 100, 2e-12, p, T, Start::Fit, 0, 0, 0},
      {"loose tolerance", 100, 1e-3, p, T, Start::Fit, 0, 0, 0},
      {"a tolerance that cannot be met", 100, -1.0, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"NaN pressure", 100, 2e-12, kNaN, T, Start::Given, 500, ErrorNoRoot, 0},
      {"NaN temperature", 100, 2e-12, p, kNaN, Start::Given, 500, ErrorNoRoot, 0},
      {"NaN start", 100, 2e-12, p, T, Start::Given, kNaN, ErrorNoRoot, 0},
      {"NaN tolerance", 100, kNaN, p, T, Start::Fit, 0, ErrorNoRoot, 0},
      {"infinite start", 100, 2e-12, p, T, Start::Given, kInf, ErrorNoRoot, 0},
      {"infinite pressure", 100, 2e-12, kInf, T, Start::Given, 500, ErrorNoRoot, 0},
      {"zero temperature", 100, 2e-12, p, 0.0, Start::Given, 500, ErrorNoRoot, 0},
      // A full Newton step from 210 kg/m3 would go to -19 kg/m3; damped, it reaches the
      // root that the start fit leads to.
      {"damped step", 100, 2e-12, 20e6, 650, Start::Given, 210, 0, 0},
      // Fit 3 outside its part of the plane (this state lies beyond the B23 line) gives a
      // negative volume; Newton steps from it to positive densities and converges to the
      // root that fit 6 leads to.
      {"negative start", 100, 2e-12, 23e6, 700, Start::Fit, 0, 0,
       RootFrom(23e6, 700, 1.0 / region3::InitialVolumeFit6(23e6, 700))},
  };
  for (const SolverCase& c : cases) {
    CalcSettings s = Settings(c.maxIteration, c.tolerance);
    CalcSettings reference = Settings();
    double rho0 = c.rho0;
    if (c.start == Start::Fit) rho0 = 1.0 / region3::InitialVolumeRegion3(c.p, c.T);
    if (c.start == Start::Solution) rho0 = region3::D3PT(reference, c.p, c.T);
    double rho = kNaN;
    EXPECT_EQ(CodeOf([&] { rho = region3::DensityRegion3(s, c.p, c.T, rho0); }), c.code) << c.what;
    if (c.code != 0) continue;
    EXPECT_GT(rho, 0.0) << c.what;
    EXPECT_LE(std::fabs(region3::P3RT(rho, c.T) - c.p), c.p * c.tolerance) << c.what;
    EXPECT_GT(PressureSlope(rho, c.T), 0.0) << c.what;
    if (c.tolerance <= 2e-12) {
      const double root = c.root != 0 ? c.root : region3::D3PT(reference, c.p, c.T);
      EXPECT_NEAR(rho, root, root * 1e-9) << c.what;
    }
  }
  const double damped = 210.0;
  ASSERT_LE(damped - (region3::P3RT(damped, 650) - 20e6) / PressureSlope(damped, 650), 0.0)
      << "the damped-step case no longer overshoots";
  ASSERT_LT(region3::InitialVolumeFit3(23e6, 700), 0.0) << "the negative-start case has a positive start";
}

// From the fits the solver needs a few passes: every limit below that fails, every limit
// above succeeds with the same result.
TEST(Region3Solver, PassesNeededFromTheFit) {
  for (const GridState& g : {GridState{25e6, 650, 0}, GridState{21e6, 640, 0}, GridState{60e6, 750, 0},
                             GridState{22.064e6, 647.096, 0}}) {
    const double rho0 = 1.0 / region3::InitialVolumeRegion3(g.p, g.T);
    int firstSuccess = 0;
    for (int limit = 1; limit <= 100 && firstSuccess == 0; ++limit) {
      CalcSettings s = Settings(limit);
      if (CodeOf([&] { region3::DensityRegion3(s, g.p, g.T, rho0); }) == 0) firstSuccess = limit;
    }
    EXPECT_GE(firstSuccess, 3) << "limits 1 and 2 must fail from a start fit, p " << g.p;
    EXPECT_LE(firstSuccess, 30) << g.p;
    CalcSettings atLimit = Settings(firstSuccess), roomy = Settings(100);
    EXPECT_EQ(region3::DensityRegion3(atLimit, g.p, g.T, rho0),
              region3::DensityRegion3(roomy, g.p, g.T, rho0));
  }
}

TEST(Region3Solver, ToleranceModeOffTakesTheFitAlone) {
  for (const GridState& g : {GridState{25e6, 650, 0}, GridState{23e6, 650, 0}, GridState{60e6, 750, 0}}) {
    CalcSettings off = Settings(1, 2e-12, 0);  // limit 1: any iteration would fail
    const double fitted = 1.0 / region3::InitialVolumeRegion3(g.p, g.T);
    EXPECT_EQ(region3::D3PT(off, g.p, g.T), fitted);
    StateProperties atPT, atFit;
    region3::AllProperties3PT(off, g.p, g.T, atPT);
    region3::AllProperties3RT(fitted, g.T, atFit);
    EXPECT_EQ(atPT.v, atFit.v);
    EXPECT_EQ(atPT.h, atFit.h);
    EXPECT_EQ(atPT.dhdTp, atFit.dhdTp);
  }
}

// ---------------------------------------------------------------- kernel pieces used here

constexpr Term kSample[] = {{0, 2, 1.5}, {2, 0, -0.25}, {2, 3, 2.0}, {3, 1, 0.5}, {0, 0, 4.0}};
constexpr Term3 kSample3[] = {{0, 1, 2, 1.5}, {2, 0, 0, -0.25}, {1, 3, 4, 2.0}, {0, 0, 0, 4.0}};

TEST(Region3Kernel, CollapsedAndThreeVariableSumsEqualTheTermSums) {
  const double x = 0.7, y = 1.3, z = -0.4;
  const Powers<0, 3> px(x), py(y);
  const std::array<double, 4> c = CoefficientsInX<kSample>(py);
  double collapsed = 0, direct = 0;
  for (int k = 0; k <= 3; ++k) collapsed += c[k] * std::pow(x, k);
  for (const Term& t : kSample) direct += t.n * std::pow(x, t.I) * std::pow(y, t.J);
  EXPECT_NEAR(collapsed, direct, 1e-14);
  EXPECT_NEAR(collapsed, (SumTerms<kSample, kSum>(px, py).f), 1e-14);

  const Powers<0, 4> pz(z);
  double direct3 = 0;
  for (const Term3& t : kSample3) direct3 += t.n * std::pow(x, t.I) * std::pow(y, t.J) * std::pow(z, t.K);
  EXPECT_NEAR(SumTerms3<kSample3>(px, py, pz), direct3, 1e-14);
}

}  // namespace
}  // namespace qel::steam
