// A small dialog layer over the Win32 dialog manager: one object per dialog window, its
// messages delivered to a virtual handler, and the handful of control helpers that the
// calculator's dialogs share. All text is 8-bit, in the process's ANSI code page.
#ifndef QELCALC_DIALOG_H
#define QELCALC_DIALOG_H

#include <windows.h>

#include <string>
#include <vector>

namespace qelcalc {

class CDialog {
 public:
  CDialog() = default;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;
  // A modeless window that still exists is destroyed with its object.
  virtual ~CDialog();

  // Runs the dialog modally over the owner; returns the value given to End, or -1 when
  // the dialog could not be created.
  INT_PTR RunModal(int templateId, HWND owner);
  // Creates the dialog modeless; false when the window could not be created.
  bool CreateModeless(int templateId, HWND owner);
  void End(INT_PTR result);

  HWND Window() const { return m_window; }
  HWND Item(int id) const { return GetDlgItem(m_window, id); }
  std::string ItemText(int id) const;
  void SetItemText(int id, const std::string& text);
  void ShowItem(int id, bool show);
  // Centres the window over the owner when it is visible and not minimised, else over the
  // work area of the screen; the window stays inside the work area.
  void CentreOver(HWND owner);

  // The module whose resources the dialogs use (the program's).
  static HINSTANCE Module();

 protected:
  // One message of the window; returns true when handled, with the dialog procedure's
  // result in `result` (for notifications it is also stored as the message result).
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) = 0;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_window = nullptr;
  bool m_modeless = false;
};

// The text of any window.
std::string WindowText(HWND window);
// Empties a drop-down list, adds the names in order and selects one (none for -1).
void FillComboBox(HWND combo, const std::vector<std::string>& names, int selected);
// A message box with the text and caption; returns the button pressed.
int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace qelcalc

#endif
