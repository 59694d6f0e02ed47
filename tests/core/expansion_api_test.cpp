// The expansion methods through the exported functions: the end enthalpy h1 = h0 - (h0 -
// h1s) eff, every end-state property that of (p1, h1), the (p0, T0, x0) members and their
// (p0, T0) twins, compression, the entry and end checks in both check-range modes, and
// hostile arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uboqel6.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Check-range mode is the only setting these tests change, so it is the only one put back.
class ExpansionApi : public ::testing::Test {
 protected:
  void TearDown() override { qelSETCHECKRANGEMODE(1); }
};

using FromPT = double(QEL_CALL*)(double, double, double, double);
using FromPTX = double(QEL_CALL*)(double, double, double, double, double);
using OfPH = double(QEL_CALL*)(double, double);

// Each property in its two variants and the (p,h) method of the end state (none for the
// enthalpy, whose result is h1 itself).
struct Member {
  const char* name;
  // Takes p0, T0, p1, eff in this order.
  FromPT pt;
  // Takes x0 as the third argument, between T0 and p1; a value put in the wrong place would still
  // compile, since all are doubles.
  FromPTX ptx;
  // Null for the enthalpy row, so a loop must test it before the call.
  OfPH ph;
};

// The order of the rows matters: the test of the wet end state matches its own list of refusals to
// them by index.
const Member kMembers[] = {
    {"T", qelTEXPANSIONPTPEFF, qelTEXPANSIONPTXPEFF, qelTPH},
    {"V", qelVEXPANSIONPTPEFF, qelVEXPANSIONPTXPEFF, qelVPH},
    {"U", qelUEXPANSIONPTPEFF, qelUEXPANSIONPTXPEFF, qelUPH},
    {"H", qelHEXPANSIONPTPEFF, qelHEXPANSIONPTXPEFF, nullptr},
    {"S", qelSEXPANSIONPTPEFF, qelSEXPANSIONPTXPEFF, qelSPH},
    {"CP", qelCPEXPANSIONPTPEFF, qelCPEXPANSIONPTXPEFF, qelCPPH},
    {"CV", qelCVEXPANSIONPTPEFF, qelCVEXPANSIONPTXPEFF, qelCVPH},
    {"W", qelWEXPANSIONPTPEFF, qelWEXPANSIONPTXPEFF, qelWPH},
    {"THERMCOND", qelTHERMCONDEXPANSIONPTPEFF, qelTHERMCONDEXPANSIONPTXPEFF, qelTHERMCONDPH},
    {"KINVIS", qelKINVISEXPANSIONPTPEFF, qelKINVISEXPANSIONPTXPEFF, qelKINVISPH},
    {"DYNVIS", qelDYNVISEXPANSIONPTPEFF, qelDYNVISEXPANSIONPTXPEFF, qelDYNVISPH},
    {"PRANDTLE", qelPRANDTLEEXPANSIONPTPEFF, qelPRANDTLEEXPANSIONPTXPEFF, qelPRANDTLEPH},
    {"K", qelKEXPANSIONPTPEFF, qelKEXPANSIONPTXPEFF, qelKPH},
    {"JOULETHOMPSON", qelJOULETHOMPSONEXPANSIONPTPEFF, qelJOULETHOMPSONEXPANSIONPTXPEFF, qelJOULETHOMPSONPH},
};

// Pressures are in Pa and temperatures in K. An eff of 1 is the isentropic process and 0 keeps the
// enthalpy; values outside [0, 1] are accepted and extend the same line.
struct Process {
  double p0, T0, p1, eff;
};

// Superheated steam expanded with several efficiencies (also outside [0, 1]), into the wet
// region, liquid compressed, steam compressed, and no pressure change.
const Process kProcesses[] = {
    {10e6, 800, 1e6, 0.85}, {10e6, 800, 1e6, 1},   {10e6, 800, 1e6, 0},     {10e6, 800, 1e6, 1.2},
    {10e6, 800, 1e6, -0.5}, {3e6, 600, 10e3, 0.9}, {1e6, 300, 50e6, 0.8},   {1e6, 500, 10e6, 0.8},
    {5e6, 700, 5e6, 0.7},   {20e6, 650, 15e6, 0.9}, {40e6, 1000, 4e6, 0.88},
};

TEST_F(ExpansionApi, EndEnthalpyLiesOnTheLineFromTheInitialToTheIsentropicEndState) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Process& c : kProcesses) {
      const double h0 = qelHPT(c.p0, c.T0);
      const double h1s = qelHPS(c.p1, qelSPT(c.p0, c.T0));
      const double h1 = qelHEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
      // Stops here on an error, since comparing the -1 of a failed call with the formula would
      // only add misleading failures.
      ASSERT_EQ(qelGETLASTERROR(), 0) << c.p0 << " " << c.T0 << " " << c.p1 << " " << c.eff;
      // Exact equality holds only while this expression has the same order of operations as the
      // library's. An algebraically equal form, such as h0 * (1 - eff) + h1s * eff, may differ in
      // the last bits.
      EXPECT_EQ(h1, h0 - (h0 - h1s) * c.eff);
      // The product is exactly zero here, so h0 must come back bit for bit.
      if (c.eff == 0) EXPECT_EQ(h1, h0);
      if (c.eff == 0) EXPECT_EQ(qelTEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), qelTPH(c.p1, h0));
      if (c.eff == 1) {
        // Even with eff = 1, h0 - (h0 - h1s) can differ from h1s by rounding. The entropy below
        // also goes through the inversion from (p,h), so its tolerance is wider.
        EXPECT_NEAR(h1, h1s, 1e-9 * std::abs(h1s));
        const double s0 = qelSPT(c.p0, c.T0);
        EXPECT_NEAR(qelSEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), s0, 1e-8 * s0);
      }
      // With equal pressures the isentropic end state is the initial state, so h0 - h1s is nearly
      // 0 and eff hardly matters. What remains is the error of the round trip through (p,s) and
      // (p,h).
      if (c.p1 == c.p0) {
        EXPECT_NEAR(qelTEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), c.T0, 1e-8 * c.T0);
        EXPECT_NEAR(qelVEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), qelVPT(c.p0, c.T0), 1e-8 * qelVPT(c.p0, c.T0));
      }
    }
  }
}

// The codes are compared as well as the values, so two calls that both return -1 agree only if
// they fail for the same reason.
TEST_F(ExpansionApi, EveryPropertyIsThatOfTheEndStateByPressureAndEnthalpy) {
  // In check-range mode the two-phase cp and transport properties are refused by both.
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Process& c : kProcesses) {
      const double h1 = qelHEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
      for (const Member& m : kMembers) {
        if (!m.ph) continue;
        const double expected = m.ph(c.p1, h1);
        // Saved before the next exported call, which replaces the last error with its own.
        const int expectedError = qelGETLASTERROR();
        const double r = m.pt(c.p0, c.T0, c.p1, c.eff);
        EXPECT_EQ(qelGETLASTERROR(), expectedError) << m.name << " " << c.p0 << " " << c.T0 << " " << mode;
        EXPECT_EQ(r, expected) << m.name << " " << c.p0 << " " << c.T0 << " " << c.p1 << " " << c.eff;
      }
    }
  }
}

TEST_F(ExpansionApi, WetEndStateRefusesTheTwoPhaseMixturesOnlyInCheckRangeMode) {
  const Process wet = {3e6, 600, 10e3, 0.9};
  // In the order of kMembers, the true entries are CP, THERMCOND, KINVIS, DYNVIS and PRANDTLE.
  const bool refused[] = {false, false, false, false, false, true, false, false, true, true, true, true, false, false};
  // Only the counts are checked at compile time: reordering kMembers without reordering this list
  // still compiles and pairs the flags with the wrong properties.
  static_assert(std::size(refused) == std::size(kMembers));
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (size_t i = 0; i < std::size(kMembers); ++i) {
      const double r = kMembers[i].pt(wet.p0, wet.T0, wet.p1, wet.eff);
      if (mode && refused[i]) {
        EXPECT_EQ(r, -1) << kMembers[i].name;
        EXPECT_EQ(qelGETLASTERROR(), 2) << kMembers[i].name;
      } else {
        EXPECT_EQ(qelGETLASTERROR(), 0) << kMembers[i].name << " " << mode;
        EXPECT_TRUE(std::isfinite(r));
      }
    }
  }
  // The end state lies at the saturation temperature of p1.
  EXPECT_NEAR(qelTEXPANSIONPTPEFF(wet.p0, wet.T0, wet.p1, wet.eff), qelTSP(wet.p1), 1e-9);
}

// At 1 MPa water boils near 453 K, so 500 K is superheated steam and x0 has no influence on the
// state. The twins must then agree exactly, not just closely.
TEST_F(ExpansionApi, VapourFractionMembersAgreeWithTheirTwinsOffTheSaturationLine) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Member& m : kMembers)
      for (double x0 : {0.0, 0.5, 1.0}) {
        const double expected = m.pt(1e6, 500, 0.5e6, 0.8);
        EXPECT_EQ(m.ptx(1e6, 500, x0, 0.5e6, 0.8), expected) << m.name << " " << x0;
        EXPECT_EQ(qelGETLASTERROR(), 0);
      }
    // x0 outside its range is refused in check-range mode although it is not used.
    for (const Member& m : kMembers) {
      // 1.5 is no vapour fraction. With the mode off it is ignored like the valid values above,
      // and the result is still that of the twin.
      const double r = m.ptx(1e6, 500, 1.5, 0.5e6, 0.8);
      if (mode) {
        EXPECT_EQ(r, -1) << m.name;
        EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
      } else {
        EXPECT_EQ(r, m.pt(1e6, 500, 0.5e6, 0.8)) << m.name;
      }
    }
  }
}

TEST_F(ExpansionApi, WetInitialStateStartsFromTheMixture) {
  const double T0 = 500;
  // Taking p0 from the saturation line at T0 puts the pair on the line, where x0 selects the
  // mixture. A rounded pressure could fall to one side, and x0 would then be ignored.
  const double p0 = qelPST(T0);
  for (double x0 : {0.0, 0.3, 1.0}) {
    const double h0 = qelHPTX(p0, T0, x0);
    const double s0 = qelSPTX(p0, T0, x0);
    const double h1s = qelHPS(0.05e6, s0);
    // With eff = 0 the result is the enthalpy of the starting mixture itself, which shows that x0
    // reached the initial state.
    EXPECT_EQ(qelHEXPANSIONPTXPEFF(p0, T0, x0, 0.05e6, 0), h0) << x0;
    EXPECT_EQ(qelHEXPANSIONPTXPEFF(p0, T0, x0, 0.05e6, 0.75), h0 - (h0 - h1s) * 0.75) << x0;
    EXPECT_EQ(qelVEXPANSIONPTXPEFF(p0, T0, x0, 0.05e6, 0.75), qelVPH(0.05e6, h0 - (h0 - h1s) * 0.75)) << x0;
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
}

struct EntryCase {
  double p0, T0, p1;
  int error;  // in check-range mode
};

// Each row with code 2 breaks one limit: an end pressure above 100 MPa or below 0, T0 = 272 K
// under the 273.15 K minimum, 60 MPa at 1100 K, where IF97 ends at 50 MPa above 1073.15 K, and p0
// = 100.1 MPa.
TEST_F(ExpansionApi, EntryChecksOfTheInitialStateAndTheEndPressure) {
  const EntryCase kCases[] = {
      {10e6, 800, 100e6, 0},         {10e6, 800, 100e6 * (1 + 0x1p-52), 0}, {10e6, 800, 1.001e8, 2},
      {10e6, 800, -1, 2},            {10e6, 800, 0x1p-30, 0},               {10e6, 272, 1e6, 2},
      {60e6, 1100, 1e6, 2},          {100.1e6, 800, 1e6, 2},                {1e6, 2273.15, 0.5e6, 0},
  };
  qelSETCHECKRANGEMODE(1);
  for (const EntryCase& c : kCases)
    for (const Member& m : kMembers) {
      const double r = m.pt(c.p0, c.T0, c.p1, 0.5);
      const int error = qelGETLASTERROR();
      if (c.error) {
        EXPECT_EQ(r, -1) << m.name << " " << c.p0 << " " << c.T0 << " " << c.p1;
        EXPECT_EQ(error, c.error) << m.name << " " << c.p0 << " " << c.T0 << " " << c.p1;
        // x0 = 0.5 is valid, so the refusal comes from the same pressure or temperature limit as
        // in the twin.
        EXPECT_EQ(m.ptx(c.p0, c.T0, 0.5, c.p1, 0.5), -1) << m.name;
        EXPECT_EQ(qelGETLASTERROR(), c.error) << m.name;
      }
    }
}

// The enthalpy member could return h1 without looking at the end state, yet in check-range mode it
// must refuse the same processes as the temperature member, which has to evaluate that state.
TEST_F(ExpansionApi, EnthalpyAndTemperatureMembersCheckTheSameEndState) {
  // Steam compressed beyond the temperature range, into region 5, and a mild expansion.
  const Process kCases[] = {{1e6, 1073, 60e6, 0.9}, {10e6, 1073, 55e6, 0.5}, {10e6, 1000, 49e6, 1},
                            {10e6, 800, 1e6, 0.85}};
  for (const Process& c : kCases) {
    qelSETCHECKRANGEMODE(1);
    // The result is dropped on purpose; only the error code is compared with that of the enthalpy.
    qelTEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
    const int temperatureError = qelGETLASTERROR();
    const double h1 = qelHEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
    EXPECT_EQ(qelGETLASTERROR(), temperatureError) << c.p1;
    if (temperatureError) EXPECT_EQ(h1, -1);
    // Without check-range mode the enthalpy calls no end-state operation.
    qelSETCHECKRANGEMODE(0);
    // The reference values are computed after the mode is switched off. In check-range mode the
    // (p,s) step could be refused or give the enthalpy at the temperature limit, and the
    // comparison would be with the wrong h1s.
    const double h0 = qelHPT(c.p0, c.T0);
    const double h1s = qelHPS(c.p1, qelSPT(c.p0, c.T0));
    EXPECT_EQ(qelHEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), h0 - (h0 - h1s) * c.eff);
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
  // Pins one process to code 2. The loop above only asks that both members agree, which they would
  // also do if neither refused anything.
  qelSETCHECKRANGEMODE(1);
  qelTEXPANSIONPTPEFF(1e6, 1073, 60e6, 0.9);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

TEST_F(ExpansionApi, IsentropicEndStateBeyondTheRangeIsRefusedRatherThanClamped) {
  // Isentropic compression from (20 MPa, 1073 K) to 60 MPa ends near 1333 K, where the
  // (p,s) path of check-range mode would give the enthalpy of 1073.15 K instead.
  qelSETCHECKRANGEMODE(0);
  // Computed with the mode off to prove that the end state really lies beyond 1073.15 K, the limit
  // at 60 MPa. Otherwise the refusals below could have another cause.
  const double h1 = qelHEXPANSIONPTPEFF(20e6, 1073, 60e6, 1);
  EXPECT_GT(qelTPH(60e6, h1), 1300);
  qelSETCHECKRANGEMODE(1);
  for (const Member& m : kMembers) {
    EXPECT_EQ(m.pt(20e6, 1073, 60e6, 1), -1) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
  }
}

TEST_F(ExpansionApi, HostileArgumentsFailOrGiveFiniteValues) {
  // Includes both zeros, the smallest subnormal 5e-324 and two ordinary values, so that some
  // combinations also succeed.
  const double kValues[] = {kNaN, kInf, -kInf, 0, -0.0, -1, 1e300, -1e300, 5e-324, 1e6, 500};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Member& m : kMembers)
      for (double a : kValues)
        for (double b : {kNaN, kInf, 0.0, 1e6, 1e300}) {
          // The values rotate through the arguments: a serves as p0, T0 and x0, b as p1 and eff.
          // The remaining arguments stay ordinary, so a failure points to the pair under test.
          const double r1 = m.pt(a, 500, b, 0.5);
          // A nonzero code must come with -1, and code 0 with a finite number.
          EXPECT_TRUE(qelGETLASTERROR() ? r1 == -1 : std::isfinite(r1)) << m.name;
          const double r2 = m.pt(1e6, a, 0.1e6, b);
          EXPECT_TRUE(qelGETLASTERROR() ? r2 == -1 : std::isfinite(r2)) << m.name;
          const double r3 = m.ptx(1e6, 500, a, b, 0.5);
          EXPECT_TRUE(qelGETLASTERROR() ? r3 == -1 : std::isfinite(r3)) << m.name;
        }
  }
}

}  // namespace

namespace {

// The vapour fraction has its own tests because it exists only for a wet end state: other end
// states are refused in both modes, unlike those of the properties in kMembers.
TEST_F(ExpansionApi, VapourFractionOfAWetEndState) {
  struct Case {
    double p0, T0, p1, eff;
  };
  const Case kWet[] = {{3e6, 600, 10e3, 0.9}, {3e6, 600, 10e3, 1}, {10e6, 800, 5e3, 0.85}, {1e6, 460, 0.1e6, 0.7}};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Case& c : kWet) {
      const double h1 = qelHEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
      const double T = qelTSP(c.p1);
      // Saturated water and steam at the end pressure bound the mixture, and x is the share of the
      // way between them. With hl = 192, hv = 2584 and h1 = 2200 kJ/kg, x is 2008 / 2392, about
      // 0.84.
      const double hl = qelHSWT(T), hv = qelHSST(T);
      const double x = qelXEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff);
      ASSERT_EQ(qelGETLASTERROR(), 0) << c.p0 << " " << c.T0 << " " << c.p1;
      EXPECT_NEAR(x, (h1 - hl) / (hv - hl), 1e-12);
      EXPECT_GT(x, 0);
      EXPECT_LT(x, 1);
      // Off the saturation line x0 is not used.
      EXPECT_EQ(qelXEXPANSIONPTXPEFF(c.p0, c.T0, 0.5, c.p1, c.eff), x);
    }
    // A wet initial state.
    const double p0 = qelPST(500);
    // Here h0 and s0 are those of the mixture with x0 = 0.9, so x0 affects the result twice:
    // directly through h0 and through s0 in h1s.
    const double h0 = qelHPTX(p0, 500, 0.9);
    const double h1s = qelHPS(0.05e6, qelSPTX(p0, 500, 0.9));
    const double h1 = h0 - (h0 - h1s) * 0.8;
    const double T = qelTSP(0.05e6);
    EXPECT_NEAR(qelXEXPANSIONPTXPEFF(p0, 500, 0.9, 0.05e6, 0.8),
                (h1 - qelHSWT(T)) / (qelHSST(T) - qelHSWT(T)), 1e-12);
    // Superheated steam that stays superheated, and compressed liquid: code 2 in either mode.
    for (const Case& c : {Case{10e6, 800, 1e6, 0.85}, Case{1e6, 300, 50e6, 0.8}}) {
      EXPECT_EQ(qelXEXPANSIONPTPEFF(c.p0, c.T0, c.p1, c.eff), -1);
      EXPECT_EQ(qelGETLASTERROR(), 2);
      EXPECT_EQ(qelXEXPANSIONPTXPEFF(c.p0, c.T0, 0.2, c.p1, c.eff), -1);
      EXPECT_EQ(qelGETLASTERROR(), 2);
    }
    // Entry checks in check-range mode only.
    EXPECT_EQ(qelXEXPANSIONPTPEFF(3e6, 600, 1.001e8, 0.9), -1);
    // This refusal holds in both modes, as 100.1 MPa is above the critical pressure of about 22.06
    // MPa and no wet end state exists there. The x0 case below is the one that depends on the
    // mode.
    EXPECT_EQ(qelGETLASTERROR(), 2);
    const double r = qelXEXPANSIONPTXPEFF(3e6, 600, 1.5, 10e3, 0.9);
    if (mode) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(qelGETLASTERROR(), 2);
    } else {
      // Steam at 3 MPa and 600 K is superheated, so once the range check is off the invalid x0
      // drops out and the twin's value must come back exactly.
      EXPECT_EQ(r, qelXEXPANSIONPTPEFF(3e6, 600, 10e3, 0.9));
    }
  }
}

TEST_F(ExpansionApi, VapourFractionHostileArgumentsFailOrGiveFiniteValues) {
  // 10e3 and 600 are usable as an end pressure and an initial temperature, so the grid also
  // reaches the successful path.
  const double kValues[] = {kNaN, kInf, -kInf, 0, -1, 1e300, 5e-324, 10e3, 600};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (double a : kValues)
      for (double b : kValues) {
        // The three calls pair the arguments differently: T0 with p1, p0 with x0, and p1 with eff.
        const double r1 = qelXEXPANSIONPTPEFF(3e6, a, b, 0.9);
        EXPECT_TRUE(qelGETLASTERROR() ? r1 == -1 : std::isfinite(r1));
        const double r2 = qelXEXPANSIONPTXPEFF(a, 600, b, 10e3, 0.9);
        EXPECT_TRUE(qelGETLASTERROR() ? r2 == -1 : std::isfinite(r2));
        const double r3 = qelXEXPANSIONPTPEFF(3e6, 600, a, b);
        EXPECT_TRUE(qelGETLASTERROR() ? r3 == -1 : std::isfinite(r3));
      }
  }
}

}  // namespace
