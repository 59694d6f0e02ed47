// The texts of the log lines: the mode line, the input lines and the result lines, with and
// without SI values, the blank unit of the dimensionless values, error texts and the
// saturation wording of p and T.
#include "calc_test_support.h"
#include "calc_text.h"

namespace qelcalc::test {
namespace {

using O = CalcOutput;
using LogLinesTest = CalculatorTest;

TEST_F(LogLinesTest, AStartLogsTheModeTheInputsAndEveryShownResultWithSiValues) {
  Start();
  const std::vector<std::string> lines = log.Lines();
  // The assertion stops the test if a line is missing, because the fixed indexes below would then
  // read past the vector or hit the wrong line.
  ASSERT_EQ(lines.size(), 3u + 14u);
  EXPECT_EQ(lines[0], "Calculation mode: F(P, T)");
  EXPECT_EQ(lines[1], "\tPressure: 1. MPa (1.e+006 Pa)");
  // 373.15 has no exact double and lies slightly below the decimal value, so four digits give
  // 373.1 and not 373.2. The degree sign stands in its own literal because C would be read as part
  // of the hex escape.
  EXPECT_EQ(lines[2], "\tTemperature: 100. \xB0" "C (373.1 K)");
  EXPECT_EQ(lines[3], "\tVolume: 1.043e-003 m3/kg (1.043e-003 m3/kg)");
  EXPECT_EQ(lines[5], "\tEnthalpy: 419.8 kJ/kg (4.198e+005 J/kg)");
  // A dimensionless value: its blank unit text leaves nothing inside the parentheses.
  EXPECT_EQ(lines[11], "\tIsoentropic coef.: 2294  (2294)");
  EXPECT_EQ(lines[16], "\tJoule-Thomson coef.: -1.783e-007 K/Pa (-1.783e-007 K/Pa)");
}

TEST_F(LogLinesTest, WithoutSiValuesTheLinesEndWithTheShownUnit) {
  // The setting has to be in the store before Start, which loads it and writes the first record.
  PutUser("ShowValuesInSI", Dword(0));
  Start();
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[1], "\tPressure: 1. MPa");
  EXPECT_EQ(lines[2], "\tTemperature: 100. \xB0" "C");
  EXPECT_EQ(lines[5], "\tEnthalpy: 419.8 kJ/kg");
  EXPECT_EQ(lines[11], "\tIsoentropic coef.: 2294  ");  // the value, a blank, the blank unit
}

TEST_F(LogLinesTest, TheVapourFractionLinesWithPercentAndWithTheBlankUnit) {
  Start();
  model.SwitchMode(CalcModePH);
  view.Type(InputRow::First, "1");
  // 1500 kJ/kg at 1 MPa lies between boiling water and dry steam, so the vapour fraction is a real
  // share, 0.366.
  view.Type(InputRow::Second, "1500");
  ClearLog();
  view.SelectOutputUnit(O::VapourFraction, "%");
  view.SelectOutputUnit(O::VapourFraction, " ");
  model.ToggleShowValuesInSI();
  view.SelectOutputUnit(O::VapourFraction, "%");
  view.SelectOutputUnit(O::VapourFraction, " ");
  std::vector<std::string> lines = log.Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "\tVapor fraction: 36.6 % (0.366)");
  // A blank separates the value from its unit and the unit is itself a blank, which makes two
  // blanks before the parenthesis.
  EXPECT_EQ(lines[1], "\tVapor fraction: 0.366  (0.366)");
  // The toggle logs a whole record between the two pairs of selections, so the last pair is
  // counted from the end, whatever the length of that record.
  EXPECT_EQ(lines[lines.size() - 2], "\tVapor fraction: 36.6 %");
  EXPECT_EQ(lines[lines.size() - 1], "\tVapor fraction: 0.366  ");
}

TEST_F(LogLinesTest, TheSecondInputLineLosesItsDoubledBlanksWithOrWithoutSiValues) {
  Start();
  model.SwitchMode(CalcModePX);
  // With the blank unit the row holds the fraction itself, so the typed 0.5 is also the SI value;
  // with percent it would be 0.005.
  view.SelectInputUnit(InputRow::Second, " ");
  view.Type(InputRow::Second, "0.5");
  ClearLog();
  model.LogInputs();
  model.ToggleShowValuesInSI();  // logs inputs and results without SI values
  std::vector<std::string> lines = log.Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Calculation mode: F(P, X)");
  EXPECT_EQ(lines[1], "\tPressure: 1. MPa (1.e+006 Pa)");
  EXPECT_EQ(lines[2], "\tVapor fraction: 0.5  (0.5)");
  EXPECT_EQ(lines[3], "Calculation mode: F(P, X)");
  EXPECT_EQ(lines[4], "\tPressure: 1. MPa");
  // Without the SI part this input line ends in one blank, while a result line with the blank unit
  // ends in two.
  EXPECT_EQ(lines[5], "\tVapor fraction: 0.5 ");
}

TEST_F(LogLinesTest, InputLinesCarryTheTypedTextAndTheSiUnitOfTheMode) {
  Start();
  // The expected lines come from the rows' starting values. Four digits keep 1000 plain but turn
  // 1e6 into 1.e+006. In the metastable case 176.8 + 273.15 = 449.95 K, which is logged as 449.9.
  struct Case {
    std::int32_t mode;
    const char* first;
    const char* second;  // the second line, or the water/steam line
  } const kCases[] = {
      {CalcModePT, "\tPressure: 1. MPa (1.e+006 Pa)", "\tTemperature: 100. \xB0" "C (373.1 K)"},
      {CalcModePH, "\tPressure: 1. MPa (1.e+006 Pa)", "\tEnthalpy: 1000 kJ/kg (1.e+006 J/kg)"},
      {CalcModePS, "\tPressure: 1. MPa (1.e+006 Pa)", "\tEntropy: 1. kJ/(kg\xB7K) (1000 J/(kg\xB7K))"},
      {CalcModeHS, "\tEnthalpy: 1000 kJ/kg (1.e+006 J/kg)", "\tEntropy: 1. kJ/(kg\xB7K) (1000 J/(kg\xB7K))"},
      {CalcModePsat, "\tPressure: 1. MPa (1.e+006 Pa)", "\tWater"},
      {CalcModeTsat, "\tTemperature: 100. \xB0" "C (373.1 K)", "\tWater"},
      {CalcModePX, "\tPressure: 1. MPa (1.e+006 Pa)", "\tVapor fraction: 1. % (1.e-002)"},
      {CalcModeTX, "\tTemperature: 100. \xB0" "C (373.1 K)", "\tVapor fraction: 1. % (1.e-002)"},
      // The row shows 176.85 with 4 digits, and the calculation reads the row.
      {CalcModeMetastable, "\tPressure: 1. MPa (1.e+006 Pa)", "\tTemperature: 176.8 \xB0" "C (449.9 K)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    model.SwitchMode(c.mode);
    // Switching the mode calculates and logs, so its record is dropped and just the lines of the
    // explicit call remain.
    ClearLog();
    model.LogInputs();
    const std::vector<std::string> lines = log.Lines();
    // Three lines hold for the saturation modes too: they have no second input, and the
    // water/steam line takes its place.
    ASSERT_EQ(lines.size(), 3u);
    // The mode number is also the id of the string that names the mode.
    EXPECT_EQ(lines[0], "Calculation mode: " + CalcString(c.mode));
    EXPECT_EQ(lines[1], c.first);
    EXPECT_EQ(lines[2], c.second);
  }
  // The typed text goes to the log as typed.
  model.SwitchMode(CalcModePT);
  view.Type(InputRow::First, "1,50");
  ClearLog();
  model.LogInputs();
  // The text part keeps the comma and the trailing zero, while the SI part comes from the number
  // read, 1.5.
  EXPECT_EQ(log.Lines()[1], "\tPressure: 1,50 MPa (1.5e+006 Pa)");
  // The choice is changed while (p,T) is in use and survives the switch, so the saturation mode
  // that follows reports steam.
  model.OnSaturationTabChanged();
  model.SwitchMode(CalcModePsat);
  ClearLog();
  model.LogInputs();
  EXPECT_EQ(log.Lines()[2], "\tSteam");
}

TEST_F(LogLinesTest, PressureAndTemperatureAreSaturationValuesInTheLogOfTheSaturationModes) {
  Start();
  // In the modes that start from a pressure the temperature is the saturation value, and in those
  // that start from a temperature it is the pressure. The other quantity is an input there and has
  // no result line.
  struct Case {
    std::int32_t mode;
    O output;
    const char* label;
  } const kCases[] = {
      {CalcModePsat, O::Temperature, "\tSaturation temperature: 179.9 \xB0" "C (453. K)"},
      {CalcModePX, O::Temperature, "\tSaturation temperature: 179.9 \xB0" "C (453. K)"},
      {CalcModeTsat, O::Pressure, "\tSaturation pressure: 0.1014 MPa (1.014e+005 Pa)"},
      {CalcModeTX, O::Pressure, "\tSaturation pressure: 0.1014 MPa (1.014e+005 Pa)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    model.SwitchMode(c.mode);
    ClearLog();
    // Changing one output's unit shows that output again and logs its single line, which isolates
    // the label without a whole record.
    model.OnOutputUnitChanged(c.output);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.label);
  }
  // The row labels on the screen keep the plain wording.
  EXPECT_EQ(view.outputs[Index(O::Pressure)].label, "Pressure:");
  EXPECT_EQ(view.outputs[Index(O::Temperature)].label, "Temperature:");
  model.SwitchMode(CalcModeHS);
  ClearLog();
  model.OnOutputUnitChanged(O::Pressure);
  // The prefix is 11 characters: the tab, the nine of "Pressure:" and the blank. In (h,s) the
  // pressure is an ordinary result and keeps the plain name.
  EXPECT_EQ(log.Lines()[0].substr(0, 11), "\tPressure: ");
}

TEST_F(LogLinesTest, AnErrorLineCarriesTheErrorTextWithoutUnitOrSiValue) {
  Start();
  view.Type(InputRow::First, "200");
  ClearLog();
  model.ShowResult(O::Enthalpy);
  // Density has no library call behind it; it takes over the error of the volume, so the same text
  // appears under its own label.
  model.ShowResult(O::Density);
  EXPECT_EQ(log.Lines()[0], "\tEnthalpy: 2. Parameters are out of range.");
  EXPECT_EQ(log.Lines()[1], "\tDensity: 2. Parameters are out of range.");
}

TEST_F(LogLinesTest, TheOutputRowLabelsAreTheTableLabels) {
  Start();
  // The position in this array is the output's table index. A new output without a label here
  // would leave a null pointer at the end of the array.
  const char* const kLabels[kOutputCount] = {
      "Volume:", "Density:", "Enthalpy:", "Entropy:", "Internal energy:", "Isochoric heat capacity (Cv):",
      "Isobaric heat capacity (Cp):", "Sound velocity:", "Isoentropic coef.:", "Thermal conductivity:",
      "Dynamic viscosity:", "Kinematic viscosity:", "Prandtl number:", "Joule-Thomson coef.:", "Surface tension:",
      "Evaporation heat:", "Pressure:", "Temperature:", "Vapor fraction:",
  };
  for (int i = 0; i < kOutputCount; ++i) EXPECT_EQ(view.outputs[i].label, kLabels[i]);
}

}  // namespace
}  // namespace qelcalc::test
