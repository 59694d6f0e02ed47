// The 44 settings values: the order in which they are read and written, their defaults,
// HKEY_LOCAL_MACHINE over HKEY_CURRENT_USER, and stored values of the wrong type, size or
// range.
#include "calc_path.h"
#include "calc_test_support.h"
#include "calc_text.h"

namespace qelcalc::test {
namespace {

// Compared with the store's access log by index, so a value that is added, dropped or moved fails
// the test. The names are the ones used in the store and must match letter for letter.
const std::vector<std::string> kLoadOrder = {
    "SaturationModeSteam", "ShowValuesInSI", "CalculationMode", "CheckRangeMode", "MakeResultMorePrecision",
    "ShowLogWindow", "EnableLogging", "LogWindowTop", "LogWindowBottom", "LogWindowLeft", "LogWindowRight",
    "DisplayedDigitsCount", "QELTolerance", "InputEnthalpy", "InputEntropy", "InputPressure", "InputTemperature",
    "InputX", "InputMSPressure", "InputMSTemperature", "InputPressureUnit", "OutputPressureUnit",
    "InputTemperatureUnit", "OutputTemperatureUnit", "InputEnthalpyUnit", "OutputEnthalpyUnit",
    "OutputInternalEnergyUnit", "OutputEvaporationHeatUnit", "InputEntropyUnit", "OutputEntropyUnit",
    "OutputIsobaricHeatCapacityUnit", "OutputIsochoricHeatCapacityUnit", "InputXUnit", "OutputXUnit",
    "OutputVolumeUnit", "OutputDensityUnit", "OutputSoundVelocityUnit", "OutputThermalConductivityUnit",
    "OutputDynamicViscosityUnit", "OutputKinematicViscosityUnit", "OutputSurfaceTensionUnit",
    "OutputJouleTompsonUnit", "OutputIsoentropicCoefficientUnit", "OutputPrandlUnit",
};

// The same 44 names in another order: saving writes the input units before the output units, where
// loading alternates them for pressure, and it leaves the tolerance and the digits until after the
// units. Neither list can be derived from the other.
const std::vector<std::string> kSaveOrder = {
    "CalculationMode", "CheckRangeMode", "MakeResultMorePrecision", "ShowLogWindow", "SaturationModeSteam",
    "EnableLogging", "ShowValuesInSI", "LogWindowTop", "LogWindowBottom", "LogWindowLeft", "LogWindowRight",
    "InputPressureUnit", "InputTemperatureUnit", "InputEnthalpyUnit", "InputEntropyUnit", "InputXUnit",
    "OutputPressureUnit", "OutputTemperatureUnit", "OutputEnthalpyUnit", "OutputEntropyUnit", "OutputXUnit",
    "OutputEvaporationHeatUnit", "OutputInternalEnergyUnit", "OutputIsobaricHeatCapacityUnit",
    "OutputIsochoricHeatCapacityUnit", "OutputVolumeUnit", "OutputDensityUnit", "OutputSoundVelocityUnit",
    "OutputThermalConductivityUnit", "OutputDynamicViscosityUnit", "OutputSurfaceTensionUnit",
    "OutputKinematicViscosityUnit", "OutputIsoentropicCoefficientUnit", "OutputPrandlUnit", "OutputJouleTompsonUnit",
    "QELTolerance", "DisplayedDigitsCount", "InputEnthalpy", "InputEntropy", "InputPressure", "InputTemperature",
    "InputX", "InputMSPressure", "InputMSTemperature",
};

using SettingsTest = CalculatorTest;

// Append puts a backslash between two pieces when neither side brings one, as between B and C. A
// piece that does not fit is refused as a whole: Append returns false and the path stays as it
// was.
TEST_F(SettingsTest, TheKeyIsJoinedFromItsThreePieces) {
  EXPECT_EQ(SettingsKeyPath(), "SOFTWARE\\Pelkard\\QEL\\6.6\\QELCalculator\\Settings");
  CBoundedPath path(12);
  EXPECT_TRUE(path.Append("A\\"));
  EXPECT_TRUE(path.Append("\\B"));  // no backslash added between two of them
  EXPECT_TRUE(path.Append("C"));
  EXPECT_EQ(path.Text(), "A\\\\B\\C");
  EXPECT_TRUE(path.Append("DEF"));  // 11 characters and the zero fill the buffer
  EXPECT_FALSE(path.Append("J"));   // and nothing is cut
  EXPECT_EQ(path.Text(), "A\\\\B\\C\\DEF");
}

// Nothing is stored here, so each value is looked for in both hives and value i owns the accesses
// 2i and 2i+1: CheckRangeMode, at index 3, owns 6 and 7. The size is asserted first because the
// loop indexes the log up to 87.
TEST_F(SettingsTest, LoadingReadsThe44ValuesInOrderEachFromTheMachineThenTheUser) {
  model.LoadSettings(store);
  const auto& accesses = store.Accesses();
  ASSERT_EQ(accesses.size(), 2 * kLoadOrder.size());
  ASSERT_EQ(kLoadOrder.size(), 44u);
  for (std::size_t i = 0; i < kLoadOrder.size(); ++i) {
    EXPECT_EQ(accesses[2 * i].name, kLoadOrder[i]);
    EXPECT_EQ(accesses[2 * i].hive, SettingsHive::LocalMachine) << kLoadOrder[i];
    EXPECT_EQ(accesses[2 * i + 1].name, kLoadOrder[i]);
    EXPECT_EQ(accesses[2 * i + 1].hive, SettingsHive::CurrentUser) << kLoadOrder[i];
    EXPECT_FALSE(accesses[2 * i].write);
  }
}

// The modes are set to 0 beforehand so that the 1 read back below can only come from loading. The
// tolerance gets a value of its own to show that loading without a stored tolerance leaves it
// alone.
TEST_F(SettingsTest, AFirstStartWithoutAKeyUsesTheDefaultsAndTurnsTheLibraryModesOn) {
  qelSETCHECKRANGEMODE(0);
  qelSETTOLERANCEMODE(0);
  qelSETTOLERANCE(1e-9);
  model.LoadSettings(store);
  const CQELCalcState& s = model.State();
  EXPECT_EQ(s.m_calcMode, CalcModePT);
  EXPECT_EQ(s.DisplayedDigitsCount, 4);
  EXPECT_EQ(s.EnableLogging, 0);
  EXPECT_EQ(s.ShowLogWindow, 0);
  EXPECT_EQ(s.ShowValuesInSI, 1);
  EXPECT_EQ(s.SaturationModeSteam, 0);
  EXPECT_TRUE(s.m_logWindowRect.IsEmpty());
  EXPECT_EQ(qelGETCHECKRANGEMODE(), 1);
  EXPECT_EQ(qelGETTOLERANCEMODE(), 1);
  // The library keeps the tolerance it had, which is also the dialog's default.
  EXPECT_EQ(qelGETTOLERANCE(), 1e-9);
  EXPECT_EQ(s.m_defaultTolerance, 1e-9);
  EXPECT_EQ(s.InputPressure, 1);
  EXPECT_EQ(s.InputTemperature, 100);
  EXPECT_EQ(s.InputEnthalpy, 1000);
  EXPECT_EQ(s.InputEntropy, 1);
  EXPECT_EQ(s.InputX, 1);
  EXPECT_EQ(s.InputMSPressure, 1);
  EXPECT_EQ(s.InputMSTemperature, 176.85);
  EXPECT_EQ(s.InputPressureUnit, "MPa");
  // The literal is split because C is a hexadecimal digit and would otherwise become part of the
  // \xB0 escape. \xB7K needs no split, as K is not one.
  EXPECT_EQ(s.InputTemperatureUnit, "\xB0" "C");
  EXPECT_EQ(s.InputEnthalpyUnit, "kJ/kg");
  EXPECT_EQ(s.InputEntropyUnit, "kJ/(kg\xB7K)");
  EXPECT_EQ(s.InputXUnit, "%");
  // In the index order of m_outputUnits. Quantities without a unit hold a single space, not an
  // empty text. A new output needs its entry here, since an array slot left out would be a null
  // pointer.
  const char* const kOutputDefaults[kOutputCount] = {
      "m3/kg", "kg/m3", "kJ/kg", "kJ/(kg\xB7K)", "kJ/kg", "kJ/(kg\xB7K)", "kJ/(kg\xB7K)", "m/s", " ", "W/(m\xB7K)",
      "Pa\xB7s", "m2/s", " ", "K/Pa", "N/m", "kJ/kg", "MPa", "\xB0" "C", "%",
  };
  for (int i = 0; i < kOutputCount; ++i) EXPECT_EQ(s.m_outputUnits[i], kOutputDefaults[i]) << i;
  EXPECT_EQ(s.UnitList(UnitQuantity::Pressure).Size(), 13u);
}

// Precedence is decided after validation: a machine value of the wrong type or size counts as
// absent and the user's is taken, then the default.
TEST_F(SettingsTest, AMachineValueOverridesTheUsersAndOnlyAValueOfTheRightKindCounts) {
  struct Case {
    const char* name;
    std::optional<RegistryValue> machine, user;
    std::int32_t expected;
  };
  // The type is right but there are two bytes where a DWORD has four.
  RegistryValue shortDword{RegistryDword, {1, 0}};
  // The reverse case: four bytes that would read as 6, but of the binary type, so the size alone
  // is not enough.
  RegistryValue binaryFour{RegistryBinary, {6, 0, 0, 0}};
  const Case kCases[] = {
      {"machine over user", Dword(8), Dword(6), 8},
      {"user without machine", std::nullopt, Dword(6), 6},
      {"machine of the wrong type", Text("8"), Dword(6), 6},
      {"machine of the wrong size", shortDword, Dword(6), 6},
      {"both wrong: the default", binaryFour, Text("6"), 4},
      {"neither: the default", std::nullopt, std::nullopt, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMemorySettingsStore s;
    if (c.machine) s.Put(SettingsHive::LocalMachine, SettingsKeyPath(), "DisplayedDigitsCount", *c.machine);
    if (c.user) s.Put(SettingsHive::CurrentUser, SettingsKeyPath(), "DisplayedDigitsCount", *c.user);
    // Starts at 0, which no case expects, so the default has to be written to it as well.
    std::int32_t value = 0;
    const long result = ReadDwordSetting(s, "DisplayedDigitsCount", value, 4);
    EXPECT_EQ(value, c.expected);
    // Success is expected exactly when a stored value was used. This works because no case stores
    // a usable 4; one that did would need an expected result of its own.
    EXPECT_EQ(result == 0, c.expected != 4);
  }
  // A failure is the HRESULT of the last hive's error.
  CMemorySettingsStore empty;
  std::int32_t value = 0;
  // 0x80070002 is the HRESULT for "file not found". The inner cast makes it negative before it is
  // widened; cast straight to a 64-bit long it would be the positive 2147942402.
  EXPECT_EQ(ReadDwordSetting(empty, "CalculationMode", value, 101), static_cast<long>(static_cast<std::int32_t>(0x80070002u)));
  EXPECT_EQ(value, 101);

  // The same precedence for texts and doubles.
  PutMachine("OutputPressureUnit", Text("bar"));
  PutUser("OutputPressureUnit", Text("psi"));
  PutMachine("InputPressure", Binary(7));
  PutUser("InputPressure", Binary(3));
  // A DWORD is no double, so the machine's 5 is passed over and the user's 80 is loaded.
  PutMachine("InputTemperature", Dword(5));
  PutUser("InputTemperature", Binary(80));
  model.LoadSettings(store);
  EXPECT_EQ(model.State().OutputUnit(CalcOutput::Pressure), "bar");
  EXPECT_EQ(model.State().InputPressure, 7);
  EXPECT_EQ(model.State().InputTemperature, 80);
}

// One number is stored under three names at once, and each setting applies its own rule. The mode
// is kept from 101 to 109 and otherwise becomes 101, the digits are kept from 1 to 15 and
// otherwise become 4, and the steam flag turns any nonzero number into 1. So 109 stays as a mode
// but gives 4 digits, and 15 stays as digits but gives mode 101.
TEST_F(SettingsTest, BadStoredValuesFallBackToWhatTheCalculatorCanUse) {
  struct DwordCase {
    std::int32_t stored;
    std::int32_t mode, digits, steam;
  } const kCases[] = {
      {110, 101, 4, 1}, {0, 101, 4, 0}, {100, 101, 4, 1}, {-3, 101, 4, 1},
      {109, 109, 4, 1}, {16, 101, 4, 1}, {1, 101, 1, 1},  {15, 101, 15, 1},
  };
  for (const DwordCase& c : kCases) {
    SCOPED_TRACE(c.stored);
    CMemorySettingsStore s;
    for (const char* name : {"CalculationMode", "DisplayedDigitsCount", "SaturationModeSteam"})
      s.Put(SettingsHive::CurrentUser, SettingsKeyPath(), name, Dword(c.stored));
    // A new state and store for each case, so that nothing loaded by the one before can pass for a
    // fallback.
    CQELCalcState state;
    state.LoadSettings(s);
    EXPECT_EQ(state.m_calcMode, c.mode);
    EXPECT_EQ(state.DisplayedDigitsCount, c.digits);
    EXPECT_EQ(state.SaturationModeSteam, c.steam);
  }
}

// Any nonzero number counts as on, the negative one included. The library reports its modes as 0
// or 1, and the stored 5 is replaced on closing.
TEST_F(SettingsTest, CheckRangeMode5TurnsTheModeOnAndIsWrittenBackAs1) {
  PutUser("CheckRangeMode", Dword(5));
  PutUser("MakeResultMorePrecision", Dword(-2));
  qelSETCHECKRANGEMODE(0);
  qelSETTOLERANCEMODE(0);
  Start();
  EXPECT_EQ(qelGETCHECKRANGEMODE(), 1);
  EXPECT_EQ(qelGETTOLERANCEMODE(), 1);
  model.SaveOnClose(store, std::nullopt);
  const RegistryValue* written = store.Find(SettingsHive::CurrentUser, SettingsKeyPath(), "CheckRangeMode");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->data, Dword(1).data);
}

// A tolerance must be binary and exactly as long as a double. The four values miss this by type,
// by being too short, by being too long, and by being text.
TEST_F(SettingsTest, AToleranceOfTheWrongTypeOrSizeIsIgnored) {
  for (const RegistryValue& stored : {Dword(1), RegistryValue{RegistryBinary, {0, 0, 0, 0}},
                                      RegistryValue{RegistryBinary, std::vector<std::uint8_t>(16, 0x3e)},
                                      Text("1e-9")}) {
    CMemorySettingsStore s;
    s.Put(SettingsHive::CurrentUser, SettingsKeyPath(), "QELTolerance", stored);
    // Set again for each case, so that a value wrongly taken over by one case cannot carry into
    // the next.
    qelSETTOLERANCE(3e-12);
    CQELCalcState state;
    state.LoadSettings(s);
    EXPECT_EQ(qelGETTOLERANCE(), 3e-12);
    EXPECT_EQ(state.m_defaultTolerance, 3e-12);
  }
  PutUser("QELTolerance", Binary(1e-10));
  // With a valid stored value the two tolerances part: the library works with 1e-10, while
  // m_defaultTolerance keeps what the library had before loading. It must therefore be captured
  // before the stored value is applied.
  qelSETTOLERANCE(LibrarySettingsGuard::DefaultTolerance());
  model.LoadSettings(store);
  EXPECT_EQ(qelGETTOLERANCE(), 1e-10);
  EXPECT_EQ(model.State().m_defaultTolerance, LibrarySettingsGuard::DefaultTolerance());
}

// The state keeps the cut text although no list contains it; only the view falls back to the first
// unit, R. A string without its closing zero is still read in full, but a type other than
// RegistryString is rejected and the default unit applies.
TEST_F(SettingsTest, ALongUnitNameIsCutTo259CharactersAndThenSelectsTheFirstUnit) {
  PutUser("InputTemperatureUnit", Text(std::string(300, 'K')));
  PutUser("OutputPressureUnit", RegistryValue{RegistryString, {'b', 'a', 'r'}});  // stored without its zero
  PutUser("OutputTemperatureUnit", RegistryValue{2 /* REG_EXPAND_SZ */, {'K', 0}});
  Start();
  EXPECT_EQ(model.State().InputTemperatureUnit, std::string(259, 'K'));
  EXPECT_EQ(view.InputUnit(InputRow::Second), "R");
  EXPECT_EQ(model.State().OutputUnit(CalcOutput::Pressure), "bar");
  EXPECT_EQ(model.State().OutputUnit(CalcOutput::Temperature), "\xB0" "C");
}

TEST_F(SettingsTest, TheCloseSequenceWritesThe44ValuesInOrderToTheUser) {
  PutUser("CalculationMode", Dword(104));
  Start();
  view.SelectOutputUnit(CalcOutput::Volume, "cm3/g");
  // Set in the library directly, past the model, so the 0 found in the store below shows that
  // closing asks the library for the mode.
  qelSETTOLERANCEMODE(0);
  model.State().ShowLogWindow = 1;
  // Leaves only the close sequence in the log. Saving makes one access per value, a write to the
  // user hive, where loading without stored values makes two.
  store.ClearAccesses();
  model.SaveOnClose(store, CalcRect{10, 20, 300, 400});
  const auto& accesses = store.Accesses();
  ASSERT_EQ(accesses.size(), kSaveOrder.size());
  for (std::size_t i = 0; i < kSaveOrder.size(); ++i) {
    EXPECT_TRUE(accesses[i].write);
    EXPECT_EQ(accesses[i].hive, SettingsHive::CurrentUser);
    EXPECT_EQ(accesses[i].name, kSaveOrder[i]);
  }
  // Find returns null for a value that is not there and the lambda dereferences it unchecked, so
  // it may only be given names that have been written.
  auto stored = [&](const char* name) { return *store.Find(SettingsHive::CurrentUser, SettingsKeyPath(), name); };
  EXPECT_EQ(stored("CalculationMode").data, Dword(104).data);  // the mode in use, not 110
  EXPECT_EQ(stored("MakeResultMorePrecision").data, Dword(0).data);
  EXPECT_EQ(stored("ShowLogWindow").data, Dword(1).data);
  // The four numbers differ, so a swapped edge would show: CalcRect{10, 20, 300, 400} is left,
  // top, right, bottom, while the store takes top and bottom first.
  EXPECT_EQ(stored("LogWindowLeft").data, Dword(10).data);
  EXPECT_EQ(stored("LogWindowTop").data, Dword(20).data);
  EXPECT_EQ(stored("LogWindowRight").data, Dword(300).data);
  EXPECT_EQ(stored("LogWindowBottom").data, Dword(400).data);
  EXPECT_EQ(stored("OutputVolumeUnit").type, RegistryString);
  EXPECT_EQ(stored("OutputVolumeUnit").data, Text("cm3/g").data);  // with its zero
  EXPECT_EQ(stored("QELTolerance").type, RegistryBinary);
  EXPECT_EQ(stored("QELTolerance").data, Binary(qelGETTOLERANCE()).data);
  EXPECT_EQ(stored("InputEnthalpy").data, Binary(1000).data);

  // The next start restores mode, inputs, units and log rectangle.
  CQELCalcModel next;
  FakeView nextView(next);
  next.LoadSettings(store);
  EXPECT_EQ(next.State().m_calcMode, CalcModeHS);
  EXPECT_EQ(next.State().OutputUnit(CalcOutput::Volume), "cm3/g");
  EXPECT_EQ(next.State().m_logWindowRect.right, 300);
  EXPECT_EQ(next.State().ShowLogWindow, 1);
  // A missing value would have turned the mode on, so 0 shows that the stored 0 was read.
  EXPECT_EQ(qelGETTOLERANCEMODE(), 0);
}

// The longest text accepted has 16382 characters, which take 16383 bytes with the closing zero.
// One character more is refused with a nonzero result and nothing is stored, not even a shortened
// text.
TEST_F(SettingsTest, WritersStoreTheirTypesAndRefuseOverlongTexts) {
  EXPECT_EQ(WriteDwordSetting(store, "D", -7), 0);
  EXPECT_EQ(WriteDoubleSetting(store, "F", 0.1), 0);
  EXPECT_EQ(WriteStringSetting(store, "S", std::string(16382, 's')), 0);
  EXPECT_NE(WriteStringSetting(store, "T", std::string(16383, 't')), 0);
  EXPECT_EQ(store.Find(SettingsHive::CurrentUser, SettingsKeyPath(), "T"), nullptr);
  EXPECT_EQ(store.Find(SettingsHive::CurrentUser, SettingsKeyPath(), "S")->data.size(), 16383u);
  std::int32_t d = 0;
  double f = 0;
  std::string s;
  EXPECT_EQ(ReadDwordSetting(store, "D", d, 0), 0);
  EXPECT_EQ(ReadDoubleSetting(store, "F", f, 0), 0);
  EXPECT_EQ(ReadStringSetting(store, "S", s, ""), 0);
  EXPECT_EQ(d, -7);
  // Exact equality holds because the double is stored as its bytes and not as printed digits.
  EXPECT_EQ(f, 0.1);
  // Reading the 16382 characters succeeds and yields kMaxSettingTextLength of them.
  EXPECT_EQ(s.size(), kMaxSettingTextLength);
}

}  // namespace
}  // namespace qelcalc::test
