#include "dispatch_hs.h"

#include "hs_boundaries.h"
#include "region1.h"
#include "region2.h"
#include "region3.h"
#include "region3_backward.h"
#include "region5.h"
#include "region_selection.h"
#include "saturation.h"
#include "transport.h"
#include "two_phase_hs.h"
#include "water_constants.h"
#include "wet_steam.h"

namespace qel::steam {

namespace {

constexpr double kRegion1HighestPressure = 100e6;
constexpr double kRegion1LowestTemperature = 273.15;

// The solved state of an (h,s) pair: (p,T) in regions 1, 2 and 5, (rho,T) in region 3,
// (T,x) in region 4.
struct StateHS {
  int region;
  double p;
  double T;
  double rho;
  double x;
};

StateHS SolveState(CalcSettings& settings, double h, double s) {
  StateHS state{RegionHS(h, s), 0.0, 0.0, 0.0, 0.0};
  switch (state.region) {
    case 1: {
      double p = region1::BackwardP1HS(settings, h, s);
      double T = region1::BackwardT1PH(settings, p, h);
      if (settings.m_toleranceMode != 0) {
        if (p < 0.0) p = 0.0;
        if (p > kRegion1HighestPressure) p = kRegion1HighestPressure;
        if (T < kRegion1LowestTemperature) T = kRegion1LowestTemperature;
        region1::RefineRegion1HS(settings, h, s, p, T);
      }
      settings.SetSolvedT(T);
      settings.SetSolvedP(p);
      state.p = p;
      state.T = T;
      break;
    }
    case 2:
      region2::PT2HS(settings, h, s, state.p, state.T);
      break;
    case 3:
      region3::RT3HS(settings, h, s, state.rho, state.T);
      break;
    case 4:
      state.T = TSHS(settings, h, s, &state.x);
      break;
    case 5:
      region5::PT5HS(settings, h, s, state.p, state.T);
      break;
    default:
      Fail(ErrorUnknownArea);
  }
  return state;
}

using PropertyPT = double (*)(double, double);

// A property with one function per region of the (p,T) and (rho,T) forms and one of the
// mixture.
template <PropertyPT Region1, PropertyPT Region2, PropertyPT Region5, PropertyPT Region3,
          double (*Wet)(CalcSettings&, double, double)>
double PropertyHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 1: return Region1(state.p, state.T);
    case 2: return Region2(state.p, state.T);
    case 3: return Region3(state.rho, state.T);
    case 4: return Wet(settings, state.T, state.x);
    default: return Region5(state.p, state.T);
  }
}

double InverseDensity3RT(double rho, double) { return 1.0 / rho; }

double JouleThompsonWet(CalcSettings&, double T, double) { return 1.0 / SaturationPressureSlope(T); }

// Volume of a single-phase (p,T) state of regions 1, 2 or 5.
double VolumePT(int region, double p, double T) {
  switch (region) {
    case 1: return region1::V1PT(p, T);
    case 2: return region2::V2PT(p, T);
    default: return region5::V5PT(p, T);
  }
}

double CpPT(int region, double p, double T) {
  switch (region) {
    case 1: return region1::Cp1PT(p, T);
    case 2: return region2::Cp2PT(p, T);
    default: return region5::Cp5PT(p, T);
  }
}

double WPT(int region, double p, double T) {
  switch (region) {
    case 1: return region1::W1PT(p, T);
    case 2: return region2::W2PT(p, T);
    default: return region5::W5PT(p, T);
  }
}

using BackwardTPH = double (*)(CalcSettings&, double p, double h);

// Without refinement the pressure equations of regions 1 to 3 record only their pressure.
// The backward temperature of that pressure and h (as THS finds it in that mode) completes
// the solved state that a caller's end check reads; the pressure stays the backward one.
double WithBackwardTemperature(CalcSettings& settings, double p, double h, BackwardTPH temperature) {
  if (settings.m_toleranceMode == 0) temperature(settings, p, h);
  return p;
}

}  // namespace

double PHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  switch (RegionHS(h, s)) {
    case 1: return WithBackwardTemperature(settings, region1::P1HS(settings, h, s), h, region1::BackwardT1PH);
    case 2: return WithBackwardTemperature(settings, region2::P2HS(settings, h, s), h, region2::T2PH);
    case 3: return WithBackwardTemperature(settings, region3::P3HS(settings, h, s), h, region3::T3PH);
    case 4: {
      double x = 0.0;
      return SaturationPressure(TSHS(settings, h, s, &x));
    }
    case 5: return region5::P5HS(settings, h, s);
    default: Fail(ErrorUnknownArea);
  }
}

double THS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  switch (RegionHS(h, s)) {
    case 1: return region1::T1HS(settings, h, s);
    case 2: {
      double p = 0.0;
      double T = 0.0;
      region2::PT2HS(settings, h, s, p, T);
      return T;
    }
    case 3: return region3::T3HS(settings, h, s);
    case 4: {
      double x = 0.0;
      return TSHS(settings, h, s, &x);
    }
    case 5: return region5::T5HS(settings, h, s);
    default: Fail(ErrorUnknownArea);
  }
}

double PTHS(const CSteamCalculator& calculator, double h, double s, double& p, double& T) {
  CalcSettings& settings = calculator.Settings();
  switch (RegionHS(h, s)) {
    case 1: return region1::PT1HS(settings, h, s, p, T);
    case 2: return region2::PT2HS(settings, h, s, p, T);
    case 3: return region3::PT3HS(settings, h, s, p, T);
    case 4: {
      double x = 0.0;
      T = TSHS(settings, h, s, &x);
      p = SaturationPressure(T);
      settings.SetSolvedP(p);
      return 1.0;
    }
    case 5: return region5::PT5HS(settings, h, s, p, T);
    default: Fail(ErrorUnknownArea);
  }
}

double VHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::V1PT, region2::V2PT, region5::V5PT, InverseDensity3RT, VSTX>(calculator, h, s);
}

double UHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::U1PT, region2::U2PT, region5::U5PT, region3::U3RT, USTX>(calculator, h, s);
}

double CvHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::Cv1PT, region2::Cv2PT, region5::Cv5PT, region3::Cv3RT, CvSTX>(calculator, h, s);
}

double CpHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::Cp1PT, region2::Cp2PT, region5::Cp5PT, region3::Cp3RT, CpSTX>(calculator, h, s);
}

double WHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::W1PT, region2::W2PT, region5::W5PT, region3::W3RT, WSTX>(calculator, h, s);
}

double JouleThompsonHS(const CSteamCalculator& calculator, double h, double s) {
  return PropertyHS<region1::JouleThompson1PT, region2::JouleThompson2PT, region5::JouleThompson5PT,
                    region3::JouleThompson3RT, JouleThompsonWet>(calculator, h, s);
}

double ThermCondHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 3: return calculator.ThermCondPT(region3::P3RT(state.rho, state.T), state.T);
    case 4: return ThermCondSTX(settings, state.T, state.x);
    default: return calculator.ThermCondPT(state.p, state.T);
  }
}

double DynVisHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 3: return DynVisRhoT(state.rho, state.T);
    case 4: return DynVisSTX(settings, state.T, state.x);
    default: return DynVisRhoT(1.0 / VolumePT(state.region, state.p, state.T), state.T);
  }
}

double KinVisHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 3: return DynVisRhoT(state.rho, state.T) / state.rho;
    case 4: return KinVisSTX(settings, state.T, state.x);
    default: {
      const double v = VolumePT(state.region, state.p, state.T);
      return DynVisRhoT(1.0 / v, state.T) * v;
    }
  }
}

double PrandtleHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 3:
      return region3::Cp3RT(state.rho, state.T) * DynVisRhoT(state.rho, state.T) /
             calculator.ThermCondPT(region3::P3RT(state.rho, state.T), state.T);
    case 4: return PrandtleSTX(settings, state.T, state.x);
    default: {
      const double v = VolumePT(state.region, state.p, state.T);
      return CpPT(state.region, state.p, state.T) * DynVisRhoT(1.0 / v, state.T) /
             calculator.ThermCondPT(state.p, state.T);
    }
  }
}

double KHS(const CSteamCalculator& calculator, double h, double s) {
  CalcSettings& settings = calculator.Settings();
  const StateHS state = SolveState(settings, h, s);
  switch (state.region) {
    case 3: {
      const double w = region3::W3RT(state.rho, state.T);
      return w * w * state.rho / region3::P3RT(state.rho, state.T);
    }
    case 4: return KSTX(settings, state.T, state.x);
    default: {
      const double w = WPT(state.region, state.p, state.T);
      return w * w / (state.p * VolumePT(state.region, state.p, state.T));
    }
  }
}

double XHS(const CSteamCalculator& calculator, double h, double s) {
  if (RegionHS(h, s) != 4) Fail(ErrorOutOfRange);
  CalcSettings& settings = calculator.Settings();
  double T = 0.0;
  double x = 0.0;
  WetStateHS(settings, h, s, &T, &x);
  return x;
}

}  // namespace qel::steam
