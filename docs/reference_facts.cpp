// The facts of the function reference that only a run of the library can give: the
// built-in gases as the gas database holds them, and the results of the worked examples
// (tolerance mode, check-range mode, gas specifications). tools/gen_reference.py turns them
// into docs/reference.md. One tab-separated record per line, numbers with 17 digits.
#include <cstdio>

#include "api/library_context.h"
#include "uboqel6.h"

namespace {

void Record(const char* kind, const char* key, double value) { std::printf("%s\t%s\t%.17g\n", kind, key, value); }
void Record(const char* kind, const char* key, int value) { std::printf("%s\t%s\t%d\n", kind, key, value); }

void BuiltinGases() {
  const qel::CGasDatabase& database = qel::GlobalContext()->m_gasDatabase;
  for (std::int32_t id = 0; id < database.GasCount(); ++id) {
    const qel::CGasRecord& gas = database.GasById(id);
    std::printf("gas\t%d\t%s\t%.17g\t%.17g\t%.17g\t%s\n", id, gas.Name().c_str(), gas.MolarMass(), gas.MinTemp(),
                gas.MaxTemp(), gas.Components().empty() ? "" : qelgGSID(id));
  }
}

// T(p,h) at 3 MPa and 500 kJ/kg in region 1, refined and not, by the dispatching function
// and by the one of region 1, with the enthalpy that the temperature gives back.
void ToleranceMode() {
  const double p = 3e6, h = 5e5;
  for (int mode : {1, 0}) {
    qelSETTOLERANCEMODE(mode);
    const double T = qelTPH(p, h);
    const char* suffix = mode ? "on" : "off";
    char key[32];
    std::snprintf(key, sizeof key, "T_%s", suffix);
    Record("tolerance", key, T);
    std::snprintf(key, sizeof key, "h_%s", suffix);
    Record("tolerance", key, qelHPT(p, T));
    std::snprintf(key, sizeof key, "T1PH_%s", suffix);
    Record("tolerance", key, qelT1PH(p, h));
  }
  qelSETTOLERANCEMODE(1);
}

// h(p,T) of liquid water at 0.1 MPa and 270 K, below the melting temperature and below the
// melting pressure of ice Ih there: refused in check-range mode, extrapolated without it.
void CheckRangeMode() {
  for (int mode : {1, 0}) {
    qelSETCHECKRANGEMODE(mode);
    const char* suffix = mode ? "on" : "off";
    char key[32];
    std::snprintf(key, sizeof key, "h_%s", suffix);
    Record("checkrange", key, qelHPT(1e5, 270));
    std::snprintf(key, sizeof key, "error_%s", suffix);
    Record("checkrange", key, qelGETLASTERROR());
  }
  qelSETCHECKRANGEMODE(1);
}

// The molar mass of each example specification, or its error code.
void GasSpecifications() {
  const char* const specifications[] = {"AirMix", "  airmix  ", "N2:0,79;O2:0,21", "N2:79%;O2:21%", "N2:0.79;O2:0.21",
                                        "CH4:2KG;C2H6:500G", "{N2:1;O2:1}:3;CO2:1", "N2;;O2;", "N2:50 KG",
                                        "N2:1x", "Xe:1", "N2:-1", ""};
  for (const char* specification : specifications) {
    const double M = qelgMMGS(specification);
    std::printf("gasspec\t%s\t%.17g\t%d\n", specification, M, qelGETLASTERROR());
  }
}

}  // namespace

int main() {
  BuiltinGases();
  ToleranceMode();
  CheckRangeMode();
  GasSpecifications();
  return 0;
}
