/*
 * Lets the user browse a calculation state's units without altering that state. Opening fills the
 * quantity list, which fills the unit list, which in turn fills the two coefficient fields; later
 * selections re-enter this chain at the quantity or the unit step. The state is held by pointer,
 * so it must be set before the dialog is shown and outlive its use here.
 */
#include "units_dialog.h"

#include "calc_ids.h"
#include "calc_model.h"
#include "calc_text.h"
#include "shell_ids.h"

namespace qelcalc {

void CQELCalcUnitsDlg::Show(HWND owner) {
  // Without a state no window opens; OnQuantityChanged and ShowCoefficients rely on this test and
  // dereference m_state unchecked.
  if (!m_state) return;
  m_owner = owner;
  RunModal(IDD_QELCALC_UNITS, owner);
}

bool CQELCalcUnitsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = TRUE;
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        End(LOWORD(wParam));
        return true;
      }
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (LOWORD(wParam) == IDC_UNITS_QUANTITY) OnQuantityChanged();
        if (LOWORD(wParam) == IDC_UNITS_UNIT) ShowCoefficients();
        return true;
      }
      return false;
    case WM_CLOSE:
      End(IDCANCEL);
      return true;
    default:
      return false;
  }
}

void CQELCalcUnitsDlg::OnInitDialog() {
  SetWindowTextA(Window(), CalcString(IDS_QELCALC_TITLE).c_str());
  CentreOver(m_owner);
  SetItemText(IDC_UNITS_NOTE, CalcString(IDS_UNITS_NOTE));
  SetItemText(IDC_UNITS_GROUP, CalcString(IDS_UNITS_INFORMATION));
  SetItemText(IDC_UNITS_QUANTITY_LABEL, CalcString(IDS_UNITS_TYPE));
  SetItemText(IDC_UNITS_UNIT_LABEL, CalcString(IDS_UNIT_NAME));
  SetItemText(IDC_UNITS_A_LABEL, CalcString(IDS_UNIT_COEFFICIENT_A));
  SetItemText(IDC_UNITS_B_LABEL, CalcString(IDS_UNIT_COEFFICIENT_B));
  SetItemText(IDC_UNITS_SELECTED_GROUP, CalcString(IDS_SELECTED_UNIT_INFORMATION));
  std::vector<std::string> quantities;
  for (int i = 0; i < kUnitsDialogQuantityCount; ++i) quantities.push_back(UnitsDialogQuantityName(i));
  FillComboBox(Item(IDC_UNITS_QUANTITY), quantities, 0);
  OnQuantityChanged();
}

// Gives -1 when nothing is selected, since CB_GETCURSEL then returns CB_ERR (-1), and for an index
// past the known quantities; callers stop on a negative result.
int CQELCalcUnitsDlg::SelectedQuantity() {
  const LRESULT selected = SendMessageA(Item(IDC_UNITS_QUANTITY), CB_GETCURSEL, 0, 0);
  return selected >= 0 && selected < kUnitsDialogQuantityCount ? static_cast<int>(selected) : -1;
}

void CQELCalcUnitsDlg::OnQuantityChanged() {
  const int quantity = SelectedQuantity();
  if (quantity < 0) return;
  const ComboContents units = UnitsDialogUnits(*m_state, quantity);
  FillComboBox(Item(IDC_UNITS_UNIT), units.names, units.selected);
  // Selecting an entry from code sends no CBN_SELCHANGE, so the coefficients are refreshed here;
  // otherwise they would still belong to the previous quantity's unit.
  ShowCoefficients();
}

void CQELCalcUnitsDlg::ShowCoefficients() {
  const int quantity = SelectedQuantity();
  if (quantity < 0) return;
  // The unit is identified by its displayed text, not by its list index.
  const UnitCoefficientTexts coefficients = UnitsDialogCoefficients(*m_state, quantity, ItemText(IDC_UNITS_UNIT));
  SetItemText(IDC_UNITS_A, coefficients.a);
  SetItemText(IDC_UNITS_B, coefficients.b);
}

}  // namespace qelcalc
