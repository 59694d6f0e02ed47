// The benchmarked operations, each over its fixed grid: one function per case evaluates
// every point once and returns a sum so that nothing is optimised away. The Google Benchmark
// suite and the instruction counter share them.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <vector>

#include "grids.h"
#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/saturation.h"
#include "steam/steam_calculator.h"
#include "uboqel6.h"

namespace qel::bench {

// (h, s) of each point of a (p,T) grid, for the backward equations.
struct PHS {
  double p, h, s;
};
inline std::vector<PHS> Backward(const std::vector<State>& pt) {
  std::vector<PHS> out;
  for (const State& x : pt) out.push_back({x.a, qelHPT(x.a, x.b), qelSPT(x.a, x.b)});
  return out;
}
inline const std::vector<PHS>& Region1PHS() { static auto g = Backward(Grid(1e6, 100e6, 280, 600)); return g; }
inline const std::vector<PHS>& Region2PHS() { static auto g = Backward(Grid(1e4, 3e6, 650, 1000)); return g; }
// The same over the central parts of regions 1, 2 and 3, for the exported inverse functions.
inline const std::vector<PHS>& Region1CorePHS() { static auto g = Backward(Region1Core()); return g; }
inline const std::vector<PHS>& Region2CorePHS() { static auto g = Backward(Region2Core()); return g; }
inline const std::vector<PHS>& Region3CorePHS() { static auto g = Backward(Region3Core()); return g; }
// Two-phase (p,h): 0.01 MPa to 20 MPa, vapour fractions 0.05 to 0.95.
inline const std::vector<PHS>& TwoPhasePH() {
  static const auto g = [] {
    std::vector<PHS> out;
    for (const State& x : Grid(0.01e6, 20e6, 0.05, 0.95)) {
      const double T = qelTSP(x.a);
      out.push_back({x.a, qelHSTX(T, x.b), qelSSTX(T, x.b)});
    }
    return out;
  }();
  return g;
}

// The engine alone, without the exported function's frame: a calculator with the
// default settings.
inline const CSteamCalculator& Engine() {
  static CalcSettings settings;
  static const CSteamCalculator calculator(&settings);
  return calculator;
}

#define QEL_CASE_PT(name, grid, call)            \
  __attribute__((noinline)) inline double name() { \
    double sum = 0;                                 \
    for (const State& x : grid()) sum += call;      \
    return sum;                                     \
  }
#define QEL_CASE(name, type, grid, call)           \
  __attribute__((noinline)) inline double name() { \
    double sum = 0;                                 \
    for (const type& x : grid()) sum += call;       \
    return sum;                                     \
  }

QEL_CASE_PT(CaseHPTRegion1, Region1PT, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseHPTRegion2, Region2PT, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseHPTRegion3, Region3PT, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseHPTRegion5, Region5PT, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseVPTRegion3, Region3PT, qelVPT(x.a, x.b))
QEL_CASE_PT(CaseAllPropertiesPT, TransportPT, [&] {
  double o[14];
  qelVUSHCVWDERPTPT(x.a, x.b, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11],
                    &o[12], &o[13]);
  return o[0] + o[13];
}())
QEL_CASE_PT(CaseDynVisPT, TransportPT, qelDYNVISPT(x.a, x.b))
QEL_CASE_PT(CaseThermCondPT, TransportPT, qelTHERMCONDPT(x.a, x.b))
QEL_CASE_PT(CaseHPTRegion3Core, Region3Core, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseVPTRegion3Core, Region3Core, qelVPT(x.a, x.b))
QEL_CASE_PT(CaseEngineHPTRegion3Core, Region3Core, Engine().HPT(x.a, x.b))
QEL_CASE_PT(CaseEngineVPTRegion3Core, Region3Core, Engine().VPT(x.a, x.b))
QEL_CASE_PT(CaseDynVisPTRegion1, Region1Core, qelDYNVISPT(x.a, x.b))
QEL_CASE_PT(CaseDynVisPTRegion2, Region2Core, qelDYNVISPT(x.a, x.b))
QEL_CASE_PT(CaseEngineDynVisPTRegion1, Region1Core, Engine().DynVisPT(x.a, x.b))
QEL_CASE_PT(CaseEngineDynVisPTRegion2, Region2Core, Engine().DynVisPT(x.a, x.b))
QEL_CASE_PT(CaseThermCondPTRegion1, Region1Core, qelTHERMCONDPT(x.a, x.b))
QEL_CASE_PT(CaseThermCondPTRegion2, Region2Core, qelTHERMCONDPT(x.a, x.b))
QEL_CASE_PT(CaseEngineThermCondPTRegion1, Region1Core, Engine().ThermCondPT(x.a, x.b))
QEL_CASE_PT(CaseEngineThermCondPTRegion2, Region2Core, Engine().ThermCondPT(x.a, x.b))
QEL_CASE(CasePST, double, SaturationT, qelPST(x))
QEL_CASE(CaseTSP, double, SaturationP, qelTSP(x))
// Refused calls: each returns -1 and records code 2.
QEL_CASE_PT(CaseHPTRefused, RefusedPT, qelHPT(x.a, x.b))
QEL_CASE_PT(CaseTPHRefused, RefusedPH, qelTPH(x.a, x.b))
// cp of a two-phase (h,s) pair, refused in check-range mode once the pair is solved.
QEL_CASE(CaseCPHSTwoPhaseRefused, PHS, TwoPhasePH, qelCPHS(x.h, x.s))
QEL_CASE(CaseSaturationPressure, double, SaturationT, steam::SaturationPressure(x))
QEL_CASE(CaseSaturationTemperature, double, SaturationP, steam::SaturationTemperature(x))
// The exported inverse functions: temperature from (p,h) and (p,s), pressure and temperature
// from (h,s), the vapour fraction from (p,h).
QEL_CASE(CaseTPHRegion1, PHS, Region1CorePHS, qelTPH(x.p, x.h))
QEL_CASE(CaseTPHRegion2, PHS, Region2CorePHS, qelTPH(x.p, x.h))
QEL_CASE(CaseTPHRegion3, PHS, Region3CorePHS, qelTPH(x.p, x.h))
QEL_CASE(CaseTPSRegion1, PHS, Region1CorePHS, qelTPS(x.p, x.s))
QEL_CASE(CaseTPSRegion2, PHS, Region2CorePHS, qelTPS(x.p, x.s))
QEL_CASE(CasePHSRegion1, PHS, Region1CorePHS, qelPHS(x.h, x.s))
QEL_CASE(CasePHSRegion2, PHS, Region2CorePHS, qelPHS(x.h, x.s))
QEL_CASE(CaseTHSRegion1, PHS, Region1CorePHS, qelTHS(x.h, x.s))
QEL_CASE(CaseXPHTwoPhase, PHS, TwoPhasePH, qelXPH(x.p, x.h))
// A property by (h,s), and the end temperature of an expansion with 85 % efficiency from the
// region-2 grid to a tenth of its pressure.
QEL_CASE(CaseVHSRegion2, PHS, Region2CorePHS, qelVHS(x.h, x.s))
QEL_CASE_PT(CaseTExpansionRegion2, Region2Core, qelTEXPANSIONPTPEFF(x.a, x.b, 0.1 * x.a, 0.85))
QEL_CASE(CaseBackwardTPHRegion1, PHS, Region1PHS, steam::region1::BackwardEquationT1PH(x.p, x.h))
QEL_CASE(CaseBackwardTPSRegion1, PHS, Region1PHS, steam::region1::BackwardEquationT1PS(x.p, x.s))
QEL_CASE(CaseBackwardPHSRegion1, PHS, Region1PHS, steam::region1::BackwardEquationP1HS(x.h, x.s))
QEL_CASE(CaseBackwardTPHRegion2, PHS, Region2PHS, x.p <= 4e6 ? steam::region2::T2aPH(x.p, x.h) : 0)
QEL_CASE(CaseBackwardTPSRegion2, PHS, Region2PHS, x.p <= 4e6 ? steam::region2::T2aPS(x.p, x.s) : 0)
QEL_CASE(CaseBackwardPHSRegion2, PHS, Region2PHS, steam::region2::P2aHS(x.h, x.s))

// The same ps(T) called from a host that is not in the library's floating-point environment:
// a program built with Visual C++ (x87 unit at a 53-bit mantissa) that rounds upward
// (_controlfp(_RC_UP, _MCW_RC) sets both units). Every call sets the library's environment
// and gives the host's back. The rounding is what makes the difference visible to callgrind,
// which models the x87 and SSE rounding controls but no precision control.
__attribute__((noinline)) inline double CasePSTHostRoundingUp() {
  struct HostControl {
    std::uint16_t x87;
    unsigned sse;
    HostControl() : x87(0), sse(_mm_getcsr()) {
      static constexpr std::uint16_t kX87Up53 = 0x0A7F;
      __asm__ __volatile__("fnstcw %0" : "=m"(x87));
      __asm__ __volatile__("fldcw %0" : : "m"(kX87Up53) : "memory");
      _mm_setcsr((sse & ~0x6000u) | 0x4000u);
    }
    ~HostControl() {
      __asm__ __volatile__("fldcw %0" : : "m"(x87) : "memory");
      _mm_setcsr(sse);
    }
  } const host;
  double sum = 0;
  for (double x : SaturationT()) sum += qelPST(x);
  return sum;
}

#undef QEL_CASE
#undef QEL_CASE_PT

struct Case {
  const char* name;
  double (*run)();
  std::size_t (*points)();
};

template <class G>
std::size_t Size(const G& g) {
  return g.size();
}

inline const Case kCases[] = {
    {"CaseHPTRegion1", CaseHPTRegion1, [] { return Region1PT().size(); }},
    {"CaseHPTRegion2", CaseHPTRegion2, [] { return Region2PT().size(); }},
    {"CaseHPTRegion3", CaseHPTRegion3, [] { return Region3PT().size(); }},
    {"CaseHPTRegion5", CaseHPTRegion5, [] { return Region5PT().size(); }},
    {"CaseVPTRegion3", CaseVPTRegion3, [] { return Region3PT().size(); }},
    {"CaseAllPropertiesPT", CaseAllPropertiesPT, [] { return TransportPT().size(); }},
    {"CaseDynVisPT", CaseDynVisPT, [] { return TransportPT().size(); }},
    {"CaseThermCondPT", CaseThermCondPT, [] { return TransportPT().size(); }},
    {"CaseHPTRegion3Core", CaseHPTRegion3Core, [] { return Region3Core().size(); }},
    {"CaseVPTRegion3Core", CaseVPTRegion3Core, [] { return Region3Core().size(); }},
    {"CaseEngineHPTRegion3Core", CaseEngineHPTRegion3Core, [] { return Region3Core().size(); }},
    {"CaseEngineVPTRegion3Core", CaseEngineVPTRegion3Core, [] { return Region3Core().size(); }},
    {"CaseDynVisPTRegion1", CaseDynVisPTRegion1, [] { return Region1Core().size(); }},
    {"CaseDynVisPTRegion2", CaseDynVisPTRegion2, [] { return Region2Core().size(); }},
    {"CaseEngineDynVisPTRegion1", CaseEngineDynVisPTRegion1, [] { return Region1Core().size(); }},
    {"CaseEngineDynVisPTRegion2", CaseEngineDynVisPTRegion2, [] { return Region2Core().size(); }},
    {"CaseThermCondPTRegion1", CaseThermCondPTRegion1, [] { return Region1Core().size(); }},
    {"CaseThermCondPTRegion2", CaseThermCondPTRegion2, [] { return Region2Core().size(); }},
    {"CaseEngineThermCondPTRegion1", CaseEngineThermCondPTRegion1, [] { return Region1Core().size(); }},
    {"CaseEngineThermCondPTRegion2", CaseEngineThermCondPTRegion2, [] { return Region2Core().size(); }},
    {"CasePST", CasePST, [] { return SaturationT().size(); }},
    {"CaseTSP", CaseTSP, [] { return SaturationP().size(); }},
    {"CasePSTHostRoundingUp", CasePSTHostRoundingUp, [] { return SaturationT().size(); }},
    {"CaseHPTRefused", CaseHPTRefused, [] { return RefusedPT().size(); }},
    {"CaseTPHRefused", CaseTPHRefused, [] { return RefusedPH().size(); }},
    {"CaseCPHSTwoPhaseRefused", CaseCPHSTwoPhaseRefused, [] { return TwoPhasePH().size(); }},
    {"CaseSaturationPressure", CaseSaturationPressure, [] { return SaturationT().size(); }},
    {"CaseSaturationTemperature", CaseSaturationTemperature, [] { return SaturationP().size(); }},
    {"CaseTPHRegion1", CaseTPHRegion1, [] { return Region1CorePHS().size(); }},
    {"CaseTPHRegion2", CaseTPHRegion2, [] { return Region2CorePHS().size(); }},
    {"CaseTPHRegion3", CaseTPHRegion3, [] { return Region3CorePHS().size(); }},
    {"CaseTPSRegion1", CaseTPSRegion1, [] { return Region1CorePHS().size(); }},
    {"CaseTPSRegion2", CaseTPSRegion2, [] { return Region2CorePHS().size(); }},
    {"CasePHSRegion1", CasePHSRegion1, [] { return Region1CorePHS().size(); }},
    {"CasePHSRegion2", CasePHSRegion2, [] { return Region2CorePHS().size(); }},
    {"CaseTHSRegion1", CaseTHSRegion1, [] { return Region1CorePHS().size(); }},
    {"CaseXPHTwoPhase", CaseXPHTwoPhase, [] { return TwoPhasePH().size(); }},
    {"CaseVHSRegion2", CaseVHSRegion2, [] { return Region2CorePHS().size(); }},
    {"CaseTExpansionRegion2", CaseTExpansionRegion2, [] { return Region2Core().size(); }},
    {"CaseBackwardTPHRegion1", CaseBackwardTPHRegion1, [] { return Region1PHS().size(); }},
    {"CaseBackwardTPSRegion1", CaseBackwardTPSRegion1, [] { return Region1PHS().size(); }},
    {"CaseBackwardPHSRegion1", CaseBackwardPHSRegion1, [] { return Region1PHS().size(); }},
    {"CaseBackwardTPHRegion2", CaseBackwardTPHRegion2, [] { return Region2PHS().size(); }},
    {"CaseBackwardTPSRegion2", CaseBackwardTPSRegion2, [] { return Region2PHS().size(); }},
    {"CaseBackwardPHSRegion2", CaseBackwardPHSRegion2, [] { return Region2PHS().size(); }},
};

}  // namespace qel::bench
