// The nine calculation modes, their inputs and the 19 outputs with the rows that show them.
#ifndef QELCALC_CALC_MODES_H
#define QELCALC_CALC_MODES_H

#include <cstdint>

#include "calc_units.h"

namespace qelcalc {

// The number of a mode is the string id of its tab text.
enum CalcMode : std::int32_t {
  CalcModeNone = 0,         // no previous mode (at start)
  CalcModePT = 101,         // "F(P, T)"
  CalcModePH = 102,         // "F(P, H)"
  CalcModePS = 103,         // "F(P, S)"
  CalcModeHS = 104,         // "F(H, S)"
  CalcModePsat = 105,       // "F(Psat)": pressure, water or steam
  CalcModeTsat = 106,       // "F(Tsat)": temperature, water or steam
  CalcModePX = 107,         // "F(P, X)"
  CalcModeTX = 108,         // "F(T, X)"
  CalcModeMetastable = 109, // "Meta-stable"
  CalcModeClosing = 110,    // during the close sequence: no mode follows
};
constexpr std::int32_t kFirstCalcMode = CalcModePT;
constexpr std::int32_t kLastCalcMode = CalcModeMetastable;
constexpr bool IsCalcMode(std::int32_t mode) { return mode >= kFirstCalcMode && mode <= kLastCalcMode; }

// The two input rows: label 205, edit 206, up-down 207, combo 218; label 210, edit 212,
// up-down 214, combo 219.
enum class InputRow { First, Second };

// The 19 outputs, in the order in which they are shown and logged.
enum class CalcOutput {
  Volume,
  Density,
  Enthalpy,
  Entropy,
  InternalEnergy,
  Cv,
  Cp,
  SoundVelocity,
  IsentropicExponent,
  ThermalConductivity,
  DynamicViscosity,
  KinematicViscosity,
  Prandtl,
  JouleThomson,
  SurfaceTension,
  EvaporationHeat,
  Pressure,
  Temperature,
  VapourFraction,
};
constexpr int kOutputCount = 19;

struct CalcOutputInfo {
  int labelStringId;       // row label and log label
  UnitQuantity quantity;   // its unit list; its SI unit text is SiUnitStringId(quantity)
  const char* unitSetting; // registry value of its remembered unit ("OutputVolumeUnit", ...)
  int labelId, editId, comboId;  // controls of its row in the main window
};
const CalcOutputInfo& OutputInfo(CalcOutput output);

// Whether the mode shows (computes and logs) the output; the other rows are hidden.
bool IsOutputShown(std::int32_t mode, CalcOutput output);
// Whether the mode has a second input row (all but 105 and 106, which show the
// water/steam tab 208 instead).
bool HasSecondInput(std::int32_t mode);
// Whether the mode shows the water/steam choice (105, 106).
bool HasSaturationChoice(std::int32_t mode);

// String id of the log label of an output in a mode: "Saturation pressure:" for p in 106
// and 108, "Saturation temperature:" for T in 105 and 107, else the row's label.
int LogLabelStringId(std::int32_t mode, CalcOutput output);

// The unit list of an input row in a mode (the first row: pressure, temperature or
// enthalpy; the second: temperature, enthalpy, entropy or vapour fraction).
UnitQuantity InputQuantity(std::int32_t mode, InputRow row);

}  // namespace qelcalc

#endif
