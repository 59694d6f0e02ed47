// The iteration rules every solver of the engine and of the gas records shares.
#pragma once

#include <cmath>

#include "../calc_settings.h"

namespace qel {

// A result is accepted only when its stop test is met after a step i below the context's
// iteration limit; reaching the limit (also when the test would first be met exactly
// there) is ErrorNoRoot. Tested as "at or past the limit", so a limit of 0 or below
// fails at the first step and never loops forever.
class IterationLimit {
 public:
  explicit IterationLimit(const CalcSettings& s) : m_limit(s.m_maxIteration) {}
  // Call once after every step, before testing for convergence.
  void Step() {
    if (++m_steps >= m_limit) Fail(ErrorNoRoot);
  }
  int Steps() const { return m_steps; }

 private:
  int m_limit;
  int m_steps = 0;
};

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
    x -= step;
    limit.Step();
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
    x -= dx;
    limit.Step();
    if (std::fabs(dx) < bound) return x;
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
    x += (l.a12 * l.r2 - l.a22 * l.r1) / det;
    y += (l.a21 * l.r1 - l.a11 * l.r2) / det;
    afterStep(x, y);
    limit.Step();
    if (l.converged) return;
  }
}

// Two-dimensional Newton that stops on the steps: each pass linearises at (x, y) (System
// as for SolveNewton2; its `converged` is not read), adds the Cramer solution of
// J (dx, dy) = -(r1, r2), and the pass whose steps are both strictly below the absolute
// bounds (|dx| < boundX and |dy| < boundY) ends the loop with its step applied.
template <class System>
void SolveNewton2OnSteps(const CalcSettings& s, double& x, double& y, double boundX, double boundY,
                         System system) {
  IterationLimit limit(s);
  for (;;) {
    const Linearisation2 l = system(x, y);
    const double det = l.a11 * l.a22 - l.a12 * l.a21;
    const double dx = (l.a12 * l.r2 - l.a22 * l.r1) / det;
    const double dy = (l.a21 * l.r1 - l.a11 * l.r2) / det;
    x += dx;
    y += dy;
    limit.Step();
    if (std::fabs(dx) < boundX && std::fabs(dy) < boundY) return;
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
    x -= (f - target) / dfdx;
    limit.Step();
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
    if (f < target)
      lo = x;
    else if (f > target)
      hi = x;
    const double next = x - (f - target) / dfdx;
    const bool converged = std::fabs(f - target) < band;
    x = (next >= lo && next <= hi) ? next : 0.5 * (lo + hi);
    limit.Step();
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
    if ((fmid < 0) == (flo < 0)) {
      lo = mid;
      flo = fmid;
    } else {
      hi = mid;
    }
    limit.Step();
    if (std::fabs(hi - lo) <= s.m_tolerance * std::fabs(mid) || fmid == 0) return mid;
  }
}

}  // namespace qel
