// Constants of ordinary water shared by every equation of the engine.
#pragma once

namespace qel::steam {

constexpr double kGasConstant = 461.526;          // specific gas constant R, J/(kg K)
constexpr double kMolarMass = 0.018015175743078395;  // 8.314472 / 461.526, kg/mol
constexpr double kCriticalPressure = 22.064e6;    // Pa
constexpr double kCriticalTemperature = 647.096;  // K
constexpr double kCriticalDensity = 322.0;        // kg/m3
constexpr double kCriticalVolume = 1.0 / 322.0;   // m3/kg
constexpr double kPressureLimit = 100e6;          // upper end of IF97, Pa
constexpr double kHighTemperaturePressureLimit = 50e6;  // region 5 and the (p,h), (p,s) selection
constexpr double kPressure2ab = 4e6;              // boundary of subregions 2a and 2b, Pa
constexpr double kSaturationPressure62315 = 16529164.252621602;  // ps(623.15 K), Pa
constexpr double kSurfaceTensionConstant = 0.2358;  // N/m
constexpr double kTriplePressure = 611.657;       // Pa
constexpr double kTripleTemperature = 273.16;     // K

// Reducing pressures of the basic and backward equations. 16.53 MPa and 16.6 MPa are the
// double products 16.53 * 1e6 and 16.6 * 1e6 (one unit in the last place above the exact
// values), and every evaluation divides by exactly these doubles.
constexpr double kRegion1ReducingPressure = 16.53 * 1e6;
constexpr double kRegion2ReducingPressure = 1e6;
constexpr double kRegion5ReducingPressure = 1e6;
constexpr double kMetastableReducingPressure = 1e6;
constexpr double kRegion3bHsReducingPressure = 16.6 * 1e6;

}  // namespace qel::steam
