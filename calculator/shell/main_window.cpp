/*
 * Connects the controls of the main dialog with the calculator model. Messages flow inwards:
 * OnMessage sorts them, and OnNotify, OnCommand and OnMenuCommand turn them into calls on m_model.
 * The model answers through the view methods, which read and write the controls, and
 * UpdateControls brings menu, tabs and visible rows into line with its state. m_initialised holds
 * back control and menu events until OnInitDialog has loaded the settings and built the helper
 * windows. Separately, m_activationState steps the main and log windows through a shared
 * activation.
 */
#include "main_window.h"

#include <commctrl.h>

#include <optional>
#include <vector>

#include "calc_ids.h"
#include "calc_path.h"
#include "calc_settings.h"
#include "calc_text.h"
#include "shell_ids.h"
#include "uboqel6.h"

namespace qelcalc {
namespace {

int EditOf(InputRow row) { return row == InputRow::First ? IDC_INPUT1_EDIT : IDC_INPUT2_EDIT; }
int ComboOf(InputRow row) { return row == InputRow::First ? IDC_INPUT1_UNITS : IDC_INPUT2_UNITS; }
int LabelOf(InputRow row) { return row == InputRow::First ? IDC_INPUT1_LABEL : IDC_INPUT2_LABEL; }

// The output whose unit combo has this id.
std::optional<CalcOutput> OutputOfCombo(int id) {
  // Searches the output table by combo id; a combo that belongs to no output gives nullopt, and
  // OnCommand then ignores it.
  for (int i = 0; i < kOutputCount; ++i)
    if (OutputInfo(static_cast<CalcOutput>(i)).comboId == id) return static_cast<CalcOutput>(i);
  return std::nullopt;
}

void CheckItem(HMENU menu, int id, bool checked) {
  CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// A missing window gives nullopt instead of an empty rectangle, so callers can tell "no window"
// from a real position.
std::optional<CalcRect> ScreenRect(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return std::nullopt;
  return CalcRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// The model receives this object's address before any window exists; the view methods have
// controls to work on only from WM_INITDIALOG onwards.
CQELCalcMainDlg::CQELCalcMainDlg() { m_model.SetView(this); }

// ---------------------------------------------------------------- the model's view

std::string CQELCalcMainDlg::InputText(InputRow row) { return ItemText(EditOf(row)); }

// A single-line edit sends EN_CHANGE while its text is being set. Once m_initialised is true,
// OnInputTextChanged of the model therefore runs inside this call, also when the model itself set
// the text.
void CQELCalcMainDlg::SetInputText(InputRow row, const std::string& text) { SetItemText(EditOf(row), text); }

std::string CQELCalcMainDlg::InputUnit(InputRow row) { return ItemText(ComboOf(row)); }

void CQELCalcMainDlg::SetInputUnits(InputRow row, const ComboContents& units) {
  FillComboBox(Item(ComboOf(row)), units.names, units.selected);
}

void CQELCalcMainDlg::SetInputLabel(InputRow row, const std::string& text) { SetItemText(LabelOf(row), text); }

std::string CQELCalcMainDlg::OutputUnit(CalcOutput output) { return ItemText(OutputInfo(output).comboId); }

void CQELCalcMainDlg::SetOutputUnits(CalcOutput output, const ComboContents& units) {
  FillComboBox(Item(OutputInfo(output).comboId), units.names, units.selected);
}

void CQELCalcMainDlg::SetOutputLabel(CalcOutput output, const std::string& text) {
  SetItemText(OutputInfo(output).labelId, text);
}

void CQELCalcMainDlg::SetOutputText(CalcOutput output, const std::string& text) {
  const int edit = OutputInfo(output).editId;
  SetItemText(edit, text);
  // Without a tooltip window, before CreateOutputTips or after it failed, the edit alone is
  // updated.
  if (m_outputTips) {
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Window();
    // The tooltip finds a tool by the pair of hwnd and uId, so both must be the values that
    // CreateOutputTips registered.
    tool.uId = reinterpret_cast<UINT_PTR>(Item(edit));
    // lpszText wants a writable pointer, hence the copy; it has to live until SendMessageA
    // returns.
    std::string tip = text;
    tool.lpszText = tip.data();
    SendMessageA(m_outputTips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void CQELCalcMainDlg::UpdateControls() {
  const CQELCalcState& state = m_model.State();
  const std::int32_t mode = state.m_calcMode;
  // Pages count from 0 and modes from kFirstCalcMode, so the first mode selects page 0; OnNotify
  // adds the same offset back. A mode outside the range leaves the tab alone. TCM_SETCURSEL sends
  // no TCN_SELCHANGE, so this does not switch the mode again.
  if (IsCalcMode(mode)) SendMessageA(m_modeTab, TCM_SETCURSEL, static_cast<WPARAM>(mode - kFirstCalcMode), 0);

  CheckItem(m_menu, ID_CMD_CHECK_RANGE_MODE, m_model.CheckRangeModeOn());
  CheckItem(m_menu, ID_CMD_TOLERANCE_MODE, m_model.ToleranceModeOn());
  CheckItem(m_menu, ID_CMD_SHOW_VALUES_IN_SI, state.ShowValuesInSI != 0);
  CheckItem(m_menu, ID_CMD_SHOW_LOG_WINDOW, state.ShowLogWindow != 0);
  if (const HWND log = m_logDlg.Window()) {
    // SW_SHOWNA shows the log window without activating it. Hiding an active window would pass the
    // activation on to some other one, so the main window is made active explicitly afterwards.
    ShowWindow(log, state.ShowLogWindow ? SW_SHOWNA : SW_HIDE);
    SetActiveWindow(Window());
  }
  CheckItem(m_menu, ID_CMD_ENABLE_LOGGING, state.EnableLogging != 0);
  // Sent once the model's state is final, because the log window reads the flags from that same
  // state when it gets the message.
  if (const HWND log = m_logDlg.Window()) SendMessageA(log, WM_QELCALC_LOG_CHECKS, 0, 0);

  // The second input row and the water/steam tab exclude each other: a mode with one input shows
  // the tab instead of the row.
  const bool second = HasSecondInput(mode);
  for (int id : {IDC_INPUT2_LABEL, IDC_INPUT2_EDIT, IDC_INPUT2_SPIN, IDC_INPUT2_UNITS}) ShowItem(id, second);
  ShowItem(IDC_STATE_TAB, !second);
  // Page 0 is water and page 1 steam, the order in which OnInitDialog inserts the texts.
  if (!second) SendMessageA(m_stateTab, TCM_SETCURSEL, state.SaturationModeSteam ? 1 : 0, 0);

  for (int i = 0; i < kOutputCount; ++i) {
    const CalcOutput output = static_cast<CalcOutput>(i);
    const CalcOutputInfo& info = OutputInfo(output);
    // Label, edit and unit combo of an output appear and vanish together.
    const bool shown = IsOutputShown(mode, output);
    for (int id : {info.labelId, info.editId, info.comboId}) ShowItem(id, shown);
  }
}

// ---------------------------------------------------------------- messages

bool CQELCalcMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = TRUE;
      return true;
    case WM_CLOSE:
      SaveOnClose();
      End(0);
      return true;
    case WM_HELP:
      ShowHelp();
      result = TRUE;
      return true;
    case WM_NOTIFY:
      result = OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return true;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return true;
    case WM_ACTIVATE:
      OnActivate(wParam, lParam);
      // The dialog manager's own handling still keeps and restores the focus.
      return false;
    case WM_QELCALC_ACTIVATION:
      OnActivationStep();
      return true;
    default:
      return false;
  }
}

// The order of the steps matters: title, tabs, settings, log window, tooltips, first mode. A step
// that fails reports through FatalInitError and returns with m_initialised still false, so
// SaveOnClose cannot overwrite the stored settings with a half-prepared state.
void CQELCalcMainDlg::OnInitDialog() {
  CentreOver(GetWindow(Window(), GW_OWNER));
  // Loaded before the first step that can fail, since FatalInitError uses it as the caption.
  m_title = CalcString(IDS_QELCALC_TITLE);
  SetWindowTextA(Window(), m_title.c_str());
  const HINSTANCE module = Module();
  if (const HANDLE big = LoadImageA(module, MAKEINTRESOURCEA(IDI_QELCALC), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), 0))
    SendMessageA(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (const HANDLE small = LoadImageA(module, MAKEINTRESOURCEA(IDI_QELCALC), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0))
    SendMessageA(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  m_menu = GetMenu(Window());

  if (!InitTab(IDC_MODE_TAB, IDS_MODE_FIRST, IDS_MODE_LAST, "Can't locate CalcMode tab control",
               "Can't initialize CalcMode tab control"))
    return;
  m_modeTab = Item(IDC_MODE_TAB);
  if (!InitTab(IDC_STATE_TAB, IDS_WATER, IDS_STEAM, "Can't locate State tab control",
               "Can't initialize State tab control"))
    return;
  m_stateTab = Item(IDC_STATE_TAB);
  // The control's default range runs backwards, from 100 to 0. With 0 to 100 the up arrow yields a
  // positive iDelta, which OnNotify passes on.
  for (int spin : {IDC_INPUT1_SPIN, IDC_INPUT2_SPIN}) SendDlgItemMessageA(Window(), spin, UDM_SETRANGE32, 0, 100);

  CRegistrySettingsStore store;
  // Must precede the log window, whose placement below uses the loaded m_logWindowRect.
  m_model.LoadSettings(store);

  if (!m_logDlg.Create(Window(), m_model.State(), m_model.Log())) {
    FatalInitError("Can't initialize log window");
    return;
  }
  const HWND log = m_logDlg.Window();
  const std::optional<CalcRect> created = ScreenRect(log);
  // The placement is decided from three rectangles: the stored one, the one the window was created
  // with and that of the main window. The result holds edges, so MoveWindow needs the differences
  // as width and height.
  const CalcRect place = LogWindowPlacement(m_model.State().m_logWindowRect, created.value_or(CalcRect{}),
                                            ScreenRect(Window()));
  MoveWindow(log, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);

  m_unitsDlg.SetState(m_model.State());
  SetItemText(IDC_INPUT_GROUP, CalcString(IDS_INPUT_PARAMETERS));
  CreateOutputTips();
  m_model.SetRowLabels();
  // Set before SwitchMode, so that changes this first switch makes to the input edits reach the
  // model like later ones. Events caused by the set-up above were dropped.
  m_initialised = true;
  m_model.SwitchMode(m_model.State().m_calcMode);
}

// Adds one page per string id, so the ids must be consecutive: firstString becomes page 0, the
// next id page 1. When it returns false the error has been shown and the dialog ended, and the
// caller just has to return.
bool CQELCalcMainDlg::InitTab(int tabId, int firstString, int lastString, const char* missing, const char* failing) {
  const HWND tab = Item(tabId);
  if (!tab) {
    FatalInitError(missing);
    return false;
  }
  for (int id = firstString; id <= lastString; ++id) {
    std::string text = CalcString(id);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The message returns the new page's index, or -1 on failure.
    if (SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(id - firstString), reinterpret_cast<LPARAM>(&item)) <
        0) {
      FatalInitError(failing);
      return false;
    }
  }
  return true;
}

// Registers one tool per output edit with an empty text, for which no tip appears; SetOutputText
// supplies the text later. The main window owns the tooltip window, which is therefore destroyed
// with it.
void CQELCalcMainDlg::CreateOutputTips() {
  m_outputTips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, Module(),
                                 nullptr);
  if (!m_outputTips) return;
  // Long texts wrap at about the width of the edit's row.
  RECT row{0, 0, 200, 0};
  // Converts 200 horizontal dialog units to pixels: with a base unit 8 pixels wide this gives 200
  // * 8 / 4 = 400. Setting a maximum width is also what permits tips of several lines.
  MapDialogRect(Window(), &row);
  SendMessageA(m_outputTips, TTM_SETMAXTIPWIDTH, 0, row.right);
  for (int i = 0; i < kOutputCount; ++i) {
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle. TTF_SUBCLASS lets the tooltip watch the
    // edit's mouse messages itself, so the dialog need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Window();
    tool.uId = reinterpret_cast<UINT_PTR>(Item(OutputInfo(static_cast<CalcOutput>(i)).editId));
    char empty[] = "";
    tool.lpszText = empty;
    SendMessageA(m_outputTips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void CQELCalcMainDlg::FatalInitError(const std::string& text) {
  ShowMessage(Window(), "Error occured:\r\n\r\n" + text + "\r\n\r\nProgram will terminated now!", m_title,
              MB_OK | MB_ICONERROR);
  // The dialog manager closes the dialog when WM_INITDIALOG returns, and RunModal then gives 0.
  End(0);
}

INT_PTR CQELCalcMainDlg::OnNotify(const NMHDR& header) {
  if (!m_initialised) return 0;
  const int id = static_cast<int>(header.idFrom);
  if (header.code == TCN_SELCHANGE && id == IDC_MODE_TAB) {
    const LRESULT page = SendMessageA(m_modeTab, TCM_GETCURSEL, 0, 0);
    // The range test also rejects -1, which the tab returns when no page is selected.
    if (page >= 0 && page <= kLastCalcMode - kFirstCalcMode) m_model.SwitchMode(static_cast<std::int32_t>(page) + kFirstCalcMode);
  } else if (header.code == TCN_SELCHANGE && id == IDC_STATE_TAB) {
    m_model.OnSaturationTabChanged();
  } else if (header.code == UDN_DELTAPOS && (id == IDC_INPUT1_SPIN || id == IDC_INPUT2_SPIN)) {
    // NMUPDOWN begins with the NMHDR, which makes the cast valid, but only after the code has been
    // identified as UDN_DELTAPOS.
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    m_model.OnUpDown(id == IDC_INPUT1_SPIN ? InputRow::First : InputRow::Second, change.iDelta);
  }
  return 0;  // every change of position is allowed
}

void CQELCalcMainDlg::OnCommand(int id, int code, HWND control) {
  // Commands forwarded by the log window also arrive without a control handle and take this path.
  if (!control) {
    // Menu commands (code 0) and accelerators (code 1).
    OnMenuCommand(id);
    return;
  }
  if (!m_initialised) return;
  if (code == EN_CHANGE && (id == IDC_INPUT1_EDIT || id == IDC_INPUT2_EDIT)) {
    m_model.OnInputTextChanged(id == IDC_INPUT1_EDIT ? InputRow::First : InputRow::Second);
  } else if (code == CBN_SELCHANGE) {
    if (id == IDC_INPUT1_UNITS || id == IDC_INPUT2_UNITS)
      m_model.OnInputUnitChanged(id == IDC_INPUT1_UNITS ? InputRow::First : InputRow::Second);
    else if (const std::optional<CalcOutput> output = OutputOfCombo(id))
      m_model.OnOutputUnitChanged(*output);
  }
}

// Tells whether the id was a known command; nothing is done before set-up has finished.
bool CQELCalcMainDlg::OnMenuCommand(int id) {
  if (!m_initialised) return false;
  switch (id) {
    case ID_CMD_EXIT:
      SaveOnClose();
      End(0);
      return true;
    case ID_CMD_CHECK_RANGE_MODE:
      m_model.ToggleCheckRangeMode();
      return true;
    case ID_CMD_TOLERANCE_MODE:
      m_model.ToggleToleranceMode();
      return true;
    case ID_CMD_DISPLAYED_DIGITS:
      EditDisplayedDigits();
      return true;
    case ID_CMD_TOLERANCE:
      EditTolerance();
      return true;
    case ID_CMD_SHOW_LOG_WINDOW:
      m_model.ToggleShowLogWindow();
      return true;
    case ID_CMD_ENABLE_LOGGING:
      m_model.ToggleEnableLogging();
      return true;
    case ID_CMD_SHOW_VALUES_IN_SI:
      m_model.ToggleShowValuesInSI();
      return true;
    case ID_CMD_UNITS_INFORMATION:
      m_unitsDlg.Show(Window());
      return true;
    case ID_CMD_HELP:
      ShowHelp();
      return true;
    case ID_CMD_CHECK_FOR_UPDATES:
      LaunchUpdater();
      return true;
    case ID_CMD_ABOUT:
      ShowAbout();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- activation hand-over
// The log window has no owner, so activating the main window alone would leave it behind
// other programs' windows: each activation of the main window from elsewhere brings the
// log window forward first and then the main window again, through posted messages so
// that each activation change completes before the next begins.

void CQELCalcMainDlg::OnActivate(WPARAM wParam, LPARAM lParam) {
  // The window on the other side of the change; it is null when that window belongs to another
  // program.
  const HWND other = reinterpret_cast<HWND>(lParam);
  const HWND log = m_logDlg.Window();
  if (LOWORD(wParam) == WA_INACTIVE) {
    // Second half of the hand-over: the main window has just lost the activation to the log window
    // because OnActivationStep asked for it, so the step that takes it back is posted.
    if (other && other == log && m_activationState == 2) PostMessageA(Window(), WM_QELCALC_ACTIVATION, 0, 0);
    // The focus is remembered only outside a hand-over; the deactivation in the middle of one must
    // not replace the control the user was in.
    if (m_activationState == 0) m_focusControl = GetFocus();
  } else if (!other || other != log) {
    // Coming from another program, the states run 1 (main window activated), 2 (log window brought
    // forward), 0 (main window active again). The return from the log window enters the branch
    // below, so the hand-over does not start anew.
    m_activationState = 1;
    PostMessageA(Window(), WM_QELCALC_ACTIVATION, 0, 0);
  } else if (m_focusControl && IsChild(Window(), m_focusControl)) {
    // IsChild guards against a remembered handle that is no longer a control of this dialog.
    SetFocus(m_focusControl);
  }
}

void CQELCalcMainDlg::OnActivationStep() {
  const HWND log = m_logDlg.Window();
  if (m_activationState == 1) {
    if (log && IsWindowVisible(log)) {
      // Set before the call, because SetActiveWindow sends WM_ACTIVATE at once and OnActivate
      // checks for state 2 there.
      m_activationState = 2;
      SetActiveWindow(log);
    }
  } else if (m_activationState == 2) {
    // OnActivate runs inside this call with the log window as the other one and restores the
    // focus.
    SetActiveWindow(Window());
    m_activationState = 0;
  }
}

// ---------------------------------------------------------------- commands

void CQELCalcMainDlg::SaveOnClose() {
  if (!m_initialised) return;
  CRegistrySettingsStore store;
  // A hidden log window still has a rectangle, so its position is saved as well; without a log
  // window the model gets nullopt.
  m_model.SaveOnClose(store, ScreenRect(m_logDlg.Window()));
}

void CQELCalcMainDlg::EditTolerance() {
  const double value = m_valueDlg.EditValue(Window(), m_model.LibraryTolerance(), m_model.State().m_defaultTolerance, 0, 0,
                                            IDS_TOLERANCE_TITLE, IDS_TOLERANCE_LABEL, IDS_TOLERANCE_NOTE,
                                            IDS_TOLERANCE_FORMAT);
  // The value goes to the model without a check of how the dialog was closed, so EditValue has to
  // return a usable number after a cancel too.
  m_model.ChangeTolerance(value);
}

void CQELCalcMainDlg::EditDisplayedDigits() {
  const double value = m_valueDlg.EditValue(Window(), m_model.State().DisplayedDigitsCount, 4, 1, 15,
                                            IDS_DIGITS_TITLE, IDS_DIGITS_LABEL, IDS_DIGITS_NOTE, IDS_DIGITS_FORMAT);
  m_model.ChangeDisplayedDigits(value);
}

void CQELCalcMainDlg::ShowHelp() { qelSHOWQELHELP(Window()); }

void CQELCalcMainDlg::ShowAbout() {
  // The log window has no owner: the modal About box would not disable it.
  const HWND log = m_logDlg.Window();
  if (log) EnableWindow(log, FALSE);
  qelSHOWABOUT(Window());
  // The log window has to be enabled again after the box, or it would accept no input.
  if (log) EnableWindow(log, TRUE);
}

void CQELCalcMainDlg::LaunchUpdater() {
  // The whole program path, however long: the path rule refuses what does not fit.
  std::vector<char> program(32768, '\0');
  const DWORD length = GetModuleFileNameA(nullptr, program.data(), static_cast<DWORD>(program.size()));
  // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut, so only a
  // length strictly between them is a complete path.
  const std::optional<std::string> updater =
      length > 0 && length < program.size() ? UpdaterPath(std::string(program.data(), length)) : std::nullopt;
  if (updater) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The path is given as the program name with no command line, so spaces in it are not taken as
    // separators.
    if (CreateProcessA(updater->c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      // Closing the handles gives up this program's references; the updater keeps running.
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return;
    }
  }
  // Reached both when no updater path could be formed and when the process did not start.
  ShowMessage(Window(), CalcString(IDS_UPDATER_LAUNCH_FAILED), m_title, MB_OK | MB_ICONERROR);
}

}  // namespace qelcalc
