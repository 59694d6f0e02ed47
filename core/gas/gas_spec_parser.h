// Gas specifications: the text that names a registered gas or defines a mixture, e.g.
// "AirMix", "N2:0,79;O2:0,21", "CH4:2KG;C2H6:500G", "{N2:1;O2:1}:3;CO2:1". This header holds
// what the parser does without a database (white space, case-insensitive keys, the
// amount of one component) and the cache of parsed specifications.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "../calc_settings.h"

namespace qel {

class CGasRecord;

// Nested specifications deeper than this are refused as a syntax error; real mixtures need
// two or three levels.
inline constexpr int kMaxGasSpecNesting = 32;
// The cache is pruned around the record in hand once it holds more entries than this.
inline constexpr std::size_t kGasCacheLimit = 0x8000;

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsGasSpecSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
std::string_view TrimGasSpec(std::string_view text);

// Gas names and specifications compare ignoring the case of the ASCII letters, the same in
// every locale.
constexpr char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};
template <class T>
using NoCaseMap = std::unordered_map<std::string, T, NoCaseHash, NoCaseEqual>;

// The amount of one component, after ":".
struct GasAmount {
  double moles;  // mole (volume) parts; 0 for a mass amount
  double mass;   // kg; 0 for a volume amount
  bool byMass;
};
// Parses an amount text: a number, optionally followed directly by a unit ("V", "%", "M",
// "KG", "G", any case). Code 11 for an empty text, a number that does not fill its text,
// a number that is not finite, or an unknown unit. The number is read the same way in every
// locale; "," stands for the decimal point.
GasAmount ParseGasAmount(std::string_view text);
// Parses a decimal number that must fill `text` exactly (optional leading spaces and sign,
// digits with an optional point, optional exponent); false when it does not or is not finite.
bool ParseGasNumber(std::string_view text, double& value);

// One component of a list, as found by the splitter.
struct GasSpecToken {
  std::string_view text;  // empty when `next` is npos
  std::size_t next;       // position after the component; npos: no further component
};
inline constexpr std::size_t kNoGasToken = static_cast<std::size_t>(-1);
// The next component of a list from `position`: runs of ";" separate, ";" inside braces
// belongs to the component. Unbalanced braces give {"", npos} and set `unbalanced`.
GasSpecToken NextGasSpecToken(std::string_view text, std::size_t position, bool& unbalanced);

// The mixtures built from specifications, under their trimmed text (case ignored); each
// entry holds one reference of its record.
class CGasCache {
 public:
  explicit CGasCache(const CalcSettings* settings) : m_settings(settings) {}
  ~CGasCache();
  CGasCache(const CGasCache&) = delete;
  CGasCache& operator=(const CGasCache&) = delete;

  CGasRecord* Find(std::string_view text) const;
  // Enters `record` under its name, taking over one reference the caller supplies.
  void Insert(CGasRecord* record);
  // Keeps only the entries that `keep` needs (it, its components and what they contain);
  // a null record clears the cache.
  void Prune(const CGasRecord* keep);
  void PruneIfFull(const CGasRecord* keep) {
    if (m_map.size() > kGasCacheLimit) Prune(keep);
  }
  // Drops every entry whose record is or contains `gas`: their text no longer describes them.
  void Forget(const CGasRecord* gas);
  // Drops the entry under `text` and every entry that contains its record.
  void ForgetText(std::string_view text);
  void Clear();
  std::size_t Size() const { return m_map.size(); }

 private:
  const CalcSettings* m_settings;
  NoCaseMap<CGasRecord*> m_map;
};

}  // namespace qel
