// The number-entry dialog (103) of the tolerance and the displayed digits count: a value
// with a default button and an optional range.
#ifndef QELCALC_VALUE_DIALOG_H
#define QELCALC_VALUE_DIALOG_H

#include "dialog.h"

namespace qelcalc {

class CQELCalcChangeValueDlg : public CDialog {
 public:
  // Runs the dialog modally over the owner and returns the value it ended with: the number
  // confirmed by "OK" (within minimum..maximum unless the two are equal), or the value it
  // opened with after "Cancel", Escape or the close box.
  double EditValue(HWND owner, double value, double defaultValue, double minimum, double maximum, int titleId,
                   int labelId, int noteId, int formatId);

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void ShowValue(double value);
  void OnOk();

  HWND m_owner = nullptr;
  double m_value = 0.0;
  double m_initialValue = 0.0;
  double m_defaultValue = 0.0;
  double m_minimum = 0.0;
  double m_maximum = 0.0;
  int m_titleId = 0, m_labelId = 0, m_noteId = 0, m_formatId = 0;
};

}  // namespace qelcalc

#endif
