// The calculator's settings in the real registry (under Wine): the values the store writes
// as the registry API reads them, HKEY_LOCAL_MACHINE over HKEY_CURRENT_USER, values of the
// wrong type or size written by hand, the process's default registry view, and a whole
// save and load of the 44 values.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "calc_path.h"
#include "calc_settings.h"
#include "calc_state.h"
#include "uboqel6.h"

namespace qelcalc {
namespace {

// Checks the settings store against the registry API itself: Put plants raw values for the store
// to read, and Get reads back raw what the store wrote, so an error shared by the store's reading
// and writing cannot hide. The read functions return 0 on success; otherwise they return an error
// code and hand out the caller's default. The last tests go through CQELCalcState, whose load and
// save also touch the library's process-wide settings. The fixture therefore clears the key around
// each test and resets those settings afterwards.
const std::string kKey = SettingsKeyPath();

// Clears both roots in both registry views, because one test writes a machine value into the view
// this process does not use by default. A key that is not there is no error.
void RemoveSettings() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      HKEY software = nullptr;
      // RegDeleteTreeA takes no view flag, so the view is chosen by opening SOFTWARE with it and
      // deleting relative to that handle. The path below must name the same key as kKey, or values
      // would leak from test to test.
      if (RegOpenKeyExA(root, "SOFTWARE", 0, KEY_ALL_ACCESS | view, &software) == ERROR_SUCCESS) {
        RegDeleteTreeA(software, "Pelkard\\QEL\\6.6\\QELCalculator");
        RegCloseKey(software);
      }
    }
}

// Writes a value by hand, as a user or an installer would.
void Put(HKEY root, const char* name, DWORD type, const void* data, DWORD size, REGSAM view = 0) {
  // A view of 0 leaves the choice to the process's default view. As in any helper, a failed ASSERT
  // ends only this function, not the test.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, kKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}
void PutDword(HKEY root, const char* name, DWORD value, REGSAM view = 0) {
  Put(root, name, REG_DWORD, &value, 4, view);
}
void PutText(HKEY root, const char* name, const std::string& text, DWORD type = REG_SZ) {
  // The terminator is counted in the size. The type can be changed to store the same bytes as
  // REG_EXPAND_SZ.
  Put(root, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

// A value as the registry API reads it from HKEY_CURRENT_USER.
struct Stored {
  DWORD type = 0;
  std::vector<BYTE> data;
};
// Asks for the size first, then for the data. RRF_NOEXPAND keeps a REG_EXPAND_SZ value as it is
// stored. A missing value gives type 0 and no data.
Stored Get(const char* name) {
  Stored s;
  DWORD size = 0;
  if (RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &s.type, nullptr, &size) !=
      ERROR_SUCCESS)
    return s;
  s.data.resize(size);
  RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &s.type, s.data.data(), &size);
  // For texts the size reported without a buffer may be larger than needed, so the data is cut to
  // what the second call delivered.
  s.data.resize(size);
  return s;
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveSettings(); }
  // Runs after a failed ASSERT too, so a tolerance or mode changed by one test does not reach the
  // next.
  void TearDown() override {
    RemoveSettings();
    qelSETCHECKRANGEMODE(1);
    qelSETTOLERANCEMODE(1);
    qelSETTOLERANCE(2e-12);
  }
  CRegistrySettingsStore store;
};

TEST_F(RegistryStoreTest, WritesDwordsDoublesAndTextsToTheCurrentUser) {
  EXPECT_EQ(WriteDwordSetting(store, "CalculationMode", 104), 0);
  EXPECT_EQ(WriteDoubleSetting(store, "QELTolerance", 1e-9), 0);
  EXPECT_EQ(WriteStringSetting(store, "InputTemperatureUnit", "\xB0" "C"), 0);
  Stored mode = Get("CalculationMode");
  EXPECT_EQ(mode.type, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(mode.data.size(), 4u);
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(mode.data.data()), 104u);
  Stored tolerance = Get("QELTolerance");
  EXPECT_EQ(tolerance.type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(tolerance.data.size(), 8u);
  double d = 0;
  std::memcpy(&d, tolerance.data.data(), 8);
  // Exact equality is right here: the eight bytes of the double are stored, not a decimal text.
  EXPECT_EQ(d, 1e-9);
  Stored unit = Get("InputTemperatureUnit");
  EXPECT_EQ(unit.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(unit.data.data())), "\xB0" "C");
  // Nothing went to the machine.
  HKEY key = nullptr;
  // SetUp removed the key, so it could exist under the machine's root only if the store had
  // created it.
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, AMachineValueOverridesTheUsersOneOfTheRightType) {
  std::int32_t value = 0;
  // With the value under neither root, the read reports that it was not found and still sets the
  // variable to the default, 4.
  EXPECT_EQ(ReadDwordSetting(store, "DisplayedDigitsCount", value, 4),
            static_cast<long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
  EXPECT_EQ(value, 4);
  PutDword(HKEY_CURRENT_USER, "DisplayedDigitsCount", 6);
  EXPECT_EQ(ReadDwordSetting(store, "DisplayedDigitsCount", value, 4), 0);
  EXPECT_EQ(value, 6);
  PutText(HKEY_LOCAL_MACHINE, "DisplayedDigitsCount", "8");  // wrong type: the user's counts
  EXPECT_EQ(ReadDwordSetting(store, "DisplayedDigitsCount", value, 4), 0);
  EXPECT_EQ(value, 6);
  // Replaces the text of the same name. Now that the type is right, the machine's 8 wins over the
  // user's 6.
  PutDword(HKEY_LOCAL_MACHINE, "DisplayedDigitsCount", 8);
  EXPECT_EQ(ReadDwordSetting(store, "DisplayedDigitsCount", value, 4), 0);
  EXPECT_EQ(value, 8);
  std::string text;
  PutText(HKEY_LOCAL_MACHINE, "OutputPressureUnit", "bar");
  PutText(HKEY_CURRENT_USER, "OutputPressureUnit", "psi");
  ReadStringSetting(store, "OutputPressureUnit", text, "MPa");
  EXPECT_EQ(text, "bar");
}

TEST_F(RegistryStoreTest, ValuesOfTheWrongTypeOrSizeGiveTheDefault) {
  const double eight = 8.0;
  const BYTE four[4] = {1, 2, 3, 4};
  const BYTE sixteen[16] = {};
  const unsigned long long qword = 7;
  // Each value below breaks one rule: a DWORD where a double is due, binary data of 4 or 16 bytes
  // instead of 8, a QWORD or binary data where a DWORD is due, an expandable text. InputX is the
  // valid counterpart.
  PutDword(HKEY_CURRENT_USER, "QELTolerance", 1);
  Put(HKEY_CURRENT_USER, "InputPressure", REG_BINARY, four, 4);
  Put(HKEY_CURRENT_USER, "InputEntropy", REG_BINARY, sixteen, 16);
  Put(HKEY_CURRENT_USER, "InputX", REG_BINARY, &eight, 8);
  Put(HKEY_CURRENT_USER, "ShowLogWindow", REG_QWORD, &qword, 8);
  // The size of a DWORD but the wrong type, so size alone must not be enough.
  Put(HKEY_CURRENT_USER, "EnableLogging", REG_BINARY, four, 4);
  PutText(HKEY_CURRENT_USER, "InputXUnit", "ppm", REG_EXPAND_SZ);
  PutText(HKEY_CURRENT_USER, "InputEnthalpyUnit", std::string(300, 'u'));
  double d = 0;
  std::int32_t n = 0;
  std::string text;
  EXPECT_NE(ReadDoubleSetting(store, "QELTolerance", d, 2e-12), 0);
  EXPECT_EQ(d, 2e-12);
  EXPECT_NE(ReadDoubleSetting(store, "InputPressure", d, 1), 0);
  EXPECT_EQ(d, 1);
  EXPECT_NE(ReadDoubleSetting(store, "InputEntropy", d, 1), 0);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(ReadDoubleSetting(store, "InputX", d, 1), 0);
  EXPECT_EQ(d, 8);
  EXPECT_NE(ReadDwordSetting(store, "ShowLogWindow", n, 0), 0);
  EXPECT_EQ(n, 0);
  EXPECT_NE(ReadDwordSetting(store, "EnableLogging", n, 0), 0);
  EXPECT_NE(ReadStringSetting(store, "InputXUnit", text, "%"), 0);
  EXPECT_EQ(text, "%");
  EXPECT_EQ(ReadStringSetting(store, "InputEnthalpyUnit", text, "kJ/kg"), 0);
  // A text that is too long is cut, not refused: of the 300 characters 259 remain, and the read
  // still returns 0.
  EXPECT_EQ(text, std::string(259, 'u'));

  // Through the whole load: the library keeps its tolerance.
  qelSETTOLERANCE(3e-12);
  CQELCalcState state;
  state.LoadSettings(store);
  // 3e-12 differs from the usual 2e-12, which shows that a refused stored tolerance leaves the
  // library's value alone instead of resetting it.
  EXPECT_EQ(qelGETTOLERANCE(), 3e-12);
  EXPECT_EQ(state.InputPressure, 1);
  EXPECT_EQ(state.InputX, 8);
  EXPECT_EQ(state.InputEnthalpyUnit, std::string(259, 'u'));
}

TEST_F(RegistryStoreTest, TheProcessesDefaultViewIsRead) {
  // A machine value in the other width's view only is not this process's value.
#ifdef _WIN64
  const REGSAM other = KEY_WOW64_32KEY;
#else
  // True only for a 32-bit process on 64-bit Windows, the one case in which a 32-bit process has a
  // second view to write to.
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  if (!wow64) GTEST_SKIP() << "a 32-bit system has one registry view";
  const REGSAM other = KEY_WOW64_64KEY;
#endif
  // The machine's root is used because HKEY_LOCAL_MACHINE\SOFTWARE is kept separately for each
  // view.
  PutDword(HKEY_LOCAL_MACHINE, "CalculationMode", 105, other);
  std::int32_t mode = 0;
  EXPECT_NE(ReadDwordSetting(store, "CalculationMode", mode, 101), 0);
  EXPECT_EQ(mode, 101);
  PutDword(HKEY_LOCAL_MACHINE, "CalculationMode", 106);
  EXPECT_EQ(ReadDwordSetting(store, "CalculationMode", mode, 101), 0);
  EXPECT_EQ(mode, 106);
}

TEST_F(RegistryStoreTest, SavedSettingsAreTheNextStartsSettings) {
  // Any nonzero number counts as on: 5 is loaded as 1 and saved back as 1.
  PutDword(HKEY_CURRENT_USER, "CheckRangeMode", 5);
  CQELCalcState state;
  state.LoadSettings(store);
  EXPECT_EQ(qelGETCHECKRANGEMODE(), 1);
  state.InputEnthalpy = 2800;
  state.InputEnthalpyUnit = "kcal/kg";
  state.OutputUnit(CalcOutput::Volume) = "cm3/g";
  state.m_logWindowRect = {10, 20, 300, 400};
  state.DisplayedDigitsCount = 9;
  // This mode lives in the library, not in the state object; SaveSettings takes it from there and
  // stores it as MakeResultMorePrecision.
  qelSETTOLERANCEMODE(0);
  state.SaveSettings(store, CalcModeHS);
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Get("CheckRangeMode").data.data()), 1u);
  EXPECT_EQ(*reinterpret_cast<const DWORD*>(Get("MakeResultMorePrecision").data.data()), 0u);

  // Moves the library away from the saved 0, so that the 0 found after the load can only come from
  // the registry.
  qelSETTOLERANCEMODE(1);
  CQELCalcState next;
  next.LoadSettings(store);
  EXPECT_EQ(next.m_calcMode, CalcModeHS);
  EXPECT_EQ(next.InputEnthalpy, 2800);
  EXPECT_EQ(next.InputEnthalpyUnit, "kcal/kg");
  EXPECT_EQ(next.OutputUnit(CalcOutput::Volume), "cm3/g");
  EXPECT_EQ(next.m_logWindowRect.right, 300);
  EXPECT_EQ(next.m_logWindowRect.bottom, 400);
  EXPECT_EQ(next.DisplayedDigitsCount, 9);
  EXPECT_EQ(qelGETTOLERANCEMODE(), 0);
  // Every one of the 44 values was written.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  // Asks only for the number of values. The CheckRangeMode planted at the start is one of the 44
  // and was overwritten, so it does not add to the count.
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  EXPECT_EQ(values, 44u);
}

}  // namespace
}  // namespace qelcalc
