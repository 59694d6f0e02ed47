// Region 5 of IAPWS-IF97 (2007 revision): the published check values, the other outputs of
// the basic equation, the Newton solvers over the region and their behaviour under the
// settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "steam/region5.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using namespace region5;
using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

// The settings left alone, m_tolerance among them, keep the defaults of CalcSettings; the tests
// read their bounds back from s.m_tolerance instead of fixing a number.
CalcSettings MakeSettings(int toleranceMode, int checkRangeMode = 1, int maxIteration = 100) {
  CalcSettings s{};
  s.m_toleranceMode = toleranceMode;
  s.m_checkRangeMode = checkRangeMode;
  s.m_maxIteration = maxIteration;
  return s;
}

// Turns a thrown std::int32_t into a return value, with 0 standing for a call that came back
// normally. An exception of another type passes through and fails the test in gtest itself.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

double Property(const std::string& q, double p, double T) {
  if (q == "v") return V5PT(p, T);
  if (q == "h") return H5PT(p, T);
  if (q == "u") return U5PT(p, T);
  if (q == "s") return S5PT(p, T);
  if (q == "cp") return Cp5PT(p, T);
  if (q == "w") return W5PT(p, T);
  // ADD_FAILURE does not stop the test: an unknown name is reported, 0 goes back to the
  // comparison, and the loop carries on with the next row.
  ADD_FAILURE() << "no property " << q;
  return 0;
}

TEST(Region5Published, BasicEquationTable42) {
  int n = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") != "region5_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    // The bound follows from the digits the row states, so a value given with more digits is
    // checked more tightly.
    EXPECT_NEAR(Property(row.Text("quantity"), p, T), published,
                HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits"))))
        << row.Text("quantity") << " at p = " << p << ", T = " << T;
    ++n;
  }
  // Without the count a renamed equation or an empty table would skip the loop body and the test
  // would pass with nothing compared.
  EXPECT_EQ(n, 18);
}

struct StatePoint {
  double p, T;
};
// The first and last states sit on the temperature ends, 1073.15 K and 2273.15 K, so difference
// steps around them reach a little outside that range.
const StatePoint kStates[] = {{1e3, 1073.15}, {0.5e6, 1500}, {30e6, 1500}, {30e6, 2000}, {50e6, 2273.15}};

TEST(Region5Basic, AllPropertiesMatchTheSingleProperties) {
  for (const StatePoint& st : kStates) {
    StateProperties out;
    EXPECT_EQ(AllProperties5PT(st.p, st.T, out), 1.0);
    // A relative bound of 1e-14, some 45 times the double epsilon, leaves room for rounding when
    // the two routes sum in a different order, but for no real difference in the formulas.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-14 * std::fabs(b); };
    EXPECT_TRUE(near(out.v, V5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.u, U5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.s, S5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.h, H5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.cv, Cv5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.w, W5PT(st.p, st.T)));
    EXPECT_TRUE(near(out.dhdTp, Cp5PT(st.p, st.T)));
    EXPECT_TRUE(near(1.0 / out.v, D5PT(st.p, st.T)));
    // These three hold by thermodynamics: ds/dT = cp/T at constant p, the Maxwell relation ds/dp =
    // -dv/dT, and dh/dp = v - T dv/dT. EXPECT_DOUBLE_EQ allows 4 units in the last place.
    EXPECT_DOUBLE_EQ(out.dsdTp, out.dhdTp / st.T);
    EXPECT_DOUBLE_EQ(out.dsdpT, -out.dvdTp);
    EXPECT_DOUBLE_EQ(out.dhdpT, out.v - st.T * out.dvdTp);
  }
}

TEST(Region5Basic, DerivativesMatchDifferencesAndIdentities) {
  // With the range check on, a solved temperature just above 2273.15 K could be set to the end,
  // which would falsify the differences taken at the last state.
  CalcSettings s = MakeSettings(1, 0);
  for (const StatePoint& st : kStates) {
    const double p = st.p, T = st.T;
    StateProperties out;
    AllProperties5PT(p, T, out);
    // For v close to RT/p, a central difference with a relative step of 1e-5 is off by about
    // (1e-5)^2 = 1e-10, and rounding adds roughly 1e-11; both stay far below the 1e-6 allowed.
    const double dp = p * 1e-5, dT = T * 1e-5;
    EXPECT_NEAR(out.dvdpT, (V5PT(p + dp, T) - V5PT(p - dp, T)) / (2 * dp), 1e-6 * std::fabs(out.dvdpT));
    EXPECT_NEAR(out.dvdTp, (V5PT(p, T + dT) - V5PT(p, T - dT)) / (2 * dT), 1e-6 * std::fabs(out.dvdTp));
    EXPECT_NEAR(out.dhdTp, (H5PT(p, T + dT) - H5PT(p, T - dT)) / (2 * dT), 1e-6 * out.dhdTp);
    // The general relation between cv and cp. dv/dp is negative, so the added term lowers cv below
    // cp.
    EXPECT_NEAR(out.cv, out.dhdTp + T * out.dvdTp * out.dvdTp / out.dvdpT, 1e-10 * out.cv);

    // Along the isenthalp through the state (wider steps: the solved T carry the noise of
    // the stop tolerance), and along the isobar.
    const double h = H5PT(p, T), dpH = p * 1e-3;
    const double Tplus = T5PH(s, p + dpH, h).T, Tminus = T5PH(s, p - dpH, h).T;
    const double mu = (Tplus - Tminus) / (2 * dpH);
    EXPECT_NEAR(JouleThompson5PT(p, T), mu, 1e-6 * std::fabs(mu));
    // Each density is taken at its own solved temperature, so the quotient is the derivative at
    // constant h, not at constant T.
    const double drhodp = (D5PT(p + dpH, Tplus) - D5PT(p - dpH, Tminus)) / (2 * dpH);
    EXPECT_NEAR(DDDPh5PT(p, T), drhodp, 1e-6 * std::fabs(drhodp));
    const double dh = h * 1e-6;
    const double drhodh = (D5PT(p, T5PH(s, p, h + dh).T) - D5PT(p, T5PH(s, p, h - dh).T)) / (2 * dh);
    EXPECT_NEAR(DDDHp5PT(p, T), drhodh, 1e-6 * std::fabs(drhodh));
  }
}

// ---- The solvers over the region, in both tolerance modes ----

std::vector<StatePoint> RegionGrid() {
  // 41 by 41 states: temperature in even steps of 30 K, pressure in even steps of its logarithm, a
  // factor of about 1.33 each. Even steps in p would leave the dilute end almost untested.
  std::vector<StatePoint> grid;
  for (int i = 0; i <= 40; ++i) {
    for (int j = 0; j <= 40; ++j) {
      grid.push_back({std::exp(std::log(611.0) + (std::log(50e6) - std::log(611.0)) * j / 40),
                      1073.15 + 1200.0 * i / 40});
    }
  }
  return grid;
}

TEST(Region5Consistency, SolversReturnTheStateInBothToleranceModes) {
  for (int toleranceMode : {0, 1}) {
    CalcSettings s = MakeSettings(toleranceMode);
    for (const StatePoint& st : RegionGrid()) {
      const double h = H5PT(st.p, st.T), entropy = S5PT(st.p, st.T);
      const double dT = st.T * s.m_tolerance;
      EXPECT_NEAR(T5PH(s, st.p, h).T, st.T, dT) << st.p << " Pa, " << st.T << " K";
      EXPECT_NEAR(T5PS(s, st.p, entropy).T, st.T, dT) << st.p << " Pa, " << st.T << " K";
      const SolvedState solved = PT5HS(s, h, entropy);
      // The pressure bound is ten times the temperature bound because at fixed entropy a nearly
      // ideal gas has dp/p = (cp/R) dT/T. With cp near 2.6 kJ/(kg K) and R = 0.4615 kJ/(kg K) the
      // factor is about 5.7.
      EXPECT_NEAR(solved.p / st.p, 1.0, 10 * s.m_tolerance) << st.p << " Pa, " << st.T << " K";
      EXPECT_NEAR(solved.T, st.T, dT) << st.p << " Pa, " << st.T << " K";
    }
  }
}

// The start fits are only starts: tens of kelvin and percents of pressure away from the
// state, which is why the (h,s) solvers refine whatever the tolerance mode.
TEST(Region5Consistency, StartFitsAreRough) {
  double worstT = 0, worstP = 0;
  for (const StatePoint& st : RegionGrid()) {
    const double h = H5PT(st.p, st.T), s = S5PT(st.p, st.T);
    // This start sees h alone, so it cannot follow the change of temperature with pressure along
    // an isenthalp.
    worstT = std::fmax(worstT, std::fabs(StartTemperatureH(h) - st.T));
    worstP = std::fmax(worstP, std::fabs(StartPressureHS(h, s) / st.p - 1));
  }
  // Lower bounds on the worst error: a closer fit would fail here, and the statement above would
  // then need another look.
  EXPECT_GT(worstT, 50.0);
  EXPECT_GT(worstP, 0.1);
}

// ---- Solvers under the settings ----

constexpr double kUpperEnd = 2273.15;

enum class Outcome {
  kState,     // the state the inputs came from, within the tolerance
  kUpperEnd,  // exactly 2273.15 K
  kNoRoot,    // ErrorNoRoot
};

// p and T are the state the solver's input is computed from; T may lie above the region, since the
// basic equation is evaluated there too.
struct TemperatureCase {
  const char* name;
  int toleranceMode, checkRangeMode, maxIteration;
  double p, T;
  Outcome outcome;
};

// Above the upper end of the region by a multiple of the solver's stop bound T0 * tolerance,
// T0 its start from the input at the upper end.
double AboveUpperEnd(double (*start)(double), double (*property)(double, double), double p, double bounds) {
  // Takes the default tolerance, which MakeSettings does not change, so the offset is in step with
  // the solver under test. With bounds = 0.5 the state lies half a stop bound above the end.
  return kUpperEnd + bounds * start(property(p, kUpperEnd)) * CalcSettings{}.m_tolerance;
}

// The property must be the one the solver inverts, as the input is made with it at (c.p, c.T) and
// the answer is compared with c.T.
void CheckTemperatureSolver(const TemperatureCase& c, SolvedState (*solver)(const CalcSettings&, double, double),
                            double (*property)(double, double)) {
  SCOPED_TRACE(c.name);
  CalcSettings s = MakeSettings(c.toleranceMode, c.checkRangeMode, c.maxIteration);
  SolvedState solved;
  const int code = CodeOf([&] { solved = solver(s, c.p, property(c.p, c.T)); });
  // After a throw, solved was never assigned, so its fields are not looked at.
  if (c.outcome == Outcome::kNoRoot) {
    EXPECT_EQ(code, ErrorNoRoot);
    return;
  }
  ASSERT_EQ(code, 0);
  const double T = solved.T;
  if (c.outcome == Outcome::kUpperEnd) {
    EXPECT_EQ(T, kUpperEnd);
  } else {
    EXPECT_NEAR(T, c.T, c.T * s.m_tolerance);
    // Needed beside the bound above: a state half a stop bound over the end can pass EXPECT_NEAR
    // even if it was snapped.
    EXPECT_NE(T, kUpperEnd);
  }
  // A snap to the upper end is no clamp: the state's own temperature is the end.
  EXPECT_EQ(solved.region, 5);
  EXPECT_TRUE(solved.TSolved);
  EXPECT_FALSE(solved.clamped);
  EXPECT_EQ(solved.OwnT(), T);
}

// Start fit and property must belong to the same solver, or the two temperatures near the end miss
// the stop bound they are measured in. The names are string literals, so the pointers stay valid
// in the returned vector.
std::vector<TemperatureCase> TemperatureCases(double (*start)(double), double (*property)(double, double)) {
  const double above = AboveUpperEnd(start, property, 30e6, 0.5);
  const double beyond = AboveUpperEnd(start, property, 30e6, 3.0);
  return {
      {"tolerance off: iterated all the same", 0, 1, 100, 30e6, 1500, Outcome::kState},
      {"tolerance on", 1, 1, 100, 30e6, 1500, Outcome::kState},
      {"dilute steam", 1, 1, 100, 1e3, 1100, Outcome::kState},
      {"check range: just above 2273.15 K snaps to it", 1, 1, 100, 30e6, above, Outcome::kUpperEnd},
      {"no check range: just above 2273.15 K stays", 1, 0, 100, 30e6, above, Outcome::kState},
      {"check range: beyond the stop bound above 2273.15 K stays", 1, 1, 100, 30e6, beyond, Outcome::kState},
      {"check range: clearly above 2273.15 K stays", 1, 1, 100, 30e6, 2280, Outcome::kState},
      {"iteration limit 1", 1, 1, 1, 30e6, 1500, Outcome::kNoRoot},
      {"iteration limit 2", 1, 1, 2, 30e6, 1500, Outcome::kNoRoot},
  };
}

TEST(Region5Solvers, TemperatureFromPressureEnthalpy) {
  for (const TemperatureCase& c : TemperatureCases(StartTemperatureH, H5PT)) CheckTemperatureSolver(c, T5PH, H5PT);
}

TEST(Region5Solvers, TemperatureFromPressureEntropy) {
  for (const TemperatureCase& c : TemperatureCases(StartTemperatureS, S5PT)) CheckTemperatureSolver(c, T5PS, S5PT);
}

// p and T from (h,s): the start fits refined on the basic equation.
TEST(Region5Solvers, EnthalpyEntropy) {
  struct Case {
    const char* name;
    int toleranceMode, maxIteration;
    double p, T;  // the state (h,s) comes from
    int code;
  };
  const Case cases[] = {
      {"tolerance off: refined all the same", 0, 100, 30e6, 1500, 0},
      {"tolerance on", 1, 100, 30e6, 1500, 0},
      {"dilute steam, tolerance off", 0, 100, 1e3, 2200, 0},
      {"iteration limit 1", 1, 1, 30e6, 1500, ErrorNoRoot},
      {"iteration limit 2", 1, 2, 30e6, 1500, ErrorNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(c.toleranceMode, 1, c.maxIteration);
    const double h = H5PT(c.p, c.T), entropy = S5PT(c.p, c.T);
    SolvedState solved;
    const int code = CodeOf([&] { solved = PT5HS(s, h, entropy); });
    EXPECT_EQ(code, c.code);
    // The expected failures end here, since a throw leaves solved without a result.
    if (code != 0) continue;
    EXPECT_EQ(solved.region, 5);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
    EXPECT_NEAR(solved.p, c.p, 10 * s.m_tolerance * c.p);
    EXPECT_NEAR(solved.T, c.T, s.m_tolerance * c.T);
  }
}

TEST(Region5Solvers, RefineEnthalpyEntropy) {
  struct Case {
    const char* name;
    int maxIteration;
    double p0, T0;
    int code;
  };
  // The start used below is 10 % off in pressure and 50 K off in temperature; limits of 1 and 2
  // iterations are too few even from there.
  const double p = 5e6, T = 1800;
  const Case cases[] = {
      {"from a near start", 100, 5.5e6, 1750, 0},
      {"iteration limit 1", 1, 5.5e6, 1750, ErrorNoRoot},
      {"iteration limit 2", 2, 5.5e6, 1750, ErrorNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = RefineRegion5HS(s, H5PT(p, T), S5PT(p, T), c.p0, c.T0); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    EXPECT_NEAR(solved.p, p, 10 * s.m_tolerance * p);
    EXPECT_NEAR(solved.T, T, s.m_tolerance * T);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
  }
}

// The first Newton step of the (rho,h) solve from (p0, T0), as the solver takes it.
StatePoint FirstDensityEnthalpyStep(double rho, double h, double p0, double T0) {
  StateProperties a;
  AllProperties5PT(p0, T0, a);
  // Newton on two residuals, in specific volume rather than density, and in enthalpy. The 2 by 2
  // system in dp and dT is solved by Cramer's rule, and the result is returned raw, with no reset
  // of negative values.
  const double rv = a.v - 1.0 / rho, rh = a.h - h;
  const double det = a.dvdpT * a.dhdTp - a.dvdTp * a.dhdpT;
  return {p0 + (a.dvdTp * rh - a.dhdTp * rv) / det, T0 + (a.dhdpT * rv - a.dvdpT * rh) / det};
}

TEST(Region5Solvers, DensityEnthalpy) {
  struct Case {
    const char* name;
    int maxIteration;
    double p, T;    // the state sought
    double p0, T0;  // start
    int code;
  };
  const Case cases[] = {
      {"from a near start", 100, 10e6, 1500, 9e6, 1450, 0},
      {"from far off: the negative p and T of the first step are reset", 100, 1e3, 2270, 10e6, 1000, 0},
      {"iteration limit 1", 1, 10e6, 1500, 9e6, 1450, ErrorNoRoot},
      {"iteration limit 2", 2, 10e6, 1500, 9e6, 1450, ErrorNoRoot},
  };
  // Must repeat the state and start of the far-off case. The volume sought is about 461.5 * 2270 /
  // 1000 = 1048 m3/kg against less than 0.05 at the start, so the linear step overshoots far past
  // zero.
  const StatePoint firstStep = FirstDensityEnthalpyStep(D5PT(1e3, 2270), H5PT(1e3, 2270), 10e6, 1000);
  // Proves that the far-off case really meets negative values; if a changed start gave a positive
  // step, that case would still pass without reaching the reset.
  ASSERT_LT(firstStep.p, 0.0);
  ASSERT_LT(firstStep.T, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = MakeSettings(1, 1, c.maxIteration);
    SolvedState solved;
    const int code = CodeOf([&] { solved = SolveRegion5RH(s, D5PT(c.p, c.T), H5PT(c.p, c.T), c.p0, c.T0); });
    EXPECT_EQ(code, c.code);
    if (code != 0) continue;
    EXPECT_NEAR(solved.p, c.p, 10 * s.m_tolerance * c.p);
    EXPECT_NEAR(solved.T, c.T, s.m_tolerance * c.T);
    EXPECT_TRUE(solved.pSolved && solved.TSolved);
  }
}

}  // namespace
}  // namespace qel::steam
