/*
 * Runs the calculator as a separate process in a temporary folder of its own and operates it from
 * the test program through window messages. Start launches the program, waits for its main and log
 * windows and then installs a hook from the probe library on the main window's thread. What cannot
 * be read reliably from outside, such as combo entries, is asked of that hook: a request goes into
 * a shared memory block, a posted message triggers it and an event reports the answer. There is
 * one block for all calculators, so requests must not overlap.
 */
#include "calc_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "probe/probe.h"

namespace qelcalc_gui {
namespace {

// A null module means the running program. The result has no trailing backslash: "D:\bin\test.exe"
// gives "D:\bin".
std::string ModuleFolder(HMODULE module) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  const std::string text(path, length);
  return text.substr(0, text.rfind('\\'));
}

// Handles a flat folder only: DeleteFileA does not remove subfolders, and RemoveDirectoryA fails
// while anything is left inside. Failures are not reported.
void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") DeleteFileA((folder + "\\" + name).c_str());
    } while (FindNextFileA(search, &found));
    // The search handle keeps the folder in use, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string TestProgramFolder() { return ModuleFolder(nullptr); }

std::string ScreenshotFolder() {
  const std::string folder = QELCALC_SCREENSHOT_DIR;
  // Fails without harm when the folder exists already; it creates the last level of the path only.
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// The process id and the name keep the folders of parallel runs and of different tests apart.
// GetTempPathA ends its result with a backslash, so none is added. The copies overwrite leftovers
// and are not checked here; a missing program makes Calculator::Start return null.
CalculatorFolder::CalculatorFolder(const std::string& name, bool withUpdater) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  path_ = std::string(temp) + "qelcalc_gui_" + std::to_string(GetCurrentProcessId()) + "_" + name;
  CreateDirectoryA(path_.c_str(), nullptr);
  const std::string bin = TestProgramFolder();
  CopyFileA((bin + "\\QELCalc.exe").c_str(), Program().c_str(), FALSE);
  CopyFileA((bin + "\\UBOQEL6.dll").c_str(), (path_ + "\\UBOQEL6.dll").c_str(), FALSE);
  if (withUpdater) CopyFileA((bin + "\\qelcalc_fake_updater.exe").c_str(), (path_ + "\\Updater.exe").c_str(), FALSE);
}

// The calculator must have ended by now, because Windows does not delete the file of a running
// program. A Calculator declared after its folder is destroyed first.
CalculatorFolder::~CalculatorFolder() { RemoveFolder(path_); }

// Removes the calculator's own subtree under both roots and leaves the product key itself. A root
// where the key is missing or full access is denied is skipped silently.
void ClearSettings() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY product = nullptr;
    if (RegOpenKeyExA(root, "SOFTWARE\\Pelkard\\QEL\\6.6", 0, KEY_ALL_ACCESS, &product) == ERROR_SUCCESS) {
      RegDeleteTreeA(product, "QELCalculator");
      RegCloseKey(product);
    }
  }
}

namespace {

struct Collect {
  DWORD process;
  std::vector<TopWindow>* windows;
};

// Returns TRUE for foreign windows too, as FALSE would end the enumeration.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
  const Collect& collect = *reinterpret_cast<Collect*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Filters before reading the title, so that a hung window of another program cannot hold up the
  // search.
  if (process != collect.process) return TRUE;
  TopWindow seen;
  seen.window = window;
  seen.title = TextOf(window);
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  seen.className = name;
  seen.owner = GetWindow(window, GW_OWNER);
  collect.windows->push_back(seen);
  return TRUE;
}

}  // namespace

// The result is a snapshot: a window in it may be gone by the time it is used.
std::vector<TopWindow> TopWindowsOf(DWORD process) {
  std::vector<TopWindow> windows;
  Collect collect{process, &windows};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
  return windows;
}

// Sends the text messages itself because GetWindowText does not fetch the text of a control in
// another process. The timeout keeps a hung calculator from blocking the test; no window or no
// answer gives an empty string.
std::string TextOf(HWND window) {
  if (!window) return std::string();
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return std::string();
  // WM_GETTEXT counts the terminating zero in the buffer size, so the buffer must be larger than
  // the reported length.
  std::vector<char> text(length + 2, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &got);
  return std::string(text.data(), got);
}

namespace {

// A message box may hold a second static control for its icon, so the longest text is taken as the
// message.
BOOL CALLBACK LongestStatic(HWND child, LPARAM parameter) {
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  if (lstrcmpiA(name, "Static") == 0) {
    std::string& best = *reinterpret_cast<std::string*>(parameter);
    const std::string text = TextOf(child);
    if (text.size() > best.size()) best = text;
  }
  return TRUE;
}

}  // namespace

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0. The
// limit does not cut short a condition that itself takes long.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (static_cast<int>(GetTickCount() - start) > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

// ---------------------------------------------------------------- Calculator

std::unique_ptr<Calculator> Calculator::Start(const CalculatorFolder& folder) {
  // Owned from the start, so that each early return below also ends the process and closes its
  // handles through the destructor.
  std::unique_ptr<Calculator> calculator(new Calculator);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // Quoted so that a folder path with spaces remains one argument.
  std::string commandLine = "\"" + folder.Program() + "\"";
  if (!CreateProcessA(folder.Program().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.Path().c_str(), &startup, &calculator->process_))
    return nullptr;
  // An idle message queue does not mean that both windows exist yet, hence the polling that
  // follows.
  WaitForInputIdle(calculator->process_.hProcess, 20000);
  const DWORD process = calculator->process_.dwProcessId;
  WaitFor(
      [&] {
        // Message boxes share the dialog class "#32770" and can carry the same title, so the main
        // window must also contain control 204.
        for (const TopWindow& w : TopWindowsOf(process)) {
          if (w.title == "QEL Calculator" && w.className == "#32770" && GetDlgItem(w.window, 204))
            calculator->main_ = w.window;
          if (w.title == "QEL Calculator log" && w.className == "#32770") calculator->log_ = w.window;
        }
        return calculator->main_ && calculator->log_ && IsWindowVisible(calculator->main_);
      },
      20000);
  // The probe goes last because it needs the thread of the main window.
  if (!calculator->main_ || !calculator->log_ || !calculator->InstallProbe()) return nullptr;
  return calculator;
}

// TerminateProcess returns before the process is gone, so the wait gives it time to release its
// files for the folder's removal. After a successful Close only the handles remain to be closed.
Calculator::~Calculator() {
  if (probe_) UnhookWindowsHookEx(probe_);
  if (process_.hProcess) {
    if (Running()) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
}

bool Calculator::Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

// A hook on a thread of another process must live in a DLL, which the system loads into that
// process. WH_GETMESSAGE sees posted messages, not sent ones, which is why Ask posts its request.
bool Calculator::InstallProbe() {
  const HMODULE probe = LoadLibraryA((TestProgramFolder() + "\\qelcalc_probe.dll").c_str());
  if (!probe) return false;
  // A 32-bit __stdcall export may carry its argument size, here three arguments of 4 bytes;
  // otherwise the plain name is tried.
  auto hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "QelCalcProbeHook@12")));
  if (!hook) hook = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(probe, "QelCalcProbeHook")));
  if (!hook) return false;
  const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
  probe_ = SetWindowsHookExA(WH_GETMESSAGE, hook, probe, thread);
  return probe_ != nullptr;
}

namespace {

// The shared block of the probe, made once by the test program.
struct ProbeChannel {
  // The members are initialised in this order, and the view needs the mapping. The names let the
  // probe in the other process open the same objects.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ProbeBlock),
                                      kProbeBlockName);
  ProbeBlock* block =
      static_cast<ProbeBlock*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ProbeBlock)));
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, kProbeDoneName);
  UINT message = RegisterWindowMessageA(kProbeMessageName);

  // Runs the request filled in the block on the window's thread; false on no answer.
  bool Ask(HWND window) {
    // Drops a late answer to a request that timed out; otherwise the wait below would end at once
    // with old data in the block.
    ResetEvent(done);
    block->window = window;
    return PostMessageA(window, message, 0, 0) && WaitForSingleObject(done, 10000) == WAIT_OBJECT_0;
  }
};

ProbeChannel& Probe() {
  static ProbeChannel channel;
  return channel;
}

}  // namespace

// Returns all bits set both when the probe does not answer and when the menu has no such command.
UINT Calculator::MenuState(HWND window, int command) {
  ProbeChannel& probe = Probe();
  probe.block->request = ProbeMenuStates;
  // Cleared so that entries of an earlier request are not taken for this answer.
  probe.block->count = 0;
  if (!probe.Ask(window)) return static_cast<UINT>(-1);
  for (LONG i = 0; i < probe.block->count; ++i)
    if (probe.block->items[i].id == static_cast<UINT>(command)) return probe.block->items[i].state;
  return static_cast<UINT>(-1);
}

// Takes x, y, cx and cy in the four fields of each RECT and returns them the same way in pixels,
// so right and bottom are a width and a height. If one batch gets no answer, the result is empty,
// without the batches already done.
std::vector<RECT> Calculator::MapDialogUnits(HWND window, const std::vector<RECT>& units) {
  ProbeChannel& probe = Probe();
  std::vector<RECT> pixels;
  // Each rectangle twice: its place (x, y) and its size (cx, cy), as the dialog manager
  // maps a control's place and size separately.
  for (std::size_t first = 0; first < units.size(); first += kProbeCapacity / 2) {
    const std::size_t count = std::min<std::size_t>(kProbeCapacity / 2, units.size() - first);
    probe.block->request = ProbeMapDialogRects;
    probe.block->count = static_cast<LONG>(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const RECT& u = units[first + i];
      // A unit {7, 14, 50, 12} travels as {7, 14, 7, 14} and {50, 12, 50, 12}, which is why a
      // batch holds half the block's capacity.
      probe.block->rects[2 * i] = {u.left, u.top, u.left, u.top};
      probe.block->rects[2 * i + 1] = {u.right, u.bottom, u.right, u.bottom};
    }
    if (!probe.Ask(window)) return {};
    for (std::size_t i = 0; i < count; ++i)
      pixels.push_back({probe.block->rects[2 * i].left, probe.block->rects[2 * i].top,
                        probe.block->rects[2 * i + 1].right, probe.block->rects[2 * i + 1].bottom});
  }
  return pixels;
}

void Calculator::Type(int editId, const std::string& text) { TypeInto(Item(editId), text); }

// With everything selected, the first character replaces the old text, and a backspace alone
// empties the field. The messages go straight to the control, so it needs no focus.
void Calculator::TypeInto(HWND edit, const std::string& text) {
  SendMessageA(edit, EM_SETSEL, 0, -1);
  if (text.empty()) {
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    return;
  }
  // The cast stops sign extension: the degree sign '\xB0' must arrive as 0xB0, not as a negative
  // number.
  for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// TCM_SETCURFOCUS makes a tab control notify its parent of the change, which TCM_SETCURSEL does
// not.
void Calculator::SelectTab(int tabId, int page) { SendMessageA(Item(tabId), TCM_SETCURFOCUS, page, 0); }

int Calculator::SelectedTab(int tabId) const {
  return static_cast<int>(SendMessageA(Item(tabId), TCM_GETCURSEL, 0, 0));
}

// CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand for the dialog to react.
// The search ignores case; an entry that is not found leaves the selection alone.
bool Calculator::PickComboIn(HWND dialog, int comboId, const std::string& entry) {
  const HWND combo = GetDlgItem(dialog, comboId);
  const LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(entry.c_str()));
  if (index < 0) return false;
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  return true;
}

std::vector<std::string> Calculator::ComboEntries(HWND combo) {
  // The list's texts are read inside the calculator's process: a combo box's entries do not
  // travel between processes reliably.
  std::vector<std::string> entries;
  ProbeChannel& probe = Probe();
  probe.block->request = ProbeComboEntries;
  probe.block->count = 0;
  if (!probe.Ask(combo)) return entries;
  const char* text = probe.block->text;
  for (LONG i = 0; i < probe.block->count; ++i) {
    entries.emplace_back(text);
    // The texts lie one after another, each with its zero: "Pa" and "bar" start at offsets 0 and
    // 3.
    text += entries.back().size() + 1;
  }
  return entries;
}

std::optional<std::string> Calculator::TipText(int id) {
  ProbeChannel& probe = Probe();
  probe.block->request = ProbeToolTipText;
  probe.block->count = 0;
  // No answer and no tip both give nullopt, which differs from a tip with empty text.
  if (!probe.Ask(Item(id)) || probe.block->count == 0) return std::nullopt;
  return std::string(probe.block->text);
}

// SendInput goes to whichever window has the keyboard, so the main window is brought to the front
// first; the key is sent even if that fails within 2 seconds. The call does not wait for the
// calculator to handle the key.
void Calculator::PressKey(WORD key) {
  SetForegroundWindow(main_);
  WaitFor([&] { return GetForegroundWindow() == main_; }, 2000);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

// Aims at the middle of the upper or lower half: with a height of 20, y is 5 for up and 15 for
// down.
void Calculator::ClickUpDown(int id, bool up) {
  const HWND spin = Item(id);
  RECT client{};
  GetClientRect(spin, &client);
  const int x = client.right / 2;
  const int y = up ? client.bottom / 4 : client.bottom * 3 / 4;
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Looks for a further visible window, such as a message box, and gives nullopt when none appears
// in time.
std::optional<TopWindow> Calculator::WaitForWindow(const std::function<bool(const TopWindow&)>& wanted,
                                                   int milliseconds) {
  std::optional<TopWindow> found;
  WaitFor(
      [&] {
        for (const TopWindow& w : TopWindowsOf(process_.dwProcessId))
          if (w.window != main_ && w.window != log_ && IsWindowVisible(w.window) && wanted(w)) {
            found = w;
            return true;
          }
        return false;
      },
      milliseconds);
  return found;
}

std::optional<TopWindow> Calculator::WaitForTitled(const std::string& title, int milliseconds) {
  return WaitForWindow([&](const TopWindow& w) { return w.title == title; }, milliseconds);
}

// A window that is merely hidden counts as closed.
bool Calculator::WaitClosed(HWND window, int milliseconds) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, milliseconds);
}

// Posted rather than sent, so a dialog opened while closing cannot block the caller. With nullopt
// the process is still running and is left to the destructor.
std::optional<DWORD> Calculator::Close() {
  PostMessageA(main_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// Copies from the screen, frame included, so whatever covers the window is in the picture too.
bool Calculator::Screenshot(HWND window, const std::string& file) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != 0;
  // GDI may batch its drawing; the flush completes it before the bits are read directly.
  GdiFlush();
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, stored as 16.
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + imageBytes;
  bool written = false;
  if (copied && bits) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), imageBytes);
    written = static_cast<bool>(out);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

// Posted so that the test can go on while the button's handler runs a modal dialog.
void ClickButton(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

namespace {

// The test program's surroundings. Under Wine the windows of the programs it starts are
// X windows of their own; with no window manager on the virtual display, Wine would wait
// for one at every map and unmap of a managed window, so they are made unmanaged (Wine
// draws their frames itself) and come and go at once; Windows has no use for the key. The
// calculator's settings go with the test program.
class GuiTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      // The size of 2 counts the terminating zero, as REG_SZ requires.
      RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
      RegCloseKey(key);
    }
  }
  void TearDown() override { ClearSettings(); }
};

// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

}  // namespace

}  // namespace qelcalc_gui
