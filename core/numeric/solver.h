// The iteration rules every solver of the engine and of the gas records shares.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "../calc_settings.h"

namespace qel {

// A result is accepted only when its stop test is met after a step i below the context's
// iteration limit; reaching the limit (also when the test would first be met exactly
// there) is ErrorNoRoot. Tested as "at or past the limit", so a limit of 0 or below
// fails at the first step and never loops forever.
//
// An iteration that can no longer converge ends with ErrorNoRoot long before the limit,
// which a caller may set as high as 2^31 - 1. From its eighth step on (nearly every
// iteration has ended by then, so the hot paths pay no more than the count they kept
// already) each step looks at the state it started from, the state after a step whose
// stop test failed, and ends
// - an iteration whose state is not finite (NaN arguments, a zero slope);
// - one that has come back to a state it has been in: a step that no longer changed the
//   iterate, or Newton's method hopping between a few neighbouring doubles in the rounding
//   noise around a root that its stop test cannot resolve. The next steps depend on
//   nothing but the state, so they would only repeat steps whose stop test has failed;
// - one whose steps have not once come down to half the smallest step before them in
//   kPatience steps: Newton's method far from any root (a pair outside the range of a
//   backward equation) wanders or drifts for millions of steps, while a converging
//   iteration halves its steps within a few. kPatience is the default iteration limit, so
//   under that limit this rule never ends an iteration the limit would not have ended.
class IterationLimit {
 public:
  static constexpr int kPatience = 100;
  // The first step that looks at its state.
  static constexpr int kWatchedFrom = 8;

  explicit IterationLimit(const CalcSettings& s)
      : m_limit(s.m_maxIteration), m_nextCheck(s.m_maxIteration < kWatchedFrom ? s.m_maxIteration : kWatchedFrom) {}

  // Call once after every step, before testing for convergence. A bisection, whose bracket
  // halves at every step, passes no state.
  void Step() {
    if (++m_steps >= m_limit) Fail(ErrorNoRoot);
  }
  // An iteration that can wander passes the whole state that its step started from (the
  // iterate, and for a bracketing solver the bracket too).
  void Step(double a) {
    if (++m_steps >= m_nextCheck) Check<1>({a});
  }
  void Step(double a, double b) {
    if (++m_steps >= m_nextCheck) Check<2>({a, b});
  }
  void Step(double a, double b, double c) {
    if (++m_steps >= m_nextCheck) Check<3>({a, b, c});
  }
  int Steps() const { return m_steps; }

 private:
  // What the checked steps have seen, apart from the counters of the hot loop.
  class Watch {
   public:
    // Out of line, so that the loops of the solvers stay as they were without it.
    template <int N>
    [[gnu::cold, gnu::noinline]] void Look(const double (&now)[N]);

   private:
    static constexpr int kMostComponents = 3;
    static bool Same(double x, double y) {
      return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    }

    int m_looks = 0;  // the rest is set at the first look
    int m_stepsWithoutProgress;
    double m_previous[kMostComponents];
    double m_kept[kMostComponents];
    double m_halfSmallestStep[kMostComponents];
  };

  template <int N>
  void Check(const double (&now)[N]) {
    if (m_steps >= m_limit) Fail(ErrorNoRoot);
    m_nextCheck = 0;  // every step from here on
    m_watch.Look<N>(now);
  }

  int m_limit;
  int m_nextCheck;
  int m_steps = 0;
  Watch m_watch;
};

// A state seen before is the one of the step before or, by Brent's method, one kept at the
// looks 1, 2, 4, 8, ...: a cycle of any length is seen within about twice its length plus
// the steps that led into it. Bits are compared, so that an equal state is one whose next
// steps are equal too. A step counts as progress when one component's step (an exact zero
// tells nothing) falls below half its smallest step so far; the first look has no step
// before it and is no progress.
template <int N>
void IterationLimit::Watch::Look(const double (&now)[N]) {
  if (m_looks == 0) {
    m_stepsWithoutProgress = 0;
    for (int i = 0; i < N; ++i) {
      m_previous[i] = m_kept[i] = std::numeric_limits<double>::quiet_NaN();
      m_halfSmallestStep[i] = std::numeric_limits<double>::infinity();
    }
  }
  bool previous = true, kept = true, progress = false;
  for (int i = 0; i < N; ++i) {
    if (!std::isfinite(now[i])) Fail(ErrorNoRoot);
    previous = previous && Same(now[i], m_previous[i]);
    kept = kept && Same(now[i], m_kept[i]);
    const double step = std::fabs(now[i] - m_previous[i]);
    // Quiet comparison: at the first look the step from the NaN before is NaN.
    if (step != 0.0 && std::isless(step, m_halfSmallestStep[i])) {
      m_halfSmallestStep[i] = 0.5 * step;
      progress = true;
    }
  }
  if (previous || kept) Fail(ErrorNoRoot);
  ++m_looks;
  const bool keep = (m_looks & (m_looks - 1)) == 0;
  for (int i = 0; i < N; ++i) {
    m_previous[i] = now[i];
    if (keep) m_kept[i] = now[i];
  }
  if (progress) {
    m_stepsWithoutProgress = 0;
  } else if (++m_stepsWithoutProgress >= kPatience) {
    Fail(ErrorNoRoot);
  }
}

// |a - b| within the relative tolerance of b; false for NaN.
inline bool WithinTolerance(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::fabs(b);
}

// Newton's method on f(x) = target for a function that returns its value and slope:
// step x -= (f - target) / f', stop when the step is within the relative tolerance.
// FS is callable as void(double x, double& f, double& dfdx).
template <class FS>
double SolveNewton(const CalcSettings& s, double x, double target, FS fs) {
  IterationLimit limit(s);
  for (;;) {
    double f, dfdx;
    fs(x, f, dfdx);
    const double step = (f - target) / dfdx;
    const double start = x;
    x -= step;
    limit.Step(start);
    if (std::fabs(step) <= s.m_tolerance * std::fabs(x)) return x;
  }
}

// Newton's method with a fixed absolute bound on the step: x -= step(x), stop when the
// step just applied is strictly below `bound`. For solvers whose stop test is tied to
// their start value (|dx| < x0 * tolerance). Step is callable as double(double x).
template <class Step>
double SolveNewtonBounded(const CalcSettings& s, double x, double bound, Step step) {
  IterationLimit limit(s);
  for (;;) {
    const double dx = step(x);
    const double start = x;
    x -= dx;
    limit.Step(start);
    if (std::fabs(dx) < bound) return x;
  }
}

// Newton's method converges quadratically near a simple root: each correction is about a
// constant times the square of the one before, so after the steps d_prev and d the next
// correction is about d^3 / d_prev^2. An iteration whose stop test bounds its steps can stop
// on that prediction, one evaluation of its equation before a step of its own meets the
// bound: the step that would only confirm convergence is not taken. The prediction must lie
// below a ten-thousandth of the bound (kPredictedShare), so that the correction left out is
// at the rounding of the result under the default tolerance (2e-12 of T0: 6e-14 K at 300 K,
// one unit in the last place) and far inside the bound under any other; results move in their
// last bits only. False while there is no step before (a previous step of 0), with no
// comparison of a NaN that would raise the invalid-operation flag.
inline constexpr double kPredictedShare = 1e-4;
inline bool NextCorrectionBelow(double step, double previousStep, double bound) {
  return step * step * std::fabs(step) < kPredictedShare * bound * (previousStep * previousStep);
}

// SolveNewtonBounded that also stops where the correction after the step just applied is
// predicted below `bound` (NextCorrectionBelow).
template <class Step>
double SolveNewtonBoundedPredicted(const CalcSettings& s, double x, double bound, Step step) {
  IterationLimit limit(s);
  double previous = 0.0;  // no step before
  for (;;) {
    const double dx = step(x);
    const double start = x;
    x -= dx;
    limit.Step(start);
    if (std::fabs(dx) < bound || NextCorrectionBelow(dx, previous, bound)) return x;
    previous = dx;
  }
}

// A chord step repeats the slope of the Newton step before it, so that its point needs the
// residual alone. After the Newton step d0 from x0 to x1 = x0 - d0, the residual at x1 over
// the slope at x0 is the chord step d1 (d1 ~ e1 ~ (f''/2f') d0^2, e the errors), and the
// chord step alone would leave about e1 (f''/f') e0 = 2 d1^2 / d0: the slope at x0 differs
// from the one between x1 and the root by f'' e0. That is the change of the slope that the
// two steps reveal, f'(x1) ~ f'(x0) (1 - 2 d1 / d0), and the step made with it from x1,
// d1 + 2 d1^2 / d0, is Newton's step from x1 to that order: it leaves of the
// chord step's error a part of order e0 / (the scale on which f'' changes) and e1 / e0
// (1e-4 and less in IF97 T(p,h) of regions 1 and 2 and T(p,s) of region 1 from their
// backward equations: the rounding of T). It ends the iteration where its correction 2 d1^2 / |d0| lies below
// kChordShare of the bound, so that even a correction that were
// wholly wrong would leave the result within a thirtieth of the bound; its error is that of
// a Newton step, which the stop on the predicted next correction (NextCorrectionBelow)
// leaves too.
inline constexpr double kChordShare = 1.0 / 64;
// The reach of the chord step for a temperature, relative to the start: the largest error
// of the IF97 backward equations of T(p,h) and T(p,s), 25 mK, at 273.15 K and above. A backward value
// further off (one extrapolated beyond the range of its equation) takes Newton steps alone.
inline constexpr double kChordReach = 1e-4;

// The slope and the residual at a point, for one Newton step residual / slope.
struct SlopedResidual {
  double residual, slope;
};

// SolveNewtonBoundedPredicted (with kInclusive, a step at the bound also ends it) whose
// second step, from the residual alone, ends the iteration where it can (the step made with
// the slope that the chord step reveals, above): Full(x)
// gives the residual and the slope, Residual(x) the residual alone. That step is taken only
// where the first step is below `chordReach`, near enough to the root for the expansion to
// hold (a start far off, beyond the range of a backward equation, can meet a slope that has
// changed by any factor); elsewhere, and where the correction is too large, Newton's method goes on from the point of the plain chord step,
// its next correction predicted from the chord step (which overestimates it: a chord step
// is larger than the Newton step from the same point would have been). The iteration limit
// counts the chord step where it ends the iteration, in place of the Newton step it saves;
// one that does not end it only moves the start of the next Newton step, and the Newton
// steps are counted as before.
template <bool kInclusive, class Full, class Residual>
double SolveNewtonChordPredicted(const CalcSettings& s, double x, double bound, double chordReach, Full full,
                                 Residual residual) {
  const auto below = [bound](double dx) { return kInclusive ? std::fabs(dx) <= bound : std::fabs(dx) < bound; };
  IterationLimit limit(s);
  const SlopedResidual first = full(x);
  const double newton = first.residual / first.slope;
  double start = x;
  x -= newton;
  limit.Step(start);
  if (below(newton)) return x;
  double previous = newton;
  if (std::fabs(newton) < chordReach) {
    const double chord = residual(x) / first.slope;
    start = x;
    const double gain = chord / newton;  // d1 / d0
    if (2 * std::fabs(gain * chord) < kChordShare * bound) {  // the correction 2 d1^2 / |d0|
      x -= chord + 2 * gain * chord;
      limit.Step(start);
      return x;
    }
    x -= chord;
    previous = chord;
  }
  for (;;) {
    const SlopedResidual r = full(x);
    const double dx = r.residual / r.slope;
    start = x;
    x -= dx;
    limit.Step(start);
    if (below(dx) || NextCorrectionBelow(dx, previous, bound)) return x;
    previous = dx;
  }
}

// One linearisation of a system of two equations in (x, y): residuals r1, r2, the
// Jacobian a11 = dr1/dx, a12 = dr1/dy, a21 = dr2/dx, a22 = dr2/dy, and whether these
// residuals already meet the caller's stop test.
struct Linearisation2 {
  double r1, r2;
  double a11, a12, a21, a22;
  bool converged;
};

// Two-dimensional Newton: each step linearises at (x, y) (System is callable as
// Linearisation2(double& x, double& y) and may first move x, y into its domain), adds the
// Cramer solution of J (dx, dy) = -(r1, r2), lets AfterStep(double& x, double& y) adjust
// the new point, and stops when the residuals of the state before the step met the test.
// The accepted result is therefore one step beyond that state.
template <class System, class AfterStep>
void SolveNewton2(const CalcSettings& s, double& x, double& y, System system, AfterStep afterStep) {
  IterationLimit limit(s);
  for (;;) {
    const Linearisation2 l = system(x, y);
    const double det = l.a11 * l.a22 - l.a12 * l.a21;
    const double x0 = x, y0 = y;
    x += (l.a12 * l.r2 - l.a22 * l.r1) / det;
    y += (l.a21 * l.r1 - l.a11 * l.r2) / det;
    afterStep(x, y);
    limit.Step(x0, y0);
    if (l.converged) return;
  }
}

// Two-dimensional Newton that stops on the steps: each pass linearises at (x, y) (System
// as for SolveNewton2; its `converged` is not read), adds the Cramer solution of
// J (dx, dy) = -(r1, r2), and the pass whose steps are both strictly below the absolute
// bounds (|dx| < boundX and |dy| < boundY) ends the loop with its step applied. With
// kPredicted it also ends where the next correction is predicted below the bounds: with each
// step measured in units of its bound (the larger of |dx| / boundX and |dy| / boundY), by
// NextCorrectionBelow on that measure.
template <bool kPredicted, class System>
void SolveNewton2OnStepsUntil(const CalcSettings& s, double& x, double& y, double boundX, double boundY,
                              System system) {
  IterationLimit limit(s);
  double previous = 0.0;  // no step before
  for (;;) {
    const Linearisation2 l = system(x, y);
    const double det = l.a11 * l.a22 - l.a12 * l.a21;
    const double dx = (l.a12 * l.r2 - l.a22 * l.r1) / det;
    const double dy = (l.a21 * l.r1 - l.a11 * l.r2) / det;
    const double x0 = x, y0 = y;
    x += dx;
    y += dy;
    limit.Step(x0, y0);
    if (std::fabs(dx) < boundX && std::fabs(dy) < boundY) return;
    if constexpr (kPredicted) {
      const double step = std::fmax(std::fabs(dx) / boundX, std::fabs(dy) / boundY);
      if (NextCorrectionBelow(step, previous, 1.0)) return;
      previous = step;
    }
  }
}
template <class System>
void SolveNewton2OnSteps(const CalcSettings& s, double& x, double& y, double boundX, double boundY, System system) {
  SolveNewton2OnStepsUntil<false>(s, x, y, boundX, boundY, system);
}
template <class System>
void SolveNewton2OnStepsPredicted(const CalcSettings& s, double& x, double& y, double boundX, double boundY,
                                  System system) {
  SolveNewton2OnStepsUntil<true>(s, x, y, boundX, boundY, system);
}

// The residuals alone of a system of two equations at a point.
struct Residuals2 {
  double r1, r2;
};

// Two-dimensional Newton that keeps its Jacobian where a step made with it is expected to
// bring the residuals within their bounds, and stops on the residuals: Linearise (as System
// of SolveNewton2; its `converged` is not read) gives residuals and Jacobian at (x, y),
// Residuals gives the residuals alone, Residuals2(double& x, double& y); both may first move
// x, y into their domain. Each point evaluated counts as one step of the iteration limit,
// and the step from it is taken in any case; where the residuals of the point lay strictly
// within their bounds (|r1| < bound1, |r2| < bound2), the point after that step is the
// result, as in SolveNewton2.
// Near the root a Newton step from residuals of size r (the larger of the two, each in units
// of its bound) leaves about r^2 / r0 (r0 the size at the point before), and a step with a
// kept Jacobian (a chord step) about 2 r^2 / r0: its error is the change of the Jacobian
// since the linearisation, which the gain of the step before measures. At a point where the
// chord step is expected to end within the bounds only the residuals are evaluated, and the
// step keeps the Jacobian where they bear that out (or already lie within the bounds);
// otherwise the point is linearised. These expectations choose only what is evaluated,
// never the result. From the start of a backward equation this takes one linearisation and
// two evaluations of the residuals instead of three linearisations, and no more points than
// Newton's method where its first steps converge slowly.
template <class Linearise, class Residuals>
void SolveNewton2KeepingJacobian(const CalcSettings& s, double& x, double& y, double bound1, double bound2,
                                 Linearise linearise, Residuals residuals) {
  const auto within = [&](double r1, double r2) { return std::fabs(r1) < bound1 && std::fabs(r2) < bound2; };
  const auto size = [&](double r1, double r2) { return std::fmax(std::fabs(r1) / bound1, std::fabs(r2) / bound2); };
  IterationLimit limit(s);
  Linearisation2 l = linearise(x, y);
  limit.Step(x, y);
  double last = size(l.r1, l.r2);
  double expected = 0;  // the size expected after the step; 0: not known (after the first point)
  for (;;) {
    const bool done = within(l.r1, l.r2);
    const double det = l.a11 * l.a22 - l.a12 * l.a21;
    x += (l.a12 * l.r2 - l.a22 * l.r1) / det;
    y += (l.a21 * l.r1 - l.a11 * l.r2) / det;
    if (done) return;
    limit.Step(x, y);
    const double before = last;
    if (expected == 0 || 2 * expected * expected < before) {
      const Residuals2 r = residuals(x, y);
      last = size(r.r1, r.r2);
      if (2 * last * last < before || within(r.r1, r.r2)) {
        l.r1 = r.r1;
        l.r2 = r.r2;
        expected = 2 * last * last / before;
        continue;
      }
    }
    l = linearise(x, y);
    last = size(l.r1, l.r2);
    expected = last * last / before;
  }
}

// Newton's method on f(x) = target that stops on the value: the pass whose f lies within
// `band` of the target (|f - target| < band) still takes its step, and the x after that
// step is the result. FS is callable as void(double x, double& f, double& dfdx).
template <class FS>
double SolveNewtonOnValue(const CalcSettings& s, double x, double target, double band, FS fs) {
  IterationLimit limit(s);
  for (;;) {
    double f, dfdx;
    fs(x, f, dfdx);
    const double start = x;
    x -= (f - target) / dfdx;
    limit.Step(start);
    if (std::fabs(f - target) < band) return x;
  }
}

// The same for an increasing f with f(lo) <= target <= f(hi) (or within `band` of them):
// every evaluation narrows the bracket, and a step that would leave it (or is not finite)
// is replaced by bisection, so the root inside [lo, hi] is found from any start; a start
// outside is moved to the middle.
template <class FS>
double SolveNewtonBracketed(const CalcSettings& s, double x, double target, double band, double lo,
                            double hi, FS fs) {
  IterationLimit limit(s);
  if (!(x >= lo && x <= hi)) x = 0.5 * (lo + hi);
  for (;;) {
    double f, dfdx;
    fs(x, f, dfdx);
    const double x0 = x, lo0 = lo, hi0 = hi;
    if (f < target)
      lo = x;
    else if (f > target)
      hi = x;
    const double next = x - (f - target) / dfdx;
    const bool converged = std::fabs(f - target) < band;
    x = (next >= lo && next <= hi) ? next : 0.5 * (lo + hi);
    limit.Step(x0, lo0, hi0);
    if (converged) return x;
  }
}

// Bisection of f(x) = 0 on [lo, hi] with f(lo), f(hi) of opposite signs, until the
// bracket is within the relative tolerance.
template <class F>
double SolveBisection(const CalcSettings& s, double lo, double hi, F f) {
  IterationLimit limit(s);
  double flo = f(lo);
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    const double fmid = f(mid);
    const double lo0 = lo, hi0 = hi;
    if ((fmid < 0) == (flo < 0)) {
      lo = mid;
      flo = fmid;
    } else {
      hi = mid;
    }
    // With the residual, which a bisection would pass by were it not a number.
    limit.Step(lo0, hi0, fmid);
    if (std::fabs(hi - lo) <= s.m_tolerance * std::fabs(mid) || fmid == 0) return mid;
  }
}

}  // namespace qel
