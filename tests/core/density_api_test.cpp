// Densities, the refractive index and the density derivatives through the exported
// functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "steam/region3.h"
#include "support/iapws_data.h"
#include "uboqel6.h"

namespace {

using qel::test::HalfUnitInLastDigit;
using qel::test::ReadIapwsTable;

// The modes set through the exported functions outlive the call that sets them, so each test must
// hand both back as 1. TearDown also runs after a failed assertion, which keeps one failing test
// from changing the results of the next.
class DensityApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
  }
};

TEST_F(DensityApi, RefractiveIndexOfTheRelease) {
  int checked = 0;
  for (const auto& row : ReadIapwsTable("refractive1997_checks.csv")) {
    const double published = row.Number("value");
    // The factor 1.0001 widens the tolerance by a hundredth of a percent, so that rounding in the
    // subtraction does not reject a result lying right at its edge.
    const double allowed = HalfUnitInLastDigit(published, std::stoi(row.Text("digits"))) * 1.0001;
    const double T = row.Number("T"), lambda = row.Number("lambda");
    EXPECT_NEAR(qelRIRTL(row.Number("rho_iapws95_kg_per_m3"), T, lambda), published, allowed)
        << T << " K " << lambda << " m";
    ++checked;
  }
  // A table without rows would otherwise pass, because the loop would compare nothing.
  EXPECT_GT(checked, 0);
  // At (p,T) the index is taken at the IF97 density of the state.
  EXPECT_NEAR(qelRIPTL(1e5, 298.15, 0.589e-6), qelRIRTL(qelDPT(1e5, 298.15), 298.15, 0.589e-6), 1e-15);
  EXPECT_GT(qelRIPTL(1e5, 300, 0.2e-6), 1);
  EXPECT_GT(qelRIPTL(1e5, 300, 1.1e-6), 1);
  // The wavelength 0.19e-6 m lies just below the 0.2e-6 m accepted above. The limits belong to the
  // (p,T) form in check-range mode; the density form below takes 900 K and 5e-6 m.
  EXPECT_EQ(qelRIPTL(1e5, 300, 0.19e-6), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(qelRIPTL(1e5, 800, 0.5e-6), -1);
  EXPECT_GT(qelRIRTL(1000, 900, 5e-6), 0);  // computed outside the release's range too
}

TEST_F(DensityApi, DensitiesAgreeWithTheVolumes) {
  EXPECT_DOUBLE_EQ(qelDPT(3e6, 300), 1 / qelVPT(3e6, 300));
  EXPECT_DOUBLE_EQ(qelD1PT(3e6, 300), 1 / qelV1PT(3e6, 300));
  EXPECT_DOUBLE_EQ(qelD2PT(1e5, 500), 1 / qelV2PT(1e5, 500));
  EXPECT_DOUBLE_EQ(qelD5PT(1e6, 1500), 1 / qelV5PT(1e6, 1500));
  EXPECT_DOUBLE_EQ(qelD3PT(25e6, 650), qelR3PT(25e6, 650));
  // With tolerance mode off the region-3 density is the reciprocal of the initial volume, without
  // refinement, hence the exact comparison. The mode goes back to 1 before the saturation-line
  // comparisons.
  qelSETTOLERANCEMODE(0);
  EXPECT_EQ(qelD3PT(25e6, 650), 1 / qel::steam::region3::InitialVolumeRegion3(25e6, 650));
  qelSETTOLERANCEMODE(1);
  EXPECT_DOUBLE_EQ(qelDSWT(373.15), 1 / qelVSWT(373.15));
  EXPECT_DOUBLE_EQ(qelDSST(373.15), 1 / qelVSST(373.15));
  EXPECT_DOUBLE_EQ(qelDSTX(373.15, 0), qelDSWT(373.15));
  EXPECT_DOUBLE_EQ(qelDSTX(373.15, 1), qelDSST(373.15));
  EXPECT_DOUBLE_EQ(qelDSTX(373.15, 0.3), 1 / qelVSTX(373.15, 0.3));
  // At the density of saturated water x must be exactly 0, not a tiny negative number. The round
  // trip at 0.3 passes through two reciprocals and so needs a tolerance.
  EXPECT_EQ(qelXSTD(373.15, qelDSWT(373.15)), 0);
  EXPECT_NEAR(qelXSTD(373.15, qelDSTX(373.15, 0.3)), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(qelDPTX(1e5, 300, 0.5), qelDPT(1e5, 300));
}

TEST_F(DensityApi, Checks) {
  struct Case {
    const char* what;
    double result;
    int code;
  };
  // The calls run while the array is initialised, in check-range mode. The temperatures sit close
  // to the ends of the saturation line: 273.0 K is just under 273.15 K, and 647.1 K is 0.004 K
  // above the critical 647.096 K.
  const Case cases[] = {
      {"x above 1", qelDSTX(373.15, 1.1), 2},
      {"T below the line", qelDSWT(273.0), 2},
      {"T above the critical point", qelDSST(647.1), 2},
      {"density outside the wet area", qelXSTD(373.15, 2000), 2},
      {"x of (p,T,x) below 0", qelDPTX(1e5, 300, -0.1), 2},
      {"(p,T) out of range", qelDPT(1e5, 200), 2},
      {"(p,h) out of range", qelDDDPHPH(1e5, -1e5), 2},
      {"region-3 derivative", qelDDDPHPT(25e6, 650), 8},
      {"region-3 derivative by (p,T,x)", qelDDDHPPTX(25e6, 650, 0), 8},
      {"saturation-line derivative in region 3", qelDDDPHSWT(630), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, -1) << c.what;
  // The codes, one call at a time (the table above ran them all before reading any code).
  EXPECT_EQ((qelDSTX(373.15, 1.1), qelGETLASTERROR()), 2);
  // The inner parentheses keep the macro from splitting its arguments at the comma, and the comma
  // operator guarantees that the call finishes before its code is read.
  EXPECT_EQ((qelXSTD(373.15, 2000), qelGETLASTERROR()), 2);
  EXPECT_EQ((qelDDDPHPT(25e6, 650), qelGETLASTERROR()), 8);
  EXPECT_EQ((qelDDDHPPTX(25e6, 650, 0), qelGETLASTERROR()), 8);
  EXPECT_EQ((qelDDDPHSWT(630), qelGETLASTERROR()), 8);
  // A density of 2000 is denser than saturated water, so x falls slightly below 0: (0.0005 -
  // 0.00104) / 1.67 is about -0.0003. The loose bound still rejects a NaN, since any comparison
  // with one is false.
  qelSETCHECKRANGEMODE(0);
  EXPECT_GT(qelXSTD(373.15, 2000), -1e9);  // evaluated without the result check
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(DensityApi, DerivativesByEveryInput) {
  const double p = 1e5, T = 300;
  EXPECT_EQ(qelDDDPHPTX(p, T, 0.5), qelDDDPHPT(p, T));  // single phase whatever x
  EXPECT_EQ(qelDDDHPPTX(p, T, 0.5), qelDDDHPPT(p, T));
  // The temperature has to be recovered from h here, so the match is relative rather than exact;
  // fabs keeps the tolerance positive for a negative derivative.
  EXPECT_NEAR(qelDDDPHPH(p, qelHPT(p, T)), qelDDDPHPT(p, T), 1e-9 * std::fabs(qelDDDPHPT(p, T)));
  EXPECT_NEAR(qelDDDHPPH(p, qelHPT(p, T)), qelDDDHPPT(p, T), 1e-9 * std::fabs(qelDDDHPPT(p, T)));
  // On the saturation line the (p,T,x) derivative is the wet steam's at (T,x).
  const double Ts = qelTSP(1e6);
  // Ts comes from qelTSP at the same pressure, which puts the pair on the line and makes x count.
  // The code read next belongs to the second call only, but two failures would both give -1 and
  // fail the inequality.
  const double wet0 = qelDDDPHPTX(1e6, Ts, 0.2), wet1 = qelDDDPHPTX(1e6, Ts, 0.8);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_NE(wet0, wet1);
  EXPECT_TRUE(std::isfinite(qelDDDPHSWT(400)) && std::isfinite(qelDDDPHSST(400)));
  EXPECT_TRUE(std::isfinite(qelDDDHPSWT(400)) && std::isfinite(qelDDDHPSST(400)));
}

TEST_F(DensityApi, HostileArgumentsNeverCrash) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300,
                           -1, 0, 1e-300, 0.5, 373.15, 1e5, 1e300};
  using F2 = double(QEL_CALL*)(double, double);
  using F3 = double(QEL_CALL*)(double, double, double);
  const F2 two[] = {qelDPT, qelD1PT, qelD2PT, qelD3PT, qelD5PT, qelDSTX, qelXSTD, qelDDDPHPT, qelDDDHPPT, qelDDDPHPH,
                    qelDDDHPPH};
  const F3 three[] = {qelDPTX, qelRIRTL, qelRIPTL, qelDDDPHPTX, qelDDDHPPTX};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (double a : values)
      for (double b : values) {
        // A finite value, or -1 with a code: never a NaN or infinity, never a crash.
        for (F2 f : two) {
          const double r = f(a, b);
          EXPECT_TRUE(std::isfinite(r));
        }
        // The last argument has two roles: a vapour fraction close to 0 for the (p,T,x) functions
        // and a wavelength of 0.5 micrometres for the refractive index.
        for (F3 f : three) EXPECT_TRUE(std::isfinite(f(a, b, 0.5e-6)));
      }
  }
}

}  // namespace
