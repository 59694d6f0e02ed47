// The one kernel behind every polynomial equation of the IAPWS releases: a constant
// table of (I, J, n) rows, the powers of its two reduced variables evaluated once, and
// the sums of the equation and of its partial derivatives taken in one pass.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__GNUC__) || defined(__clang__)
#define QEL_ALWAYS_INLINE inline __attribute__((always_inline))
#define QEL_LAMBDA_INLINE __attribute__((always_inline))
#else
#define QEL_ALWAYS_INLINE inline
#define QEL_LAMBDA_INLINE
#endif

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

// Lowest and highest exponent of one variable in a table (an array of Term or Term3 rows).
template <class Table, class Row>
constexpr int MinExponent(const Table& t, int Row::*e) {
  int m = t[0].*e;
  for (const Row& r : t) m = r.*e < m ? r.*e : m;
  return m;
}
template <class Table, class Row>
constexpr int MaxExponent(const Table& t, int Row::*e) {
  int m = t[0].*e;
  for (const Row& r : t) m = r.*e > m ? r.*e : m;
  return m;
}

// Powers x^Lo .. x^Hi of one variable, every entry filled; x^0 = 1. Each power is the
// product of the two powers of half its exponent, so the longest chain of dependent
// multiplications is log2(Hi) long instead of Hi; negative exponents are the powers of the
// reciprocal 1/x (one division).
template <int Lo, int Hi>
class Powers {
  static_assert(Lo <= 0 && Hi >= 0, "the table always holds x^0");

 public:
  QEL_ALWAYS_INLINE explicit Powers(double x) {
    double* pos = m_p - Lo;
    pos[0] = 1.0;
    if constexpr (Hi >= 1) pos[1] = x;
    // Unrolled at compile time: k runs from 2 up.
    [&]<int... k>(std::integer_sequence<int, k...>) QEL_LAMBDA_INLINE {
      ((pos[k + 2] = pos[(k + 2) >> 1] * pos[(k + 3) >> 1]), ...);
    }(std::make_integer_sequence<int, (Hi >= 2 ? Hi - 1 : 0)>{});
    if constexpr (Lo < 0) {
      pos[-1] = 1.0 / x;
      [&]<int... k>(std::integer_sequence<int, k...>) QEL_LAMBDA_INLINE {
        ((pos[-(k + 2)] = pos[-((k + 2) >> 1)] * pos[-((k + 3) >> 1)]), ...);
      }(std::make_integer_sequence<int, (-Lo >= 2 ? -Lo - 1 : 0)>{});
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
template <class Table, class Row>
constexpr int HighPower(const Table& t, int Row::*e) {
  const int hi = MaxExponent(t, e);
  return hi > 0 ? hi : 0;
}

namespace detail {

// Each partial sum (one of kSum ... kSumXY) as rows of its own: a row n x^I y^J of the table
// contributes c x^(I - dI) y^(J - dJ) to it, with the shifts dI, dJ of the part and the
// coefficient c below, where the part does not vanish for it.
constexpr int PartShiftI(unsigned part) { return part == kSumX || part == kSumXY ? 1 : part == kSumXX ? 2 : 0; }
constexpr int PartShiftJ(unsigned part) { return part == kSumY || part == kSumXY ? 1 : part == kSumYY ? 2 : 0; }
constexpr bool InPart(const Term& t, unsigned part) {
  switch (part) {
    case kSumX: return t.I != 0;
    case kSumY: return t.J != 0;
    case kSumXX: return t.I != 0 && t.I != 1;
    case kSumYY: return t.J != 0 && t.J != 1;
    case kSumXY: return t.I != 0 && t.J != 0;
    default: return true;
  }
}
constexpr double PartCoefficient(const Term& t, unsigned part) {
  switch (part) {
    case kSumX: return t.n * t.I;
    case kSumY: return t.n * t.J;
    case kSumXX: return t.n * t.I * (t.I - 1);
    case kSumYY: return t.n * t.J * (t.J - 1);
    case kSumXY: return t.n * t.I * t.J;
    default: return t.n;
  }
}
constexpr Term PartRow(const Term& t, unsigned part) {
  return {t.I - PartShiftI(part), t.J - PartShiftJ(part), PartCoefficient(t, part)};
}

template <const auto& Terms, std::size_t k, unsigned Part, class PX, class PY>
QEL_ALWAYS_INLINE void AddPart(double& sum, const PX& x, const PY& y) {
  constexpr Term r = PartRow(Terms[k], Part);
  if constexpr (InPart(Terms[k], Part)) sum += r.n * x[r.I] * y[r.J];
}

template <const auto& Terms, std::size_t k, unsigned Want, class PX, class PY>
QEL_ALWAYS_INLINE void AddTerm(PolySums& s, const PX& x, const PY& y) {
  if constexpr (Want & kSum) AddPart<Terms, k, kSum>(s.f, x, y);
  if constexpr (Want & kSumX) AddPart<Terms, k, kSumX>(s.fx, x, y);
  if constexpr (Want & kSumY) AddPart<Terms, k, kSumY>(s.fy, x, y);
  if constexpr (Want & kSumXX) AddPart<Terms, k, kSumXX>(s.fxx, x, y);
  if constexpr (Want & kSumYY) AddPart<Terms, k, kSumYY>(s.fyy, x, y);
  if constexpr (Want & kSumXY) AddPart<Terms, k, kSumXY>(s.fxy, x, y);
}
}  // namespace detail

// The sums of the table Terms (a constexpr array of Term) over the powers x and y.
// The loop is unrolled at compile time, so every exponent and coefficient product is a
// constant and terms that vanish from a derivative cost nothing.
template <const auto& Terms, unsigned Want, class PX, class PY>
QEL_ALWAYS_INLINE PolySums SumTerms(const PX& x, const PY& y) {
  PolySums s;
  [&]<std::size_t... k>(std::index_sequence<k...>) QEL_LAMBDA_INLINE {
    (detail::AddTerm<Terms, k, Want>(s, x, y), ...);
  }(std::make_index_sequence<std::size(Terms)>{});
  return s;
}

// ---- Two values computed side by side. ----

// Two doubles in one SSE2 register: each lane gets exactly the multiplications and
// additions, in the same order, that its own scalar computation would, so two Horner
// chains in the same variable (a polynomial and its companion) cost the instructions of
// one and give the same bits as two.
#if defined(__GNUC__) || defined(__clang__)
using DoublePair = double __attribute__((vector_size(16)));
#else
struct DoublePair {
  double lane[2];
  double operator[](int i) const { return lane[i]; }
  friend DoublePair operator*(DoublePair a, DoublePair b) { return {{a.lane[0] * b.lane[0], a.lane[1] * b.lane[1]}}; }
  friend DoublePair operator+(DoublePair a, DoublePair b) { return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]}}; }
  friend DoublePair operator/(DoublePair a, DoublePair b) { return {{a.lane[0] / b.lane[0], a.lane[1] / b.lane[1]}}; }
};
#endif

// v as a double or in both lanes of a pair.
template <class Value>
constexpr Value Splat(double v) {
  if constexpr (std::is_same_v<Value, double>)
    return v;
  else
    return Value{v, v};
}

// ---- Sparse power tables: only the powers that a table's sums read. ----

namespace detail {

// Marks, for the axis E (&Term::I or &Term::J), every exponent that the sums Want of the
// table read: need[k - lo] for k in [lo, hi].
template <int Lo, int Hi>
struct ExponentSet {
  bool need[Hi - Lo + 1] = {};
  constexpr void Mark(int k) { need[k - Lo] = true; }
  constexpr bool Has(int k) const { return k >= Lo && k <= Hi && need[k - Lo]; }
};

template <const auto& Terms, int Term::*E, unsigned Want, int Lo, int Hi>
constexpr ExponentSet<Lo, Hi> NeededExponents() {
  ExponentSet<Lo, Hi> set;
  const bool onI = (E == &Term::I);
  for (const Term& t : Terms) {
    const int own = t.*E;                  // exponent on this axis
    const int other = onI ? t.J : t.I;     // exponent on the other axis
    if (Want & kSum) set.Mark(own);
    if ((Want & (onI ? kSumX : kSumY)) && own != 0) set.Mark(own - 1);
    if ((Want & (onI ? kSumY : kSumX)) && other != 0) set.Mark(own);
    if ((Want & (onI ? kSumXX : kSumYY)) && own != 0 && own != 1) set.Mark(own - 2);
    if ((Want & (onI ? kSumYY : kSumXX)) && other != 0 && other != 1) set.Mark(own);
    if ((Want & kSumXY) && own != 0 && other != 0) set.Mark(own - 1);
  }
  return set;
}

// A straight-line program that computes the needed powers: step i sets
// p[k[i]] = p[a[i]] * p[b[i]], with p[0] = 1, p[1] = x and p[-1] = 1/x given. Negative
// exponents are powers of 1/x. Each exponent is made once, from two already made ones:
// a split into two available powers if there is one, else through one intermediate power
// that such a split makes, else by halving (as in the binary method).
template <int Lo, int Hi>
struct PowerPlan {
  static constexpr int kSize = Hi - Lo + 1;
  int count = 0;
  int k[kSize] = {};
  int a[kSize] = {};
  int b[kSize] = {};
  bool have[kSize] = {};
  bool reciprocal = false;  // 1/x is needed

  constexpr bool Has(int e) const { return e >= Lo && e <= Hi && have[e - Lo]; }
  constexpr void Emit(int e, int x, int y) {
    k[count] = e;
    a[count] = x;
    b[count] = y;
    ++count;
    have[e - Lo] = true;
  }
  // A split e = x + y (same sign) into two available exponents, the larger part first.
  constexpr bool Split(int e, int& x, int& y) const {
    const int sign = e < 0 ? -1 : 1;
    const int m = e * sign;
    for (int part = m - 1; 2 * part >= m; --part) {
      if (Has(sign * part) && Has(sign * (m - part))) {
        x = sign * part;
        y = sign * (m - part);
        return true;
      }
    }
    return false;
  }
  constexpr void Ensure(int e) {
    if (Has(e)) return;
    int x = 0, y = 0;
    if (Split(e, x, y)) {
      Emit(e, x, y);
      return;
    }
    const int sign = e < 0 ? -1 : 1;
    const int m = e * sign;
    // One intermediate: e = c + d with c available and d splittable now.
    for (int c = m - 1; c >= 1; --c) {
      if (!Has(sign * c)) continue;
      int dx = 0, dy = 0;
      if (Split(sign * (m - c), dx, dy)) {
        Emit(sign * (m - c), dx, dy);
        Emit(e, sign * c, sign * (m - c));
        return;
      }
    }
    const int half = m / 2;
    Ensure(sign * half);
    Ensure(sign * (m - half));
    Emit(e, sign * (m - half), sign * half);
  }
};

template <int Lo, int Hi, class Set>
constexpr PowerPlan<Lo, Hi> MakePowerPlan(const Set& need) {
  PowerPlan<Lo, Hi> plan;
  plan.have[0 - Lo] = true;
  if (Hi >= 1) plan.have[1 - Lo] = true;
  for (int e = -1; e >= Lo; --e) {
    if (need.Has(e)) plan.reciprocal = true;
  }
  if (plan.reciprocal) plan.have[-1 - Lo] = true;
  for (int e = 2; e <= Hi; ++e) {
    if (need.Has(e)) plan.Ensure(e);
  }
  for (int e = -2; e >= Lo; --e) {
    if (need.Has(e)) plan.Ensure(e);
  }
  return plan;
}

}  // namespace detail

// The powers x^k of one variable for the exponents k of the set Need (an ExponentSet over
// [Lo, Hi]), computed by a short straight-line program fixed at compile time: no other
// power is computed, and reads of other exponents are not allowed (their entries are left
// unset). x^0 = 1 and x^1 = x are always held. Value is double, or DoublePair for the
// powers of x in both lanes (the same multiplications, two at a time).
template <int Lo, int Hi, const auto& Need, class Value = double>
class PlannedPowers {
  static constexpr auto kPlan = detail::MakePowerPlan<Lo, Hi>(Need);

 public:
  QEL_ALWAYS_INLINE explicit PlannedPowers(Value x) {
    Value* pos = m_p - Lo;
    pos[0] = Splat<Value>(1.0);
    if constexpr (Hi >= 1) pos[1] = x;
    if constexpr (kPlan.reciprocal) pos[-1] = Splat<Value>(1.0) / x;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
      ((pos[kPlan.k[i]] = pos[kPlan.a[i]] * pos[kPlan.b[i]]), ...);
    }(std::make_index_sequence<kPlan.count>{});
  }
  Value operator[](int k) const { return m_p[k - Lo]; }
  // Whether the table holds x^k (the only entries that may be read).
  static constexpr bool Holds(int k) {
    return k == 0 || (k == 1 && Hi >= 1) || (k == -1 && kPlan.reciprocal) || kPlan.Has(k);
  }
  // Number of multiplications of the fill (for tests and measurements).
  static constexpr int Multiplications() { return kPlan.count; }

 private:
  Value m_p[Hi - Lo + 1];
};

namespace detail {
template <const auto& Terms, int Term::*E, unsigned Want>
struct TermExponents {
  static constexpr int Lo = LowPower(Terms, E, Want);
  static constexpr int Hi = HighPower(Terms, E);
  static constexpr ExponentSet<Lo, Hi> kNeed = NeededExponents<Terms, E, Want, Lo, Hi>();
};
}  // namespace detail

// The powers of one variable that the sums Want of the table Terms read on the axis E
// (&Term::I for x, &Term::J for y). Indexed like Powers.
template <const auto& Terms, int Term::*E, unsigned Want>
using TermPowers = PlannedPowers<detail::TermExponents<Terms, E, Want>::Lo, detail::TermExponents<Terms, E, Want>::Hi,
                                 detail::TermExponents<Terms, E, Want>::kNeed>;

// Convenience for an equation of one table: the powers of both variables that the sums
// wanted read, then the sums.
template <const auto& Terms, unsigned Want>
QEL_ALWAYS_INLINE PolySums EvaluateTerms(double x, double y) {
  const TermPowers<Terms, &Term::I, Want> px(x);
  const TermPowers<Terms, &Term::J, Want> py(y);
  return SumTerms<Terms, Want>(px, py);
}

// c[0] + t (c[1] + t (c[2] + ...)), unrolled: a polynomial in one variable.
template <std::size_t N>
QEL_ALWAYS_INLINE double Horner(const double (&c)[N], double t) {
  return [&]<std::size_t... k>(std::index_sequence<k...>) {
    double sum = c[N - 1];
    ((sum = sum * t + c[N - 2 - k]), ...);
    return sum;
  }(std::make_index_sequence<N - 1>{});
}

// ---- Nested evaluation: Horner's rule in both variables. ----
//
// f = sum n x^I y^J as x^I1 (P_I1(y) + x^(I2 - I1) (P_I2(y) + ...)), each P_I(y), the sum
// over the rows with that I, again nested in y: y^J1 (n1 + y^(J2 - J1) (n2 + ...)). One
// multiplication and one addition per row, the only powers those of the gaps between
// consecutive exponents (none where they follow each other) and of the lowest exponents.
// For dense tables of few rows (the transport properties) this is several times cheaper
// than the sum of the powers; it gives the same value to rounding, not bit for bit.

namespace detail {

// The rows of a table by I and then by J, both ascending: nested evaluation takes them from
// the last to the first.
template <const auto& Terms>
struct NestedOrder {
  static constexpr std::size_t kSize = std::size(Terms);
  std::size_t at[kSize] = {};
  constexpr NestedOrder() {
    for (std::size_t i = 0; i < kSize; ++i) at[i] = i;
    for (std::size_t i = 1; i < kSize; ++i) {
      for (std::size_t j = i; j > 0 && Before(Terms[at[j]], Terms[at[j - 1]]); --j) {
        const std::size_t t = at[j];
        at[j] = at[j - 1];
        at[j - 1] = t;
      }
    }
  }
  static constexpr bool Before(const Term& a, const Term& b) { return a.I < b.I || (a.I == b.I && a.J < b.J); }
  constexpr const Term& operator[](std::size_t position) const { return Terms[at[position]]; }
  // Whether the row at this position is the first (lowest J) or the last of its I.
  constexpr bool First(std::size_t position) const {
    return position == 0 || (*this)[position - 1].I != (*this)[position].I;
  }
  constexpr bool Last(std::size_t position) const {
    return position + 1 == kSize || (*this)[position + 1].I != (*this)[position].I;
  }
  // I of the next group above the one of this position (that of the last row for the top).
  constexpr int NextI(std::size_t position) const {
    while (position + 1 < kSize && (*this)[position + 1].I == (*this)[position].I) ++position;
    return position + 1 < kSize ? (*this)[position + 1].I : (*this)[position].I;
  }
};

template <const auto& Terms>
inline constexpr NestedOrder<Terms> kNestedOrder{};

// The exponents of the jumps of the nested evaluation, on one axis.
template <const auto& Terms, bool OnI>
struct NestedExponents {
  static constexpr int kMin = MinExponent(Terms, OnI ? &Term::I : &Term::J);
  static constexpr int kMax = MaxExponent(Terms, OnI ? &Term::I : &Term::J);
  // The lowest exponents may be negative; the gaps reach kMax - kMin.
  static constexpr int Lo = kMin < 0 ? kMin : 0;
  static constexpr int Hi = kMax - Lo > 0 ? kMax - Lo : 0;
  static constexpr ExponentSet<Lo, Hi> Make() {
    constexpr const NestedOrder<Terms>& order = kNestedOrder<Terms>;
    ExponentSet<Lo, Hi> set;
    for (std::size_t p = 0; p < order.kSize; ++p) {
      if (OnI) {
        if (p == 0) set.Mark(order[p].I);
        if (order.First(p) && p != 0) set.Mark(order[p].I - order[p - 1].I);
      } else {
        if (order.First(p)) set.Mark(order[p].J);
        else set.Mark(order[p].J - order[p - 1].J);
      }
    }
    return set;
  }
  static constexpr ExponentSet<Lo, Hi> kNeed = Make();
};

template <const auto& Terms>
using NestedPowersX = PlannedPowers<NestedExponents<Terms, true>::Lo, NestedExponents<Terms, true>::Hi,
                                    NestedExponents<Terms, true>::kNeed>;
template <const auto& Terms>
using NestedPowersY = PlannedPowers<NestedExponents<Terms, false>::Lo, NestedExponents<Terms, false>::Hi,
                                    NestedExponents<Terms, false>::kNeed>;

// One row of the nested evaluation, the rows visited from the last position down.
template <const auto& Terms, std::size_t Position, class PX, class PY>
QEL_ALWAYS_INLINE void NestRow(double& outer, double& inner, const PX& x, const PY& y) {
  constexpr const NestedOrder<Terms>& order = kNestedOrder<Terms>;
  constexpr Term t = order[Position];
  static_assert(order.Last(Position) || order[Position + 1].J != t.J, "a table holds each (I, J) once");
  if constexpr (order.Last(Position))
    inner = t.n;
  else
    inner = inner * y[order[Position + 1].J - t.J] + t.n;
  if constexpr (order.First(Position)) {
    if constexpr (t.J != 0) inner = inner * y[t.J];
    if constexpr (order.NextI(Position) == t.I)  // the top group
      outer = inner;
    else
      outer = outer * x[order.NextI(Position) - t.I] + inner;
  }
}

}  // namespace detail

// sum n x^I y^J of the table Terms by nested evaluation (Horner's rule in x over the groups
// of equal I, and in y within each group).
template <const auto& Terms>
QEL_ALWAYS_INLINE double NestedSum(double xValue, double yValue) {
  using namespace detail;
  constexpr std::size_t kSize = std::size(Terms);
  const NestedPowersX<Terms> x(xValue);
  const NestedPowersY<Terms> y(yValue);
  double outer = 0, inner = 0;
  [&]<std::size_t... k>(std::index_sequence<k...>) QEL_LAMBDA_INLINE {
    (NestRow<Terms, kSize - 1 - k>(outer, inner, x, y), ...);
  }(std::make_index_sequence<kSize>{});
  constexpr int kLowestI = kNestedOrder<Terms>[0].I;
  if constexpr (kLowestI != 0) outer = outer * x[kLowestI];
  return outer;
}

namespace detail {
// The rows of one partial sum (PartRow) as a table of their own.
template <const auto& Terms, unsigned Part>
constexpr std::size_t PartSize() {
  std::size_t n = 0;
  for (const Term& t : Terms) n += InPart(t, Part) ? 1 : 0;
  return n;
}
template <const auto& Terms, unsigned Part>
constexpr std::array<Term, PartSize<Terms, Part>()> MakePart() {
  std::array<Term, PartSize<Terms, Part>()> d{};
  std::size_t k = 0;
  for (const Term& t : Terms)
    if (InPart(t, Part)) d[k++] = PartRow(t, Part);
  return d;
}
template <const auto& Terms, unsigned Part>
inline constexpr auto kPart = MakePart<Terms, Part>();
}  // namespace detail

// One partial sum of the table (Part one of kSum ... kSumXY) by nested evaluation.
template <const auto& Terms, unsigned Part>
QEL_ALWAYS_INLINE double NestedPartialSum(double x, double y) {
  return NestedSum<detail::kPart<Terms, Part>>(x, y);
}

// ---- Two partial sums of one table, nested side by side. ----
//
// Two partial sums (kSumX and kSumXX, say) of the same table share the exponent pattern of
// the rows in both: their derived rows differ only by a fixed shift of the exponents, so
// the gaps of the nested evaluation are the same and only the lowest powers differ. Those
// rows are evaluated once for both, as the two lanes of a DoublePair; the rows of only one
// of the two parts (those with I = 1 for kSumXX, say) are a nested sum of their own, added
// at the end.

namespace detail {

// The rows of the table in both parts (Both = true), or in part A and not in part B, the
// latter as the derived rows of A.
template <const auto& Terms, unsigned A, unsigned B, bool Both>
constexpr bool Selected(const Term& t) {
  return Both ? InPart(t, A) && InPart(t, B) : InPart(t, A) && !InPart(t, B);
}
template <const auto& Terms, unsigned A, unsigned B, bool Both>
constexpr std::size_t SelectedSize() {
  std::size_t n = 0;
  for (const Term& t : Terms) n += Selected<Terms, A, B, Both>(t) ? 1 : 0;
  return n;
}
template <const auto& Terms, unsigned A, unsigned B, bool Both>
constexpr std::array<Term, SelectedSize<Terms, A, B, Both>()> MakeSelected() {
  std::array<Term, SelectedSize<Terms, A, B, Both>()> d{};
  std::size_t k = 0;
  for (const Term& t : Terms) {
    if (!Selected<Terms, A, B, Both>(t)) continue;
    d[k++] = Both ? t : PartRow(t, A);
  }
  return d;
}
template <const auto& Terms, unsigned A, unsigned B>
inline constexpr auto kCommonRows = MakeSelected<Terms, A, B, true>();
template <const auto& Terms, unsigned A, unsigned B>
inline constexpr auto kOnlyRows = MakeSelected<Terms, A, B, false>();

// The powers the paired evaluation reads: the gaps (in both lanes) and the lowest powers of
// each lane, on one axis, over the common rows.
template <const auto& Common, unsigned A, unsigned B, bool OnI>
struct PairExponents {
  static constexpr int kShiftA = OnI ? PartShiftI(A) : PartShiftJ(A);
  static constexpr int kShiftB = OnI ? PartShiftI(B) : PartShiftJ(B);
  static constexpr int kMin = MinExponent(Common, OnI ? &Term::I : &Term::J);
  static constexpr int kMax = MaxExponent(Common, OnI ? &Term::I : &Term::J);
  static constexpr int kShiftMax = kShiftA > kShiftB ? kShiftA : kShiftB;
  static constexpr int Lo = kMin - kShiftMax < 0 ? kMin - kShiftMax : 0;
  static constexpr int Hi = kMax - Lo > 0 ? kMax - Lo : 0;
  // Both lanes: the gaps, and the lowest powers where the two parts shift alike.
  static constexpr ExponentSet<Lo, Hi> MakeGaps() {
    constexpr const NestedOrder<Common>& order = kNestedOrder<Common>;
    ExponentSet<Lo, Hi> set;
    for (std::size_t p = 0; p < order.kSize; ++p) {
      if (p > 0 && OnI && order.First(p)) set.Mark(order[p].I - order[p - 1].I);
      if (p > 0 && !OnI && !order.First(p)) set.Mark(order[p].J - order[p - 1].J);
      const bool lead = OnI ? p == 0 : order.First(p);
      if (lead && kShiftA == kShiftB) set.Mark((OnI ? order[p].I : order[p].J) - kShiftA);
    }
    return set;
  }
  // One lane each: the lowest powers where the parts shift differently.
  static constexpr ExponentSet<Lo, Hi> MakeLeads() {
    constexpr const NestedOrder<Common>& order = kNestedOrder<Common>;
    ExponentSet<Lo, Hi> set;
    for (std::size_t p = 0; p < order.kSize; ++p) {
      const bool lead = OnI ? p == 0 : order.First(p);
      const int e = OnI ? order[p].I : order[p].J;
      if (lead && kShiftA != kShiftB) {
        set.Mark(e - kShiftA);
        set.Mark(e - kShiftB);
      }
    }
    return set;
  }
  static constexpr ExponentSet<Lo, Hi> kGaps = MakeGaps();
  static constexpr ExponentSet<Lo, Hi> kLeads = MakeLeads();
  // The lowest power of the exponent e of the common rows, in both lanes.
  template <int E, class G, class L>
  static QEL_ALWAYS_INLINE DoublePair Lead(const G& gaps, const L& leads) {
    if constexpr (kShiftA == kShiftB)
      return gaps[E - kShiftA];
    else
      return DoublePair{leads[E - kShiftA], leads[E - kShiftB]};
  }
  using Gaps = PlannedPowers<Lo, Hi, kGaps, DoublePair>;
  using Leads = PlannedPowers<Lo, Hi, kLeads>;
};

template <const auto& Common, unsigned A, unsigned B, std::size_t Position, class XG, class YG, class YL>
QEL_ALWAYS_INLINE void NestRowPair(DoublePair& outer, DoublePair& inner, const XG& xGap, const YG& yGap,
                                   const YL& yLead) {
  using Y = PairExponents<Common, A, B, false>;
  constexpr const NestedOrder<Common>& order = kNestedOrder<Common>;
  constexpr Term t = order[Position];
  constexpr DoublePair c = {PartCoefficient(t, A), PartCoefficient(t, B)};
  if constexpr (order.Last(Position))
    inner = c;
  else
    inner = inner * yGap[order[Position + 1].J - t.J] + c;
  if constexpr (order.First(Position)) {
    constexpr int eA = t.J - PartShiftJ(A), eB = t.J - PartShiftJ(B);
    if constexpr (eA != 0 || eB != 0) inner = inner * Y::template Lead<t.J>(yGap, yLead);
    if constexpr (order.NextI(Position) == t.I)
      outer = inner;
    else
      outer = outer * xGap[order.NextI(Position) - t.I] + inner;
  }
}

}  // namespace detail

// The partial sums A and B of one table (each one of kSumX ... kSumXY) by nested
// evaluation, the rows in both side by side; to rounding SumTerms' fx, fxx, ...
struct PartialSumPair {
  double a, b;
};
template <const auto& Terms, unsigned A, unsigned B>
QEL_ALWAYS_INLINE PartialSumPair NestedPartialSums(double xValue, double yValue) {
  using namespace detail;
  constexpr const auto& common = kCommonRows<Terms, A, B>;
  constexpr std::size_t kSize = std::size(common);
  static_assert(kSize > 0, "the two parts share rows");
  using X = PairExponents<common, A, B, true>;
  using Y = PairExponents<common, A, B, false>;
  const typename X::Gaps xGap(DoublePair{xValue, xValue});
  const typename Y::Gaps yGap(DoublePair{yValue, yValue});
  const typename X::Leads xLead(xValue);
  const typename Y::Leads yLead(yValue);
  DoublePair outer = {0, 0}, inner = {0, 0};
  [&]<std::size_t... k>(std::index_sequence<k...>) QEL_LAMBDA_INLINE {
    (NestRowPair<common, A, B, kSize - 1 - k>(outer, inner, xGap, yGap, yLead), ...);
  }(std::make_index_sequence<kSize>{});
  constexpr int kLowestI = kNestedOrder<common>[0].I;
  constexpr int eA = kLowestI - PartShiftI(A), eB = kLowestI - PartShiftI(B);
  if constexpr (eA != 0 || eB != 0) outer = outer * X::template Lead<kLowestI>(xGap, xLead);
  PartialSumPair r{outer[0], outer[1]};
  if constexpr (std::size(kOnlyRows<Terms, A, B>) > 0) r.a += NestedSum<kOnlyRows<Terms, A, B>>(xValue, yValue);
  if constexpr (std::size(kOnlyRows<Terms, B, A>) > 0) r.b += NestedSum<kOnlyRows<Terms, B, A>>(xValue, yValue);
  return r;
}

// ---- One variable held fixed. ----

// The table at one fixed y as a polynomial in x: a std::array whose entry k is the sum,
// in table order, of n y^J over the rows with I = k. A solver that moves x at fixed y
// builds it once and then evaluates a polynomial of HighPower(I) + 1 coefficients per step
// instead of the table.
template <const auto& Terms, class PY>
inline auto CoefficientsInX(const PY& y) {
  static_assert(MinExponent(Terms, &Term::I) >= 0, "a polynomial in x has no negative powers");
  std::array<double, HighPower(Terms, &Term::I) + 1> c{};
  [&]<std::size_t... k>(std::index_sequence<k...>) QEL_LAMBDA_INLINE {
    ((c[Terms[k].I] += Terms[k].n * y[Terms[k].J]), ...);
  }(std::make_index_sequence<std::size(Terms)>{});
  return c;
}

// ---- Three variables. ----

// One term n * x^I * y^J * z^K, for the correlations in three variables.
struct Term3 {
  int I;
  int J;
  int K;
  double n;
};

// The sum of the table Terms (a constexpr array of Term3) over the powers x, y and z,
// unrolled like SumTerms.
template <const auto& Terms, class PX, class PY, class PZ>
inline double SumTerms3(const PX& x, const PY& y, const PZ& z) {
  double f = 0;
  [&]<std::size_t... k>(std::index_sequence<k...>) QEL_LAMBDA_INLINE {
    ((f += Terms[k].n * x[Terms[k].I] * y[Terms[k].J] * z[Terms[k].K]), ...);
  }(std::make_index_sequence<std::size(Terms)>{});
  return f;
}

}  // namespace qel
