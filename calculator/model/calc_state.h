// The calculator's state: mode, remembered inputs and units, display and log flags, the
// results of the last calculation and the unit lists; loaded from and saved to the
// settings store. Fields named like their registry values carry those names.
#ifndef QELCALC_CALC_STATE_H
#define QELCALC_CALC_STATE_H

#include <cstdint>
#include <string>

#include "calc_modes.h"
#include "calc_settings.h"
#include "calc_units.h"

namespace qelcalc {

// A window rectangle in screen pixels.
struct CalcRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return top >= bottom || left >= right; }
};

// One result: its SI value and its error text (empty when the value is valid).
struct CalcResult {
  double value = 0.0;
  std::string error;
};

class CQELCalcState {
 public:
  std::int32_t m_calcMode = CalcModePT;
  std::int32_t m_previousCalcMode = CalcModeNone;

  // Remembered inputs, in their remembered unit (not SI).
  double InputPressure = 1;
  double InputMSPressure = 1;
  double InputTemperature = 100;
  double InputMSTemperature = 176.85;
  double InputEnthalpy = 1000;
  double InputEntropy = 1;
  double InputX = 1;
  std::string InputPressureUnit, InputTemperatureUnit, InputEnthalpyUnit, InputEntropyUnit, InputXUnit;

  // The two inputs of the last calculation, in SI.
  double m_firstInputSi = 0.0;
  double m_secondInputSi = 0.0;

  std::int32_t SaturationModeSteam = 0;   // 0 water, 1 steam (modes 105, 106)
  std::int32_t DisplayedDigitsCount = 4;  // 1..15
  std::int32_t ShowValuesInSI = 1;
  std::int32_t EnableLogging = 0;
  std::int32_t ShowLogWindow = 0;
  CalcRect m_logWindowRect;               // LogWindowLeft, LogWindowTop, LogWindowRight, LogWindowBottom
  double m_defaultTolerance = 0.0;        // the library's tolerance before QELTolerance was applied
  std::int32_t m_overflowWarningPending = 1;

  // The results of the outputs, by CalcOutput.
  CalcResult m_results[kOutputCount];
  CalcResult& Result(CalcOutput output) { return m_results[static_cast<int>(output)]; }
  const CalcResult& Result(CalcOutput output) const { return m_results[static_cast<int>(output)]; }

  // The remembered unit names of the 19 outputs (OutputVolumeUnit, OutputDensityUnit, ...),
  // by CalcOutput; the output combos hold the live choice.
  std::string m_outputUnits[kOutputCount];
  std::string& OutputUnit(CalcOutput output) { return m_outputUnits[static_cast<int>(output)]; }
  const std::string& OutputUnit(CalcOutput output) const { return m_outputUnits[static_cast<int>(output)]; }

  CQELCalcUnitLists m_unitLists;
  const CQELCalcUnitList& UnitList(UnitQuantity quantity) const { return m_unitLists.List(quantity); }
  void BuildUnitLists() { m_unitLists.BuildUnitLists(); }

  // Reads the 44 values in their order, applies CheckRangeMode, MakeResultMorePrecision and
  // QELTolerance to the library as they are read, then builds the unit lists. Bad stored
  // values fall back: a mode outside 101..109 to 101, a digits count outside 1..15 to 4.
  void LoadSettings(ISettingsStore& store);
  // Writes the 44 values in their order; `calculationMode` is written as CalculationMode,
  // the library's check-range mode, tolerance mode and tolerance are read from the library.
  void SaveSettings(ISettingsStore& store, std::int32_t calculationMode) const;
};

}  // namespace qelcalc

#endif
