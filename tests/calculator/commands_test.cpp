// The events and commands of the main window as the model carries them out: typing, the
// up-down arrows, the water/steam tab, the library's modes, the two value dialogs, the log
// flags, and the placement of the log window and the units dialog's contents.
#include "calc_test_support.h"
#include "calc_text.h"

namespace qelcalc::test {
namespace {

using O = CalcOutput;
using CommandsTest = CalculatorTest;

// The typed text is read to a number and compared with the last number read from that row. "2.0"
// and "2,00" both read as 2, so nothing runs and the append count stays where the first "2" left
// it; "2.5" differs and makes one append.
TEST_F(CommandsTest, TypingTheSameNumberAgainNeitherCalculatesNorLogs) {
  Start();
  view.Type(InputRow::First, "2");
  const std::size_t appends = log.insertions.size();
  view.Type(InputRow::First, "2.0");
  view.Type(InputRow::First, "2,00");
  EXPECT_EQ(log.insertions.size(), appends);
  EXPECT_EQ(model.LastInputNumber(InputRow::First), 2);
  view.Type(InputRow::First, "2.5");
  EXPECT_EQ(log.insertions.size(), appends + 1);
}

TEST_F(CommandsTest, TheLastNumbersStartAtTwoToTheMinus52SoTheFirstTypedValueCounts) {
  model.LoadSettings(store);
  // The literal has enough digits to give back exactly 2^-52, so an exact comparison is right
  // here.
  EXPECT_EQ(model.LastInputNumber(InputRow::First), 2.220446049250313e-16);
  EXPECT_EQ(model.LastInputNumber(InputRow::Second), 2.220446049250313e-16);
  Start();
  view.Type(InputRow::First, "1");  // the restored text reads as 1 too, but was never "read"
  EXPECT_EQ(model.LastInputNumber(InputRow::First), 1);
}

TEST_F(CommandsTest, TheUpArrowAddsOneInTheInputsUnitAndRecalculates) {
  Start();
  const std::size_t appends = log.insertions.size();
  // The step is one in the shown unit, not in SI: 1 MPa becomes 2 MPa, which the state holds as
  // 2e6 Pa.
  model.OnUpDown(InputRow::First, +1);
  EXPECT_EQ(view.inputs[0].text, "2.");
  EXPECT_EQ(model.State().m_firstInputSi, 2e6);
  // One click makes one append, so putting the new text into the row must not start a second
  // logged calculation.
  EXPECT_EQ(log.insertions.size(), appends + 1);
  model.OnUpDown(InputRow::Second, -1);
  EXPECT_EQ(view.inputs[1].text, "99.");
  view.Type(InputRow::Second, "0,1");
  model.OnUpDown(InputRow::Second, +1);
  EXPECT_EQ(view.inputs[1].text, "1.1");  // 15 significant digits
  view.Type(InputRow::Second, "0.3");
  // The step does not stop at zero: 0.3 - 1 is written as -0.7.
  model.OnUpDown(InputRow::Second, -1);
  EXPECT_EQ(view.inputs[1].text, "-0.7");
}

TEST_F(CommandsTest, TheWaterSteamTabTogglesAndRecalculates) {
  Start();
  model.SwitchMode(CalcModeTsat);
  EXPECT_EQ(model.State().Result(O::Enthalpy).value, qelHSWT(373.15));
  // The tab change flips the flag and recalculates at the same 373.15 K, so the enthalpy moves
  // from the water function to the steam function without new typing.
  model.OnSaturationTabChanged();
  EXPECT_EQ(model.State().SaturationModeSteam, 1);
  EXPECT_EQ(model.State().Result(O::Enthalpy).value, qelHSST(373.15));
  model.OnSaturationTabChanged();
  EXPECT_EQ(model.State().SaturationModeSteam, 0);
}

TEST_F(CommandsTest, TogglingTheLibraryModesRecalculatesAndLogsNoInputLines) {
  Start();
  view.Type(InputRow::First, "200");  // outside the range of (p,T)
  ASSERT_EQ(model.State().Result(O::Enthalpy).error, "2. Parameters are out of range.");
  // Start and the typing have logged already; clearing here leaves just the lines of the toggle to
  // count below.
  ClearLog();
  const int updates = view.updateControlsCalls;
  model.ToggleCheckRangeMode();
  EXPECT_FALSE(model.CheckRangeModeOn());
  EXPECT_EQ(view.updateControlsCalls, updates + 1);
  EXPECT_EQ(model.State().Result(O::Enthalpy).error, "");
  // The mode belongs to the library, not to the model, so this direct call also runs without the
  // range check and gives the same number.
  EXPECT_EQ(model.State().Result(O::Enthalpy).value, qelHPT(200e6, 373.15));
  // 14 is the number of outputs shown for (p,T). A full record would have 17 lines: the mode line,
  // two inputs and the 14 results.
  EXPECT_EQ(log.Lines().size(), 14u);
  EXPECT_EQ(log.Lines()[0].rfind("\tVolume: ", 0), 0u);
  // Each mode is toggled back, so both library modes are on again when the test ends.
  model.ToggleCheckRangeMode();
  EXPECT_TRUE(model.CheckRangeModeOn());
  model.ToggleToleranceMode();
  EXPECT_FALSE(model.ToleranceModeOn());
  model.ToggleToleranceMode();
  EXPECT_TRUE(model.ToleranceModeOn());
}

TEST_F(CommandsTest, ShowValuesInSiLogsInputsAndResultsWithoutCallingTheLibrary) {
  Start();
  ClearLog();
  model.State().Result(O::Enthalpy).value = 12345.0;  // a call would overwrite it
  model.ToggleShowValuesInSI();
  EXPECT_EQ(model.State().ShowValuesInSI, 0);
  EXPECT_EQ(model.State().Result(O::Enthalpy).value, 12345.0);
  // The mode line and two inputs come before the 14 results, and the next check shows that they
  // arrive as a single append.
  EXPECT_EQ(log.Lines().size(), 3u + 14u);
  EXPECT_EQ(log.insertions.size(), 1u);
}

TEST_F(CommandsTest, TheLogFlagsToggleAndUpdateTheControls) {
  Start(false);
  const int updates = view.updateControlsCalls;
  model.ToggleEnableLogging();
  model.ToggleShowLogWindow();
  EXPECT_EQ(model.State().EnableLogging, 1);
  EXPECT_EQ(model.State().ShowLogWindow, 1);
  EXPECT_EQ(view.updateControlsCalls, updates + 2);
  // Turning the log on writes nothing by itself; the first text comes with the next calculation,
  // started by typing "3".
  EXPECT_TRUE(log.text.empty());
  view.Type(InputRow::First, "3");
  EXPECT_FALSE(log.text.empty());
}

TEST_F(CommandsTest, ANewToleranceRecalculatesAndTheSameOneDoesNothing) {
  Start();
  const std::size_t appends = log.insertions.size();
  model.ChangeTolerance(model.LibraryTolerance());
  EXPECT_EQ(log.insertions.size(), appends);
  model.ChangeTolerance(1e-8);
  EXPECT_EQ(qelGETTOLERANCE(), 1e-8);
  EXPECT_EQ(log.insertions.size(), appends + 1);
  // The log still holds the lines from Start. The newest record has 3 + 14 = 17 lines, so the
  // index size - 17 is its first one, the mode line.
  EXPECT_EQ(log.Lines()[log.Lines().size() - 17], "Calculation mode: F(P, T)");
}

TEST_F(CommandsTest, TheDigitsCountIsTheNumberTruncatedAndReshowsEverything) {
  Start();
  const std::size_t appends = log.insertions.size();
  model.ChangeDisplayedDigits(4.9);  // truncates to the current 4
  EXPECT_EQ(log.insertions.size(), appends);
  model.ChangeDisplayedDigits(7.9);
  EXPECT_EQ(model.State().DisplayedDigitsCount, 7);
  // The stored SI value stays as it was and is formatted again with seven digits; dividing by 1000
  // gives the kJ/kg of the row.
  EXPECT_EQ(view.Shown(O::Enthalpy), FormatSignificant(qelHPT(1e6, 373.15) / 1000, 7));
  EXPECT_EQ(log.insertions.size(), appends + 1);
  // Outside the dialog's range nothing changes.
  for (double bad : {0.0, 0.5, 16.0, -3.0, 1e300}) {
    // 0.5 would truncate to 0, and 16 is one above the largest count. 1e300 does not fit an
    // integer, and converting it would be undefined in C++, so the range has to be tested before
    // the conversion.
    model.ChangeDisplayedDigits(bad);
    EXPECT_EQ(model.State().DisplayedDigitsCount, 7) << bad;
  }
  model.ChangeDisplayedDigits(15);
  EXPECT_EQ(model.State().DisplayedDigitsCount, 15);
}

TEST(LogWindowPlacement, TheSavedRectangleOrAStripAboveTheMainWindow) {
  const CalcRect created{30, 40, 330, 340};
  const CalcRect saved{5, 6, 500, 600};
  auto same = [](const CalcRect& a, const CalcRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // A saved rectangle with width and height wins, wherever the main window stands.
  EXPECT_TRUE(same(LogWindowPlacement(saved, created, CalcRect{0, 300, 800, 700}), saved));
  EXPECT_TRUE(same(LogWindowPlacement(CalcRect{}, created, CalcRect{0, 100, 800, 500}), created));
  // One pixel decides: with the main window's top at 100 the created rectangle stays, at 101 the
  // strip is used. Its bottom is 10 above that top, 101 - 10 = 91.
  EXPECT_TRUE(same(LogWindowPlacement(CalcRect{}, created, CalcRect{0, 101, 800, 500}), CalcRect{0, 0, 200, 91}));
  // The saved rectangle has left = right = 10, so it has no width and counts as not saved; the
  // strip then ends at 300 - 10 = 290.
  EXPECT_TRUE(same(LogWindowPlacement(CalcRect{10, 10, 10, 20}, created, CalcRect{0, 300, 800, 700}),
                   CalcRect{0, 0, 200, 290}));
  // Without the main window's rectangle the saved one is used as it is.
  EXPECT_TRUE(same(LogWindowPlacement(CalcRect{}, created, std::nullopt), CalcRect{}));
}

TEST_F(CommandsTest, TheUnitsDialogListsThe13QuantitiesWithTheUnitsStoredAtStart) {
  // The setting must be stored before Start reads it. The lower-case "k" still selects the unit
  // listed as "K".
  PutUser("OutputTemperatureUnit", Text("k"));
  Start();
  const char* const kNames[] = {
      "Pressure", "Temperature", "Vapor fraction", "Enthalpy", "Entropy", "Volume", "Sound velocity",
      "Thermal conductivity", "Dynamic viscosity", "Kinematic viscosity", "Joule-Thomson coef.",
      "Surface tension", "Density",
  };
  for (int i = 0; i < kUnitsDialogQuantityCount; ++i) EXPECT_EQ(UnitsDialogQuantityName(i), kNames[i]);
  // Index 13 is one past the last quantity and gives an empty name.
  EXPECT_EQ(UnitsDialogQuantityName(13), "");
  // The user's later choice in the main window does not reach the dialog before exit.
  view.SelectOutputUnit(O::Pressure, "bar");
  ComboContents pressure = UnitsDialogUnits(model.State(), 0);
  EXPECT_EQ(pressure.names[pressure.selected], "MPa");
  ComboContents temperature = UnitsDialogUnits(model.State(), 1);
  EXPECT_EQ(temperature.names[temperature.selected], "K");
  // The literal is split because F is a hex digit: written together, the escape would take it in.
  // The coefficients mean SI = a * shown + b, so 32 degrees give 0.5556 * 32 + 255.372 = 273.15 K.
  UnitCoefficientTexts f = UnitsDialogCoefficients(model.State(), 1, "\xB0" "F");
  EXPECT_EQ(f.a, "0.555555555555556");
  EXPECT_EQ(f.b, "255.372222222222");
  UnitCoefficientTexts pa = UnitsDialogCoefficients(model.State(), 0, "Pa");
  EXPECT_EQ(pa.a, "1.");
  EXPECT_EQ(pa.b, "0.");
  // Quantity 5 is the volume: one ft3/lb is about 0.0624 m3/kg. The text carries 15 significant
  // digits and a three-digit exponent.
  EXPECT_EQ(UnitsDialogCoefficients(model.State(), 5, "ft3/lb").a, "6.24279605761446e-002");
}

}  // namespace
}  // namespace qelcalc::test
