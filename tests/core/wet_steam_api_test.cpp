// The wet-steam methods by (T, x) and the vapour fraction by (T, property) through the
// exported functions: the engine's numbers, the temperature, vapour-fraction and result
// checks at their bounds, the refusals in check-range mode, the Joule-Thomson test and
// hostile arguments in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "steam/saturated_states.h"
#include "steam/saturation.h"
#include "steam/wet_steam.h"
#include "uboqel6.h"

namespace {

using namespace qel::steam;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLowestT = 273.1499999999999;
constexpr double kHighestT = 647.0960000000001;
constexpr double kHighestX = 1.0000000000000002;

class WetSteamApi : public ::testing::Test {
 protected:
  void TearDown() override {
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
    qelSETMAXITERATION(100);
  }
  // The engine with check-range mode off: the value every member computes.
  qel::CalcSettings off_ = [] {
    qel::CalcSettings s{};
    s.m_checkRangeMode = 0;
    return s;
  }();
};

using Export = double(QEL_CALL*)(double, double);
using Engine = double (*)(const qel::CalcSettings&, double, double);

double JouleThompsonRef(const qel::CalcSettings&, double T, double) { return 1 / SaturationPressureSlope(T); }

struct Member {
  const char* name;
  Export f;
  Engine engine;
  bool refused;  // always code 2 in check-range mode
};

const Member kByTX[] = {
    {"qelVSTX", qelVSTX, VSTX, false},
    {"qelUSTX", qelUSTX, USTX, false},
    {"qelSSTX", qelSSTX, SSTX, false},
    {"qelHSTX", qelHSTX, HSTX, false},
    {"qelCPSTX", qelCPSTX, CpSTX, true},
    {"qelCVSTX", qelCVSTX, CvSTX, false},
    {"qelWSTX", qelWSTX, WSTX, false},
    {"qelJOULETHOMPSONSTX", qelJOULETHOMPSONSTX, JouleThompsonRef, false},
    {"qelTHERMCONDSTX", qelTHERMCONDSTX, ThermCondSTX, true},
    {"qelDYNVISSTX", qelDYNVISSTX, DynVisSTX, true},
    {"qelPRANDTLESTX", qelPRANDTLESTX, PrandtleSTX, true},
    {"qelKINVISSTX", qelKINVISSTX, KinVisSTX, true},
    {"qelKSTX", qelKSTX, KSTX, false},
};

// Each vapour-fraction member with the mixture whose value it inverts.
struct Inverse {
  const char* name;
  Export f;
  Engine engine;
  Engine mixture;
  bool refused;
};

const Inverse kByTY[] = {
    {"qelXSTV", qelXSTV, XSTV, VSTX, false},
    {"qelXSTU", qelXSTU, XSTU, USTX, false},
    {"qelXSTS", qelXSTS, XSTS, SSTX, false},
    {"qelXSTH", qelXSTH, XSTH, HSTX, false},
    {"qelXSTCP", qelXSTCP, XSTCp, CpSTX, true},
    {"qelXSTCV", qelXSTCV, XSTCv, CvSTX, false},
    {"qelXSTW", qelXSTW, XSTW, WSTX, false},
    {"qelXSTTHERMCOND", qelXSTTHERMCOND, XSTThermCond, ThermCondSTX, true},
    {"qelXSTDYNVIS", qelXSTDYNVIS, XSTDynVis, DynVisSTX, true},
    {"qelXSTKINVIS", qelXSTKINVIS, XSTKinVis, KinVisSTX, true},
    {"qelXSTPRANDTLE", qelXSTPRANDTLE, XSTPrandtle, PrandtleSTX, true},
    {"qelXSTK", qelXSTK, XSTK, KSTX, false},
};

const std::vector<double> kTemperatures = {273.15, 300.0, 373.15, 500.0, 623.15, 630.0, 640.0, 647.0};
const double kFractions[] = {0.0, 0.2, 0.5, 0.8, 1.0};

// Every member is its engine operation, bit for bit, in the mode that computes it; the
// vapour fraction of each mixture value comes back.
TEST_F(WetSteamApi, MembersAreTheEngineOperations) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (double T : kTemperatures)
      for (double x : kFractions) {
        for (const Member& m : kByTX) {
          if (mode && m.refused) continue;
          EXPECT_EQ(m.f(T, x), m.engine(off_, T, x)) << m.name << "(" << T << ", " << x << ")";
          EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
        }
        for (const Inverse& m : kByTY) {
          if (mode && m.refused) continue;
          const double y = m.mixture(off_, T, x);
          const double expected = m.engine(off_, T, y);
          EXPECT_TRUE(expected >= 0 && expected <= 1) << m.name << "(" << T << ", " << y << ")";
          EXPECT_EQ(m.f(T, y), expected) << m.name << "(" << T << ", " << y << ")";
          EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
          EXPECT_NEAR(expected, x, 1e-9) << m.name << "(" << T << ", " << y << ")";
        }
      }
  }
}

// The line ends are the saturated states of the saturation-line methods.
TEST_F(WetSteamApi, LineEndsAreTheSaturatedStates) {
  for (double T : kTemperatures) {
    EXPECT_EQ(qelHSTX(T, 0.0), qelHSWT(T));
    EXPECT_EQ(qelHSTX(T, 1.0), qelHSST(T));
    EXPECT_EQ(qelHSTX(T, -0.0), qelHSWT(T));
    EXPECT_EQ(qelVSTX(T, 0.0), qelVSWT(T));
    EXPECT_EQ(qelVSTX(T, 1.0), qelVSST(T));
    EXPECT_EQ(qelCVSTX(T, 0.0), qelCVDPSWT(T));
    EXPECT_EQ(qelCVSTX(T, 1.0), qelCVDPSST(T));
    EXPECT_EQ(qelXSTH(T, qelHSWT(T)), 0.0);
    EXPECT_EQ(qelXSTH(T, qelHSST(T)), 1.0);
    EXPECT_EQ(qelDSTX(T, 0.0), qelDSWT(T));
    EXPECT_EQ(qelDSTX(T, -0.0), qelDSWT(T));
    EXPECT_EQ(qelDSTX(T, 1.0), qelDSST(T));
    EXPECT_EQ(qelXSTD(T, qelDSWT(T)), 0.0);
    EXPECT_EQ(qelXSTD(T, qelDSST(T)), 1.0);
  }
}

// Each vapour-fraction member with the mixture by (T, x) and by (p, T, x) whose value it
// inverts; the members refused in check-range mode are run with it off.
using ExportPTX = double(QEL_CALL*)(double, double, double);
struct RoundTrip {
  const char* name;
  Export inverse;
  Export byTX;
  ExportPTX byPTX;
  bool refused;
};

const RoundTrip kRoundTrips[] = {
    {"qelXSTV", qelXSTV, qelVSTX, qelVPTX, false},
    {"qelXSTU", qelXSTU, qelUSTX, qelUPTX, false},
    {"qelXSTS", qelXSTS, qelSSTX, qelSPTX, false},
    {"qelXSTH", qelXSTH, qelHSTX, qelHPTX, false},
    {"qelXSTCV", qelXSTCV, qelCVSTX, qelCVPTX, false},
    {"qelXSTW", qelXSTW, qelWSTX, qelWPTX, false},
    {"qelXSTK", qelXSTK, qelKSTX, qelKPTX, false},
    {"qelXSTD", qelXSTD, qelDSTX, qelDPTX, false},
    {"qelXSTCP", qelXSTCP, qelCPSTX, qelCPPTX, true},
    {"qelXSTTHERMCOND", qelXSTTHERMCOND, qelTHERMCONDSTX, qelTHERMCONDPTX, true},
    {"qelXSTDYNVIS", qelXSTDYNVIS, qelDYNVISSTX, qelDYNVISPTX, true},
    {"qelXSTKINVIS", qelXSTKINVIS, qelKINVISSTX, qelKINVISPTX, true},
    {"qelXSTPRANDTLE", qelXSTPRANDTLE, qelPRANDTLESTX, qelPRANDTLEPTX, true},
};

const double kRoundTripTemperatures[] = {273.15, 300.0, 450.0, 623.15, 640.0, 646.0};

// The library's own value of a line end, by (T, x) or by its (p,T,x) twin at p = p_s(T),
// gives that end back exactly (rounding of the inverse formulas put it up to 28 units beyond
// 1 or below 0, refused with code 2); inside the line the fraction comes back to rounding.
TEST_F(WetSteamApi, LineEndsComeBackExactly) {
  for (int mode : {1, 0})
    for (const RoundTrip& m : kRoundTrips) {
      if (mode && m.refused) continue;
      qelSETCHECKRANGEMODE(mode);
      for (double T : kRoundTripTemperatures) {
        const double p = qelPST(T);
        for (double x : {0.0, 1.0, 0.5}) {
          const double byTX = m.byTX(T, x), byPTX = m.byPTX(p, T, x);
          EXPECT_EQ(byPTX, byTX) << m.name << " " << T << " " << x;
          for (double y : {byTX, byPTX}) {
            const double back = m.inverse(T, y);
            EXPECT_EQ(qelGETLASTERROR(), 0) << m.name << "(" << T << ", " << y << ") of x = " << x;
            if (x == 0.5) {
              EXPECT_NEAR(back, x, 1e-9) << m.name << "(" << T << ", " << y << ")";
            } else {
              EXPECT_EQ(back, x) << m.name << "(" << T << ", " << y << ")";
              EXPECT_FALSE(std::signbit(back)) << m.name << "(" << T << ", " << y << ")";
            }
          }
        }
      }
    }
}

// Only rounding is taken for a line end: a value of a mixture one part in a million beyond
// either end gives its fraction beyond the end, refused with code 2 in check-range mode and
// returned with it off. (The speed of sound is left out: it is not monotonic in x, so the
// value beyond an end may have a root inside the line.)
TEST_F(WetSteamApi, FractionsBeyondTheLineEnds) {
  for (const RoundTrip& m : kRoundTrips) {
    if (m.inverse == qelXSTW) continue;
    for (double T : kRoundTripTemperatures)
      for (double x : {-1e-6, 1 + 1e-6}) {
        qelSETCHECKRANGEMODE(0);
        const double y = m.byTX(T, x);
        EXPECT_NEAR(m.inverse(T, y), x, 1e-9) << m.name << "(" << T << ", " << y << ")";
        EXPECT_EQ(qelGETLASTERROR(), 0) << m.name;
        if (m.refused) continue;
        qelSETCHECKRANGEMODE(1);
        EXPECT_EQ(m.inverse(T, y), -1.0) << m.name << "(" << T << ", " << y << ")";
        EXPECT_EQ(qelGETLASTERROR(), 2) << m.name << "(" << T << ", " << y << ")";
      }
  }
}

// A value within one rounding of a line end's value is that end: the next double beyond it.
TEST_F(WetSteamApi, NeighboursOfTheLineEnds) {
  const Export inverses[] = {qelXSTV, qelXSTU, qelXSTS, qelXSTH, qelXSTCV, qelXSTK, qelXSTD};
  const Export mixtures[] = {qelVSTX, qelUSTX, qelSSTX, qelHSTX, qelCVSTX, qelKSTX, qelDSTX};
  for (size_t i = 0; i < std::size(inverses); ++i)
    for (double T : kRoundTripTemperatures) {
      const double liquid = mixtures[i](T, 0.0), vapour = mixtures[i](T, 1.0);
      const double outward = vapour > liquid ? kInf : -kInf;
      EXPECT_EQ(inverses[i](T, std::nextafter(liquid, -outward)), 0.0) << i << " " << T;
      EXPECT_EQ(qelGETLASTERROR(), 0) << i << " " << T;
      EXPECT_EQ(inverses[i](T, std::nextafter(vapour, outward)), 1.0) << i << " " << T;
      EXPECT_EQ(qelGETLASTERROR(), 0) << i << " " << T;
    }
}

struct CheckCase {
  double T, x;
  int code;  // with check-range mode on
};

// The temperature and vapour-fraction checks at their bounds, for every member by (T, x).
const CheckCase kChecks[] = {
    {kLowestT, 0.5, 0},
    {std::nextafter(kLowestT, 0.0), 0.5, 2},
    {kHighestT, 0.5, 0},
    {std::nextafter(kHighestT, 1e3), 0.5, 2},
    {200.0, 0.5, 2},
    {700.0, 0.5, 2},
    {373.15, kHighestX, 0},
    {373.15, std::nextafter(kHighestX, 2.0), 2},
    {373.15, -0.0, 0},
    {373.15, -1e-300, 2},
    {373.15, 2.0, 2},
    {373.15, -kInf, 2},
    {373.15, kInf, 2},
};

TEST_F(WetSteamApi, TemperatureAndVapourFractionChecks) {
  for (const Member& m : kByTX)
    for (const CheckCase& c : kChecks) {
      const double r = m.f(c.T, c.x);
      const int code = qelGETLASTERROR();
      if (c.code != 0) {
        EXPECT_EQ(r, -1.0) << m.name << "(" << c.T << ", " << c.x << ")";
        EXPECT_EQ(code, c.code) << m.name << "(" << c.T << ", " << c.x << ")";
      } else if (m.refused) {
        EXPECT_EQ(code, 2) << m.name << "(" << c.T << ", " << c.x << ")";
      } else if (c.T > 647.096 && m.engine != JouleThompsonRef) {
        // Past the critical temperature the check passes and the states are not finite.
        EXPECT_EQ(code, 1) << m.name << "(" << c.T << ", " << c.x << ")";
      } else {
        EXPECT_EQ(code, 0) << m.name << "(" << c.T << ", " << c.x << ")";
        EXPECT_EQ(r, m.engine(off_, c.T, c.x)) << m.name << "(" << c.T << ", " << c.x << ")";
      }
    }
  // The vapour-fraction members check the temperature alone.
  for (const Inverse& m : kByTY) {
    EXPECT_EQ(m.f(std::nextafter(kLowestT, 0.0), m.mixture(off_, 273.15, 0.5)), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
    EXPECT_EQ(m.f(std::nextafter(kHighestT, 1e3), 1.0), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
  }
}

// With check-range mode off nothing is tested: x outside [0, 1] extrapolates, a fraction
// outside it is returned, out-of-line temperatures reach the engine (not finite: code 1).
TEST_F(WetSteamApi, CheckRangeModeOff) {
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(qelVSTX(373.15, 1.5), VSTX(off_, 373.15, 1.5));
  EXPECT_GT(qelVSTX(373.15, 1.5), qelVSST(373.15));
  const double above = qelXSTH(373.15, qelHSST(373.15) + 1e5);
  EXPECT_GT(above, 1.0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_LT(qelXSTV(373.15, 0.5 * qelVSWT(373.15)), 0.0);
  for (const Member& m : kByTX) {
    if (m.engine == JouleThompsonRef) continue;
    EXPECT_EQ(m.f(700.0, 0.5), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 1) << m.name;
  }
  qelSETCHECKRANGEMODE(1);
  EXPECT_EQ(qelXSTH(373.15, qelHSST(373.15) + 1e5), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(qelXSTV(373.15, 0.5 * qelVSWT(373.15)), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

// The ten members of the non-linear mixtures fail with code 2 in check-range mode for every
// input and give the mixture with it off.
TEST_F(WetSteamApi, NonLinearMixturesRefusedInCheckRangeMode) {
  for (const Member& m : kByTX) {
    if (!m.refused) continue;
    for (double x : {0.0, 0.5, 1.0}) {
      EXPECT_EQ(m.f(373.15, x), -1.0) << m.name;
      EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
    }
  }
  for (const Inverse& m : kByTY) {
    if (!m.refused) continue;
    EXPECT_EQ(m.f(373.15, m.mixture(off_, 373.15, 0.5)), -1.0) << m.name;
    EXPECT_EQ(qelGETLASTERROR(), 2) << m.name;
  }
  const double cpMixed = 0.5 * qelCPSWT(373.15) + 0.5 * qelCPSST(373.15);
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(qelCPSTX(373.15, 0.5), cpMixed);
  EXPECT_NEAR(qelXSTCP(373.15, cpMixed), 0.5, 1e-15);
}

// 1/(dp_s/dT) for every x; x is checked although unused.
TEST_F(WetSteamApi, JouleThompsonOfWetSteam) {
  for (double T : kTemperatures) {
    const double expected = 1 / qelDPDTST(T);
    for (double x : kFractions) EXPECT_EQ(qelJOULETHOMPSONSTX(T, x), expected) << T << " " << x;
  }
  EXPECT_EQ(qelJOULETHOMPSONSTX(373.15, 2.0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

struct JouleThompsonCase {
  double factor;  // the given coefficient as a multiple of the wet-steam value
  double offset;  // plus this
  double tolerance;
  int code;
};

// The given coefficient is tested against the wet-steam value in either mode; the result is 0.
const JouleThompsonCase kJouleThompson[] = {
    {1.0, 0.0, 2e-12, 0},
    {1.0 + 1e-13, 0.0, 2e-12, 0},
    {1.01, 0.0, 2e-12, 2},
    {0.99, 0.0, 2e-12, 2},
    {-1.0, 0.0, 2e-12, 2},
    {0.0, 0.0, 2e-12, 2},
    {0.0, 0.0, 1.0, 0},  // 0 against an absolute tolerance above the wet-steam value
    {0.0, kNaN, 2e-12, 2},
    {0.0, kInf, 2e-12, 2},
    {0.0, -kInf, 2e-12, 2},
};

TEST_F(WetSteamApi, VapourFractionFromTheJouleThompsonCoefficient) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (double T : {273.15, 373.15, 500.0, 640.0})
      for (const JouleThompsonCase& c : kJouleThompson) {
        qelSETTOLERANCE(c.tolerance);
        const double jt = c.factor * qelJOULETHOMPSONSTX(T, 0.3) + c.offset;
        const double r = qelXSTJOULETHOMPSON(T, jt);
        EXPECT_EQ(qelGETLASTERROR(), c.code) << mode << " " << T << " " << jt;
        EXPECT_EQ(r, c.code ? -1.0 : 0.0) << mode << " " << T << " " << jt;
      }
    qelSETTOLERANCE(2e-12);
  }
  // A temperature whose wet-steam value is not finite.
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(qelXSTJOULETHOMPSON(kNaN, 1e-3), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 1);
}

// No root of the speed-of-sound quadratic in [0, 1]: code 1 in either mode.
TEST_F(WetSteamApi, SpeedOfSoundWithoutRoot) {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    EXPECT_EQ(qelXSTW(373.15, 0.5 * qelWSTX(373.15, 0.0)), -1.0);
    EXPECT_EQ(qelGETLASTERROR(), 1);
    EXPECT_EQ(qelXSTW(373.15, -1.0), -1.0);
    EXPECT_EQ(qelGETLASTERROR(), 1);
  }
}

// The region-3 density iteration at its limit is recorded by the frame.
TEST_F(WetSteamApi, IterationLimit) {
  qelSETMAXITERATION(1);
  EXPECT_EQ(qelHSTX(640.0, 0.5), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  EXPECT_EQ(qelXSTH(640.0, 2e6), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 3);
  EXPECT_GT(qelHSTX(400.0, 0.5), 0.0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
}

// Every member with hostile arguments in both modes: a finite result without a code, or -1
// with a code; never anything else.
TEST_F(WetSteamApi, HostileArguments) {
  const double hostile[] = {kNaN, kInf, -kInf, 0.0, -0.0, -1e300, 1e300, 5e-324, -5e-324, 1e-300, 647.096, 273.15};
  std::vector<Export> all;
  for (const Member& m : kByTX) all.push_back(m.f);
  for (const Inverse& m : kByTY) all.push_back(m.f);
  all.push_back(qelXSTJOULETHOMPSON);
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (Export f : all)
      for (double a : hostile)
        for (double b : hostile) {
          const double r = f(a, b);
          const int code = qelGETLASTERROR();
          if (code == 0)
            EXPECT_TRUE(std::isfinite(r)) << mode << " " << a << " " << b;
          else
            EXPECT_EQ(r, -1.0) << mode << " " << a << " " << b;
        }
  }
}

}  // namespace
