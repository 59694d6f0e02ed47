// The settings as the registry holds them: closing writes the 44 values under
// HKEY_CURRENT_USER, the next start restores the mode, the inputs, the units and the log
// window; a machine-wide value overrides the user's, and bad stored values fall back.
#include <map>
#include <vector>

#include "calc_gui_test.h"

namespace qelcalc_gui {
namespace {

// Drives a running calculator through its controls and checks the result from outside by reading
// and writing its registry key directly. PutValue plants values before a start, ReadSettings takes
// a copy of the whole key after a close, and the three name tables say which type each stored
// value must have. Order matters: a planted value must be there before Calculator::Start, and
// Close must return before the key is read. The registry is shared between the tests, so leftovers
// of one would become the starting state of another.
struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  // A value that is not exactly 4 bytes long gives 0xFFFFFFFF instead of a read past the buffer,
  // so a comparison with a small expected number such as 104 fails cleanly.
  DWORD Dword() const { return data.size() == 4 ? *reinterpret_cast<const DWORD*>(data.data()) : 0xFFFFFFFFu; }
  double Double() const { return data.size() == 8 ? *reinterpret_cast<const double*>(data.data()) : -1e300; }
  // Stops at the first zero byte, so the terminator stored with a REG_SZ does not become part of
  // the text.
  std::string Text() const { return data.empty() ? std::string() : std::string(reinterpret_cast<const char*>(data.data())); }
};

// A key that does not exist gives an empty map, the same as a key without values; the check that
// nothing was written for the machine relies on this.
std::map<std::string, StoredValue> ReadSettings(HKEY root) {
  std::map<std::string, StoredValue> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameLength = sizeof name;
    DWORD type = 0, size = 0;
    // The first call passes no buffer and learns only the type and size of value i; the loop ends
    // when the index runs past the last value.
    if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    StoredValue value;
    value.type = type;
    value.data.resize(size);
    // The first call replaced nameLength with the length of the name it found, without the
    // terminator. Left like that, the second call would find the name buffer one character too
    // small.
    nameLength = sizeof name;
    RegEnumValueA(key, i, name, &nameLength, nullptr, &type, value.data.data(), &size);
    values[name] = value;
  }
  RegCloseKey(key);
  return values;
}

// The size is in bytes and has to count a text's terminator. A failed ASSERT here leaves only this
// helper; the calling test goes on.
void PutValue(HKEY root, const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}
void PutDword(HKEY root, const char* name, DWORD value) { PutValue(root, name, REG_DWORD, &value, sizeof value); }

// The three tables hold 12, 8 and 24 names, together the 44 values expected after a close. A
// setting added to the calculator needs its name here and a new total.
const char* const kDwordValues[] = {"SaturationModeSteam", "ShowValuesInSI", "CalculationMode", "CheckRangeMode",
                                    "MakeResultMorePrecision", "ShowLogWindow", "EnableLogging", "LogWindowTop",
                                    "LogWindowBottom", "LogWindowLeft", "LogWindowRight", "DisplayedDigitsCount"};
const char* const kDoubleValues[] = {"QELTolerance", "InputEnthalpy", "InputEntropy", "InputPressure",
                                     "InputTemperature", "InputX", "InputMSPressure", "InputMSTemperature"};
const char* const kTextValues[] = {
    "InputPressureUnit", "OutputPressureUnit", "InputTemperatureUnit", "OutputTemperatureUnit", "InputEnthalpyUnit",
    "OutputEnthalpyUnit", "OutputInternalEnergyUnit", "OutputEvaporationHeatUnit", "InputEntropyUnit",
    "OutputEntropyUnit", "OutputIsobaricHeatCapacityUnit", "OutputIsochoricHeatCapacityUnit", "InputXUnit",
    "OutputXUnit", "OutputVolumeUnit", "OutputDensityUnit", "OutputSoundVelocityUnit",
    "OutputThermalConductivityUnit", "OutputDynamicViscosityUnit", "OutputKinematicViscosityUnit",
    "OutputSurfaceTensionUnit", "OutputJouleTompsonUnit", "OutputIsoentropicCoefficientUnit", "OutputPrandlUnit"};

TEST_F(CalculatorGui, ClosingWritesTheSettingsAndTheNextStartRestoresThem) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  calc->SelectTab(IDC_MODE_TAB, 3);  // F(H, S)
  calc->Type(IDC_INPUT1_EDIT, "3000");
  ASSERT_TRUE(calc->PickCombo(IDC_INPUT2_UNITS, "kcal/(kg\xB7K)"));
  calc->Type(IDC_INPUT2_EDIT, "1.7");
  ASSERT_TRUE(calc->PickCombo(IDC_PRESSURE_UNITS, "bar"));
  // Range checking is on at a fresh start, so this command turns it off; 0 is expected in the
  // registry below.
  calc->Command(ID_CMD_CHECK_RANGE_MODE);
  calc->Command(ID_CMD_SHOW_LOG_WINDOW);
  calc->Command(ID_CMD_ENABLE_LOGGING);
  ASSERT_TRUE(SetWindowPos(calc->Log(), nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE));
  // Waits for the top-left corner only. The rectangle is then read back and used as the expected
  // one, so the test does not depend on the window getting exactly 300 by 200 pixels.
  ASSERT_TRUE(WaitFor([&] {
    RECT r{};
    GetWindowRect(calc->Log(), &r);
    return r.left == 30 && r.top == 40;
  }));
  RECT logRect{};
  GetWindowRect(calc->Log(), &logRect);
  ASSERT_EQ(calc->Close(), 0u);

  const std::map<std::string, StoredValue> stored = ReadSettings(HKEY_CURRENT_USER);
  EXPECT_EQ(stored.size(), 44u);
  for (const char* name : kDwordValues) {
    // An ASSERT, because at() on a missing name would throw.
    ASSERT_TRUE(stored.count(name)) << name;
    EXPECT_EQ(stored.at(name).type, static_cast<DWORD>(REG_DWORD)) << name;
    EXPECT_EQ(stored.at(name).data.size(), 4u) << name;
  }
  for (const char* name : kDoubleValues) {
    ASSERT_TRUE(stored.count(name)) << name;
    EXPECT_EQ(stored.at(name).type, static_cast<DWORD>(REG_BINARY)) << name;
    EXPECT_EQ(stored.at(name).data.size(), 8u) << name;
  }
  for (const char* name : kTextValues) {
    ASSERT_TRUE(stored.count(name)) << name;
    EXPECT_EQ(stored.at(name).type, static_cast<DWORD>(REG_SZ)) << name;
  }
  // Tab index 3 is stored as 104, and the last test shows 103 selecting tab index 2: the stored
  // mode is the index plus 101.
  EXPECT_EQ(stored.at("CalculationMode").Dword(), 104u);
  EXPECT_EQ(stored.at("CheckRangeMode").Dword(), 0u);
  EXPECT_EQ(stored.at("MakeResultMorePrecision").Dword(), 1u);
  EXPECT_EQ(stored.at("ShowLogWindow").Dword(), 1u);
  EXPECT_EQ(stored.at("EnableLogging").Dword(), 1u);
  EXPECT_EQ(stored.at("ShowValuesInSI").Dword(), 1u);
  EXPECT_EQ(stored.at("DisplayedDigitsCount").Dword(), 4u);
  // Coordinates are signed but travel as DWORDs, so they are cast back before they are compared.
  EXPECT_EQ(static_cast<LONG>(stored.at("LogWindowLeft").Dword()), logRect.left);
  EXPECT_EQ(static_cast<LONG>(stored.at("LogWindowTop").Dword()), logRect.top);
  EXPECT_EQ(static_cast<LONG>(stored.at("LogWindowRight").Dword()), logRect.right);
  EXPECT_EQ(static_cast<LONG>(stored.at("LogWindowBottom").Dword()), logRect.bottom);
  EXPECT_EQ(stored.at("InputEnthalpy").Double(), 3000.0);
  EXPECT_EQ(stored.at("InputEntropy").Double(), 1.7);
  // Inputs that this mode does not use are saved too, here with their defaults.
  EXPECT_EQ(stored.at("InputPressure").Double(), 1.0);
  EXPECT_EQ(stored.at("InputMSTemperature").Double(), 176.85);
  EXPECT_EQ(stored.at("QELTolerance").Double(), 2e-12);
  EXPECT_EQ(stored.at("InputEntropyUnit").Text(), "kcal/(kg\xB7K)");
  // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
  // the \xB0 escape.
  EXPECT_EQ(stored.at("InputTemperatureUnit").Text(), "\xB0" "C");
  // In F(H, S) the pressure is a result, so the unit picked beside it is saved as the output unit,
  // not the input one.
  EXPECT_EQ(stored.at("OutputPressureUnit").Text(), "bar");
  EXPECT_EQ(stored.at("OutputIsoentropicCoefficientUnit").Text(), " ");
  // Nothing under the machine's root.
  EXPECT_TRUE(ReadSettings(HKEY_LOCAL_MACHINE).empty());

  // The settings are not cleared before this start, so it meets the values just written.
  auto next = Calculator::Start(Folder());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->SelectedTab(IDC_MODE_TAB), 3);
  EXPECT_EQ(next->Text(IDC_INPUT1_LABEL), "Enthalpy:");
  EXPECT_EQ(next->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(3000, 4));
  EXPECT_EQ(next->Text(IDC_INPUT2_EDIT), qelcalc::FormatSignificant(1.7, 4));
  EXPECT_EQ(next->Text(IDC_INPUT2_UNITS), "kcal/(kg\xB7K)");
  EXPECT_EQ(next->Text(IDC_PRESSURE_UNITS), "bar");
  EXPECT_FALSE(next->Checked(ID_CMD_CHECK_RANGE_MODE));
  EXPECT_TRUE(next->Checked(ID_CMD_ENABLE_LOGGING));
  EXPECT_TRUE(IsWindowVisible(next->Log()));
  RECT restored{};
  GetWindowRect(next->Log(), &restored);
  EXPECT_EQ(restored.left, logRect.left);
  EXPECT_EQ(restored.top, logRect.top);
  EXPECT_EQ(restored.right, logRect.right);
  EXPECT_EQ(restored.bottom, logRect.bottom);
  // The expected pressure is computed by the library in the test itself, which must skip range
  // checking as the restarted calculator does. The inputs go in as SI: 3000 becomes 3e6, and 1.7
  // is converted by ToSi.
  qelSETCHECKRANGEMODE(0);
  EXPECT_EQ(next->Text(IDC_PRESSURE_EDIT),
            Shown(Call(qelPHS, 3e6, UnitOf(UnitQuantity::Entropy, "kcal/(kg\xB7K)").ToSi(1.7)), UnitQuantity::Pressure, "bar"));
  EXPECT_EQ(next->Close(), 0u);
}

// Without a saved rectangle the log window opens at the top-left corner, 200 pixels wide,
// ending 10 pixels above the main window (which is lower than 101 pixels on this screen).
TEST_F(CalculatorGui, AFirstStartPlacesTheLogWindowAboveTheMainWindow) {
  auto calc = StartFresh();
  ASSERT_TRUE(calc);
  RECT main{}, log{};
  GetWindowRect(calc->Main(), &main);
  GetWindowRect(calc->Log(), &log);
  // Guards the precondition of the placement rule: with the main window at 101, the log window
  // would end at 91.
  ASSERT_GE(main.top, 101);
  EXPECT_EQ(log.left, 0);
  EXPECT_EQ(log.top, 0);
  EXPECT_EQ(log.right, 200);
  EXPECT_EQ(log.bottom, main.top - 10);
}

TEST_F(CalculatorGui, MachineValuesOverrideAndBadValuesFallBack) {
  ClearSettings();
  PutDword(HKEY_CURRENT_USER, "CalculationMode", 104);
  PutDword(HKEY_LOCAL_MACHINE, "CalculationMode", 103);
  PutDword(HKEY_CURRENT_USER, "DisplayedDigitsCount", 0);
  PutDword(HKEY_CURRENT_USER, "CheckRangeMode", 5);
  const DWORD shortDouble = 7;  // 4 bytes where 8 are due: refused, the default is used
  PutValue(HKEY_CURRENT_USER, "InputPressure", REG_BINARY, &shortDouble, sizeof shortDouble);
  const std::string longName(300, 'x');
  // The size counts the terminator, 301 bytes for 300 characters; likewise 6 for the five of CM3/G
  // below.
  PutValue(HKEY_CURRENT_USER, "InputEntropyUnit", REG_SZ, longName.c_str(), static_cast<DWORD>(longName.size() + 1));
  PutValue(HKEY_CURRENT_USER, "OutputVolumeUnit", REG_SZ, "CM3/G", 6);
  auto calc = Calculator::Start(Folder());
  ASSERT_TRUE(calc);
  EXPECT_EQ(calc->SelectedTab(IDC_MODE_TAB), 2);  // F(P, S), from the machine's value
  EXPECT_EQ(calc->Text(IDC_INPUT1_EDIT), qelcalc::FormatSignificant(1, 4));
  // The default entropy of 1 is now taken in this unit, so the enthalpy below is expected for 1e6
  // Pa and 1.0 J/(kg K).
  EXPECT_EQ(calc->Text(IDC_INPUT2_UNITS), "J/(kg\xB7K)");  // the first of its list
  EXPECT_EQ(calc->Text(IDC_VOLUME_UNITS), "cm3/g");        // found without regard to case
  EXPECT_TRUE(calc->Checked(ID_CMD_CHECK_RANGE_MODE));
  // Four digits instead of none.
  EXPECT_EQ(calc->Text(IDC_ENTHALPY_EDIT), Shown(Call(qelHPS, 1e6, 1.0), UnitQuantity::Enthalpy, "kJ/kg", 4));
  ASSERT_EQ(calc->Close(), 0u);
  // Closing writes back what was in effect, not what was read: 5 has become 1, 0 digits have
  // become 4, and the machine's 103 has replaced the user's 104.
  const std::map<std::string, StoredValue> stored = ReadSettings(HKEY_CURRENT_USER);
  EXPECT_EQ(stored.at("CheckRangeMode").Dword(), 1u);
  EXPECT_EQ(stored.at("CalculationMode").Dword(), 103u);
  EXPECT_EQ(stored.at("DisplayedDigitsCount").Dword(), 4u);
  // The machine's 103 must go as well, or it would override the 110 written next and select tab 2
  // again.
  ClearSettings();
  PutDword(HKEY_CURRENT_USER, "CalculationMode", 110);
  auto again = Calculator::Start(Folder());
  ASSERT_TRUE(again);
  // 110 stands for no tab, so the first one is selected.
  EXPECT_EQ(again->SelectedTab(IDC_MODE_TAB), 0);
  EXPECT_EQ(again->Close(), 0u);
  ClearSettings();
}

}  // namespace
}  // namespace qelcalc_gui
