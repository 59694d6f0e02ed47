// Water and steam at (p,T) and the closed-form properties, through the exported functions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "steam/region2.h"
#include "steam/saturation.h"
#include "support/iapws_data.h"
#include "uboqel6.h"

namespace {

using qel::test::HalfUnitInLastDigit;
using qel::test::ReadIapwsTable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class PtApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
};

// Published value matched to the digits the release prints (half a unit in the last one,
// with a hair of room for the rounding of the printed input and the comparison itself).
void ExpectPublished(double computed, const qel::test::CheckRow& row, const std::string& what) {
  const double published = row.Number("value");
  const double allowed = HalfUnitInLastDigit(published, std::stoi(row.Text("digits"))) * 1.0001 + 1e-15 * std::fabs(published);
  EXPECT_NEAR(computed, published, allowed) << what;
  EXPECT_EQ(qelGETLASTERROR(), 0) << what;
}

TEST_F(PtApi, PublishedValuesOfRegions125) {
  const std::map<std::string, double(QEL_CALL*)(double, double)> byQuantity = {
      {"v", qelVPT}, {"h", qelHPT}, {"u", qelUPT}, {"s", qelSPT}, {"cp", qelCPPT}, {"w", qelWPT}};
  int checked = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    const std::string eq = row.Text("equation");
    if (eq != "region1_pT" && eq != "region2_pT" && eq != "region5_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    ExpectPublished(byQuantity.at(row.Text("quantity"))(p, T), row, eq + " " + row.Text("quantity") + " at " +
                                                                      std::to_string(p) + " Pa " + std::to_string(T) + " K");
    ++checked;
  }
  EXPECT_EQ(checked, 54);
}

TEST_F(PtApi, Region3ThroughPressureAndTemperature) {
  // The (rho,T) check table gives p, h, u, s, cp, w; at the printed pressure the (p,T)
  // functions must find the table's density and reproduce the other properties.
  std::map<std::pair<double, double>, std::map<std::string, const qel::test::CheckRow*>> states;
  const auto rows = ReadIapwsTable("if97_checks.csv");
  for (const auto& row : rows)
    if (row.Text("equation") == "region3_rhoT")
      states[{row.Number("in1_value"), row.Number("in2_value")}][row.Text("quantity")] = &row;
  ASSERT_EQ(states.size(), 3u);
  for (const auto& [state, quantities] : states) {
    const auto [rho, T] = state;
    const double p = quantities.at("p")->Number("value");
    EXPECT_EQ(qelWATERSTATEAREA(p, T), 3);
    EXPECT_NEAR(1 / qelVPT(p, T), rho, rho * 1e-6) << T;
    EXPECT_NEAR(qelHPT(p, T), quantities.at("h")->Number("value"), 1e-6 * quantities.at("h")->Number("value"));
    EXPECT_NEAR(qelSPT(p, T), quantities.at("s")->Number("value"), 1e-6 * quantities.at("s")->Number("value"));
  }
}

TEST_F(PtApi, TransportAndElectricalPropertiesOfTheReleases) {
  for (const auto& row : ReadIapwsTable("visc2008_checks.csv"))
    ExpectPublished(qelDYNVISRT(row.Number("in1_value"), row.Number("in2_value")), row, "viscosity");
  for (const auto& row : ReadIapwsTable("thcond2011_checks.csv"))
    if (row.Text("equation") == "thcond_industrial_pT")
      ExpectPublished(qelTHERMCONDPT(row.Number("in1_value"), row.Number("in2_value")), row, "conductivity");
  for (const auto& row : ReadIapwsTable("ionization2007_checks.csv"))
    ExpectPublished(qelPKWRT(row.Number("in1_value"), row.Number("in2_value")), row, "pKw");
  for (const auto& row : ReadIapwsTable("dielec1997_checks.csv"))
    ExpectPublished(qelDCRT(row.Number("rho_iapws95_kg_per_m3"), row.Number("T")), row, "dielectric");
  for (const auto& row : ReadIapwsTable("surftens2014_checks.csv")) {
    if (row.Number("in1_value") < 273.15) continue;
    ExpectPublished(qelSURFTENT(row.Number("in1_value")), row, "surface tension at " + row.Text("in1_value"));
  }
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") == "pB23_T") ExpectPublished(qelP23T(row.Number("in1_value")), row, "B23 p");
    if (row.Text("equation") == "TB23_p") ExpectPublished(qelT23P(row.Number("in1_value")), row, "B23 T");
  }
}

struct RegionCase {
  double p, T;
  int region;   // qelWATERSTATEAREA
  int region2;  // qelWATERSTATEAREA2, the region of the property functions
};

TEST_F(PtApi, RegionNumbers) {
  const RegionCase cases[] = {
      {1e5, 372, 1, 1},
      {1e5, 373, 2, 2},
      {30e6, 650, 3, 3},
      {1e6, 1100, 5, 5},
      {1e6, 1073.15, 2, 2},
      {50e6, 863.15, 2, 2},
      {100e6, 863.15, 2, 2},
      {500, 300, 2, 2},      // below the triple-point pressure: vapour
      {611.5, 273.155, 1, 1},  // liquid between ps(T) and the triple-point pressure
      {611.0, 273.155, 2, 2},  // below ps(T): vapour
      {20e6, 630, 3, 3},     // between ps(623.15 K) and pc, below Ts: region 3
      {10e6, 600, 2, 2},
      {25e6, 600, 1, 1},
  };
  for (const RegionCase& c : cases) {
    EXPECT_EQ(qelWATERSTATEAREA(c.p, c.T), c.region) << c.p << " Pa " << c.T << " K";
    EXPECT_EQ(qelWATERSTATEAREA2(c.p, c.T), c.region2) << c.p << " Pa " << c.T << " K";
  }
  // On the saturation line: region 4 for the region number, vapour for the properties.
  const double p = 10e6, T = qel::steam::SaturationTemperature(p);
  EXPECT_EQ(qelWATERSTATEAREA(p, T), 4);
  EXPECT_EQ(qelWATERSTATEAREA2(p, T), 2);
  EXPECT_EQ(qelVPT(p, T), qel::steam::region2::V2PT(p, T));
  qelSETTOLERANCE(0);
  EXPECT_EQ(qelWATERSTATEAREA(p, T), 2);  // no saturation band without a tolerance
  qelSETTOLERANCE(2e-12);
  EXPECT_EQ(qelWATERSTATEAREA(22.064e6, qel::steam::SaturationTemperature(22.064e6)), 4);
  for (double T2 : {600.0, 640.0, 650.0, 700.0}) EXPECT_NE(qelWATERSTATEAREA(22.0641e6, T2), 4);
  // A temperature at or below 0 K is never on the saturation line.
  for (double T2 : {0.0, -300.0}) EXPECT_EQ(qelWATERSTATEAREA(1e5, T2), 1);
}

TEST_F(PtApi, EdgeCasesOfTheMethods) {
  // Transport checks: conductivity stops at 50 MPa above 1073.15 K, viscosity does not.
  EXPECT_EQ(qelTHERMCONDPT(60e6, 1100), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_GT(qelDYNVISPT(60e6, 1100), 0);
  EXPECT_GT(qelDYNVISPT(1e5, 1173.15), 0);
  EXPECT_EQ(qelDYNVISPT(1e5, 1173.2), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_GT(qelVPT(1e5, 1173.2), 0);
  EXPECT_EQ(qelDYNVISPT(50e6, 270), -1);  // liquid below 273.15 K: no transport properties
  const double w = qelWPT(1e5, 300), v = qelVPT(1e5, 300);
  EXPECT_DOUBLE_EQ(qelKPT(1e5, 300), w * w / (1e5 * v));
  EXPECT_DOUBLE_EQ(qelKINVISPT(1e5, 300), v * qelDYNVISPT(1e5, 300));
  EXPECT_DOUBLE_EQ(qelPRANDTLEPT(1e5, 300), qelCPPT(1e5, 300) * qelDYNVISPT(1e5, 300) / qelTHERMCONDPT(1e5, 300));
  EXPECT_EQ(qelVPT(1e5, 260), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  qelSETCHECKRANGEMODE(0);
  EXPECT_GT(qelVPT(1e5, 260), 0);  // passed to the engine unchecked
  qelSETCHECKRANGEMODE(1);
  // Surface tension and the constants of the closed forms.
  EXPECT_NEAR(qelSURFTENT(273.15), 0.07564766822989, 5e-15);
  EXPECT_EQ(qelSURFTENT(647.096), 0.0);
  EXPECT_EQ(qelSURFTENT(647.1), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(qelSURFTENT(647.1), -1);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  qelPKWRT(-1, 300);  // evaluated: the fractional power of a negative density is not finite
  EXPECT_EQ(qelGETLASTERROR(), 1);
  qelSETCHECKRANGEMODE(1);
  EXPECT_EQ(qelPKWRT(-1, 300), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_NEAR(qelP23T(623.15), 16529164.252621602, 1e-6);
  EXPECT_NEAR(qelT23P(16529164.252621602), 623.15, 1e-9);
  EXPECT_EQ(qelT23P(13e6), -1);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  EXPECT_GT(qelDCPT(1e5, 1150), 0);
  EXPECT_EQ(qelPKWPT(1e5, 1150), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(qelTHERMCONDRT(500, 600), -1);
  EXPECT_EQ(qelGETLASTERROR(), 8);
}

TEST_F(PtApi, AllPropertiesWritesTheFourteenOutputs) {
  double o[14];
  EXPECT_EQ(qelVUSHCVWDERPTPT(3e6, 300, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9],
                              &o[10], &o[11], &o[12], &o[13]),
            1.0);
  EXPECT_DOUBLE_EQ(o[0], qelVPT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[1], qelUPT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[2], qelSPT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[3], qelHPT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[4], qelCVPT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[5], qelWPT(3e6, 300));
  EXPECT_NEAR(o[13], qelCPPT(3e6, 300), 1e-9 * o[13]);
  double untouched[14];
  for (double& x : untouched) x = 42;
  EXPECT_EQ(qelVUSHCVWDERPTPT(3e6, 200, &untouched[0], &untouched[1], &untouched[2], &untouched[3], &untouched[4],
                              &untouched[5], &untouched[6], &untouched[7], &untouched[8], &untouched[9],
                              &untouched[10], &untouched[11], &untouched[12], &untouched[13]),
            -1);
  for (double x : untouched) EXPECT_EQ(x, 42);
}

// Every (p,T) and closed-form function, in both check-range modes, answers hostile input with
// -1 and a code or with a finite value; the sanitizer run watches the memory on the way.
TEST_F(PtApi, HostileArgumentsNeverCrash) {
  const std::pair<const char*, double(QEL_CALL*)(double, double)> functions[] = {
      {"V", qelVPT}, {"U", qelUPT}, {"S", qelSPT}, {"H", qelHPT}, {"CP", qelCPPT}, {"CV", qelCVPT},
      {"W", qelWPT}, {"JT", qelJOULETHOMPSONPT}, {"TC", qelTHERMCONDPT}, {"DV", qelDYNVISPT},
      {"PR", qelPRANDTLEPT}, {"KV", qelKINVISPT}, {"K", qelKPT}, {"DVRT", qelDYNVISRT},
      {"PKWRT", qelPKWRT}, {"DCRT", qelDCRT}, {"PKWPT", qelPKWPT}, {"DCPT", qelDCPT}};
  const double values[] = {kNaN, kInf, -kInf, 0, -1, -1e300, 1e300, 1e-300, 300, 1e5, 5e7, 2e3};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const auto& [name, f] : functions)
      for (double a : values)
        for (double b : values) {
          const double r = f(a, b);
          const int code = qelGETLASTERROR();
          if (r == -1 && code != 0) continue;
          EXPECT_TRUE(std::isfinite(r)) << name << "(" << a << ", " << b << ") mode " << mode;
          EXPECT_EQ(code, 0) << name << "(" << a << ", " << b << ")";
        }
    for (double a : values)
      for (double b : values) {
        const int r = qelWATERSTATEAREA(a, b), r2 = qelWATERSTATEAREA2(a, b);
        if (!std::isfinite(a) || !std::isfinite(b)) {
          // No region for a state that is not a number: -1 and code 1.
          EXPECT_EQ(r, -1);
          EXPECT_EQ(r2, -1);
          EXPECT_EQ(qelGETLASTERROR(), 1);
          continue;
        }
        EXPECT_TRUE(r >= 1 && r <= 5) << a << " " << b;
        EXPECT_TRUE(r2 == 1 || r2 == 2 || r2 == 3 || r2 == 5) << a << " " << b;
      }
    for (double a : values) {
      const double r = qelSURFTENT(a);
      EXPECT_TRUE(std::isfinite(r) || r == -1);
      qelP23T(a);
      qelT23P(a);
    }
  }
}

}  // namespace
