/*
 * Runs a modal prompt for one number and hands the result back through m_value. EditValue stores
 * the call's settings in members, because the message handlers run inside RunModal and read them
 * from there. OK parses the edit text and closes only on an accepted number, while the cancelling
 * exits restore the opening value.
 */
#include "value_dialog.h"

#include <cstdio>

#include "calc_ids.h"
#include "calc_text.h"
#include "shell_ids.h"

namespace qelcalc {
namespace {

// A printf-style text of one double; the formats are the string table's ("%.5G", "%G").
std::string FormatValue(const std::string& format, double value) {
  char text[512];
  // At most 511 characters are kept; snprintf cuts longer text and still terminates it, and a
  // negative return means formatting failed.
  const int length = std::snprintf(text, sizeof text, format.c_str(), value);
  return length < 0 ? std::string() : std::string(text);
}

}  // namespace

double CQELCalcChangeValueDlg::EditValue(HWND owner, double value, double defaultValue, double minimum,
                                         double maximum, int titleId, int labelId, int noteId, int formatId) {
  m_owner = owner;
  m_value = m_initialValue = value;
  m_defaultValue = defaultValue;
  m_minimum = minimum;
  m_maximum = maximum;
  m_titleId = titleId;
  m_labelId = labelId;
  m_noteId = noteId;
  m_formatId = formatId;
  RunModal(IDD_QELCALC_VALUE, owner);
  return m_value;
}

bool CQELCalcChangeValueDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOver(m_owner);
      SetWindowTextA(Window(), CalcString(m_titleId).c_str());
      SetItemText(IDC_VALUE_LABEL, CalcString(m_labelId));
      SetItemText(IDC_VALUE_NOTE, CalcString(m_noteId));
      ShowValue(m_value);
      result = TRUE;
      return true;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk();
          return true;
        case IDC_VALUE_DEFAULT:
          // The default is only displayed and the dialog stays open; OK must still confirm it.
          m_value = m_defaultValue;
          ShowValue(m_value);
          return true;
        case IDCANCEL:
          // Undoes an earlier press of the default button: opened with 3 and a default of 5,
          // default then Cancel returns 3.
          m_value = m_initialValue;
          End(IDCANCEL);
          return true;
        default:
          return false;
      }
    case WM_CLOSE:
      m_value = m_initialValue;
      End(IDCANCEL);
      return true;
    default:
      return false;
  }
}

void CQELCalcChangeValueDlg::ShowValue(double value) {
  SetItemText(IDC_VALUE_EDIT, FormatValue(CalcString(m_formatId), value));
}

void CQELCalcChangeValueDlg::OnOk() {
  // '.' is the decimal point here; a comma ends the number.
  const double number = ReadNumber(ItemText(IDC_VALUE_EDIT));
  // Both bounds are inclusive, and equal bounds switch the check off: with 1 and 15, 15 passes and
  // 16 is refused, while 0 and 0 impose no range.
  if (m_maximum != m_minimum && (number < m_minimum || number > m_maximum)) {
    char text[512];
    std::snprintf(text, sizeof text, CalcString(IDS_VALUE_OUT_OF_RANGE).c_str(), m_minimum, m_maximum);
    ShowMessage(Window(), text, WindowText(Window()), MB_OK | MB_ICONWARNING);
    SetFocus(Item(IDC_VALUE_EDIT));
    return;
  }
  // The result comes from the text, so display rounding sticks: 0.1234567 shown with "%.5G" and
  // confirmed unedited returns 0.12346.
  m_value = number;
  End(IDOK);
}

}  // namespace qelcalc
