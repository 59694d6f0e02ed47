// Metastable vapour: the region-2 vapour form with the coefficients of the supplementary
// equation.
#include "metastable.h"

#include <iterator>

#include "region2.h"
#include "vapour_gibbs.h"
#include "water_constants.h"

namespace qel::steam::metastable {
namespace {

constexpr double kRTStar = 249224.04;                     // R T*, J/kg
constexpr double kPStar = kMetastableReducingPressure;    // p*, Pa
constexpr double kTStar = region2::kReducingTemperature;  // T*, K

// Ideal-gas part: that of region 2 with the first two coefficients replaced, so that the
// equation meets region 2 on the saturated-vapour line in h and s (IF97 Eq. 19).
constexpr Term kIdealGasTerms[] = {
    {0, 0, -0.96937268393049e1}, {0, 1, 0.10087275970006e2},
    region2::kIdealGasTerms[2], region2::kIdealGasTerms[3], region2::kIdealGasTerms[4],
    region2::kIdealGasTerms[5], region2::kIdealGasTerms[6], region2::kIdealGasTerms[7],
    region2::kIdealGasTerms[8],
};
static_assert(std::size(kIdealGasTerms) == std::size(region2::kIdealGasTerms));
static_assert(kIdealGasTerms[0].J == region2::kIdealGasTerms[0].J &&
              kIdealGasTerms[1].J == region2::kIdealGasTerms[1].J);

// Residual part gammar = sum n pi^I (tau - 0.5)^J (IF97 Table 16).
constexpr Term kResidualTerms[] = {
    {1, 0, -0.73362260186506e-2}, {1, 2, -0.88223831943146e-1},
    {1, 5, -0.72334555213245e-1}, {1, 11, -0.40813178534455e-2},
    {2, 1, 0.20097803380207e-2},  {2, 7, -0.53045921898642e-1},
    {2, 16, -0.76190409086970e-2}, {3, 4, -0.63498037657313e-2},
    {3, 16, -0.86043093028588e-1}, {4, 7, 0.75321581522770e-2},
    {4, 10, -0.79238375446139e-2}, {5, 9, -0.22888160778447e-3},
    {5, 10, -0.26456501482810e-2},
};

using Equation = vapour::GibbsEquation<kIdealGasTerms, kResidualTerms, 0.5, kPStar, kTStar, kRTStar>;

}  // namespace

double VMSPT(double p, double T) { return Equation::V(p, T); }
double UMSPT(double p, double T) { return Equation::U(p, T); }
double SMSPT(double p, double T) { return Equation::S(p, T); }
double HMSPT(double p, double T) { return Equation::H(p, T); }
double CpMSPT(double p, double T) { return Equation::Cp(p, T); }
double CvMSPT(double p, double T) { return Equation::Cv(p, T); }
double WMSPT(double p, double T) { return Equation::W(p, T); }
double JouleThompsonMSPT(double p, double T) { return Equation::JouleThomson(p, T); }

double AllPropertiesMSPT(double p, double T, StateProperties& out) {
  Equation::All(p, T, out);
  return 1.0;
}

}  // namespace qel::steam::metastable
