// The gases of one library context: the 18 built-in gases (identifiers 0 to 17), the
// built-in mixtures "AirMix" (18) and "N2AirMix" (19), and the gases and mixtures that
// callers create, found by identifier and by name (case ignored), with the cache of parsed
// gas specifications and the context's composition-text buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "../calc_settings.h"
#include "gas_record.h"
#include "gas_spec_parser.h"

namespace qel {

inline constexpr int kBuiltinGasCount = 18;
inline constexpr std::int32_t kAirMixId = 18;
inline constexpr std::int32_t kN2AirMixId = 19;
// Capacity of the composition text, its terminating zero included.
inline constexpr std::size_t kCompositionTextSize = 1808;

struct BuiltinGas {
  const char* name;
  GasPropertyData data;
};
// The table of built-in gases, in identifier order.
extern const BuiltinGas kBuiltinGasTable[kBuiltinGasCount];

// Writes a fraction of a composition text with 15 significant digits: fixed for 0.1 <= x < 1e15,
// else as one digit, the point, up to 14 digits, "e", sign and three exponent digits; trailing
// zeros after the point dropped, the point kept ("0.7803", "9.4e-003", "1.e-004", "1.").
// Not-a-number is "nan". `out` takes at least 32 characters; returns the length written.
std::size_t FormatCompositionNumber(double x, char* out);

class CGasDatabase {
 public:
  explicit CGasDatabase(const CalcSettings* settings);
  ~CGasDatabase();
  CGasDatabase(const CGasDatabase&) = delete;
  CGasDatabase& operator=(const CGasDatabase&) = delete;

  // The registered gas of an identifier: null / code 12 when there is none.
  CGasRecord* FindGas(std::int32_t id) const;
  CGasRecord& GasById(std::int32_t id) const;
  // The registered gas of a name (case ignored), null when there is none.
  CGasRecord* FindGasByName(std::string_view name) const;
  std::int32_t GasCount() const { return static_cast<std::int32_t>(m_idMap.size()); }

  // Identifier of a registered gas by name: code 12 when not registered, code 1 for a null
  // name or one below address 0x10000.
  std::int32_t IdByName(const char* name) const;
  // A new empty gas, registered (under `name` when it is not null); its identifier.
  std::int32_t NewGas(const char* name);
  // The same for a caller's name: code 1 for a null, blank or small-pointer name, code 12 for
  // a name already taken.
  std::int32_t NewNamedGas(const char* name);
  // Registers the gas of a specification under its text; code 12 when that name is taken,
  // code 2 for a specification without amount ("N2:0").
  std::int32_t NewGasFromString(const char* specification);
  // Deletes one gas: code 2 for the protected identifiers |id| <= 18, code 12 when not
  // registered. Returns the number of gases left.
  std::int32_t DeleteGas(std::int32_t id);
  // Deletes every gas outside the built-in table (identifiers >= 18 and < 0) and clears the
  // cache. Returns the number of gases left.
  std::int32_t DeleteUserGases();
  // Adds an amount of gas `sourceId` to gas `targetId` (source looked up first): by volume
  // parts, or by mass in kg. Returns the target's number of components.
  std::int32_t AddGasByVolume(std::int32_t targetId, std::int32_t sourceId, double volume);
  std::int32_t AddGasByMass(std::int32_t targetId, std::int32_t sourceId, double mass);

  // Fraction by volume (moles) or by mass of the second gas in the first: by specifications,
  // resolved in this order without pruning the cache between them (it is pruned once the
  // fraction is computed, or after a failure), or by identifiers, the second looked up
  // first. Code 2 when the first gas has no amount.
  double VolumeFraction(const char* looked, const char* lookedFor);
  double MassFraction(const char* looked, const char* lookedFor);
  double VolumeFraction(std::int32_t looked, std::int32_t lookedFor) const;
  double MassFraction(std::int32_t looked, std::int32_t lookedFor) const;

  // Composition of a gas as "name:fraction;..." over the built-in gases 0 to 17, or the name of
  // a built-in gas itself; written to this database's buffer, valid until the next request.
  // Code 2 for a gas without amount, which has no composition.
  const char* CompositionText(const CGasRecord& record);

  // Chooses a free identifier, sets it and registers the record, taking over one reference
  // that the caller supplies. Code 9 when none is left.
  std::int32_t AssignGasId(CGasRecord* record);

  // Resolves a gas specification to a record, which stays owned by the database or the
  // cache (the caller takes no reference). Codes 11 (syntax), 12 (unknown gas), 2 (bad amount).
  CGasRecord* ParseGasString(const char* specification);
  // Resolves and then prunes the cache around the result when it has grown past its limit;
  // after a failure, when the failed text left it past its limit, the cache is cleared.
  // Every caller that parses keeps the cache bounded so.
  CGasRecord* ResolveGasString(const char* specification);

  CGasCache& Cache() { return m_cache; }
  const CGasCache& Cache() const { return m_cache; }
  const CalcSettings* Settings() const { return m_settings; }

 private:
  struct ParsedComponent {
    CGasRecord* gas;
    double moles;
    double mass;
  };

  void Register(CGasRecord* record, std::int32_t id);
  void Unregister(std::int32_t id, bool markDeleted);
  void BuildMixture(const char* name, std::int32_t id, const char* const* names,
                    const double* fractions, int count);
  std::int32_t AddGas(std::int32_t targetId, std::int32_t sourceId, double amount, bool byMass);
  double Fraction(const char* looked, const char* lookedFor, bool byMass);
  CGasRecord* ParseGasText(std::string_view text, int depth);
  ParsedComponent ParseGasComponent(std::string_view text, int depth);

  const CalcSettings* m_settings;
  std::unordered_map<std::int32_t, CGasRecord*> m_idMap;
  NoCaseMap<CGasRecord*> m_nameMap;
  CGasCache m_cache;
  // Every identifier from 20 up to this one is taken (a hint for the search of a free one).
  std::int32_t m_freeIdHint = 20;
  char m_compositionText[kCompositionTextSize];
};

}  // namespace qel
