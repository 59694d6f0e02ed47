// The IF97 metastable-vapour equation: its published check values, the all-properties
// outputs against the single properties and the thermodynamic relations, its agreement
// with region 2 on the saturated-vapour line, and evaluation outside the metastable region.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "steam/metastable.h"
#include "steam/region2.h"
#include "steam/saturation.h"
#include "support/iapws_data.h"

namespace qel::steam {
namespace {

using namespace metastable;
using test::HalfUnitInLastDigit;
using test::ReadIapwsTable;

double Property(const std::string& q, double p, double T) {
  if (q == "v") return VMSPT(p, T);
  if (q == "h") return HMSPT(p, T);
  if (q == "u") return UMSPT(p, T);
  if (q == "s") return SMSPT(p, T);
  if (q == "cp") return CpMSPT(p, T);
  if (q == "w") return WMSPT(p, T);
  ADD_FAILURE() << "no property " << q;
  return 0;
}

TEST(MetastablePublished, Table18) {
  int n = 0;
  for (const auto& row : ReadIapwsTable("if97_checks.csv")) {
    if (row.Text("equation") != "metastable_pT") continue;
    const double p = row.Number("in1_value"), T = row.Number("in2_value");
    const double published = row.Number("value");
    EXPECT_NEAR(Property(row.Text("quantity"), p, T), published,
                HalfUnitInLastDigit(published, static_cast<int>(row.Number("digits"))))
        << row.Text("quantity") << " at p = " << p << ", T = " << T;
    ++n;
  }
  EXPECT_EQ(n, 18);
}

// States across the metastable region: near the saturated-vapour line, inside, and near the
// 5 % moisture line, from low pressures up to 10 MPa.
struct State {
  double p, T;
};
const State kStates[] = {{1e3, 250.0},  {1e4, 310.0},  {1e5, 340.0},  {1e6, 450.0}, {1e6, 440.0},
                         {1.5e6, 450.0}, {5e6, 530.0}, {9.9e6, 580.0}, {3e6, 507.0}};

TEST(MetastableAllProperties, MatchTheSinglePropertiesAndTheirRelations) {
  for (const State& st : kStates) {
    const double p = st.p, T = st.T;
    StateProperties r;
    EXPECT_EQ(AllPropertiesMSPT(p, T, r), 1.0);
    const auto rel = [](double a, double b) { return std::fabs(a - b) / std::fabs(b); };
    EXPECT_LT(rel(r.dhdTp, CpMSPT(p, T)), 1e-15) << p << ", " << T;
    EXPECT_LT(rel(r.v, VMSPT(p, T)), 1e-15);
    EXPECT_LT(rel(r.h, HMSPT(p, T)), 1e-15);
    EXPECT_LT(rel(r.s, SMSPT(p, T)), 1e-15);
    EXPECT_LT(rel(r.u, UMSPT(p, T)), 1e-14);
    EXPECT_LT(rel(r.cv, CvMSPT(p, T)), 1e-15);
    EXPECT_LT(rel(r.w, WMSPT(p, T)), 1e-15);
    // Derivatives against central differences of v(p,T) and h(p,T).
    const double dp = p * 1e-5, dT = T * 1e-6;
    EXPECT_LT(rel(r.dvdpT, (VMSPT(p + dp, T) - VMSPT(p - dp, T)) / (2 * dp)), 1e-7);
    EXPECT_LT(rel(r.dvdTp, (VMSPT(p, T + dT) - VMSPT(p, T - dT)) / (2 * dT)), 1e-7);
    EXPECT_LT(rel(r.dhdTp, (HMSPT(p, T + dT) - HMSPT(p, T - dT)) / (2 * dT)), 1e-7);
    EXPECT_LT(rel(r.dsdTp, (SMSPT(p, T + dT) - SMSPT(p, T - dT)) / (2 * dT)), 1e-7);
    EXPECT_LT(rel(r.dhdpT, (HMSPT(p + dp, T) - HMSPT(p - dp, T)) / (2 * dp)), 1e-6);
    // Joule-Thomson coefficient (T (dv/dT)_p - v) / cp.
    EXPECT_LT(rel(JouleThompsonMSPT(p, T), (T * r.dvdTp - r.v) / r.dhdTp), 1e-12);
    // cp - cv = -T (dv/dT)_p^2 / (dv/dp)_T; w^2 = -v^2 cp / (cv (dv/dp)_T).
    EXPECT_LT(rel(r.dhdTp - r.cv, -T * r.dvdTp * r.dvdTp / r.dvdpT), 1e-12);
    EXPECT_LT(rel(r.w * r.w, -r.v * r.v * r.dhdTp / (r.cv * r.dvdpT)), 1e-12);
  }
}

// On the saturated-vapour line the metastable equation is a separate fit of the same
// vapour: IF97 readjusted its two ideal-gas coefficients so that it meets region 2 there in
// enthalpy and entropy. It agrees closely, not exactly, in every property.
TEST(MetastableSaturatedVapourLine, AgreesCloselyWithRegion2) {
  int differing = 0;
  for (double p : {611.657, 1e3, 1e4, 1e5, 5e5, 1e6, 2e6, 3e6, 5e6, 7e6, 9e6, 9.999e6}) {
    const double T = SaturationTemperature(p);
    const auto rel = [](double a, double b) { return std::fabs(a / b - 1); };
    EXPECT_LT(rel(VMSPT(p, T), region2::V2PT(p, T)), 2e-4) << p;
    EXPECT_LT(std::fabs(HMSPT(p, T) - region2::H2PT(p, T)), 50.0) << p;     // J/kg
    EXPECT_LT(std::fabs(SMSPT(p, T) - region2::S2PT(p, T)), 0.1) << p;      // J/(kg K)
    EXPECT_LT(std::fabs(UMSPT(p, T) - region2::U2PT(p, T)), 50.0) << p;     // J/kg
    EXPECT_LT(rel(CpMSPT(p, T), region2::Cp2PT(p, T)), 1e-2) << p;
    EXPECT_LT(rel(CvMSPT(p, T), region2::Cv2PT(p, T)), 1e-2) << p;
    EXPECT_LT(rel(WMSPT(p, T), region2::W2PT(p, T)), 1e-3) << p;
    // The Joule-Thomson coefficient is all residual part, the least alike at low pressure.
    EXPECT_LT(rel(JouleThompsonMSPT(p, T), region2::JouleThompson2PT(p, T)), 0.1) << p;
    differing += VMSPT(p, T) != region2::V2PT(p, T);
  }
  EXPECT_GT(differing, 0);
}

// The equation does no region test: a superheated state or a state below the 5 % moisture
// line is evaluated as it stands and differs from region 2; at p = 0 the volume is not finite.
TEST(MetastableOutsideItsRegion, EvaluatedAsItStands) {
  EXPECT_TRUE(std::isfinite(VMSPT(1e6, 600.0)));
  EXPECT_NE(VMSPT(1e6, 600.0), region2::V2PT(1e6, 600.0));
  EXPECT_TRUE(std::isfinite(HMSPT(1e6, 400.0)));
  EXPECT_FALSE(std::isfinite(VMSPT(0.0, 450.0)));
  EXPECT_FALSE(std::isfinite(SMSPT(0.0, 450.0)));
  EXPECT_TRUE(std::isnan(VMSPT(1e6, std::nan(""))));
}

}  // namespace
}  // namespace qel::steam
