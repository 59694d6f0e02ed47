// The gas operations: properties of an ideal gas or mixture named by identifier (ID) or by
// gas specification (GS), fractions, and the management of the context's gases. Each is its
// range check (run only in check-range mode) and one call into the gas database or record.
#include "library_context.h"

namespace qel {

namespace {

// Bounds widened by one unit in the last place.
constexpr double kLowerWidening = 1.0 - 0x1p-52;
// The factors are applied by multiplication, so they widen a positive bound only: an upper limit
// of 1000 becomes about 1000.0000000000002, while a negative limit would move inwards.
constexpr double kUpperWidening = 1.0 + 0x1p-52;
// Exclusive and not widened, unlike the temperature limits: a pressure of exactly 5000000 is
// refused by CheckGasPressure.
constexpr double kHighestGasPressure = 5000000.0;

// The limits belong to the gas record, so the same temperature can pass for one gas and be refused
// for another. Both ends are inclusive. A NaN compares false with either bound and is not refused
// here.
ErrorCode CheckGasTemperature(const CGasRecord& gas, double T) {
  if (T < gas.MinTemp() * kLowerWidening || T > gas.MaxTemp() * kUpperWidening) return ErrorOutOfRange;
  return ErrorNone;
}

// Both ends are open. Zero has to be out because the volume of an ideal gas grows without limit
// and its entropy has no finite value as the pressure goes to zero.
ErrorCode CheckGasPressure(double p) { return p <= 0 || p >= kHighestGasPressure ? ErrorOutOfRange : ErrorNone; }

// Temperature is tested first, but both tests refuse with the same code, so a caller cannot tell
// from it which of the two was out of range.
ErrorCode CheckGasTemperaturePressure(const CGasRecord& gas, double p, double T) {
  if (const ErrorCode refusal = CheckGasTemperature(gas, T)) return refusal;
  return CheckGasPressure(p);
}

// What the temperature and the pressure solvers of a gas found, with its state.
Solved<double> SolvedTemperature(double T) { return {T, {.TSolved = true, .T = T}}; }
// The pressure is stored twice: as the value the method returns, and in the state, because the end
// check is handed the state alone. The flag says which field holds the solution, not that the
// number is a good one, so the range test still has to follow.
Solved<double> SolvedPressure(double p) { return {p, {.pSolved = true, .p = p}}; }

// The end checks of the solvers, on the temperature or pressure they found.
ErrorCode CheckSolvedGasTemperature(const SolvedState& solved, const CGasRecord& gas) {
  // A state without a solved temperature gets a different code from a temperature outside the
  // limits of the gas, so the two failures stay distinguishable.
  if (!solved.TSolved) return ErrorBadParameters;
  return CheckGasTemperature(gas, solved.T);
}

// Holds a solved pressure to the same open interval as a given one, so a result of qelgPIDTS that
// passes here is also accepted as the input pressure of qelgSIDPT or qelgTIDPS.
ErrorCode CheckSolvedGasPressure(const SolvedState& solved) {
  if (!solved.pSolved) return ErrorBadParameters;
  return CheckGasPressure(solved.p);
}

// The gas whose property a method computes, by identifier or by specification. A gas without
// amount (a new gas before its first component, a specification such as "N2:0") has no
// molar mass and so no property at all: refused with code 2.
const CGasRecord& PropertyGas(const CGasDatabase& database, std::int32_t id) {
  // The caller gets a reference, not a copy. The methods below fetch it anew in each lambda
  // instead of keeping it from the check to the calculation.
  return database.GasById(id).WithAmount();
}
// Takes the database as non-const, unlike the overload by identifier, because resolving a
// specification needs a database it may change. Do not count on a lookup by specification being
// read-only.
const CGasRecord& PropertyGas(CGasDatabase& database, const char* specification) {
  return database.ResolveGasString(specification)->WithAmount();
}

}  // namespace

// Heat capacities, enthalpy, entropy, internal energy, volume.

double CLibraryContext::qelgCPIDT(std::int32_t id, double T) {
  // The gas is looked up in both lambdas because the first one runs in check-range mode only.
  // Outside that mode the lookup in the calculation is the one that refuses a gas without amount,
  // so it must keep going through PropertyGas. The other property methods follow the same pattern.
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
             [&] { return PropertyGas(m_gasDatabase, id).Cp(T); });
}

// In check-range mode the specification is resolved twice, once for the temperature limits and
// once for the value; otherwise once.
double CLibraryContext::qelgCPGST(const char* gas, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
             [&] { return PropertyGas(m_gasDatabase, gas).Cp(T); });
}

double CLibraryContext::qelgHIDT(std::int32_t id, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
             [&] { return PropertyGas(m_gasDatabase, id).Enthalpy(T); });
}

double CLibraryContext::qelgHGST(const char* gas, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
             [&] { return PropertyGas(m_gasDatabase, gas).Enthalpy(T); });
}

// No pressure is passed, so there is none to check; qelgSIDPT is the form for a given pressure.
double CLibraryContext::qelgSIDT(std::int32_t id, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
             [&] { return PropertyGas(m_gasDatabase, id).StandardEntropy(T); });
}

double CLibraryContext::qelgSGST(const char* gas, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
             [&] { return PropertyGas(m_gasDatabase, gas).StandardEntropy(T); });
}

// Outside check-range mode the pressure reaches Entropy untested, zero and negative values
// included.
double CLibraryContext::qelgSIDPT(std::int32_t id, double P, double T) {
  return Run([&] { return CheckGasTemperaturePressure(PropertyGas(m_gasDatabase, id), P, T); },
             [&] { return PropertyGas(m_gasDatabase, id).Entropy(P, T); });
}

double CLibraryContext::qelgSGSPT(const char* gas, double P, double T) {
  return Run([&] { return CheckGasTemperaturePressure(PropertyGas(m_gasDatabase, gas), P, T); },
             [&] { return PropertyGas(m_gasDatabase, gas).Entropy(P, T); });
}

double CLibraryContext::qelgCVIDT(std::int32_t id, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
             [&] { return PropertyGas(m_gasDatabase, id).Cv(T); });
}

double CLibraryContext::qelgCVGST(const char* gas, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
             [&] { return PropertyGas(m_gasDatabase, gas).Cv(T); });
}

double CLibraryContext::qelgUIDT(std::int32_t id, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
             [&] { return PropertyGas(m_gasDatabase, id).InternalEnergy(T); });
}

double CLibraryContext::qelgUGST(const char* gas, double T) {
  return Run([&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
             [&] { return PropertyGas(m_gasDatabase, gas).InternalEnergy(T); });
}

// Molar mass depends on neither temperature nor pressure, so there is no range check; a gas
// without amount is still refused, by PropertyGas.
double CLibraryContext::qelgMMID(std::int32_t id) {
  return Run([&] { return PropertyGas(m_gasDatabase, id).MolarMass(); });
}

double CLibraryContext::qelgMMGS(const char* gas) {
  return Run([&] { return PropertyGas(m_gasDatabase, gas).MolarMass(); });
}

// The specific gas constant is the universal one divided by the molar mass, so it too needs a gas
// with an amount.
double CLibraryContext::qelgGCID(std::int32_t id) {
  return Run([&] { return PropertyGas(m_gasDatabase, id).GasConstant(); });
}

double CLibraryContext::qelgGCGS(const char* gas) {
  return Run([&] { return PropertyGas(m_gasDatabase, gas).GasConstant(); });
}

// The pressure is the fixed kStandardPressure, which leaves only the temperature to check. The
// positive argument is passed on to Run because a volume, unlike an enthalpy or an entropy, must
// be above zero.
double CLibraryContext::qelgVIDT(std::int32_t id, double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
      [&] { return PropertyGas(m_gasDatabase, id).Volume(kStandardPressure, T); });
}

double CLibraryContext::qelgVGST(const char* gas, double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
      [&] { return PropertyGas(m_gasDatabase, gas).Volume(kStandardPressure, T); });
}

// Here the caller's pressure replaces kStandardPressure, so it is checked along with the
// temperature.
double CLibraryContext::qelgVIDPT(std::int32_t id, double P, double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckGasTemperaturePressure(PropertyGas(m_gasDatabase, id), P, T); },
      [&] { return PropertyGas(m_gasDatabase, id).Volume(P, T); });
}

double CLibraryContext::qelgVGSPT(const char* gas, double P, double T, PositiveResult positive) {
  return Run(
      positive, [&] { return CheckGasTemperaturePressure(PropertyGas(m_gasDatabase, gas), P, T); },
      [&] { return PropertyGas(m_gasDatabase, gas).Volume(P, T); });
}

// Temperature from enthalpy and entropy, pressure from temperature and entropy: solved in
// both check-range modes, the solution tested against the range only in check-range mode.

double CLibraryContext::qelgTIDH(std::int32_t id, double H, PositiveResult positive) {
  // The enthalpy has no range of its own, hence NoCheck at entry. The solved temperature travels
  // in the state to the end check, which looks the gas up again for its limits: with limits of 200
  // and 3000, a solution of 3500 is refused in check-range mode and returned otherwise.
  return RunSolved(
      positive, NoCheck{},
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, id).TemperatureFromEnthalpy(H, 1000)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, id)); });
}

double CLibraryContext::qelgTGSH(const char* gas, double H, PositiveResult positive) {
  return RunSolved(
      positive, NoCheck{},
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, gas).TemperatureFromEnthalpy(H, 1000)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, gas)); });
}

// The entropy of an ideal gas depends on pressure as well, so S alone fixes a temperature only at
// a pressure the gas record supplies itself; qelgTIDPS takes the pressure from the caller.
double CLibraryContext::qelgTIDS(std::int32_t id, double S, PositiveResult positive) {
  return RunSolved(
      positive, NoCheck{},
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, id).TemperatureFromEntropy(S)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, id)); });
}

double CLibraryContext::qelgTGSS(const char* gas, double S, PositiveResult positive) {
  return RunSolved(
      positive, NoCheck{},
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, gas).TemperatureFromEntropy(S)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, gas)); });
}

// The two checks sit at opposite ends: the pressure is known and tested before the solver runs,
// the temperature only after it.
double CLibraryContext::qelgTIDPS(std::int32_t id, double P, double S, PositiveResult positive) {
  return RunSolved(
      positive, [&] { return CheckGasPressure(P); },
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, id).TemperatureFromPressureEntropy(P, S)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, id)); });
}

double CLibraryContext::qelgTGSPS(const char* gas, double P, double S, PositiveResult positive) {
  return RunSolved(
      positive, [&] { return CheckGasPressure(P); },
      [&] { return SolvedTemperature(PropertyGas(m_gasDatabase, gas).TemperatureFromPressureEntropy(P, S)); },
      [&](const SolvedState& solved) { return CheckSolvedGasTemperature(solved, PropertyGas(m_gasDatabase, gas)); });
}

// The end check needs no gas, since the pressure limits are the same for all gases. It matters
// because pressure is exponential in entropy: with a gas constant of 287, lowering S by 1148
// multiplies the pressure by e to the 4th, about 54.6, which takes 101325 to about 5.53 million,
// beyond the limit.
double CLibraryContext::qelgPIDTS(std::int32_t id, double T, double S, PositiveResult positive) {
  return RunSolved(
      positive, [&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, id), T); },
      [&] { return SolvedPressure(PropertyGas(m_gasDatabase, id).PressureFromEntropy(T, S)); },
      [](const SolvedState& solved) { return CheckSolvedGasPressure(solved); });
}

double CLibraryContext::qelgPGSTS(const char* gas, double T, double S, PositiveResult positive) {
  return RunSolved(
      positive, [&] { return CheckGasTemperature(PropertyGas(m_gasDatabase, gas), T); },
      [&] { return SolvedPressure(PropertyGas(m_gasDatabase, gas).PressureFromEntropy(T, S)); },
      [](const SolvedState& solved) { return CheckSolvedGasPressure(solved); });
}

// Fractions: of the second gas in the first. The specifications are resolved in order and
// the cache is not pruned between them.

double CLibraryContext::qelgVFGSGS(const char* gas_looked, const char* gas_looked_for) {
  // The order of the arguments matters: the mixture comes first, the gas sought in it second. The
  // fraction methods do not go through PropertyGas, so its refusal of a gas without amount is not
  // applied here.
  return Run([&] { return m_gasDatabase.VolumeFraction(gas_looked, gas_looked_for); });
}

// Differs from the volume fraction by the molar masses: in equal volumes of N2 and O2 the oxygen
// is 0.5 by volume but 32 / (28 + 32), about 0.533, by mass.
double CLibraryContext::qelgMFGSGS(const char* gas_looked, const char* gas_looked_for) {
  return Run([&] { return m_gasDatabase.MassFraction(gas_looked, gas_looked_for); });
}

double CLibraryContext::qelgVFIDID(std::int32_t id_looked, std::int32_t id_looked_for) {
  return Run([&] { return m_gasDatabase.VolumeFraction(id_looked, id_looked_for); });
}

double CLibraryContext::qelgMFIDID(std::int32_t id_looked, std::int32_t id_looked_for) {
  return Run([&] { return m_gasDatabase.MassFraction(id_looked, id_looked_for); });
}

// The gases of the context.

std::int32_t CLibraryContext::qelgIDNAME(const char* name) {
  return Run([&] { return m_gasDatabase.IdByName(name); });
}

// The new gas has neither name nor components. Add a component with qelgADDGASM or qelgADDGASV
// before asking for a property, or PropertyGas refuses it.
std::int32_t CLibraryContext::qelgNEWID() {
  return Run([&] { return m_gasDatabase.NewGas(nullptr); });
}

std::int32_t CLibraryContext::qelgNEWIDNAME(const char* name) {
  return Run([&] { return m_gasDatabase.NewNamedGas(name); });
}

std::int32_t CLibraryContext::qelgNEWIDGS(const char* gas) {
  return Run([&] { return m_gasDatabase.NewGasFromString(gas); });
}

std::int32_t CLibraryContext::qelgDELETEGASID(std::int32_t id) {
  return Run([&] { return m_gasDatabase.DeleteGas(id); });
}

std::int32_t CLibraryContext::qelgDELETEGASES() {
  return Run([&] { return m_gasDatabase.DeleteUserGases(); });
}

std::int32_t CLibraryContext::qelgGASESCOUNT() {
  return Run([&] { return m_gasDatabase.GasCount(); });
}

// Target first, source second. Both are plain integers, so the compiler does not notice if they
// are swapped.
std::int32_t CLibraryContext::qelgADDGASM(std::int32_t id_target, std::int32_t id_source, double mass) {
  return Run([&] { return m_gasDatabase.AddGasByMass(id_target, id_source, mass); });
}

std::int32_t CLibraryContext::qelgADDGASV(std::int32_t id_target, std::int32_t id_source, double volume) {
  return Run([&] { return m_gasDatabase.AddGasByVolume(id_target, id_source, volume); });
}

// The gas is taken without WithAmount, so one that has no components yet is not turned away at
// this point, as it would be by the property methods.
const char* CLibraryContext::qelgGSID(std::int32_t id) {
  return Run([&] { return m_gasDatabase.CompositionText(m_gasDatabase.GasById(id)); });
}

const char* CLibraryContext::qelgGSGS(const char* gas) {
  return Run([&] { return m_gasDatabase.CompositionText(*m_gasDatabase.ResolveGasString(gas)); });
}

double CLibraryContext::qelgGETGASDATA(std::int32_t, double*, double*, double*, double*, double*, double*,
                                       double*, double*, double*, double*, double*, double*, double*,
                                       double*, double*, double*, double*, double*, double*, double*,
                                       double*, double*, double*) {
  // The return type is spelled out because the lambda yields just a Refusal, which does not tell
  // Run the type of the result. The parameters are unnamed and none of the caller's pointers is
  // written through.
  return Run([]() -> Refusable<double> { return Refusal{ErrorNotImplemented}; });
}

std::int32_t CLibraryContext::qelgSETCALCDISSMODE(std::int32_t) {
  return Run([]() -> Refusable<std::int32_t> { return Refusal{ErrorNotImplemented}; });
}

// Reads the mode held by the context. qelgSETCALCDISSMODE refuses every value, so calling it does
// not alter what is returned here.
std::int32_t CLibraryContext::qelgGETCALCDISSMODE() {
  return Run([&] { return m_calcDissMode; });
}

}  // namespace qel
