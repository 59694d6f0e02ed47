// The log window: enabling and showing it from either window's menu, the lines of one
// recalculation with and without SI values, clearing, saving to a file through the Save
// dialog, and the overflow of the edit's limit with its single warning.
#include <fstream>
#include <sstream>

#include "calc_gui_test.h"

namespace qelcalc_gui {
namespace {

using qelcalc::FormatSignificant;

std::string LogText(Calculator& calc) { return TextOf(GetDlgItem(calc.Log(), IDC_LOG_EDIT)); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Saves the log through the Save dialog of the log window's menu; the dialog's file-name
// field before it was filled in.
std::string SaveLogAs(Calculator& calc, const std::string& path) {
  calc.PostLogCommand(ID_CMD_SAVE_LOG);
  const auto dialog = calc.WaitForWindow([&](const TopWindow& w) { return w.owner == calc.Log() && w.className == "#32770"; });
  if (!dialog) return "no Save dialog";
  // The file name field: a combo box with an edit (cmb13) or an edit (edt1).
  HWND name = GetDlgItem(dialog->window, 0x47c);
  if (!name) name = GetDlgItem(dialog->window, 0x480);
  const std::string offered = TextOf(name);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog->window, IDOK)));
  return offered;
}

std::string TempFile(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "qelcalc_gui_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

TEST_F(CalculatorGui, LogWindowShowsAndHidesFromBothMenus) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  EXPECT_TRUE(IsWindowVisible(calc->Log()));
  EXPECT_TRUE(calc->Checked(ID_CMD_SHOW_LOG_WINDOW));
  EXPECT_EQ(TextOf(calc->Log()), "QEL Calculator log");
  // The edit fills the client area.
  RECT client{}, edit{};
  GetClientRect(calc->Log(), &client);
  GetWindowRect(GetDlgItem(calc->Log(), IDC_LOG_EDIT), &edit);
  EXPECT_EQ(edit.right - edit.left, client.right);
  EXPECT_EQ(edit.bottom - edit.top, client.bottom);
  // "Hide log window" of the log window's menu.
  calc->LogCommand(ID_CMD_HIDE_LOG_WINDOW);
  EXPECT_FALSE(IsWindowVisible(calc->Log()));
  EXPECT_FALSE(calc->Checked(ID_CMD_SHOW_LOG_WINDOW));
  // Its close box hides it too; it stays a window.
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  ASSERT_TRUE(IsWindowVisible(calc->Log()));
  SendMessageA(calc->Log(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(calc->Log()));
  EXPECT_TRUE(IsWindow(calc->Log()));
  EXPECT_FALSE(calc->Checked(ID_CMD_SHOW_LOG_WINDOW));
  // The logging toggles of the log window's menu reach the main window.
  calc->LogCommand(ID_CMD_ENABLE_LOGGING);
  EXPECT_TRUE(calc->Checked(ID_CMD_ENABLE_LOGGING));
  EXPECT_TRUE(calc->LogChecked(ID_CMD_ENABLE_LOGGING));
  calc->LogCommand(ID_CMD_SHOW_VALUES_IN_SI);
  EXPECT_FALSE(calc->Checked(ID_CMD_SHOW_VALUES_IN_SI));
  EXPECT_FALSE(calc->LogChecked(ID_CMD_SHOW_VALUES_IN_SI));
  EXPECT_EQ(calc->Close(), 0u);
}

TEST_F(CalculatorGui, LogHoldsTheLinesOfEachRecalculation) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  // Logging off: nothing is collected, and nothing comes later either.
  calc->Type(IDC_INPUT1_EDIT, "3");
  EXPECT_EQ(LogText(*calc), "");
  calc->Command(ID_CMD_ENABLE_LOGGING);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  EXPECT_EQ(LogText(*calc), "");

  calc->Type(IDC_INPUT1_EDIT, "2");
  const double v = qelVPT(2e6, 373.15);
  const std::string withSi = LogText(*calc);
  const std::string expectedStart = "Calculation mode: F(P, T)\r\n\tPressure: 2 MPa (" + FormatSignificant(2e6, 4) +
                                    " Pa)\r\n\tTemperature: " + FormatSignificant(100, 4) + " \xB0" "C (" +
                                    FormatSignificant(373.15, 4) + " K)\r\n\tVolume: " + FormatSignificant(v, 4) +
                                    " m3/kg (" + FormatSignificant(v, 4) + " m3/kg)\r\n\tDensity: ";
  EXPECT_EQ(withSi.substr(0, expectedStart.size()), expectedStart) << withSi;
  // Mode line, two inputs and the 14 results, each line ended by CR LF.
  std::size_t lines = 0;
  for (std::size_t at = withSi.find("\r\n"); at != std::string::npos; at = withSi.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 17u);
  EXPECT_EQ(withSi.substr(withSi.size() - 2), "\r\n");
  EXPECT_TRUE(Contains(withSi, "\tIsoentropic coef.: ")) << withSi;
  EXPECT_TRUE(Contains(withSi, "\tJoule-Thomson coef.: ")) << withSi;

  // Without SI values; the toggle writes inputs and results again, without calculating.
  calc->LogCommand(ID_CMD_CLEAR_LOG);
  EXPECT_EQ(LogText(*calc), "");
  calc->Command(ID_CMD_SHOW_VALUES_IN_SI);
  const std::string plain = LogText(*calc);
  EXPECT_TRUE(Contains(plain, "\tPressure: 2 MPa\r\n")) << plain;
  EXPECT_TRUE(Contains(plain, "\tVolume: " + FormatSignificant(v, 4) + " m3/kg\r\n")) << plain;

  // An output unit change logs that output's line alone.
  calc->LogCommand(ID_CMD_CLEAR_LOG);
  ASSERT_TRUE(calc->PickCombo(IDC_VOLUME_UNITS, "cm3/g"));
  EXPECT_EQ(LogText(*calc), "\tVolume: " + FormatSignificant(v * 1000, 4) + " cm3/g\r\n");

  // The same number typed again changes nothing and logs nothing.
  calc->LogCommand(ID_CMD_CLEAR_LOG);
  calc->Type(IDC_INPUT1_EDIT, "2.0");
  EXPECT_EQ(LogText(*calc), "");
  EXPECT_EQ(calc->Close(), 0u);
}

TEST_F(CalculatorGui, SavingWritesTheLogTextAsShown) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->Command(ID_CMD_ENABLE_LOGGING);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  calc->Type(IDC_INPUT2_EDIT, "120");
  const std::string shown = LogText(*calc);
  ASSERT_FALSE(shown.empty());

  const std::string path = TempFile("log.txt");
  DeleteFileA(path.c_str());
  SaveLogAs(*calc, path);
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }));
  EXPECT_TRUE(WaitFor([&] { return FileBytes(path) == shown; })) << FileBytes(path);
  // ANSI text, no byte-order mark, no terminating zero.
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  EXPECT_NE(bytes.find("\xB0" "C"), std::string::npos);

  // The dialog offers the file chosen last; an empty log gives an empty file.
  calc->LogCommand(ID_CMD_CLEAR_LOG);
  const std::string empty = TempFile("empty.txt");
  DeleteFileA(empty.c_str());
  EXPECT_EQ(SaveLogAs(*calc, empty), path.substr(path.rfind('\\') + 1));
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(empty.c_str()) != INVALID_FILE_ATTRIBUTES; }));
  EXPECT_EQ(FileBytes(empty), "");

  // A file that cannot be opened for writing: the error box, the log unchanged.
  calc->Type(IDC_INPUT2_EDIT, "130");
  const std::string before = LogText(*calc);
  const std::string locked = TempFile("locked.txt");
  const HANDLE lock = CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  SaveLogAs(*calc, locked);
  // The Save dialog asks before replacing the existing file.
  const auto confirm = calc->WaitForWindow([&](const TopWindow& w) {
    return w.className == "#32770" && w.owner != calc->Main() && w.owner != calc->Log() && w.owner != nullptr;
  });
  ASSERT_TRUE(confirm);
  PostMessageA(confirm->window, WM_COMMAND, IDYES, 0);
  const auto error = calc->WaitForWindow([&](const TopWindow& w) { return w.title == "QEL Calculator log" && w.className == "#32770" && w.owner == calc->Log(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(MessageBoxText(error->window),
            "Error occured:\r\n\r\nCan't open specified file. Error number: " + std::to_string(ERROR_SHARING_VIOLATION) + ".");
  PostMessageA(error->window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(calc->WaitClosed(error->window));
  CloseHandle(lock);
  EXPECT_EQ(LogText(*calc), before);
  EXPECT_EQ(calc->Close(), 0u);
  for (const std::string& file : {path, empty, locked}) DeleteFileA(file.c_str());
}

// The edit holds at most 65535 characters: the append that would pass the limit drops the
// oldest text first, leaving the edit 10 characters below its limit; the user is warned at
// the first overflow of the run only.
TEST_F(CalculatorGui, OverflowDropsTheOldestTextAndWarnsOnce) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->Command(ID_CMD_ENABLE_LOGGING);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  calc->Type(IDC_INPUT1_EDIT, "2");
  const std::size_t batch = LogText(*calc).size();
  ASSERT_GT(batch, 500u);
  // Each toggle of the SI values writes one batch of inputs and results; enough of them,
  // posted at once, to pass the limit twice over.
  const int toggles = 2 * static_cast<int>(65535 / batch + 2);
  for (int i = 0; i < toggles; ++i) calc->PostCommand(ID_CMD_SHOW_VALUES_IN_SI);
  // The warning comes after a hundred or more batches recalculated and logged under Wine: on a
  // loaded machine that takes well over the usual wait for a window.
  const auto warning = calc->WaitForWindow(
      [&](const TopWindow& w) { return w.owner == calc->Log() && w.className == "#32770"; }, 90000);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->title, "QEL Calculator log");
  EXPECT_EQ(MessageBoxText(warning->window), S(IDS_LOG_OVERFLOW));
  PostMessageA(warning->window, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(calc->WaitClosed(warning->window));
  // The probe's request queues behind the toggles: answered once they are all done.
  calc->Checked(ID_CMD_SHOW_VALUES_IN_SI);
  EXPECT_FALSE(calc->WaitForWindow([&](const TopWindow& w) { return w.owner == calc->Log() && w.className == "#32770"; }, 1000))
      << "a second overflow warning";
  const std::string text = LogText(*calc);
  EXPECT_EQ(text.size(), 65535u - 10u);
  // The newest batch stands complete at the end; the oldest text was cut at the start.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::size_t lastBatch = text.rfind("Calculation mode: ");
  ASSERT_NE(lastBatch, std::string::npos);
  // An even number of toggles ends with SI values on: the last batch is the first again.
  EXPECT_EQ(text.size() - lastBatch, batch);
  EXPECT_TRUE(calc->Running());
  EXPECT_EQ(calc->Close(), 0u);
}

}  // namespace
}  // namespace qelcalc_gui
