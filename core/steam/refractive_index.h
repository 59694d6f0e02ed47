// Refractive index of water and steam, the IAPWS 1997 release on the refractive index of
// ordinary water substance, as a function of density, temperature and wavelength.
#pragma once

namespace qel::steam {

// n(rho [kg/m3], T [K], wavelength [m]); evaluated for any arguments, also outside the
// release's range.
double RefractiveIndex(double rho, double T, double wavelength);

}  // namespace qel::steam
