// Temperatures, pressures, specific volumes, densities and speeds of sound are positive: in
// check-range mode a function that extrapolates an equation to such a value at or below zero
// fails with code 2, whatever its family; with check-range mode off the value is returned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "uboqel6.h"

namespace {

class PositiveValues : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETMAXITERATION(100);
  }
};

// The equations of one region, the backward and the boundary equations test no argument;
// these states lie far outside the equation's region and give impossible values, some of them
// only from the backward equation without its refinement (tolerance mode 0).
TEST_F(PositiveValues, ImpossibleValuesOfUncheckedEquations) {
  struct Case {
    const char* call;
    int toleranceMode;
    std::function<double()> f;
  };
  const Case cases[] = {
      {"qelD2PT(1e5, 300)", 1, [] { return qelD2PT(1e5, 300); }},
      {"qelV2PT(1e5, 300)", 1, [] { return qelV2PT(1e5, 300); }},
      {"qelP1HS(2e5, 1000)", 1, [] { return qelP1HS(2e5, 1000); }},
      {"qelP1HS(2e5, 1000)", 0, [] { return qelP1HS(2e5, 1000); }},
      {"qelT1PH(1e5, 3e6)", 0, [] { return qelT1PH(1e5, 3e6); }},
      {"qelT2PH(-1, 2e5)", 0, [] { return qelT2PH(-1, 2e5); }},
      {"qelV3PT(1e5, 300)", 0, [] { return qelV3PT(1e5, 300); }},
      {"qelR3PT(1e5, 300)", 0, [] { return qelR3PT(1e5, 300); }},
      {"qelW2PT(3.2e7, 2500)", 1, [] { return qelW2PT(3.2e7, 2500); }},
  };
  for (const Case& c : cases) {
    qelSETTOLERANCEMODE(c.toleranceMode);
    qelSETCHECKRANGEMODE(0);
    const double extrapolated = c.f();
    EXPECT_EQ(qelGETLASTERROR(), 0) << c.call;
    EXPECT_LT(extrapolated, 0) << c.call;
    EXPECT_NE(extrapolated, -1) << c.call;
    qelSETCHECKRANGEMODE(1);
    EXPECT_EQ(c.f(), -1) << c.call;
    EXPECT_EQ(qelGETLASTERROR(), 2) << c.call;
  }
}

// The outputs too: a region-1 (h,s) pair far outside the region (negative pressure), and the
// region-2 equation at 2500 K and 32 MPa (negative volume and speed of sound); nothing is
// written on failure.
TEST_F(PositiveValues, ImpossibleOutputsAreNotWritten) {
  double p = 7, T = 7;
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(qelPT1HS(2e5, 1000, &p, &T), 1.0);
  EXPECT_LT(p, 0);
  qelSETCHECKRANGEMODE(1);
  p = T = 7;
  EXPECT_EQ(qelPT1HS(2e5, 1000, &p, &T), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(p, 7);
  EXPECT_EQ(T, 7);

  double o[14];
  auto allProperties = [&o] {
    for (double& x : o) x = 7;
    return qelVUSHCVWDERPT2PT(3.2e7, 2500, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9],
                              &o[10], &o[11], &o[12], &o[13]);
  };
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(allProperties(), 1.0);
  EXPECT_LT(o[0], 0);
  EXPECT_LT(o[5], 0);
  qelSETCHECKRANGEMODE(1);
  EXPECT_EQ(allProperties(), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  for (double x : o) EXPECT_EQ(x, 7);
}

// The same on a private object: its operations state the same values as the exports.
TEST_F(PositiveValues, InternalObjectsCheckTheSameValues) {
  IInternalObject* object = qelGETINTERNALOBJECT();
  ASSERT_NE(object, nullptr);
  object->lpVtbl->qelSETTOLERANCEMODE(object, 0);
  EXPECT_EQ(object->lpVtbl->qelT1PH(object, 1e5, 3e6), -1);
  EXPECT_EQ(object->lpVtbl->qelGETLASTERROR(object), 2);
  object->lpVtbl->qelSETCHECKRANGEMODE(object, 0);
  EXPECT_LT(object->lpVtbl->qelT1PH(object, 1e5, 3e6), 0);
  EXPECT_EQ(object->lpVtbl->qelGETLASTERROR(object), 0);
  object->lpVtbl->Destroy(object);
}

// Every exported function whose result or outputs are such quantities, over a grid of states
// in and far out of every range: a success in check-range mode gives positive values only.
struct PositiveCase {
  const char* name;
  bool result;
  unsigned outputs;
  int varied;
  double (*call)(const double* d, double* o);
};
const PositiveCase kCases[] = {
#include "positive_value_cases.inc"
};

TEST_F(PositiveValues, EverySuccessInCheckRangeModeIsPositive) {
  const double grid[] = {-1e300, -1, 0, 300, 1000, 2e5, 3e6, 2e7, 1e300};
  const int n = static_cast<int>(std::size(grid));
  int successes = 0, refused = 0;
  for (int tolerance : {1, 0}) {
    qelSETTOLERANCEMODE(tolerance);
    for (const PositiveCase& c : kCases) {
      const int combinations = c.varied == 0 ? 1 : c.varied == 1 ? n : n * n;
      for (int k = 0; k < combinations; ++k) {
        const double d[2] = {grid[k % n], grid[k / n % n]};
        double o[24];
        for (double& x : o) x = 7;
        const double r = c.call(d, o);
        const int error = qelGETLASTERROR();
        const std::string where = std::string(c.name) + "(" + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ")";
        if (error != 0) {
          EXPECT_EQ(r, -1) << where;
          refused += error == 2;
          continue;
        }
        ++successes;
        if (c.result) {
          EXPECT_GT(r, 0) << where;
        }
        for (int i = 0; i < 24; ++i) {
          if (c.outputs >> i & 1) {
            EXPECT_GT(o[i], 0) << where << " output " << i;
          }
        }
      }
    }
  }
  EXPECT_GT(successes, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
