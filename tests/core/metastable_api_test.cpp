// The metastable-vapour methods through the exported functions: every member is its engine
// composition, the metastable check at its bounds and under the tolerance, check-range mode
// off, the transport properties at the metastable density, the all-properties outputs and
// hostile arguments in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "steam/metastable.h"
#include "steam/region2.h"
#include "steam/saturation.h"
#include "steam/transport.h"
#include "uboqel6.h"

namespace {

using namespace qel::steam;
using namespace qel::steam::metastable;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHighestP = 9999999.999999998;  // 10 MPa (1 - 2^-52)

class MetastableApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCE(2e-12);
  }
};

using Export = double(QEL_CALL*)(double, double);
using Reference = double (*)(double, double);

double ConductivityRef(double p, double T) {
  StateProperties r;
  AllPropertiesMSPT(p, T, r);
  return ThermCond(T, r);
}
double ViscosityRef(double p, double T) { return DynVisRhoT(1 / VMSPT(p, T), T); }
double KinVisRef(double p, double T) { return VMSPT(p, T) * ViscosityRef(p, T); }
double PrandtlRef(double p, double T) {
  StateProperties r;
  AllPropertiesMSPT(p, T, r);
  return r.dhdTp * DynVisRhoT(1 / r.v, T) / ThermCond(T, r);
}
double KRef(double p, double T) { return WMSPT(p, T) * WMSPT(p, T) / (VMSPT(p, T) * p); }

struct Member {
  const char* name;
  Export f;
  Reference reference;
};

const Member kMembers[] = {
    {"qelVMSPT", qelVMSPT, VMSPT},
    {"qelUMSPT", qelUMSPT, UMSPT},
    {"qelSMSPT", qelSMSPT, SMSPT},
    {"qelHMSPT", qelHMSPT, HMSPT},
    {"qelCPMSPT", qelCPMSPT, CpMSPT},
    {"qelCVMSPT", qelCVMSPT, CvMSPT},
    {"qelWMSPT", qelWMSPT, WMSPT},
    {"qelTHERMCONDMSPT", qelTHERMCONDMSPT, ConductivityRef},
    {"qelDYNVISMSPT", qelDYNVISMSPT, ViscosityRef},
    {"qelPRANDTLEMSPT", qelPRANDTLEMSPT, PrandtlRef},
    {"qelKINVISMSPT", qelKINVISMSPT, KinVisRef},
    {"qelKMSPT", qelKMSPT, KRef},
    {"qelJOULETHOMPSONMSPT", qelJOULETHOMPSONMSPT, JouleThompsonMSPT},
};

using AllProperties = double(QEL_CALL*)(double, double, double*, double*, double*, double*, double*, double*, double*,
                                        double*, double*, double*, double*, double*, double*, double*);

double CallAll(double p, double T, double (&out)[14]) {
  return qelVUSHCVWDERPTMSPT(p, T, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                             &out[9], &out[10], &out[11], &out[12], &out[13]);
}

// States of the metastable region: on the saturated-vapour line and up to 8 K below it
// (the 5 % moisture line lies 8.4 K below at 9.9 MPa, 61 K at 1 kPa), up to 10 MPa.
std::vector<std::pair<double, double>> MetastableStates() {
  std::vector<std::pair<double, double>> states;
  for (double p : {1e3, 1e4, 1e5, 1e6, 1.5e6, 5e6, 9.9e6, kHighestP}) {
    const double Ts = SaturationTemperature(p);
    for (double below : {0.0, 1.0, 5.0, 8.0}) states.push_back({p, Ts - below});
  }
  states.push_back({1e6, 450.0});
  states.push_back({1e6, 440.0});
  states.push_back({1.5e6, 450.0});
  return states;
}

TEST_F(MetastableApi, MembersAreTheEngineOperations) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const auto& [p, T] : MetastableStates())
      for (const Member& m : kMembers) {
        EXPECT_EQ(m.f(p, T), m.reference(p, T)) << m.name << "(" << p << ", " << T << "), mode " << mode;
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << p << ", " << T << ")";
      }
  }
  // The composed members from the exported ones.
  const double p = 1e6, T = 445.0;
  EXPECT_EQ(qelKINVISMSPT(p, T), qelVMSPT(p, T) * qelDYNVISMSPT(p, T));
  EXPECT_EQ(qelKMSPT(p, T), qelWMSPT(p, T) * qelWMSPT(p, T) / (qelVMSPT(p, T) * p));
  // The Prandtl number takes v and cp from the all-properties pass: the same to rounding.
  EXPECT_NEAR(qelPRANDTLEMSPT(p, T), qelCPMSPT(p, T) * qelDYNVISMSPT(p, T) / qelTHERMCONDMSPT(p, T),
              1e-14 * qelPRANDTLEMSPT(p, T));
}

// The check, each case for every member: in or out (code 2 before the engine).
struct CheckCase {
  double p, T;
  bool passes;
  const char* what;
};

TEST_F(MetastableApi, CheckAtItsBounds) {
  const double Td1 = SaturationTemperature(1e6) * (1 + 2e-12);
  const double TdHigh = SaturationTemperature(kHighestP) * (1 + 2e-12);
  const CheckCase cases[] = {
      {kHighestP, TdHigh - 1.0, true, "largest pressure"},
      {10e6, SaturationTemperature(10e6) - 1.0, false, "10 MPa"},
      {1e300, 500.0, false, "huge pressure"},
      {-1.0, 300.0, false, "negative pressure"},
      {-0.0, 300.0, false, "-0 Pa: no saturation temperature"},
      {0.0, 300.0, false, "0 Pa: no saturation temperature"},
      {1e-3, 150.0, false, "1 mPa: no saturation temperature"},
      {0.01, 170.0, true, "10 mPa, below its saturation temperature of 172 K"},
      {0.01, 300.0, false, "10 mPa superheated"},
      {1e6, Td1, true, "the saturation temperature, widened"},
      {1e6, std::nextafter(Td1, 1e3), false, "just above the widened saturation temperature"},
      {1e6, 500.0, false, "superheated"},
      {1e6, 420.7493, true, "just above the 5 % moisture line (420.74923 K)"},
      {1e6, 420.7491, false, "just below the 5 % moisture line"},
      {9.9e6, 575.0560, true, "just above the 5 % moisture line (575.05592 K)"},
      {9.9e6, 575.0558, false, "just below the 5 % moisture line"},
      {1e6, 300.0, false, "far below saturation"},
      {1e6, -1.0, false, "negative temperature (its vapour fraction would pass)"},
      {300.0, -1.0, false, "negative temperature at 300 Pa"},
      {1e6, -1e300, false, "T = -1e300"},
      {1e6, 0.0, false, "T = 0"},
      {1e6, -0.0, false, "T = -0"},
      {1e6, -kInf, false, "T = -inf"},
      {kNaN, 450.0, false, "NaN pressure"},
      {kInf, 450.0, false, "p = inf"},
      {-kInf, 450.0, false, "p = -inf"},
  };
  for (const CheckCase& c : cases)
    for (const Member& m : kMembers) {
      const double r = m.f(c.p, c.T);
      if (c.passes) {
        EXPECT_TRUE(std::isfinite(r)) << m.name << ": " << c.what;
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << ": " << c.what;
      } else {
        EXPECT_EQ(r, -1.0) << m.name << ": " << c.what;
        EXPECT_EQ(qelGETLASTERROR(), 2) << m.name << ": " << c.what;
      }
    }
  // A NaN temperature passes the check; the result is not finite.
  for (const Member& m : kMembers) {
    EXPECT_EQ(m.f(1e6, kNaN), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 1) << m.name;
  }
}

// The tolerance widens the temperature bound and raises the least vapour fraction by the
// same factor 1 + tolerance.
TEST_F(MetastableApi, CheckFollowsTheTolerance) {
  const double Ts = SaturationTemperature(1e6);
  qelSETTOLERANCE(1e-6);
  EXPECT_TRUE(std::isfinite(qelVMSPT(1e6, Ts * (1 + 0.9e-6))));
  EXPECT_EQ(qelVMSPT(1e6, Ts * (1 + 1.1e-6)), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  // The moisture line moves up from 420.74923 K to 420.74986 K.
  EXPECT_EQ(qelVMSPT(1e6, 420.7493), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_TRUE(std::isfinite(qelVMSPT(1e6, 420.7500)));
  qelSETTOLERANCE(2e-12);
  EXPECT_EQ(qelVMSPT(1e6, Ts * (1 + 0.9e-6)), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

// With check-range mode 0 every state is the metastable equation as it stands, also the
// superheated and far subcooled ones and 10 MPa; not finite results give code 1.
TEST_F(MetastableApi, CheckRangeModeOff) {
  qelSETCHECKRANGEMODE(0);
  for (const auto& [p, T] : std::vector<std::pair<double, double>>{{1e6, 600.0}, {1e6, 300.0}, {10e6, 500.0},
                                                                    {50e6, 700.0}, {1e-3, 300.0}})
    for (const Member& m : kMembers) {
      const double expected = m.reference(p, T);
      EXPECT_EQ(m.f(p, T), std::isfinite(expected) ? expected : -1.0) << m.name << "(" << p << ", " << T << ")";
      EXPECT_EQ(qelGETLASTERROR(), std::isfinite(expected) ? 0 : 1) << m.name << "(" << p << ", " << T << ")";
    }
  // Far below the moisture line the extrapolated speed of sound has no real value.
  EXPECT_EQ(qelWMSPT(1e6, 300.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  EXPECT_EQ(qelVMSPT(10e6, 500.0), VMSPT(10e6, 500.0));
  EXPECT_NE(qelVMSPT(1e6, 600.0), region2::V2PT(1e6, 600.0));
  EXPECT_EQ(qelVMSPT(0.0, 450.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
}

// A few kelvin below the saturation temperature of 0.1 MPa the stable phase is liquid; the
// metastable transport properties are those of the vapour at its own density.
TEST_F(MetastableApi, TransportAtTheMetastableDensity) {
  const double p = 1e5, T = SaturationTemperature(p) - 4.0;
  const double rho = 1 / qelVMSPT(p, T);
  EXPECT_LT(rho, 1.0);
  EXPECT_EQ(qelDYNVISMSPT(p, T), DynVisRhoT(rho, T));
  const double vapourConductivity = qelTHERMCONDMSPT(p, T), vapourViscosity = qelDYNVISMSPT(p, T);
  EXPECT_GT(vapourConductivity, 0.02);
  EXPECT_LT(vapourConductivity, 0.03);
  EXPECT_GT(qelTHERMCONDPT(p, T), 20 * vapourConductivity);
  EXPECT_GT(qelDYNVISPT(p, T), 20 * vapourViscosity);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(MetastableApi, AllProperties) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const auto& [p, T] : MetastableStates()) {
      double out[14];
      EXPECT_EQ(CallAll(p, T, out), 1.0);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      StateProperties r;
      AllPropertiesMSPT(p, T, r);
      const double expected[14] = {r.v,     r.u,     r.s,     r.h,     r.cv,    r.w,     r.dvdpT,
                                   r.dudpT, r.dsdpT, r.dhdpT, r.dvdTp, r.dudTp, r.dsdTp, r.dhdTp};
      for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], expected[i]) << i << " at " << p << ", " << T;
    }
  }
  qelSETCHECKRANGEMODE(1);
  // Null pointers are left out; a refused state leaves the outputs as they were.
  double v = 0;
  EXPECT_EQ(qelVUSHCVWDERPTMSPT(1e6, 450.0, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr),
            1.0);
  EXPECT_EQ(v, VMSPT(1e6, 450.0));
  double out[14];
  for (double& o : out) o = 7.0;
  EXPECT_EQ(CallAll(1e6, 500.0, out), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(CallAll(1e6, kNaN, out), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  for (double o : out) EXPECT_EQ(o, 7.0);
}

// Any arguments in either mode: a finite result and no code, or -1 with code 1 or 2.
TEST_F(MetastableApi, HostileArguments) {
  const double values[] = {kNaN, kInf, -kInf, 0.0, -0.0, -1.0, 1e-310, 1e-300, 1e300, -1e300, 300.0, 1e6};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (double p : values)
      for (double T : values) {
        for (const Member& m : kMembers) {
          const double r = m.f(p, T);
          const int code = qelGETLASTERROR();
          if (code == 0)
            EXPECT_TRUE(std::isfinite(r)) << m.name << "(" << p << ", " << T << ")";
          else
            EXPECT_TRUE(r == -1.0 && (code == 1 || code == 2)) << m.name << "(" << p << ", " << T << ") " << code;
          if (mode == 1 && code == 0)
            ADD_FAILURE() << m.name << "(" << p << ", " << T << ") passed the check";
        }
        double out[14];
        const double r = CallAll(p, T, out);
        const int code = qelGETLASTERROR();
        EXPECT_TRUE((r == 1.0 && code == 0) || (r == -1.0 && (code == 1 || code == 2))) << p << ", " << T;
      }
  }
}

}  // namespace
