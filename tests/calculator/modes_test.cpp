// The nine calculation modes: which library function gives each shown output, which rows
// each mode shows, the copied saturation-temperature error of modes 105 and 107, density
// from the specific volume, the reading of the input texts, and published IF97 values
// through the calculator.
#include <functional>
#include <set>

#include "calc_ids.h"
#include "calc_library.h"
#include "calc_test_support.h"
#include "calc_text.h"
#include "support/iapws_data.h"

namespace qelcalc::test {
namespace {

using O = CalcOutput;
using Value = std::function<double()>;

// The default unit of every output (the settings' defaults) as SI = A * shown + B.
struct DisplayUnit {
  // Going from SI to the row is shown = (SI - b) / a: a temperature of 373.15 K gives (373.15 -
  // 273.15) / 1 = 100.
  double a, b;
};
// The entries follow the output table and are read by Index(output), so a moved or added output
// needs its entry at the same place. The last one, 0.01, is percent: a fraction of 0.5 shows as
// 50.
const DisplayUnit kDefaultDisplay[kOutputCount] = {
    {1, 0},    {1, 0},    {1e3, 0}, {1e3, 0}, {1e3, 0}, {1e3, 0}, {1e3, 0}, {1, 0}, {1, 0},   {1, 0},
    {1, 0},    {1, 0},    {1, 0},   {1, 0},   {1, 0},   {1e3, 0}, {1e6, 0}, {1, 273.15}, {0.01, 0},
};

// One calculation to type in and check. The expected values are held as calls, not numbers, so
// that the library's error state can be read directly after each of them.
struct ModeCase {
  const char* name;
  std::int32_t mode;
  const char* first;   // typed in the default unit: MPa, °C or kJ/kg
  const char* second;  // °C, kJ/kg, kJ/(kg·K) or %; unused in 105 and 106
  // 1 selects steam and 0 water; it matters to the two saturation modes and is 0 in the other
  // cases.
  std::int32_t steam;
  std::vector<std::pair<O, Value>> computed;  // every output the mode computes, from its function
};

// The SI values of the inputs used below.
constexpr double p1 = 1e6, T100 = 373.15, T450 = 450.0;

// Pairs each output with a delayed call of its library function on the same two SI arguments.
std::vector<std::pair<O, Value>> TwoArgs(
    double a, double b, std::initializer_list<std::pair<O, double(QEL_CALL*)(double, double)>> calls) {
  std::vector<std::pair<O, Value>> out;
  // The lambda copies the arguments and the function pointer, because it runs long after this
  // function has returned and its parameters are gone.
  for (auto [output, f] : calls) out.push_back({output, [=] { return f(a, b); }});
  return out;
}
std::vector<std::pair<O, Value>> OneArg(double a, std::initializer_list<std::pair<O, double(QEL_CALL*)(double)>> calls) {
  std::vector<std::pair<O, Value>> out;
  for (auto [output, f] : calls) out.push_back({output, [=] { return f(a); }});
  return out;
}
// Puts lists from different argument sets together, needed where one output comes from the
// pressure and the rest from the temperature. The fold over the comma operator appends them from
// left to right.
template <typename... Lists>
std::vector<std::pair<O, Value>> Join(Lists... lists) {
  std::vector<std::pair<O, Value>> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

// Expected outputs on the saturation line at temperature T. The functions take a temperature, so a
// mode that starts from a pressure has to convert it first. Evaporation heat and surface tension
// use the same function for water and steam.
std::vector<std::pair<O, Value>> Saturated(double T, bool steam) {
  if (steam)
    return OneArg(T, {{O::Enthalpy, qelHSST}, {O::Entropy, qelSSST}, {O::Volume, qelVSST}, {O::Cp, qelCPSST},
                      {O::Cv, qelCVSST}, {O::InternalEnergy, qelUSST}, {O::SoundVelocity, qelWSST},
                      {O::IsentropicExponent, qelKSST}, {O::ThermalConductivity, qelTHERMCONDSST},
                      {O::DynamicViscosity, qelDYNVISSST}, {O::KinematicViscosity, qelKINVISSST},
                      {O::Prandtl, qelPRANDTLESST}, {O::JouleThomson, qelJOULETHOMPSONSST},
                      {O::EvaporationHeat, qelRST}, {O::SurfaceTension, qelSURFTENT}});
  return OneArg(T, {{O::Enthalpy, qelHSWT}, {O::Entropy, qelSSWT}, {O::Volume, qelVSWT}, {O::Cp, qelCPSWT},
                    {O::Cv, qelCVSWT}, {O::InternalEnergy, qelUSWT}, {O::SoundVelocity, qelWSWT},
                    {O::IsentropicExponent, qelKSWT}, {O::ThermalConductivity, qelTHERMCONDSWT},
                    {O::DynamicViscosity, qelDYNVISSWT}, {O::KinematicViscosity, qelKINVISSWT},
                    {O::Prandtl, qelPRANDTLESWT}, {O::JouleThomson, qelJOULETHOMPSONSWT},
                    {O::EvaporationHeat, qelRST}, {O::SurfaceTension, qelSURFTENT}});
}

// The saturation temperature at 1 MPa, which modes 105 and 107 pass on to their other functions.
// It is normally computed before the first test runs.
const double kTsat1MPa = qelTSP(p1);

// The inputs are chosen so that the typed text and the SI argument describe the same state: 3000
// kJ/kg is 3e6 J/kg, 50 % is 0.5, and 176.85 °C is 450 K. Density is left out because no library
// function gives it. Modes 105 and 106 appear twice, for water and for steam.
std::vector<ModeCase> Cases() {
  return {
      {"101 (p,T)", CalcModePT, "1", "100", 0,
       TwoArgs(p1, T100, {{O::Volume, qelVPT}, {O::Enthalpy, qelHPT}, {O::Entropy, qelSPT}, {O::Cp, qelCPPT},
                          {O::Cv, qelCVPT}, {O::InternalEnergy, qelUPT}, {O::SoundVelocity, qelWPT},
                          {O::IsentropicExponent, qelKPT}, {O::ThermalConductivity, qelTHERMCONDPT},
                          {O::DynamicViscosity, qelDYNVISPT}, {O::KinematicViscosity, qelKINVISPT},
                          {O::Prandtl, qelPRANDTLEPT}, {O::JouleThomson, qelJOULETHOMPSONPT}})},
      {"102 (p,h)", CalcModePH, "1", "3000", 0,
       TwoArgs(p1, 3e6, {{O::Temperature, qelTPH}, {O::Entropy, qelSPH}, {O::Volume, qelVPH}, {O::Cp, qelCPPH},
                         {O::Cv, qelCVPH}, {O::InternalEnergy, qelUPH}, {O::SoundVelocity, qelWPH},
                         {O::IsentropicExponent, qelKPH}, {O::ThermalConductivity, qelTHERMCONDPH},
                         {O::DynamicViscosity, qelDYNVISPH}, {O::KinematicViscosity, qelKINVISPH},
                         {O::Prandtl, qelPRANDTLEPH}, {O::JouleThomson, qelJOULETHOMPSONPH},
                         {O::VapourFraction, qelXPH}})},
      {"103 (p,s)", CalcModePS, "1", "7", 0,
       TwoArgs(p1, 7e3, {{O::Enthalpy, qelHPS}, {O::Temperature, qelTPS}, {O::Volume, qelVPS}, {O::Cp, qelCPPS},
                         {O::Cv, qelCVPS}, {O::InternalEnergy, qelUPS}, {O::SoundVelocity, qelWPS},
                         {O::IsentropicExponent, qelKPS}, {O::ThermalConductivity, qelTHERMCONDPS},
                         {O::DynamicViscosity, qelDYNVISPS}, {O::KinematicViscosity, qelKINVISPS},
                         {O::Prandtl, qelPRANDTLEPS}, {O::JouleThomson, qelJOULETHOMPSONPS},
                         {O::VapourFraction, qelXPS}})},
      {"104 (h,s)", CalcModeHS, "3000", "7", 0,
       TwoArgs(3e6, 7e3, {{O::Pressure, qelPHS}, {O::Temperature, qelTHS}, {O::Volume, qelVHS}, {O::Cp, qelCPHS},
                          {O::Cv, qelCVHS}, {O::InternalEnergy, qelUHS}, {O::SoundVelocity, qelWHS},
                          {O::IsentropicExponent, qelKHS}, {O::ThermalConductivity, qelTHERMCONDHS},
                          {O::DynamicViscosity, qelDYNVISHS}, {O::KinematicViscosity, qelKINVISHS},
                          {O::Prandtl, qelPRANDTLEHS}, {O::JouleThomson, qelJOULETHOMPSONHS},
                          {O::VapourFraction, qelXHS}})},
      {"105 water", CalcModePsat, "1", "", 0,
       Join(OneArg(p1, {{O::Temperature, qelTSP}}), Saturated(kTsat1MPa, false))},
      {"105 steam", CalcModePsat, "1", "", 1,
       Join(OneArg(p1, {{O::Temperature, qelTSP}}), Saturated(kTsat1MPa, true))},
      {"106 water", CalcModeTsat, "100", "", 0, Join(OneArg(T100, {{O::Pressure, qelPST}}), Saturated(T100, false))},
      {"106 steam", CalcModeTsat, "100", "", 1, Join(OneArg(T100, {{O::Pressure, qelPST}}), Saturated(T100, true))},
      {"107 (p,x)", CalcModePX, "1", "50", 0,
       Join(OneArg(p1, {{O::Temperature, qelTSP}}),
            TwoArgs(kTsat1MPa, 0.5, {{O::Enthalpy, qelHSTX}, {O::Entropy, qelSSTX}, {O::Volume, qelVSTX},
                                     {O::Cv, qelCVSTX}, {O::InternalEnergy, qelUSTX}}))},
      {"108 (T,x)", CalcModeTX, "100", "50", 0,
       Join(OneArg(T100, {{O::Pressure, qelPST}}),
            TwoArgs(T100, 0.5, {{O::Enthalpy, qelHSTX}, {O::Entropy, qelSSTX}, {O::Volume, qelVSTX},
                                {O::Cv, qelCVSTX}, {O::InternalEnergy, qelUSTX}}))},
      {"109 metastable", CalcModeMetastable, "1", "176.85", 0,
       TwoArgs(p1, T450, {{O::Volume, qelVMSPT}, {O::Enthalpy, qelHMSPT}, {O::Entropy, qelSMSPT},
                          {O::Cp, qelCPMSPT}, {O::Cv, qelCVMSPT}, {O::InternalEnergy, qelUMSPT},
                          {O::SoundVelocity, qelWMSPT}, {O::IsentropicExponent, qelKMSPT},
                          {O::ThermalConductivity, qelTHERMCONDMSPT}, {O::DynamicViscosity, qelDYNVISMSPT},
                          {O::KinematicViscosity, qelKINVISMSPT}, {O::Prandtl, qelPRANDTLEMSPT},
                          {O::JouleThomson, qelJOULETHOMPSONMSPT}})},
  };
}

// Outputs of the output table by their numbers 1..19.
std::set<O> Numbered(std::initializer_list<std::pair<int, int>> ranges) {
  // The ranges include both ends and count from 1, while OutputAt counts from 0: {1, 14} gives the
  // table indexes 0 to 13.
  std::set<O> out;
  for (auto [first, last] : ranges)
    for (int i = first; i <= last; ++i) out.insert(OutputAt(i - 1));
  return out;
}

using ModesTest = CalculatorTest;

TEST_F(ModesTest, EveryModeShowsTheValuesOfItsFunctionsInItsRowsAndNothingElse) {
  // The rows per mode are written out by hand, so the model's own table of shown outputs is
  // checked against a second source and not against itself.
  const std::map<std::int32_t, std::set<O>> kShown = {
      {101, Numbered({{1, 14}})},
      {102, Numbered({{1, 2}, {4, 14}, {18, 19}})},
      {103, Numbered({{1, 3}, {5, 14}, {18, 19}})},
      {104, Numbered({{1, 2}, {5, 14}, {17, 19}})},
      {105, Numbered({{1, 16}, {18, 18}})},
      {106, Numbered({{1, 17}})},
      {107, Numbered({{1, 6}, {18, 18}})},
      {108, Numbered({{1, 6}, {17, 17}})},
      {109, Numbered({{1, 14}})},
  };
  for (const ModeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new model, view and log for each case: a row written by an earlier mode would otherwise no
    // longer hold the untouched mark that is checked below.
    CQELCalcModel fresh;
    FakeView screen(fresh);
    FakeLogText edit;
    fresh.Log().Attach(&edit, 65535);
    CMemorySettingsStore empty;
    fresh.LoadSettings(empty);
    fresh.State().EnableLogging = 1;
    // The steam choice is set before the switch, so the first calculation in the mode already uses
    // it.
    fresh.State().SaturationModeSteam = c.steam;
    fresh.SetRowLabels();
    fresh.SwitchMode(c.mode);
    screen.Type(InputRow::First, c.first);
    // The saturation modes have no second row to type in, and the empty text of their cases is not
    // used.
    if (HasSecondInput(c.mode)) screen.Type(InputRow::Second, c.second);

    // The shown rows are the computed outputs and the density.
    std::set<O> computed = {O::Density};
    // Density is in the set from the start, since it is derived and has no entry in the case.
    for (const auto& [output, value] : c.computed) computed.insert(output);
    EXPECT_EQ(computed, kShown.at(c.mode));

    for (const auto& [output, value] : c.computed) {
      SCOPED_TRACE(CalcString(OutputInfo(output).labelStringId));
      // This calls the library again with the same arguments as the model, so the comparison below
      // can be exact and needs no tolerance.
      const double expected = value();
      // The error has to be read before another library call is made, because it describes the
      // last call.
      const std::string error = qelGETLASTERROR() ? qelGETLASTERRORDESCRIPTION() : "";
      const CalcResult& result = fresh.State().Result(output);
      EXPECT_EQ(result.value, expected);
      EXPECT_EQ(result.error, error);
      const DisplayUnit unit = kDefaultDisplay[Index(output)];
      // A failed output shows its error text in place of a number. Otherwise the SI value goes
      // through the default unit and is cut to four digits, for example 3e6 J/kg to 3000 kJ/kg.
      EXPECT_EQ(screen.Shown(output), error.empty() ? FormatSignificant((expected - unit.b) / unit.a, 4) : error);
    }
    const double v = fresh.State().Result(O::Volume).value;
    EXPECT_EQ(fresh.State().Result(O::Density).value, 1 / v);
    EXPECT_EQ(screen.Shown(O::Density), FormatSignificant(1 / v, 4));

    // Rows of other modes are neither written nor logged: the result lines are those of the
    // shown outputs, in the order of the output table.
    for (int i = 0; i < kOutputCount; ++i) {
      const bool shown = IsOutputShown(c.mode, OutputAt(i));
      EXPECT_EQ(shown, kShown.at(c.mode).count(OutputAt(i)) == 1) << i + 1;
      if (!shown) {
        // The mark is what the view holds before a first write, so finding it shows that the model
        // left the row alone and did not merely blank it.
        EXPECT_EQ(screen.Shown(OutputAt(i)), kUntouched) << i + 1;
      }
    }
    // The old lines are dropped by assigning to the same object, so the log's pointer to it stays
    // valid.
    edit = FakeLogText();
    fresh.ShowResults();
    std::vector<std::string> lines = edit.Lines();
    ASSERT_EQ(lines.size(), kShown.at(c.mode).size());
    auto line = lines.begin();
    // The set iterates in the order of the enumeration, which must match the output table for the
    // lines to pair up.
    for (O output : kShown.at(c.mode)) {
      // The label is taken for the mode, because pressure and temperature have the saturation
      // wording in the log of modes 105 to 108.
      const std::string label = "\t" + CalcString(LogLabelStringId(c.mode, output)) + " ";
      EXPECT_EQ(line->substr(0, label.size()), label);
      ++line;
    }
    EXPECT_EQ(HasSecondInput(c.mode), c.mode != 105 && c.mode != 106);
    EXPECT_EQ(HasSaturationChoice(c.mode), c.mode == 105 || c.mode == 106);
  }
}

TEST_F(ModesTest, FirstStartShowsFourteenOutputsAtOneMegapascalAndHundredDegrees) {
  Start();
  EXPECT_EQ(model.CalcModeInUse(), CalcModePT);
  EXPECT_EQ(view.inputs[0].text, "1.");
  EXPECT_EQ(view.inputs[1].text, "100.");
  EXPECT_EQ(view.InputUnit(InputRow::First), "MPa");
  EXPECT_EQ(view.InputUnit(InputRow::Second), "\xB0" "C");
  EXPECT_EQ(model.State().Result(O::Enthalpy).value, qelHPT(1e6, 373.15));
  EXPECT_EQ(view.Shown(O::Enthalpy), FormatSignificant(qelHPT(1e6, 373.15) / 1000, 4));
  // The fixed text is a second anchor: the check above uses the library and the formatter on both
  // sides and would not notice an error they share.
  EXPECT_EQ(view.Shown(O::Enthalpy), "419.8");
  int written = 0;
  // The comparison counts as 0 or 1, so the sum is the number of rows that were written, one for
  // each output shown in (p,T).
  for (const FakeView::Row& row : view.outputs) written += row.text != kUntouched;
  EXPECT_EQ(written, 14);
}

// Reading stops at the first character that cannot continue a number: "3abc" gives 3, "1e" gives
// 1, and "1,2,3" becomes 1.2 because the second separator ends it. With no digits the value is 0.
TEST_F(ModesTest, CommaReadsAsDecimalPointAndTextsReadAsTheirNumericPrefix) {
  Start();
  struct Typed {
    const char* text;
    double pressure;  // Pa
  } const kTyped[] = {
      {"1,5", 1.5e6}, {"1.5", 1.5e6}, {"  2", 2e6}, {"3abc", 3e6}, {"2,5e-1", 0.25e6}, {"+4", 4e6},
      {"1e", 1e6},    {"abc", 0},     {"", 0},      {"-", 0},      {"1,2,3", 1.2e6},   {".5", 0.5e6},
  };
  for (const Typed& t : kTyped) {
    SCOPED_TRACE(t.text);
    // Neighbouring entries such as "1,5" and "1.5" read as the same number, so the second one
    // starts no calculation and the checks see the results of the first.
    view.Type(InputRow::First, t.text);
    EXPECT_EQ(model.State().m_firstInputSi, t.pressure);
    EXPECT_EQ(model.State().Result(O::Enthalpy).value, qelHPT(t.pressure, 373.15));
  }
}

TEST_F(ModesTest, AFailedSaturationTemperatureIsCopiedIntoEveryShownOutputOfModes105And107) {
  // These two modes turn the pressure into a saturation temperature first and need it for their
  // other outputs. If that step fails, there is nothing to call the other functions with, so they
  // take its error.
  for (std::int32_t mode : {CalcModePsat, CalcModePX}) {
    SCOPED_TRACE(mode);
    CQELCalcModel fresh;
    FakeView screen(fresh);
    CMemorySettingsStore empty;
    fresh.LoadSettings(empty);
    fresh.SetRowLabels();
    fresh.SwitchMode(mode);
    screen.Type(InputRow::First, "30");  // above the critical pressure
    const std::string error = fresh.State().Result(O::Temperature).error;
    ASSERT_FALSE(error.empty());
    // -1 is the library's value for a failed call and is stored as it came; the error text is what
    // marks the failure.
    EXPECT_EQ(fresh.State().Result(O::Temperature).value, -1);
    // The failing call is repeated by the test so that the library's last description is the one
    // for this function and this pressure.
    qelTSP(30e6);
    EXPECT_EQ(error, qelGETLASTERRORDESCRIPTION());
    for (int i = 0; i < kOutputCount; ++i)
      if (IsOutputShown(mode, OutputAt(i))) {
        EXPECT_EQ(screen.Shown(OutputAt(i)), error) << i + 1;
      }
    // Mode 107 does not compute these two outputs, so the copied error must not reach their rows
    // either.
    if (mode == CalcModePX) {
      EXPECT_EQ(screen.Shown(O::Cp), kUntouched);
      EXPECT_EQ(screen.Shown(O::ThermalConductivity), kUntouched);
    }
  }
}

TEST_F(ModesTest, LibraryErrorsShowTheDescriptionInTheirOwnRowOnly) {
  Start();
  view.Type(InputRow::First, "200");  // 200 MPa: above the (p,T) range, every call fails
  // A reference to the stored result: it must be bound after the typing or before, but it is read
  // here ahead of the next calculation, which would change what it shows.
  const CalcResult& h = model.State().Result(O::Enthalpy);
  EXPECT_EQ(h.value, -1);
  EXPECT_EQ(h.error, "2. Parameters are out of range.");
  EXPECT_EQ(view.Shown(O::Enthalpy), h.error);
  EXPECT_EQ(view.Shown(O::Density), h.error);  // through v

  // Two-phase transport in mode 102 is refused with check-range mode on; the other rows of
  // the same state are computed.
  model.SwitchMode(CalcModePH);
  view.Type(InputRow::First, "1");
  // At 1 MPa this enthalpy gives a mixture of water and steam, where the library has a volume and
  // a vapour fraction but refuses the thermal conductivity.
  view.Type(InputRow::Second, "1500");
  EXPECT_EQ(model.State().Result(O::ThermalConductivity).error, "2. Parameters are out of range.");
  EXPECT_EQ(model.State().Result(O::Volume).error, "");
  EXPECT_EQ(model.State().Result(O::VapourFraction).value, qelXPH(1e6, 1.5e6));
}

// The volume's error is looked at before its value: the -1 of a failed call would otherwise give a
// density of -1. A zero volume without an error gets its own text, and both failures leave the
// density at 0. The plain case is 1 / 0.5 = 2.
TEST(DensityFromVolume, IsTheReciprocalOrTheVolumesErrorOrDivisionByZero) {
  struct Case {
    CalcResult volume;
    CalcResult density;
  } const kCases[] = {
      {{0.5, ""}, {2.0, ""}},
      {{-1, "2. Parameters are out of range."}, {0.0, "2. Parameters are out of range."}},
      {{0.0, ""}, {0.0, "Error: division by zero."}},
  };
  for (const Case& c : kCases) {
    CalcResult density;
    DeriveDensity(c.volume, density);
    EXPECT_EQ(density.value, c.density.value);
    EXPECT_EQ(density.error, c.density.error);
  }
}

}  // namespace
}  // namespace qelcalc::test
