// The calculator's dialogs and hand-overs: the number-entry dialog of the displayed digits
// and of the tolerance with its range message, the units dialog, the library's help and
// About windows, and the start of the updater beside the program.
#include <fstream>
#include <sstream>

#include "calc_gui_test.h"

namespace qelcalc_gui {
namespace {

// "#32770" is the system's window class for message boxes and dialogs alike, so the class alone
// cannot tell a box from the dialog that raised it. The owner decides: a range message belongs to
// the number-entry dialog, which itself belongs to the main window.
bool IsMessageBoxOf(const TopWindow& w, HWND owner) { return w.className == "#32770" && w.owner == owner; }

// Opens the number-entry dialog of a menu command.
HWND OpenValueDialog(Calculator& calc, int command, const std::string& title) {
  // Posted because a sent command would not return while the modal dialog is open, and the test
  // could not go on to answer it.
  calc.PostCommand(command);
  const auto dialog = calc.WaitForTitled(title);
  // Null when the dialog did not come up in time; callers assert on it before using the handle.
  return dialog ? dialog->window : nullptr;
}

TEST_F(CalculatorGui, DigitsDialogRefusesOutOfRangeCountsAndTruncatesTheNumber) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  const HWND dialog = OpenValueDialog(*calc, ID_CMD_DISPLAYED_DIGITS, "Please specify displayed digits count");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), calc->Main());
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_VALUE_LABEL)), "Displayed digits count:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_VALUE_NOTE)),
            "Note. This value doesn't affect QEL functions calculation. It's only change the result values displayed "
            "length.");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_VALUE_EDIT)), "4");
  const HWND edit = GetDlgItem(dialog, IDC_VALUE_EDIT);

  // The nearest whole numbers outside the accepted range of 1 to 15.
  for (const char* outside : {"0", "16"}) {
    calc->TypeInto(edit, outside);
    ClickButton(dialog, IDOK);
    // Matched by owner, since the box has the same title as the dialog and a search by title could
    // return the dialog itself.
    const auto box = calc->WaitForWindow([&](const TopWindow& w) { return IsMessageBoxOf(w, dialog); });
    ASSERT_TRUE(box) << outside;
    EXPECT_EQ(box->title, "Please specify displayed digits count");
    EXPECT_EQ(MessageBoxText(box->window), "Specified value out of range!\r\nValue must be between 1 and 15");
    PostMessageA(box->window, WM_COMMAND, IDOK, 0);
    // The box has to be gone before the next round, which looks for a box of the same class and
    // owner.
    ASSERT_TRUE(calc->WaitClosed(box->window));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open after " << outside;
  }
  // "Default" offers 4; "Cancel" after it returns the count the dialog opened with.
  ClickButton(dialog, IDC_VALUE_DEFAULT);
  EXPECT_TRUE(WaitFor([&] { return TextOf(edit) == "4"; }));
  // 7.9 tells truncation from rounding: the volume below is expected with 7 digits, where rounding
  // would give 8.
  calc->TypeInto(edit, "7.9");
  ClickButton(dialog, IDOK);
  ASSERT_TRUE(calc->WaitClosed(dialog));
  // The inputs are untouched since the fresh start: 1 MPa and 100 °C, in SI 1e6 Pa and 373.15 K.
  // The volume is shown in m3/kg, the SI unit itself, so the library's value needs no conversion
  // here.
  EXPECT_EQ(calc->Text(IDC_VOLUME_EDIT), qelcalc::FormatSignificant(qelVPT(1e6, 373.15), 7));

  const HWND again = OpenValueDialog(*calc, ID_CMD_DISPLAYED_DIGITS, "Please specify displayed digits count");
  ASSERT_TRUE(again);
  EXPECT_EQ(TextOf(GetDlgItem(again, IDC_VALUE_EDIT)), "7");
  ClickButton(again, IDC_VALUE_DEFAULT);
  ClickButton(again, IDCANCEL);
  ASSERT_TRUE(calc->WaitClosed(again));
  // Still 7 digits: the 4 that "Default" put into the edit was dropped by "Cancel".
  EXPECT_EQ(calc->Text(IDC_VOLUME_EDIT), qelcalc::FormatSignificant(qelVPT(1e6, 373.15), 7));
}

TEST_F(CalculatorGui, ToleranceDialogSetsTheLibrarysToleranceWithoutARange) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  const HWND dialog = OpenValueDialog(*calc, ID_CMD_TOLERANCE, "Please specify QEL internal tolerance");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_VALUE_LABEL)), "Calculations relative tolerance:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_VALUE_EDIT)), "2E-12");
  // Any number is taken, here one the library keeps; a comma ends the number.
  calc->TypeInto(GetDlgItem(dialog, IDC_VALUE_EDIT), "1e-9,5");
  ClickButton(dialog, IDOK);
  ASSERT_TRUE(calc->WaitClosed(dialog));

  const HWND again = OpenValueDialog(*calc, ID_CMD_TOLERANCE, "Please specify QEL internal tolerance");
  ASSERT_TRUE(again);
  EXPECT_EQ(TextOf(GetDlgItem(again, IDC_VALUE_EDIT)), "1E-09");
  // "Default" is the tolerance the library had when the calculator started.
  ClickButton(again, IDC_VALUE_DEFAULT);
  EXPECT_TRUE(WaitFor([&] { return TextOf(GetDlgItem(again, IDC_VALUE_EDIT)) == "2E-12"; }));
  // The edit now reads 2E-12, but closing the dialog this way must discard it. The registry check
  // below proves that, as it expects the 1e-9 accepted earlier.
  PostMessageA(again, WM_CLOSE, 0, 0);
  ASSERT_TRUE(calc->WaitClosed(again));

  // The tolerance reaches the registry at exit.
  ASSERT_EQ(calc->Close(), 0u);
  double stored = 0;
  DWORD size = sizeof stored, type = 0;
  // RRF_RT_ANY lets a value of any type through, so that a wrong type fails in the check of `type`
  // and not in this call. The buffer holds one double; longer data would make the call fail.
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "QELTolerance", RRF_RT_ANY, &type, &stored, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // An exact comparison works because the bytes of the double are stored, without a decimal text
  // in between.
  EXPECT_EQ(stored, 1e-9);
}

TEST_F(CalculatorGui, UnitsDialogShowsTheCatalogueWithTheStoredUnitsSelected) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // A unit picked in the main window does not change what the dialog preselects.
  ASSERT_TRUE(calc->PickCombo(IDC_VOLUME_UNITS, "cm3/g"));
  calc->PostCommand(ID_CMD_UNITS_INFORMATION);
  // Found by a control that belongs to it, because its title is the plain program name, which the
  // launch error box carries too.
  const auto found = calc->WaitForWindow([](const TopWindow& w) { return GetDlgItem(w.window, IDC_UNITS_QUANTITY) != nullptr; });
  ASSERT_TRUE(found);
  const HWND dialog = found->window;
  EXPECT_EQ(found->title, "QEL Calculator");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_GROUP)), "Units information");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_QUANTITY_LABEL)), "Units type:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_UNIT_LABEL)), "Unit name:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_A_LABEL)), "Unit conversion coefficient A:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_B_LABEL)), "Unit conversion coefficient B:");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_SELECTED_GROUP)), "Selected unit information");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_NOTE)), S(IDS_UNITS_NOTE));
  EXPECT_EQ(Calculator::ComboEntries(GetDlgItem(dialog, IDC_UNITS_QUANTITY)),
            (std::vector<std::string>{"Pressure", "Temperature", "Vapor fraction", "Enthalpy", "Entropy", "Volume",
                                      "Sound velocity", "Thermal conductivity", "Dynamic viscosity",
                                      "Kinematic viscosity", "Joule-Thomson coef.", "Surface tension", "Density"}));

  // One quantity with its units in list order. The coefficients convert to SI as a * value + b:
  // for °C, 100 gives 1 * 100 + 273.15 = 373.15 K.
  struct Expected {
    const char* quantity;
    std::vector<std::string> units;
    const char* selected;
    double a, b;  // of the selected unit, shown with 15 significant digits
  };
  // Six of the thirteen quantities. The degree sign is a separate literal because F and C are
  // hexadecimal digits, which the escape would otherwise take in. One vapor fraction unit is named
  // by a single blank.
  const Expected cases[] = {
      {"Pressure", {"Pa", "mm H2O", "torr", "mm Hg", "kPa", "in Hg", "psi", "m H2O", "atm (tech)", "kgf/cm2", "bar", "atm (ph)", "MPa"}, "MPa", 1e6, 0},
      {"Temperature", {"R", "\xB0" "F", "\xB0" "C", "K"}, "\xB0" "C", 1, 273.15},
      {"Vapor fraction", {"ppm", "%", " "}, "%", 0.01, 0},
      {"Volume", {"cm3/g", "fl_oz/oz", "gal/lb", "galUK/lb", "ft3/lb", "m3/kg"}, "m3/kg", 1, 0},
      {"Dynamic viscosity", {"mkPa\xB7s", "cantipoise", "poise", "Pa\xB7s"}, "Pa\xB7s", 1, 0},
      {"Density", {"kg/m3", "lb/ft3", "lb/galUK", "lb/gal", "oz/fl_oz", "g/cm3"}, "kg/m3", 1, 0},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.quantity);
    // The quantity goes first: picking it sends the selection change on which the unit list, the
    // selected unit and both coefficients depend.
    ASSERT_TRUE(Calculator::PickComboIn(dialog, IDC_UNITS_QUANTITY, e.quantity));
    EXPECT_EQ(Calculator::ComboEntries(GetDlgItem(dialog, IDC_UNITS_UNIT)), e.units);
    // For Volume this is m3/kg, although the main window was set to cm3/g above.
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_UNIT)), e.selected);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_A)), qelcalc::FormatSignificant(e.a, 15));
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_B)), qelcalc::FormatSignificant(e.b, 15));
  }
  // Another unit shows its coefficients at 15 significant digits.
  ASSERT_TRUE(Calculator::PickComboIn(dialog, IDC_UNITS_QUANTITY, "Temperature"));
  ASSERT_TRUE(Calculator::PickComboIn(dialog, IDC_UNITS_UNIT, "\xB0" "F"));
  // 5/9 at 15 digits. With the offset below, 32 °F gives 17.7778 + 255.3722 = 273.15 K.
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_A)), qelcalc::FormatSignificant(0.555555555555556, 15));
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_UNITS_B)), qelcalc::FormatSignificant(255.37222222222222222, 15));

  ClickButton(dialog, IDOK);
  ASSERT_TRUE(calc->WaitClosed(dialog));
  EXPECT_EQ(calc->Text(IDC_VOLUME_UNITS), "cm3/g");
}

// Help and About are the library's windows, owned by the main window; while the About box
// is open the owner-less log window is disabled too.
TEST_F(CalculatorGui, HelpAndAboutOpenTheLibrarysWindows) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // No help file anywhere: the library's warning box.
  calc->PostCommand(ID_CMD_HELP);
  const auto warning = calc->WaitForTitled("QEL 6.6");
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->owner, calc->Main());
  EXPECT_NE(MessageBoxText(warning->window).find("uboqel6.chm"), std::string::npos);
  PostMessageA(warning->window, WM_COMMAND, IDOK, 0);
  // The F1 box is looked up by the same title, so the first one must be gone before the key is
  // pressed.
  ASSERT_TRUE(calc->WaitClosed(warning->window));
  // The F1 key does the same.
  calc->PressKey(VK_F1);
  const auto again = calc->WaitForTitled("QEL 6.6");
  ASSERT_TRUE(again);
  PostMessageA(again->window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(calc->WaitClosed(again->window));

  // Sent, not posted: the log window is already visible when the next line checks it.
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  ASSERT_TRUE(IsWindowVisible(calc->Log()));
  calc->PostCommand(ID_CMD_ABOUT);
  const auto about = calc->WaitForWindow([](const TopWindow& w) { return GetDlgItem(w.window, 1023) != nullptr; });
  ASSERT_TRUE(about);
  EXPECT_EQ(about->owner, calc->Main());
  EXPECT_EQ(TextOf(GetDlgItem(about->window, 1023)), "Version: 6.6.0.35");
  EXPECT_FALSE(IsWindowEnabled(calc->Main()));
  EXPECT_FALSE(IsWindowEnabled(calc->Log()));
  PostMessageA(about->window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(calc->WaitClosed(about->window));
  // Polled, because the box being gone does not yet mean that the calculator has enabled both
  // windows again.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(calc->Log()) && IsWindowEnabled(calc->Main()); }));
  EXPECT_EQ(calc->Close(), 0u);
}

// A file that is missing or cannot be opened gives an empty text, just as an empty file does, so
// callers can poll with it.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(CalculatorGui, CheckForUpdatesStartsTheUpdaterBesideTheProgram) {
  // A folder of its own, so that the shared one stays without an updater for the test below. It is
  // declared before the calculator and therefore destroyed after it, since Windows does not delete
  // the file of a running program.
  CalculatorFolder folder("updater", true);
  ClearSettings();
  auto calc = Calculator::Start(folder);
  ASSERT_TRUE(calc);
  // Removes any earlier marker, so that one found below comes from this command.
  DeleteFileA(folder.UpdaterMarker().c_str());
  calc->PostCommand(ID_CMD_CHECK_FOR_UPDATES);
  // The file can exist before its text is written, hence one wait for the file and another for its
  // content.
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(folder.UpdaterMarker().c_str()) != INVALID_FILE_ATTRIBUTES; }));
  // Started by its path, without arguments: its command line is its own name only.
  EXPECT_TRUE(WaitFor([&] { return !FileText(folder.UpdaterMarker()).empty(); }));
  const std::string commandLine = FileText(folder.UpdaterMarker());
  EXPECT_NE(commandLine.find("Updater.exe"), std::string::npos) << commandLine;
  // The search starts at the program name, so blanks in the folder path do not count: "C:\a
  // b\Updater.exe" passes, "Updater.exe /x" fails. Without the name the search would find nothing
  // and pass, which the check before it rules out.
  EXPECT_EQ(commandLine.find(' ', commandLine.find("Updater.exe")), std::string::npos) << commandLine;
  // No window is expected, so the whole wait is spent on success; half a second keeps it short.
  EXPECT_FALSE(calc->WaitForWindow([](const TopWindow& w) { return w.className == "#32770"; }, 500));
  EXPECT_EQ(calc->Close(), 0u);
}

TEST_F(CalculatorGui, CheckForUpdatesWithoutAnUpdaterShowsTheLaunchError) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->PostCommand(ID_CMD_CHECK_FOR_UPDATES);
  const auto box = calc->WaitForWindow([&](const TopWindow& w) { return IsMessageBoxOf(w, calc->Main()); });
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "QEL Calculator");
  EXPECT_EQ(MessageBoxText(box->window), "Error to launch the QEL Updater.\r\nTry to reinstall the QEL.");
  PostMessageA(box->window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(calc->WaitClosed(box->window));
  EXPECT_EQ(calc->Close(), 0u);
}

}  // namespace
}  // namespace qelcalc_gui
