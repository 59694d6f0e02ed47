// Published IF97 values through the calculator: the inputs typed in SI units into the
// mode that computes the published quantity, the result read from the calculator's state.
#include <map>

#include "calc_test_support.h"
#include "support/iapws_data.h"

namespace qelcalc::test {
namespace {

using O = CalcOutput;

struct Route {
  std::int32_t mode;
  bool backward;  // the published value is a backward equation's: tolerance mode off
};
// The mode follows from what is typed, not from what is read: psat_T types a temperature in
// CalcModeTsat and reads the pressure, Tsat_p the reverse.
const std::map<std::string, Route> kRoutes = {
    {"region1_pT", {CalcModePT, false}}, {"region2_pT", {CalcModePT, false}},
    {"metastable_pT", {CalcModeMetastable, false}}, {"psat_T", {CalcModeTsat, false}},
    {"Tsat_p", {CalcModePsat, false}}, {"T1_ph", {CalcModePH, true}}, {"T2_ph", {CalcModePH, true}},
    {"T1_ps", {CalcModePS, true}}, {"T2_ps", {CalcModePS, true}},
};
const std::map<std::string, O> kOutputs = {
    {"v", O::Volume}, {"h", O::Enthalpy}, {"u", O::InternalEnergy}, {"s", O::Entropy}, {"cp", O::Cp},
    {"w", O::SoundVelocity}, {"p", O::Pressure}, {"T", O::Temperature},
};
// Looked up with at(), so a row whose input is none of these four throws and fails the test
// instead of being typed in a wrong unit.
const std::map<std::string, std::string> kSiUnits = {
    {"p", "Pa"}, {"T", "K"}, {"h", "J/kg"}, {"s", "J/(kg\xB7K)"},
};

using PublishedValuesTest = CalculatorTest;

TEST_F(PublishedValuesTest, TheCalculatorShowsIf97CheckValuesToTheirPrintedDigits) {
  Start(false);
  int checked = 0;
  for (const qel::test::CheckRow& row : qel::test::ReadIapwsTable("if97_checks.csv")) {
    auto route = kRoutes.find(row.Text("equation"));
    auto output = kOutputs.find(row.Text("quantity"));
    // Rows without a route or an output are passed over silently, so a wrong key in the maps shows
    // up only in the count at the end.
    if (route == kRoutes.end() || output == kOutputs.end()) continue;
    SCOPED_TRACE(row.Text("source") + " " + row.Text("equation") + " " + row.Text("quantity") + " at " +
                 row.Text("in1_value") + ", " + row.Text("in2_value"));
    // Toggles only on a mismatch: with backward true and the mode on, true != false switches it
    // off; with backward false and the mode on, false != false leaves it. The setting left by the
    // row before does not matter.
    if (route->second.backward != !model.ToleranceModeOn()) model.ToggleToleranceMode();
    model.SwitchMode(route->second.mode);
    view.SelectInputUnit(InputRow::First, kSiUnits.at(row.Text("in1")));
    view.Type(InputRow::First, row.Text("in1_value"));
    if (HasSecondInput(route->second.mode)) {
      view.SelectInputUnit(InputRow::Second, kSiUnits.at(row.Text("in2")));
      view.Type(InputRow::Second, row.Text("in2_value"));
    }
    const double published = row.Number("value");
    const CalcResult& result = model.State().Result(output->second);
    EXPECT_EQ(result.error, "");
    EXPECT_NEAR(result.value, published, qel::test::HalfUnitInLastDigit(published, std::stoi(row.Text("digits"))));
    ++checked;
  }
  // Regions 1 and 2 and metastable vapour 18 each, psat and Tsat 3 each, T(p,h) and T(p,s)
  // of regions 1 (3 each) and 2 (9 each).
  EXPECT_EQ(checked, 84);
}

TEST_F(PublishedValuesTest, TheToleranceModeToggleRefinesTheBackwardTemperatureAsTheLibraryDoes) {
  Start(false);
  model.SwitchMode(CalcModePH);
  view.SelectInputUnit(InputRow::First, "Pa");
  view.Type(InputRow::First, "3000000");
  view.SelectInputUnit(InputRow::Second, "J/kg");
  view.Type(InputRow::Second, "500000");
  ASSERT_TRUE(model.ToleranceModeOn());
  // Copied as a number, because the toggle below changes the result in the state.
  const double refined = model.State().Result(O::Temperature).value;
  // qelTPH follows the library's current tolerance mode, so the same call gives the refined value
  // here and the backward equation's after the toggle. Each comparison must run while its mode is
  // set.
  EXPECT_EQ(refined, qelTPH(3e6, 5e5));
  // Nothing is typed again after this, so the new temperature shows that the toggle itself
  // recalculates.
  model.ToggleToleranceMode();
  EXPECT_FALSE(model.ToleranceModeOn());
  const double backward = model.State().Result(O::Temperature).value;
  EXPECT_EQ(backward, qelTPH(3e6, 5e5));
  EXPECT_NEAR(backward, 391.798509, 0.5e-6);  // IF97 Table 7
  EXPECT_NE(backward, refined);
}

}  // namespace
}  // namespace qelcalc::test
