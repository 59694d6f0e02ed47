// QELCalc: the desktop calculator of water and steam properties. One modal dialog, the
// main window, runs until the user closes it.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "main_window.h"
#include "shell_ids.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  auto window = std::make_unique<qelcalc::CQELCalcMainDlg>();
  window->RunModal(IDD_QELCALC_MAIN, GetActiveWindow());
  window.reset();
  return 0;
}
