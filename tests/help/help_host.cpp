#include "help_host.h"

#include <atomic>
#include <thread>
#include <vector>

namespace qel_help {
namespace {

// COM reads the path of a class's DLL from the default value of this key, so replacing that value
// redirects the control.
constexpr wchar_t kHtmlHelpClassKey[] = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

// A null module means the running program. The result has no trailing backslash, so callers add
// their own: C:\t\a.exe gives C:\t.
std::wstring ModuleFolderOf(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring text(path, length);
  return text.substr(0, text.rfind(L'\\'));
}

// Everything the host set up, undone when the program ends.
struct Host {
  std::wstring hostFolder = ModuleFolderOf(nullptr);
  std::wstring scratch;
  std::wstring libraryFolder;
  HMODULE library = nullptr;
  HMODULE fake = nullptr;
  bool hadRegistration = false;
  DWORD registeredType = 0;
  std::vector<BYTE> registered;

  Host() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the folders of test programs running at the same time apart.
    scratch = std::wstring(temp) + L"qel_help_" + std::to_wstring(GetCurrentProcessId());
    libraryFolder = scratch + L"\\lib";
    // CreateDirectoryW makes one level at a time, so the parent comes first.
    CreateDirectoryW(scratch.c_str(), nullptr);
    CreateDirectoryW(libraryFolder.c_str(), nullptr);
    const std::wstring copy = libraryFolder + L"\\UBOQEL6.dll";
    CopyFileW((hostFolder + L"\\UBOQEL6.dll").c_str(), copy.c_str(), FALSE);

    // The stand-in control takes the place of the registered one for this program.
    const std::wstring fakePath = hostFolder + L"\\fake_html_help.dll";
    fake = LoadLibraryW(fakePath.c_str());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
      DWORD size = 0;
      // The first query has no buffer and yields only type and size; the second fills the buffer
      // sized from it.
      if (RegQueryValueExW(key, nullptr, nullptr, &registeredType, nullptr, &size) == ERROR_SUCCESS) {
        registered.resize(size);
        hadRegistration = RegQueryValueExW(key, nullptr, nullptr, &registeredType, registered.data(), &size) == ERROR_SUCCESS;
      }
      RegCloseKey(key);
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      // The size is in bytes and includes the terminating null: a path of 10 characters is stored
      // as 22 bytes.
      RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(fakePath.c_str()),
                     static_cast<DWORD>((fakePath.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(key);
    }
    library = LoadLibraryW(copy.c_str());
  }

  ~Host() {
    HKEY key = nullptr;
    if (hadRegistration &&
        RegOpenKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegSetValueExW(key, nullptr, 0, registeredType, registered.data(), static_cast<DWORD>(registered.size()));
      RegCloseKey(key);
    } else if (!hadRegistration) {
      RegDeleteKeyW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey);
    }
    ClearProductKeys();
    // The copy stays loaded until the process ends; the rest of the scratch folder goes.
    RemoveHelpFile(hostFolder);
  }
};

// Constructed once, by the first caller, and destroyed at normal program exit.
Host& TheHost() {
  static Host host;
  return host;
}

}  // namespace

HMODULE Library() { return TheHost().library; }
const std::wstring& LibraryFolder() { return TheHost().libraryFolder; }
const std::wstring& HostFolder() { return TheHost().hostFolder; }
const std::wstring& ScratchFolder() { return TheHost().scratch; }

HelpCall LastHelpCall() {
  using LastCall = int (*)(HWND*, wchar_t*, int, UINT*, DWORD_PTR*);
  HelpCall call;
  auto last = reinterpret_cast<LastCall>(reinterpret_cast<void*>(GetProcAddress(TheHost().fake, MAKEINTRESOURCEA(16))));
  if (!last) return call;
  wchar_t path[2 * MAX_PATH];
  call.count = last(&call.owner, path, 2 * MAX_PATH, &call.command, &call.data);
  call.path = path;
  return call;
}

void ClearProductKeys() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY)}) {
      HKEY software = nullptr;
      // The registry view can be chosen only when a key is opened, as RegDeleteTreeW has no
      // parameter for it. A root that does not open is skipped, and an absent tree is no error.
      if (RegOpenKeyExW(root, L"SOFTWARE", 0, KEY_ALL_ACCESS | view, &software) == ERROR_SUCCESS) {
        RegDeleteTreeW(software, L"Pelkard");
        RegCloseKey(software);
      }
    }
  }
}

void SetProductFolder(HKEY root, REGSAM view, const wchar_t* subkey, DWORD type, const std::wstring& folder) {
  std::wstring path = L"SOFTWARE\\Pelkard\\QEL\\6.6";
  if (*subkey) path += std::wstring(L"\\") + subkey;
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void PlaceHelpFile(const std::wstring& folder) {
  CreateDirectoryW(folder.c_str(), nullptr);
  const HANDLE file = CreateFileW((folder + L"\\uboqel6.chm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void RemoveHelpFile(const std::wstring& folder) { DeleteFileW((folder + L"\\uboqel6.chm").c_str()); }

// A missing control gives the empty text; longer texts are cut to 1023 characters.
std::wstring ControlText(HWND dialog, int id) {
  wchar_t text[1024] = L"";
  GetDlgItemTextW(dialog, id, text, 1024);
  return text;
}

// Lives on the heap and is used by both the Watcher and its thread, so it may be deleted only
// after the thread has ended.
struct Watcher::State {
  std::function<bool(const SeenWindow&)> wanted;
  std::function<void(const SeenWindow&)> inspect;
  std::atomic<bool> seen{false};
  std::thread thread{};
};

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // TRUE also for skipped windows, because FALSE would end the enumeration.
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  SeenWindow seen;
  seen.window = window;
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  seen.title = text;
  GetClassNameW(window, text, 512);
  seen.className = text;
  seen.owner = GetWindow(window, GW_OWNER);
  reinterpret_cast<std::vector<SeenWindow>*>(list)->push_back(seen);
  return TRUE;
}

std::vector<SeenWindow> WindowsOfThisProcess() {
  std::vector<SeenWindow> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

}  // namespace

Watcher::Watcher(std::function<bool(const SeenWindow&)> wanted, std::function<void(const SeenWindow&)> inspect)
    : state_(new State{std::move(wanted), std::move(inspect), {}, {}}) {
  // Started only once the state is complete, since the thread reads the callbacks from it straight
  // away.
  state_->thread = std::thread([s = state_] {
    // A bound on the wait, so that a window that never comes fails the test instead of
    // blocking it.
    for (int round = 0; round < 1500; ++round) {
      for (const SeenWindow& w : WindowsOfThisProcess()) {
        if (s->wanted(w)) {
          s->inspect(w);
          // Set after inspect returns, so a true value means the callback has finished its work.
          s->seen = true;
          return;
        }
      }
      // 1500 rounds of 20 ms give a window at least 30 s to appear.
      Sleep(20);
    }
    for (const SeenWindow& w : WindowsOfThisProcess())
      if (w.className == L"#32770") PostMessageW(w.window, WM_COMMAND, IDOK, 0);
  });
}

// Waits even when a failed assertion leaves the test early. Whatever the callbacks capture by
// reference must be declared before the Watcher, so that it outlives this join.
Watcher::~Watcher() {
  Join();
  delete state_;
}

bool Watcher::Join() {
  // After the first join the thread is no longer joinable, so the destructor may call this again
  // after a test did.
  if (state_->thread.joinable()) state_->thread.join();
  return state_->seen;
}

}  // namespace qel_help
