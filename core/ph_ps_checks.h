// The range checks of states given by (p,h) or (p,s) and of the transport properties at a
// solved end state, run only while check-range mode is on; each returns ErrorOutOfRange for
// a state out of range and ErrorNone otherwise. Every comparison with a NaN is false, so a
// NaN passes them all.
#pragma once

#include "calc_settings.h"

namespace qel {

// 0 <= p <= 100 MPa and -50 J/kg <= h <= 7.4e6 J/kg, each bound widened by one unit in
// the last place.
ErrorCode CheckRangePH(double p, double h);

// 0 <= p <= 100 MPa (widened by one unit in the last place), and s between the entropy of
// liquid at (p, 273.15 K) and that of steam at (p, 2273.15 K) (up to 50 MPa) or (p,
// 1073.15 K) (above), each widened by the factor 1 + tolerance of the settings.
ErrorCode CheckRangePS(const CalcSettings& settings, double p, double s);

// The transport range of an end state the engine solved: 273.15 K to 1173.15 K and 0 to
// 100 MPa, every bound widened by one unit in the last place and a further 0.1 %; with the
// conductivity clause also not above 50 MPa past 1073.15 K (the same widening). Below the
// lowest temperature every state fails.
ErrorCode CheckRangeTransportWide(double p, double T, bool conductivity);

}  // namespace qel
