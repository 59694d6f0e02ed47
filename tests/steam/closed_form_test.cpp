// Surface tension, the B23 boundary, the ionisation constant and the dielectric constant
// against the check values of their IAPWS releases, and their behaviour at the ends of
// their arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "steam/b23.h"
#include "steam/dielectric.h"
#include "steam/ionization.h"
#include "steam/surface_tension.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using test::CheckRow;
using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

// Each row carries its own digit count, so the allowed difference follows the precision the table
// prints.
double Tolerance(const CheckRow& row) {
  return HalfUnitInLastDigit(row.Number("value"), static_cast<int>(row.Number("digits")));
}

// The code a call throws, or ErrorNone.
template <class F>
std::int32_t ThrownCode(F f) {
  // Only integer codes are caught. An exception of another type passes through and fails the test.
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return ErrorNone;
}

// ---- Surface tension. ----

TEST(ClosedFormSurfaceTension, ReproducesTheTableOfThe2014Release) {
  const auto rows = ReadIapwsTable("surftens2014_checks.csv");
  // The count is asserted first, because a table read as empty would let the loop pass without
  // checking anything.
  ASSERT_EQ(rows.size(), 24u);
  for (const CheckRow& row : rows) {
    const double T = row.Number("in1_value");
    EXPECT_NEAR(SurfaceTension(T), row.Number("value"), Tolerance(row)) << "T = " << T << " K";
  }
}

// The tension is exactly 0 at the critical temperature of 647.096 K. Above it the release's term 1
// - T/Tc turns negative, about -6.2e-6 at 647.1 K, and its non-integer power has no real value.
TEST(ClosedFormSurfaceTension, AtTheEndsOfTheLiquidRange) {
  EXPECT_NEAR(SurfaceTension(273.15), 0.07564766822989, 0.5e-14);
  EXPECT_EQ(SurfaceTension(647.096), 0.0);
  EXPECT_FALSE(std::isfinite(SurfaceTension(647.1)));
}

// ---- B23 boundary. ----

TEST(ClosedFormB23, ReproducesTheIf97CheckValues) {
  int checked = 0;
  for (const CheckRow& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string& equation = row.Text("equation");
    // The table holds other equations too. Counting the matching rows keeps the test from passing
    // when none is found.
    if (equation != "pB23_T" && equation != "TB23_p") continue;
    const double input = row.Number("in1_value");
    const double value = equation == "pB23_T" ? B23Pressure(input) : B23Temperature(input);
    EXPECT_NEAR(value, row.Number("value"), Tolerance(row)) << equation << "(" << input << ")";
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

TEST(ClosedFormB23, PassesThroughTheSaturationStateAt62315K) {
  const double ps62315 = 16529164.252621602;  // Pa
  // The tolerance is relative, here about 1.7e-7 Pa.
  EXPECT_NEAR(B23Pressure(623.15), ps62315, 1e-14 * ps62315);
  // Near the parabola's vertex the root amplifies the rounding of the pressure.
  EXPECT_NEAR(B23Temperature(ps62315), 623.15, 1e-9);
}

TEST(ClosedFormB23, TemperatureInvertsPressureAlongTheBoundary) {
  // The fixed 1e-9 K allows for the root near the vertex, where the relative part alone is
  // tighter: at 623.15 K the sum is about 1.6e-9 K.
  for (double T = 623.15; T <= 863.15; T += 20.0)
    EXPECT_NEAR(B23Temperature(B23Pressure(T)), T, 1e-12 * T + 1e-9) << "T = " << T << " K";
}

// The backward equation takes the root of the pressure's distance from the vertex, which lies near
// 13.92 MPa, so 13.9 MPa puts a negative number under it.
TEST(ClosedFormB23, TemperatureIsNotFiniteBelowTheVertexPressure) {
  EXPECT_FALSE(std::isfinite(B23Temperature(13.9e6)));
}

// ---- Ionisation constant. ----

TEST(ClosedFormIonization, ReproducesTheCheckTableOfThe2007Release) {
  CalcSettings settings;
  const CIonizationFormula formula(&settings);
  const auto rows = ReadIapwsTable("ionization2007_checks.csv");
  ASSERT_EQ(rows.size(), 5u);
  for (const CheckRow& row : rows) {
    const double rho = row.Number("in1_value");
    const double T = row.Number("in2_value");
    EXPECT_NEAR(formula.IonizationConstant(rho, T), row.Number("value"), Tolerance(row))
        << "rho = " << rho << " kg/m3, T = " << T << " K";
  }
}

TEST(ClosedFormIonization, NegativeDensityIsOutOfRangeOnlyInCheckRangeMode) {
  CalcSettings settings;
  const CIonizationFormula formula(&settings);
  // The mode is changed after the formula was built and still takes effect, so the formula reads
  // the settings at each call and they must outlive it. Zero density is the limit that still
  // passes.
  settings.m_checkRangeMode = 1;
  EXPECT_EQ(ThrownCode([&] { formula.IonizationConstant(-1.0, 300.0); }), ErrorOutOfRange);
  EXPECT_EQ(ThrownCode([&] { formula.IonizationConstant(0.0, 300.0); }), ErrorNone);
  settings.m_checkRangeMode = 0;
  // Starts finite, so a non-finite value can only come from the call.
  double pKw = 0;
  EXPECT_EQ(ThrownCode([&] { pKw = formula.IonizationConstant(-1.0, 300.0); }), ErrorNone);
  EXPECT_FALSE(std::isfinite(pKw));  // the frame reports it as bad parameters
}

// ---- Static dielectric constant. ----

// The release's table gives (p,T); the densities are those of IAPWS-95 at these states.
TEST(ClosedFormDielectric, ReproducesTheCheckTableOfThe1997Release) {
  const CDielectricFormula formula(nullptr);
  const auto rows = ReadIapwsTable("dielec1997_checks.csv");
  ASSERT_EQ(rows.size(), 10u);
  for (const CheckRow& row : rows) {
    const double rho = row.Number("rho_iapws95_kg_per_m3");
    const double T = row.Number("T");
    EXPECT_NEAR(formula.DielectricConstant(rho, T), row.Number("value"), Tolerance(row))
        << "rho = " << rho << " kg/m3, T = " << T << " K";
  }
}

// The release raises T/228 - 1 to a negative non-integer power. That base is 0 at 228 K and about
// -0.0004 at 227.9 K, but about 0.0022 at 228.5 K, where the result is finite again.
TEST(ClosedFormDielectric, IsNotFiniteAtOrBelow228K) {
  const CDielectricFormula formula(nullptr);
  for (double T : {228.0, 227.9, 200.0})
    EXPECT_FALSE(std::isfinite(formula.DielectricConstant(1000.0, T))) << "T = " << T << " K";
  EXPECT_TRUE(std::isfinite(formula.DielectricConstant(1000.0, 228.5)));
}

// At zero density the density-proportional terms A and B vanish, and the release's closed form
// reduces to (1 + sqrt(9)) / 4 = 1.
TEST(ClosedFormDielectric, IsOneInVacuum) {
  const CDielectricFormula formula(nullptr);
  EXPECT_DOUBLE_EQ(formula.DielectricConstant(0.0, 500.0), 1.0);
}

}  // namespace
}  // namespace qel::steam
