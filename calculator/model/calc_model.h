// The calculator without its windows: what each event of the main window does to the
// state, the library and the log. The shell implements ICalcView over its controls and
// forwards its events to CQELCalcModel; it moves text, the model decides.
#ifndef QELCALC_CALC_MODEL_H
#define QELCALC_CALC_MODEL_H

#include <cstdint>
#include <optional>
#include <string>

#include "calc_log.h"
#include "calc_modes.h"
#include "calc_settings.h"
#include "calc_state.h"
#include "calc_units.h"

namespace qelcalc {

// The main window's controls as the model reads and writes them.
class ICalcView {
 public:
  virtual ~ICalcView() = default;
  // Input rows: the edit's text, the text of the row's unit combo.
  virtual std::string InputText(InputRow row) = 0;
  // A real edit reports this change like typing (the shell calls OnInputTextChanged).
  virtual void SetInputText(InputRow row, const std::string& text) = 0;
  virtual std::string InputUnit(InputRow row) = 0;
  virtual void SetInputUnits(InputRow row, const ComboContents& units) = 0;
  virtual void SetInputLabel(InputRow row, const std::string& text) = 0;
  // Output rows.
  virtual std::string OutputUnit(CalcOutput output) = 0;
  virtual void SetOutputUnits(CalcOutput output, const ComboContents& units) = 0;
  virtual void SetOutputLabel(CalcOutput output, const std::string& text) = 0;
  virtual void SetOutputText(CalcOutput output, const std::string& text) = 0;
  // Mode tab, menu check marks, log window visibility, water/steam tab and the rows of the
  // mode, from the model's queries (CalcModeInUse, IsOutputShown, HasSecondInput, State).
  virtual void UpdateControls() = 0;
};

class CQELCalcModel {
 public:
  CQELCalcModel();
  CQELCalcModel(const CQELCalcModel&) = delete;
  CQELCalcModel& operator=(const CQELCalcModel&) = delete;

  void SetView(ICalcView* view) { m_view = view; }
  CQELCalcState& State() { return m_state; }
  const CQELCalcState& State() const { return m_state; }
  CQELCalcLog& Log() { return m_log; }
  std::int32_t CalcModeInUse() const { return m_state.m_calcMode; }
  // The library's settings as the menu and the tolerance dialog show them.
  bool CheckRangeModeOn() const;
  bool ToleranceModeOn() const;
  double LibraryTolerance() const;

  // Start-up, in the order of the main window's initialisation: the settings (the last
  // numbers read from the input edits start at 2^-52), the output row labels and unit
  // combos, then SwitchMode(State().m_calcMode).
  void LoadSettings(ISettingsStore& store);
  void SetRowLabels();
  // Mode tab 204 (and the start): fills the input rows without reacting to their text
  // changes, then one calculation and one log batch of inputs and results.
  void SwitchMode(std::int32_t mode);

  // Events of the controls.
  void OnInputTextChanged(InputRow row);   // edit 206 / 212 text changed
  void OnInputUnitChanged(InputRow row);   // combo 218 / 219 selection changed
  void OnUpDown(InputRow row, int step);   // up-down 207 / 214, step +1 or -1
  void OnOutputUnitChanged(CalcOutput output);
  void OnSaturationTabChanged();           // tab 208

  // Menu commands.
  void ToggleCheckRangeMode();   // 32773
  void ToggleToleranceMode();    // 32777
  void ToggleShowLogWindow();    // 32771
  void ToggleEnableLogging();    // 32780
  void ToggleShowValuesInSI();   // 32782
  // After the number-entry dialog: the tolerance (32776) and the digits count (32772).
  void ChangeTolerance(double tolerance);
  void ChangeDisplayedDigits(double digits);

  // Close sequence: the output units from their combos, the inputs of the mode in use,
  // the log window's rectangle (when it could be read), then the 44 values.
  void SaveOnClose(ISettingsStore& store, const std::optional<CalcRect>& logWindowRect);

  // The steps of a recalculation, also used alone.
  void Calculate();
  void ShowResults();
  void ShowResult(CalcOutput output);
  void LogInputs();
  void SaveInputs();
  void LoadInputs();

  bool IsSwitching() const { return m_switching; }
  double LastInputNumber(InputRow row) const { return m_lastInput[row == InputRow::First ? 0 : 1]; }

 private:
  ICalcView& View();
  void RecalculateAndLog();

  CQELCalcState m_state;
  CQELCalcLog m_log;
  ICalcView* m_view = nullptr;
  bool m_switching = false;
  double m_lastInput[2] = {0.0, 0.0};
};

// Where the log window goes at start: the saved rectangle; when that is empty and the
// main window's rectangle could be read, the template's rectangle for a main window whose
// top is above 101 pixels, else left 0, top 0, right 200, bottom 10 above the main window.
CalcRect LogWindowPlacement(const CalcRect& saved, const CalcRect& created, const std::optional<CalcRect>& mainWindow);

// The units dialog (104): its 13 quantities and the coefficients of a unit.
constexpr int kUnitsDialogQuantityCount = 13;
// The quantity name without its ':' ("Pressure", "Temperature", "Vapor fraction", ...).
std::string UnitsDialogQuantityName(int index);
// The quantity's unit list, selecting the output unit stored for it at start.
ComboContents UnitsDialogUnits(const CQELCalcState& state, int index);
// A and B of the named unit of the quantity, each with 15 significant digits.
struct UnitCoefficientTexts {
  std::string a, b;
};
UnitCoefficientTexts UnitsDialogCoefficients(const CQELCalcState& state, int index, const std::string& unitName);

}  // namespace qelcalc

#endif
