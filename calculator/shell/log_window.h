// The log window (dialog 102 with menu 203): a modeless, owner-less, resizable window whose
// edit holds the log text. The model's log appends to it through ILogText; its menu clears
// the text, saves it to a file and forwards the logging toggles to the main window.
#ifndef QELCALC_LOG_WINDOW_H
#define QELCALC_LOG_WINDOW_H

#include <string>

#include "calc_log.h"
#include "calc_state.h"
#include "dialog.h"

namespace qelcalc {

class CQELCalcLogDlg : public CDialog, public ILogText {
 public:
  // The receiver of the forwarded commands, the state whose flags the menu shows, and the
  // log that writes into the edit; then the window, modeless and without owner.
  bool Create(HWND mainWindow, const CQELCalcState& state, CQELCalcLog& log);

  // ILogText over edit 209.
  std::size_t TextLength() override;
  void RemoveLeading(std::size_t count) override;
  void InsertAtEnd(const std::string& text) override;
  void ShowOverflowWarning() override;

  // Writes the whole log text to the file; false (after the error box) when the file could
  // not be created or not be written completely.
  bool SaveToFile(const std::string& path);
  // The Save dialog, then SaveToFile with the chosen path.
  void OnSaveLog();
  // Message box "Error occured:" with the text, caption the log title, warning icon.
  void ShowError(const std::string& text);

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  void OnCommand(int id);
  // Sends a command to the main window and brings the log window back to the front.
  void ForwardCommand(int id, bool activateAgain);
  void UpdateCheckMarks();

  HWND m_mainWindow = nullptr;
  const CQELCalcState* m_state = nullptr;
  CQELCalcLog* m_log = nullptr;
  HMENU m_menu = nullptr;
  std::string m_title;
  std::string m_logFileName;  // the path chosen last in the Save dialog
};

}  // namespace qelcalc

#endif
