// Remembered inputs: a mode switch stores the rows of the family being left and fills the
// rows of the family entered, keeps what was typed in a family that does not change, and
// the close sequence stores the rows of the mode in use.
#include <optional>

#include "calc_test_support.h"

namespace qelcalc::test {
namespace {

constexpr const char* kDegC = "\xB0" "C";
constexpr const char* kKJKgK = "kJ/(kg\xB7K)";

struct RowShown {
  const char* text;
  const char* unit;
  const char* label;
};
struct Typing {
  InputRow row;
  const char* text;
  const char* unit;  // nullptr: leave the unit
};
struct Step {
  std::int32_t mode;
  RowShown first;
  std::optional<RowShown> second;  // nullopt: the mode has no second row
  std::vector<Typing> then;
};

// A walk over every family change of both rows, with the texts typed on the way.
const Step kWalk[] = {
    {101, {"1.", "MPa", "Pressure:"}, RowShown{"100.", kDegC, "Temperature:"},
     {{InputRow::First, "2", "bar"}, {InputRow::Second, "150", nullptr}}},
    // Same pressure family: the typed pressure stays; the second row turns to enthalpy.
    {102, {"2", "bar", "Pressure:"}, RowShown{"1000", "kJ/kg", "Enthalpy:"}, {{InputRow::Second, "2800", nullptr}}},
    // The enthalpy moves from the second row to the first.
    {104, {"2800", "kJ/kg", "Enthalpy:"}, RowShown{"1.", kKJKgK, "Entropy:"}, {{InputRow::Second, "6.5", nullptr}}},
    // Same entropy family: the typed entropy stays.
    {103, {"2.", "bar", "Pressure:"}, RowShown{"6.5", kKJKgK, "Entropy:"}, {}},
    {105, {"2.", "bar", "Pressure:"}, std::nullopt, {}},
    // The temperature typed in the second row of 101 comes back in the first row.
    {106, {"150.", kDegC, "Temperature:"}, std::nullopt, {{InputRow::First, "120", nullptr}}},
    {108, {"120", kDegC, "Temperature:"}, RowShown{"1.", "%", "Vapor fraction:"}, {{InputRow::Second, "30", nullptr}}},
    {107, {"2.", "bar", "Pressure:"}, RowShown{"30", "%", "Vapor fraction:"}, {}},
    // The metastable family has values of its own but shares the units (176.85 is
    // 176.8499... in binary).
    {109, {"1.", "bar", "Pressure:"}, RowShown{"176.8", kDegC, "Temperature:"},
     {{InputRow::First, "1.5", "MPa"}, {InputRow::Second, "170", nullptr}}},
    {101, {"2.", "MPa", "Pressure:"}, RowShown{"120.", kDegC, "Temperature:"}, {}},
    {109, {"1.5", "MPa", "Pressure:"}, RowShown{"170.", kDegC, "Temperature:"}, {}},
};

using RememberedInputsTest = CalculatorTest;

std::string Unit(const FakeView::Row& row) {
  return row.units.selected >= 0 ? row.units.names[row.units.selected] : std::string();
}

TEST_F(RememberedInputsTest, EveryFamilySwitchStoresTheRowsLeftAndFillsTheRowsEntered) {
  Start();
  for (const Step& step : kWalk) {
    SCOPED_TRACE(step.mode);
    const std::size_t batches = log.insertions.size();
    model.SwitchMode(step.mode);
    // Filling the rows triggers no calculation of its own: one batch per switch.
    EXPECT_EQ(log.insertions.size(), batches + 1);
    EXPECT_EQ(view.inputs[0].text, step.first.text);
    EXPECT_EQ(Unit(view.inputs[0]), step.first.unit);
    EXPECT_EQ(view.inputs[0].label, step.first.label);
    EXPECT_EQ(HasSecondInput(step.mode), step.second.has_value());
    if (step.second) {
      EXPECT_EQ(view.inputs[1].text, step.second->text);
      EXPECT_EQ(Unit(view.inputs[1]), step.second->unit);
      EXPECT_EQ(view.inputs[1].label, step.second->label);
    }
    for (const Typing& t : step.then) {
      if (t.unit) view.SelectInputUnit(t.row, t.unit);
      view.Type(t.row, t.text);
    }
  }

  // Closing in 109 stores its rows too; every remembered value reaches the store.
  model.SaveOnClose(store, std::nullopt);
  const CQELCalcState& s = model.State();
  EXPECT_EQ(s.InputPressure, 2);
  EXPECT_EQ(s.InputMSPressure, 1.5);
  EXPECT_EQ(s.InputTemperature, 120);
  EXPECT_EQ(s.InputMSTemperature, 170);
  EXPECT_EQ(s.InputEnthalpy, 2800);
  EXPECT_EQ(s.InputEntropy, 6.5);
  EXPECT_EQ(s.InputX, 30);
  EXPECT_EQ(s.InputPressureUnit, "MPa");
  EXPECT_EQ(s.InputTemperatureUnit, kDegC);
  EXPECT_EQ(s.m_calcMode, CalcModeClosing);
  CQELCalcModel next;
  FakeView nextView(next);
  next.LoadSettings(store);
  next.SetRowLabels();
  next.SwitchMode(next.State().m_calcMode);
  EXPECT_EQ(next.CalcModeInUse(), CalcModeMetastable);
  EXPECT_EQ(nextView.inputs[0].text, "1.5");
  EXPECT_EQ(nextView.inputs[1].text, "170.");
}

TEST_F(RememberedInputsTest, ARememberedUnitThatIsInNoListSelectsTheFirstUnit) {
  PutUser("InputEnthalpyUnit", Text("BTU/lb"));
  Start();
  model.SwitchMode(CalcModePH);
  EXPECT_EQ(Unit(view.inputs[1]), "J/kg");
  EXPECT_EQ(view.inputs[1].units.names.size(), 5u);
}

TEST_F(RememberedInputsTest, TheRememberedValueIsShownWithTheDisplayedDigits) {
  PutUser("DisplayedDigitsCount", Dword(2));
  PutUser("InputEnthalpy", Binary(2766.5));
  Start();
  model.SwitchMode(CalcModePH);
  EXPECT_EQ(view.inputs[1].text, "2.8e+003");
}

}  // namespace
}  // namespace qelcalc::test
