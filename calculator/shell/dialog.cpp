/*
 * Binds a C++ object to a Win32 dialog window and passes the window's messages to the object's
 * OnMessage. RunModal and CreateModeless hand the object's address to the dialog manager;
 * Procedure stores it in the window at WM_INITDIALOG, finds it there for later messages and clears
 * it at WM_NCDESTROY. The object must therefore stay at its address while the window exists.
 * m_modeless records how the window was created, since End has to close the two kinds differently.
 */
#include "dialog.h"


namespace qelcalc {

CDialog::~CDialog() {
  if (m_modeless && m_window && IsWindow(m_window)) DestroyWindow(m_window);
}

HINSTANCE CDialog::Module() { return GetModuleHandleA(nullptr); }

INT_PTR CDialog::RunModal(int templateId, HWND owner) {
  // Set before the window exists, because a WM_INITDIALOG handler may already call End, which must
  // then take the EndDialog branch.
  m_modeless = false;
  return DialogBoxParamA(Module(), MAKEINTRESOURCEA(templateId), owner, &CDialog::Procedure,
                         reinterpret_cast<LPARAM>(this));
}

bool CDialog::CreateModeless(int templateId, HWND owner) {
  m_modeless = true;
  const HWND window = CreateDialogParamA(Module(), MAKEINTRESOURCEA(templateId), owner, &CDialog::Procedure,
                                         reinterpret_cast<LPARAM>(this));
  return window && IsWindow(window);
}

// EndDialog marks a modal dialog for closing and makes RunModal return the result; a modeless
// window is destroyed at once and the result is dropped.
void CDialog::End(INT_PTR result) {
  if (m_modeless)
    DestroyWindow(m_window);
  else
    EndDialog(m_window, result);
}

INT_PTR CALLBACK CDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->m_window = window;
  } else {
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no stored object and get
  // the default handling.
  if (!self) return FALSE;
  INT_PTR result = 0;
  bool handled = false;
  // No exception may cross the window manager's frames: a failure inside one message (out
  // of memory) drops that message's work and the window goes on.
  try {
    handled = self->OnMessage(message, wParam, lParam, result);
  } catch (...) {
    handled = true;
    result = 0;
  }
  // The link is cut after OnMessage, so the handler still sees this last message with a valid
  // Window(); afterwards no stale handle remains in the object.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    self->m_window = nullptr;
  }
  if (!handled) return FALSE;
  // Notifications answer through the message result; WM_INITDIALOG's result says whether
  // the dialog manager sets the focus.
  if (message == WM_NOTIFY) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return message == WM_INITDIALOG ? result : TRUE;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  // One more than the length for the terminating zero. The reported length can exceed the real
  // one, so the string is built from the count actually copied.
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  const int got = GetWindowTextA(window, text.data(), length + 1);
  return std::string(text.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
}

std::string CDialog::ItemText(int id) const { return WindowText(Item(id)); }

void CDialog::SetItemText(int id, const std::string& text) { SetDlgItemTextA(m_window, id, text.c_str()); }

void CDialog::ShowItem(int id, bool show) { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }

void CDialog::CentreOver(HWND owner) {
  RECT window{};
  GetWindowRect(m_window, &window);
  const HMONITOR monitor = MonitorFromWindow(owner ? owner : m_window, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfoA fails unless the size is filled in first.
  info.cbSize = sizeof info;
  RECT area{};
  if (GetMonitorInfoA(monitor, &info))
    area = info.rcWork;
  else
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT centre = area;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &centre);
  const LONG width = window.right - window.left, height = window.bottom - window.top;
  // For an owner from 100 to 900 and a dialog 300 wide, left is (100 + 900 - 300) / 2 = 350, which
  // leaves 250 on either side.
  LONG left = (centre.left + centre.right - width) / 2;
  LONG top = (centre.top + centre.bottom - height) / 2;
  // The right and bottom limits are applied first, the left and top ones last: a dialog larger
  // than the work area keeps its upper left corner and caption visible.
  if (left + width > area.right) left = area.right - width;
  if (top + height > area.bottom) top = area.bottom - height;
  if (left < area.left) left = area.left;
  if (top < area.top) top = area.top;
  SetWindowPos(m_window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillComboBox(HWND combo, const std::vector<std::string>& names, int selected) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : names) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  // The index matches names only in a combo box that does not sort. Selecting by message sends no
  // CBN_SELCHANGE, so filling a list does not look like a choice by the user.
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int ShowMessage(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace qelcalc
