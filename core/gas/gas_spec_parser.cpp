/*
 * Turns a specification text into a gas record and keeps the mixtures built on the way in a
 * case-insensitive cache. ResolveGasString wraps ParseGasString, which gets the text and passes it
 * to ParseGasText. There a cached or registered gas is returned at once; otherwise the text is
 * split at its outer semicolons and ParseGasComponent reads each piece, calling ParseGasText again
 * for a braced one. The cache owns one reference per entry, and the parser returns the pointer
 * without adding another. Pruning waits for the outermost text, because nested records are in use
 * until then.
 */
#include "gas_spec_parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "gas_database.h"
#include "gas_record.h"

namespace qel {

namespace {

// The library's string table, for a specification passed as a resource identifier.
struct ResourceText {
  int id;
  const char* text;
};
#define QEL_ERROR_TEXT(id, text) {id, text},
const ResourceText kResourceTexts[] = {
#include "../error_texts.h"
};
#undef QEL_ERROR_TEXT

std::string_view ResourceString(std::uintptr_t id) {
  for (const ResourceText& r : kResourceTexts)
    if (static_cast<std::uintptr_t>(r.id) == id) return r.text;
  return {};
}

// Whether `root` is or contains `gas`, remembering the answer for every sub-mixture walked,
// so that many questions about one gas cost one walk over the mixtures together.
bool ContainsRemembered(const CGasRecord* root, const CGasRecord* gas,
                        std::unordered_map<const CGasRecord*, bool>& known) {
  // The walk keeps its own stack instead of recursing: a frame holds a mixture and the index of
  // its next component. The answers in `known` hold for one gas only, so the map must not be
  // reused for another.
  struct Frame {
    const CGasRecord* r;
    std::size_t next;
  };
  auto direct = [gas](const CGasRecord* r) { return r == gas || r->FindComponent(gas) != nullptr; };
  if (direct(root)) return true;
  if (!gas->IsComponent()) return false;  // nothing holds it
  if (root->Components().empty()) return false;
  if (const auto it = known.find(root); it != known.end()) return it->second;
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& components = top.r->Components();
    if (top.next < components.size()) {
      // The index advances before any descent, so the frame later resumes at the following
      // component. `top` must not be used after the push_back below, which may move the frames.
      const CGasRecord* c = components[top.next++].gas;
      if (c->Components().empty()) continue;
      const auto it = known.find(c);
      bool found;
      if (it != known.end()) {
        found = it->second;
      } else if (direct(c)) {
        found = true;
      } else {
        stack.push_back({c, 0});
        continue;
      }
      if (found) {
        // Everything on the path down to here contains the gas.
        for (const Frame& f : stack) known[f.r] = true;
        return true;
      }
      continue;
    }
    known[top.r] = false;
    stack.pop_back();
  }
  return false;
}

// Whether the braces of a text pair up, each "}" closing an open "{", and nest no deeper
// than the bound.
bool BracesAcceptable(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '{' && ++depth > kMaxGasSpecNesting) return false;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

std::string_view TrimGasSpec(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsGasSpecSpace(text[b])) ++b;
  while (e > b && IsGasSpecSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Must fold case exactly as NoCaseEqual does: equal keys with different hashes would miss each
// other in the map.
std::size_t NoCaseHash::operator()(std::string_view s) const noexcept {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : s) {
    h ^= static_cast<unsigned char>(FoldCase(c));
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ (h >> 32));
}

bool NoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool ParseGasNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // A leading "+" as the C conversion takes it; from_chars takes only "-".
  if (i < text.size() && text[i] == '+') {
    ++i;
    // Without this test "+-5" would pass, since from_chars accepts the minus that is left.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return false;
  }
  if (i == text.size()) return false;
  // A copy, because the commas are replaced in place. "0,79" reads as 0.79, while "1,2,3" becomes
  // "1.2.3", where the conversion stops at the second point and the end test fails.
  std::string number(text.substr(i));
  for (char& c : number)
    if (c == ',') c = '.';
  const char* end = number.data() + number.size();
  const auto res = std::from_chars(number.data(), end, value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the finite test. `value` may already be changed when
  // the answer is false, as for "1x".
  return res.ec == std::errc() && res.ptr == end && std::isfinite(value);
}

GasAmount ParseGasAmount(std::string_view text) {
  if (text.empty()) Fail(ErrorSyntax);
  // A space counts as number text, so "2 KG" yields the number "2 ", which does not convert to its
  // end and is a syntax error. "500G" splits into 500 and G and gives 0.5 kg.
  constexpr std::string_view kNumberChars = "0123456789., eE-+";
  std::size_t split = 0;
  while (split < text.size() && kNumberChars.find(text[split]) != std::string_view::npos) ++split;
  const std::string_view number = text.substr(0, split);
  std::string_view unit = text.substr(split);
  while (!unit.empty() && IsGasSpecSpace(unit.back())) unit.remove_suffix(1);
  double value;
  if (number.empty() || !ParseGasNumber(number, value)) Fail(ErrorSyntax);
  const NoCaseEqual same;
  if (unit.empty() || same(unit, "V")) return {value, 0, false};
  if (unit == "%") return {value * 0.01, 0, false};
  if (same(unit, "M") || same(unit, "KG")) return {0, value, true};
  if (same(unit, "G")) return {0, value * 0.001, true};
  Fail(ErrorSyntax);
}

GasSpecToken NextGasSpecToken(std::string_view text, std::size_t position, bool& unbalanced) {
  // The `next` of a last component lies one past the end of the text, hence ">=". In "N2:1;O2:1",
  // 9 characters long, the calls return 5, then 10, and the third ends the list.
  if (position >= text.size()) return {{}, kNoGasToken};
  while (position < text.size() && text[position] == ';') ++position;
  if (position == text.size()) return {{}, kNoGasToken};
  int depth = 0;
  std::size_t i = position;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) break;  // a "}" without its "{"
    } else if (c == ';' && depth == 0) {
      break;
    }
  }
  if (depth != 0) {
    unbalanced = true;
    return {{}, kNoGasToken};
  }
  return {text.substr(position, i - position), i + 1};
}

CGasCache::~CGasCache() {
  Clear();
  m_settings = nullptr;
}

CGasRecord* CGasCache::Find(std::string_view text) const {
  const auto it = m_map.find(text);
  return it == m_map.end() ? nullptr : it->second;
}

void CGasCache::Insert(CGasRecord* record) {
  const auto it = m_map.find(std::string_view(record->Name()));
  if (it != m_map.end()) {
    it->second->Release();
    it->second = record;
    return;
  }
  // If emplace throws, the record is not in the map and its reference still belongs to the caller,
  // which has to release it.
  m_map.emplace(record->Name(), record);
}

void CGasCache::Prune(const CGasRecord* keep) {
  if (!keep) {
    Clear();
    return;
  }
  // Everything that the record in hand needs: it and all it contains.
  std::unordered_set<const CGasRecord*> needed{keep};
  std::vector<const CGasRecord*> pending{keep};
  while (!pending.empty()) {
    const CGasRecord* r = pending.back();
    pending.pop_back();
    for (const CGasRecord::Component& c : r->Components())
      if (needed.insert(c.gas).second) pending.push_back(c.gas);
  }
  for (auto it = m_map.begin(); it != m_map.end();) {
    if (needed.count(it->second)) {
      ++it;
    } else {
      CGasRecord* r = it->second;
      it = m_map.erase(it);
      r->Release();
    }
  }
  m_map.rehash(0);
}

void CGasCache::Forget(const CGasRecord* gas) {
  std::unordered_map<const CGasRecord*, bool> known;
  for (auto it = m_map.begin(); it != m_map.end();) {
    if (ContainsRemembered(it->second, gas, known)) {
      CGasRecord* r = it->second;
      it = m_map.erase(it);
      r->Release();
    } else {
      ++it;
    }
  }
}

void CGasCache::ForgetText(std::string_view text) {
  if (CGasRecord* r = Find(text)) {
    r->AddRef();  // alive while its entry and the ones holding it go
    Forget(r);
    r->Release();
  }
}

void CGasCache::Clear() {
  for (auto& entry : m_map) entry.second->Release();
  m_map.clear();
  m_map.rehash(0);
}

// A pointer value below 0x10000 is taken as a string identifier, not an address, so it is looked
// up in the table and never read as text.
CGasRecord* CGasDatabase::ParseGasString(const char* specification) {
  std::string_view text;
  if (!specification)
    text = {};
  else if (reinterpret_cast<std::uintptr_t>(specification) < 0x10000)
    text = ResourceString(reinterpret_cast<std::uintptr_t>(specification));
  else
    text = specification;
  return ParseGasText(text, 0);
}

CGasRecord* CGasDatabase::ResolveGasString(const char* specification) {
  CGasRecord* gas;
  try {
    gas = ParseGasString(specification);
  } catch (...) {
    // The nested mixtures that a failed text resolved stay cached: they count too.
    m_cache.PruneIfFull(nullptr);
    throw;
  }
  m_cache.PruneIfFull(gas);
  return gas;
}

CGasRecord* CGasDatabase::ParseGasText(std::string_view text, int depth) {
  if (depth > kMaxGasSpecNesting) Fail(ErrorSyntax);
  text = TrimGasSpec(text);
  if (CGasRecord* cached = m_cache.Find(text)) return cached;
  if (CGasRecord* named = FindGasByName(text)) return named;

  // The braces of the whole text are checked before anything is built: a text with braces
  // that do not pair up, in any component, is a syntax error whatever else it holds, and
  // whether a deep text is accepted never depends on what the cache holds.
  if (depth == 0 && !BracesAcceptable(text)) Fail(ErrorSyntax);
  bool unbalanced = false;
  GasSpecToken token = NextGasSpecToken(text, 0, unbalanced);
  if (token.next == kNoGasToken) Fail(ErrorSyntax);
  CGasRecord* mixture = new CGasRecord(m_settings, nullptr, this);
  try {
    mixture->SetName(text);
    bool blended = false;
    do {
      const ParsedComponent c = ParseGasComponent(token.text, depth);
      // AddAmount stands left of "||" so that it runs for every component; the other way round, a
      // true `blended` would skip it and lose the component.
      blended = mixture->AddAmount(c.gas, c.moles, c.mass) || blended;
      token = NextGasSpecToken(text, token.next, unbalanced);
    } while (token.next != kNoGasToken);
    if (unbalanced) Fail(ErrorSyntax);
    if (blended) mixture->FinishBlend();
    // The text defines the mixture: it takes no further components.
    mixture->FixComposition();
    // Entered last, so a text that failed is never found in the cache. The cache takes over the
    // reference that the handlers below would otherwise release.
    m_cache.Insert(mixture);
  } catch (std::int32_t) {
    mixture->Release();
    throw;
  } catch (...) {
    mixture->Release();
    Fail(ErrorBadParameters);
  }
  return mixture;
}

CGasDatabase::ParsedComponent CGasDatabase::ParseGasComponent(std::string_view text, int depth) {
  text = TrimGasSpec(text);
  const std::size_t colon = text.rfind(':');
  const std::size_t brace = text.rfind('}');
  std::string_view gasPart = text;
  GasAmount amount{1, 0, false};
  // Only a colon after the last brace starts this component's amount. In "{N2:1;O2:1}:3" the colon
  // at 11 follows the brace at 10, so the amount is 3; without ":3" the last colon is at 8, inside
  // the braces, and the default of 1 mole part stays.
  if (colon != std::string_view::npos && (brace == std::string_view::npos || colon > brace)) {
    amount = ParseGasAmount(text.substr(colon + 1));
    gasPart = text.substr(0, colon);
  }
  gasPart = TrimGasSpec(gasPart);
  CGasRecord* gas;
  // "{N2}{O2}" passes this test too, but stripping leaves "N2}{O2", whose first closing brace has
  // no partner, so the splitter refuses it in the nested call.
  if (gasPart.size() >= 2 && gasPart.front() == '{' && gasPart.back() == '}') {
    gas = ParseGasText(gasPart.substr(1, gasPart.size() - 2), depth + 1);
  } else {
    gas = FindGasByName(gasPart);
    if (!gas) Fail(ErrorGasNotFound);
  }
  // Moles and mass are both filled in whichever was given, one derived from the other through the
  // molar mass, so AddAmount gets the pair.
  if (amount.byMass)
    return {gas, amount.mass / gas->MolarMass(), amount.mass};
  return {gas, amount.moles, gas->MolarMass() * amount.moles};
}

}  // namespace qel
