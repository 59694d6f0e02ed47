// The gateways as the test host knows them (generated from matlab/gateways.csv), and the
// answer a gateway must give, got by calling its library function directly, element by
// element, with the arguments converted by the rules of the converters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matlab_value.h"
#include "uboqel6.h"

namespace qel::mex_host {

// The converted values of one element, by argument position.
struct ReferenceArguments {
  std::vector<double> numbers;
  std::vector<std::int32_t> integers;
  std::vector<std::string> texts;
  double Number(std::size_t i) const { return numbers[i]; }
  std::int32_t Integer(std::size_t i) const { return integers[i]; }
  const char* Text(std::size_t i) const { return texts[i].c_str(); }
};

struct ReferenceResult {
  double number = 0;
  std::int32_t integer = 0;
  std::u16string text;
  static ReferenceResult Number(double v) { return {v, 0, {}}; }
  static ReferenceResult Integer(std::int32_t v) { return {0, v, {}}; }
  static ReferenceResult WideText(const QelWChar* v);
};

struct GatewayRecord {
  const char* name;
  const char* inputs;  // d double, l 32-bit integer, s text
  char result;         // d double, i int32, s wide text
  int outputs;         // 1, or 15 for the all-properties functions
  bool testsLastError;
  const char* builds;  // Windows widths: "32", "64" or "32 64"
  ReferenceResult (*call)(const ReferenceArguments& arguments, double* outParameters);

  bool BuiltFor(int width) const;
};

const std::vector<GatewayRecord>& GatewayRecords();
const GatewayRecord* FindGateway(const std::string& name);

// What a call gave: a MATLAB error with its text, or the outputs.
struct Outcome {
  bool failed = false;
  std::string error;
  std::vector<Value> outputs;
};

// The gateway's answer from the library itself. The arguments must be of the kinds the
// gateway takes (SyntaxError otherwise): the argument checks are the gateway's alone.
Outcome ReferenceCall(const GatewayRecord& gateway, const std::vector<Value>& arguments, int nlhs);

// Argument `value` as the library function's parameter of kind `kind` ('d', 'l', 's'): its
// element count, the shape it gives the result, and element k (the last one for k beyond).
struct ConvertedArgument {
  std::size_t count = 0;
  std::vector<std::size_t> shape;
  std::vector<double> numbers;
  std::vector<std::int32_t> integers;
  std::vector<std::string> texts;
};
ConvertedArgument Convert(const Value& value, char kind);

}  // namespace qel::mex_host
