// The unit records, their ordered lists and the catalogue of the string table.
#include "calc_units.h"

#include "calc_ids.h"
#include "calc_text.h"

namespace qelcalc {
namespace {

// One catalogue entry: string ids of the name, of A and of B (0: B = 0).
struct CatalogueEntry {
  int name, a, b;
};

// BuildUnitLists uses quantity to choose the target list, while entries points into one of the
// arrays below and count gives its length.
struct CatalogueList {
  UnitQuantity quantity;
  const CatalogueEntry* entries;
  int count;
};

// Each list in its order of entry; the list orders by A (and, among equal A, by entry).
constexpr CatalogueEntry kPressure[] = {{125, 126, 0}, {127, 130, 0}, {131, 132, 0}, {136, 137, 0}, {134, 135, 0},
                                        {128, 129, 0}, {142, 143, 0}, {144, 145, 0}, {140, 141, 0}, {146, 147, 0},
                                        {138, 139, 0}, {211, 212, 0}, {280, 281, 0}};
// Temperature is the one quantity whose entries name B texts: 153 and 158 supply the offsets of
// its first two entries, and the other two convert by A alone.
constexpr CatalogueEntry kTemperature[] = {{151, 152, 153}, {156, 157, 158}, {149, 150, 0}, {154, 155, 0}};
constexpr CatalogueEntry kEnthalpy[] = {{160, 161, 0}, {162, 163, 0}, {207, 208, 0}, {232, 233, 0}, {230, 231, 0}};
constexpr CatalogueEntry kEntropy[] = {{165, 166, 0}, {167, 168, 0}, {209, 210, 0}, {226, 227, 0}, {228, 229, 0}};
constexpr CatalogueEntry kVapourFraction[] = {{170, 171, 0}, {172, 173, 0}, {213, 214, 0}};
constexpr CatalogueEntry kVolume[] = {{179, 180, 0}, {181, 182, 0}, {215, 216, 0},
                                      {219, 220, 0}, {217, 218, 0}, {221, 222, 0}};
constexpr CatalogueEntry kSoundVelocity[] = {{195, 196, 0}, {236, 237, 0}, {238, 239, 0}, {240, 241, 0}};
constexpr CatalogueEntry kThermalConductivity[] = {{197, 198, 0}, {223, 224, 0}};
constexpr CatalogueEntry kDynamicViscosity[] = {{199, 200, 0}, {234, 235, 0}, {242, 243, 0}, {244, 245, 0}};
constexpr CatalogueEntry kKinematicViscosity[] = {{201, 202, 0}, {246, 247, 0}};
constexpr CatalogueEntry kJouleThomson[] = {{203, 204, 0}, {250, 251, 0}, {252, 253, 0}, {254, 255, 0}, {256, 257, 0}};
constexpr CatalogueEntry kSurfaceTension[] = {{205, 206, 0}, {248, 249, 0}};
constexpr CatalogueEntry kDensity[] = {{259, 260, 0}, {261, 262, 0}, {263, 264, 0},
                                       {267, 268, 0}, {265, 266, 0}, {269, 270, 0}};

// The count comes from sizeof, so the second argument has to be the array itself; a pointer would
// give a wrong count. kPressure, for instance, yields 13.
#define QELCALC_LIST(quantity, entries) {UnitQuantity::quantity, entries, sizeof entries / sizeof entries[0]}
// A row too many does not compile, but a missing row is zero-filled. It would then read as
// Pressure with no entries, and BuildUnitLists would replace the finished pressure list by an
// empty one. Add a row here together with each new UnitQuantity value.
constexpr CatalogueList kCatalogue[kUnitQuantityCount] = {
    QELCALC_LIST(Pressure, kPressure),
    QELCALC_LIST(Temperature, kTemperature),
    QELCALC_LIST(Enthalpy, kEnthalpy),
    QELCALC_LIST(Entropy, kEntropy),
    QELCALC_LIST(VapourFraction, kVapourFraction),
    QELCALC_LIST(Volume, kVolume),
    QELCALC_LIST(SoundVelocity, kSoundVelocity),
    QELCALC_LIST(ThermalConductivity, kThermalConductivity),
    QELCALC_LIST(DynamicViscosity, kDynamicViscosity),
    QELCALC_LIST(KinematicViscosity, kKinematicViscosity),
    QELCALC_LIST(JouleThomson, kJouleThomson),
    QELCALC_LIST(SurfaceTension, kSurfaceTension),
    QELCALC_LIST(Density, kDensity),
};
#undef QELCALC_LIST

}  // namespace

int SiUnitStringId(UnitQuantity quantity) {
  // Unlike kCatalogue, this table is read by position, so its order must follow UnitQuantity:
  // VapourFraction has the value 4 and gets the fifth id, IDS_UNIT_BLANK.
  constexpr int kSiUnits[kUnitQuantityCount] = {
      IDS_UNIT_PA,  IDS_UNIT_K,    IDS_UNIT_J_KG, IDS_UNIT_J_KGK, IDS_UNIT_BLANK, IDS_UNIT_M3_KG, IDS_UNIT_M_S,
      IDS_UNIT_W_MK, IDS_UNIT_PA_S, IDS_UNIT_M2_S, IDS_UNIT_K_PA,  IDS_UNIT_N_M,   IDS_UNIT_KG_M3,
  };
  return kSiUnits[static_cast<int>(quantity)];
}

bool CQELCalcUnit::Init(const std::string& name, double a, double b) {
  // Both tests come before the first assignment, which keeps a rejected record as it was. An A of
  // 0 would make FromSi divide by zero.
  if (a == 0 || name.size() > kMaxNameLength) return false;
  m_name = name;
  m_a = a;
  m_b = b;
  return true;
}

bool CQELCalcUnit::InitFromStrings(int nameId, int aId, int bId) {
  if (!CalcStringUtf8(nameId) || !CalcStringUtf8(aId)) return false;
  double b = 0.0;
  // A missing B text does not fail the unit; its offset simply stays 0.
  if (bId != 0 && CalcStringUtf8(bId)) b = ReadNumber(CalcString(bId));
  return Init(CalcString(nameId), ReadNumber(CalcString(aId)), b);
}

bool CQELCalcUnitList::AddFromStrings(int nameId, int aId, int bId) {
  CQELCalcUnit unit;
  if (!unit.InitFromStrings(nameId, aId, bId)) return false;
  Insert(unit);
  return true;
}

void CQELCalcUnitList::Insert(const CQELCalcUnit& unit) {
  // The walk passes every unit whose A is smaller or equal. Adding A = 1 to a list with A = 1 and
  // A = 1000 stops at index 1, behind the older unit of equal A.
  auto at = m_units.begin();
  while (at != m_units.end() && !(at->A() > unit.A())) ++at;
  m_units.insert(at, unit);
}

int CQELCalcUnitList::FindByName(const std::string& name) const {
  // This search ignores case, whereas SelectedUnit compares exactly, because it expects a text
  // that FillCombo put into the combo.
  for (std::size_t i = 0; i < m_units.size(); ++i)
    if (EqualNoCase(m_units[i].Name(), name)) return static_cast<int>(i);
  return -1;
}

ComboContents CQELCalcUnitList::FillCombo(const std::string& name) const {
  ComboContents combo;
  for (const CQELCalcUnit& unit : m_units) combo.names.push_back(unit.Name());
  const int found = FindByName(name);
  // An unknown name falls back to entry 0, the unit with the smallest A.
  combo.selected = found >= 0 ? found : (m_units.empty() ? -1 : 0);
  return combo;
}

const CQELCalcUnit& CQELCalcUnitList::SelectedUnit(const std::string& comboText) const {
  // The method returns a reference, so the fallback must outlive the call. References to listed
  // units last only until the list changes, for example through another BuildUnitLists.
  static const CQELCalcUnit kIdentity;
  for (const CQELCalcUnit& unit : m_units)
    if (unit.Name() == comboText) return unit;
  return m_units.empty() ? kIdentity : m_units.front();
}

void CQELCalcUnitLists::BuildUnitLists() {
  for (const CatalogueList& list : kCatalogue) {
    CQELCalcUnitList& target = m_lists[static_cast<int>(list.quantity)];
    // Starting from an empty list keeps a repeated call from adding every unit twice.
    target = CQELCalcUnitList();
    // The result is ignored on purpose of the loop: a unit that cannot be loaded is skipped and
    // the rest of its list still gets built.
    for (int i = 0; i < list.count; ++i) target.AddFromStrings(list.entries[i].name, list.entries[i].a, list.entries[i].b);
  }
}

}  // namespace qelcalc
