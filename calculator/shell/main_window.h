// The main window (dialog 101 with menu 202): the modal dialog whose message loop is the
// program's. It shows the model's state in its controls, forwards every event to the
// model, runs the other windows (log, number entry, units) and hands over to the library
// (help, About) and to the updater.
#ifndef QELCALC_MAIN_WINDOW_H
#define QELCALC_MAIN_WINDOW_H

#include <string>

#include "calc_model.h"
#include "dialog.h"
#include "log_window.h"
#include "units_dialog.h"
#include "value_dialog.h"

namespace qelcalc {

class CQELCalcMainDlg : public CDialog, public ICalcView {
 public:
  CQELCalcMainDlg();

  // ICalcView over the main window's controls.
  std::string InputText(InputRow row) override;
  void SetInputText(InputRow row, const std::string& text) override;
  std::string InputUnit(InputRow row) override;
  void SetInputUnits(InputRow row, const ComboContents& units) override;
  void SetInputLabel(InputRow row, const std::string& text) override;
  std::string OutputUnit(CalcOutput output) override;
  void SetOutputUnits(CalcOutput output, const ComboContents& units) override;
  void SetOutputLabel(CalcOutput output, const std::string& text) override;
  void SetOutputText(CalcOutput output, const std::string& text) override;
  void UpdateControls() override;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  bool InitTab(int tabId, int firstString, int lastString, const char* missing, const char* failing);
  void FatalInitError(const std::string& text);
  void CreateOutputTips();
  void OnCommand(int id, int code, HWND control);
  bool OnMenuCommand(int id);
  INT_PTR OnNotify(const NMHDR& header);
  void OnActivate(WPARAM wParam, LPARAM lParam);
  void OnActivationStep();
  void SaveOnClose();
  void EditTolerance();
  void EditDisplayedDigits();
  void ShowHelp();
  void ShowAbout();
  void LaunchUpdater();

  CQELCalcModel m_model;
  CQELCalcLogDlg m_logDlg;
  CQELCalcChangeValueDlg m_valueDlg;
  CQELCalcUnitsDlg m_unitsDlg;
  std::string m_title;
  HMENU m_menu = nullptr;
  HWND m_modeTab = nullptr;
  HWND m_stateTab = nullptr;
  // The output edits are narrower than most error texts: each one's tip shows its whole
  // text.
  HWND m_outputTips = nullptr;
  bool m_initialised = false;
  // Activation hand-over: 0 idle, 1 main window just activated from elsewhere, 2 log
  // window activated on the main window's behalf.
  int m_activationState = 0;
  HWND m_focusControl = nullptr;  // the focus when the main window was last deactivated
};

}  // namespace qelcalc

#endif
