// The backward-equation methods through the exported functions: the published check values
// of the backward equations to every printed digit, the refined temperatures on the basic
// equations, the B2bc line, the region numbers of (p,h) and (p,s) states, and arguments
// that no range check stops in either mode.
#include <gtest/gtest.h>

#include <cmath>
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

class BackwardApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETMAXITERATION(100);
  }
};

using Backward = double(QEL_CALL*)(double, double);
using Line = double(QEL_CALL*)(double);
using Area = int32_t(QEL_CALL*)(double, double);

// The subregion equation of a region-2 state by the rules of the region: 2a up to 4 MPa,
// above it 2b/2c by the B2bc line (p,h) or by s = 5850 J/(kg K) (p,s).
Backward SubregionPH(double p, double h) {
  if (p <= 4e6) return qelT2APH;
  return p <= qelP2B2CH(h) ? qelT2BPH : qelT2CPH;
}
Backward SubregionPS(double p, double s) {
  if (p <= 4e6) return qelT2APS;
  return s > 5850 ? qelT2BPS : qelT2CPS;
}

struct Published {
  std::string equation;
  double a, b, value, allowed;
};

std::vector<Published> PublishedBackwardValues() {
  std::vector<Published> rows;
  for (const char* file : {"if97_checks.csv", "sr3_03_checks.csv"}) {
    for (const auto& row : ReadIapwsTable(file)) {
      const double value = row.Number("value");
      const std::string b = row.Text("in2_value");
      rows.push_back({row.Text("equation"), row.Number("in1_value"), b.empty() ? 0.0 : std::stod(b), value,
                      HalfUnitInLastDigit(value, std::stoi(row.Text("digits"))) * 1.0001});
    }
  }
  return rows;
}

TEST_F(BackwardApi, PublishedValuesOfTheBackwardEquations) {
  // Tolerance mode off: the backward equations as they stand.
  const std::map<std::string, Backward> byEquation = {
      {"T1_ph", qelT1PH}, {"T1_ps", qelT1PS}, {"T2_ph", qelT2PH},
      {"T2_ps", qelT2PS}, {"T3_ph", qelT3PH}, {"T3_ps", qelT3PS},
  };
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    qelSETTOLERANCEMODE(0);
    int checked = 0;
    for (const auto& row : PublishedBackwardValues()) {
      SCOPED_TRACE(testing::Message() << row.equation << " " << row.a << " " << row.b);
      if (row.equation == "pB2bc_h") {
        EXPECT_NEAR(qelP2B2CH(row.a), row.value, row.allowed);
      } else if (row.equation == "hB2bc_p") {
        EXPECT_NEAR(qelH2B2CP(row.a), row.value, row.allowed);
      } else if (const auto it = byEquation.find(row.equation); it != byEquation.end()) {
        EXPECT_NEAR(it->second(row.a, row.b), row.value, row.allowed);
        if (row.equation == "T2_ph") EXPECT_NEAR(SubregionPH(row.a, row.b)(row.a, row.b), row.value, row.allowed);
        if (row.equation == "T2_ps") EXPECT_NEAR(SubregionPS(row.a, row.b)(row.a, row.b), row.value, row.allowed);
      } else {
        continue;
      }
      EXPECT_EQ(qelGETLASTERROR(), 0);
      ++checked;
    }
    EXPECT_EQ(checked, 3 + 3 + 9 + 9 + 6 + 6 + 2);
  }
}

TEST_F(BackwardApi, TheSubregionEquationsAreBareInBothModes) {
  for (int tolerance : {1, 0}) {
    qelSETTOLERANCEMODE(tolerance);
    for (const auto& row : PublishedBackwardValues()) {
      if (row.equation == "T2_ph") {
        EXPECT_NEAR(SubregionPH(row.a, row.b)(row.a, row.b), row.value, row.allowed) << row.a << " " << row.b;
      } else if (row.equation == "T2_ps") {
        EXPECT_NEAR(SubregionPS(row.a, row.b)(row.a, row.b), row.value, row.allowed) << row.a << " " << row.b;
      }
    }
  }
  // A 2b state through the 2a equation: that equation's value, no error; the region picks 2b.
  const double p = 5e6, h = 3.5e6;
  EXPECT_EQ(qelT2APH(p, h), qel::steam::region2::T2aPH(p, h));
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_NE(qelT2APH(p, h), qelT2BPH(p, h));
  EXPECT_EQ(qelT2APS(8e6, 6000), qel::steam::region2::T2aPS(8e6, 6000));
  EXPECT_EQ(qelT2CPS(8e6, 6000), qel::steam::region2::T2cPS(8e6, 6000));
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

// h or s of (p,T) by the basic equation of the region.
double H3PT(double p, double T) { return qelH3RT(qelR3PT(p, T), T); }
double S3PT(double p, double T) { return qelS3RT(qelR3PT(p, T), T); }

TEST_F(BackwardApi, RefinedTemperaturesMeetTheBasicEquations) {
  struct Refined {
    const char* equation;
    Backward backward;
    double (*forward)(double, double);
    double consistency;  // K, the backward equation against its basic equation
  };
  const Refined refined[] = {
      {"T1_ph", qelT1PH, [](double p, double T) { return qelH1PT(p, T); }, 0.025},
      {"T1_ps", qelT1PS, [](double p, double T) { return qelS1PT(p, T); }, 0.025},
      {"T2_ph", qelT2PH, [](double p, double T) { return qelH2PT(p, T); }, 0.025},
      {"T2_ps", qelT2PS, [](double p, double T) { return qelS2PT(p, T); }, 0.025},
      {"T3_ph", qelT3PH, H3PT, 0.025},
      {"T3_ps", qelT3PS, S3PT, 0.025},
  };
  int checked = 0;
  for (const auto& row : PublishedBackwardValues()) {
    for (const auto& r : refined) {
      if (row.equation != r.equation) continue;
      SCOPED_TRACE(testing::Message() << row.equation << " " << row.a << " " << row.b);
      const double T = r.backward(row.a, row.b);
      EXPECT_EQ(qelGETLASTERROR(), 0);
      EXPECT_NEAR(T, row.value, r.consistency);
      EXPECT_NEAR(r.forward(row.a, T), row.b, 1e-9 * row.b);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 36);
}

TEST_F(BackwardApi, Region5ByIterationInBothModes) {
  for (int tolerance : {1, 0}) {
    qelSETTOLERANCEMODE(tolerance);
    for (const auto& [p, T] : {std::pair{0.5e6, 1500.0}, {30e6, 1500.0}, {30e6, 2000.0}, {0.1e6, 1100.0}}) {
      EXPECT_NEAR(qelT5PH(p, qelH5PT(p, T)), T, 1e-9 * T) << p << " " << T;
      EXPECT_NEAR(qelT5PS(p, qelS5PT(p, T)), T, 1e-9 * T) << p << " " << T;
      EXPECT_EQ(qelGETLASTERROR(), 0);
    }
  }
  qelSETMAXITERATION(1);
  EXPECT_EQ(qelT5PH(30e6, qelH5PT(30e6, 1500)), -1);
  EXPECT_EQ(qelGETLASTERROR(), 3);
}

TEST_F(BackwardApi, TheB2bcLine) {
  EXPECT_NEAR(qelP2B2CH(3516004.323), 100e6, 2.5e-10 * 100e6);
  EXPECT_NEAR(qelH2B2CP(100e6), 3516004.3229, 0.00005);
  EXPECT_EQ(qelH2B2CP(4e6), -1);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  EXPECT_NEAR(qelH2B2CP(4525757.8905948), 2652657.1908428, 1e-6);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  // Each inverts the other along the line (less closely near the vertex of the parabola).
  for (double p : {5e6, 10e6, 40e6, 100e6}) EXPECT_NEAR(qelP2B2CH(qelH2B2CP(p)), p, 1e-11 * p) << p;
}

TEST_F(BackwardApi, RegionNumbers) {
  EXPECT_EQ(qelWATERSTATEAREAPH(10e6, 2e6), 4);
  EXPECT_EQ(qelWATERSTATEAREAPS(20e6, 4500), 4);
  EXPECT_EQ(qelWATERSTATEAREAPS(20e6, 3600), 1);
  EXPECT_EQ(qelWATERSTATEAREAPH(3e6, qelH1PT(3e6, 300)), 1);
  EXPECT_EQ(qelWATERSTATEAREAPH(3e6, qelH2PT(3e6, 600)), 2);
  EXPECT_EQ(qelWATERSTATEAREAPH(30e6, H3PT(30e6, 680)), 3);
  EXPECT_EQ(qelWATERSTATEAREAPS(30e6, qelS5PT(30e6, 1500)), 5);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  // Out of every range, still a region and no error.
  EXPECT_EQ(qelWATERSTATEAREAPH(200e6, 1e5), 1);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  // Only a failing region operation gives -1: the saturated densities near the critical
  // point cannot be solved within one step.
  qelSETMAXITERATION(1);
  EXPECT_EQ(qelWATERSTATEAREAPH(20e6, 2e6), -1);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  EXPECT_EQ(qelWATERSTATEAREAPS(20e6, 4500), -1);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  EXPECT_EQ(qelWATERSTATEAREAPH(10e6, 2e6), 4);  // the low band solves nothing
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

TEST_F(BackwardApi, NoRangeCheckInEitherMode) {
  // States far outside the named region and outside IF97 are evaluated, never refused with 2
  // for their arguments; check-range mode refuses only a temperature that no state has (at
  // or below 0 K), which the same call without it returns.
  const Backward twoArgument[] = {qelT1PH, qelT1PS, qelT2APH, qelT2APS, qelT2BPH, qelT2BPS, qelT2CPH,
                                  qelT2CPS, qelT2PH, qelT2PS, qelT3PH, qelT3PS, qelT5PH, qelT5PS};
  for (Backward f : twoArgument) {
    for (const auto& [p, x] : {std::pair{150e6, 3000.0}, {1e3, 100.0}, {60e6, 9000.0}}) {
      qelSETCHECKRANGEMODE(0);
      const double unchecked = f(p, x);
      const int uncheckedError = qelGETLASTERROR();
      EXPECT_NE(uncheckedError, 2) << p << " " << x;
      if (uncheckedError == 0) {
        EXPECT_TRUE(std::isfinite(unchecked));
      }
      qelSETCHECKRANGEMODE(1);
      const double r = f(p, x);
      const int error = qelGETLASTERROR();
      if (error == 2) {
        EXPECT_EQ(uncheckedError, 0) << p << " " << x;
        EXPECT_LE(unchecked, 0) << p << " " << x;
      }
      if (error == 0) {
        EXPECT_GT(r, 0) << p << " " << x;
        EXPECT_TRUE(std::isfinite(r));
      }
    }
  }
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    // Region 1 at 150 MPa, outside IF97, by the backward equation alone.
    qelSETTOLERANCEMODE(0);
    EXPECT_GT(qelT1PH(150e6, 5e5), 0);
    EXPECT_EQ(qelGETLASTERROR(), 0);
    qelSETTOLERANCEMODE(1);
    EXPECT_GT(qelP2B2CH(5e6), 0);
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
}

TEST_F(BackwardApi, HostileArgumentsInBothModes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {nan, inf, -inf, 0.0, -1.0, 1e-300, 1e300, -1e300, 3e6};
  const Backward twoArgument[] = {qelT1PH, qelT1PS, qelT2APH, qelT2APS, qelT2BPH, qelT2BPS, qelT2CPH,
                                  qelT2CPS, qelT2PH, qelT2PS, qelT3PH, qelT3PS, qelT5PH, qelT5PS};
  const Line oneArgument[] = {qelP2B2CH, qelH2B2CP};
  const Area areas[] = {qelWATERSTATEAREAPH, qelWATERSTATEAREAPS};
  for (int checkRange : {1, 0}) {
    for (int tolerance : {1, 0}) {
      qelSETCHECKRANGEMODE(checkRange);
      qelSETTOLERANCEMODE(tolerance);
      for (double a : values) {
        for (Line f : oneArgument) {
          const double r = f(a);
          EXPECT_TRUE(std::isfinite(r));
          if (r == -1) EXPECT_NE(qelGETLASTERROR(), 0);
        }
        for (double b : values) {
          for (Backward f : twoArgument) {
            const double r = f(a, b);
            EXPECT_TRUE(std::isfinite(r));
            const int error = qelGETLASTERROR();
            EXPECT_TRUE(error == 0 || (r == -1 && error >= 1 && error <= 12)) << a << " " << b;
          }
          for (Area f : areas) {
            const int32_t r = f(a, b);
            const int error = qelGETLASTERROR();
            // A state that is not a number gets no region (code 1); any other a region, or
            // code 3 when the region's saturation solve fails.
            const bool finite = std::isfinite(a) && std::isfinite(b);
            EXPECT_TRUE(finite ? (r >= 1 && r <= 5 && error == 0) || (r == -1 && error == 3) : r == -1 && error == 1)
                << a << " " << b;
          }
        }
      }
    }
  }
  // The context stays usable.
  EXPECT_EQ(qelWATERSTATEAREAPH(10e6, 2e6), 4);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

}  // namespace
