// The test host of the help and the About box: a copy of UBOQEL6.dll in a folder of its
// own (so that the library's folder is not the host program's), the stand-in HTML Help
// control registered for the control's class, the product's registry keys, and a watcher
// thread that answers the windows the library opens.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace qel_help {

// The library copy, its folder, the host program's folder and a scratch folder; null when
// the copy could not be made or loaded.
HMODULE Library();
const std::wstring& LibraryFolder();
const std::wstring& HostFolder();
const std::wstring& ScratchFolder();  // holds the folders the registry cases name

template <class F>
F Bind(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Library(), name)));
}

// The last call that reached the stand-in HTML Help entry point.
struct HelpCall {
  int count = 0;  // calls so far
  HWND owner = nullptr;
  std::wstring path;
  UINT command = 0;
  DWORD_PTR data = 0;
};
HelpCall LastHelpCall();

// Removes "SOFTWARE\Pelkard" under both roots in both registry views.
void ClearProductKeys();

// Writes the default value of "SOFTWARE\Pelkard\QEL\6.6" (subkey "" or "Install") under root
// in the view (0 or KEY_WOW64_32KEY), of type REG_SZ or REG_EXPAND_SZ.
void SetProductFolder(HKEY root, REGSAM view, const wchar_t* subkey, DWORD type, const std::wstring& folder);

// Creates or removes uboqel6.chm in folder.
void PlaceHelpFile(const std::wstring& folder);
void RemoveHelpFile(const std::wstring& folder);

// A window of this process as the watcher sees it.
struct SeenWindow {
  HWND window = nullptr;
  std::wstring title;
  std::wstring className;
  HWND owner = nullptr;
};

// Runs on a thread of its own while the test thread is inside a library call: waits for the
// first visible top-level window of this process that `wanted` accepts, lets `inspect` look
// at it and act on it (it must close it), and stores what it saw. If none comes in time,
// closes every dialog of this process so that the test thread does not stay blocked.
class Watcher {
 public:
  Watcher(std::function<bool(const SeenWindow&)> wanted, std::function<void(const SeenWindow&)> inspect);
  ~Watcher();
  // Waits for the thread; true if the wanted window was seen.
  bool Join();

 private:
  struct State;
  State* state_;
};

// The text of a child control, by id.
std::wstring ControlText(HWND dialog, int id);

}  // namespace qel_help
