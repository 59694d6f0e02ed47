// What a solver found for the arguments of a call: the state of water or steam (or of an
// ideal gas) that the engine solved from variables other than (p,T), returned by value to its
// caller. The API method that called the engine records it in the context's solved-state
// fields and its end check judges it; nothing in the engine keeps it.
#pragma once

#include <cmath>
#include <cstdint>

namespace qel {

struct SolvedState {
  // Which of T and p the solver found (1) or not (0), in the order and the type of the
  // context's flags; a pressure it was given is not solved, and a solver may solve only one
  // of them (a backward pressure without refinement).
  std::int32_t TSolved = 0;
  std::int32_t pSolved = 0;
  int region = 0;  // IF97 region 1..5 of a water state (4: two-phase); 0 for an ideal gas
  // In check-range mode the temperature solvers of regions 1 and 2 clamp their result to the
  // ends of their range (273.15 K, and 1073.15 K in region 2): T is then the end, at which the
  // properties are evaluated, and unclampedT the temperature that the arguments really have,
  // which the end check judges.
  bool clamped = false;
  // A refined temperature below 273.15 K that no clamp changed (a pair of sub-zero liquid, or
  // of ice, or of vapour below the triple point): the end checks judge it by the strict (p,T)
  // range, liquid above the melting line of ice Ih, as the (p,T) operations judge theirs.
  bool belowRange = false;
  double p = NAN;           // Pa: given or solved
  double T = NAN;           // K: the temperature the properties are evaluated at
  double rho = NAN;         // kg/m3: the density of a region-3 solve
  double x = NAN;           // vapour fraction of a two-phase state
  double unclampedT = NAN;  // K, where clamped

  // The temperature of the state the arguments describe.
  double OwnT() const { return clamped ? unclampedT : T; }

  // A temperature solved at the given pressure, and a pressure and a temperature solved.
  static SolvedState Temperature(int region, double p, double T) {
    return {.TSolved = 1, .region = region, .p = p, .T = T};
  }
  static SolvedState PressureTemperature(int region, double p, double T) {
    return {.TSolved = 1, .pSolved = 1, .region = region, .p = p, .T = T};
  }

  // T limited to an end of the solved range where it lies beyond it: the properties are then
  // those of the end, and the state keeps the solved T as the one the arguments have.
  void ClampBelow(double lowest) {
    if (T < lowest) ClampTo(lowest);
  }
  void ClampAbove(double highest) {
    if (T > highest) ClampTo(highest);
  }
  // A temperature clamped up to the lowest end given back where it lies below that end by
  // more than `tolerance` (relative): the clamp then answers for another state. T is the
  // solved temperature again, below the range.
  void UnclampBelow(double lowest, double tolerance) {
    if (clamped && unclampedT < lowest * (1 - tolerance)) {
      T = unclampedT;
      clamped = false;
      belowRange = true;
    }
  }

 private:
  void ClampTo(double end) {
    unclampedT = T;
    T = end;
    clamped = true;
  }
};

// A value computed at a solved state, with that state.
template <class V = double>
struct Solved {
  V value;
  SolvedState state;
};

}  // namespace qel
