/*
 * Keeps gas records in two maps, by identifier and by name, next to a cache of records parsed from
 * specification texts. Each entry of the identifier map owns one reference to its record; name
 * entries only point to it. Construction registers the table gases first and then blends the two
 * mixtures from them by name. Later calls create, combine or delete gases, and must drop cached
 * texts whose meaning changes with them. Fractions are computed from texts through the cache or
 * from identifiers through the map, and a composition is written out in terms of the table gases.
 */
#include "gas_database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace qel {

// The position of a row is the identifier of its gas: the constructor registers row i under i, so
// N2 is 0, O2 is 1 and Air is 6. Inserting or reordering rows would change the identifiers callers
// use. Names matter too, because the mixtures below find their components by them.
const BuiltinGas kBuiltinGasTable[kBuiltinGasCount] = {
    {"N2",
     {0.0280134,
      {-9.2984251, 20.007476, -16.763488, 8.6903787, -2.7510686, 0.48793873, -0.037167758,
       4.0387289, -0.30781129, -0.19090602, 0.06465393, -0.0082736889, 0.00039772373},
      298.15, 298.15, 101325, 8670, 191.498, 200, 2500}},
    {"O2",
     {0.0319988,
      {17.190127, -11.550976, 7.0056996, -2.8621429, 0.79318027, -0.13392554, 0.010209172,
       -8.967597, 3.3796419, -0.76513147, 0.10340806, -0.0077090528, 0.00024408174},
      298.15, 298.15, 101325, 8680, 205.035, 200, 2500}},
    {"CO",
     {0.0280104,
      {5.8627934, 3.4431824, -4.8382992, 3.0512615, -1.065302, 0.1992689, -0.015612248,
       -4.8401746, 3.0051634, -0.97260373, 0.17723571, -0.017272462, 0.00070218924},
      298.15, 298.15, 101325, 8671, 197.548, 200, 2500}},
    {"CO2",
     {0.0440098,
      {-1.8188731, 12.903022, -9.6634864, 4.2251879, -1.042164, 0.12683515, -0.0049939675,
       2.4950242, -0.8272375, 0.15372481, -0.015861243, 0.0008601715, -1.9222165e-05},
      298.15, 298.15, 101325, 9365, 213.674, 200, 2500}},
    {"H2O",
     {0.0180152,
      {31.0409601236035, -39.1422080460869, 37.9695277233575, -21.8374910952284, 7.42251494566339, -1.3817892960947, 0.108807067571454,
       -12.0771176848589, 3.39105078851732, -0.58452097995506, 0.0589930846488082, -0.00312970001415882, 6.57460740981757e-05},
      298.15, 298.15, 101325, 9908, 188.724, 200, 2500}},
    {"SO2",
     {0.064059,
      {12.9839174, -7.0975523, 5.4433743, -2.6855652, 0.83220003, -0.14690738, 0.011260596,
       -2.8695081, -0.21889887, 0.35974571, -0.092149906, 0.0099973132, -0.00039568472},
      298.15, 298.15, 101325, 10548, 248.11, 200, 2500}},
    {"Air",
     {0.02896431986,
      {-3.62171168554944, 13.1878685737717, -11.61002657829, 6.1800155085671, -1.97996023924462, 0.352570060264284, -0.026853107411115,
       1.26880226994069, 0.469260613574416, -0.309569582156729, 0.072153490824886, -0.00807371553566351, 0.000361550066177588},
      298.15, 298.15, 101325, 8649.041099999999, 198.7209791313512, 200, 2500}},
    {"N2Air",
     {0.02815922054,
      {-9.15141475338944, 19.7612585131717, -16.55656033537, 8.5827173265771, -2.71684951509762, 0.481843413354284, -0.0367013882440646,
       3.98857888363069, -0.304018225402584, -0.188527932068729, 0.063849312595586, -0.00817063504476351, 0.000392763515964088},
      298.15, 298.15, 101325, 8640.829099999997, 191.63783323501673, 200, 2500}},
    {"NO",
     {0.0300061,
      {17.512975, -10.232606, 5.309077, -1.756358, 0.34469268, -0.033561691, 0.00090748482,
       -10.716017, 4.7147653, -1.2288023, 0.18787565, -0.015404104, 0.00051348154},
      298.15, 298.15, 101325, 9179, 210.636, 200, 2500}},
    {"NO2",
     {0.0460055,
      {22.897799, -15.733398, 10.595966, -4.722968, 1.3348353, -0.21315607, 0.014608561,
       -10.408705, 3.0661019, -0.49285332, 0.037617693, -0.0005705258, -4.6213031e-05},
      298.15, 298.15, 101325, 10208, 240.057, 200, 2500}},
    {"Ar",
     {0.039948,
      {2.5, 0, 0, 0, 0, 0, 0,
       0, 0, 0, 0, 0, 0},
      298.15, 298.15, 101325, 6197, 154.732, 200, 2500}},
    {"Ne",
     {0.020179,
      {2.5, 0, 0, 0, 0, 0, 0,
       0, 0, 0, 0, 0, 0},
      298.15, 298.15, 101325, 6197, 146.214, 200, 2500}},
    {"H2",
     {0.0020158,
      {26.8742461056112, -32.8599322826549, 29.2580798999686, -15.90752702904, 5.22699862384258, -0.956104537163882, 0.0748714373539927,
       -10.6778768930899, 3.07099601416186, -0.506366407292404, 0.0343582478595844, 0.00116044276488724, -0.000207509179117432},
      298.15, 298.15, 101325, 8468, 130.57, 200, 2500}},
    {"CH4",
     {0.0160426,
      {40.15374868779782, -40.19876429800606, 28.07845467860569, 9.824801429704598, -32.98427740064521, 23.9563572156123, -6.4533656443595,
       -17.66154149880197, 4.594752864663075, -0.6012283607446031, 0.02578076648213932, 0.001883809040633805, -0.000167780348329162},
      273.15, 273.15, 100000, 13713.695758, 104.08759732, 273.15, 773.15}},
    {"C2H6",
     {0.0300694,
      {47.01433496994728, -32.27968358568839, 21.84291225112252, 10.52879223837243, -36.43365384291565, 29.36001180931424, -7.816999338543544,
       -22.34625848595544, 5.756518812893007, -0.6705212003707366, 0.01111124679656279, 0.001278649902547442, 0.0003565540123478937},
      273.15, 273.15, 100000, 18795.479858000002, 97.80373044000002, 273.15, 773.15}},
    {"C3H8",
     {0.0440962,
      {429.7093174604248, -8.422506897803238, -1559.258523103664, 3452.305159380932, -3693.684553357118, 2055.92871300681, -477.9099149491077,
       -225.4544199248006, 50.4634942261293, -2.01346259550085, -1.4003872830223, 0.2827516515860686, -0.01742696132924414},
      273.15, 273.15, 100000, 25996.473748, 119.24053442, 273.15, 773.15}},
    {"C4H10",
     {0.058123,
      {67.7413882867291, -33.7140728358102, 15.14518669391632, 13.50442229409308, -31.44645389691719, 34.38049293289057, -15.6244972024804,
       -28.10993355403503, 5.403175762154856, -0.2928462003297262, -0.01854249220956898, -0.003862376131734786, 0.0009976332137274424},
      273.15, 273.15, 100000, 34028.11035, 140.3961065, 273.15, 773.15}},
    {"C5H12",
     {0.0721498,
      {-248.6174623817803, 147.7499281299939, 942.4617009577073, -2148.917194696574, 2114.409211122198, -1038.367630249593, 207.2281956596823,
       -1.570602138616536, 111.5580354634877, -69.67521796502072, 20.39619204644487, -3.032983727888749, 0.1852616566383502},
      308.828, 308.828, 100000, 25756.035604, 83.39795381999998, 308.828, 773.15}},
};

namespace {

// The built-in mixtures: components by name with their volume fractions, in order of addition.
const char* const kAirMixNames[] = {"N2", "O2", "Ar", "H2", "CO2"};
// Matched by position with the names above; the five fractions add up to 1 (0.7803 + 0.2099 +
// 0.0094 + 0.0001 + 0.0003).
const double kAirMixFractions[] = {0.7803, 0.2099, 0.0094, 0.0001, 0.0003};
const char* const kN2AirMixNames[] = {"N2", "Ar", "H2", "CO2"};
// These four also add up to 1: 0.9876 + 0.0119 + 0.0001 + 0.0004.
const double kN2AirMixFractions[] = {0.9876, 0.0119, 0.0001, 0.0004};

}  // namespace

// The destructor does not run for an object whose constructor throws, so a failure part way is
// cleaned up here by hand.
CGasDatabase::CGasDatabase(const CalcSettings* settings) : m_settings(settings), m_cache(settings) {
  m_compositionText[0] = '\0';
  try {
    // Room for the built-in gases and the first few of a caller, so that construction
    // rehashes neither map.
    m_idMap.reserve(64);
    m_nameMap.reserve(64);
    for (int i = 0; i < kBuiltinGasCount; ++i) {
      CGasRecord* gas =
          new CGasRecord(settings, kBuiltinGasTable[i].data, kBuiltinGasTable[i].name, this);
      gas->FixComposition();
      try {
        // On success the identifier map takes over the reference held since new. On failure the
        // record is in neither map, so the inner handler releases it and the outer one releases
        // only those registered before; no record is released twice.
        Register(gas, i);
      } catch (...) {
        gas->Release();
        throw;
      }
    }
    // The mixtures come after the loop because BuildMixture looks their components up by name
    // among the gases already registered.
    BuildMixture("AirMix", kAirMixId, kAirMixNames, kAirMixFractions,
                 static_cast<int>(std::size(kAirMixNames)));
    BuildMixture("N2AirMix", kN2AirMixId, kN2AirMixNames, kN2AirMixFractions,
                 static_cast<int>(std::size(kN2AirMixNames)));
  } catch (...) {
    m_cache.Clear();
    for (auto& entry : m_idMap) entry.second->Release();
    throw;
  }
}

// The cache goes first, then the name entries, which point to records without owning them, and
// last the one reference that each identifier entry owns.
CGasDatabase::~CGasDatabase() {
  m_cache.Clear();
  m_nameMap.clear();
  for (auto& entry : m_idMap) entry.second->Release();
  m_idMap.clear();
}

// Builds one mixture from parallel arrays of count names and volume fractions. A fraction serves
// as the number of moles, so N2 in AirMix enters as 0.7803 moles with a mass of 0.7803 times its
// molar mass. The composition is fixed after the last component and before the record can be found
// in the maps.
void CGasDatabase::BuildMixture(const char* name, std::int32_t id, const char* const* names,
                                const double* fractions, int count) {
  CGasRecord* mixture = new CGasRecord(m_settings, name, this);
  try {
    for (int i = 0; i < count; ++i) {
      CGasRecord* component = FindGasByName(names[i]);
      if (!component) Fail(ErrorGasNotFound);
      mixture->AddComponent(component, fractions[i], fractions[i] * component->MolarMass());
    }
    mixture->FixComposition();
    Register(mixture, id);
  } catch (...) {
    mixture->Release();
    throw;
  }
}

// Enters a record under a given identifier and takes over the caller's reference, but only if it
// returns normally. An identifier in use is refused, and a failure in the name map takes the
// identifier entry back, so after an exception the caller still owns the record and must release
// it.
void CGasDatabase::Register(CGasRecord* record, std::int32_t id) {
  const auto placed = m_idMap.emplace(id, record);
  if (!placed.second) Fail(ErrorBadParameters);
  if (record->HasName()) {
    try {
      m_nameMap.emplace(record->Name(), record);
    } catch (...) {
      m_idMap.erase(placed.first);
      throw;
    }
  }
  // Set last, so a failed registration leaves the record's own identifier untouched.
  record->SetId(id);
}

// Removes a gas from both maps and gives up the map's reference; an unknown identifier is ignored.
// With markDeleted the record's identifier becomes -1, which matters when a mixture or the cache
// still holds the record after it has left the maps.
void CGasDatabase::Unregister(std::int32_t id, bool markDeleted) {
  const auto it = m_idMap.find(id);
  if (it == m_idMap.end()) return;
  CGasRecord* record = it->second;
  if (record->HasName()) {
    const auto named = m_nameMap.find(record->Name());
    // The name may lead to another record of the same name, and that entry must stay.
    if (named != m_nameMap.end() && named->second == record) m_nameMap.erase(named);
  }
  m_idMap.erase(it);
  if (markDeleted) record->SetId(-1);
  // Keeps the rule AssignGasId relies on: every identifier from 20 up to, but not including, the
  // hint is in use. Freeing a lower one therefore moves the hint down to it.
  if (id >= 20 && id < m_freeIdHint) m_freeIdHint = id;
  // Last, because this may destroy the record, and its name and identifier are needed above.
  record->Release();
}

// Returns null for an unknown identifier, while GasById raises ErrorGasNotFound. The pointer
// carries no reference of its own, so it must not be kept beyond the deletion of the gas.
CGasRecord* CGasDatabase::FindGas(std::int32_t id) const {
  const auto it = m_idMap.find(id);
  return it == m_idMap.end() ? nullptr : it->second;
}

CGasRecord& CGasDatabase::GasById(std::int32_t id) const {
  CGasRecord* gas = FindGas(id);
  if (!gas) Fail(ErrorGasNotFound);
  return *gas;
}

CGasRecord* CGasDatabase::FindGasByName(std::string_view name) const {
  const auto it = m_nameMap.find(name);
  return it == m_nameMap.end() ? nullptr : it->second;
}

namespace {

// A gas name is a text the caller owns. No text lives at an address below 0x10000 on any
// system the library runs on (the gas specifications take such a value for a string
// resource of the library); such a pointer, like a null one, names no gas.
void RequireNameText(const char* name) {
  if (reinterpret_cast<std::uintptr_t>(name) < 0x10000) Fail(ErrorBadParameters);
}

}  // namespace

std::int32_t CGasDatabase::IdByName(const char* name) const {
  RequireNameText(name);
  const CGasRecord* gas = FindGasByName(name);
  if (!gas) Fail(ErrorGasNotFound);
  // The identifier stored in the record counts only if the map leads from it back to the same
  // record. Otherwise the map is searched for the record itself.
  if (FindGas(gas->Id()) == gas) return gas->Id();
  for (const auto& entry : m_idMap)
    if (entry.second == gas) return entry.first;
  Fail(ErrorGasNotFound);
}

// Enters the record under a free identifier without adding a reference. After DeleteUserGases 18
// gases remain, so the count is below 20 and the hint gives 20, then 21 for the next gas. For the
// third the count is 20, which is taken, and the hint gives 22.
std::int32_t CGasDatabase::AssignGasId(CGasRecord* record) {
  // Identifiers below 20 belong to the built-in gases and mixtures and are never handed out
  // again, even after "AirMix" and "N2AirMix" have been deleted. First choice: the number of
  // gases; then the lowest free identifier from 20 up.
  std::int32_t id = GasCount();
  if (id < 20 || m_idMap.count(id)) {
    id = m_freeIdHint;
    for (;; ++id) {
      // Tested before the increment, so the identifier cannot overflow.
      if (id == 2147483647) Fail(ErrorOutOfMemory);
      if (!m_idMap.count(id)) break;
    }
  }
  // May throw; the record and the hint are changed only afterwards, so the caller has nothing to
  // undo but its own reference.
  m_idMap.emplace(id, record);
  record->SetId(id);
  // Moves on only when the hint itself was handed out. An identifier taken further up leaves the
  // hint where it is, as there may be free ones in between.
  if (id == m_freeIdHint) m_freeIdHint = id + 1;
  return id;
}

// Creates an empty gas; with a null name it can be reached by its identifier only. Duplicate names
// are not looked for here, that is done by NewNamedGas.
std::int32_t CGasDatabase::NewGas(const char* name) {
  // A cached text equal to the new name would go on giving its former meaning instead of the new
  // gas.
  if (name) m_cache.ForgetText(TrimGasSpec(name));
  CGasRecord* gas = new CGasRecord(m_settings, name, this);
  std::int32_t id;
  try {
    id = AssignGasId(gas);
  } catch (...) {
    gas->Release();
    throw;
  }
  if (name) {
    try {
      m_nameMap.emplace(gas->Name(), gas);
    } catch (...) {
      // From here on the map owns the reference, so the undo goes through Unregister and not
      // through a second Release.
      Unregister(id, true);
      throw;
    }
  }
  return id;
}

std::int32_t CGasDatabase::NewNamedGas(const char* name) {
  // A blank name would turn the blank specification of an empty cell into this gas.
  RequireNameText(name);
  if (TrimGasSpec(name).empty()) Fail(ErrorBadParameters);
  // A name already taken is reported as ErrorGasNotFound, as in NewGasFromString.
  if (FindGasByName(name)) Fail(ErrorGasNotFound);
  return NewGas(name);
}

// Registers the record that the specification resolves to, without copying it. The cache and the
// identifier map then share the record, each with its own reference.
std::int32_t CGasDatabase::NewGasFromString(const char* specification) {
  CGasRecord* gas = ResolveGasString(specification);
  if (!gas->HasName()) Fail(ErrorBadParameters);
  if (FindGasByName(gas->Name())) Fail(ErrorGasNotFound);
  gas->WithAmount();  // "N2:0" defines no gas: nothing to register
  // The reference for the identifier map. Both failure paths below give back just this one,
  // directly or through Unregister.
  gas->AddRef();
  std::int32_t id;
  try {
    id = AssignGasId(gas);
  } catch (...) {
    gas->Release();
    throw;
  }
  try {
    m_nameMap.emplace(gas->Name(), gas);
  } catch (...) {
    Unregister(id, false);
    throw;
  }
  return id;
}

// Deletes one gas and returns the number left. Identifiers from -18 to 18 are refused as out of
// range before any lookup, which covers the table gases 0 to 17.
std::int32_t CGasDatabase::DeleteGas(std::int32_t id) {
  if (id >= -18 && id <= 18) Fail(ErrorOutOfRange);
  CGasRecord& gas = GasById(id);
  // Cached texts that use the gas would no longer name it.
  if (gas.RefCount() > 1) m_cache.Forget(&gas);
  Unregister(id, true);
  return GasCount();
}

std::int32_t CGasDatabase::DeleteUserGases() {
  for (auto it = m_idMap.begin(); it != m_idMap.end();) {
    CGasRecord* gas = it->second;
    // Only the table gases stay. AirMix and N2AirMix lie outside their range and are removed with
    // the user's gases.
    if (it->first >= kBuiltinGasCount || it->first < 0) {
      if (gas->HasName()) {
        const auto named = m_nameMap.find(gas->Name());
        if (named != m_nameMap.end() && named->second == gas) m_nameMap.erase(named);
      }
      it = m_idMap.erase(it);
      gas->Release();
    } else {
      ++it;
    }
  }
  // No identifier from 20 up is in use any more, so the search starts again at its lowest value.
  m_freeIdHint = 20;
  m_cache.Clear();
  return GasCount();
}

// Adds an amount of one registered gas to another and returns the target's number of components.
// The molar mass of the source gives the missing quantity: at 0.032 per mole, 0.064 by mass is 2
// moles, and 2 by volume is a mass of 0.064.
std::int32_t CGasDatabase::AddGas(std::int32_t targetId, std::int32_t sourceId, double amount,
                                  bool byMass) {
  CGasRecord& source = GasById(sourceId);
  CGasRecord& target = GasById(targetId);
  const double moles = byMass ? amount / source.MolarMass() : amount;
  const double mass = byMass ? amount : source.MolarMass() * amount;
  target.AddComponent(&source, moles, mass);
  // Cached mixtures that hold the target were blended from its former data.
  if (target.RefCount() > 1) m_cache.Forget(&target);
  return static_cast<std::int32_t>(target.Components().size());
}

std::int32_t CGasDatabase::AddGasByVolume(std::int32_t targetId, std::int32_t sourceId, double volume) {
  // Volumes are taken as moles, since ideal gases at equal pressure and temperature have equal
  // mole and volume fractions.
  return AddGas(targetId, sourceId, volume, false);
}

std::int32_t CGasDatabase::AddGasByMass(std::int32_t targetId, std::int32_t sourceId, double mass) {
  return AddGas(targetId, sourceId, mass, true);
}

double CGasDatabase::Fraction(const char* looked, const char* lookedFor, bool byMass) {
  // The cache owns both records, so it is not pruned until the fraction is computed.
  const CGasRecord* mixture = nullptr;
  double fraction = 0;
  try {
    mixture = ParseGasString(looked);
    const CGasRecord* gas = ParseGasString(lookedFor);
    fraction = byMass ? mixture->WithAmount().MassFraction(gas) : mixture->WithAmount().MoleFraction(gas);
  } catch (...) {
    // Parsing may have filled the cache even when it or the computation then fails, so the pruning
    // that was put off is done on this path too.
    m_cache.PruneIfFull(nullptr);
    throw;
  }
  m_cache.PruneIfFull(mixture);
  return fraction;
}

double CGasDatabase::VolumeFraction(const char* looked, const char* lookedFor) {
  return Fraction(looked, lookedFor, false);
}

double CGasDatabase::MassFraction(const char* looked, const char* lookedFor) {
  return Fraction(looked, lookedFor, true);
}

// Works on registered gases only and leaves the cache alone, so unlike the text overload it can be
// const.
double CGasDatabase::VolumeFraction(std::int32_t looked, std::int32_t lookedFor) const {
  const CGasRecord& gas = GasById(lookedFor);
  return GasById(looked).WithAmount().MoleFraction(&gas);
}

double CGasDatabase::MassFraction(std::int32_t looked, std::int32_t lookedFor) const {
  const CGasRecord& gas = GasById(lookedFor);
  return GasById(looked).WithAmount().MassFraction(&gas);
}

// Writes x with up to 15 significant digits and returns the length without the closing zero.
// Trailing zeros are dropped but the point stays: 0.7803 gives "0.7803", 1 gives "1.", 12.5 gives
// "12.5" and 0.0094 gives "9.4e-003". The longest result has 22 characters, so the buffer needs at
// least 23.
std::size_t FormatCompositionNumber(double x, char* out) {
  if (std::isnan(x)) {
    std::memcpy(out, "nan", 4);
    return 3;
  }
  if (std::isinf(x)) {
    const char* text = x < 0 ? "-inf" : "inf";
    std::strcpy(out, text);
    return std::strlen(text);
  }
  // The 15 significant digits and the decimal exponent after rounding, independent of the
  // process locale.
  char sci[40];
  // Rounding comes before the choice of notation, so 0.9999999999999999 becomes
  // 1.00000000000000e+00 and is written "1.", not as a row of nines.
  const auto res = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, 14);
  const std::string_view s(sci, static_cast<std::size_t>(res.ptr - sci));
  const std::size_t epos = s.find('e');
  const bool negative = s[0] == '-';
  std::string digits;  // the 15 digits
  for (std::size_t i = negative ? 1 : 0; i < epos; ++i)
    if (s[i] != '.') digits += s[i];
  int exponent = 0;
  // std::from_chars accepts a minus but no plus, so a plus is skipped.
  std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);

  std::string text = negative ? "-" : "";
  auto appendFraction = [&text](std::string_view fraction) {
    const std::size_t last = fraction.find_last_not_of('0');
    text += '.';
    if (last != std::string_view::npos) text += fraction.substr(0, last + 1);
  };
  // Scientific form below 0.1 and from 1e15 up, with an exponent of at least three digits whatever
  // the platform's printf would write.
  if (exponent < -1 || exponent > 14) {
    text += digits[0];
    appendFraction(std::string_view(digits).substr(1));
    text += 'e';
    text += exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    text += static_cast<char>('0' + e / 100);
    text += static_cast<char>('0' + e / 10 % 10);
    text += static_cast<char>('0' + e % 10);
  } else if (exponent == -1) {
    text += '0';
    appendFraction(digits);
  } else {
    // At exponent 14 all 15 digits belong to the whole part; the fraction is empty and only the
    // point is added.
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    text += std::string_view(digits).substr(0, whole);
    appendFraction(std::string_view(digits).substr(whole));
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return text.size();
}

// Describes a gas by its fractions of the table gases, in table order and not in the order of
// addition: in AirMix CO2 comes before Ar. The result lies in a buffer of this object and is
// overwritten by the next call. The buffer is emptied first, so a failure leaves an empty text and
// not the former one.
const char* CGasDatabase::CompositionText(const CGasRecord& record) {
  m_compositionText[0] = '\0';
  record.WithAmount();  // a gas without amount has no composition
  const CGasRecord* builtins[kBuiltinGasCount];
  for (int i = 0; i < kBuiltinGasCount; ++i) builtins[i] = &GasById(i);
  double fractions[kBuiltinGasCount];
  record.Fractions(builtins, kBuiltinGasCount, false, fractions);
  std::string text;
  for (int i = 0; i < kBuiltinGasCount; ++i) {
    const CGasRecord& gas = *builtins[i];
    if (&gas == &record) {
      // A table gas is written as its bare name; the assignment also drops whatever earlier rows
      // have added.
      text = gas.Name();
      break;
    }
    const double x = fractions[i];
    if (x != 0) {
      char number[40];
      text += gas.Name();
      text += ':';
      text.append(number, FormatCompositionNumber(x, number));
      text += ';';
    }
  }
  // Equality is refused too, because the closing zero needs a place. A text that is too long is an
  // error and is never cut short.
  if (text.size() >= kCompositionTextSize) Fail(ErrorOutOfMemory);
  std::memcpy(m_compositionText, text.c_str(), text.size() + 1);
  return m_compositionText;
}

}  // namespace qel
