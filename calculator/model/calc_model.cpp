// What the main window's events do: reading the inputs, the library calls of each mode,
// showing and logging results, remembering inputs across mode changes.
#include "calc_model.h"

#include <cmath>

#include "calc_ids.h"
#include "calc_library.h"
#include "calc_text.h"

namespace qelcalc {
namespace {

// 2^-52: the last numbers read from the input edits before any was read.
constexpr double kNoInputRead = 2.220446049250313e-16;

// Null object that View() returns while m_view is null: reads give empty text and writes are
// dropped, so the model's methods need no check for a view.
class CNullView : public ICalcView {
 public:
  std::string InputText(InputRow) override { return {}; }
  void SetInputText(InputRow, const std::string&) override {}
  std::string InputUnit(InputRow) override { return {}; }
  void SetInputUnits(InputRow, const ComboContents&) override {}
  void SetInputLabel(InputRow, const std::string&) override {}
  std::string OutputUnit(CalcOutput) override { return {}; }
  void SetOutputUnits(CalcOutput, const ComboContents&) override {}
  void SetOutputLabel(CalcOutput, const std::string&) override {}
  void SetOutputText(CalcOutput, const std::string&) override {}
  void UpdateControls() override {}
};

// --- Library calls of the modes --------------------------------------------------------

struct Call2 {
  // The slot in the state that Run overwrites with the function's value and error text.
  CalcOutput output;
  LibraryFunction2 function;
};
// One-argument counterpart of Call2, for the saturation functions of a temperature.
struct Call1 {
  CalcOutput output;
  LibraryFunction1 function;
};

using O = CalcOutput;
// The arguments are SI values in the order of the input rows, here Pa and K. Outputs that a mode's
// table leaves out keep what an earlier calculation stored, so a table has to cover what its mode
// shows, apart from the density, which is derived from the volume.
const Call2 kCallsPT[] = {
    {O::Volume, qelVPT}, {O::Enthalpy, qelHPT}, {O::Entropy, qelSPT}, {O::Cp, qelCPPT}, {O::Cv, qelCVPT},
    {O::InternalEnergy, qelUPT}, {O::SoundVelocity, qelWPT}, {O::IsentropicExponent, qelKPT},
    {O::ThermalConductivity, qelTHERMCONDPT}, {O::DynamicViscosity, qelDYNVISPT},
    {O::KinematicViscosity, qelKINVISPT}, {O::Prandtl, qelPRANDTLEPT}, {O::JouleThomson, qelJOULETHOMPSONPT},
};
// Unlike the (p,T) table this one includes the vapour fraction, because a (p,h) pair can lie in
// the two-phase region, where p and T alone do not fix the state.
const Call2 kCallsPH[] = {
    {O::Temperature, qelTPH}, {O::Entropy, qelSPH}, {O::Volume, qelVPH}, {O::Cp, qelCPPH}, {O::Cv, qelCVPH},
    {O::InternalEnergy, qelUPH}, {O::SoundVelocity, qelWPH}, {O::IsentropicExponent, qelKPH},
    {O::ThermalConductivity, qelTHERMCONDPH}, {O::DynamicViscosity, qelDYNVISPH},
    {O::KinematicViscosity, qelKINVISPH}, {O::Prandtl, qelPRANDTLEPH}, {O::JouleThomson, qelJOULETHOMPSONPH},
    {O::VapourFraction, qelXPH},
};
const Call2 kCallsPS[] = {
    {O::Enthalpy, qelHPS}, {O::Temperature, qelTPS}, {O::Volume, qelVPS}, {O::Cp, qelCPPS}, {O::Cv, qelCVPS},
    {O::InternalEnergy, qelUPS}, {O::SoundVelocity, qelWPS}, {O::IsentropicExponent, qelKPS},
    {O::ThermalConductivity, qelTHERMCONDPS}, {O::DynamicViscosity, qelDYNVISPS},
    {O::KinematicViscosity, qelKINVISPS}, {O::Prandtl, qelPRANDTLEPS}, {O::JouleThomson, qelJOULETHOMPSONPS},
    {O::VapourFraction, qelXPS},
};
// Enthalpy is the first argument and entropy the second, so pressure and temperature are both
// results here.
const Call2 kCallsHS[] = {
    {O::Pressure, qelPHS}, {O::Temperature, qelTHS}, {O::Volume, qelVHS}, {O::Cp, qelCPHS}, {O::Cv, qelCVHS},
    {O::InternalEnergy, qelUHS}, {O::SoundVelocity, qelWHS}, {O::IsentropicExponent, qelKHS},
    {O::ThermalConductivity, qelTHERMCONDHS}, {O::DynamicViscosity, qelDYNVISHS},
    {O::KinematicViscosity, qelKINVISHS}, {O::Prandtl, qelPRANDTLEHS}, {O::JouleThomson, qelJOULETHOMPSONHS},
    {O::VapourFraction, qelXHS},
};
// Fills the same thirteen outputs as kCallsPT, but through the library's separate metastable
// functions.
const Call2 kCallsMetastable[] = {
    {O::Enthalpy, qelHMSPT}, {O::Entropy, qelSMSPT}, {O::Volume, qelVMSPT}, {O::Cp, qelCPMSPT},
    {O::Cv, qelCVMSPT}, {O::InternalEnergy, qelUMSPT}, {O::SoundVelocity, qelWMSPT},
    {O::IsentropicExponent, qelKMSPT}, {O::ThermalConductivity, qelTHERMCONDMSPT},
    {O::DynamicViscosity, qelDYNVISMSPT}, {O::KinematicViscosity, qelKINVISMSPT}, {O::Prandtl, qelPRANDTLEMSPT},
    {O::JouleThomson, qelJOULETHOMPSONMSPT},
};
// Wet steam by (T, x), modes 107 and 108.
const Call2 kCallsTX[] = {
    {O::Enthalpy, qelHSTX}, {O::Entropy, qelSSTX}, {O::Volume, qelVSTX}, {O::Cv, qelCVSTX},
    {O::InternalEnergy, qelUSTX},
};
// The saturation line by temperature (modes 105 and 106, after the first call): the
// evaporation heat and the surface tension, then saturated water or saturated steam.
const Call1 kCallsSaturationLine[] = {{O::EvaporationHeat, qelRST}, {O::SurfaceTension, qelSURFTENT}};
// Has to list the same outputs as kCallsSteam: when mode 105 finds no saturation temperature, it
// spreads the error through this table whichever of the two tabs is selected.
const Call1 kCallsWater[] = {
    {O::Enthalpy, qelHSWT}, {O::Entropy, qelSSWT}, {O::Volume, qelVSWT}, {O::Cp, qelCPSWT}, {O::Cv, qelCVSWT},
    {O::InternalEnergy, qelUSWT}, {O::SoundVelocity, qelWSWT}, {O::IsentropicExponent, qelKSWT},
    {O::ThermalConductivity, qelTHERMCONDSWT}, {O::DynamicViscosity, qelDYNVISSWT},
    {O::KinematicViscosity, qelKINVISSWT}, {O::Prandtl, qelPRANDTLESWT}, {O::JouleThomson, qelJOULETHOMPSONSWT},
};
const Call1 kCallsSteam[] = {
    {O::Enthalpy, qelHSST}, {O::Entropy, qelSSST}, {O::Volume, qelVSST}, {O::Cp, qelCPSST}, {O::Cv, qelCVSST},
    {O::InternalEnergy, qelUSST}, {O::SoundVelocity, qelWSST}, {O::IsentropicExponent, qelKSST},
    {O::ThermalConductivity, qelTHERMCONDSST}, {O::DynamicViscosity, qelDYNVISSST},
    {O::KinematicViscosity, qelKINVISSST}, {O::Prandtl, qelPRANDTLESST}, {O::JouleThomson, qelJOULETHOMPSONSST},
};

// Taking the table by reference lets N be deduced from it. Each call stores its own value and
// error, so one refused property leaves the others in the table usable.
template <std::size_t N>
void Run(const Call2 (&calls)[N], double a, double b, CQELCalcState& state) {
  for (const Call2& call : calls) CallLibrary2(call.function, a, b, state.Result(call.output));
}
template <std::size_t N>
void Run(const Call1 (&calls)[N], double a, CQELCalcState& state) {
  for (const Call1& call : calls) CallLibrary1(call.function, a, state.Result(call.output));
}
// Sets only the error and leaves the old value in place, which is enough because ShowResult looks
// at the error first. The callers pass a reference to the Temperature slot's error; none of the
// tables used this way contains Temperature, so the source is not overwritten during the loop.
template <std::size_t N>
void CopyError(const Call1 (&calls)[N], const std::string& error, CQELCalcState& state) {
  for (const Call1& call : calls) state.Result(call.output).error = error;
}
template <std::size_t N>
void CopyError(const Call2 (&calls)[N], const std::string& error, CQELCalcState& state) {
  for (const Call2& call : calls) state.Result(call.output).error = error;
}

// Saturation properties at the temperature T (mode 106 after its first call).
void RunSaturation(double T, CQELCalcState& state) {
  // These two depend on the temperature alone and are computed for either tab; the branch after
  // them picks the side of the saturation line.
  Run(kCallsSaturationLine, T, state);
  if (state.SaturationModeSteam) Run(kCallsSteam, T, state);
  else Run(kCallsWater, T, state);
}

// --- Remembered inputs -----------------------------------------------------------------

// Modes that share a row's remembered value and unit.
struct InputFamily {
  InputRow row;
  std::initializer_list<std::int32_t> modes;
  // Pointers to members let SaveInputs and LoadInputs handle all families in one loop. The value
  // is the number as typed, in the unit stored beside it, not in SI.
  double CQELCalcState::*value;
  std::string CQELCalcState::*unit;
  int labelStringId;
  UnitQuantity quantity;
};

// Each mode from 101 to 109 has exactly one first-row family. The second row has none for 105 and
// 106, which take a single input. Families may share storage: the temperature of mode 101's second
// row is the same member as that of 106's first row, so it follows the user between rows. Mode 109
// keeps its own values but shares the units.
const InputFamily kFamilies[] = {
    {InputRow::First, {101, 102, 103, 105, 107}, &CQELCalcState::InputPressure, &CQELCalcState::InputPressureUnit,
     IDS_LABEL_PRESSURE, UnitQuantity::Pressure},
    {InputRow::First, {109}, &CQELCalcState::InputMSPressure, &CQELCalcState::InputPressureUnit, IDS_LABEL_PRESSURE,
     UnitQuantity::Pressure},
    {InputRow::First, {106, 108}, &CQELCalcState::InputTemperature, &CQELCalcState::InputTemperatureUnit,
     IDS_LABEL_TEMPERATURE, UnitQuantity::Temperature},
    {InputRow::First, {104}, &CQELCalcState::InputEnthalpy, &CQELCalcState::InputEnthalpyUnit, IDS_LABEL_ENTHALPY,
     UnitQuantity::Enthalpy},
    {InputRow::Second, {101}, &CQELCalcState::InputTemperature, &CQELCalcState::InputTemperatureUnit,
     IDS_LABEL_TEMPERATURE, UnitQuantity::Temperature},
    {InputRow::Second, {109}, &CQELCalcState::InputMSTemperature, &CQELCalcState::InputTemperatureUnit,
     IDS_LABEL_TEMPERATURE, UnitQuantity::Temperature},
    {InputRow::Second, {102}, &CQELCalcState::InputEnthalpy, &CQELCalcState::InputEnthalpyUnit, IDS_LABEL_ENTHALPY,
     UnitQuantity::Enthalpy},
    {InputRow::Second, {103, 104}, &CQELCalcState::InputEntropy, &CQELCalcState::InputEntropyUnit, IDS_LABEL_ENTROPY,
     UnitQuantity::Entropy},
    {InputRow::Second, {107, 108}, &CQELCalcState::InputX, &CQELCalcState::InputXUnit, IDS_LABEL_VAPOR_FRACTION,
     UnitQuantity::VapourFraction},
};

bool InFamily(const InputFamily& family, std::int32_t mode) {
  for (std::int32_t m : family.modes)
    if (m == mode) return true;
  return false;
}

// Returns null when the row has no family in this mode, as for the second row in modes 105 and
// 106.
const InputFamily* FamilyOf(InputRow row, std::int32_t mode) {
  for (const InputFamily& family : kFamilies)
    if (family.row == row && InFamily(family, mode)) return &family;
  return nullptr;
}

// Doubled blanks become one and the blank before ')' goes, so that a value of the blank
// unit leaves no unit text in its parentheses.
std::string TidyBlanks(const std::string& line) { return ReplaceAll(ReplaceAll(line, "  ", " "), " )", ")"); }

// With a blank unit text, blanks remain before the ')'; both callers pass the finished line
// through TidyBlanks to remove them.
std::string SiPart(double si, int siUnitStringId, int digits) {
  return " (" + FormatSignificant(si, digits) + " " + CalcString(siUnitStringId) + ")";
}

// One shared instance is enough because the null view holds no state.
ICalcView& NullView() {
  static CNullView view;
  return view;
}

}  // namespace

// The log keeps a reference to m_state, where it reads EnableLogging and clears the pending
// overflow warning.
CQELCalcModel::CQELCalcModel() : m_log(m_state) {
  // Even an input of exactly 0 differs from this start value, so the first text change of each row
  // leads to a calculation.
  m_lastInput[0] = m_lastInput[1] = kNoInputRead;
}

// The range-check and tolerance settings live in the library and are asked for each time, so the
// model holds no copy that could go out of step.
bool CQELCalcModel::CheckRangeModeOn() const { return qelGETCHECKRANGEMODE() != 0; }
bool CQELCalcModel::ToleranceModeOn() const { return qelGETTOLERANCEMODE() != 0; }
double CQELCalcModel::LibraryTolerance() const { return qelGETTOLERANCE(); }

ICalcView& CQELCalcModel::View() { return m_view ? *m_view : NullView(); }

void CQELCalcModel::LoadSettings(ISettingsStore& store) {
  // Forgets the numbers read before, so the next text change is not mistaken for a repeat of one
  // made under the old settings.
  m_lastInput[0] = m_lastInput[1] = kNoInputRead;
  m_state.LoadSettings(store);
}

void CQELCalcModel::SetRowLabels() {
  for (int i = 0; i < kOutputCount; ++i) {
    const auto output = static_cast<CalcOutput>(i);
    const CalcOutputInfo& info = OutputInfo(output);
    View().SetOutputLabel(output, CalcString(info.labelStringId));
    // Fills the combo from the quantity's unit list with the stored unit of this output
    // preselected; several outputs can share one list and still differ in their units.
    View().SetOutputUnits(output, m_state.UnitList(info.quantity).FillCombo(m_state.OutputUnit(output)));
  }
}

void CQELCalcModel::SwitchMode(std::int32_t mode) {
  if (!IsCalcMode(mode)) return;
  // While this is set, OnInputTextChanged ignores notifications. LoadInputs rewrites the rows one
  // at a time, and a calculation in between would combine a new first input with an old second
  // one.
  m_switching = true;
  m_state.m_calcMode = mode;
  View().UpdateControls();
  // Must run before LoadInputs, while the edits still hold the previous mode's inputs. Going from
  // 101 to 106, it stores the pressure of row one and the temperature of row two; LoadInputs then
  // puts that temperature into row one.
  SaveInputs();
  LoadInputs();
  Calculate();
  // Updated only now because SaveInputs and LoadInputs both compare the previous mode with the new
  // one to find the rows that change.
  m_state.m_previousCalcMode = mode;
  {
    // The batch ends with this inner scope, so the text reaches the log while m_switching is still
    // set.
    CLogBatch batch(m_log);
    LogInputs();
    ShowResults();
  }
  m_switching = false;
}

void CQELCalcModel::RecalculateAndLog() {
  // Comes before the logging because LogInputs prints the SI inputs that Calculate stores, and
  // ShowResults prints its results.
  Calculate();
  CLogBatch batch(m_log);
  LogInputs();
  ShowResults();
}

void CQELCalcModel::OnInputTextChanged(InputRow row) {
  if (m_switching) return;
  const double number = ReadInputNumber(View().InputText(row));
  double& last = m_lastInput[row == InputRow::First ? 0 : 1];
  // Compares numbers, not texts: changing 1.5 to 1.50 neither recalculates nor adds lines to the
  // log.
  if (number == last) return;
  last = number;
  RecalculateAndLog();
}

// Does not compare with the last number: the same number in another unit is a different SI value.
void CQELCalcModel::OnInputUnitChanged(InputRow) { RecalculateAndLog(); }

void CQELCalcModel::OnUpDown(InputRow row, int step) {
  // The step is one whole unit of whatever unit is selected: 273.15 K goes to 274.15 K.
  const double value = ReadInputNumber(View().InputText(row)) + step;
  // Uses 15 digits rather than the displayed count, so stepping does not round the user's input.
  // Only the edit is written here; recalculating is left to OnInputTextChanged.
  View().SetInputText(row, FormatSignificant(value, 15));
}

// Results are stored in SI, so another unit needs only a new conversion and no library call.
// ShowResult also logs the converted line.
void CQELCalcModel::OnOutputUnitChanged(CalcOutput output) { ShowResult(output); }

void CQELCalcModel::OnSaturationTabChanged() {
  // Flips the stored side instead of asking which tab is selected, so this has to be called
  // exactly once for each change of tab.
  m_state.SaturationModeSteam = m_state.SaturationModeSteam ? 0 : 1;
  RecalculateAndLog();
}

void CQELCalcModel::ToggleCheckRangeMode() {
  // The setting decides which states the library refuses, so the stored results are out of date
  // after it and are calculated again. The inputs have not changed and are not logged again.
  qelSETCHECKRANGEMODE(qelGETCHECKRANGEMODE() ? 0 : 1);
  View().UpdateControls();
  Calculate();
  ShowResults();
}

void CQELCalcModel::ToggleToleranceMode() {
  qelSETTOLERANCEMODE(qelGETTOLERANCEMODE() ? 0 : 1);
  View().UpdateControls();
  Calculate();
  ShowResults();
}

void CQELCalcModel::ToggleShowLogWindow() {
  m_state.ShowLogWindow = m_state.ShowLogWindow ? 0 : 1;
  View().UpdateControls();
}

void CQELCalcModel::ToggleEnableLogging() {
  // Lines that arrive while logging is off are dropped by AppendLine, so turning it on again does
  // not bring them back.
  m_state.EnableLogging = m_state.EnableLogging ? 0 : 1;
  View().UpdateControls();
}

void CQELCalcModel::ToggleShowValuesInSI() {
  m_state.ShowValuesInSI = m_state.ShowValuesInSI ? 0 : 1;
  {
    // Nothing is recalculated: the SI inputs and results are already stored, and only the log
    // lines gain or lose their part in parentheses.
    CLogBatch batch(m_log);
    LogInputs();
    ShowResults();
  }
  View().UpdateControls();
}

void CQELCalcModel::ChangeTolerance(double tolerance) {
  // An unchanged tolerance returns early, so confirming the same value does not repeat the whole
  // block in the log.
  if (tolerance == qelGETTOLERANCE()) return;
  qelSETTOLERANCE(tolerance);
  View().UpdateControls();
  RecalculateAndLog();
}

void CQELCalcModel::ChangeDisplayedDigits(double digits) {
  // The dialog admits 1..15; the count is the number truncated toward zero.
  if (!(digits >= 1 && digits < 16)) return;
  // The test above is written as a negation so that NaN is turned away too. The cast therefore
  // gets a number from 1 to below 16: 6.9 gives 6 and 15.9 gives 15.
  const auto count = static_cast<std::int32_t>(std::trunc(digits));
  if (count == m_state.DisplayedDigitsCount) return;
  m_state.DisplayedDigitsCount = count;
  View().UpdateControls();
  CLogBatch batch(m_log);
  LogInputs();
  ShowResults();
}

void CQELCalcModel::SaveOnClose(ISettingsStore& store, const std::optional<CalcRect>& logWindowRect) {
  for (int i = 0; i < kOutputCount; ++i) {
    const auto output = static_cast<CalcOutput>(i);
    // The view is the source here because OnOutputUnitChanged does not write a newly chosen unit
    // to the state; without this loop those choices would not be saved.
    m_state.OutputUnit(output) = View().OutputUnit(output);
  }
  // Kept aside because m_calcMode is overwritten below, while SaveSettings still needs the mode
  // the user was in.
  const std::int32_t modeInUse = m_state.m_calcMode;
  m_state.m_previousCalcMode = m_state.m_calcMode;
  // Treats closing as one more mode switch, so that SaveInputs stores the rows of the mode in use.
  // It relies on CalcModeClosing being in no family's list; a row whose family held both modes
  // would be skipped.
  m_state.m_calcMode = CalcModeClosing;
  SaveInputs();
  // Without a rectangle the one already in the state is kept and saved again.
  if (logWindowRect) m_state.m_logWindowRect = *logWindowRect;
  m_state.SaveSettings(store, modeInUse);
}

// Reads both inputs, converts them to SI and runs the calls of the current mode, leaving a value
// in SI and an error text for each output. It displays and logs nothing, which is why callers
// follow it with ShowResults.
void CQELCalcModel::Calculate() {
  const std::int32_t mode = m_state.m_calcMode;
  if (!IsCalcMode(mode)) return;
  const double first = ReadInputNumber(View().InputText(InputRow::First));
  const double second = ReadInputNumber(View().InputText(InputRow::Second));
  m_state.Result(O::Volume).error.clear();

  auto toSi = [&](InputRow row, double value) {
    // The unit is looked up by the name shown in the combo, in the list of the quantity that this
    // row has in this mode.
    return m_state.UnitList(InputQuantity(mode, row)).SelectedUnit(View().InputUnit(row)).ToSi(value);
  };
  const double a = toSi(InputRow::First, first);
  // With a single input the second row has no quantity to convert by. The raw number is only
  // stored, since the saturation calls of modes 105 and 106 do not use b.
  const double b = HasSecondInput(mode) ? toSi(InputRow::Second, second) : second;
  // Kept so that LogInputs can print the SI values these results were calculated from.
  m_state.m_firstInputSi = a;
  m_state.m_secondInputSi = b;

  switch (mode) {
    case CalcModePT: Run(kCallsPT, a, b, m_state); break;
    case CalcModePH: Run(kCallsPH, a, b, m_state); break;
    case CalcModePS: Run(kCallsPS, a, b, m_state); break;
    case CalcModeHS: Run(kCallsHS, a, b, m_state); break;
    case CalcModeMetastable: Run(kCallsMetastable, a, b, m_state); break;
    case CalcModePsat: {
      // Without a saturation temperature nothing else is computed: every shown output
      // carries its error.
      const double T = CallLibrary1(qelTSP, a, m_state.Result(O::Temperature));
      const std::string& error = m_state.Result(O::Temperature).error;
      if (!error.empty()) {
        // The water table also serves the steam tab, because both list the same outputs.
        CopyError(kCallsWater, error, m_state);
        CopyError(kCallsSaturationLine, error, m_state);
      } else {
        RunSaturation(T, m_state);
      }
      break;
    }
    case CalcModeTsat:
      CallLibrary1(qelPST, a, m_state.Result(O::Pressure));
      // Unlike mode 105 there is no early exit: the temperature is the input itself, so each
      // function can judge it and leave its own error.
      RunSaturation(a, m_state);
      break;
    case CalcModePX: {
      // The wet steam functions take temperature and vapour fraction, so the pressure is first
      // turned into its saturation temperature. If that fails, T holds no temperature and its
      // error is copied instead of calling them.
      const double T = CallLibrary1(qelTSP, a, m_state.Result(O::Temperature));
      const std::string& error = m_state.Result(O::Temperature).error;
      if (!error.empty()) CopyError(kCallsTX, error, m_state);
      else Run(kCallsTX, T, b, m_state);
      break;
    }
    case CalcModeTX:
      CallLibrary1(qelPST, a, m_state.Result(O::Pressure));
      Run(kCallsTX, a, b, m_state);
      break;
    default: break;
  }

  // Must follow the switch, since it reads the volume just stored. Each table used above with two
  // inputs, and both saturation tables, contain Volume, so the density matches the current mode
  // and inherits the volume's error.
  DeriveDensity(m_state.Result(O::Volume), m_state.Result(O::Density));
}

void CQELCalcModel::ShowResults() {
  // Inside a caller's batch this only raises the level, and the text goes out when the outermost
  // batch closes. Called alone, as after a toggle, it makes the results one edit operation.
  CLogBatch batch(m_log);
  for (int i = 0; i < kOutputCount; ++i)
    if (IsOutputShown(m_state.m_calcMode, static_cast<CalcOutput>(i))) ShowResult(static_cast<CalcOutput>(i));
}

void CQELCalcModel::ShowResult(CalcOutput output) {
  const CalcOutputInfo& info = OutputInfo(output);
  const CalcResult& result = m_state.Result(output);
  // The log label depends on the mode as well as the output, so it is not taken from the row label
  // in OutputInfo.
  std::string line = "\t" + CalcString(LogLabelStringId(m_state.m_calcMode, output)) + " ";
  if (!result.error.empty()) {
    // The error text takes the place of the number, and the log line then gets neither a unit nor
    // an SI part, as the stored value is not a valid result.
    View().SetOutputText(output, result.error);
    line += result.error;
  } else {
    const std::string unitName = View().OutputUnit(output);
    const CQELCalcUnit& unit = m_state.UnitList(info.quantity).SelectedUnit(unitName);
    // Converts from SI for display only: 2.5e6 J/kg becomes 2500 with kJ/kg selected, while
    // result.value stays as it is.
    const std::string shown = FormatSignificant(unit.FromSi(result.value), m_state.DisplayedDigitsCount);
    View().SetOutputText(output, shown);
    line += shown + " " + unitName;
    if (m_state.ShowValuesInSI)
      line = TidyBlanks(line + SiPart(result.value, SiUnitStringId(info.quantity), m_state.DisplayedDigitsCount));
  }
  m_log.AppendLine(line);
}

void CQELCalcModel::LogInputs() {
  const std::int32_t mode = m_state.m_calcMode;
  if (!IsCalcMode(mode)) return;
  CLogBatch batch(m_log);
  // The mode number doubles as the string id of its name, so mode 101 prints string 101.
  m_log.AppendLine(CalcString(IDS_CALCULATION_MODE) + CalcString(mode));
  // The second line loses its doubled blanks even without SI values (the blank unit of the
  // vapour fraction); the first only with them.
  auto inputLine = [&](InputRow row, double si, bool tidyAlways) {
    const InputFamily* family = FamilyOf(row, mode);
    // The number is the user's own text, unrounded; only the SI part is formatted with the
    // displayed digit count.
    std::string line = "\t" + CalcString(family ? family->labelStringId : 0) + " " + View().InputText(row) + " " +
                       View().InputUnit(row);
    if (m_state.ShowValuesInSI) line += SiPart(si, SiUnitStringId(InputQuantity(mode, row)), m_state.DisplayedDigitsCount);
    return (m_state.ShowValuesInSI || tidyAlways) ? TidyBlanks(line) : line;
  };
  m_log.AppendLine(inputLine(InputRow::First, m_state.m_firstInputSi, false));
  if (HasSecondInput(mode))
    m_log.AppendLine(inputLine(InputRow::Second, m_state.m_secondInputSi, true));
  else
    m_log.AppendLine("\t" + CalcString(m_state.SaturationModeSteam ? IDS_STEAM : IDS_WATER));
}

// Stores the rows whose meaning changes between the previous and the current mode. From 101 to 102
// the first row is a pressure in both, so it is left alone and only the temperature of the second
// row is stored.
void CQELCalcModel::SaveInputs() {
  const std::int32_t previous = m_state.m_previousCalcMode;
  const std::int32_t mode = m_state.m_calcMode;
  if (mode == CalcModeNone) return;
  for (const InputFamily& family : kFamilies) {
    if (!InFamily(family, previous) || InFamily(family, mode)) continue;
    // Stored in the shown unit together with that unit's name, so no conversion back from SI can
    // alter what the user typed.
    m_state.*family.value = ReadInputNumber(View().InputText(family.row));
    m_state.*family.unit = View().InputUnit(family.row);
  }
}

// Mirror of SaveInputs: fills only the rows that take on a new meaning in the current mode. When
// the previous mode belongs to no family, all rows of the current mode are filled.
void CQELCalcModel::LoadInputs() {
  const std::int32_t previous = m_state.m_previousCalcMode;
  const std::int32_t mode = m_state.m_calcMode;
  for (const InputFamily& family : kFamilies) {
    if (!InFamily(family, mode) || InFamily(family, previous)) continue;
    // The remembered unit is selected along with its number; restoring only one of them would
    // change the physical value of the input.
    View().SetInputUnits(family.row, m_state.UnitList(family.quantity).FillCombo(m_state.*family.unit));
    View().SetInputLabel(family.row, CalcString(family.labelStringId));
    View().SetInputText(family.row, FormatSignificant(m_state.*family.value, m_state.DisplayedDigitsCount));
  }
}

CalcRect LogWindowPlacement(const CalcRect& saved, const CalcRect& created, const std::optional<CalcRect>& mainWindow) {
  // A saved rectangle that is not empty wins. Without a main window there is nothing to place
  // against, so the saved one is returned even when empty.
  if (!saved.IsEmpty() || !mainWindow) return saved;
  // From 101 upward the strip above the main window is at least 91 high; with less room the
  // rectangle the window was created with is used.
  if (mainWindow->top < 101) return created;
  CalcRect rect;
  rect.left = 0;
  rect.top = 0;
  rect.right = 200;
  // Leaves a gap of 10 above the main window: a top of 300 gives a rectangle from (0,0) to
  // (200,290).
  rect.bottom = mainWindow->top - 10;
  return rect;
}

namespace {

// The quantities of the units dialog: the label without its ':' and the output whose
// stored unit it preselects.
struct UnitsDialogQuantity {
  int labelStringId;
  CalcOutput output;
};
// The position in this array is the index that the UnitsDialog functions take, so reordering it
// changes what an index means for names, units and coefficients together.
constexpr UnitsDialogQuantity kUnitsDialogQuantities[kUnitsDialogQuantityCount] = {
    {IDS_LABEL_PRESSURE, O::Pressure},
    {IDS_LABEL_TEMPERATURE, O::Temperature},
    {IDS_LABEL_VAPOR_FRACTION, O::VapourFraction},
    {IDS_LABEL_ENTHALPY, O::Enthalpy},
    {IDS_LABEL_ENTROPY, O::Entropy},
    {IDS_LABEL_VOLUME, O::Volume},
    {IDS_LABEL_SOUND_VELOCITY, O::SoundVelocity},
    {IDS_LABEL_THERMAL_CONDUCTIVITY, O::ThermalConductivity},
    {IDS_LABEL_DYNAMIC_VISCOSITY, O::DynamicViscosity},
    {IDS_LABEL_KINEMATIC_VISCOSITY, O::KinematicViscosity},
    {IDS_LABEL_JOULE_THOMSON, O::JouleThomson},
    {IDS_LABEL_SURFACE_TENSION, O::SurfaceTension},
    {IDS_LABEL_DENSITY, O::Density},
};

// The one range check for the dialog's index: callers get null for a negative or too large index,
// such as a list without a selection, and return empty contents.
const UnitsDialogQuantity* DialogQuantity(int index) {
  return index >= 0 && index < kUnitsDialogQuantityCount ? &kUnitsDialogQuantities[index] : nullptr;
}

}  // namespace

std::string UnitsDialogQuantityName(int index) {
  const UnitsDialogQuantity* quantity = DialogQuantity(index);
  if (!quantity) return {};
  std::string name = CalcString(quantity->labelStringId);
  // The label strings are shared with the rows of the main window, so "Pressure:" is cut to
  // "Pressure" here; a name without the colon passes unchanged.
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

ComboContents UnitsDialogUnits(const CQELCalcState& state, int index) {
  const UnitsDialogQuantity* quantity = DialogQuantity(index);
  if (!quantity) return {};
  // Preselects the unit stored in the state, which can differ from the one now shown in the main
  // window, because SaveOnClose is what copies the view's units over.
  return state.UnitList(OutputInfo(quantity->output).quantity).FillCombo(state.OutputUnit(quantity->output));
}

UnitCoefficientTexts UnitsDialogCoefficients(const CQELCalcState& state, int index, const std::string& unitName) {
  const UnitsDialogQuantity* quantity = DialogQuantity(index);
  if (!quantity) return {};
  const CQELCalcUnit& unit = state.UnitList(OutputInfo(quantity->output).quantity).SelectedUnit(unitName);
  // Uses 15 digits whatever the displayed digit count is, so a conversion coefficient is not shown
  // rounded to the precision chosen for results.
  return {FormatSignificant(unit.A(), 15), FormatSignificant(unit.B(), 15)};
}

}  // namespace qelcalc
