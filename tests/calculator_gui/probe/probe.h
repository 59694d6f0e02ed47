// The probe that the GUI tests place in the calculator's process: a message hook of the
// calculator's window thread, loaded there by the system from probe.dll. Some state of a
// window lives only inside its own process (menus, the dialog's base units, the entries of
// a combo box's list); the test asks
// for it with a posted message and reads the answer from a shared block.
#pragma once

#include <windows.h>

namespace qelcalc_gui {

constexpr char kProbeMessageName[] = "QELCalcGuiTestProbe";
constexpr char kProbeBlockName[] = "QELCalcGuiTestProbeBlock";
constexpr char kProbeDoneName[] = "QELCalcGuiTestProbeDone";
constexpr int kProbeCapacity = 128;

enum ProbeRequest : LONG {
  ProbeMenuStates = 1,   // the state of every command of the window's menu
  ProbeMapDialogRects = 2,  // MapDialogRect of the rectangles in `rects` for the window
  ProbeComboEntries = 3,    // the entries of the combo box `window`, in `text`
  ProbeToolTipText = 4,     // the tip text of the control `window` in its dialog, in `text`
};
constexpr int kProbeTextCapacity = 16384;

struct ProbeMenuItem {
  UINT id;
  UINT state;  // GetMenuState flags (MF_CHECKED, MF_GRAYED, ...)
};

// The shared block: the test fills the request, posts the message to the window, waits for
// the done event and reads the answer.
struct ProbeBlock {
  LONG request;
  HWND window;
  LONG count;  // items or rectangles
  ProbeMenuItem items[kProbeCapacity];
  RECT rects[kProbeCapacity];
  char text[kProbeTextCapacity];  // entries one after the other, each ended by a zero
};

}  // namespace qelcalc_gui
