/*
 * Evaluates the properties of ideal gases and their mixtures, and inverts enthalpy and entropy to
 * temperature. Init derives the integration constants of a pure gas; AddAmount blends a
 * component's data into the record by mole weights, so Cp, Enthalpy and StandardEntropy run the
 * same formulas on pure gases and mixtures. FinishBlend has to follow a run of AddAmount calls,
 * because mixing entropy and start parabola depend on the whole composition. Mixtures hold counted
 * references to their components and may be nested; Release, Contains and Fractions walk them
 * without recursion.
 */
#include "gas_record.h"

#include <cmath>
#include <unordered_set>

#include "../numeric/solver.h"
#include "gas_database.h"

namespace qel {

namespace {

constexpr double k1_2 = 1.0 / 2, k1_3 = 1.0 / 3, k1_4 = 1.0 / 4, k1_5 = 1.0 / 5, k1_6 = 1.0 / 6,
                 k1_7 = 1.0 / 7;

// cp/R of the polynomial at x = T / 1000 K, with r = 1 / x.
inline double CpOverR(const double* a, double x, double r) {
  const double pos = a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * (a[5] + x * a[6])))));
  const double neg = r * (a[7] + r * (a[8] + r * (a[9] + r * (a[10] + r * (a[11] + r * a[12])))));
  return pos + neg;
}

// F(x) = integral of cp/R dx: a0 x + a1 x^2/2 + ... + a6 x^7/7 + a7 ln x - a8/x - a9/(2x^2) - ...
inline double EnthalpySum(const double* a, double x, double r, double lnx) {
  const double pos =
      x * (a[0] + x * (a[1] * k1_2 + x * (a[2] * k1_3 + x * (a[3] * k1_4 + x * (a[4] * k1_5 + x * (a[5] * k1_6 + x * a[6] * k1_7))))));
  // Starts at a[8]: the integral of a7/x is the logarithm, added separately below.
  const double neg = r * (a[8] + r * (a[9] * k1_2 + r * (a[10] * k1_3 + r * (a[11] * k1_4 + r * a[12] * k1_5))));
  return pos + a[7] * lnx - neg;
}

// G(x) = integral of cp/R dx / x: a0 ln x + a1 x + a2 x^2/2 + ... - a7/x - a8/(2x^2) - ...
inline double EntropySum(const double* a, double x, double r, double lnx) {
  const double pos =
      x * (a[1] + x * (a[2] * k1_2 + x * (a[3] * k1_3 + x * (a[4] * k1_4 + x * (a[5] * k1_5 + x * a[6] * k1_6)))));
  const double neg =
      r * (a[7] + r * (a[8] * k1_2 + r * (a[9] * k1_3 + r * (a[10] * k1_4 + r * (a[11] * k1_5 + r * a[12] * k1_6)))));
  return a[0] * lnx + pos - neg;
}

}  // namespace

CGasRecord::CGasRecord(const CalcSettings* settings, const char* name, CGasDatabase* database) {
  Init(settings, nullptr, name, database);
}

CGasRecord::CGasRecord(const CalcSettings* settings, const GasPropertyData& data, const char* name,
                       CGasDatabase* database) {
  Init(settings, &data, name, database);
}

// Sets the reference count to 1 and the identifier to 0, so references taken earlier would be
// forgotten.
void CGasRecord::Init(const CalcSettings* settings, const GasPropertyData* data, const char* name,
                      CGasDatabase* database) {
  m_settings = settings;
  m_database = database;
  m_refCount = 1;
  m_id = 0;
  m_hasName = name != nullptr;
  m_name = name ? name : "";
  m_mixingEntropy = 0;
  if (!data) {
    m_molarMass = 0;
    for (double& a : m_cpCoeffs) a = 0;
    m_refTempH = m_refTempS = m_refPressureS = m_refEnthalpy = m_refEntropy = 0;
    // AddAmount only narrows this range, so a mixture built from an empty gas never reaches beyond
    // 200 K to 2500 K.
    m_minTemp = 200;
    m_maxTemp = 2500;
    m_gasConstant = m_enthalpyConst = m_entropyConst = 0;
    m_startT[0] = m_startT[1] = m_startT[2] = 0;
    m_totalMoles = 0;
    m_totalMass = 0;
    return;
  }
  m_molarMass = data->molarMass;
  for (int i = 0; i < 13; ++i) m_cpCoeffs[i] = data->cpCoeffs[i];
  m_refTempH = data->refTempH;
  m_refTempS = data->refTempS;
  m_refPressureS = data->refPressureS;
  m_refEnthalpy = data->refEnthalpy;
  m_refEntropy = data->refEntropy;
  m_minTemp = data->minTemp;
  m_maxTemp = data->maxTemp;
  // A pure gas counts as one mole, so its mass in kg equals its molar mass.
  m_totalMoles = 1;
  m_totalMass = m_molarMass;
  m_gasConstant = kMolarGasConstant / m_molarMass;
  // Chosen so that Enthalpy(m_refTempH) gives the reference enthalpy per kg. The factor 1000 comes
  // from dT = 1000 dx; the entropy needs none, since dT/T = dx/x.
  m_enthalpyConst = m_refEnthalpy / kMolarGasConstant - 1000.0 * EnthalpyIntegral(m_refTempH / 1000.0);
  // The logarithms move the reference entropy to 100000 Pa: a reference pressure of 101325 Pa
  // raises the constant by ln 1.01325, about 0.0132.
  m_entropyConst = m_refEntropy / kMolarGasConstant - EntropyIntegral(m_refTempS / 1000.0) -
                   (std::log(kStandardPressure) - std::log(m_refPressureS));
  // Has to come last, as the fit evaluates StandardEntropy with the constants and range set above.
  FitStartParabola();
}

void CGasRecord::Release() {
  if (--m_refCount > 0) return;
  // The records whose last reference went form a list threaded through the records
  // themselves: no recursion and no allocation, however deep the mixtures are nested.
  CGasRecord* doomed = this;
  m_nextDoomed = nullptr;
  while (doomed) {
    CGasRecord* r = doomed;
    doomed = r->m_nextDoomed;
    // Each entry stands for one reference and one parent count, so both are dropped here. A
    // component still held elsewhere survives; otherwise it joins the list and its own components
    // are handled in a later pass.
    for (const Component& c : r->m_components) {
      --c.gas->m_parentCount;
      if (--c.gas->m_refCount == 0) {
        c.gas->m_nextDoomed = doomed;
        doomed = c.gas;
      }
    }
    delete r;
  }
}

// The result points into m_components, so adding a new component may invalidate it.
const GasComponentAmount* CGasRecord::FindComponent(const CGasRecord* gas) const {
  const auto it = m_componentIndex.find(gas);
  return it == m_componentIndex.end() ? nullptr : &m_components[it->second].amount;
}

bool CGasRecord::Contains(const CGasRecord* gas) const {
  if (gas == this || m_componentIndex.count(gas)) return true;
  // Depth-first over the sub-mixtures, each visited once.
  std::vector<const CGasRecord*> pending;
  std::unordered_set<const CGasRecord*> seen;
  // Pure gases need no visit of their own: the index of the mixture holding them already answers
  // for them.
  for (const Component& c : m_components)
    if (!c.gas->m_components.empty() && seen.insert(c.gas).second) pending.push_back(c.gas);
  while (!pending.empty()) {
    const CGasRecord* r = pending.back();
    pending.pop_back();
    if (r->m_componentIndex.count(gas)) return true;
    for (const Component& c : r->m_components)
      if (!c.gas->m_components.empty() && seen.insert(c.gas).second) pending.push_back(c.gas);
  }
  return false;
}

void CGasRecord::AddComponent(CGasRecord* component, double moles, double mass) {
  if (AddAmount(component, moles, mass)) FinishBlend();
}

// Every check precedes the first change, so a refusal leaves the record as it was. Containment is
// refused because a cycle of references would never be freed and the walk in Fractions relies on
// there being none.
bool CGasRecord::AddAmount(CGasRecord* component, double moles, double mass) {
  if (m_fixedComposition) Fail(ErrorOutOfRange);
  // The negated comparison also catches a moles value that is not a number.
  if (!(moles >= 0) || !std::isfinite(moles) || !std::isfinite(mass)) Fail(ErrorOutOfRange);
  if (moles == 0) return false;
  // Only this record itself, or a mixture that holds it, can contain it.
  if (component == this || (IsComponent() && component->Contains(this))) Fail(ErrorBadParameters);
  if (!component->HasAmount()) Fail(ErrorOutOfRange);
  // The new totals are kept in locals until they are known to be finite, so an overflow is refused
  // before anything is stored.
  const double totalMoles = m_totalMoles + moles;
  const double totalMass = m_totalMass + mass;
  if (!std::isfinite(totalMoles) || !std::isfinite(totalMass)) Fail(ErrorOutOfRange);

  const auto it = m_componentIndex.find(component);
  // A component added again only gains amount: it keeps its single entry, reference and parent
  // count.
  if (it != m_componentIndex.end()) {
    GasComponentAmount& a = m_components[it->second].amount;
    a.moles += moles;
    a.mass += mass;
  } else {
    // Storage first, so that a failed allocation leaves the record as it was.
    m_components.reserve(m_components.size() + 1);
    // The current size is the position the entry gets in the next line. With the storage reserved,
    // that push_back cannot fail and leave an index without an entry.
    m_componentIndex.emplace(component, m_components.size());
    m_components.push_back({component, {moles, mass}});
    component->AddRef();
    ++component->m_parentCount;
  }

  // Weights by moles: adding 1 mole to 3 gives 0.75 and 0.25. For the first component of an empty
  // gas the old weight is 0, so its data is taken over unchanged.
  const double wOld = m_totalMoles / totalMoles;
  const double wNew = 1 - wOld;
  auto blend = [&](double& own, double other) { own = wOld * own + wNew * other; };
  for (int i = 0; i < 13; ++i) blend(m_cpCoeffs[i], component->m_cpCoeffs[i]);
  blend(m_molarMass, component->m_molarMass);
  blend(m_refTempH, component->m_refTempH);
  blend(m_refTempS, component->m_refTempS);
  blend(m_refPressureS, component->m_refPressureS);
  blend(m_refEnthalpy, component->m_refEnthalpy);
  blend(m_refEntropy, component->m_refEntropy);
  blend(m_enthalpyConst, component->m_enthalpyConst);
  blend(m_entropyConst, component->m_entropyConst);
  // Recomputed, not blended, because R/M is not linear in the mole fractions: 3 moles at 0.032
  // kg/mol and 1 at 0.028 give M = 0.031 and about 268.2 J/(kg K).
  m_gasConstant = kMolarGasConstant / m_molarMass;
  m_totalMoles = totalMoles;
  m_totalMass = totalMass;
  // The mixture is valid only where all its components are, so the ranges are intersected.
  m_minTemp = std::fmax(m_minTemp, component->m_minTemp);
  m_maxTemp = std::fmin(m_maxTemp, component->m_maxTemp);
  return true;
}

void CGasRecord::FinishBlend() {
  if (!m_database) Fail(ErrorGasNotFound);
  const CGasRecord* builtins[kBuiltinGasCount];
  for (int i = 0; i < kBuiltinGasCount; ++i) builtins[i] = &m_database->GasById(i);
  double x[kBuiltinGasCount];
  Fractions(builtins, kBuiltinGasCount, false, x);
  // The sum of -x ln x runs over built-in gases, not direct components, so nested mixtures are
  // counted once by their final make-up. Two equal halves give ln 2, about 0.693. Zero fractions
  // are skipped because 0 * ln 0 is not a number.
  double mixing = 0;
  for (int i = 0; i < kBuiltinGasCount; ++i)
    if (x[i] != 0) mixing -= x[i] * std::log(x[i]);
  m_mixingEntropy = mixing;
  FitStartParabola();
}

double CGasRecord::MassFraction(const CGasRecord* gas) const {
  double f;
  Fractions(&gas, 1, true, &f);
  return f;
}

double CGasRecord::MoleFraction(const CGasRecord* gas) const {
  double f;
  Fractions(&gas, 1, false, &f);
  return f;
}

void CGasRecord::Fractions(const CGasRecord* const* gases, int count, bool byMass, double* out) const {
  // f(r, g) = 1 for r = g, else (sum over the components c of f(c, g) * amount of c) / total
  // of r. A gas without components gives 0 / total: 0, or not a number for a gas without
  // amounts.
  const auto n = static_cast<std::size_t>(count);
  auto total = [byMass](const CGasRecord* r) { return byMass ? r->m_totalMass : r->m_totalMoles; };
  auto amount = [byMass](const Component& c) { return byMass ? c.amount.mass : c.amount.moles; };
  auto leafValue = [&](const CGasRecord* r, std::size_t i) { return r == gases[i] ? 1.0 : 0.0 / total(r); };

  // Without sub-mixtures one pass over the components is enough, and the map and stack below are
  // not needed.
  bool flat = true;
  for (const Component& c : m_components) flat = flat && c.gas->m_components.empty();
  if (flat) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0;
      for (const Component& c : m_components) sum += leafValue(c.gas, i) * amount(c);
      out[i] = gases[i] == this ? 1.0 : sum / total(this);
    }
    return;
  }

  // Post-order walk over the sub-mixtures, each evaluated once; the values of one record
  // for all the gases lie together in `values`, from the offset that `slot` gives.
  std::unordered_map<const CGasRecord*, std::size_t> slot;
  // Example: A holds 1 mole each of N2 and O2, and B holds 2 moles of A and 2 of N2. A yields 0.5
  // for N2, then B yields (0.5 * 2 + 1 * 2) / 4 = 0.75.
  std::vector<double> values;
  struct Frame {
    const CGasRecord* r;
    std::size_t next;
  };
  std::vector<Frame> stack{{this, 0}};
  while (!stack.empty()) {
    const CGasRecord* r = stack.back().r;
    // A reference into the stack: it is advanced before push_back, which may move the frames, and
    // is fetched anew on the next pass.
    std::size_t& next = stack.back().next;
    if (next < r->m_components.size()) {
      const CGasRecord* c = r->m_components[next++].gas;
      if (!c->m_components.empty() && !slot.count(c)) stack.push_back({c, 0});
      continue;
    }
    const std::size_t at = values.size();
    // Growing may move the storage, so results are addressed by offset and not by pointer.
    values.resize(at + n, 0.0);
    for (const Component& c : r->m_components) {
      const bool leaf = c.gas->m_components.empty();
      // The lookup succeeds because a record is summed only after all its sub-mixtures have their
      // slots.
      const std::size_t from = leaf ? 0 : slot.at(c.gas);
      for (std::size_t i = 0; i < n; ++i)
        values[at + i] += (leaf ? leafValue(c.gas, i) : values[from + i]) * amount(c);
    }
    for (std::size_t i = 0; i < n; ++i) values[at + i] = gases[i] == r ? 1.0 : values[at + i] / total(r);
    slot.emplace(r, at);
    stack.pop_back();
  }
  const std::size_t at = slot.at(this);
  for (std::size_t i = 0; i < n; ++i) out[i] = values[at + i];
}

double CGasRecord::EnthalpyIntegral(double x) const {
  return EnthalpySum(m_cpCoeffs, x, 1.0 / x, std::log(x));
}

double CGasRecord::EntropyIntegral(double x) const {
  return EntropySum(m_cpCoeffs, x, 1.0 / x, std::log(x));
}

double CGasRecord::Cp(double T) const {
  const double x = T / 1000.0;
  return m_gasConstant * CpOverR(m_cpCoeffs, x, 1.0 / x);
}

double CGasRecord::Enthalpy(double T) const {
  return m_gasConstant * (1000.0 * EnthalpyIntegral(T / 1000.0) + m_enthalpyConst);
}

double CGasRecord::StandardEntropy(double T) const {
  return m_gasConstant * (EntropyIntegral(T / 1000.0) + m_entropyConst + m_mixingEntropy);
}

double CGasRecord::Entropy(double p, double T) const {
  return StandardEntropy(T) + m_gasConstant * (std::log(kStandardPressure) - std::log(p));
}

// Undoes the pressure term of Entropy, then solves for the standard entropy. With R = 287 and p =
// 1000000 Pa, s0 is s + 287 * ln 10, about 661 higher.
double CGasRecord::TemperatureFromPressureEntropy(double p, double s) const {
  const double s0 = s + m_gasConstant * (std::log(p) - std::log(kStandardPressure));
  return TemperatureFromEntropy(s0);
}

double CGasRecord::PressureFromEntropy(double T, double s) const {
  return std::exp(std::log(kStandardPressure) + (StandardEntropy(T) - s) / m_gasConstant);
}

void CGasRecord::FitStartParabola() {
  // The parabola T = c0 + c1 s + c2 s^2 through the standard entropies at both ends and at
  // the middle of the gas's own range.
  const double T1 = m_minTemp, T3 = m_maxTemp, T2 = 0.5 * (T1 + T3);
  const double s1 = StandardEntropy(T1), s2 = StandardEntropy(T2), s3 = StandardEntropy(T3);
  // k is the slope between the first two points, equal to c1 + c2 (s1 + s2); putting that into the
  // third point's equation leaves c2 alone. Entropies 0, 1, 4 at 200, 320, 440 K give k = 120, c2
  // = -20, c1 = 140, c0 = 200.
  const double k = (T2 - T1) / (s2 - s1);
  const double u = s1 + s2;
  const double c2 = ((T3 - T1) - k * (s3 - s1)) / ((s3 - s1) * (s3 + s1) - u * (s3 - s1));
  const double c1 = k - c2 * u;
  const double c0 = T1 - c1 * s1 - c2 * s1 * s1;
  // Coinciding entropies, as from a range of zero width, make the divisions fail; the start is
  // then the middle temperature for every s.
  if (std::isfinite(c0) && std::isfinite(c1) && std::isfinite(c2)) {
    m_startT[0] = c0;
    m_startT[1] = c1;
    m_startT[2] = c2;
  } else {
    m_startT[0] = T2;
    m_startT[1] = m_startT[2] = 0;
  }
}

double CGasRecord::SnapToRange(double T) const {
  // A solution within the tolerance (taken as kelvin) outside the range is its end.
  if (m_settings->m_checkRangeMode) {
    const double tol = m_settings->m_tolerance;
    if (T < m_minTemp && T > m_minTemp - tol) return m_minTemp;
    if (T > m_maxTemp && T < m_maxTemp + tol) return m_maxTemp;
  }
  return T;
}

double CGasRecord::TemperatureFromEnthalpy(double h, double T0) const {
  // The relative tolerance becomes an absolute band in J/kg: 500000 J/kg with 1e-6 gives 0.5. A
  // target of 0 has a band of 0.
  const double band = std::fabs(h * m_settings->m_tolerance);
  auto fs = [this](double T, double& f, double& dfdT) {
    const double x = T / 1000.0, r = 1.0 / x;
    f = m_gasConstant * (1000.0 * EnthalpySum(m_cpCoeffs, x, r, std::log(x)) + m_enthalpyConst);
    dfdT = m_gasConstant * CpOverR(m_cpCoeffs, x, r);
  };
  const double hMin = Enthalpy(m_minTemp), hMax = Enthalpy(m_maxTemp);
  // T0 is used only by the bracketed search; outside the range the start is the nearer end.
  double T;
  // A target within the band of an end's value is that end's: its root is sought inside.
  if (hMin - band <= h && h <= hMax + band)
    T = SolveNewtonBracketed(*m_settings, T0, h, band, m_minTemp, m_maxTemp, fs);
  else
    T = SolveNewtonOnValue(*m_settings, h < hMin ? m_minTemp : m_maxTemp, h, band, fs);
  return SnapToRange(T);
}

double CGasRecord::TemperatureFromEntropy(double s, double T0) const {
  const double band = std::fabs(s * m_settings->m_tolerance);
  const double constant = m_entropyConst + m_mixingEntropy;
  auto fs = [this, constant](double T, double& f, double& dfdT) {
    const double x = T / 1000.0, r = 1.0 / x;
    f = m_gasConstant * (EntropySum(m_cpCoeffs, x, r, std::log(x)) + constant);
    // The slope of the entropy is cp / T, where the enthalpy solver has cp alone.
    dfdT = m_gasConstant * CpOverR(m_cpCoeffs, x, r) / T;
  };
  const double sMin = StandardEntropy(m_minTemp), sMax = StandardEntropy(m_maxTemp);
  double T;
  if (sMin - band <= s && s <= sMax + band)
    T = SolveNewtonBracketed(*m_settings, T0, s, band, m_minTemp, m_maxTemp, fs);
  else
    T = SolveNewtonOnValue(*m_settings, s < sMin ? m_minTemp : m_maxTemp, s, band, fs);
  return SnapToRange(T);
}

}  // namespace qel
