// Water and steam at (p,T,x) through the exported functions: single-phase states equal the
// (p,T) functions bit for bit and ignore x; on the saturation line the mixture of the two
// saturated states; the vapour-fraction check, the state and transport checks, both
// check-range modes, the iteration limit and hostile arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "calc_settings.h"
#include "steam/saturation.h"
#include "steam/wet_steam.h"
#include "support/iapws_data.h"
#include "uboqel6.h"

namespace {

using qel::test::HalfUnitInLastDigit;
using qel::test::ReadIapwsTable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using FunctionPTX = double(QEL_CALL*)(double, double, double);
using FunctionPT = double(QEL_CALL*)(double, double);
using MixtureTX = double (*)(const qel::CalcSettings&, double, double);

// The exported setters change settings that outlast a test, so each test hands back the same four
// values. Without this, the iteration limit of 1 in EngineCodesAreRecorded or a check-range mode
// left at 0 would carry over into the next test; TearDown also runs after a failed ASSERT.
class PtxApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
};

// Picks the column of the table in StateAndTransportChecks that a member must satisfy. In each row
// there, the conductivity column is true exactly when both the state and the transport columns
// are.
enum Check { kState, kTransport, kConductivity };

// Gives the Joule-Thomson value the MixtureTX signature. On the saturation line temperature
// follows pressure, so dT/dp is the reciprocal of the slope dps/dT and neither the settings nor
// the fraction enters.
double WetSteamJouleThompson(const qel::CalcSettings&, double T, double) {
  return 1 / qel::steam::SaturationPressureSlope(T);
}

struct Member {
  const char* name;
  FunctionPTX ptx;
  FunctionPT pt;          // the (p,T) function of the same property
  MixtureTX wetSteam;     // the engine's mixture of (T,x)
  // True means -1 with code 2 on the saturation line; with the mode off the same member must
  // return its mixture value instead.
  bool refusedOnLine;     // with check-range mode on
  Check check;
};

const Member kMembers[] = {
    {"V", qelVPTX, qelVPT, qel::steam::VSTX, false, kState},
    {"U", qelUPTX, qelUPT, qel::steam::USTX, false, kState},
    {"S", qelSPTX, qelSPT, qel::steam::SSTX, false, kState},
    {"H", qelHPTX, qelHPT, qel::steam::HSTX, false, kState},
    {"CP", qelCPPTX, qelCPPT, qel::steam::CpSTX, true, kState},
    {"CV", qelCVPTX, qelCVPT, qel::steam::CvSTX, false, kState},
    {"W", qelWPTX, qelWPT, qel::steam::WSTX, false, kState},
    {"JT", qelJOULETHOMPSONPTX, qelJOULETHOMPSONPT, WetSteamJouleThompson, false, kState},
    {"TC", qelTHERMCONDPTX, qelTHERMCONDPT, qel::steam::ThermCondSTX, true, kConductivity},
    {"DV", qelDYNVISPTX, qelDYNVISPT, qel::steam::DynVisSTX, true, kTransport},
    {"PR", qelPRANDTLEPTX, qelPRANDTLEPT, qel::steam::PrandtleSTX, true, kConductivity},
    {"KV", qelKINVISPTX, qelKINVISPT, qel::steam::KinVisSTX, true, kTransport},
    {"K", qelKPTX, qelKPT, qel::steam::KSTX, false, kState},
};

// The engine's wet steam with the global context's default settings.
double EngineMixture(const Member& m, double T, double x, int checkRangeMode) {
  // Every setting except the mode keeps the default of the type. The caller passes the mode it has
  // just set on the exports, so both sides of its exact comparison are calculated under the same
  // one.
  qel::CalcSettings s{};
  s.m_checkRangeMode = checkRangeMode;
  return m.wetSteam(s, T, x);
}

TEST_F(PtxApi, PublishedValuesOfRegions125) {
  const std::map<std::string, FunctionPTX> byQuantity = {{"v", qelVPTX}, {"h", qelHPTX}, {"u", qelUPTX},
                                                         {"s", qelSPTX}, {"cp", qelCPPTX}, {"w", qelWPTX}};
  int checked = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string eq = row.Text("equation");
    // Rows of other equations are skipped because their inputs need not be a pressure and a
    // temperature.
    if (eq != "region1_pT" && eq != "region2_pT" && eq != "region5_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    // Half a unit in the last printed digit, widened slightly for rounding: a value printed as
    // 3.25 with 3 digits may differ by 0.005 * 1.0001 = 0.0050005.
    const double allowed = HalfUnitInLastDigit(published, std::stoi(row.Text("digits"))) * 1.0001;
    EXPECT_NEAR(byQuantity.at(row.Text("quantity"))(p, T, 0.5), published, allowed) << eq << " " << row.Text("quantity");
    EXPECT_EQ(qelGETLASTERROR(), 0);
    ++checked;
  }
  // Without the count, a table whose equation names no longer matched would skip every row and
  // still pass.
  EXPECT_EQ(checked, 54);
}

// States inside regions 1, 2, 3 and 5 and below the triple-point pressure, inside every
// member's check.
const double kSinglePhaseStates[][2] = {{3e6, 300},  {80e6, 500},  {1e5, 372},   {20e6, 630}, {25e6, 650},
                                        {1e5, 373.2}, {3500, 300}, {30e6, 700}, {1e5, 1073}, {0.5e6, 1100}};

TEST_F(PtxApi, SinglePhaseStatesEqualThePressureTemperatureFunctions) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const auto& [p, T] : kSinglePhaseStates)
      for (const Member& m : kMembers) {
        const double expected = m.pt(p, T);
        // Must come before the comparison: if both functions refused the state, -1 would equal -1
        // and the test would pass without comparing a property.
        ASSERT_EQ(qelGETLASTERROR(), 0) << m.name << " " << p << " " << T;
        for (double x : {0.0, 0.3, 1.0}) {
          EXPECT_EQ(m.ptx(p, T, x), expected) << m.name << " at " << p << " Pa " << T << " K, x " << x;
          EXPECT_EQ(qelGETLASTERROR(), 0);
        }
      }
  }
}

TEST_F(PtxApi, VapourFractionCheck) {
  // The upper limit is tested to the last bit: 1 + 2^-52 still passes and the next double, 1 +
  // 2^-51, is refused. The lower limit has no such room, since -1e-300 is refused while -0.0
  // compares equal to 0.
  const double one = 1.0, aboveOne = std::nextafter(1.0, 2.0), beyond = std::nextafter(aboveOne, 2.0);
  struct Case {
    double x;
    bool passes;
  };
  // NaN is expected to pass the check, unlike both infinities; in a single-phase state it then has
  // no influence on the result.
  const Case cases[] = {{one, true},  {aboveOne, true}, {beyond, false}, {0.0, true}, {-0.0, true},
                        {-1e-300, false}, {kNaN, true}, {2.0, false},    {-kInf, false}, {kInf, false}};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Case& c : cases)
      for (const Member& m : kMembers) {
        // A single-phase state, where x is not used: the check still applies.
        const double r = m.ptx(1e5, 300, c.x);
        // With the mode off no fraction is refused, so even an infinite x must give the (p,T)
        // value.
        if (mode && !c.passes) {
          EXPECT_EQ(r, -1) << m.name << " x " << c.x;
          EXPECT_EQ(qelGETLASTERROR(), 2) << m.name << " x " << c.x;
        } else {
          EXPECT_EQ(r, m.pt(1e5, 300)) << m.name << " x " << c.x << " mode " << mode;
        }
      }
  }
}

TEST_F(PtxApi, OnTheSaturationLineTheMixture) {
  // At 20 MPa the line lies above 623.15 K, where the saturated densities are found by iteration,
  // so that route is covered as well.
  for (double p : {1e5, 1e6, 10e6, 20e6}) {
    const double T = qelTSP(p);
    // The mixture is used only if the rounded temperature is still recognised as lying on the
    // line; otherwise the comparisons below would be testing a single-phase state.
    ASSERT_EQ(qelWATERSTATEAREA(p, T), 4) << p;
    for (int mode : {1, 0}) {
      qelSETCHECKRANGEMODE(mode);
      for (const Member& m : kMembers)
        for (double x : {0.0, 0.5, 1.0}) {
          const double r = m.ptx(p, T, x);
          if (mode && m.refusedOnLine) {
            EXPECT_EQ(r, -1) << m.name;
            EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
            continue;
          }
          EXPECT_EQ(r, EngineMixture(m, T, x, mode)) << m.name << " at " << p << " Pa, x " << x << " mode " << mode;
          EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
        }
    }
  }
  qelSETCHECKRANGEMODE(1);
  // The mixture of the saturated states, and x ignored one part in 10^9 off the line.
  const double p = 1e5, T = qelTSP(p);
  EXPECT_NEAR(qelHPTX(p, T, 0.5), 0.5 * (qelHSWT(T) + qelHSST(T)), 1e-9);
  EXPECT_EQ(qelHPTX(p, T, 0), qelHSWT(T));
  EXPECT_EQ(qelHPTX(p, T, 1), qelHSST(T));
  // At 1e5 Pa the shift is about 373 K * 1e-9, or 4e-7 K, enough to leave the saturation band:
  // vapour above the line, liquid below it.
  EXPECT_EQ(qelHPTX(p, T * (1 + 1e-9), 0.5), qelHPT(p, T * (1 + 1e-9)));
  EXPECT_EQ(qelHPTX(p, T * (1 - 1e-9), 0.5), qelHPT(p, T * (1 - 1e-9)));
  EXPECT_EQ(qelKPTX(p, T, 0.5), qelKSTX(T, 0.5));
  for (double x : {0.0, 0.5, 1.0}) EXPECT_EQ(qelJOULETHOMPSONPTX(p, T, x), qelJOULETHOMPSONSTX(T, 0.5));
  // With check-range mode 0 a fraction outside [0, 1] extrapolates the mixing line.
  qelSETCHECKRANGEMODE(0);
  // From v(x) = (1 - x) * v(0) + x * v(1): at x = 1.5 the weights are -0.5 and 1.5.
  EXPECT_NEAR(qelVPTX(p, T, 1.5), 1.5 * qelVSTX(T, 1) - 0.5 * qelVSTX(T, 0), 1e-12);
  // These three members are refused on the line in check-range mode, so they can be compared with
  // their (T,x) exports only while it is off.
  EXPECT_EQ(qelCPPTX(p, T, 0.5), qelCPSTX(T, 0.5));
  EXPECT_EQ(qelTHERMCONDPTX(p, T, 0.5), qelTHERMCONDSTX(T, 0.5));
  EXPECT_EQ(qelPRANDTLEPTX(p, T, 0.5), qelPRANDTLESTX(T, 0.5));
}

TEST_F(PtxApi, StateAndTransportChecks) {
  struct Case {
    double p, T;
    bool state, transport, conductivity;  // passes the check of that kind
  };
  // Several rows straddle a limit: 100 MPa passes and 0.1 Pa more does not, 2273.15 K passes and
  // 2273.16 K does not, and above 1073.15 K the state check ends at 50 MPa. At 60 MPa and 1100 K
  // viscosity is therefore accepted although the state is not.
  const Case cases[] = {
      {60e6, 1100, false, true, false},   {1e6, 1200, true, false, false},  {1e5, 273, false, false, false},
      {1e5, 1173.15, true, true, true},   {1e5, 1173.2, true, false, false}, {50e6, 270, true, false, false},
      {100e6, 300, true, true, true},     {100000000.1, 300, false, false, false}, {-1, 300, false, false, false},
      {1e6, 2273.15, true, false, false}, {1e6, 2273.16, false, false, false}, {1e5, 264, false, false, false},
      {50e6, 1073.16, true, true, true},  {50.000001e6, 1073.16, false, true, false},
  };
  for (const Case& c : cases)
    for (const Member& m : kMembers) {
      const bool passes = m.check == kState ? c.state : m.check == kTransport ? c.transport : c.conductivity;
      // Set again for each member, because the end of the previous pass leaves the mode at 0.
      qelSETCHECKRANGEMODE(1);
      const double r = m.ptx(c.p, c.T, 0.5);
      if (passes) {
        EXPECT_TRUE(std::isfinite(r) && qelGETLASTERROR() == 0) << m.name << " " << c.p << " " << c.T;
      } else {
        EXPECT_EQ(r, -1) << m.name << " " << c.p << " " << c.T;
        EXPECT_EQ(qelGETLASTERROR(), 2) << m.name << " " << c.p << " " << c.T;
      }
      // Unchecked, the state goes to the engine as it stands.
      qelSETCHECKRANGEMODE(0);
      // For the row with -1 Pa only the refusal above is tested.
      if (c.p < 0) continue;
      EXPECT_EQ(m.ptx(c.p, c.T, 0.5), m.pt(c.p, c.T)) << m.name << " " << c.p << " " << c.T;
    }
}

TEST_F(PtxApi, EngineCodesAreRecorded) {
  // One iteration is too few for either state below, which makes the engine fail with code 3
  // although both states are in range.
  qelSETMAXITERATION(1);
  EXPECT_EQ(qelHPTX(25e6, 650, 0.5), -1);  // the region-3 density iteration
  EXPECT_EQ(qelGETLASTERROR(), 3);
  const double p = 20e6, T = qelTSP(p);  // the saturated densities above 623.15 K
  EXPECT_EQ(qelVPTX(p, T, 0.5), -1);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  qelSETMAXITERATION(100);
  // The same state succeeds once the limit is back, so the limit caused the failure, and the
  // success resets the recorded code to 0.
  EXPECT_GT(qelVPTX(p, T, 0.5), 0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

// Every member in both check-range modes answers hostile input with -1 and a code or with a
// finite value.
TEST_F(PtxApi, HostileArgumentsNeverCrash) {
  // The list serves as pressures and as temperatures, giving 13 * 13 * 6 = 1014 combinations for
  // each member and mode. It includes the critical point, 647.096 K and 22.064 MPa.
  const double values[] = {kNaN, kInf, -kInf, 0, -1, -1e300, 1e300, 1e-300, 300, 1e5, 373.12, 647.096, 22.064e6};
  const double fractions[] = {kNaN, kInf, -kInf, 0.5, -1e300, 1e300};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Member& m : kMembers)
      for (double p : values)
        for (double T : values)
          for (double x : fractions) {
            const double r = m.ptx(p, T, x);
            const int code = qelGETLASTERROR();
            // A -1 counts as a refusal only together with a code; with code 0 it is taken as an
            // ordinary finite value. Any other result that comes with a code fails below.
            if (r == -1 && code != 0) continue;
            EXPECT_TRUE(std::isfinite(r)) << m.name << "(" << p << ", " << T << ", " << x << ") mode " << mode;
            EXPECT_EQ(code, 0) << m.name << "(" << p << ", " << T << ", " << x << ")";
          }
  }
}

}  // namespace
