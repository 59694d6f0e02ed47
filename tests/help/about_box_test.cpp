// The About box as a host sees it: a modal dialog over the given (or the active) window
// with the product's texts, the library's version from its own version resource and its
// icon; its help menu and F1 open the help with the dialog as owner; OK closes it and the
// call returns 1.0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "help_host.h"
#include "qel_types.h"

namespace qel_help {
namespace {

using ShowFunction = double(QEL_CALL*)(void*);
using GetInt = std::int32_t(QEL_CALL*)();

// Message boxes have the class #32770 as well, so the version control 1023 is what tells the About
// box from a warning box.
bool IsAboutBox(const SeenWindow& w) { return w.className == L"#32770" && GetDlgItem(w.window, 1023); }

struct AboutSeen {
  std::wstring title, name, description, credits, version, menuItem;
  HWND owner = nullptr;
  bool bigIcon = false, smallIcon = false, iconControl = false;
};

// Runs on the watcher's thread while the test thread sits in the dialog's message loop, which
// answers the text and icon messages sent here. Texts and flags are copied out, because the dialog
// is gone by the time the test checks them.
AboutSeen Inspect(HWND dialog) {
  AboutSeen seen;
  wchar_t text[256] = L"";
  GetWindowTextW(dialog, text, 256);
  seen.title = text;
  seen.name = ControlText(dialog, 1011);
  seen.description = ControlText(dialog, 1012);
  seen.credits = ControlText(dialog, 1013);
  seen.version = ControlText(dialog, 1023);
  seen.owner = GetWindow(dialog, GW_OWNER);
  seen.bigIcon = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0;
  seen.smallIcon = SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0) != 0;
  seen.iconControl = SendDlgItemMessageW(dialog, 1017, STM_GETICON, 0, 0) != 0;
  if (HMENU menu = GetMenu(dialog)) {
    // MF_BYCOMMAND finds the item by its command id wherever it sits in the menu; 40006 is also
    // the command the help tests send to the dialog.
    GetMenuStringW(menu, 40006, text, 256, MF_BYCOMMAND);
    seen.menuItem = text;
  }
  return seen;
}

class AboutBox : public ::testing::Test {
 protected:
  // A failed assertion here makes the framework skip the test body, so no test calls through a
  // null function pointer. TearDown still runs then, with owner_ possibly null.
  void SetUp() override {
    ASSERT_NE(Library(), nullptr) << "the copy of UBOQEL6.dll did not load";
    show_ = Bind<ShowFunction>("qelSHOWABOUT");
    lastError_ = Bind<GetInt>("qelGETLASTERROR");
    ASSERT_TRUE(show_ && lastError_);
    ClearProductKeys();
    // The system class STATIC needs no registration. The test thread creates the window, so the
    // library call made on that thread can disable and re-enable it as the dialog's owner.
    owner_ = CreateWindowExW(0, L"STATIC", L"about owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    RemoveHelpFile(HostFolder());
  }

  ShowFunction show_ = nullptr;
  GetInt lastError_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(AboutBox, ShowsTheProductTextsAndTheVersionAndClosesWithOk) {
  AboutSeen seen;
  bool ownerDisabled = false;
  // The watcher has to run before show_ is called, since that call does not return until something
  // closes the dialog.
  Watcher watcher(IsAboutBox, [&](const SeenWindow& w) {
    seen = Inspect(w.window);
    ownerDisabled = !IsWindowEnabled(owner_);
    // Posted, so the watcher thread is not held up while the test thread's message loop closes the
    // dialog.
    PostMessageW(w.window, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(show_(owner_), 1.0);
  // Join comes before the fields are read: the watcher thread writes them, and without a seen
  // window they would still be empty.
  ASSERT_TRUE(watcher.Join());
  EXPECT_EQ(lastError_(), 0);

  EXPECT_EQ(seen.title, L"QEL 6.6");
  EXPECT_EQ(seen.name, L"QEL (tm)");
  EXPECT_EQ(seen.description,
            L"QEL is a program for calculating properties of some substances\r\n"
            L"(including water/steam, some gases and its mixtures).");
  EXPECT_FALSE(seen.credits.empty());
  EXPECT_EQ(seen.credits.find(L"%%"), std::wstring::npos);
  EXPECT_EQ(seen.version, L"Version: 6.6.0.35");
  EXPECT_EQ(seen.menuItem, L"&Help...");
  EXPECT_EQ(seen.owner, owner_);
  EXPECT_TRUE(ownerDisabled);  // modal
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(seen.bigIcon);
  EXPECT_TRUE(seen.smallIcon);
  EXPECT_TRUE(seen.iconControl);
}

TEST_F(AboutBox, ClosesWithTheCloseCommandToo) {
  Watcher watcher(IsAboutBox, [](const SeenWindow& w) { PostMessageW(w.window, WM_CLOSE, 0, 0); });
  EXPECT_EQ(show_(owner_), 1.0);
  EXPECT_TRUE(watcher.Join());
}

TEST_F(AboutBox, WithoutAWindowTheActiveWindowOwnsIt) {
  SetActiveWindow(owner_);
  // The expected owner is read back instead of taken to be owner_, so the test holds whatever
  // window the activation really left active, even none.
  const HWND active = GetActiveWindow();
  // Starts as neither null nor a real window, so an untouched value cannot pass for a dialog
  // without an owner.
  HWND owner = reinterpret_cast<HWND>(1);
  Watcher watcher(IsAboutBox, [&](const SeenWindow& w) {
    owner = w.owner;
    PostMessageW(w.window, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(show_(nullptr), 1.0);
  ASSERT_TRUE(watcher.Join());
  EXPECT_EQ(owner, active);
}

// F1 and the help menu item open the help with the dialog as owner; the dialog stays open.
TEST_F(AboutBox, HelpFromTheDialogIsOwnedByIt) {
  PlaceHelpFile(HostFolder());
  HWND dialog = nullptr;
  HelpCall afterF1, afterMenu;
  bool openAfterHelp = false;
  Watcher watcher(IsAboutBox, [&](const SeenWindow& w) {
    dialog = w.window;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    // Sent, not posted: the call returns after the dialog has handled F1, so LastHelpCall on the
    // next line already sees the result, and info stays alive for the handler.
    SendMessageW(w.window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    afterF1 = LastHelpCall();
    SendMessageW(w.window, WM_COMMAND, 40006, 0);
    afterMenu = LastHelpCall();
    openAfterHelp = IsWindow(w.window) && IsWindowVisible(w.window);
    PostMessageW(w.window, WM_COMMAND, IDOK, 0);
  });
  const int before = LastHelpCall().count;
  EXPECT_EQ(show_(owner_), 1.0);
  ASSERT_TRUE(watcher.Join());
  EXPECT_EQ(afterF1.count, before + 1);
  EXPECT_EQ(afterF1.owner, dialog);
  EXPECT_EQ(afterF1.path, HostFolder() + L"\\uboqel6.chm");
  EXPECT_EQ(afterMenu.count, before + 2);
  EXPECT_EQ(afterMenu.owner, dialog);
  EXPECT_TRUE(openAfterHelp);
}

// Without the help file the warning box comes up over the dialog; closing it leaves the
// dialog open.
TEST_F(AboutBox, TheMissingHelpWarningIsOwnedByTheDialog) {
  HWND dialog = nullptr, warningOwner = nullptr;
  std::wstring warningCaption;
  Watcher about(IsAboutBox, [&](const SeenWindow& w) {
    dialog = w.window;
    // A second watcher inside the first one's callback takes any dialog box except the About box,
    // which is still open underneath.
    Watcher warning([&](const SeenWindow& v) { return v.className == L"#32770" && v.window != dialog; },
                    [&](const SeenWindow& v) {
                      warningOwner = v.owner;
                      warningCaption = v.title;
                      PostMessageW(v.window, WM_COMMAND, IDOK, 0);
                    });
    // Posted, so this thread does not wait inside the warning's modal loop. Join does the waiting,
    // and only after the warning is answered does OK go to the About box.
    PostMessageW(w.window, WM_COMMAND, 40006, 0);
    warning.Join();
    PostMessageW(w.window, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(show_(owner_), 1.0);
  ASSERT_TRUE(about.Join());
  EXPECT_EQ(warningOwner, dialog);
  EXPECT_EQ(warningCaption, L"QEL 6.6");
  EXPECT_EQ(lastError_(), 0);
}

}  // namespace
}  // namespace qel_help
