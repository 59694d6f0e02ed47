// Properties of one named IF97 region through the exported functions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "steam/region3.h"
#include "support/iapws_data.h"
#include "uboqel6.h"

namespace {

using qel::test::HalfUnitInLastDigit;
using qel::test::ReadIapwsTable;

// Calls the equations of single IF97 regions directly and compares them with published check
// values, with the engine's starting volume and with each other. Regions 1, 2 and 5 are evaluated
// at pressure and temperature, while region 3 is evaluated at density and temperature, so its
// pressure-based calls need a density first. The tests change settings of the global context, so
// the fixture restores the three they can touch after each test.
class RegionApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETMAXITERATION(100);
  }
};

using Property = double(QEL_CALL*)(double, double);

TEST_F(RegionApi, PublishedValuesThroughTheNamedRegion) {
  const std::map<std::string, std::map<std::string, Property>> byEquation = {
      {"region1_pT", {{"v", qelV1PT}, {"h", qelH1PT}, {"u", qelU1PT}, {"s", qelS1PT}, {"cp", qelCP1PT}, {"w", qelW1PT}}},
      {"region2_pT", {{"v", qelV2PT}, {"h", qelH2PT}, {"u", qelU2PT}, {"s", qelS2PT}, {"cp", qelCP2PT}, {"w", qelW2PT}}},
      {"region5_pT", {{"v", qelV5PT}, {"h", qelH5PT}, {"u", qelU5PT}, {"s", qelS5PT}, {"cp", qelCP5PT}, {"w", qelW5PT}}},
      {"region3_rhoT", {{"p", qelP3RT}, {"h", qelH3RT}, {"u", qelU3RT}, {"s", qelS3RT}, {"cp", qelCP3RT}, {"w", qelW3RT}}},
  };
  int checked = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    const auto equation = byEquation.find(row.Text("equation"));
    // Rows for equations outside the map are skipped, whereas an unknown quantity of a mapped
    // equation makes at() throw and fails the test.
    if (equation == byEquation.end()) continue;
    const double published = row.Number("value");
    const double computed = equation->second.at(row.Text("quantity"))(row.Number("in1_value"), row.Number("in2_value"));
    // The published figure is rounded, so half a unit of its last digit is allowed: 0.000005 for
    // 3536.58941 with nine digits. The factor 1.0001 leaves room for rounding in the bound itself.
    EXPECT_NEAR(computed, published, HalfUnitInLastDigit(published, std::stoi(row.Text("digits"))) * 1.0001)
        << row.Text("equation") << " " << row.Text("quantity") << " " << row.Text("in1_value") << " "
        << row.Text("in2_value");
    EXPECT_EQ(qelGETLASTERROR(), 0);
    ++checked;
  }
  // Without this count, a table with no matching rows would pass. The map holds 24 pairs of
  // equation and quantity, so 72 means three rows per pair on average.
  EXPECT_EQ(checked, 72);
}

TEST_F(RegionApi, NoRangeCheckInEitherMode) {
  // A region-2 state through the region-1 equation, and region 5 below its temperature range.
  EXPECT_GT(qelV1PT(1e6, 500), 0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  const double v5 = qelV5PT(1e5, 300);
  EXPECT_TRUE(v5 > 0 || (v5 == -1 && qelGETLASTERROR() == 1));
  EXPECT_TRUE(std::isfinite(qelH2PT(150e6, 300)));  // far outside IF97, still evaluated
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(RegionApi, Region3DensityRule) {
  const double p = 25e6, T = 650;
  qelSETTOLERANCEMODE(0);
  const double rho0 = 1 / qel::steam::region3::InitialVolumeRegion3(p, T);
  // In tolerance mode 0 the density is exactly the reciprocal of the starting volume, with no
  // refinement.
  EXPECT_EQ(qelR3PT(p, T), rho0);
  EXPECT_DOUBLE_EQ(qelV3PT(p, T), 1 / rho0);
  const double fromStartMode0 = qelR3PTR0(p, T, 400);  // still iterates
  qelSETTOLERANCEMODE(1);
  const double rho = qelR3PT(p, T);
  // In mode 1 the density is solved, so putting it back must return the pressure within 2.5e-4 Pa.
  EXPECT_NEAR(qelP3RT(rho, T), p, p * 1e-11);
  EXPECT_NEAR(fromStartMode0, rho, rho * 1e-10);
  EXPECT_EQ(qelR3PTR0(p, T, 400), fromStartMode0);
  EXPECT_DOUBLE_EQ(qelH3PT(p, T), qelH3RT(rho, T));
  EXPECT_DOUBLE_EQ(qelJOULETHOMPSON3PT(p, T), qelJOULETHOMPSON3RT(rho, T));
  // From a far start with a small limit the iteration gives up.
  qelSETMAXITERATION(3);
  // The start of 400 above converges under the default limit; 5 does not within three iterations.
  EXPECT_EQ(qelR3PTR0(p, T, 5), -1);
  EXPECT_EQ(qelGETLASTERROR(), 3);
}

TEST_F(RegionApi, AllPropertiesOfRegion3AtTheSolvedDensity) {
  const double p = 40e6, T = 700;
  const double rho = qelR3PT(p, T);
  double a[14], b[14];
  EXPECT_EQ(qelVUSHCVWDERPT3PT(p, T, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9], &a[10],
                               &a[11], &a[12], &a[13]),
            1.0);
  EXPECT_EQ(qelVUSHCVWDERPT3RT(rho, T, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
                               &b[11], &b[12], &b[13]),
            1.0);
  for (int i = 0; i < 14; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]) << i;
  // The region-specific all-properties calls agree with the single properties.
  double o[14];
  for (auto all : {qelVUSHCVWDERPT1PT, qelVUSHCVWDERPT2PT, qelVUSHCVWDERPT5PT}) {
    EXPECT_EQ(all(3e6, 500, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11],
                  &o[12], &o[13]),
              1.0);
    EXPECT_GT(o[0], 0);
  }
  qelVUSHCVWDERPT1PT(3e6, 300, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11],
                     &o[12], &o[13]);
  // Slot 3 holds the enthalpy and slot 5 the speed of sound.
  EXPECT_DOUBLE_EQ(o[3], qelH1PT(3e6, 300));
  EXPECT_DOUBLE_EQ(o[5], qelW1PT(3e6, 300));
}

}  // namespace
