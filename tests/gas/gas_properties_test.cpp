// Properties of every built-in gas and mixture against values computed independently from
// the coefficient tables.
#include <cmath>

#include "gas/gas_reference_values.h"
#include "gas_test_support.h"

namespace {

using gas_test::GasDatabaseTest;
using gas_test::Near;
using qel::CGasRecord;

TEST_F(GasDatabaseTest, BuiltinGasConstants) {
  EXPECT_EQ(db->GasCount(), 20);
  for (const auto& g : gas_reference::kGasConstants) {
    SCOPED_TRACE(g.name);
    const CGasRecord& gas = Gas(g.id);
    EXPECT_EQ(gas.Name(), g.name);
    EXPECT_EQ(gas.Id(), g.id);
    EXPECT_TRUE(Near(gas.MolarMass(), g.M, 1e-15));
    EXPECT_TRUE(Near(gas.GasConstant(), g.R, 1e-15));
    EXPECT_EQ(gas.MinTemp(), g.Tmin);
    EXPECT_EQ(gas.MaxTemp(), g.Tmax);
  }
}

TEST_F(GasDatabaseTest, BuiltinGasStates) {
  for (const auto& st : gas_reference::kGasStates) {
    SCOPED_TRACE(::testing::Message() << "gas " << st.id << " at " << st.T << " K");
    const CGasRecord& gas = Gas(st.id);
    EXPECT_TRUE(Near(gas.Cp(st.T), st.cp, 1e-12));
    EXPECT_TRUE(Near(gas.Enthalpy(st.T), st.h, 1e-11));
    EXPECT_TRUE(Near(gas.StandardEntropy(st.T), st.s, 1e-11));
    EXPECT_TRUE(Near(gas.Cv(st.T), st.cv, 1e-12));
    EXPECT_TRUE(Near(gas.InternalEnergy(st.T), st.u, 1e-11));
    EXPECT_TRUE(Near(gas.Entropy(qel::kStandardPressure, st.T), st.s, 1e-11));
  }
}

TEST_F(GasDatabaseTest, ReferenceStatesOfTheTable) {
  // Enthalpy H0 / M at T_refH and entropy S0 / M at (T_refS, p_refS) by construction.
  for (int id = 0; id < qel::kBuiltinGasCount; ++id) {
    const qel::GasPropertyData& d = qel::kBuiltinGasTable[id].data;
    const CGasRecord& gas = Gas(id);
    EXPECT_TRUE(Near(gas.Enthalpy(d.refTempH), d.refEnthalpy / d.molarMass, 1e-13)) << id;
    const double s = gas.StandardEntropy(d.refTempS) +
                     gas.GasConstant() * (std::log(qel::kStandardPressure) - std::log(d.refPressureS));
    EXPECT_TRUE(Near(s, d.refEntropy / d.molarMass, 1e-13)) << id;
  }
}

TEST_F(GasDatabaseTest, MixtureFractions) {
  for (const auto& f : gas_reference::kMixtureFractions) {
    SCOPED_TRACE(::testing::Message() << f.componentId << " in " << f.mixtureId);
    const CGasRecord& mixture = Gas(f.mixtureId);
    const CGasRecord& component = Gas(f.componentId);
    EXPECT_TRUE(Near(mixture.MoleFraction(&component), f.volume, 1e-14));
    EXPECT_TRUE(Near(mixture.MassFraction(&component), f.mass, 1e-14));
  }
  // A gas is all of itself, and nothing of a gas it does not contain.
  EXPECT_EQ(Gas(0).MoleFraction(&Gas(0)), 1.0);
  EXPECT_EQ(Gas(0).MassFraction(&Gas(1)), 0.0);
  EXPECT_EQ(Gas(18).MoleFraction(&Gas(13)), 0.0);
  EXPECT_EQ(Gas(18).MoleFraction(&Gas(6)), 0.0);
}

TEST_F(GasDatabaseTest, AirTableRowsAreTheBlendsOfTheMixtures) {
  // "Air" and "N2Air" are stored as single gases with the mixing entropy folded in.
  const std::pair<int, int> pairs[] = {{6, 18}, {7, 19}};
  for (const auto& [single, mixture] : pairs) {
    for (double T : {200.0, 298.15, 1000.0, 2500.0}) {
      EXPECT_TRUE(Near(Gas(mixture).Cp(T), Gas(single).Cp(T), 1e-9)) << single << " " << T;
      EXPECT_TRUE(Near(Gas(mixture).Enthalpy(T), Gas(single).Enthalpy(T), 1e-9)) << single << " " << T;
      EXPECT_TRUE(Near(Gas(mixture).StandardEntropy(T), Gas(single).StandardEntropy(T), 1e-9))
          << single << " " << T;
    }
  }
}

}  // namespace
