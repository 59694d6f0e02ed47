/*
 * Shows the log text in an edit and stands between the model's log and the main window. Text
 * arrives through the ILogText methods after OnInitDialog has attached the window to the log. The
 * logging, SI and hide commands go the other way: they are forwarded to the main window, and the
 * menu's check marks are redrawn from the shared state when WM_QELCALC_LOG_CHECKS arrives. Create
 * keeps pointers to the state and the log, so both must outlive the window's use of them.
 */
#include "log_window.h"

#include <commdlg.h>

#include <vector>

#include "calc_ids.h"
#include "calc_text.h"
#include "shell_ids.h"

namespace qelcalc {

bool CQELCalcLogDlg::Create(HWND mainWindow, const CQELCalcState& state, CQELCalcLog& log) {
  // The members are set before the window is created, because WM_INITDIALOG runs inside
  // CreateModeless and already uses m_log.
  m_mainWindow = mainWindow;
  m_state = &state;
  m_log = &log;
  return CreateModeless(IDD_QELCALC_LOG, nullptr);
}

bool CQELCalcLogDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = TRUE;
      return true;
    case WM_SIZE:
      // The edit fills the client area.
      MoveWindow(Item(IDC_LOG_EDIT), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return true;
    case WM_CLOSE:
      // The close box hides the window through the main window's toggle; it stays alive.
      ForwardCommand(ID_CMD_SHOW_LOG_WINDOW, false);
      return true;
    case WM_COMMAND:
      // Accepts menu commands, which have code 0 and no control handle. Notifications of the edit
      // carry its handle and are left to the default handling.
      if (HIWORD(wParam) == 0 && lParam == 0) {
        OnCommand(LOWORD(wParam));
        return true;
      }
      return false;
    case WM_QELCALC_LOG_CHECKS:
      UpdateCheckMarks();
      return true;
    case WM_QELCALC_OVERFLOW_WARNING:
      ShowMessage(Window(), CalcString(IDS_LOG_OVERFLOW), m_title, MB_OK | MB_ICONWARNING);
      return true;
    case WM_DESTROY:
      if (m_log) m_log->Attach(nullptr, 0);
      return false;
    default:
      return false;
  }
}

void CQELCalcLogDlg::OnInitDialog() {
  m_title = CalcString(IDS_LOG_TITLE);
  SetWindowTextA(Window(), m_title.c_str());
  m_menu = GetMenu(Window());
  const HWND edit = Item(IDC_LOG_EDIT);
  SendMessageA(edit, EM_SETLIMITTEXT, CQELCalcLog::kDefaultTextLimit, 0);
  // The limit is read back after it was set, so the log works with the one the edit really
  // applies.
  const LRESULT limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
  m_log->Attach(this, static_cast<long>(limit));
}

void CQELCalcLogDlg::OnCommand(int id) {
  switch (id) {
    case ID_CMD_CLEAR_LOG:
      SetDlgItemTextA(Window(), IDC_LOG_EDIT, "");
      break;
    case ID_CMD_SAVE_LOG:
      OnSaveLog();
      break;
    case ID_CMD_ENABLE_LOGGING:
    case ID_CMD_SHOW_VALUES_IN_SI:
      ForwardCommand(id, true);
      break;
    case ID_CMD_HIDE_LOG_WINDOW:
      // The hide item sends the show toggle. It acts as "hide" because this menu can be used only
      // while the window is visible.
      ForwardCommand(ID_CMD_SHOW_LOG_WINDOW, false);
      break;
    default:
      break;
  }
}

void CQELCalcLogDlg::ForwardCommand(int id, bool activateAgain) {
  // An lParam of 0 makes the main window treat this as a menu command. SendMessageA returns after
  // the command has been carried out, so the activation below comes last.
  SendMessageA(m_mainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  // UpdateControls of the main window makes that window active. After a toggle the user should
  // stay in the log window; after hiding there is nothing to return to.
  if (activateAgain) SetActiveWindow(Window());
}

void CQELCalcLogDlg::UpdateCheckMarks() {
  if (!m_menu || !m_state) return;
  CheckMenuItem(m_menu, ID_CMD_SHOW_VALUES_IN_SI, MF_BYCOMMAND | (m_state->ShowValuesInSI ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(m_menu, ID_CMD_ENABLE_LOGGING, MF_BYCOMMAND | (m_state->EnableLogging ? MF_CHECKED : MF_UNCHECKED));
}

std::size_t CQELCalcLogDlg::TextLength() {
  const int length = GetWindowTextLengthA(Item(IDC_LOG_EDIT));
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

void CQELCalcLogDlg::RemoveLeading(std::size_t count) {
  const HWND edit = Item(IDC_LOG_EDIT);
  // Selects the characters from 0 up to, but not including, count; replacing them with an empty
  // text deletes them. FALSE keeps the deletion out of the edit's undo buffer.
  SendMessageA(edit, EM_SETSEL, 0, static_cast<LPARAM>(count));
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

void CQELCalcLogDlg::InsertAtEnd(const std::string& text) {
  const HWND edit = Item(IDC_LOG_EDIT);
  const WPARAM end = TextLength();
  // Equal start and end give an empty selection behind the last character, so the replacement
  // inserts there and overwrites nothing, even if the user had selected text.
  SendMessageA(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CQELCalcLogDlg::ShowOverflowWarning() {
  // The box comes up once the append that overflowed is done: its message loop would let
  // other appends run in the middle of this one, which then cut the edit by a length
  // measured before them and the edit's limit would drop the newest text.
  PostMessageA(Window(), WM_QELCALC_OVERFLOW_WARNING, 0, 0);
}

void CQELCalcLogDlg::ShowError(const std::string& text) {
  ShowMessage(Window(), "Error occured:\r\n\r\n" + text, m_title, MB_OK | MB_ICONWARNING);
}

bool CQELCalcLogDlg::SaveToFile(const std::string& path) {
  // The file object lives until the function ends, and the edit's text is copied in full before
  // writing starts.
  const std::unique_ptr<ILogFile> file = CreatePlatformLogFile();
  const LogSaveResult saved = SaveLogText(*file, path, WindowText(Item(IDC_LOG_EDIT)));
  if (!saved.saved) ShowError(saved.message);
  return saved.saved;
}

void CQELCalcLogDlg::OnSaveLog() {
  // "Text files (*.txt)%*.txt%..." with every '%' a zero: pairs of name and pattern.
  std::string filter = CalcString(IDS_LOG_FILE_FILTER);
  for (char& c : filter)
    if (c == '%') c = '\0';
  // The filter list must end with two zeros. This one and the terminator of c_str() supply them
  // even if the text does not end in '%'.
  filter.push_back('\0');
  std::vector<char> file(MAX_PATH, '\0');
  // The last path is offered again. At most MAX_PATH - 1 characters are copied into the
  // zero-filled buffer, so it stays terminated.
  m_logFileName.copy(file.data(), MAX_PATH - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Window();
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = "txt";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_LONGNAMES;
  // Cancelling and a dialog error both end here, with the remembered path unchanged.
  if (!GetSaveFileNameA(&dialog)) return;
  m_logFileName = file.data();
  SaveToFile(m_logFileName);
}

}  // namespace qelcalc
