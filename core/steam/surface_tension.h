// Surface tension of ordinary water against its vapour (IAPWS release on the surface
// tension of ordinary water substance, revised 2014).
#pragma once

namespace qel::steam {

// sigma(T) in N/m, T in K: B tau^1.256 (1 - 0.625 tau) with tau = 1 - T/647.096 K. Exactly 0
// at the critical temperature; not finite above it. Nothing is tested or thrown.
double SurfaceTension(double T);

}  // namespace qel::steam
