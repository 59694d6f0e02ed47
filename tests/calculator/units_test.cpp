// The units catalogue: every unit's coefficients and the order of every list (by A, equal A
// in their order of entry), conversion both ways through the input and output rows, the
// case-insensitive lookup and the records that are left out.
#include "calc_ids.h"
#include "calc_test_support.h"
#include "calc_text.h"
#include "calc_units.h"

namespace qelcalc::test {
namespace {

using O = CalcOutput;
using Q = UnitQuantity;

// One expected unit: an SI value is a * shown value + b. Names are bytes of the ANSI code page, so
// "\xB0" is the degree sign and "\xB7" the raised dot.
struct Unit {
  const char* name;
  double a, b;
};
// Ties a quantity's list to an output row that shows it, so the same table serves the direct
// checks of the lists and the tests that go through the calculator's rows.
struct ListCase {
  Q quantity;
  O output;  // an output row that uses the list
  std::vector<Unit> combo;  // in the order of the combos
};

// The order inside each list matters as much as the numbers. R comes before the Fahrenheit unit
// because 0.5555555555555556 is slightly less than 0.555555555555556, so rounding both to the same
// digits would turn their order into a tie. The literals "\xB0" "F" and "\xB0" "C" are split
// because F and C are hex digits and would otherwise join the escape; K is not one, so "\xB7K"
// stays whole.
const std::vector<ListCase> kCatalogue = {
    {Q::Pressure, O::Pressure,
     {{"Pa", 1, 0}, {"mm H2O", 9.80665, 0}, {"torr", 133.322312022206, 0}, {"mm Hg", 133.322312022206, 0},
      {"kPa", 1000, 0}, {"in Hg", 3386.38, 0}, {"psi", 6894.75729316836, 0}, {"m H2O", 9806.65, 0},
      {"atm (tech)", 98066.5, 0}, {"kgf/cm2", 98066.5, 0}, {"bar", 1e5, 0}, {"atm (ph)", 101325, 0},
      {"MPa", 1e6, 0}}},
    {Q::Temperature, O::Temperature,
     {{"R", 0.5555555555555556, 0}, {"\xB0" "F", 0.555555555555556, 255.37222222222222222},
      {"\xB0" "C", 1, 273.15}, {"K", 1, 0}}},
    {Q::Enthalpy, O::Enthalpy,
     {{"J/kg", 1, 0}, {"cal/kg", 4.1868, 0}, {"kJ/kg", 1000, 0}, {"kcal/kg", 4186.8, 0}, {"MJ/kg", 1e6, 0}}},
    {Q::Entropy, O::Entropy,
     {{"J/(kg\xB7K)", 1, 0}, {"cal/(kg\xB7K)", 4.1868, 0}, {"kJ/(kg\xB7K)", 1000, 0}, {"kcal/(kg\xB7K)", 4186.8, 0},
      {"MJ/(kg\xB7K)", 1e6, 0}}},
    {Q::VapourFraction, O::VapourFraction, {{"ppm", 1e-6, 0}, {"%", 0.01, 0}, {" ", 1, 0}}},
    {Q::Volume, O::Volume,
     {{"cm3/g", 0.001, 0}, {"fl_oz/oz", 1.04317555650242E-3, 0}, {"gal/lb", 8.34540445201933E-3, 0},
      {"galUK/lb", 1.00224128549605E-2, 0}, {"ft3/lb", 6.24279605761446E-2, 0}, {"m3/kg", 1, 0}}},
    {Q::SoundVelocity, O::SoundVelocity,
     {{"kmh", 0.277777777777778, 0}, {"mph", 0.44704, 0}, {"m/s", 1, 0}, {"km/s", 1000, 0}}},
    {Q::ThermalConductivity, O::ThermalConductivity, {{"mW/(m\xB7K)", 0.001, 0}, {"W/(m\xB7K)", 1, 0}}},
    {Q::DynamicViscosity, O::DynamicViscosity,
     {{"mkPa\xB7s", 1e-6, 0}, {"cantipoise", 0.001, 0}, {"poise", 0.1, 0}, {"Pa\xB7s", 1, 0}}},
    {Q::KinematicViscosity, O::KinematicViscosity, {{"stokes", 1e-4, 0}, {"m2/s", 1, 0}}},
    {Q::JouleThomson, O::JouleThomson,
     {{"K/MPa", 1e-6, 0}, {"R/psi", 8.05765209612273E-5, 0}, {"K/kPa", 0.001, 0}, {"R/Pa", 0.555555555555556, 0},
      {"K/Pa", 1, 0}}},
    {Q::SurfaceTension, O::SurfaceTension, {{"mN/m", 0.001, 0}, {"N/m", 1, 0}}},
    {Q::Density, O::Density,
     {{"kg/m3", 1, 0}, {"lb/ft3", 16.0184633739601, 0}, {"lb/galUK", 99.7763726631017, 0},
      {"lb/gal", 119.826427316897, 0}, {"oz/fl_oz", 958.611418535173, 0}, {"g/cm3", 1000, 0}}},
};

// The table must have as many entries as there are quantities, so a quantity added to the
// catalogue without an entry here stops the test at its first assertion.
TEST(UnitCatalogue, EveryListHoldsItsUnitsInAscendingAWithEqualAInTheirOrderOfEntry) {
  CQELCalcUnitLists lists;
  lists.BuildUnitLists();
  ASSERT_EQ(kCatalogue.size(), static_cast<std::size_t>(kUnitQuantityCount));
  for (const ListCase& c : kCatalogue) {
    const CQELCalcUnitList& list = lists.List(c.quantity);
    SCOPED_TRACE(c.combo.front().name);
    // Must be an assertion that stops the test, as the loop below indexes the list with the
    // table's positions.
    ASSERT_EQ(list.Size(), c.combo.size());
    for (std::size_t i = 0; i < c.combo.size(); ++i) {
      EXPECT_EQ(list[i].Name(), c.combo[i].name) << i;
      // Coefficients are compared for exact equality, so a changed last digit in the table or the
      // catalogue can fail here.
      EXPECT_EQ(list[i].A(), c.combo[i].a) << c.combo[i].name;
      EXPECT_EQ(list[i].B(), c.combo[i].b) << c.combo[i].name;
    }
    // The SI unit of the list converts with A = 1 and B = 0.
    const int si = list.FindByName(CalcString(SiUnitStringId(c.quantity)));
    // FindByName gives -1 for an unknown name, which must not be used as an index.
    ASSERT_GE(si, 0);
    EXPECT_EQ(list[si].A(), 1);
    EXPECT_EQ(list[si].B(), 0);
  }
}

// The tolerances follow from factors given to about 15 digits: 212 * 0.555555555555556 +
// 255.3722... is 373.15 only up to a small rounding error. Where the factor is a short number, as
// for bar, EXPECT_DOUBLE_EQ is enough.
TEST(UnitCatalogue, ConvertsKnownValuesWithinThePrecisionOfItsCoefficients) {
  CQELCalcUnitLists lists;
  lists.BuildUnitLists();
  // Returns a reference into `lists`, so it is valid only while that object lives. The name must
  // be in the list, since a result of -1 is not caught here.
  auto unit = [&](Q q, const char* name) -> const CQELCalcUnit& {
    const CQELCalcUnitList& list = lists.List(q);
    return list[list.FindByName(name)];
  };
  EXPECT_NEAR(unit(Q::Temperature, "\xB0" "F").ToSi(212), 373.15, 1e-12 * 373.15);
  EXPECT_NEAR(unit(Q::Temperature, "R").ToSi(671.67), 373.15, 1e-13 * 373.15);
  EXPECT_DOUBLE_EQ(unit(Q::Temperature, "\xB0" "C").ToSi(100), 373.15);
  EXPECT_DOUBLE_EQ(unit(Q::Pressure, "bar").ToSi(1), 1e5);
  EXPECT_DOUBLE_EQ(unit(Q::Pressure, "atm (ph)").ToSi(1), 101325);
  EXPECT_NEAR(unit(Q::Pressure, "psi").ToSi(14.6959487755), 101325, 1e-6);
  EXPECT_NEAR(unit(Q::Volume, "ft3/lb").ToSi(1), 0.0624279605761446, 1e-17);
  // Density and specific volume are reciprocals, so the two factors must multiply to 1:
  // 16.0184633739601 * 0.0624279605761446.
  EXPECT_NEAR(unit(Q::Density, "lb/ft3").ToSi(1) * unit(Q::Volume, "ft3/lb").ToSi(1), 1, 1e-14);
  EXPECT_NEAR(unit(Q::SoundVelocity, "kmh").ToSi(3.6), 1, 1e-14);
  // A compound unit's factor is the quotient of its parts: R over psi, 0.555555555555556 /
  // 6894.75729316836, is about 8.05765e-5.
  EXPECT_NEAR(unit(Q::JouleThomson, "R/psi").A(), 0.555555555555556 / 6894.75729316836, 1e-18);
}

// Forward through the input rows: a typed 2 in each unit of an input list reaches the
// library as A * 2 + B.
TEST_F(CalculatorTest, EveryUnitOfAnInputListConvertsTheTypedValueToSi) {
  Start(false);
  struct InputCase {
    std::int32_t mode;
    InputRow row;
    Q quantity;
  } const kInputs[] = {
      {CalcModePT, InputRow::First, Q::Pressure},   {CalcModePT, InputRow::Second, Q::Temperature},
      {CalcModeHS, InputRow::First, Q::Enthalpy},   {CalcModeHS, InputRow::Second, Q::Entropy},
      {CalcModeTX, InputRow::Second, Q::VapourFraction},
  };
  // Each input row is looked up in the catalogue by its quantity, so the units tried are the
  // expected ones and not whatever the combo happens to hold.
  for (const InputCase& in : kInputs) {
    model.SwitchMode(in.mode);
    for (const ListCase& c : kCatalogue) {
      if (c.quantity != in.quantity) continue;
      ASSERT_EQ(view.inputs[Index(in.row)].units.names.size(), c.combo.size());
      for (const Unit& u : c.combo) {
        SCOPED_TRACE(u.name);
        view.SelectInputUnit(in.row, u.name);
        view.Type(in.row, "2");
        view.Type(in.row, "3");  // a change of number, so the calculation runs
        // The SI value belongs to the 3 typed last. For degrees Celsius it is 1 * 3 + 273.15 =
        // 276.15.
        const double si = in.row == InputRow::First ? model.State().m_firstInputSi : model.State().m_secondInputSi;
        EXPECT_EQ(si, u.a * 3 + u.b);
      }
    }
  }
}

// Back through the output rows: each unit of each output list shows (SI - B) / A.
TEST_F(CalculatorTest, EveryUnitOfAnOutputListShowsTheSiValueConvertedBack) {
  Start();
  for (const ListCase& c : kCatalogue) {
    // A mode that shows the row, at its default inputs.
    const std::int32_t mode = c.output == O::Pressure || c.output == O::SurfaceTension ? CalcModeTsat
                              : c.output == O::Temperature                            ? CalcModePsat
                              : c.output == O::VapourFraction                         ? CalcModePH
                                                                                      : CalcModePT;
    model.SwitchMode(mode);
    // Guards the choice of mode above: a row that its mode does not show would make the checks
    // below meaningless.
    ASSERT_TRUE(IsOutputShown(mode, c.output));
    // Taken before any unit is selected, as the SI value that each selection must leave unchanged.
    const CalcResult result = model.State().Result(c.output);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(view.outputs[Index(c.output)].units.names.size(), c.combo.size());
    for (const Unit& u : c.combo) {
      SCOPED_TRACE(u.name);
      // Empties the log so that the count below covers this one selection and nothing from the
      // mode switch or the previous unit.
      ClearLog();
      view.SelectOutputUnit(c.output, u.name);
      // The shown text has 4 significant digits. A result of 101325 Pa in bar is (101325 - 0) /
      // 1e5 = 1.01325 and shows as "1.013".
      EXPECT_EQ(view.Shown(c.output), FormatSignificant((result.value - u.b) / u.a, 4));
      // Only that output's line is logged, and no library call is made (the value stays).
      EXPECT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(model.State().Result(c.output).value, result.value);
    }
  }
}

TEST_F(CalculatorTest, TheBlankUnitShowsTheFractionWherePercentShowsItTimesHundred) {
  Start();
  model.SwitchMode(CalcModePH);
  view.Type(InputRow::First, "1");
  view.Type(InputRow::Second, "1500");
  // The expected fraction comes straight from the library in SI units, so the typed 1 and 1500
  // must have been converted with the factors 1e6 and 1000.
  const double x = qelXPH(1e6, 1.5e6);
  view.SelectOutputUnit(O::VapourFraction, "%");
  // Multiplying by 100 and dividing by the unit's 0.01 may differ in the last bits of the double,
  // which the rounding to 4 digits normally hides.
  EXPECT_EQ(view.Shown(O::VapourFraction), FormatSignificant(x * 100, 4));
  view.SelectOutputUnit(O::VapourFraction, " ");
  EXPECT_EQ(view.Shown(O::VapourFraction), FormatSignificant(x, 4));
  // The blank unit has the largest factor, 1 against 0.01 and 1e-6, so it closes the list.
  EXPECT_EQ(view.outputs[Index(O::VapourFraction)].units.names.back(), " ");
}

// Only case is ignored. Spaces count, so "MPa " is not found, while " " is a real name in the
// vapour fraction list and "" matches nothing.
TEST(UnitLookup, FindsNamesCaseInsensitivelyAndFallsBackToTheFirstUnit) {
  CQELCalcUnitLists lists;
  lists.BuildUnitLists();
  struct Lookup {
    Q quantity;
    const char* name;
    int index;  // -1: none
  } const kLookups[] = {
      {Q::Temperature, "\xB0" "c", 2}, {Q::Temperature, "\xB0" "C", 2}, {Q::Temperature, "k", 3},
      {Q::Pressure, "mpa", 12},        {Q::Pressure, "MPA", 12},        {Q::Pressure, "ATM (TECH)", 8},
      {Q::Enthalpy, "KJ/KG", 2},       {Q::DynamicViscosity, "pa\xB7S", 3},
      {Q::Pressure, "MPa ", -1},       {Q::Pressure, "", -1},           {Q::VapourFraction, " ", 2},
      {Q::VapourFraction, "", -1},     {Q::Pressure, "Megapascal", -1},
  };
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(l.name);
    const CQELCalcUnitList& list = lists.List(l.quantity);
    EXPECT_EQ(list.FindByName(l.name), l.index);
    const ComboContents combo = list.FillCombo(l.name);
    EXPECT_EQ(combo.names.size(), list.Size());
    // An unknown name still leaves an entry selected: "Megapascal" is looked up as -1, but the
    // combo is filled with position 0 selected.
    EXPECT_EQ(combo.selected, l.index < 0 ? 0 : l.index);
  }
  // The combo's text names a unit exactly; anything else converts with the first unit.
  EXPECT_EQ(lists.List(Q::Pressure).SelectedUnit("MPa").A(), 1e6);
  EXPECT_EQ(lists.List(Q::Pressure).SelectedUnit("nonsense").Name(), "Pa");
  // An empty list has no first unit to fall back to, yet SelectedUnit still returns one, with a
  // factor of 1.
  EXPECT_EQ(CQELCalcUnitList().SelectedUnit("MPa").A(), 1);
}

// A factor of 0 has to be refused because the conversion from SI divides by it. The name limit is
// inclusive: 260 characters pass and 261 do not.
TEST(UnitRecord, RefusesAZeroFactorAndNamesLongerThan260Characters) {
  CQELCalcUnit unit;
  EXPECT_FALSE(unit.Init("x", 0, 1));
  EXPECT_FALSE(unit.Init(std::string(261, 'n'), 1, 0));
  EXPECT_TRUE(unit.Init(std::string(260, 'n'), 2, 3));
  EXPECT_EQ(unit.Name().size(), 260u);
  // With A = 2 and B = 3, 5 becomes 2 * 5 + 3 = 13, and back (13 - 3) / 2 = 5.
  EXPECT_EQ(unit.ToSi(5), 13);
  EXPECT_EQ(unit.FromSi(13), 5);
  EXPECT_FALSE(unit.InitFromStrings(99999, IDS_UNIT_PA, 0));  // no such name string
  EXPECT_FALSE(unit.InitFromStrings(IDS_UNIT_PA, 99999, 0));  // no such A string
  EXPECT_TRUE(unit.InitFromStrings(IDS_UNIT_DEGREE_C, 152, 99999));  // a missing B is 0
  EXPECT_EQ(unit.B(), 0);

  CQELCalcUnitList list;
  EXPECT_FALSE(list.AddFromStrings(99999, 126, 0));
  EXPECT_FALSE(list.AddFromStrings(IDS_UNIT_BLANK, IDS_UNIT_PA, 0));  // A reads as 0 from "Pa"
  // A refused record must leave the list untouched, with no half-filled entry behind.
  EXPECT_EQ(list.Size(), 0u);
  // Equal factors keep the order in which they were inserted.
  CQELCalcUnit first, second, smaller;
  first.Init("first", 2, 0);
  second.Init("second", 2, 0);
  smaller.Init("smaller", 1, 0);
  list.Insert(first);
  list.Insert(second);
  // Inserted last, but its factor of 1 must place it ahead of both units with 2.
  list.Insert(smaller);
  EXPECT_EQ(list[0].Name(), "smaller");
  EXPECT_EQ(list[1].Name(), "first");
  EXPECT_EQ(list[2].Name(), "second");
}

}  // namespace
}  // namespace qelcalc::test
