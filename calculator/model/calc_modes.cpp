// The outputs of each mode and the rows that show them.
#include "calc_modes.h"

#include "calc_ids.h"

namespace qelcalc {
namespace {

// Answers questions about a calculation mode from fixed tables and switches, keeping no state:
// which outputs it shows, how the log labels them and which unit lists its input rows use. The
// table is indexed directly by the CalcOutput value, so its rows must stay in the order of that
// enum. The same value is the bit position in the mask from ShownOutputs, which IsOutputShown
// tests, so reordering the enum means changing the table and the masks together.
constexpr CalcOutputInfo kOutputs[kOutputCount] = {
    {IDS_LABEL_VOLUME, UnitQuantity::Volume, "OutputVolumeUnit", 227, 228, 229},
    {IDS_LABEL_DENSITY, UnitQuantity::Density, "OutputDensityUnit", 277, 278, 279},
    {IDS_LABEL_ENTHALPY, UnitQuantity::Enthalpy, "OutputEnthalpyUnit", 215, 217, 220},
    {IDS_LABEL_ENTROPY, UnitQuantity::Entropy, "OutputEntropyUnit", 221, 222, 223},
    {IDS_LABEL_INTERNAL_ENERGY, UnitQuantity::Enthalpy, "OutputInternalEnergyUnit", 233, 234, 235},
    {IDS_LABEL_CV, UnitQuantity::Entropy, "OutputIsochoricHeatCapacityUnit", 239, 240, 241},
    {IDS_LABEL_CP, UnitQuantity::Entropy, "OutputIsobaricHeatCapacityUnit", 236, 237, 238},
    {IDS_LABEL_SOUND_VELOCITY, UnitQuantity::SoundVelocity, "OutputSoundVelocityUnit", 242, 243, 244},
    {IDS_LABEL_ISENTROPIC_EXPONENT, UnitQuantity::VapourFraction, "OutputIsoentropicCoefficientUnit", 245, 246, 247},
    {IDS_LABEL_THERMAL_CONDUCTIVITY, UnitQuantity::ThermalConductivity, "OutputThermalConductivityUnit", 258, 230, 231},
    {IDS_LABEL_DYNAMIC_VISCOSITY, UnitQuantity::DynamicViscosity, "OutputDynamicViscosityUnit", 260, 224, 225},
    {IDS_LABEL_KINEMATIC_VISCOSITY, UnitQuantity::KinematicViscosity, "OutputKinematicViscosityUnit", 262, 226, 232},
    {IDS_LABEL_PRANDTL, UnitQuantity::VapourFraction, "OutputPrandlUnit", 264, 248, 249},
    {IDS_LABEL_JOULE_THOMSON, UnitQuantity::JouleThomson, "OutputJouleTompsonUnit", 270, 256, 257},
    {IDS_LABEL_SURFACE_TENSION, UnitQuantity::SurfaceTension, "OutputSurfaceTensionUnit", 266, 250, 251},
    {IDS_LABEL_EVAPORATION_HEAT, UnitQuantity::Enthalpy, "OutputEvaporationHeatUnit", 276, 274, 275},
    {IDS_LABEL_PRESSURE, UnitQuantity::Pressure, "OutputPressureUnit", 273, 271, 272},
    {IDS_LABEL_TEMPERATURE, UnitQuantity::Temperature, "OutputTemperatureUnit", 269, 254, 255},
    {IDS_LABEL_VAPOR_FRACTION, UnitQuantity::VapourFraction, "OutputXUnit", 268, 252, 253},
};

// Outputs 1..19 of the output table as bits 0..18.
constexpr unsigned Outputs(int first, int last) {
  unsigned bits = 0;
  // Numbers count from 1 but bits from 0, hence the i - 1: Outputs(17, 19) sets bits 16, 17 and
  // 18, giving 0x70000.
  for (int i = first; i <= last; ++i) bits |= 1u << (i - 1);
  return bits;
}
constexpr unsigned Output(int number) { return Outputs(number, number); }

// Quantities entered as inputs are left out of the mask: 102 skips output 3 (enthalpy) and 17
// (pressure), 103 skips 4 (entropy) and 17. Outputs 15 and 16 appear in the saturation modes 105
// and 106 alone.
unsigned ShownOutputs(std::int32_t mode) {
  switch (mode) {
    case CalcModePT:
    case CalcModeMetastable: return Outputs(1, 14);
    case CalcModePH: return Outputs(1, 2) | Outputs(4, 14) | Output(18) | Output(19);
    case CalcModePS: return Outputs(1, 3) | Outputs(5, 14) | Output(18) | Output(19);
    case CalcModeHS: return Outputs(1, 2) | Outputs(5, 14) | Outputs(17, 19);
    case CalcModePsat: return Outputs(1, 16) | Output(18);
    case CalcModeTsat: return Outputs(1, 17);
    case CalcModePX: return Outputs(1, 6) | Output(18);
    case CalcModeTX: return Outputs(1, 6) | Output(17);
    // Modes 0 and 110 land here, so every output row counts as hidden.
    default: return 0;
  }
}

}  // namespace

// There is no range check; the argument must be one of the 19 enumerators.
const CalcOutputInfo& OutputInfo(CalcOutput output) { return kOutputs[static_cast<int>(output)]; }

bool IsOutputShown(std::int32_t mode, CalcOutput output) {
  // For mode 102 and Enthalpy (value 2), bit 2 lies between Outputs(1, 2) and Outputs(4, 14), so
  // the result is false.
  return (ShownOutputs(mode) >> static_cast<int>(output)) & 1u;
}

bool HasSaturationChoice(std::int32_t mode) { return mode == CalcModePsat || mode == CalcModeTsat; }

// The IsCalcMode test keeps 0 and 110 from reporting a second row, since they have no saturation
// choice either.
bool HasSecondInput(std::int32_t mode) { return IsCalcMode(mode) && !HasSaturationChoice(mode); }

int LogLabelStringId(std::int32_t mode, CalcOutput output) {
  // Mode 104 also outputs pressure and temperature, but keeps the plain row labels.
  if (output == CalcOutput::Pressure && (mode == CalcModeTsat || mode == CalcModeTX))
    return IDS_LABEL_SATURATION_PRESSURE;
  if (output == CalcOutput::Temperature && (mode == CalcModePsat || mode == CalcModePX))
    return IDS_LABEL_SATURATION_TEMPERATURE;
  return OutputInfo(output).labelStringId;
}

UnitQuantity InputQuantity(std::int32_t mode, InputRow row) {
  if (row == InputRow::First) {
    if (mode == CalcModeTsat || mode == CalcModeTX) return UnitQuantity::Temperature;
    if (mode == CalcModeHS) return UnitQuantity::Enthalpy;
    // Besides the remaining modes, 0 and 110 also get pressure.
    return UnitQuantity::Pressure;
  }
  switch (mode) {
    case CalcModePH: return UnitQuantity::Enthalpy;
    case CalcModePS:
    case CalcModeHS: return UnitQuantity::Entropy;
    case CalcModePX:
    case CalcModeTX: return UnitQuantity::VapourFraction;
    default: return UnitQuantity::Temperature;  // 101, 109 (105 and 106 have no second row)
  }
}

}  // namespace qelcalc
