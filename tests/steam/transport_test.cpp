// Viscosity and thermal conductivity against the check values of the IAPWS releases, and
// the behaviour of the conductivity's critical enhancement at the ends of its inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/region3.h"
#include "steam/region5.h"
#include "steam/saturation.h"
#include "steam/transport.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::CheckRow;
using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

// Where the reference function changes from one density-range polynomial to the next.
constexpr double kRangeBounds[] = {0.310559006, 0.776397516, 1.242236025, 1.863354037};

// The published value and the agreement its printed digits allow.
struct Published {
  double value;
  double tolerance;
};
Published PublishedValue(const CheckRow& row) {
  const double value = row.Number("value");
  return {value, HalfUnitInLastDigit(value, static_cast<int>(row.Number("digits")))};
}

TEST(TransportViscosity, ReproducesTheCheckTableOfThe2008Release) {
  const auto rows = ReadIapwsTable("visc2008_checks.csv");
  ASSERT_EQ(rows.size(), 11u);
  for (const CheckRow& row : rows) {
    const double rho = row.Number("in1_value");
    const double T = row.Number("in2_value");
    const Published published = PublishedValue(row);
    EXPECT_NEAR(DynVisRhoT(rho, T), published.value, published.tolerance)
        << "rho = " << rho << " kg/m3, T = " << T << " K";
  }
}

// Without the critical enhancement the viscosity has no cusp at the critical point.
TEST(TransportViscosity, IsSmoothThroughTheCriticalPoint) {
  const double T = 647.096;
  const double step = 1.0;  // kg/m3
  for (double rho : {300.0, 322.0, 340.0}) {
    const double below = DynVisRhoT(rho - step, T);
    const double at = DynVisRhoT(rho, T);
    const double above = DynVisRhoT(rho + step, T);
    ASSERT_TRUE(std::isfinite(at));
    EXPECT_LT(below, at);
    EXPECT_LT(at, above);
    EXPECT_LT(std::fabs(above - 2 * at + below), 1e-4 * at) << "rho = " << rho;
  }
}

TEST(TransportConductivity, BackgroundReproducesTheCheckTableOfThe2011Release) {
  int checked = 0;
  for (const CheckRow& row : ReadIapwsTable("thcond2011_checks.csv")) {
    if (row.Text("equation") != "thcond_background_rhoT") continue;
    const double rho = row.Number("in1_value");
    const double T = row.Number("in2_value");
    const Published published = PublishedValue(row);
    EXPECT_NEAR(ThermCondBackground(rho, T), published.value, published.tolerance)
        << "rho = " << rho << " kg/m3, T = " << T << " K";
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

// The release's check values for industrial use take cp, cv and (drho/dp)_T from IF97:
// regions 1 and 2 at (p,T) (at or below 623.15 K the check states are liquid, above it
// vapour below the B23 line), region 3 at (rho,T).
TEST(TransportConductivity, WithEnhancementReproducesTheIndustrialCheckTables) {
  int checked = 0;
  for (const CheckRow& row : ReadIapwsTable("thcond2011_checks.csv")) {
    const std::string& equation = row.Text("equation");
    const double T = row.Number("in2_value");
    StateProperties properties;
    if (equation == "thcond_industrial_pT") {
      const double p = row.Number("in1_value");
      if (T <= 623.15)
        region1::AllProperties1PT(p, T, properties);
      else
        region2::AllProperties2PT(p, T, properties);
    } else if (equation == "thcond_industrial_rhoT") {
      region3::AllProperties3RT(row.Number("in1_value"), T, properties);
    } else {
      continue;
    }
    const Published published = PublishedValue(row);
    EXPECT_NEAR(ThermCond(T, properties), published.value, published.tolerance)
        << row.Text("in1") << " = " << row.Number("in1_value") << ", T = " << T << " K";
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// The reference function stands for the reduced compressibility (drho/dp)_T p_c/rho_c of
// the reference state at 1.5 Tc; along that isotherm IF97 (region 2 up to 100 MPa,
// rhor up to 0.88) must reproduce it to the fit's accuracy. This also guards the terms of
// the lowest density range, whose check values do not reach its upper end.
TEST(TransportConductivity, ReferenceFunctionIsTheIf97CompressibilityAtOneAndAHalfTc) {
  const double T = 1.5 * 647.096;
  for (double p = 0.25e6; p <= 100e6; p += 0.25e6) {
    StateProperties properties;
    region2::AllProperties2PT(p, T, properties);
    const double rho = 1.0 / properties.v;
    const double compressibility = -rho * rho * properties.dvdpT * 22.064e6 / 322.0;
    const double reducedDensity = rho / 322.0;
    const double tolerance = reducedDensity <= kRangeBounds[0] ? 1e-3 : 2.5e-3;
    EXPECT_NEAR(ThermCondReferenceCompressibility(reducedDensity) / compressibility, 1.0, tolerance)
        << "p = " << p << " Pa, rhor = " << reducedDensity;
  }
}

// A near-critical supercritical state with a compressibility well above that of the
// reference state, so that the enhancement is a sizeable part of the conductivity.
ConductivityState NearCriticalState(double rho) {
  const double reducedCompressibility = 1.5;  // (drho/dp)_T p_c / rho_c
  return {rho, 660.0, 2.0e4, 3.0e3, reducedCompressibility * 322.0 / 22.064e6};
}

TEST(TransportConductivity, EnhancementAddsToTheBackgroundNearTheCriticalPoint) {
  const ConductivityState state = NearCriticalState(322.0);
  const double background = ThermCondBackground(state.rho, state.T);
  const double lambda = ThermCond(state);
  EXPECT_GT(lambda, 1.05 * background);
  EXPECT_LT(lambda, 10 * background);
}

// The crossover function Z of the enhancement against the release's formula evaluated in
// 60-digit arithmetic (mpmath) at the same doubles y, kappa, rhor. Away from the critical
// point y is small and the formula's bracket is a difference of nearly equal terms: as
// printed, in double, it gives Z at y = 1e-5 to 1e-6 only and at 1.2e-7 to 1e-2. The
// library takes it apart into series up to y = 1/8, which give Z to a few units in the last
// place; above, the formula itself loses no more than about 1e-14 (y just above 1/8).
TEST(TransportConductivity, CrossoverFunctionIsTheReleasesToFullPrecision) {
  struct Case {
    double y, kappa, reducedDensity, Z;
  };
  const Case cases[] = {
      {1.2e-07, 0.5, 1.0, 3.8197183286280382336e-8},
      {1e-06, 0.2, 0.05, 3.1830961040013170854e-7},
      {1e-05, 0.9, 2.5, 3.1830861295029382373e-6},
      {0.0001, 0.6, 0.5, 3.1829079634333836997e-5},
      {0.001, 0.35, 1.2, 3.1806602242605916877e-4},
      {0.01, 0.75, 3.0, 3.1672335025754950909e-3},
      {0.05, 0.1, 0.3, 1.5456999671525420229e-2},
      {0.1, 0.5, 1.0, 2.9933199489722979349e-2},
      {0.125, 0.4, 0.8, 3.6781383090731275812e-2},
      {0.13, 0.4, 0.8, 3.8152696495005782647e-2},
      {0.5, 0.3, 1.1, 1.1620074802982319389e-1},
      {2.0, 0.05, 1.0, 2.3280216162126680123e-1},
  };
  for (const Case& c : cases) {
    const double tolerance = c.y <= 0.125 ? 1e-15 : 2e-14;
    EXPECT_NEAR(ThermCondCrossover(c.y, c.kappa, c.reducedDensity) / c.Z, 1.0, tolerance) << "y = " << c.y;
  }
  // No step where the series hands over to the formula.
  const double below = ThermCondCrossover(0.125, 0.4, 0.8);
  const double above = ThermCondCrossover(std::nextafter(0.125, 1.0), 0.4, 0.8);
  EXPECT_NEAR(above / below, 1.0, 2e-14);
}

TEST(TransportConductivity, BelowOneMilligramPerCubicMetreIsExactlyTheBackground) {
  for (double rho : {0.0, 1e-9, 0.99e-6}) {
    const ConductivityState state{rho, 500.0, 2000.0, 1500.0, 4.3e-9};
    EXPECT_EQ(ThermCond(state), ThermCondBackground(rho, 500.0)) << "rho = " << rho;
  }
}

// A state whose compressibility lies below the reference state's carries no enhancement:
// the result is exactly the background, not a non-finite power of a negative number.
TEST(TransportConductivity, CompressibilityBelowTheReferenceRemovesTheEnhancement) {
  for (double drhodp : {0.0, -1e-6, 1e-9}) {
    const ConductivityState state{600.0, 700.0, 5000.0, 3000.0, drhodp};
    const double lambda = ThermCond(state);
    ASSERT_TRUE(std::isfinite(lambda));
    EXPECT_EQ(lambda, ThermCondBackground(600.0, 700.0)) << "drho/dp = " << drhodp;
  }
}

// Far above its fitted densities the reference polynomial turns negative; it is then 0 and
// the conductivity stays finite.
TEST(TransportConductivity, NegativeReferenceFunctionIsTakenAsZero) {
  const double reducedDensity = 8.0;
  EXPECT_EQ(ThermCondReferenceCompressibility(reducedDensity), 0.0);
  const ConductivityState state{reducedDensity * 322.0, 700.0, 3000.0, 2500.0, 1e-9};
  EXPECT_TRUE(std::isfinite(ThermCond(state)));
  EXPECT_GT(ThermCond(state), ThermCondBackground(state.rho, state.T));
}

// The reference function is one polynomial per density range, and the fit joins its
// pieces to within 0.17 %. A wrong sign in any coefficient breaks a join by 2.7 % or more,
// except in the rhor^5 term of the lowest range, whose share at its boundary is 0.1 %;
// the check values do not reach every range, so this is their guard.
TEST(TransportConductivity, ReferenceFunctionIsContinuousAcrossItsDensityRanges) {
  for (double bound : kRangeBounds) {
    const double below = ThermCondReferenceCompressibility(bound);
    const double above = ThermCondReferenceCompressibility(std::nextafter(bound, 10.0));
    EXPECT_GT(below, 0.0);
    EXPECT_NEAR(above / below, 1.0, 2e-3) << "bound rhor = " << bound;
  }
}

TEST(TransportConductivity, IsContinuousAcrossTheDensityRangesOfTheReferenceFunction) {
  for (double bound : kRangeBounds) {
    const double rho = bound * 322.0;
    const double below = ThermCond(NearCriticalState(rho));
    const double above = ThermCond(NearCriticalState(std::nextafter(rho, 1e4)));
    EXPECT_NEAR(above / below, 1.0, 1e-3) << "bound rho = " << rho << " kg/m3";
  }
}

// The all-properties outputs carry v, cv, (dv/dp)_T and cp = (dh/dT)_p; the density and its
// pressure derivative follow from v.
TEST(TransportConductivity, TakesTheStateFromAllPropertiesOutputs) {
  StateProperties properties{};
  properties.v = 1.0 / 400.0;
  properties.cv = 3100.0;
  properties.dvdpT = -2.5e-11;
  properties.dhdTp = 9000.0;
  const double rho = 400.0;
  const ConductivityState state{rho, 655.0, 9000.0, 3100.0, -rho * rho * -2.5e-11};
  EXPECT_EQ(ThermCond(655.0, properties), ThermCond(state));
}

// ---- The sums evaluated nested, against the tables of the releases. ----

// sum c rows(i, j) a^i b^j in long double over the rows of one table file.
struct TableRow {
  int i, j;
  long double c;
};
std::vector<TableRow> ReadRows(const std::string& file, const char* i, const char* j, const char* c) {
  std::vector<TableRow> rows;
  for (const CheckRow& row : ReadIapwsTable(file))
    rows.push_back({static_cast<int>(row.Number(i)), j ? static_cast<int>(row.Number(j)) : 0, std::stold(row.Text(c))});
  return rows;
}
long double Sum(const std::vector<TableRow>& rows, long double a, long double b) {
  long double sum = 0;
  for (const TableRow& r : rows) sum += r.c * std::pow(a, r.i) * std::pow(b, r.j);
  return sum;
}

// The library evaluates the sums of both formulations nested (Horner's rule), which rounds
// differently from adding up the powers. Over the range of the formulations (up to
// 1200 kg/m3, 273.15 K to 1173.15 K) the results agree with the sums of the tables,
// evaluated here in long double, to 1e-13 relative: the sums carry a few units of 1e-16 of
// their largest terms, which the exponential multiplies by rhor times the sum's size.
TEST(TransportNested, ViscosityAndBackgroundAreTheSumsOfTheirTables) {
  const auto diluteH = ReadRows("visc2008_table1_H.csv", "i", nullptr, "H");
  const auto residualH = ReadRows("visc2008_table2_Hij.csv", "i", "j", "H");
  const auto diluteL = ReadRows("thcond2011_table1_L.csv", "k", nullptr, "L");
  const auto residualL = ReadRows("thcond2011_table2_Lij.csv", "i", "j", "L");
  ASSERT_EQ(diluteH.size(), 4u);
  ASSERT_EQ(residualH.size(), 21u);
  ASSERT_EQ(diluteL.size(), 5u);
  ASSERT_EQ(residualL.size(), 30u);  // with L34 = L35 = 0
  double worst = 0;
  for (double T = 273.15; T <= 1173.15; T += 22.5) {
    for (double rho = 0; rho <= 1200; rho += 30) {
      const long double Tr = T / 647.096L, rhor = rho / 322.0L;
      const long double mu = 1e-4L * std::sqrt(Tr) / Sum(diluteH, 1 / Tr, 1) *
                             std::exp(rhor * Sum(residualH, 1 / Tr - 1, rhor - 1));
      const long double lambda = std::sqrt(Tr) / Sum(diluteL, 1 / Tr, 1) *
                                 std::exp(rhor * Sum(residualL, 1 / Tr - 1, rhor - 1)) * 0.001L;
      const double muRelative = static_cast<double>(std::fabs(DynVisRhoT(rho, T) / mu - 1));
      const double lambdaRelative = static_cast<double>(std::fabs(ThermCondBackground(rho, T) / lambda - 1));
      EXPECT_LT(muRelative, 1e-13) << "rho = " << rho << " kg/m3, T = " << T << " K";
      EXPECT_LT(lambdaRelative, 1e-13) << "rho = " << rho << " kg/m3, T = " << T << " K";
      worst = std::fmax(worst, std::fmax(muRelative, lambdaRelative));
    }
  }
  EXPECT_GT(worst, 0.0);  // the grid is evaluated at all
}

// The reference function, one polynomial per range of rhor (the columns j of A_ij).
TEST(TransportNested, ReferenceFunctionIsThePolynomialOfItsRange) {
  std::vector<TableRow> columns[6];
  for (const TableRow& r : ReadRows("thcond2011_Aij.csv", "i", "j", "A")) columns[r.j].push_back({r.i, 0, r.c});
  const double bounds[] = {0, kRangeBounds[0], kRangeBounds[1], kRangeBounds[2], kRangeBounds[3], 3.5};
  for (int range = 1; range <= 5; ++range) {
    ASSERT_EQ(columns[range].size(), 6u);
    for (int k = 1; k <= 9; ++k) {
      const double rhor = bounds[range - 1] + (bounds[range] - bounds[range - 1]) * k / 10;
      const long double zeta = 1 / Sum(columns[range], rhor, 1);
      if (zeta <= 0) continue;  // taken as 0 there
      EXPECT_NEAR(ThermCondReferenceCompressibility(rhor) / zeta, 1.0, 1e-14) << "rhor = " << rhor;
    }
  }
}

// At 0 K, at an infinite density or temperature and at NaN the formulations have no value;
// the result is NaN (which the API frame reports), not the number an exponential would make
// of the infinite sums.
TEST(TransportConductivity, HasNoValueWhereTheFormulationsAreUndefined) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double states[][2] = {{600, 0}, {600, -0.0}, {kInf, 600}, {600, kInf}, {kNaN, 600}, {600, kNaN}, {0, 0}};
  for (const auto& st : states) {
    const double rho = st[0], T = st[1];
    EXPECT_FALSE(std::isfinite(DynVisRhoT(rho, T))) << rho << " " << T;
    EXPECT_FALSE(std::isfinite(ThermCondBackground(rho, T))) << rho << " " << T;
    EXPECT_FALSE(std::isfinite(ThermCond(ConductivityState{rho, T, 4000, 3000, 1e-6}))) << rho << " " << T;
  }
}

// ---- The conductivity of each region's equation. ----

// Each region gives the conductivity from one evaluation of its equation; it is the
// conductivity of its all-properties outputs. Region 3 takes the same sums bit for bit;
// regions 1, 2 and 5 evaluate the four derivatives the conductivity reads nested (to
// rounding the sums of the all-properties operation), so the two agree to 1e-13 relative:
// the density carries a few units of 1e-16 into the background's exponential, and near
// the critical point the enhancement amplifies the heat capacities' rounding.
TEST(TransportConductivity, EachRegionGivesTheConductivityOfItsAllPropertiesOutputs) {
  struct Case {
    const char* region;
    double (*conductivity)(double, double);
    double (*all)(double, double, StateProperties&);
    double p0, p1, T0, T1;
  };
  const Case cases[] = {
      {"1", region1::ThermCond1PT, region1::AllProperties1PT, 1e6, 100e6, 273.16, 623.15},
      {"2", region2::ThermCond2PT, region2::AllProperties2PT, 1e3, 20e6, 650, 1073.15},
      {"2 near the saturation line", region2::ThermCond2PT, region2::AllProperties2PT, 12e6, 16.5e6, 1, 30},
      {"5", region5::ThermCond5PT, region5::AllProperties5PT, 1e5, 50e6, 1073.15, 2273.15},
  };
  for (const Case& c : cases) {
    int enhanced = 0;
    for (int i = 0; i <= 12; ++i) {
      for (int j = 0; j <= 12; ++j) {
        const double p = c.p0 + (c.p1 - c.p0) * i / 12;
        double T = c.T0 + (c.T1 - c.T0) * j / 12;
        if (c.T0 < 273) T += SaturationTemperature(p);  // kelvin above the line
        else if (c.region[0] == '2' && p > 16.5e6 && T < 700) continue;  // region 3 there
        StateProperties out;
        c.all(p, T, out);
        const double want = ThermCond(T, out);
        EXPECT_NEAR(c.conductivity(p, T), want, 1e-13 * want) << "region " << c.region << " at " << p << " Pa " << T << " K";
        enhanced += want != ThermCondBackground(1 / out.v, T);
      }
    }
    // Also where the enhancement counts (region 5 is everywhere below the reference state).
    if (c.region[0] != '5') EXPECT_GT(enhanced, 0) << "region " << c.region;
  }
  for (double rho : {100.0, 322.0, 500.0, 700.0}) {
    for (double T : {630.0, 647.1, 660.0, 750.0}) {
      StateProperties out;
      region3::AllProperties3RT(rho, T, out);
      EXPECT_EQ(region3::ThermCond3RT(rho, T), ThermCond(T, out)) << rho << " kg/m3 " << T << " K";
    }
  }
}

// ---- IAPS 1985 equation for industrial use. ----

// No check values of the 1985 equation are published; it must agree with the 2011
// formulation within the 1985 equation's uncertainty at states of liquid, vapour and
// supercritical water away from the critical point, where the 2011 enhancement is small.
TEST(TransportIndustrial, AgreesWithThe2011FormulationAwayFromTheCriticalPoint) {
  struct State {
    double rho, T, tolerance;
  };
  const State states[] = {
      {1000.0, 300.0, 0.01}, {1000.0, 350.0, 0.01}, {950.0, 400.0, 0.01},  {850.0, 500.0, 0.02},
      {700.0, 600.0, 0.02},  {0.5, 400.0, 0.01},    {0.5, 500.0, 0.01},    {5.0, 500.0, 0.03},
      {5.0, 600.0, 0.03},    {50.0, 700.0, 0.03},   {100.0, 800.0, 0.03},  {300.0, 800.0, 0.06},
      {0.5, 1000.0, 0.03},   {50.0, 1000.0, 0.04},  {200.0, 1000.0, 0.07},
  };
  for (const State& s : states) {
    const double reference = ThermCondBackground(s.rho, s.T);
    EXPECT_NEAR(ThermCondIndustrial(s.rho, s.T) / reference, 1.0, s.tolerance)
        << "rho = " << s.rho << " kg/m3, T = " << s.T << " K";
  }
}

// Near the critical point its own enhancement term raises it above the background, but
// not up to the 2011 formulation's peak (the published 1.24182415 W/(m K) at 322 kg/m3 and
// 647.35 K).
TEST(TransportIndustrial, RisesAboveTheBackgroundNearTheCriticalPoint) {
  const double lambda = ThermCondIndustrial(322.0, 647.35);
  EXPECT_GT(lambda, 2.0 * ThermCondBackground(322.0, 647.35));
  EXPECT_LT(lambda, 1.24182415);
}

TEST(TransportIndustrial, IsFiniteAtZeroDensityAndNotFiniteBelow) {
  EXPECT_TRUE(std::isfinite(ThermCondIndustrial(0.0, 500.0)));
  EXPECT_NEAR(ThermCondIndustrial(0.0, 500.0) / ThermCondBackground(0.0, 500.0), 1.0, 0.01);
  EXPECT_FALSE(std::isfinite(ThermCondIndustrial(-1.0, 500.0)));
}

// The saturation lines use the 1985 equation, the single-phase states the 2011 one: the
// same saturated-liquid state gives two close but different conductivities.
TEST(TransportIndustrial, DiffersFromThe2011FormulationAtTheSameState) {
  const double rho = 958.35;  // saturated liquid near 373.15 K
  const double T = 373.15;
  const double industrial = ThermCondIndustrial(rho, T);
  const double formulation2011 = ThermCondBackground(rho, T);
  EXPECT_NE(industrial, formulation2011);
  EXPECT_NEAR(industrial / formulation2011, 1.0, 0.01);
}

}  // namespace
}  // namespace qel::steam
