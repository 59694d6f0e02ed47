// The 14 results of an all-properties call, in the order the API writes them.
#pragma once

namespace qel::steam {

struct StateProperties {
  double v;      // specific volume, m3/kg
  double u;      // specific internal energy, J/kg
  double s;      // specific entropy, J/(kg K)
  double h;      // specific enthalpy, J/kg
  double cv;     // isochoric heat capacity, J/(kg K)
  double w;      // speed of sound, m/s
  double dvdpT;  // (dv/dp)_T
  double dudpT;  // (du/dp)_T
  double dsdpT;  // (ds/dp)_T
  double dhdpT;  // (dh/dp)_T
  double dvdTp;  // (dv/dT)_p
  double dudTp;  // (du/dT)_p
  double dsdTp;  // (ds/dT)_p
  double dhdTp;  // (dh/dT)_p
};

constexpr int kStatePropertyCount = 14;

// h and s of one state, computed together where both are wanted.
struct EnthalpyEntropy {
  double h;  // specific enthalpy, J/kg
  double s;  // specific entropy, J/(kg K)
};

// The six outputs that every all-properties operation derives from the other eight,
// in every region: u, (du/dp)_T, (ds/dp)_T, (dh/dp)_T, (du/dT)_p, (ds/dT)_p
// from v, h, (dv/dp)_T, (dv/dT)_p, (dh/dT)_p at the state (p,T).
inline void DeriveStateProperties(StateProperties& r, double p, double T) {
  r.u = r.h - p * r.v;
  r.dsdpT = -r.dvdTp;
  r.dhdpT = r.v - T * r.dvdTp;
  r.dudpT = r.dhdpT - (p * r.dvdpT + r.v);
  r.dudTp = r.dhdTp - p * r.dvdTp;
  r.dsdTp = r.dhdTp / T;
}

}  // namespace qel::steam
