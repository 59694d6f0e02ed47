// Density derivatives on the saturation lines.
#include <gtest/gtest.h>

#include <cstdint>

#include "steam/region1.h"
#include "steam/region2.h"
#include "steam/saturation.h"
#include "steam/saturation_derivatives.h"

namespace {

using namespace qel::steam;

TEST(SaturationDerivatives, EachSideIsItsRegionAtTheSaturationPressure) {
  for (double T : {273.16, 300.0, 373.15, 500.0, 623.15}) {
    const double p = SaturationPressure(T);
    EXPECT_EQ(DDDPhSWT(T), region1::DDDPh1PT(p, T)) << T;
    EXPECT_EQ(DDDHpSWT(T), region1::DDDHp1PT(p, T)) << T;
    EXPECT_EQ(DDDPhSST(T), region2::DDDPh2PT(p, T)) << T;
    EXPECT_EQ(DDDHpSST(T), region2::DDDHp2PT(p, T)) << T;
    // The vapour is far more compressible than the liquid; both densities fall as heat is
    // added, but for the liquid below its density maximum near 277 K.
    EXPECT_GT(DDDPhSST(T), DDDPhSWT(T));
    if (T > 280) EXPECT_LT(DDDHpSWT(T), 0);
    if (T < 276) EXPECT_GT(DDDHpSWT(T), 0);
    EXPECT_LT(DDDHpSST(T), 0);
  }
}

TEST(SaturationDerivatives, NotProvidedInsideRegion3) {
  for (auto derivative : {DDDPhSWT, DDDPhSST, DDDHpSWT, DDDHpSST}) {
    EXPECT_NO_THROW(derivative(623.15));
    try {
      derivative(623.16);
      ADD_FAILURE() << "computed above 623.15 K";
    } catch (std::int32_t code) {
      EXPECT_EQ(code, qel::ErrorNotImplemented);
    }
  }
}

}  // namespace
