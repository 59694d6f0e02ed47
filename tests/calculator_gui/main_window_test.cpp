// The main window driven as a user drives it: the first start, every calculation mode with
// a valid and a failing state, the inputs remembered across mode changes, the up-down
// arrows, unit combos, the check-range and tolerance modes, and input texts of any kind.
#include <set>
#include <vector>

#include "calc_gui_test.h"

namespace qelcalc_gui {
namespace {

// The edit of each of the 19 outputs, in the order of the output table (1 = v ... 19 = x).
constexpr int kOutputEdits[19] = {IDC_VOLUME_EDIT,
                                  IDC_DENSITY_EDIT,
                                  IDC_ENTHALPY_EDIT,
                                  IDC_ENTROPY_EDIT,
                                  IDC_ENERGY_EDIT,
                                  IDC_CV_EDIT,
                                  IDC_CP_EDIT,
                                  IDC_SOUND_EDIT,
                                  IDC_EXPONENT_EDIT,
                                  IDC_CONDUCTIVITY_EDIT,
                                  IDC_DYNAMIC_VISCOSITY_EDIT,
                                  IDC_KINEMATIC_VISCOSITY_EDIT,
                                  IDC_PRANDTL_EDIT,
                                  IDC_JOULE_THOMSON_EDIT,
                                  IDC_SURFACE_TENSION_EDIT,
                                  IDC_EVAPORATION_HEAT_EDIT,
                                  IDC_PRESSURE_EDIT,
                                  IDC_TEMPERATURE_EDIT,
                                  IDC_X_EDIT};

// The outputs each mode shows, by their number in the output table.
std::set<int> ShownOutputs(int mode) {
  // Both ends are included, so range(1, 14) gives 14 numbers.
  auto range = [](int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
  };
  // The first set is taken by value, so the insertion changes a copy. A number present in both
  // sets is kept once.
  auto join = [](std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  switch (mode) {
    case 101:
    // Pressure and temperature are the inputs here, so outputs 17 and 18 stay hidden, and so does
    // 19.
    case 109: return range(1, 14);
    // Enthalpy is typed in this mode, so output 3 drops out of the run, while temperature (18) and
    // x (19) become results.
    case 102: return join(join(range(1, 2), range(4, 14)), {18, 19});
    case 103: return join(join(range(1, 3), range(5, 14)), {18, 19});
    // Enthalpy and entropy are both inputs, which removes 3 and 4 and makes the pressure (17) a
    // result as well.
    case 104: return join(join(range(1, 2), range(5, 14)), {17, 18, 19});
    // The saturation pressure is typed, so the temperature is a result and the pressure is not.
    // Mode 106 is the reverse: 17 is shown and 18 is hidden.
    case 105: return join(range(1, 16), {18});
    case 106: return range(1, 17);
    case 107: return join(range(1, 6), {18});
    case 108: return join(range(1, 6), {17});
    // An unlisted mode yields an empty set, which makes ExpectRowsOfMode expect every output to be
    // hidden.
    default: return {};
  }
}

// Compares visibility in both directions: an output outside the set must be hidden, not merely
// left unchecked. The output number counts from 1 and the edit table from 0, hence the n - 1.
void ExpectRowsOfMode(Calculator& calc, int mode) {
  const std::set<int> shown = ShownOutputs(mode);
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(calc.Visible(kOutputEdits[n - 1]), shown.count(n) == 1) << "mode " << mode << ", output " << n;
  // Modes 105 and 106 have a single input. Their second input row gives way to the tab that
  // selects water or steam, so the two are expected to be visible in turn, not together.
  const bool second = mode != 105 && mode != 106;
  EXPECT_EQ(calc.Visible(IDC_INPUT2_EDIT), second) << mode;
  EXPECT_EQ(calc.Visible(IDC_INPUT2_UNITS), second) << mode;
  EXPECT_EQ(calc.Visible(IDC_INPUT2_SPIN), second) << mode;
  EXPECT_EQ(calc.Visible(IDC_STATE_TAB), !second) << mode;
}

// Outputs in their default units.
struct Row {
  // The quantity and the unit text together select the conversion from the library's SI value to
  // the displayed number, so the text must match a unit of that quantity.
  int edit;
  UnitQuantity quantity;
  const char* unit;
};
const Row kV{IDC_VOLUME_EDIT, UnitQuantity::Volume, "m3/kg"};
const Row kRho{IDC_DENSITY_EDIT, UnitQuantity::Density, "kg/m3"};
const Row kH{IDC_ENTHALPY_EDIT, UnitQuantity::Enthalpy, "kJ/kg"};
// \xB7 is the middle dot as a single byte of the Windows Western code page. The K after it is not
// a hexadecimal digit, so the escape ends there without splitting the literal.
const Row kS{IDC_ENTROPY_EDIT, UnitQuantity::Entropy, "kJ/(kg\xB7K)"};
// Energy shares the enthalpy units, just as cv and cp share the entropy units.
const Row kU{IDC_ENERGY_EDIT, UnitQuantity::Enthalpy, "kJ/kg"};
const Row kCv{IDC_CV_EDIT, UnitQuantity::Entropy, "kJ/(kg\xB7K)"};
const Row kCp{IDC_CP_EDIT, UnitQuantity::Entropy, "kJ/(kg\xB7K)"};
const Row kW{IDC_SOUND_EDIT, UnitQuantity::SoundVelocity, "m/s"};
// A dimensionless output uses the fraction units, and its unit text is a single space.
// UnitCombosConvertInputsAndOutputs later switches this same output to percent.
const Row kK{IDC_EXPONENT_EDIT, UnitQuantity::VapourFraction, " "};
const Row kLambda{IDC_CONDUCTIVITY_EDIT, UnitQuantity::ThermalConductivity, "W/(m\xB7K)"};
const Row kEta{IDC_DYNAMIC_VISCOSITY_EDIT, UnitQuantity::DynamicViscosity, "Pa\xB7s"};
const Row kNu{IDC_KINEMATIC_VISCOSITY_EDIT, UnitQuantity::KinematicViscosity, "m2/s"};
const Row kPr{IDC_PRANDTL_EDIT, UnitQuantity::VapourFraction, " "};
const Row kJt{IDC_JOULE_THOMSON_EDIT, UnitQuantity::JouleThomson, "K/Pa"};
const Row kSigma{IDC_SURFACE_TENSION_EDIT, UnitQuantity::SurfaceTension, "N/m"};
const Row kR{IDC_EVAPORATION_HEAT_EDIT, UnitQuantity::Enthalpy, "kJ/kg"};
const Row kP{IDC_PRESSURE_EDIT, UnitQuantity::Pressure, "MPa"};
// The literal is split because C is a hexadecimal digit: written as one string, it would be read
// as part of the \xB0 escape.
const Row kT{IDC_TEMPERATURE_EDIT, UnitQuantity::Temperature, "\xB0" "C"};
const Row kX{IDC_X_EDIT, UnitQuantity::VapourFraction, "%"};

// Works for values and failures alike, as the expected text is built from the whole outcome. The
// default of 4 digits matches a fresh start; a test that changes the displayed digits must pass
// the new count.
void ExpectShows(Calculator& calc, const Row& row, const Outcome& outcome, int digits = 4) {
  EXPECT_EQ(calc.Text(row.edit), Shown(outcome, row.quantity, row.unit, digits)) << "edit " << row.edit;
}

TEST_F(CalculatorGui, FirstStartShowsPressureAndTemperatureModeWithTheDefaults) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  EXPECT_EQ(TextOf(calc->Main()), "QEL Calculator");
  // One tab for each mode from 101 to 109, so a tab's index is its mode number minus 101.
  EXPECT_EQ(SendMessageA(calc->Item(IDC_MODE_TAB), TCM_GETITEMCOUNT, 0, 0), 9);
  EXPECT_EQ(calc->SelectedTab(IDC_MODE_TAB), 0);
  EXPECT_EQ(calc->Text(IDC_INPUT_GROUP), "Input parameters");
  EXPECT_EQ(calc->Text(IDC_INPUT1_LABEL), "Pressure:");
  EXPECT_EQ(calc->Text(IDC_INPUT2_LABEL), "Temperature:");
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(1, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(100, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT1_UNITS), "MPa");
  EXPECT_EQ(calc->Text(IDC_INPUT2_UNITS), "\xB0" "C");
  ExpectRowsOfMode(*calc, 101);

  // The default inputs in SI units: 1 MPa is 1e6 Pa, and 100 degrees Celsius is 373.15 K.
  const double p = 1e6, T = 373.15;
  // The expected values come from direct library calls, not from stored numbers, so the test
  // checks how the window converts and places results, not the library's physics. Density is
  // formed as the reciprocal of the specific volume.
  const std::vector<std::pair<Row, Outcome>> outputs = {
      {kV, Call(qelVPT, p, T)},        {kRho, {1 / qelVPT(p, T), ""}},      {kH, Call(qelHPT, p, T)},
      {kS, Call(qelSPT, p, T)},        {kU, Call(qelUPT, p, T)},            {kCv, Call(qelCVPT, p, T)},
      {kCp, Call(qelCPPT, p, T)},      {kW, Call(qelWPT, p, T)},            {kK, Call(qelKPT, p, T)},
      {kLambda, Call(qelTHERMCONDPT, p, T)}, {kEta, Call(qelDYNVISPT, p, T)}, {kNu, Call(qelKINVISPT, p, T)},
      {kPr, Call(qelPRANDTLEPT, p, T)}, {kJt, Call(qelJOULETHOMPSONPT, p, T)},
  };
  // Ties the list to the 14 outputs that ShownOutputs gives for mode 101, so that a forgotten row
  // is noticed.
  ASSERT_EQ(outputs.size(), 14u);
  for (const auto& [row, outcome] : outputs) {
    // Without this check, a library error displayed by the window would match the same error here
    // and the row would pass without showing any value.
    EXPECT_TRUE(outcome.error.empty());
    ExpectShows(*calc, row, outcome);
  }
  // The row labels as the string table has them.
  EXPECT_EQ(calc->Text(IDC_EXPONENT_LABEL), "Isoentropic coef.:");
  EXPECT_EQ(calc->Text(IDC_X_LABEL), "Vapor fraction:");
  EXPECT_EQ(calc->Text(IDC_PRESSURE_LABEL), "Pressure:");

  // Logging off, log window hidden, check-range and tolerance modes on, SI values on.
  EXPECT_TRUE(calc->Checked(ID_CMD_CHECK_RANGE_MODE));
  EXPECT_TRUE(calc->Checked(ID_CMD_TOLERANCE_MODE));
  EXPECT_TRUE(calc->Checked(ID_CMD_SHOW_VALUES_IN_SI));
  EXPECT_FALSE(calc->Checked(ID_CMD_SHOW_LOG_WINDOW));
  EXPECT_FALSE(calc->Checked(ID_CMD_ENABLE_LOGGING));
  EXPECT_FALSE(IsWindowVisible(calc->Log()));
  // The log window is queried separately because it has check marks of its own for these commands,
  // and they must agree with the main window's.
  EXPECT_TRUE(calc->LogChecked(ID_CMD_SHOW_VALUES_IN_SI));
  EXPECT_FALSE(calc->LogChecked(ID_CMD_ENABLE_LOGGING));
  EXPECT_EQ(calc->Close(), 0u);
}

// One state of a mode: the inputs as typed (in the default units) and what three of the
// outputs must show.
struct ModeCase {
  int mode;
  // Kept as text because it is typed unchanged, which lets a case use a decimal comma, as "6,5"
  // does in mode 104.
  const char* first;
  const char* second;  // nullptr: the mode has no second input
  int saturationPage;  // modes 105 and 106: 0 water, 1 steam
  std::vector<std::pair<Row, Outcome>> expected;
  // Has to hold for all expected outcomes of the case: either each one carries an error or none
  // does.
  bool failing;
};

// Typed numbers are in default units and the calls beside them in SI: "3" and "500" in mode 102
// become 3e6 Pa and 5e5 J/kg. In a failing case only the error text matters, so a row may name
// another function: at 30 MPa the enthalpy and density rows expect the error of qelTSP, and
// density elsewhere borrows the error of the volume call.
std::vector<ModeCase> ModeCases() {
  // The saturation functions used for modes 105 and 107 take a temperature, while those modes take
  // a pressure, so the 1 MPa cases first need its saturation temperature.
  const double Tsat1 = qelTSP(1e6);
  return {
      {101, "2", "150", 0, {{kV, Call(qelVPT, 2e6, 423.15)}, {kCp, Call(qelCPPT, 2e6, 423.15)}, {kJt, Call(qelJOULETHOMPSONPT, 2e6, 423.15)}}, false},
      {101, "200", "150", 0, {{kV, Call(qelVPT, 200e6, 423.15)}, {kH, Call(qelHPT, 200e6, 423.15)}, {kEta, Call(qelDYNVISPT, 200e6, 423.15)}}, true},
      {102, "3", "500", 0, {{kT, Call(qelTPH, 3e6, 5e5)}, {kS, Call(qelSPH, 3e6, 5e5)}, {kCp, Call(qelCPPH, 3e6, 5e5)}}, false},
      {102, "3", "-1000", 0, {{kT, Call(qelTPH, 3e6, -1e6)}, {kV, Call(qelVPH, 3e6, -1e6)}, {kW, Call(qelWPH, 3e6, -1e6)}}, true},
      {103, "3", "2", 0, {{kH, Call(qelHPS, 3e6, 2000.0)}, {kT, Call(qelTPS, 3e6, 2000.0)}, {kNu, Call(qelKINVISPS, 3e6, 2000.0)}}, false},
      {103, "3", "100", 0, {{kH, Call(qelHPS, 3e6, 1e5)}, {kT, Call(qelTPS, 3e6, 1e5)}, {kCp, Call(qelCPPS, 3e6, 1e5)}}, true},
      {104, "2800", "6,5", 0, {{kP, Call(qelPHS, 2.8e6, 6500.0)}, {kT, Call(qelTHS, 2.8e6, 6500.0)}, {kW, Call(qelWHS, 2.8e6, 6500.0)}}, false},
      {104, "10", "20", 0, {{kP, Call(qelPHS, 1e4, 2e4)}, {kT, Call(qelTHS, 1e4, 2e4)}, {kV, Call(qelVHS, 1e4, 2e4)}}, true},
      {105, "1", nullptr, 0, {{kT, Call(qelTSP, 1e6)}, {kH, Call(qelHSWT, Tsat1)}, {kR, Call(qelRST, Tsat1)}}, false},
      {105, "30", nullptr, 0, {{kT, Call(qelTSP, 30e6)}, {kH, Call(qelTSP, 30e6)}, {kRho, Call(qelTSP, 30e6)}}, true},
      {106, "100", nullptr, 1, {{kP, Call(qelPST, 373.15)}, {kH, Call(qelHSST, 373.15)}, {kSigma, Call(qelSURFTENT, 373.15)}}, false},
      {106, "400", nullptr, 0, {{kP, Call(qelPST, 673.15)}, {kH, Call(qelHSWT, 673.15)}, {kR, Call(qelRST, 673.15)}}, true},
      {107, "1", "50", 0, {{kT, Call(qelTSP, 1e6)}, {kH, Call(qelHSTX, Tsat1, 0.5)}, {kCv, Call(qelCVSTX, Tsat1, 0.5)}}, false},
      {107, "30", "50", 0, {{kT, Call(qelTSP, 30e6)}, {kH, Call(qelTSP, 30e6)}, {kRho, Call(qelTSP, 30e6)}}, true},
      {108, "100", "50", 0, {{kP, Call(qelPST, 373.15)}, {kS, Call(qelSSTX, 373.15, 0.5)}, {kU, Call(qelUSTX, 373.15, 0.5)}}, false},
      {108, "100", "150", 0, {{kH, Call(qelHSTX, 373.15, 1.5)}, {kV, Call(qelVSTX, 373.15, 1.5)}, {kRho, Call(qelVSTX, 373.15, 1.5)}}, true},
      {109, "1", "150", 0, {{kH, Call(qelHMSPT, 1e6, 423.15)}, {kW, Call(qelWMSPT, 1e6, 423.15)}, {kPr, Call(qelPRANDTLEMSPT, 1e6, 423.15)}}, false},
      {109, "1", "800", 0, {{kH, Call(qelHMSPT, 1e6, 1073.15)}, {kV, Call(qelVMSPT, 1e6, 1073.15)}, {kRho, Call(qelVMSPT, 1e6, 1073.15)}}, true},
  };
}

// A single calculator runs through all the cases in order, so each good state is followed by a
// failing one and the next mode starts from the inputs left behind. Each case therefore types
// every input its mode has.
TEST_F(CalculatorGui, EveryModeShowsItsRowsWithTheLibrarysValuesAndErrors) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  for (const ModeCase& c : ModeCases()) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + c.first + ", " + (c.second ? c.second : "-"));
    // Checks the case table itself before the window is involved: a state meant to fail must fail
    // in the library, and a valid one must not.
    for (const auto& [row, outcome] : c.expected) EXPECT_EQ(!outcome.error.empty(), c.failing) << row.edit;
    calc->SelectTab(IDC_MODE_TAB, c.mode - 101);
    ASSERT_EQ(calc->SelectedTab(IDC_MODE_TAB), c.mode - 101);
    ExpectRowsOfMode(*calc, c.mode);
    if (c.mode == 105 || c.mode == 106) {
      // The tab is clicked only when another page is selected. The first case of mode 106 needs
      // steam and the second needs water, so the page has to move both ways.
      if (calc->SelectedTab(IDC_STATE_TAB) != c.saturationPage) calc->SelectTab(IDC_STATE_TAB, c.saturationPage);
      EXPECT_EQ(calc->SelectedTab(IDC_STATE_TAB), c.saturationPage);
    }
    calc->Type(IDC_INPUT1_EDIT, c.first);
    // Modes 105 and 106 have no second input and their edit is hidden, so nothing is typed there.
    if (c.second) calc->Type(IDC_INPUT2_EDIT, c.second);
    for (const auto& [row, outcome] : c.expected) {
      ExpectShows(*calc, row, outcome);
      // The edit is narrower than an error text; its tip shows it whole.
      EXPECT_EQ(calc->TipText(row.edit), calc->Text(row.edit)) << row.edit;
    }
  }
  EXPECT_TRUE(calc->Running());
}

// Modes 105 and 107 without a saturation temperature: every shown output carries the
// temperature's error text, the density included.
TEST_F(CalculatorGui, AFailingSaturationTemperatureIsShownInEveryRowOfItsMode) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // 30 MPa lies above the critical pressure of water, about 22.06 MPa, where no saturation
  // temperature exists.
  const std::string error = Call(qelTSP, 30e6).error;
  ASSERT_FALSE(error.empty());
  for (int mode : {105, 107}) {
    calc->SelectTab(IDC_MODE_TAB, mode - 101);
    // In mode 107 the second input keeps its remembered value, since the pressure alone makes the
    // saturation temperature fail.
    calc->Type(IDC_INPUT1_EDIT, "30");
    for (int n : ShownOutputs(mode)) EXPECT_EQ(calc->Text(kOutputEdits[n - 1]), error) << mode << ", output " << n;
  }
}

TEST_F(CalculatorGui, AModeSwitchKeepsTheSharedInputAndRestoresTheOthers) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->Type(IDC_INPUT1_EDIT, "2");
  calc->Type(IDC_INPUT2_EDIT, "150");
  // Choosing a unit keeps the typed number and changes its meaning: the 2 now stands for 2 bar, or
  // 2e5 Pa, which is what the later library calls use.
  ASSERT_TRUE(calc->PickCombo(IDC_INPUT1_UNITS, "bar"));

  // 101 -> 102: the pressure row stays as typed; the second row becomes the enthalpy.
  calc->SelectTab(IDC_MODE_TAB, 1);
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), "2");
  EXPECT_EQ(calc->Text(IDC_INPUT1_UNITS), "bar");
  EXPECT_EQ(calc->Text(IDC_INPUT2_LABEL), "Enthalpy:");
  EXPECT_EQ(calc->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(1000, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT2_UNITS), "kJ/kg");
  ExpectShows(*calc, kT, Call(qelTPH, 2e5, 1e6));

  // 102 -> 109: the metastable pair of its own.
  calc->SelectTab(IDC_MODE_TAB, 8);
  // Mode 109 keeps its own pair of numbers, so neither the 2 nor the 150 typed before may appear.
  // Only the unit carries over, and the 1 is not converted for it.
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(1, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(176.85, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT2_LABEL), "Temperature:");
  // The pressure unit is shared by both pressure families.
  EXPECT_EQ(calc->Text(IDC_INPUT1_UNITS), "bar");

  // 109 -> 101: the pressure and temperature of before.
  calc->SelectTab(IDC_MODE_TAB, 0);
  // The number comes back from the remembered value and is therefore formatted with 4 significant
  // digits. In the switch from 101 to 102 above, the edit kept the typed text itself.
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(2, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(150, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT1_UNITS), "bar");
  ExpectShows(*calc, kH, Call(qelHPT, 2e5, 423.15));

  // 101 -> 106: the temperature family fills the first row.
  calc->SelectTab(IDC_MODE_TAB, 5);
  EXPECT_EQ(calc->Text(IDC_INPUT1_LABEL), "Temperature:");
  // The 150 was typed into the second row in mode 101. Finding it in the first row shows that
  // values are remembered by quantity, not by the position of the edit.
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(150, 4));
  EXPECT_EQ(calc->Text(IDC_INPUT1_UNITS), "\xB0" "C");
}

TEST_F(CalculatorGui, UpDownArrowsStepTheInputByOneInItsUnit) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->ClickUpDown(IDC_INPUT1_SPIN, true);
  // A step writes the input with 15 significant digits instead of the 4 used for outputs, so
  // stepping does not round the value away. From 1 MPa one click up gives 2 MPa.
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(2, 15));
  ExpectShows(*calc, kV, Call(qelVPT, 2e6, 373.15));
  calc->ClickUpDown(IDC_INPUT2_SPIN, false);
  calc->ClickUpDown(IDC_INPUT2_SPIN, false);
  // Two clicks down from 100 give 98 degrees Celsius, which is 371.15 K in the library call.
  EXPECT_EQ(calc->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(98, 15));
  ExpectShows(*calc, kV, Call(qelVPT, 2e6, 371.15));
}

TEST_F(CalculatorGui, UnitCombosConvertInputsAndOutputs) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // The pressure list in its order, the remembered unit selected.
  EXPECT_EQ(Calculator::ComboEntries(calc->Item(IDC_INPUT1_UNITS)),
            (std::vector<std::string>{"Pa", "mm H2O", "torr", "mm Hg", "kPa", "in Hg", "psi", "m H2O", "atm (tech)",
                                      "kgf/cm2", "bar", "atm (ph)", "MPa"}));
  // The number 100 stays and is now read as 100 K, not converted to 373.15. The expectation is
  // whatever the library returns for 100 K, be it a value or an error.
  ASSERT_TRUE(calc->PickCombo(IDC_INPUT2_UNITS, "K"));
  ExpectShows(*calc, kV, Call(qelVPT, 1e6, 100.0));
  ASSERT_TRUE(calc->PickCombo(IDC_INPUT2_UNITS, "\xB0" "F"));
  calc->Type(IDC_INPUT2_EDIT, "212");
  // 212 degrees Fahrenheit is the 100 degrees Celsius of the defaults. The expected input goes
  // through the unit's own conversion instead of a literal 373.15, so both sides share the same
  // rounding.
  ExpectShows(*calc, kH, Call(qelHPT, 1e6, UnitOf(UnitQuantity::Temperature, "\xB0" "F").ToSi(212)));
  // An output unit re-shows that output only.
  ASSERT_TRUE(calc->PickCombo(IDC_ENTHALPY_UNITS, "kcal/kg"));
  // For an output the unit converts the displayed number, unlike an input, where the number stays
  // and the state changes.
  EXPECT_EQ(calc->Text(IDC_ENTHALPY_EDIT),
            Shown(Call(qelHPT, 1e6, UnitOf(UnitQuantity::Temperature, "\xB0" "F").ToSi(212)), UnitQuantity::Enthalpy,
                  "kcal/kg"));
  ASSERT_TRUE(calc->PickCombo(IDC_EXPONENT_UNITS, "%"));
  EXPECT_EQ(calc->Text(IDC_EXPONENT_EDIT),
            Shown(Call(qelKPT, 1e6, UnitOf(UnitQuantity::Temperature, "\xB0" "F").ToSi(212)),
                  UnitQuantity::VapourFraction, "%"));
}

// The library's modes are held separately in the test's process and in the calculator's. Each menu
// command is therefore paired with the matching library call here before a new expected value is
// computed.
TEST_F(CalculatorGui, CheckRangeAndToleranceModesChangeTheResultsAsTheLibraryDoes) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // 15 digits, so that a refined backward value differs from the backward equation's.
  calc->PostCommand(ID_CMD_DISPLAYED_DIGITS);
  auto dialog = calc->WaitForTitled("Please specify displayed digits count");
  ASSERT_TRUE(dialog);
  calc->TypeInto(GetDlgItem(dialog->window, IDC_VALUE_EDIT), "15");
  ClickButton(dialog->window, IDOK);
  // The new digit count must be in force before any output is compared at 15 digits, so the test
  // waits for the dialog to close.
  ASSERT_TRUE(calc->WaitClosed(dialog->window));

  calc->SelectTab(IDC_MODE_TAB, 1);
  calc->Type(IDC_INPUT1_EDIT, "3");
  calc->Type(IDC_INPUT2_EDIT, "500");
  const Outcome refined = Call(qelTPH, 3e6, 5e5);
  ExpectShows(*calc, kT, refined, 15);

  calc->Command(ID_CMD_TOLERANCE_MODE);
  EXPECT_FALSE(calc->Checked(ID_CMD_TOLERANCE_MODE));
  qelSETTOLERANCEMODE(0);
  const Outcome backward = Call(qelTPH, 3e6, 5e5);
  // If the two temperatures were equal, the next comparison would pass even when the menu command
  // had no effect.
  ASSERT_NE(backward.si, refined.si);
  ExpectShows(*calc, kT, backward, 15);
  calc->Command(ID_CMD_TOLERANCE_MODE);
  EXPECT_TRUE(calc->Checked(ID_CMD_TOLERANCE_MODE));
  // Puts the test's own library back in step, so that the range check below is computed with the
  // tolerance mode on in both processes.
  qelSETTOLERANCEMODE(1);
  ExpectShows(*calc, kT, refined, 15);

  // Below the melting temperature range: refused in check-range mode, computed without it.
  calc->SelectTab(IDC_MODE_TAB, 0);
  calc->Type(IDC_INPUT2_EDIT, "-10");
  // The pressure of 3 MPa typed in mode 102 carries over to mode 101, hence 3e6 with -10 degrees
  // Celsius as 263.15 K. The outcome is taken while the range check is on and serves again at the
  // end, after the mode has been switched back.
  const Outcome checked = Call(qelHPT, 3e6, 263.15);
  ASSERT_FALSE(checked.error.empty());
  ExpectShows(*calc, kH, checked, 15);
  calc->Command(ID_CMD_CHECK_RANGE_MODE);
  EXPECT_FALSE(calc->Checked(ID_CMD_CHECK_RANGE_MODE));
  qelSETCHECKRANGEMODE(0);
  const Outcome unchecked = Call(qelHPT, 3e6, 263.15);
  EXPECT_TRUE(unchecked.error.empty());
  ExpectShows(*calc, kH, unchecked, 15);
  calc->Command(ID_CMD_CHECK_RANGE_MODE);
  EXPECT_TRUE(calc->Checked(ID_CMD_CHECK_RANGE_MODE));
  ExpectShows(*calc, kH, checked, 15);
}

// Whatever is typed, the calculator reads its numeric prefix (0 when there is none) and
// shows a value or an error in every row; it never ends.
TEST_F(CalculatorGui, AnyInputTextIsReadAndShownWithoutHarm) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // 300 nines make a number near 1e300, which still fits a double, so this tests the length of the
  // text and not overflow.
  const std::string longText(300, '9');
  // The texts cover input without digits, exponents beyond the range of a double in both
  // directions, the special words nan and inf, leading white space, and printf conversions that
  // would do damage if the text were ever used as a format.
  const char* const texts[] = {"abc", "", "-", ",,,", "1e999", "-1e999", "1e-400", "nan", "inf", "0x10",
                               "1,5", "  7", "\t", "%s%n", longText.c_str()};
  // Covers two plain inputs, a state given by enthalpy and entropy, a single saturation input, and
  // temperature with a vapor fraction. Only the first input is varied.
  for (int mode : {101, 104, 105, 108}) {
    calc->SelectTab(IDC_MODE_TAB, mode - 101);
    for (const char* text : texts) {
      calc->Type(IDC_INPUT1_EDIT, text);
      // Stops the test at the first text that ends the calculator, since reading the edits of a
      // closed window would only add misleading failures.
      ASSERT_TRUE(calc->Running()) << text;
      // Only requires that something is displayed, because many of these texts lead to errors and
      // others to values.
      for (int n : ShownOutputs(mode)) EXPECT_FALSE(calc->Text(kOutputEdits[n - 1]).empty()) << mode << " " << text << " " << n;
    }
  }
  // A comma is a decimal point in the input edits.
  calc->SelectTab(IDC_MODE_TAB, 0);
  calc->Type(IDC_INPUT1_EDIT, "1,5");
  calc->Type(IDC_INPUT2_EDIT, "100");
  // 1,5 must be read as 1.5 MPa. If the number ended at the comma, the volume shown would be that
  // of 1 MPa.
  ExpectShows(*calc, kV, Call(qelVPT, 1.5e6, 373.15));
  EXPECT_EQ(calc->Close(), 0u);
}

}  // namespace
}  // namespace qelcalc_gui
