// The test's side of the desktop calculator: the real QELCalc.exe started from a folder of
// its own, and driven as a user drives it, through window messages only: typing into the
// edits, picking tab pages and combo entries, pressing the up-down arrows, sending menu
// commands, answering its dialogs and message boxes. What only the calculator's process
// knows (menu check marks, its dialog base units) comes from the probe (probe/probe.h).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelcalc_gui {

// A folder with a copy of QELCalc.exe and UBOQEL6.dll, and optionally the test's stand-in
// Updater.exe; removed with the object.
class CalculatorFolder {
 public:
  explicit CalculatorFolder(const std::string& name, bool withUpdater = false);
  ~CalculatorFolder();
  const std::string& Path() const { return path_; }
  std::string Program() const { return path_ + "\\QELCalc.exe"; }
  // The file the stand-in updater writes when it runs: its command line.
  std::string UpdaterMarker() const { return path_ + "\\updater-ran.txt"; }

 private:
  std::string path_;
};

// The folder of this test program (where the build puts QELCalc.exe and the helpers).
std::string TestProgramFolder();
// The folder where the screenshots go (kept in the build tree).
std::string ScreenshotFolder();

// The calculator's settings key; ClearSettings removes the calculator's key (and with it
// the settings) under both roots.
constexpr char kSettingsKey[] = "SOFTWARE\\Pelkard\\QEL\\6.6\\QELCalculator\\Settings";
void ClearSettings();

// A top-level window of a process.
struct TopWindow {
  HWND window = nullptr;
  std::string title;
  std::string className;
  HWND owner = nullptr;
};
std::vector<TopWindow> TopWindowsOf(DWORD process);

// The text of any window or control of another process (WM_GETTEXT).
std::string TextOf(HWND window);
// The message text of a message box (its static text).
std::string MessageBoxText(HWND box);

// Waits until `condition` holds, up to `milliseconds`; whether it held.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000);

class Calculator {
 public:
  // Starts the program and waits for its main window (and its log window); a null
  // pointer when it did not come up.
  static std::unique_ptr<Calculator> Start(const CalculatorFolder& folder);
  ~Calculator();

  HWND Main() const { return main_; }
  HWND Log() const { return log_; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  bool Running() const;

  HWND Item(int id) const { return GetDlgItem(main_, id); }
  std::string Text(int id) const { return TextOf(Item(id)); }
  bool Visible(int id) const { return IsWindowVisible(Item(id)) != 0; }

  // Replaces the text of an input edit by typing: the whole text selected, then one
  // character after the other, each a change the calculator sees.
  void Type(int editId, const std::string& text);
  void TypeInto(HWND edit, const std::string& text);
  // Picks a tab page as the keyboard does (the page gets the focus and is selected, with
  // the tab control's notifications).
  void SelectTab(int tabId, int page);
  int SelectedTab(int tabId) const;
  // Picks a combo entry by its text, with the selection-change notification the combo
  // sends when the user picks it; false when the combo has no such entry.
  bool PickCombo(int comboId, const std::string& entry) { return PickComboIn(main_, comboId, entry); }
  static bool PickComboIn(HWND dialog, int comboId, const std::string& entry);
  static std::vector<std::string> ComboEntries(HWND combo);
  // The text of the tip that the control shows when the mouse rests on it; nullopt when
  // it has none.
  std::optional<std::string> TipText(int id);
  // Presses and releases a key on the keyboard, with the main window in front.
  void PressKey(WORD key);
  // Clicks the upper or the lower arrow of an up-down control.
  void ClickUpDown(int id, bool up);
  // A menu command of the main window, handled before the call returns. Commands that
  // open a modal window go through Post and a wait for the window.
  void Command(int id) { SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void PostCommand(int id) { PostMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void LogCommand(int id) { SendMessageA(log_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void PostLogCommand(int id) { PostMessageA(log_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  // The check mark of a menu command of the main window or of the log window.
  bool Checked(int command) { return (MenuState(main_, command) & MF_CHECKED) != 0; }
  bool LogChecked(int command) { return (MenuState(log_, command) & MF_CHECKED) != 0; }
  UINT MenuState(HWND window, int command);
  // The rectangles, given in dialog units as {x, y, cx, cy}, mapped to pixels by the
  // dialog of `window` in the calculator's process (left, top, width, height).
  std::vector<RECT> MapDialogUnits(HWND window, const std::vector<RECT>& units);

  // A new top-level window of the calculator (a dialog or message box) that `wanted`
  // accepts, waiting for it to come up; nullopt after the wait.
  std::optional<TopWindow> WaitForWindow(const std::function<bool(const TopWindow&)>& wanted, int milliseconds = 10000);
  std::optional<TopWindow> WaitForTitled(const std::string& title, int milliseconds = 10000);
  // Waits until the window is gone.
  bool WaitClosed(HWND window, int milliseconds = 10000);

  // Closes the program through its close box and waits for it to end; its exit code, or
  // nullopt when it did not end in time.
  std::optional<DWORD> Close();

  // A picture of the window as it is on the screen, saved as a BMP file.
  bool Screenshot(HWND window, const std::string& file);

 private:
  Calculator() = default;
  bool InstallProbe();

  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
  HWND log_ = nullptr;
  HHOOK probe_ = nullptr;
};

// Clicks a button of a dialog of the calculator (BM_CLICK).
void ClickButton(HWND dialog, int id);

}  // namespace qelcalc_gui
