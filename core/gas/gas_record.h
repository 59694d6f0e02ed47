// One ideal gas or ideal-gas mixture: molar mass, the heat-capacity polynomial with the
// constants that turn it into enthalpy and entropy, the temperature range, and for a
// mixture its components with their amounts. Records are shared by reference count among
// the database, the cache of parsed gas specifications and the mixtures that hold them.
// A record never touches the last error: it throws an integer error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../calc_settings.h"

namespace qel {

// Molar gas constant [J/(mol K)].
inline constexpr double kMolarGasConstant = 8.314472;
// Pressure of the standard entropy s0 [Pa].
inline constexpr double kStandardPressure = 100000.0;

// The 21 values that describe one gas. cp/R = a0 + a1 x + ... + a6 x^6 + a7/x + ... + a12/x^6
// with x = T / 1000 K.
struct GasPropertyData {
  double molarMass;     // kg/mol
  double cpCoeffs[13];  // a0 .. a12
  double refTempH;      // K, temperature of refEnthalpy
  double refTempS;      // K, temperature of refEntropy
  double refPressureS;  // Pa, pressure of refEntropy
  double refEnthalpy;   // J/mol
  double refEntropy;    // J/(mol K)
  double minTemp;       // K
  double maxTemp;       // K
};

// Amount of one component in a mixture: mole (volume) parts and kg.
struct GasComponentAmount {
  double moles;
  double mass;
};

class CGasDatabase;

class CGasRecord {
 public:
  struct Component {
    CGasRecord* gas;  // holds one reference
    GasComponentAmount amount;
  };

  // An empty gas: no data (M = 0, range 200 K to 2500 K) and no amounts. A null name makes
  // an unnamed gas. The new record has one reference, owned by the creator.
  CGasRecord(const CalcSettings* settings, const char* name, CGasDatabase* database);
  // A pure gas from a data block.
  CGasRecord(const CalcSettings* settings, const GasPropertyData& data, const char* name,
             CGasDatabase* database);
  CGasRecord(const CGasRecord&) = delete;
  CGasRecord& operator=(const CGasRecord&) = delete;

  // Fills the record afresh; `data` may be null (empty gas). The component list must be empty.
  void Init(const CalcSettings* settings, const GasPropertyData* data, const char* name,
            CGasDatabase* database);

  void AddRef() { ++m_refCount; }
  // Drops one reference; the last one destroys the record, which releases its components
  // (iteratively, so a long chain of mixtures cannot exhaust the stack).
  void Release();
  std::int32_t RefCount() const { return m_refCount; }

  // True if `gas` is this record, one of its components or contained in one of them.
  bool Contains(const CGasRecord* gas) const;

  // Adds `moles` mole (volume) parts weighing `mass` kg of `component` and blends the data.
  // Refused, with the record unchanged: a record whose composition is fixed (code 2), an
  // amount that is negative or not finite (code 2), `component` being or containing this
  // record (code 1), a `component` without amount (code 2: it has no data to blend). An
  // amount of 0 changes nothing.
  void AddComponent(CGasRecord* component, double moles, double mass);

  // The same in two halves, for a caller that adds many components in a row: AddAmount blends
  // the data and the amounts; FinishBlend recomputes what depends on the whole composition
  // (mixing entropy, start parabola). AddAmount returns false when it added nothing.
  bool AddAmount(CGasRecord* component, double moles, double mass);
  void FinishBlend();

  // Fraction of `gas` in this record, by mass and by moles (volume). Linear in the size of
  // the mixture also when sub-mixtures are shared.
  double MassFraction(const CGasRecord* gas) const;
  double MoleFraction(const CGasRecord* gas) const;
  // The fractions of `count` gases at once, in one walk: out[i] for gases[i].
  void Fractions(const CGasRecord* const* gases, int count, bool byMass, double* out) const;
  // Whether some mixture holds this record as a component.
  bool IsComponent() const { return m_parentCount > 0; }

  // Isobaric heat capacity [J/(kg K)], enthalpy [J/kg], standard entropy at 100000 Pa
  // [J/(kg K)].
  double Cp(double T) const;
  double Enthalpy(double T) const;
  double StandardEntropy(double T) const;

  // Isochoric heat capacity cp - R [J/(kg K)], internal energy h - R T [J/kg], specific
  // volume R T / p [m3/kg], entropy at pressure p: s0 + R (ln 100000 - ln p) [J/(kg K)].
  double Cv(double T) const { return Cp(T) - m_gasConstant; }
  double InternalEnergy(double T) const { return Enthalpy(T) - m_gasConstant * T; }
  double Volume(double p, double T) const { return m_gasConstant * T / p; }
  double Entropy(double p, double T) const;

  // Temperature [K] of a given enthalpy or standard entropy. When the target lies within the
  // values at the ends of the gas's range, the root inside the range is found; otherwise
  // Newton's method runs from the nearer end of the range. Code 3 at the iteration limit.
  double TemperatureFromEnthalpy(double h, double T0) const;
  double TemperatureFromEntropy(double s, double T0) const;
  // The same from the start parabola.
  double TemperatureFromEntropy(double s) const { return TemperatureFromEntropy(s, StartTemperature(s)); }
  // Temperature [K] of the entropy s at pressure p, from the start parabola.
  double TemperatureFromPressureEntropy(double p, double s) const;
  // Pressure [Pa] at which the entropy at T is s: exp(ln 100000 + (s0(T) - s) / R).
  double PressureFromEntropy(double T, double s) const;

  // Start temperature c0 + c1 s + c2 s^2 for the entropy solvers.
  double StartTemperature(double s) const { return m_startT[0] + (m_startT[1] + m_startT[2] * s) * s; }

  // A record whose composition is fixed (the built-in gases, mixtures defined by a gas
  // specification) refuses further components.
  void FixComposition() { m_fixedComposition = true; }
  bool HasFixedComposition() const { return m_fixedComposition; }

  void SetName(std::string_view name) {
    m_name.assign(name.data(), name.size());
    m_hasName = true;
  }
  bool HasName() const { return m_hasName; }
  const std::string& Name() const { return m_name; }
  std::int32_t Id() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }

  double MolarMass() const { return m_molarMass; }
  double GasConstant() const { return m_gasConstant; }
  double MinTemp() const { return m_minTemp; }
  double MaxTemp() const { return m_maxTemp; }
  double TotalMoles() const { return m_totalMoles; }
  // Whether the record holds any amount: a new empty gas, and a mixture of zero amounts,
  // have neither molar mass nor composition, so no property at all. WithAmount is the record
  // for a caller that needs one, code 2 for a record without amount.
  bool HasAmount() const { return m_totalMoles > 0; }
  const CGasRecord& WithAmount() const {
    if (!HasAmount()) Fail(ErrorOutOfRange);
    return *this;
  }
  double TotalMass() const { return m_totalMass; }
  const double* CpCoeffs() const { return m_cpCoeffs; }
  double EnthalpyConst() const { return m_enthalpyConst; }
  double EntropyConst() const { return m_entropyConst; }
  double MixingEntropy() const { return m_mixingEntropy; }
  const std::vector<Component>& Components() const { return m_components; }
  // Amount of a direct component, null when `gas` is not one.
  const GasComponentAmount* FindComponent(const CGasRecord* gas) const;
  CGasDatabase* Database() const { return m_database; }
  const CalcSettings& Settings() const { return *m_settings; }

 private:
  ~CGasRecord() = default;

  // The dimensionless integrals of cp/R: F(x) for the enthalpy (h = R (1000 F + const)),
  // G(x) for the entropy (s0 = R (G + const + mixing)).
  double EnthalpyIntegral(double x) const;
  double EntropyIntegral(double x) const;
  void FitStartParabola();
  double SnapToRange(double T) const;

  std::string m_name;
  bool m_hasName = false;
  std::int32_t m_id = 0;
  std::int32_t m_refCount = 1;
  const CalcSettings* m_settings = nullptr;
  double m_molarMass = 0;
  double m_cpCoeffs[13] = {};
  double m_refTempH = 0;
  double m_refTempS = 0;
  double m_refPressureS = 0;
  double m_refEnthalpy = 0;
  double m_refEntropy = 0;
  double m_minTemp = 200;
  double m_maxTemp = 2500;
  double m_gasConstant = 0;
  double m_enthalpyConst = 0;
  double m_entropyConst = 0;
  double m_mixingEntropy = 0;
  double m_startT[3] = {};
  // Components in the order of addition (so every sum over them is reproducible), with an
  // index for the lookup of one component.
  std::vector<Component> m_components;
  std::unordered_map<const CGasRecord*, std::size_t> m_componentIndex;
  CGasDatabase* m_database = nullptr;
  double m_totalMoles = 0;
  double m_totalMass = 0;
  bool m_fixedComposition = false;
  // Number of mixtures that hold this record as a component.
  std::int32_t m_parentCount = 0;
  // Link of the records being destroyed by one Release.
  CGasRecord* m_nextDoomed = nullptr;
};

}  // namespace qel
