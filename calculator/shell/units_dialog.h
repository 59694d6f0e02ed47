// The units dialog (104): the unit catalogue, read only. A quantity and one of its units
// are picked; the unit's conversion coefficients A and B are shown.
#ifndef QELCALC_UNITS_DIALOG_H
#define QELCALC_UNITS_DIALOG_H

#include "calc_state.h"
#include "dialog.h"

namespace qelcalc {

class CQELCalcUnitsDlg : public CDialog {
 public:
  void SetState(const CQELCalcState& state) { m_state = &state; }
  // Runs the dialog modally over the main window; it changes nothing.
  void Show(HWND owner);

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  void OnQuantityChanged();
  void ShowCoefficients();
  int SelectedQuantity();

  const CQELCalcState* m_state = nullptr;
  HWND m_owner = nullptr;
};

}  // namespace qelcalc

#endif
