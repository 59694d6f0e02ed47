// The hook procedure of the probe (see probe.h). It answers only its own registered
// message and passes every message on unchanged.
#include "probe.h"

#include <commctrl.h>

namespace qelcalc_gui {
namespace {

// Walks the menu depth first and appends to the block. The count is not reset here, because the
// recursive calls continue it; Answer clears it before the first call.
void CollectMenu(HMENU menu, ProbeBlock& block) {
  const int count = GetMenuItemCount(menu);
  // Items beyond the block's capacity are dropped, which keeps the write below inside the array.
  for (int i = 0; i < count && block.count < kProbeCapacity; ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      CollectMenu(popup, block);
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators
    block.items[block.count++] = {id, GetMenuState(menu, id, MF_BYCOMMAND)};
  }
}

// The tooltip window of the dialog: a window of this thread of the tooltip class whose
// owner is the dialog.
struct TipSearch {
  HWND dialog;
  HWND tips;
};

// Returning FALSE ends the enumeration at the first match. The owner test passes over tooltips
// that belong to other windows of the thread.
BOOL CALLBACK FindTips(HWND window, LPARAM parameter) {
  TipSearch& search = *reinterpret_cast<TipSearch*>(parameter);
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && GetWindow(window, GW_OWNER) == search.dialog) {
    search.tips = window;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the calculator on the thread that owns the window. A request of unknown kind leaves
// the block unchanged.
void Answer(ProbeBlock& block) {
  if (block.request == ProbeMenuStates) {
    block.count = 0;
    if (HMENU menu = GetMenu(block.window)) CollectMenu(menu, block);
  } else if (block.request == ProbeMapDialogRects) {
    for (LONG i = 0; i < block.count && i < kProbeCapacity; ++i) MapDialogRect(block.window, &block.rects[i]);
  } else if (block.request == ProbeToolTipText) {
    block.count = 0;
    block.text[0] = '\0';
    // The request names a control, and its parent is the dialog that owns the tooltip window.
    TipSearch search{GetParent(block.window), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindTips, reinterpret_cast<LPARAM>(&search));
    // A count of 0 tells the test that no tooltip window was found; 1 means the text was
    // requested.
    if (!search.tips) return;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = search.dialog;
    // The tool is looked up by the dialog's handle together with the control's handle as its
    // identifier.
    tool.uId = reinterpret_cast<UINT_PTR>(block.window);
    tool.lpszText = block.text;
    SendMessageA(search.tips, TTM_GETTEXTA, kProbeTextCapacity, reinterpret_cast<LPARAM>(&tool));
    block.count = 1;
  } else if (block.request == ProbeComboEntries) {
    block.count = 0;
    int used = 0;
    const LRESULT count = SendMessageA(block.window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessageA(block.window, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      // Stops before an entry that would not fit with its ending zero. "Pa" and "kPa" take bytes 0
      // to 2 and 3 to 6, leaving used at 7.
      if (length < 0 || used + length + 1 > kProbeTextCapacity) break;
      SendMessageA(block.window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.text + used));
      used += static_cast<int>(length) + 1;
      block.text[used - 1] = '\0';
      ++block.count;
    }
  }
}

}  // namespace
}  // namespace qelcalc_gui

extern "C" __declspec(dllexport) LRESULT CALLBACK QelCalcProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  using namespace qelcalc_gui;
  // The system returns the same number for the same name in every process, so the test and the
  // probe agree on the message.
  static const UINT message = RegisterWindowMessageA(kProbeMessageName);
  // The hook also runs when a message is only peeked at. Answering just on removal handles each
  // request once.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == message) {
      if (HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kProbeBlockName)) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeBlock))) {
          Answer(*static_cast<ProbeBlock*>(view));
          UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
      }
      // Signalled after the answer is complete, and also when the block could not be opened, so
      // the waiting test is released either way.
      if (HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, kProbeDoneName)) {
        SetEvent(done);
        CloseHandle(done);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
