// The one kernel behind every polynomial equation of the IAPWS releases: a constant
// table of (I, J, n) rows, the powers of its two reduced variables evaluated once, and
// the sums of the equation and of its partial derivatives taken in one pass.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace qel {

// One term n * x^I * y^J.
struct Term {
  int I;
  int J;
  double n;
};

// Which sums a caller needs; the others are never computed.
enum SumPart : unsigned {
  kSum = 1u << 0,     // f   = sum n x^I y^J
  kSumX = 1u << 1,    // f_x = sum n I x^(I-1) y^J
  kSumY = 1u << 2,    // f_y
  kSumXX = 1u << 3,   // f_xx
  kSumYY = 1u << 4,   // f_yy
  kSumXY = 1u << 5,   // f_xy
  kSumAll = 63u,
};

struct PolySums {
  double f = 0, fx = 0, fy = 0, fxx = 0, fyy = 0, fxy = 0;
};

template <std::size_t N>
constexpr int MinExponent(const Term (&t)[N], int Term::*e) {
  int m = t[0].*e;
  for (const Term& r : t) m = r.*e < m ? r.*e : m;
  return m;
}
template <std::size_t N>
constexpr int MaxExponent(const Term (&t)[N], int Term::*e) {
  int m = t[0].*e;
  for (const Term& r : t) m = r.*e > m ? r.*e : m;
  return m;
}

// Powers x^Lo .. x^Hi of one variable, built by repeated multiplication from x^0 = 1;
// negative exponents are reciprocals of the positive powers (one division).
template <int Lo, int Hi>
class Powers {
  static_assert(Lo <= 0 && Hi >= 0, "the table always holds x^0");

 public:
  explicit Powers(double x) {
    double* pos = m_p - Lo;
    pos[0] = 1.0;
    for (int k = 1; k <= Hi; ++k) pos[k] = pos[k - 1] * x;
    if constexpr (Lo < 0) {
      const double r = 1.0 / x;
      for (int k = -1; k >= Lo; --k) pos[k] = pos[k + 1] * r;
    }
  }
  double operator[](int k) const { return m_p[k - Lo]; }

 private:
  double m_p[Hi - Lo + 1];
};

// The power range a table needs for the sums it is asked for: derivatives read one (two)
// powers below the lowest exponent.
template <std::size_t N>
constexpr int LowPower(const Term (&t)[N], int Term::*e, unsigned want) {
  const bool second = (e == &Term::I) ? (want & (kSumXX)) : (want & (kSumYY));
  const bool first = (e == &Term::I) ? (want & (kSumX | kSumXY)) : (want & (kSumY | kSumXY));
  const int lo = MinExponent(t, e) - (second ? 2 : first ? 1 : 0);
  return lo < 0 ? lo : 0;
}
template <std::size_t N>
constexpr int HighPower(const Term (&t)[N], int Term::*e) {
  const int hi = MaxExponent(t, e);
  return hi > 0 ? hi : 0;
}

namespace detail {
template <const auto& Terms, std::size_t k, unsigned Want, class PX, class PY>
inline void AddTerm(PolySums& s, const PX& x, const PY& y) {
  constexpr Term t = Terms[k];
  if constexpr (Want & kSum) s.f += t.n * x[t.I] * y[t.J];
  if constexpr ((Want & kSumX) && t.I != 0) s.fx += (t.n * t.I) * x[t.I - 1] * y[t.J];
  if constexpr ((Want & kSumY) && t.J != 0) s.fy += (t.n * t.J) * x[t.I] * y[t.J - 1];
  if constexpr ((Want & kSumXX) && t.I != 0 && t.I != 1)
    s.fxx += (t.n * t.I * (t.I - 1)) * x[t.I - 2] * y[t.J];
  if constexpr ((Want & kSumYY) && t.J != 0 && t.J != 1)
    s.fyy += (t.n * t.J * (t.J - 1)) * x[t.I] * y[t.J - 2];
  if constexpr ((Want & kSumXY) && t.I != 0 && t.J != 0)
    s.fxy += (t.n * t.I * t.J) * x[t.I - 1] * y[t.J - 1];
}
}  // namespace detail

// The sums of the table Terms (a constexpr array of Term) over the powers x and y.
// The loop is unrolled at compile time, so every exponent and coefficient product is a
// constant and terms that vanish from a derivative cost nothing.
template <const auto& Terms, unsigned Want, class PX, class PY>
inline PolySums SumTerms(const PX& x, const PY& y) {
  PolySums s;
  [&]<std::size_t... k>(std::index_sequence<k...>) {
    (detail::AddTerm<Terms, k, Want>(s, x, y), ...);
  }(std::make_index_sequence<std::size(Terms)>{});
  return s;
}

// Convenience for an equation of one table: the powers of both variables sized for the
// sums wanted, then the sums.
template <const auto& Terms, unsigned Want>
inline PolySums EvaluateTerms(double x, double y) {
  const Powers<LowPower(Terms, &Term::I, Want), HighPower(Terms, &Term::I)> px(x);
  const Powers<LowPower(Terms, &Term::J, Want), HighPower(Terms, &Term::J)> py(y);
  return SumTerms<Terms, Want>(px, py);
}

}  // namespace qel
