// The saturation-line methods by temperature (and qelTSP by pressure) through the exported
// functions: the engine's numbers, the temperature and pressure checks at their bounds, the
// check-range mode, the combined members, the all-properties outputs and hostile arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "steam/region1.h"
#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/transport.h"
#include "uboqel6.h"

namespace {

using namespace qel::steam;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLowestT = 273.1499999999999;
constexpr double kHighestT = 647.0960000000001;

class SaturationApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
  qel::CalcSettings settings_{};
};

using Export = double(QEL_CALL*)(double);

// The engine value of one member at T, from the engine operations it is made of.
using Reference = double (*)(const qel::CalcSettings&, double);

double PstRef(const qel::CalcSettings&, double T) { return SaturationPressure(T); }
double SlopeRef(const qel::CalcSettings&, double T) { return SaturationPressureSlope(T); }
double RoughSteamRef(const qel::CalcSettings&, double T) { return RoughSteamDensity(T); }
double RoughWaterRef(const qel::CalcSettings&, double T) { return RoughWaterDensity(T); }
double ThermCondSstRef(const qel::CalcSettings& s, double T) { return ThermCondIndustrial(1 / VSST(s, T), T); }
double ThermCondSwtRef(const qel::CalcSettings& s, double T) { return ThermCondIndustrial(1 / VSWT(s, T), T); }
double DynVisSstRef(const qel::CalcSettings& s, double T) { return DynVisRhoT(1 / VSST(s, T), T); }
double DynVisSwtRef(const qel::CalcSettings& s, double T) { return DynVisRhoT(1 / VSWT(s, T), T); }
double PrandtlSstRef(const qel::CalcSettings& s, double T) {
  return CpSST(s, T) * DynVisSstRef(s, T) / ThermCondSstRef(s, T);
}
double PrandtlSwtRef(const qel::CalcSettings& s, double T) {
  return CpSWT(s, T) * DynVisSwtRef(s, T) / ThermCondSwtRef(s, T);
}
double KinVisSstRef(const qel::CalcSettings& s, double T) { return DynVisSstRef(s, T) * VSST(s, T); }
double KinVisSwtRef(const qel::CalcSettings& s, double T) { return DynVisSwtRef(s, T) * VSWT(s, T); }
double RstRef(const qel::CalcSettings& s, double T) {
  const double liquid = HSWT(s, T);
  return HSST(s, T) - liquid;
}

struct Member {
  const char* name;
  Export f;
  Reference reference;
  bool state;  // a saturated state (not finite above 647.096 K)
};

// The 33 single-valued members by temperature.
const Member kMembers[] = {
    {"qelPST", qelPST, PstRef, false},
    {"qelDPDTST", qelDPDTST, SlopeRef, false},
    {"qelROUGHRSST", qelROUGHRSST, RoughSteamRef, true},
    {"qelROUGHRSWT", qelROUGHRSWT, RoughWaterRef, true},
    {"qelVSST", qelVSST, VSST, true},
    {"qelVSWT", qelVSWT, VSWT, true},
    {"qelUSST", qelUSST, USST, true},
    {"qelUSWT", qelUSWT, USWT, true},
    {"qelSSST", qelSSST, SSST, true},
    {"qelSSWT", qelSSWT, SSWT, true},
    {"qelHSST", qelHSST, HSST, true},
    {"qelHSWT", qelHSWT, HSWT, true},
    {"qelCPSST", qelCPSST, CpSST, true},
    {"qelCPSWT", qelCPSWT, CpSWT, true},
    {"qelCVSST", qelCVSST, CvSST, true},
    {"qelCVSWT", qelCVSWT, CvSWT, true},
    {"qelCVDPSST", qelCVDPSST, CvDPSST, true},
    {"qelCVDPSWT", qelCVDPSWT, CvDPSWT, true},
    {"qelWSST", qelWSST, WSST, true},
    {"qelWSWT", qelWSWT, WSWT, true},
    {"qelJOULETHOMPSONSST", qelJOULETHOMPSONSST, JouleThompsonSST, true},
    {"qelJOULETHOMPSONSWT", qelJOULETHOMPSONSWT, JouleThompsonSWT, true},
    {"qelTHERMCONDSST", qelTHERMCONDSST, ThermCondSstRef, true},
    {"qelTHERMCONDSWT", qelTHERMCONDSWT, ThermCondSwtRef, true},
    {"qelDYNVISSST", qelDYNVISSST, DynVisSstRef, true},
    {"qelDYNVISSWT", qelDYNVISSWT, DynVisSwtRef, true},
    {"qelPRANDTLESST", qelPRANDTLESST, PrandtlSstRef, true},
    {"qelPRANDTLESWT", qelPRANDTLESWT, PrandtlSwtRef, true},
    {"qelKINVISSST", qelKINVISSST, KinVisSstRef, true},
    {"qelKINVISSWT", qelKINVISSWT, KinVisSwtRef, true},
    {"qelKSST", qelKSST, KSST, true},
    {"qelKSWT", qelKSWT, KSWT, true},
    {"qelRST", qelRST, RstRef, true},
};

using AllProperties = double(QEL_CALL*)(double, double*, double*, double*, double*, double*, double*, double*, double*,
                                        double*, double*, double*, double*, double*, double*);

double CallAll(AllProperties f, double T, double (&out)[14]) {
  return f(T, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &out[10],
           &out[11], &out[12], &out[13]);
}

const std::pair<const char*, AllProperties> kAllProperties[] = {{"qelVUSHCVWDERPTSWT", qelVUSHCVWDERPTSWT},
                                                                {"qelVUSHCVWDERPTSST", qelVUSHCVWDERPTSST}};

// Every member is its engine operation (combined as the method composes it), bit for bit, over the
// whole line, in regions 1/2 and 3, in both tolerance modes.
TEST_F(SaturationApi, MembersAreTheEngineOperations) {
  std::vector<double> temperatures;
  for (double T = 273.15; T < 647.096; T += 0.61) temperatures.push_back(T);
  for (double T : {623.15, std::nextafter(623.15, 700.0), 647.0, 647.09, 647.096}) temperatures.push_back(T);
  for (int toleranceMode : {1, 0}) {
    qelSETTOLERANCEMODE(toleranceMode);
    for (double T : temperatures)
      for (const Member& m : kMembers) {
        const double expected = m.reference(settings_, T);
        EXPECT_EQ(m.f(T), expected) << m.name << "(" << T << ")";
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << T << ")";
      }
  }
  for (double p = 611.2126774443451; p < 22.064e6; p *= 1.1) EXPECT_EQ(qelTSP(p), SaturationTemperature(p)) << p;
  EXPECT_EQ(qelTSP(22.064e6), SaturationTemperature(22.064e6));
}

// Bounds of the temperature check: the widened ends pass, the doubles beyond them fail with
// code 2 before the engine; just above 647.096 K the auxiliary densities are not finite, so
// the state members report code 1 there.
// The saturated vapour within 34 microkelvin below the critical temperature, where the
// IF97 saturation pressure lies above the top of the region-3 isotherm's vapour branch:
// its density once came from the liquid root (or failed with code 3). Every member that
// reads it gives a state on the vapour side of the critical density, below the liquid's.
TEST_F(SaturationApi, SaturatedVapourUpToTheCriticalPoint) {
  for (double d : {3.5e-5, 3.4e-5, 3e-5, 2e-5, 1e-5, 1e-6, 1e-8, 1.2e-9}) {
    const double T = 647.096 - d;
    SCOPED_TRACE(::testing::Message() << "T = 647.096 K - " << d << " K");
    const double v = qelVSST(T);
    EXPECT_EQ(qelGETLASTERROR(), 0);
    EXPECT_GT(v, 1.0 / 322);
    EXPECT_GT(v, qelVSWT(T));
    EXPECT_EQ(qelDSST(T), 1 / v);
    EXPECT_GT(qelHSST(T), qelHSWT(T));
    EXPECT_GT(qelSSST(T), qelSSWT(T));
    EXPECT_GT(qelUSST(T), qelUSWT(T));
    EXPECT_GT(qelRST(T), 0);
    EXPECT_GT(qelWSST(T), 0);
    EXPECT_EQ(qelGETLASTERROR(), 0);
    double out[14];
    EXPECT_EQ(CallAll(qelVUSHCVWDERPTSST, T, out), 1.0);
    EXPECT_EQ(out[0], v);
    // The wet states between the lines.
    EXPECT_GT(qelVSTX(T, 0.5), qelVSWT(T));
    EXPECT_LT(qelVSTX(T, 0.5), v);
  }
}

TEST_F(SaturationApi, TemperatureCheckAtItsBounds) {
  for (const Member& m : kMembers) {
    for (double T : {273.15, kLowestT, 647.096}) {
      EXPECT_TRUE(std::isfinite(m.f(T))) << m.name << "(" << T << ")";
      EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << T << ")";
    }
    const double r = m.f(kHighestT);
    EXPECT_EQ(qelGETLASTERROR(), m.state ? 1 : 0) << m.name;
    if (m.state)
      EXPECT_EQ(r, -1.0) << m.name;
    else
      EXPECT_EQ(r, m.reference(settings_, kHighestT)) << m.name;
    for (double T : {std::nextafter(kLowestT, 0.0), std::nextafter(kHighestT, 1e3), 200.0, 700.0, -kInf, kInf}) {
      EXPECT_EQ(m.f(T), -1.0) << m.name << "(" << T << ")";
      EXPECT_EQ(qelGETLASTERROR(), 2) << m.name << "(" << T << ")";
    }
    // A NaN temperature passes the check and is reported as not finite.
    EXPECT_EQ(m.f(kNaN), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 1) << m.name;
  }
}

// With check-range mode 0 the temperature reaches the engine unchecked: whatever the
// equations give, or code 1 when that is not finite.
TEST_F(SaturationApi, CheckRangeModeOff) {
  qelSETCHECKRANGEMODE(0);
  for (const Member& m : kMembers) {
    for (double T : {200.0, 260.0, 700.0, 1e4}) {
      const double expected = m.reference(settings_, T);
      const double r = m.f(T);
      if (std::isfinite(expected)) {
        EXPECT_EQ(r, expected) << m.name << "(" << T << ")";
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << T << ")";
      } else {
        EXPECT_EQ(r, -1.0) << m.name << "(" << T << ")";
        EXPECT_EQ(qelGETLASTERROR(), 1) << m.name << "(" << T << ")";
      }
    }
  }
  EXPECT_EQ(qelHSWT(260.0), region1::H1PT(SaturationPressure(260.0), 260.0));
  EXPECT_EQ(qelHSWT(700.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  EXPECT_EQ(qelTSP(611.2), SaturationTemperature(611.2));
  EXPECT_EQ(qelTSP(-1.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
}

TEST_F(SaturationApi, PressureCheckOfTsp) {
  for (double p : {611.2126774443451, 1e5, 22.064e6, 22064000.000000004}) {
    EXPECT_EQ(qelTSP(p), SaturationTemperature(p)) << p;
    EXPECT_EQ(qelGETLASTERROR(), 0) << p;
  }
  for (double p : {611.2, std::nextafter(611.2126774443451, 0.0), std::nextafter(22064000.000000004, 1e9), 0.0, -1.0,
                   kInf, -kInf, 1e300}) {
    EXPECT_EQ(qelTSP(p), -1.0) << p;
    EXPECT_EQ(qelGETLASTERROR(), 2) << p;
  }
  EXPECT_EQ(qelTSP(kNaN), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  // The check of qelTSP is by pressure: a pressure that is a valid temperature fails.
  EXPECT_EQ(qelTSP(300.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

TEST_F(SaturationApi, SaturationPressureIsTheEngineEquationBitForBit) {
  for (double T = 273.15; T <= 647.096; T += 0.0137) EXPECT_EQ(qelPST(T), SaturationPressure(T)) << T;
  EXPECT_NEAR(qelPST(300.0), 0.353658941e4, 0.5e-5);  // IF97 Table 35
  EXPECT_NEAR(qelTSP(1e6), 0.453035632e3, 0.5e-6);   // IF97 Table 36
  EXPECT_NEAR(qelPST(qelTSP(1e6)), 1e6, 1e-6);
}

// The conductivity on the lines is the IAPS 1985 industrial equation, not the 2011
// formulation of qelTHERMCONDPT.
TEST_F(SaturationApi, ConductivityOnTheLinesIsTheIndustrialEquation) {
  const double T = 373.15, ps = SaturationPressure(T);
  const double v = qelVSWT(T);
  EXPECT_EQ(qelTHERMCONDSWT(T), ThermCondIndustrial(1 / v, T));
  StateProperties liquid;
  region1::AllProperties1PT(ps, T, liquid);
  const double formulation2011 = ThermCond(T, liquid);
  EXPECT_NE(qelTHERMCONDSWT(T), formulation2011);
  EXPECT_NEAR(qelTHERMCONDSWT(T), formulation2011, 0.01 * formulation2011);
  EXPECT_NEAR(qelTHERMCONDSWT(T), 0.679, 0.002);  // W/(m K)
  EXPECT_NEAR(qelDYNVISSWT(T), 281.6e-6, 0.1e-6);  // Pa s
  EXPECT_EQ(qelKINVISSWT(T), qelDYNVISSWT(T) * v);
  EXPECT_EQ(qelRST(T), qelHSST(T) - qelHSWT(T));
}

TEST_F(SaturationApi, AllPropertiesWriteTheFourteenOutputs) {
  for (const auto& [name, f] : kAllProperties) {
    const bool vapour = std::string(name).find("SST") != std::string::npos;
    for (double T : {300.0, 500.0, 623.15, 640.0, 647.096}) {
      double out[14];
      EXPECT_EQ(CallAll(f, T, out), 1.0) << name << " " << T;
      EXPECT_EQ(qelGETLASTERROR(), 0);
      StateProperties r;
      if (vapour)
        AllPropertiesSST(settings_, T, r);
      else
        AllPropertiesSWT(settings_, T, r);
      EXPECT_EQ(0, std::memcmp(out, &r, sizeof out)) << name << " " << T;
      const double h = vapour ? qelHSST(T) : qelHSWT(T), cp = vapour ? qelCPSST(T) : qelCPSWT(T);
      EXPECT_NEAR(out[3], h, 1e-13 * h) << name << " " << T;
      EXPECT_NEAR(out[13], cp, 1e-12 * cp) << name << " " << T;
    }
    // A failed check leaves the outputs untouched.
    for (double T : {273.0, 648.0}) {
      double out[14];
      for (double& o : out) o = 12345.0;
      EXPECT_EQ(CallAll(f, T, out), -1.0);
      EXPECT_EQ(qelGETLASTERROR(), 2);
      for (double o : out) EXPECT_EQ(o, 12345.0) << name;
    }
    // Null out-pointers are skipped.
    EXPECT_EQ(f(400.0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr),
              1.0);
  }
}

// The region-3 density iteration above 623.15 K under the iteration limit; the next call
// starts clean.
TEST_F(SaturationApi, IterationLimit) {
  qelSETMAXITERATION(1);
  EXPECT_EQ(qelHSWT(630.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  double out[14];
  for (double& o : out) o = 7.0;
  EXPECT_EQ(CallAll(qelVUSHCVWDERPTSST, 640.0, out), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  for (double o : out) EXPECT_EQ(o, 7.0);
  EXPECT_EQ(qelHSWT(600.0), HSWT(settings_, 600.0));
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_EQ(qelPST(640.0), SaturationPressure(640.0));
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(SaturationApi, HostileArgumentsNeverCrash) {
  const double values[] = {kNaN,   kInf,  -kInf, 0,     -0.0,     -1,         -1e300, 1e300,     1e-300,
                           4.9e-324, 273.15, 300,   623.15, 647.096, 647.0960000000001, 1e3, 611.2126774443451,
                           22.064e6};
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const Member& m : kMembers)
      for (double T : values) {
        const double r = m.f(T);
        const int code = qelGETLASTERROR();
        if (r == -1 && code != 0) {
          EXPECT_TRUE(code == 1 || code == 2 || code == 3) << m.name << "(" << T << ")";
          continue;
        }
        EXPECT_TRUE(std::isfinite(r)) << m.name << "(" << T << ") mode " << mode;
        EXPECT_EQ(code, 0) << m.name << "(" << T << ")";
      }
    for (double p : values) {
      const double r = qelTSP(p);
      EXPECT_TRUE((r == -1 && qelGETLASTERROR() != 0) || (std::isfinite(r) && qelGETLASTERROR() == 0)) << p;
    }
    for (const auto& [name, f] : kAllProperties)
      for (double T : values) {
        double out[14];
        const double r = CallAll(f, T, out);
        EXPECT_TRUE(r == 1.0 || (r == -1.0 && qelGETLASTERROR() != 0)) << name << "(" << T << ")";
        f(T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr);
      }
  }
}

}  // namespace
