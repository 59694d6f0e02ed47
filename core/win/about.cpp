// The About box: product name, description, credits, the library's version read from its
// own version resource, an icon that opens the product's web site, and the help menu.
#include "about.h"

#include <exception>

#include "about_resources.h"
#include "api/library_context.h"
#include "calc_settings.h"
#include "help.h"
#include "module.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

// The product's web site, a build setting (QEL_WEB_SITE of the build).
#ifndef QEL_WEB_SITE
#define QEL_WEB_SITE ""
#endif

namespace qel {

std::wstring VersionText(std::uint32_t versionMS, std::uint32_t versionLS) {
  return std::to_wstring(versionMS >> 16) + L"." + std::to_wstring(versionMS & 0xFFFF) + L"." +
         std::to_wstring(versionLS >> 16) + L"." + std::to_wstring(versionLS & 0xFFFF);
}

bool IsWebAddress(std::wstring_view address) {
  auto startsWith = [&](std::wstring_view scheme) {
    if (address.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      wchar_t c = address[i];
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
      if (c != scheme[i]) return false;
    }
    return true;
  };
  if (!startsWith(L"http://") && !startsWith(L"https://")) return false;
  for (wchar_t c : address)
    if (c <= L' ' || c == 0x7F || c == L'"') return false;
  return true;
}

#if defined(_WIN32)

namespace {

// The fixed version information of the module file at path; out is left as it is on failure.
HRESULT GetModuleVersionInfo(const std::wstring& path, VS_FIXEDFILEINFO& out) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return FromWindowsError(GetLastError());
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return FromWindowsError(GetLastError());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
      fixedSize < sizeof(VS_FIXEDFILEINFO))
    return FromWindowsError(GetLastError());
  out = *fixed;
  return S_OK;
}

// The dialog's own state for the time it is open.
struct AboutState {
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  // A failure inside the dialog procedure ends the dialog and goes on to the caller once
  // the system's dialog code has returned; it never unwinds through that code.
  std::exception_ptr failure;
};

// Centres the dialog over its owner, or over the work area when there is no owner or it is
// hidden or minimised, and keeps it inside the work area.
void CentreDialog(HWND dialog) {
  const HWND owner = GetWindow(dialog, GW_OWNER);
  const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  RECT target = work;
  if (overOwner) GetWindowRect(owner, &target);
  RECT box;
  GetWindowRect(dialog, &box);
  const LONG width = box.right - box.left, height = box.bottom - box.top;
  LONG x = target.left + ((target.right - target.left) - width) / 2;
  LONG y = target.top + ((target.bottom - target.top) - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void InitialiseDialog(HWND dialog, AboutState& state) {
  CentreDialog(dialog);
  SetWindowTextW(dialog, LibraryText(QEL_IDS_TITLE).c_str());
  SetDlgItemTextW(dialog, QEL_IDC_ABOUT_NAME, LibraryText(QEL_IDS_ABOUT_NAME).c_str());
  SetDlgItemTextW(dialog, QEL_IDC_ABOUT_DESCRIPTION, LibraryText(QEL_IDS_ABOUT_DESCRIPTION).c_str());
  SetDlgItemTextW(dialog, QEL_IDC_ABOUT_CREDITS, LibraryText(QEL_IDS_ABOUT_CREDITS).c_str());

  VS_FIXEDFILEINFO version{};
  GetModuleVersionInfo(ModuleFilePath(static_cast<HMODULE>(ModuleHandle())), version);
  const std::wstring versionLine = ReplacePlaceholder(
      LibraryText(QEL_IDS_ABOUT_VERSION), L"version", VersionText(version.dwProductVersionMS, version.dwProductVersionLS));
  SetDlgItemTextW(dialog, QEL_IDC_ABOUT_VERSION, versionLine.c_str());

  const HINSTANCE module = static_cast<HINSTANCE>(ModuleHandle());
  state.bigIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(QEL_IDI_PRODUCT), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  state.smallIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(QEL_IDI_PRODUCT), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(state.bigIcon));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state.smallIcon));
}

void OpenWebSite(HWND dialog) {
  constexpr wchar_t kWebSite[] = L"" QEL_WEB_SITE;
  if (!IsWebAddress(kWebSite)) return;
  // A failing shell call (no handler for the address) is ignored.
  ShellExecuteW(dialog, L"open", kWebSite, nullptr, nullptr, SW_HIDE);
}

INT_PTR HandleMessage(HWND dialog, UINT message, WPARAM wParam, AboutState& state) {
  switch (message) {
    case WM_INITDIALOG:
      InitialiseDialog(dialog, state);
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_HELP:
      ShowHelp(dialog);
      return TRUE;
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if ((id == IDOK || id == IDCANCEL) && code == 0) {
        EndDialog(dialog, id);
        return TRUE;
      }
      if (id == QEL_IDC_ABOUT_WEB_SITE && code == 0) {
        OpenWebSite(dialog);
        return TRUE;
      }
      if (id == QEL_IDM_ABOUT_HELP) {
        ShowHelp(dialog);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* state = reinterpret_cast<AboutState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!state) return FALSE;
  try {
    return HandleMessage(dialog, message, wParam, *state);
  } catch (...) {
    if (!state->failure) state->failure = std::current_exception();
    EndDialog(dialog, IDABORT);
    return TRUE;
  }
}

}  // namespace

void ShowAbout(void* owner) {
  HWND window = static_cast<HWND>(owner);
  if (!IsWindow(window)) window = GetActiveWindow();
  AboutState state;
  const INT_PTR result = DialogBoxParamW(static_cast<HINSTANCE>(ModuleHandle()), MAKEINTRESOURCEW(QEL_IDD_ABOUT),
                                         window, AboutProcedure, reinterpret_cast<LPARAM>(&state));
  if (state.bigIcon) DestroyIcon(state.bigIcon);
  if (state.smallIcon) DestroyIcon(state.smallIcon);
  if (state.failure) std::rethrow_exception(state.failure);
  // The dialog could not be made at all: a failure, not a shown About box.
  if (result == -1 || result == 0) Fail(ErrorBadParameters);
}

#else

// No dialogs here.
void ShowAbout(void*) { Fail(ErrorNotImplemented); }

#endif

double CLibraryContext::qelSHOWABOUT(void* owner) {
  return Run([&] {
    ShowAbout(owner);
    return 1.0;
  });
}

}  // namespace qel
