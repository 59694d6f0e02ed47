// libFuzzer target of the gas specification parser. An input is a list of lines, each a
// request to one database that lives across inputs (so the cache, registered names and
// pruning take part):
//   "+text"  register the gas of a specification (by its text as name)
//   "*name"  register a new empty gas under a name
//   "-"      delete every gas a caller made
//   "@N"     add 1 volume part of gas N to the last registered gas
//   "text"   resolve a specification and use the gas
// Beyond the sanitizers it checks what must hold for every text: braces that do not
// balance or nest too deep are a syntax error, a text resolves to the same gas twice, the
// composition fits its buffer, fractions are fractions, and the temperature of a standard
// entropy inside the range lies inside the range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "gas/gas_database.h"

namespace {

using qel::CGasDatabase;
using qel::CGasRecord;

struct State {
  qel::CalcSettings settings;
  std::unique_ptr<CGasDatabase> db = std::make_unique<CGasDatabase>(&settings);
  std::int32_t lastRegistered = -1;
  unsigned inputs = 0;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Whether the braces of a text pair up and stay within the nesting bound.
bool BracesAcceptable(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '{' && ++depth > qel::kMaxGasSpecNesting) return false;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

template <class F>
std::int32_t Code(F&& f) {
  try {
    f();
  } catch (std::int32_t code) {
    return code;
  }
  return 0;
}

void UseGas(State& s, const CGasRecord& gas) {
  const char* text = s.db->CompositionText(gas);
  Check(std::string_view(text).size() < qel::kCompositionTextSize);
  for (int id = 0; id < qel::kBuiltinGasCount; ++id) {
    const double x = gas.MoleFraction(&s.db->GasById(id));
    Check(std::isnan(x) || (x >= -1e-12 && x <= 1 + 1e-12));
  }
  const double lo = gas.MinTemp(), hi = gas.MaxTemp();
  if (!(gas.MolarMass() > 0) || !(lo < hi)) return;
  const double T = 0.5 * (lo + hi);
  const double sTarget = gas.StandardEntropy(T);
  if (!std::isfinite(sTarget) || sTarget == 0) return;
  double solved = 0;
  if (Code([&] { solved = gas.TemperatureFromEntropy(sTarget, gas.StartTemperature(sTarget)); }) == 0)
    Check(solved >= lo && solved <= hi);
}

void Request(State& s, const std::string& line) {
  if (line == "-") {
    s.db->DeleteUserGases();
    s.lastRegistered = -1;
    return;
  }
  if (!line.empty() && line[0] == '@') {
    const int source = std::atoi(line.c_str() + 1);
    Code([&] { s.db->AddGasByVolume(s.lastRegistered, source, 1); });
    return;
  }
  if (!line.empty() && line[0] == '*') {
    std::int32_t id = -1;
    if (Code([&] { id = s.db->NewNamedGas(line.c_str() + 1); }) == 0) s.lastRegistered = id;
    return;
  }
  if (!line.empty() && line[0] == '+') {
    const std::string text = line.substr(1);
    std::int32_t id = -1;
    if (Code([&] { id = s.db->NewGasFromString(text.c_str()); }) == 0) s.lastRegistered = id;
    return;
  }
  const std::string_view trimmed = qel::TrimGasSpec(line);
  CGasRecord* gas = nullptr;
  const std::int32_t code = Code([&] { gas = s.db->ResolveGasString(line.c_str()); });
  Check(code == 0 || code == qel::ErrorSyntax || code == qel::ErrorGasNotFound ||
        code == qel::ErrorOutOfRange || code == qel::ErrorBadParameters);
  if (!BracesAcceptable(trimmed) && !s.db->FindGasByName(trimmed)) Check(code == qel::ErrorSyntax);
  if (code != 0) return;
  Check(s.db->ParseGasString(line.c_str()) == gas);
  Code([&] { UseGas(s, *gas); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static State* state = new State;
  // A fresh database now and then, so that registered gases cannot pile up without end.
  if (++state->inputs % 5000 == 0) {
    state->db = std::make_unique<CGasDatabase>(&state->settings);
    state->lastRegistered = -1;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int lines = 0; start <= input.size() && lines < 64; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    // Texts end at their first zero byte, as they do for every caller.
    std::string line(input.substr(start, end - start));
    line = line.c_str();
    Request(*state, line);
    start = end + 1;
  }
  return 0;
}
