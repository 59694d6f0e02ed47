// Loading and saving the 44 settings values of the state.
#include "calc_state.h"

#include <cstring>

#include "calc_ids.h"
#include "calc_library.h"
#include "calc_text.h"

namespace qelcalc {
namespace {

// Where each remembered unit name lives: an input unit field, or an output's unit.
struct UnitSetting {
  // The registry value's name, also the text by which UnitSettingNamed finds the row.
  const char* name;
  // String table id of the unit name that is used when no acceptable value is stored.
  int defaultStringId;
  std::string CQELCalcState::*input;  // nullptr for an output's unit
  // Selects the field through OutputUnit when input is nullptr; UnitField does not look at it in
  // the rows of input units.
  CalcOutput output;
};

// Each name must appear in kUnitSaveOrder as well, spelled alike, or the unit is read but not
// written. The names are the keys of the stored values: after a change of spelling, a value saved
// under the old name is no longer found and the default applies.
constexpr UnitSetting kUnitSettings[] = {
    {"InputPressureUnit", IDS_UNIT_MPA, &CQELCalcState::InputPressureUnit, CalcOutput::Pressure},
    {"OutputPressureUnit", IDS_UNIT_MPA, nullptr, CalcOutput::Pressure},
    {"InputTemperatureUnit", IDS_UNIT_DEGREE_C, &CQELCalcState::InputTemperatureUnit, CalcOutput::Temperature},
    {"OutputTemperatureUnit", IDS_UNIT_DEGREE_C, nullptr, CalcOutput::Temperature},
    {"InputEnthalpyUnit", IDS_UNIT_KJ_KG, &CQELCalcState::InputEnthalpyUnit, CalcOutput::Enthalpy},
    {"OutputEnthalpyUnit", IDS_UNIT_KJ_KG, nullptr, CalcOutput::Enthalpy},
    {"OutputInternalEnergyUnit", IDS_UNIT_KJ_KG, nullptr, CalcOutput::InternalEnergy},
    {"OutputEvaporationHeatUnit", IDS_UNIT_KJ_KG, nullptr, CalcOutput::EvaporationHeat},
    {"InputEntropyUnit", IDS_UNIT_KJ_KGK, &CQELCalcState::InputEntropyUnit, CalcOutput::Entropy},
    {"OutputEntropyUnit", IDS_UNIT_KJ_KGK, nullptr, CalcOutput::Entropy},
    {"OutputIsobaricHeatCapacityUnit", IDS_UNIT_KJ_KGK, nullptr, CalcOutput::Cp},
    {"OutputIsochoricHeatCapacityUnit", IDS_UNIT_KJ_KGK, nullptr, CalcOutput::Cv},
    {"InputXUnit", IDS_UNIT_PERCENT, &CQELCalcState::InputXUnit, CalcOutput::VapourFraction},
    {"OutputXUnit", IDS_UNIT_PERCENT, nullptr, CalcOutput::VapourFraction},
    {"OutputVolumeUnit", IDS_UNIT_M3_KG, nullptr, CalcOutput::Volume},
    {"OutputDensityUnit", IDS_UNIT_KG_M3, nullptr, CalcOutput::Density},
    {"OutputSoundVelocityUnit", IDS_UNIT_M_S, nullptr, CalcOutput::SoundVelocity},
    {"OutputThermalConductivityUnit", IDS_UNIT_W_MK, nullptr, CalcOutput::ThermalConductivity},
    {"OutputDynamicViscosityUnit", IDS_UNIT_PA_S, nullptr, CalcOutput::DynamicViscosity},
    {"OutputKinematicViscosityUnit", IDS_UNIT_M2_S, nullptr, CalcOutput::KinematicViscosity},
    {"OutputSurfaceTensionUnit", IDS_UNIT_N_M, nullptr, CalcOutput::SurfaceTension},
    {"OutputJouleTompsonUnit", IDS_UNIT_K_PA, nullptr, CalcOutput::JouleThomson},
    {"OutputIsoentropicCoefficientUnit", IDS_UNIT_BLANK, nullptr, CalcOutput::IsentropicExponent},
    {"OutputPrandlUnit", IDS_UNIT_BLANK, nullptr, CalcOutput::Prandtl},
};

// The order in which the unit names are written (they are read in the order above).
constexpr const char* kUnitSaveOrder[] = {
    "InputPressureUnit", "InputTemperatureUnit", "InputEnthalpyUnit", "InputEntropyUnit", "InputXUnit",
    "OutputPressureUnit", "OutputTemperatureUnit", "OutputEnthalpyUnit", "OutputEntropyUnit", "OutputXUnit",
    "OutputEvaporationHeatUnit", "OutputInternalEnergyUnit", "OutputIsobaricHeatCapacityUnit",
    "OutputIsochoricHeatCapacityUnit", "OutputVolumeUnit", "OutputDensityUnit", "OutputSoundVelocityUnit",
    "OutputThermalConductivityUnit", "OutputDynamicViscosityUnit", "OutputSurfaceTensionUnit",
    "OutputKinematicViscosityUnit", "OutputIsoentropicCoefficientUnit", "OutputPrandlUnit", "OutputJouleTompsonUnit",
};

// One accessor for both directions: LoadSettings passes a changeable state and gets a std::string&
// to fill, the const SaveSettings gets a const reference. decltype(auto) keeps the reference;
// plain auto would return a copy, and the loaded text could not reach the state.
template <typename State>
decltype(auto) UnitField(State& state, const UnitSetting& setting) {
  return setting.input ? state.*setting.input : state.OutputUnit(setting.output);
}

// Compares the characters and not the pointers, since the two tables hold separate literals.
const UnitSetting& UnitSettingNamed(const char* name) {
  for (const UnitSetting& setting : kUnitSettings)
    if (std::strcmp(setting.name, name) == 0) return setting;
  return kUnitSettings[0];  // not reached: both tables name the same 24 values
}

// The seven remembered input values, in the order in which they are read and written.
struct InputSetting {
  const char* name;
  // A pointer to member, so that the same row serves the loading loop and the saving loop.
  double CQELCalcState::*field;
  // The same numbers as the member initializers in the class, so a state that was never loaded and
  // one loaded from an empty store hold the same inputs.
  double defaultValue;
};
constexpr InputSetting kInputSettings[] = {
    {"InputEnthalpy", &CQELCalcState::InputEnthalpy, 1000},
    {"InputEntropy", &CQELCalcState::InputEntropy, 1},
    {"InputPressure", &CQELCalcState::InputPressure, 1},
    {"InputTemperature", &CQELCalcState::InputTemperature, 100},
    {"InputX", &CQELCalcState::InputX, 1},
    {"InputMSPressure", &CQELCalcState::InputMSPressure, 1},
    {"InputMSTemperature", &CQELCalcState::InputMSTemperature, 176.85},
};

// Turns any nonzero number into 1, so a stored 5 or -1 counts as on.
std::int32_t Flag(std::int32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

// The values are 12 DWORDs, the tolerance, 7 inputs and 24 unit names; a new one has to be added
// here and in SaveSettings. The readers' results can be ignored because after a failure the
// variable holds the default passed to the call.
void CQELCalcState::LoadSettings(ISettingsStore& store) {
  // Must precede the qelSETTOLERANCE call below, which replaces the library's tolerance with the
  // stored one.
  m_defaultTolerance = qelGETTOLERANCE();

  // Shared by the reads below. Each read sets it, to the stored number or to its default, so
  // nothing carries over from the one before.
  std::int32_t value = 0;
  ReadDwordSetting(store, "SaturationModeSteam", value, 0);
  SaturationModeSteam = Flag(value);
  ReadDwordSetting(store, "ShowValuesInSI", value, 1);
  ShowValuesInSI = Flag(value);
  ReadDwordSetting(store, "CalculationMode", value, CalcModePT);
  // The reader checks only type and size, so a stored 42 arrives as a success and has to be caught
  // here.
  m_calcMode = IsCalcMode(value) ? value : CalcModePT;
  ReadDwordSetting(store, "CheckRangeMode", value, 1);
  // This flag and the tolerance mode below are kept in the library and not in the state;
  // SaveSettings asks the library for them again.
  qelSETCHECKRANGEMODE(Flag(value));
  ReadDwordSetting(store, "MakeResultMorePrecision", value, 1);
  qelSETTOLERANCEMODE(Flag(value));
  ReadDwordSetting(store, "ShowLogWindow", value, 0);
  ShowLogWindow = Flag(value);
  ReadDwordSetting(store, "EnableLogging", value, 0);
  EnableLogging = Flag(value);
  // The four edges are taken as stored. With nothing stored they are all 0, and CalcRect::IsEmpty
  // then returns true because top >= bottom.
  ReadDwordSetting(store, "LogWindowTop", m_logWindowRect.top, 0);
  ReadDwordSetting(store, "LogWindowBottom", m_logWindowRect.bottom, 0);
  ReadDwordSetting(store, "LogWindowLeft", m_logWindowRect.left, 0);
  ReadDwordSetting(store, "LogWindowRight", m_logWindowRect.right, 0);
  // A count that the digits dialog could not have set falls back to the default.
  ReadDwordSetting(store, "DisplayedDigitsCount", value, 4);
  DisplayedDigitsCount = (value >= 1 && value <= 15) ? value : 4;

  double tolerance = 0.0;
  // The default is the library's current tolerance, so without a stored value the next line sets
  // the number that was already in force.
  ReadDoubleSetting(store, "QELTolerance", tolerance, qelGETTOLERANCE());
  qelSETTOLERANCE(tolerance);

  for (const InputSetting& input : kInputSettings) ReadDoubleSetting(store, input.name, this->*input.field, input.defaultValue);
  // UnitField gives the string to fill: for "InputXUnit" the member InputXUnit, for "OutputXUnit"
  // the entry of m_outputUnits for CalcOutput::VapourFraction.
  for (const UnitSetting& unit : kUnitSettings)
    ReadStringSetting(store, unit.name, UnitField(*this, unit), CalcString(unit.defaultStringId));

  BuildUnitLists();
}

// The caller supplies the mode to store, which may differ from m_calcMode. The writes go to
// HKEY_CURRENT_USER while the readers try HKEY_LOCAL_MACHINE first, so an acceptable value there
// still wins at the next load. A write that fails does not stop those after it.
void CQELCalcState::SaveSettings(ISettingsStore& store, std::int32_t calculationMode) const {
  WriteDwordSetting(store, "CalculationMode", calculationMode);
  // Taken from the library, where LoadSettings put it, so a change made there since loading is
  // saved too.
  WriteDwordSetting(store, "CheckRangeMode", Flag(qelGETCHECKRANGEMODE()));
  WriteDwordSetting(store, "MakeResultMorePrecision", Flag(qelGETTOLERANCEMODE()));
  WriteDwordSetting(store, "ShowLogWindow", ShowLogWindow);
  WriteDwordSetting(store, "SaturationModeSteam", SaturationModeSteam);
  WriteDwordSetting(store, "EnableLogging", EnableLogging);
  WriteDwordSetting(store, "ShowValuesInSI", ShowValuesInSI);
  WriteDwordSetting(store, "LogWindowTop", m_logWindowRect.top);
  WriteDwordSetting(store, "LogWindowBottom", m_logWindowRect.bottom);
  WriteDwordSetting(store, "LogWindowLeft", m_logWindowRect.left);
  WriteDwordSetting(store, "LogWindowRight", m_logWindowRect.right);
  // The save order differs from the table's order, so each row is looked up by its name.
  for (const char* name : kUnitSaveOrder) WriteStringSetting(store, name, UnitField(*this, UnitSettingNamed(name)));
  WriteDoubleSetting(store, "QELTolerance", qelGETTOLERANCE());
  WriteDwordSetting(store, "DisplayedDigitsCount", DisplayedDigitsCount);
  // Written in the order of the reading loop, each number as it stands in its remembered unit,
  // with no conversion to SI.
  for (const InputSetting& input : kInputSettings) WriteDoubleSetting(store, input.name, this->*input.field);
}

}  // namespace qelcalc
