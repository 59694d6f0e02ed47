// Units of the calculator: a unit converts a value to the library's SI unit as
// SI = A * value + B. Thirteen lists, one per physical quantity, are built once from the
// string table and kept in ascending order of A.
#ifndef QELCALC_CALC_UNITS_H
#define QELCALC_CALC_UNITS_H

#include <cstddef>
#include <string>
#include <vector>

namespace qelcalc {

// The 13 unit lists, in the order in which the catalogue builds them.
enum class UnitQuantity {
  Pressure,
  Temperature,
  Enthalpy,
  Entropy,
  VapourFraction,  // also every dimensionless result
  Volume,
  SoundVelocity,
  ThermalConductivity,
  DynamicViscosity,
  KinematicViscosity,
  JouleThomson,
  SurfaceTension,
  Density,
};
constexpr int kUnitQuantityCount = 13;

// String id of the SI unit text of a quantity ("Pa", "K", "J/kg", ..., " " for the
// dimensionless ones).
int SiUnitStringId(UnitQuantity quantity);

// The entries of a drop-down list and the entry to select.
struct ComboContents {
  std::vector<std::string> names;
  int selected = -1;  // index into names; -1 only for an empty list
};

class CQELCalcUnit {
 public:
  static constexpr std::size_t kMaxNameLength = 260;

  // Fails (false, record unchanged) when A is 0 or the name is longer than 260 characters.
  bool Init(const std::string& name, double a, double b);
  // Loads the name and the A text (both must exist) and, when bId is not 0 and that string
  // exists, the B text; reads them with '.' as decimal point; then Init.
  bool InitFromStrings(int nameId, int aId, int bId);

  const std::string& Name() const { return m_name; }
  double A() const { return m_a; }
  double B() const { return m_b; }
  double ToSi(double value) const { return m_a * value + m_b; }
  double FromSi(double si) const { return (si - m_b) / m_a; }

 private:
  std::string m_name;
  double m_a = 1.0;
  double m_b = 0.0;
};

class CQELCalcUnitList {
 public:
  // Creates a unit from the strings and inserts it; a unit that fails is left out.
  bool AddFromStrings(int nameId, int aId, int bId);
  // Before the first unit whose A is greater than the new unit's, else at the end: equal
  // A keep the order in which they were added.
  void Insert(const CQELCalcUnit& unit);
  // Index of the first unit whose name equals the text case-insensitively; -1 if none.
  int FindByName(const std::string& name) const;
  // Every unit name in list order, selecting the unit FindByName finds, else the first.
  ComboContents FillCombo(const std::string& name) const;
  // The unit whose name equals the combo's text; the first unit when none does (and an
  // identity unit, A = 1 and B = 0, for an empty list), so a conversion never fails.
  const CQELCalcUnit& SelectedUnit(const std::string& comboText) const;

  std::size_t Size() const { return m_units.size(); }
  const CQELCalcUnit& operator[](std::size_t i) const { return m_units[i]; }

 private:
  std::vector<CQELCalcUnit> m_units;
};

// The 13 lists of the catalogue.
class CQELCalcUnitLists {
 public:
  // Adds the whole catalogue, list by list, each list's units in their order of entry.
  void BuildUnitLists();
  const CQELCalcUnitList& List(UnitQuantity quantity) const { return m_lists[static_cast<int>(quantity)]; }

 private:
  CQELCalcUnitList m_lists[kUnitQuantityCount];
};

}  // namespace qelcalc

#endif
