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

}  // namespace qel::steam
