// The gas operations through the exported functions (the global context) and through the
// table of a private object (a fresh context of its own).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "gas/gas_reference_values.h"
#include "uboqel6.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

::testing::AssertionResult Near(double actual, double expected, double rel) {
  // The allowed deviation scales with the expected value: 1000 at rel 1e-12 may be off by 1e-9,
  // and an expected 0 is met only by exactly 0. A NaN result makes the comparison false, so it
  // ends as a failure and cannot slip through.
  if (std::fabs(actual - expected) <= rel * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " vs " << expected;
}

// The built-in gases by name, in identifier order, for the GS twins.
const char* const kNames[] = {"N2", "O2", "CO", "CO2", "H2O", "SO2", "Air", "N2Air", "NO", "NO2",
                              "Ar", "Ne", "H2", "CH4", "C2H6", "C3H8", "C4H10", "C5H12", "AirMix", "N2AirMix"};

// Tests share the global context, so each one must leave it as found. SetUp notes the number of
// gases; a test hands its new identifiers to Created; TearDown resets the settings, deletes those
// gases and compares the count. A gas created without being recorded or deleted shows up there as
// a count mismatch.
class GasApi : public ::testing::Test {
 protected:
  void SetUp() override { m_countBefore = qelgGASESCOUNT(); }
  void TearDown() override {
    // Settings of the global context outlast a test. Several tests end with the range check
    // switched off, and without this reset the next test would run in mode 0.
    qelSETCHECKRANGEMODE(1);
    qelSETMAXITERATION(100);
    qelSETTOLERANCE(2e-12);
    // The result is not looked at here; a deletion that failed shows in the count comparison
    // below, which therefore has to come last.
    for (std::int32_t id : m_created) qelgDELETEGASID(id);
    EXPECT_EQ(qelgGASESCOUNT(), m_countBefore);
  }
  // A gas of the global context that the test deletes again at its end.
  std::int32_t Created(std::int32_t id) {
    // A refused creation returns -1. It is passed on unrecorded, so the caller's assertion still
    // sees it and TearDown does not try to delete it.
    if (id >= 0) m_created.push_back(id);
    return id;
  }

  std::vector<std::int32_t> m_created;
  std::int32_t m_countBefore = 0;
};

// A private context, for what would change the global one for good.
class PrivateContext {
 public:
  PrivateContext() : o(qelGETINTERNALOBJECT()) {}
  // The wrapper owns the object for its whole scope. Texts and gases obtained through it must not
  // be used after this call.
  ~PrivateContext() { o->lpVtbl->Destroy(o); }
  // Yields the function table, not the object, so each call still passes the object itself as
  // first argument: c->qelgMMID(c.o, 18).
  const IInternalObjectVtbl* operator->() const { return o->lpVtbl; }
  IInternalObject* o;
};

TEST_F(GasApi, BuiltinGasesByIdentifierAndByName) {
  for (const auto& g : gas_reference::kGasConstants) {
    if (g.id >= 18) continue;  // the mixtures: below, on a fresh context
    EXPECT_TRUE(Near(qelgMMID(g.id), g.M, 1e-15)) << g.name;
    EXPECT_TRUE(Near(qelgGCID(g.id), g.R, 1e-15)) << g.name;
    // The twins by name must agree with the calls by identifier to the last bit, hence EXPECT_EQ
    // with no tolerance.
    EXPECT_EQ(qelgMMGS(g.name), qelgMMID(g.id));
    EXPECT_EQ(qelgGCGS(g.name), qelgGCID(g.id));
    EXPECT_EQ(qelgIDNAME(g.name), g.id);
  }
  for (const auto& st : gas_reference::kGasStates) {
    if (st.id >= 18) continue;
    SCOPED_TRACE(::testing::Message() << kNames[st.id] << " at " << st.T << " K");
    const double R = qelgGCID(st.id);
    EXPECT_TRUE(Near(qelgCPIDT(st.id, st.T), st.cp, 1e-12));
    EXPECT_TRUE(Near(qelgHIDT(st.id, st.T), st.h, 1e-11));
    EXPECT_TRUE(Near(qelgSIDT(st.id, st.T), st.s, 1e-11));
    EXPECT_TRUE(Near(qelgCVIDT(st.id, st.T), st.cv, 1e-12));
    EXPECT_TRUE(Near(qelgUIDT(st.id, st.T), st.u, 1e-11));
    // Without a pressure argument the functions work at 1e5 Pa, so the ideal gas volume is R * T /
    // 1e5.
    EXPECT_TRUE(Near(qelgVIDT(st.id, st.T), R * st.T / 1e5, 1e-15));
    EXPECT_TRUE(Near(qelgVIDPT(st.id, 2e6, st.T), R * st.T / 2e6, 1e-15));
    // Entropy falls by R * ln(p / 1e5) from its value at 1e5 Pa. At 3e5 Pa the ratio is 3, which
    // gives the log(3.0).
    EXPECT_TRUE(Near(qelgSIDPT(st.id, 3e5, st.T), st.s - R * std::log(3.0), 1e-11));
    const char* name = kNames[st.id];
    EXPECT_EQ(qelgCPGST(name, st.T), qelgCPIDT(st.id, st.T));
    EXPECT_EQ(qelgHGST(name, st.T), qelgHIDT(st.id, st.T));
    EXPECT_EQ(qelgSGST(name, st.T), qelgSIDT(st.id, st.T));
    EXPECT_EQ(qelgCVGST(name, st.T), qelgCVIDT(st.id, st.T));
    EXPECT_EQ(qelgUGST(name, st.T), qelgUIDT(st.id, st.T));
    EXPECT_EQ(qelgVGST(name, st.T), qelgVIDT(st.id, st.T));
    EXPECT_EQ(qelgVGSPT(name, 2e6, st.T), qelgVIDPT(st.id, 2e6, st.T));
    EXPECT_EQ(qelgSGSPT(name, 3e5, st.T), qelgSIDPT(st.id, 3e5, st.T));
    // A successful call sets the code back to 0, as the table in RangesAndUnknownGases relies on.
    // This line therefore speaks for the last entropy comparison, not for the whole block.
    EXPECT_EQ(qelGETLASTERROR(), 0);
  }
}

TEST_F(GasApi, PublishedNitrogenValues) {
  EXPECT_NEAR(qelgCPIDT(0, 300), 1039.72, 0.005);
  // The published figures are per mole and the functions work per kilogram, so they are divided by
  // the molar mass: 8670 J/mol / 0.0280134 kg/mol is about 309495 J/kg.
  EXPECT_NEAR(qelgHIDT(0, 298.15), 8670 / 0.0280134, 1e-9);
  EXPECT_NEAR(qelgSIDPT(0, 101325, 298.15), 191.498 / 0.0280134, 1e-9);
  EXPECT_NEAR(qelgGCID(0), 296.8034, 0.00005);
  // At exactly 100000 Pa the pressure term is ln(1) = 0, so both forms must be identical, not
  // merely close.
  EXPECT_EQ(qelgSIDPT(0, 100000, 456.7), qelgSIDT(0, 456.7));
  EXPECT_EQ(qelgVIDT(3, 456.7), qelgVIDPT(3, 100000, 456.7));
  EXPECT_DOUBLE_EQ(qelGETABSOLUTEGASCONSTANT() / qelgMMID(0), qelgGCID(0));
}

TEST_F(GasApi, BuiltinMixturesOnAFreshContext) {
  // Identifiers 18 and 19 can be removed from a context, unlike 0 to 17, so the test takes a
  // context in which nothing has been deleted yet.
  PrivateContext c;
  for (const auto& st : gas_reference::kGasStates) {
    if (st.id < 18) continue;
    EXPECT_TRUE(Near(c->qelgCPIDT(c.o, st.id, st.T), st.cp, 1e-12)) << st.id << " " << st.T;
    // The enthalpy goes through the name and the other properties through the identifier, so both
    // ways of finding a mixture are covered.
    EXPECT_TRUE(Near(c->qelgHGST(c.o, kNames[st.id], st.T), st.h, 1e-11)) << st.id << " " << st.T;
    EXPECT_TRUE(Near(c->qelgSIDT(c.o, st.id, st.T), st.s, 1e-11)) << st.id << " " << st.T;
    EXPECT_TRUE(Near(c->qelgCVIDT(c.o, st.id, st.T), st.cv, 1e-12)) << st.id << " " << st.T;
    EXPECT_TRUE(Near(c->qelgUIDT(c.o, st.id, st.T), st.u, 1e-11)) << st.id << " " << st.T;
  }
  EXPECT_NEAR(c->qelgMMID(c.o, 18), 0.0289643199, 1e-10);
  for (const auto& f : gas_reference::kMixtureFractions) {
    EXPECT_TRUE(Near(c->qelgVFIDID(c.o, f.mixtureId, f.componentId), f.volume, 1e-14));
    EXPECT_TRUE(Near(c->qelgMFIDID(c.o, f.mixtureId, f.componentId), f.mass, 1e-14));
    EXPECT_TRUE(Near(c->qelgVFGSGS(c.o, kNames[f.mixtureId], kNames[f.componentId]), f.volume, 1e-14));
    EXPECT_TRUE(Near(c->qelgMFGSGS(c.o, kNames[f.mixtureId], kNames[f.componentId]), f.mass, 1e-14));
  }
  EXPECT_NEAR(c->qelgVFIDID(c.o, 18, 0), 0.7803, 1e-15);
  // The text is compared character by character. It gives volume fractions, with a dot even when
  // no digit follows and three exponent digits for small values: 0.0094 becomes 9.4e-003 and
  // 0.0003 becomes 3.e-004.
  EXPECT_STREQ(c->qelgGSID(c.o, 18), "N2:0.7803;O2:0.2099;CO2:3.e-004;Ar:9.4e-003;H2:1.e-004;");
}

TEST_F(GasApi, Fractions) {
  // A pure gas consists wholly of itself. A known gas that is not part of it has the fraction 0,
  // which is a valid answer; only an unknown gas gives -1 with code 12.
  EXPECT_EQ(qelgMFIDID(0, 0), 1.0);
  EXPECT_EQ(qelgVFIDID(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(qelgVFGSGS("N2:1;O2:3", "O2"), 0.75);
  // Amounts in kg are masses, so the mass fraction is simply 3 / (1 + 3). The lower-case "o2"
  // shows that names are matched without regard to case.
  EXPECT_DOUBLE_EQ(qelgMFGSGS("N2:1kg;O2:3kg", "o2"), 0.75);
  // The braced mixture is one part beside two parts of CO2. Asked for by its own text it counts as
  // a whole, 1 / (1 + 2), and not as the 1/6 that N2 or O2 has in it.
  EXPECT_DOUBLE_EQ(qelgVFGSGS("{N2:1;O2:1}:1;CO2:2", "N2:1;O2:1"), 1.0 / 3);
  EXPECT_EQ(qelgVFIDID(0, 99), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgMFIDID(99, 0), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgVFGSGS("N2", "Xe"), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgMFGSGS("N2:", "N2"), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 11);
  // A gas without amount has no composition: code 2.
  EXPECT_EQ(qelgVFGSGS("N2:0", "N2"), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
}

// One call with its expected failure (0: success) in both check-range modes.
struct RangeCase {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  double (*call)();
  std::int32_t codeChecked, codeUnchecked;
};

TEST_F(GasApi, RangesAndUnknownGases) {
  // Temperature limits belong to the valid range (200 K and 2500 K pass), while the pressure limit
  // does not (5000000 Pa fails, 4999999 Pa passes). Switching the check off lifts only range
  // failures: unknown gases (12), malformed texts (11) and NaN or non-positive pressures (1) are
  // still refused. Where two arguments are wrong the code shows which test comes first: gas 99 at
  // 10 K gives 12, but gas 99 at pressure 0 gives 2 while ranges are checked.
  const RangeCase cases[] = {
      {"cp N2 199 K", [] { return qelgCPIDT(0, 199); }, 2, 0},
      {"cp N2 200 K", [] { return qelgCPIDT(0, 200); }, 0, 0},
      {"cp N2 2500 K", [] { return qelgCPIDT(0, 2500); }, 0, 0},
      {"cp N2 2500.001 K", [] { return qelgCPIDT(0, 2500.001); }, 2, 0},
      {"cp CH4 250 K", [] { return qelgCPIDT(13, 250); }, 2, 0},
      {"cp CH4 273.15 K", [] { return qelgCPIDT(13, 273.15); }, 0, 0},
      {"h C5H12 308 K", [] { return qelgHGST("C5H12", 308); }, 2, 0},
      {"cp id 99", [] { return qelgCPIDT(99, 300); }, 12, 12},
      {"cp id 99 out of range", [] { return qelgCPIDT(99, 10); }, 12, 12},
      {"cp Xe", [] { return qelgCPGST("Xe", 300); }, 12, 12},
      {"cp syntax", [] { return qelgCPGST("N2:1x", 10); }, 11, 11},
      {"cp null", [] { return qelgCPGST(nullptr, 300); }, 11, 11},
      {"cp NaN T", [] { return qelgCPIDT(0, kNaN); }, 1, 1},
      {"s p 5 MPa", [] { return qelgSIDPT(0, 5000000, 300); }, 2, 0},
      {"s p 4.999999 MPa", [] { return qelgSIDPT(0, 4999999, 300); }, 0, 0},
      {"s p 0", [] { return qelgSIDPT(0, 0, 300); }, 2, 1},
      {"s p -1", [] { return qelgSGSPT("N2", -1, 300); }, 2, 1},
      {"v p 0", [] { return qelgVIDPT(0, 0, 300); }, 2, 1},
      {"v T first", [] { return qelgVIDPT(0, 0, 100); }, 2, 1},
      {"T(p,s) p first", [] { return qelgTIDPS(99, 0, 7000); }, 2, 12},
      {"T(p,s) unknown", [] { return qelgTIDPS(99, 1e5, 7000); }, 12, 12},
      {"T(h) of 0", [] { return qelgTIDH(0, 0); }, 3, 3},
      {"T(h) far above", [] { return qelgTIDH(13, qelgHIDT(13, 773.15) * 1.5); }, 2, 0},
      {"p(T,s) beyond 5 MPa", [] { return qelgPIDTS(0, 300, qelgSIDPT(0, 6e6, 300)); }, 2, 0},
      {"p(T,s) T range", [] { return qelgPGSTS("CH4", 250, 7000); }, 2, 0},
      {"gas data", [] {
         // The call wants 23 output pointers. Only its result and code are examined, so the array
         // is never read.
         double d[23];
         return qelgGETGASDATA(0, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8], &d[9], &d[10],
                               &d[11], &d[12], &d[13], &d[14], &d[15], &d[16], &d[17], &d[18], &d[19], &d[20],
                               &d[21], &d[22]);
       }, 8, 8},
      {"dissociation mode", [] { return double(qelgSETCALCDISSMODE(1)); }, 8, 8},
  };
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    for (const RangeCase& c : cases) {
      // The code must be read right after the call, since the next call replaces it. Values of
      // successful calls are left to the other tests.
      const double r = c.call();
      const std::int32_t expected = mode ? c.codeChecked : c.codeUnchecked;
      EXPECT_EQ(qelGETLASTERROR(), expected) << c.what << ", mode " << mode;
      if (expected) EXPECT_EQ(r, -1.0) << c.what << ", mode " << mode;
    }
  }
  // The refused attempt to switch the mode to 1 must not have changed it.
  EXPECT_EQ(qelgGETCALCDISSMODE(), 0);
}

TEST_F(GasApi, TemperatureAndPressureRoundTrips) {
  PrivateContext c;  // the mixtures too
  for (int mode : {1, 0}) {
    c->qelSETCHECKRANGEMODE(c.o, mode);
    // The private context and the exports are both used below, so both are switched.
    qelSETCHECKRANGEMODE(mode);
    for (std::int32_t id = 0; id < 20; ++id) {
      const double Tmin = gas_reference::kGasConstants[id].Tmin, Tmax = gas_reference::kGasConstants[id].Tmax;
      for (int i = 0; i <= 40; ++i) {
        // 41 evenly spaced points with both limits included. For limits of 200 K and 2500 K the
        // step is 57.5 K. The ends matter because the inverse functions must still find a
        // temperature lying on the limit itself.
        const double T = Tmin + (Tmax - Tmin) * i / 40;
        SCOPED_TRACE(::testing::Message() << kNames[id] << " at " << T << " K, mode " << mode);
        const double h = c->qelgHIDT(c.o, id, T), s = c->qelgSIDT(c.o, id, T);
        EXPECT_NEAR(c->qelgTIDH(c.o, id, h), T, 1e-9 * T);
        EXPECT_NEAR(c->qelgTIDS(c.o, id, s), T, 1e-9 * T);
        EXPECT_NEAR(c->qelgTGSH(c.o, kNames[id], h), T, 1e-9 * T);
        EXPECT_NEAR(c->qelgTGSS(c.o, kNames[id], s), T, 1e-9 * T);
        // The highest pressure stays just under 5 MPa, which would be refused while ranges are
        // checked.
        for (double p : {1000.0, 101325.0, 4.9e6}) {
          const double sp = c->qelgSIDPT(c.o, id, p, T);
          EXPECT_NEAR(c->qelgTIDPS(c.o, id, p, sp), T, 1e-9 * T) << p;
          EXPECT_NEAR(c->qelgTGSPS(c.o, kNames[id], p, sp), T, 1e-9 * T) << p;
          EXPECT_NEAR(c->qelgPIDTS(c.o, id, T, sp), p, 1e-9 * p);
          EXPECT_NEAR(c->qelgPGSTS(c.o, kNames[id], T, sp), p, 1e-9 * p);
        }
        EXPECT_EQ(c->qelGETLASTERROR(c.o), 0);
        if (id < 18) {  // the same through the exports
          // Enthalpy and entropy come from the private context and are inverted by the global one,
          // so the two must also agree with each other.
          EXPECT_NEAR(qelgTIDS(id, s), T, 1e-9 * T);
          EXPECT_NEAR(qelgTIDH(id, h), T, 1e-9 * T);
        }
      }
    }
  }
  // Only the private context returns to mode 1. The ethane checks below use the global one, which
  // is still in mode 0 from the last round until TearDown.
  c->qelSETCHECKRANGEMODE(c.o, 1);
  // Ethane's start once led to a false root near 2500 K.
  EXPECT_NEAR(qelgTIDS(14, qelgSIDT(14, 600)), 600, 1e-9);
  EXPECT_NEAR(qelgTGSS("C2H6", qelgSGST("C2H6", 700)), 700, 1e-9);
}

TEST_F(GasApi, CreatingMixingDeleting) {
  const std::int32_t id = Created(qelgNEWIDNAME("Fuel gas"));
  // Identifiers 0 to 19 belong to the built-in gases and mixtures, so a new gas starts at 20 or
  // above.
  ASSERT_GE(id, 20);
  EXPECT_EQ(qelgIDNAME("FUEL GAS"), id);
  // Names are unique without regard to case, and the built-in names count as taken too.
  EXPECT_EQ(qelgNEWIDNAME("fuel gas"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgNEWIDNAME("N2"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgNEWIDNAME(nullptr), -1);
  EXPECT_EQ(qelGETLASTERROR(), 1);
  // An empty gas has no properties (GasesWithoutAmount has them all).
  EXPECT_EQ(qelgCPIDT(id, 300), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  // Mixing by volume and by mass; the result is the number of components.
  EXPECT_EQ(qelgADDGASV(id, 13, 0.9), 1);
  // Adding a gas that is already present raises its amount to 0.9 + 0.1 = 1 and leaves the number
  // of components at 1.
  EXPECT_EQ(qelgADDGASV(id, 13, 0.1), 1);
  // A mass is turned into moles through the molar mass: 0.0300694 / 4 kg of ethane is 0.25 mol.
  // Beside 1 mol of methane that gives 0.25 / 1.25 = 0.2, and 0.8 for methane.
  EXPECT_EQ(qelgADDGASM(id, 14, 0.0300694 / 4), 2);
  EXPECT_DOUBLE_EQ(qelgVFIDID(id, 13), 0.8);
  EXPECT_DOUBLE_EQ(qelgVFIDID(id, 14), 0.2);
  EXPECT_STREQ(qelgGSID(id), "CH4:0.8;C2H6:0.2;");
  EXPECT_DOUBLE_EQ(qelgCPIDT(id, 500), qelgCPGST("CH4:4;C2H6:1", 500));
  EXPECT_NEAR(qelgSIDT(id, 500), qelgSGST("CH4:4;C2H6:1", 500), 1e-12 * qelgSIDT(id, 500));
  EXPECT_DOUBLE_EQ(qelgCPIDT(id, 500), qelgCPGST("Fuel gas", 500));
  // Refused: itself, a built-in target, bad amounts, unknown gases. Nothing changes.
  const double cp = qelgCPIDT(id, 500);
  struct Refused {
    const char* what;
    // The identifier is passed in as an argument because a lambda that captures the local variable
    // could not become a function pointer.
    std::int32_t (*call)(std::int32_t id);
    std::int32_t code;
  };
  const Refused refused[] = {
      {"itself", [](std::int32_t g) { return qelgADDGASV(g, g, 1); }, 1},
      {"into N2", [](std::int32_t) { return qelgADDGASV(0, 1, 1); }, 2},
      {"into AirMix", [](std::int32_t) { return qelgADDGASV(18, 1, 1); }, 2},
      {"negative", [](std::int32_t g) { return qelgADDGASV(g, 1, -1); }, 2},
      {"NaN volume", [](std::int32_t g) { return qelgADDGASV(g, 1, NAN); }, 2},
      {"infinite mass", [](std::int32_t g) { return qelgADDGASM(g, 1, INFINITY); }, 2},
      {"unknown source", [](std::int32_t g) { return qelgADDGASV(g, 99, 1); }, 12},
      {"unknown target", [](std::int32_t) { return qelgADDGASV(99, 1, 1); }, 12},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(r.call(id), -1) << r.what;
    EXPECT_EQ(qelGETLASTERROR(), r.code) << r.what;
  }
  EXPECT_EQ(qelgCPIDT(id, 500), cp);
  EXPECT_EQ(qelgCPIDT(0, 500), qelgCPGST("N2", 500));
  // A built-in pure gas gives its bare name, while a created gas with a single component is
  // written with its fraction, as in "N2:1.;".
  EXPECT_STREQ(qelgGSID(0), "N2");
  // A mixture of the new gas keeps it alive after it is deleted.
  const std::int32_t outer = Created(qelgNEWID());
  EXPECT_EQ(qelgADDGASV(outer, id, 1), 1);
  const std::int32_t count = qelgGASESCOUNT();
  // A successful deletion returns the number of gases that remain.
  EXPECT_EQ(qelgDELETEGASID(id), count - 1);
  // The gas was the first one recorded, so the first entry is dropped. Recording another gas
  // earlier in this test would make this remove the wrong one.
  m_created.erase(m_created.begin());
  EXPECT_EQ(qelgIDNAME("Fuel gas"), -1);
  EXPECT_EQ(qelgCPIDT(id, 500), -1.0);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgCPIDT(outer, 500), cp);
  EXPECT_STREQ(qelgGSID(outer), "CH4:0.8;C2H6:0.2;");
  // Protected identifiers.
  for (std::int32_t protectedId : {0, 17, 18, -5}) {
    // These identifiers, -5 included, give code 2 for a gas that may not be deleted; 12345 below
    // is merely unknown and gives 12.
    EXPECT_EQ(qelgDELETEGASID(protectedId), -1);
    EXPECT_EQ(qelGETLASTERROR(), 2) << protectedId;
  }
  EXPECT_EQ(qelgDELETEGASID(12345), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
}

// A gas without amount, a new gas before its first component or a specification of zero
// amounts, has neither molar mass nor composition: every property, fraction and composition
// text of it is refused with code 2 in both check-range modes, it cannot be registered from
// a specification, and it adds nothing to a mixture.
TEST_F(GasApi, GasesWithoutAmount) {
  const std::int32_t empty = Created(qelgNEWID());
  ASSERT_GE(empty, 20);
  // Static, so that the lambdas in the table can use it without capturing. It is assigned
  // separately because a static initializer runs only once and would keep an old identifier if the
  // test were repeated in one process.
  static std::int32_t id;
  id = empty;
  struct Case {
    const char* what;
    double (*call)();
  };
  // The last entry shows that an inner mixture without amount spoils the whole specification, even
  // though O2:1 alone would give the outer one an amount.
  const Case cases[] = {
      {"MM id", [] { return qelgMMID(id); }},
      {"GC id", [] { return qelgGCID(id); }},
      {"CP id", [] { return qelgCPIDT(id, 300); }},
      {"CV id", [] { return qelgCVIDT(id, 300); }},
      {"H id", [] { return qelgHIDT(id, 300); }},
      {"U id", [] { return qelgUIDT(id, 300); }},
      {"S id", [] { return qelgSIDT(id, 300); }},
      {"S id p", [] { return qelgSIDPT(id, 1e5, 300); }},
      {"V id", [] { return qelgVIDT(id, 300); }},
      {"V id p", [] { return qelgVIDPT(id, 1e5, 300); }},
      {"T id h", [] { return qelgTIDH(id, 3e5); }},
      {"T id s", [] { return qelgTIDS(id, 7000); }},
      {"T id p s", [] { return qelgTIDPS(id, 1e5, 7000); }},
      {"P id T s", [] { return qelgPIDTS(id, 300, 7000); }},
      {"VF id", [] { return qelgVFIDID(id, 0); }},
      {"MF id", [] { return qelgMFIDID(id, 0); }},
      {"MM N2:0", [] { return qelgMMGS("N2:0"); }},
      {"GC N2:0", [] { return qelgGCGS("N2:0"); }},
      {"CP N2:0;O2:0", [] { return qelgCPGST("N2:0;O2:0", 300); }},
      {"H N2:0kg", [] { return qelgHGST("N2:0kg", 300); }},
      {"V N2:0%", [] { return qelgVGSPT("N2:0%", 1e5, 300); }},
      {"T N2:0 h", [] { return qelgTGSH("N2:0", 3e5); }},
      {"P N2:0 T s", [] { return qelgPGSTS("N2:0", 300, 7000); }},
      {"VF N2:0", [] { return qelgVFGSGS("N2:0", "N2"); }},
      {"MF N2:0", [] { return qelgMFGSGS("N2:0", "N2"); }},
      {"MM nested", [] { return qelgMMGS("{N2:0}:1;O2:1"); }},
  };
  for (int checkRange : {1, 0}) {
    qelSETCHECKRANGEMODE(checkRange);
    for (const Case& c : cases) {
      EXPECT_EQ(c.call(), -1.0) << c.what << " " << checkRange;
      EXPECT_EQ(qelGETLASTERROR(), 2) << c.what << " " << checkRange;
    }
    // The text functions report failure with a null pointer instead of -1, so they are checked
    // outside the table.
    EXPECT_EQ(qelgGSID(empty), nullptr);
    EXPECT_EQ(qelGETLASTERROR(), 2);
    EXPECT_EQ(qelgGSGS("N2:0;O2:0"), nullptr);
    EXPECT_EQ(qelGETLASTERROR(), 2);
    EXPECT_EQ(qelgNEWIDGS("N2:0"), -1);
    EXPECT_EQ(qelGETLASTERROR(), 2);
    // The refused specification must not have left a registered name behind.
    EXPECT_EQ(qelgIDNAME("N2:0"), -1);
  }
  // Nothing to add: the mixture stays as it was; an amount of 0 still changes nothing.
  const std::int32_t mixture = Created(qelgNEWID());
  EXPECT_EQ(qelgADDGASV(mixture, 0, 1), 1);
  EXPECT_EQ(qelgADDGASV(mixture, empty, 1), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(qelgADDGASM(mixture, empty, 1), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  // Zero of an empty gas is accepted and returns the unchanged component count, whereas an amount
  // of 1 has just been refused.
  EXPECT_EQ(qelgADDGASV(mixture, empty, 0), 1);
  EXPECT_EQ(qelgMMID(mixture), qelgMMID(0));
  EXPECT_STREQ(qelgGSID(mixture), "N2:1.;");
  // Once it has a component the new gas has its properties.
  EXPECT_EQ(qelgADDGASV(empty, 1, 2), 1);
  EXPECT_EQ(qelgMMID(empty), qelgMMID(1));
  EXPECT_STREQ(qelgGSID(empty), "O2:1.;");
}

TEST_F(GasApi, GasesFromSpecifications) {
  const std::int32_t id = Created(qelgNEWIDGS(" N2:79;O2:21 "));
  ASSERT_GE(id, 20);
  // The gas is found by its text. Neither the surrounding blanks nor the case of the letters
  // matter, which is also why the next registration counts as a duplicate.
  EXPECT_EQ(qelgIDNAME("n2:79;o2:21"), id);
  EXPECT_EQ(qelgNEWIDGS("N2:79;O2:21"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  // The name of an existing gas is a valid specification, but it is already registered.
  EXPECT_EQ(qelgNEWIDGS("AirMix"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgNEWIDGS("N2:79;Xe:21"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgNEWIDGS("{N2:79;O2:21"), -1);
  EXPECT_EQ(qelGETLASTERROR(), 11);
  // A composition text can be had without registering the gas. Amounts are scaled to a sum of 1:
  // 79 / 100 = 0.79.
  EXPECT_STREQ(qelgGSGS("N2:79;O2:21"), "N2:0.79;O2:0.21;");
  EXPECT_STREQ(qelgGSID(id), "N2:0.79;O2:0.21;");
  // The text defines the gas: it takes no further components.
  EXPECT_EQ(qelgADDGASV(id, 3, 1), -1);
  EXPECT_EQ(qelGETLASTERROR(), 2);
  EXPECT_EQ(qelgGSGS("N2:1;Xe"), nullptr);
  EXPECT_EQ(qelGETLASTERROR(), 12);
  EXPECT_EQ(qelgGSID(99), nullptr);
  EXPECT_EQ(qelGETLASTERROR(), 12);
}

TEST_F(GasApi, DeletingEverythingLeavesTheBuiltinGases) {
  PrivateContext c;
  // Eighteen pure gases and named mixtures with identifiers 0 to 17, plus AirMix and N2AirMix.
  EXPECT_EQ(c->qelgGASESCOUNT(c.o), 20);
  const std::int32_t a = c->qelgNEWID(c.o);
  c->qelgNEWIDGS(c.o, "N2:1;O2:1");
  EXPECT_EQ(c->qelgGASESCOUNT(c.o), 22);
  // Of the two built-in mixtures, 19 can be deleted singly and 18 cannot; DELETEGASES below
  // removes 18 as well.
  EXPECT_EQ(c->qelgDELETEGASID(c.o, 19), 21);
  EXPECT_EQ(c->qelgDELETEGASID(c.o, 18), -1);
  EXPECT_EQ(c->qelGETLASTERROR(c.o), 2);
  // Only identifiers 0 to 17 survive. From the 21 gases, AirMix and the two created above go.
  EXPECT_EQ(c->qelgDELETEGASES(c.o), 18);
  EXPECT_EQ(c->qelgGASESCOUNT(c.o), 18);
  EXPECT_EQ(c->qelgIDNAME(c.o, "AirMix"), -1);
  EXPECT_EQ(c->qelgCPIDT(c.o, a, 300), -1.0);
  EXPECT_EQ(c->qelgCPGST(c.o, "AirMix", 300), -1.0);
  EXPECT_EQ(c->qelGETLASTERROR(c.o), 12);
  // The remaining gases can still be mixed. Heat capacities are per kilogram, so each is weighted
  // by its molar mass, and the equal amounts of 1 cancel out.
  EXPECT_DOUBLE_EQ(c->qelgCPGST(c.o, "N2:1;O2:1", 300), (qelgCPIDT(0, 300) * 0.0280134 + qelgCPIDT(1, 300) * 0.0319988) /
                                                           (0.0280134 + 0.0319988));
  // The global context is untouched.
  EXPECT_EQ(qelgGASESCOUNT(), m_countBefore);
}

TEST_F(GasApi, CompositionTextsBelongToTheirContext) {
  PrivateContext a, b;
  // All three texts are fetched before the first comparison. If the contexts shared a buffer, a
  // later call would overwrite an earlier text and the checks below would fail.
  const char* textA = a->qelgGSID(a.o, 18);
  const char* textB = b->qelgGSGS(b.o, "CO2:1;H2O:3");
  const char* textGlobal = qelgGSID(4);
  EXPECT_STREQ(textA, "N2:0.7803;O2:0.2099;CO2:3.e-004;Ar:9.4e-003;H2:1.e-004;");
  EXPECT_STREQ(textB, "CO2:0.25;H2O:0.75;");
  EXPECT_STREQ(textGlobal, "H2O");
  // Contexts used from different threads at once each keep their own text.
  std::vector<std::string> seen(2);
  std::thread t1([&] {
    // Each thread uses its own context and writes only its own element of a vector that is not
    // resized. The assignment copies the text into a string before the next call; the text of the
    // last round is what gets compared.
    for (int i = 0; i < 2000; ++i) seen[0] = a->qelgGSGS(a.o, "N2:1;O2:1");
  });
  std::thread t2([&] {
    for (int i = 0; i < 2000; ++i) seen[1] = b->qelgGSGS(b.o, "N2:1;O2:3");
  });
  // Both threads must have ended before their strings are read and before the contexts they use
  // are destroyed.
  t1.join();
  t2.join();
  EXPECT_EQ(seen[0], "N2:0.5;O2:0.5;");
  EXPECT_EQ(seen[1], "N2:0.25;O2:0.75;");
}

}  // namespace
