// Fixed grids of states for the benchmarks: every run evaluates the same points.
#pragma once

#include <vector>

namespace qel::bench {

struct State {
  double a, b;
};

// n x m points spread evenly over [a0,a1] x [b0,b1].
inline std::vector<State> Grid(double a0, double a1, double b0, double b1, int n = 32, int m = 32) {
  std::vector<State> g;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) g.push_back({a0 + (a1 - a0) * i / (n - 1), b0 + (b1 - b0) * j / (m - 1)});
  return g;
}

// (p,T) of each region, well inside it, and (p,h), (p,s), (h,s) of regions 1 and 2.
inline const std::vector<State>& Region1PT() { static auto g = Grid(1e6, 100e6, 280, 600); return g; }
inline const std::vector<State>& Region2PT() { static auto g = Grid(1e4, 10e6, 600, 1000); return g; }
inline const std::vector<State>& Region3PT() { static auto g = Grid(40e6, 100e6, 630, 700); return g; }
inline const std::vector<State>& Region5PT() { static auto g = Grid(0.1e6, 45e6, 1100, 2200); return g; }
inline const std::vector<State>& TransportPT() { static auto g = Grid(0.1e6, 90e6, 300, 1000); return g; }
// The central parts of regions 1, 2 and 3 on which the library is compared with others.
inline const std::vector<State>& Region1Core() { static auto g = Grid(10e6, 50e6, 300, 550); return g; }
inline const std::vector<State>& Region2Core() { static auto g = Grid(0.01e6, 10e6, 700, 1000); return g; }
inline const std::vector<State>& Region3Core() { static auto g = Grid(31e6, 60e6, 650, 700); return g; }
// States the range checks refuse (code 2): (p,T) above 100 MPa, and (p,h) with h far above
// 7.4e6 J/kg, as a spreadsheet grid swept past the range meets them.
inline const std::vector<State>& RefusedPT() { static auto g = Grid(101e6, 200e6, 300, 1000); return g; }
inline const std::vector<State>& RefusedPH() { static auto g = Grid(0.1e6, 90e6, 8e6, 20e6); return g; }

// One variable spread evenly over [a0,a1].
inline std::vector<double> Line(double a0, double a1, int n = 1024) {
  std::vector<double> g;
  for (int i = 0; i < n; ++i) g.push_back(a0 + (a1 - a0) * i / (n - 1));
  return g;
}
inline const std::vector<double>& SaturationT() { static auto g = Line(273.16, 647.0); return g; }
inline const std::vector<double>& SaturationP() { static auto g = Line(611.7, 22.0e6); return g; }

}  // namespace qel::bench
