// The answer a gateway must give, from its library function called directly.
#include "reference.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qel::mex_host {

// Copies units up to the terminating zero. A null pointer gives an empty text.
ReferenceResult ReferenceResult::WideText(const QelWChar* v) {
  ReferenceResult r;
  for (; v && *v; ++v) r.text.push_back(static_cast<char16_t>(*v));
  return r;
}

namespace {

const std::vector<GatewayRecord> kGateways = {
#include "reference_calls.inc"
};

// A floating value truncated toward zero and saturated at the ends of the 32-bit range,
// NaN as the most negative value; an integer by its low 32 bits.
std::int32_t ToInt32(const Value& value, std::size_t k) {
  // The ends are tested before the cast because converting a double outside the range is undefined
  // in C++. So 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
  if (value.classId == mxDOUBLE_CLASS || value.classId == mxSINGLE_CLASS) {
    const double d = static_cast<double>(value.Element(k));
    if (std::isnan(d) || d <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (d >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(d));
  }
  // Integers wrap instead of saturating: a uint32 of 4294967295 becomes -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.Bits(k)));
}

// The 8-bit text of UTF-16 units; this host's characters are Latin-1.
std::string EightBit(const std::u16string& units) {
  std::string text;
  for (char16_t u : units) {
    if (u > 0xFF) throw SyntaxError("a character beyond Latin-1 in a text argument");
    text.push_back(static_cast<char>(u));
  }
  return text;
}

// Element k starts at byte 8k of the raw storage, so k = 3 fills bytes 24 to 31. The value must be
// of class double and have more than k elements.
void StoreDouble(Value& v, std::size_t k, double d) { std::memcpy(v.real.data() + k * sizeof d, &d, sizeof d); }

}  // namespace

// "32 64" contains both texts and so matches both widths. A width other than 64 is treated as 32.
bool GatewayRecord::BuiltFor(int width) const { return std::strstr(builds, width == 64 ? "64" : "32") != nullptr; }

const std::vector<GatewayRecord>& GatewayRecords() { return kGateways; }

// The match is exact, case included. The pointer leads into the constant table and stays valid
// while the program runs.
const GatewayRecord* FindGateway(const std::string& name) {
  for (const GatewayRecord& g : kGateways)
    if (name == g.name) return &g;
  return nullptr;
}

// Fills just one of the three vectors, chosen by the kind: texts for 's', numbers for 'd',
// integers for anything else. Unsuitable arguments throw SyntaxError.
ConvertedArgument Convert(const Value& value, char kind) {
  ConvertedArgument c;
  if (kind == 's') {
    if (value.classId == mxCHAR_CLASS) {
      // One text per row, its characters i, i + M, i + 2M, ..., trailing blanks removed.
      const std::size_t rows = value.dimensions[0];
      // Dimensions after the first are folded into columns, so a 2x3x2 array has 12 / 2 = 6. The
      // test for zero rows avoids a division by zero.
      const std::size_t columns = rows ? value.Count() / rows : 0;
      const std::u16string all = value.Text();
      for (std::size_t i = 0; i < rows; ++i) {
        std::u16string row;
        // Storage runs down the columns: ['ab'; 'cd'] is held as a, c, b, d, and row 0 takes
        // elements 0 and 2.
        for (std::size_t j = 0; j < columns; ++j) row.push_back(all[i + j * rows]);
        while (!row.empty() && row.back() == u' ') row.pop_back();
        c.texts.push_back(EightBit(row));
      }
      c.count = rows;
      // A character matrix counts as a row of texts, so three rows give a 1x3 result, whereas a
      // cell array passes on its own shape.
      c.shape = {1, rows};
    } else if (value.classId == mxCELL_CLASS) {
      for (const Value& cell : value.cells) {
        if (cell.classId != mxCHAR_CLASS) throw SyntaxError("a cell without text");
        c.texts.push_back(EightBit(cell.Text()));
      }
      c.count = value.cells.size();
      c.shape = value.dimensions;
    } else {
      throw SyntaxError("a text argument of another class");
    }
  } else {
    if (!value.IsNumeric() || value.sparse) throw SyntaxError("a numeric argument of another kind");
    c.count = value.Count();
    c.shape = value.dimensions;
    for (std::size_t k = 0; k < c.count; ++k) {
      if (kind == 'd')
        c.numbers.push_back(static_cast<double>(value.Element(k)));
      else
        c.integers.push_back(ToInt32(value, k));
    }
  }
  // ReferenceCall depends on this: it takes element count - 1 of the shorter arguments, which
  // would wrap around for a count of 0.
  if (c.count == 0) throw SyntaxError("an argument without elements");
  return c;
}

// The longest argument sets the number of library calls and the shape of the result; shorter ones
// repeat their last element.
Outcome ReferenceCall(const GatewayRecord& gateway, const std::vector<Value>& arguments, int nlhs) {
  const std::string kinds = gateway.inputs;
  if (arguments.size() != kinds.size()) throw SyntaxError("another number of arguments than the gateway takes");
  std::vector<ConvertedArgument> converted;
  std::size_t count = 1;
  std::vector<std::size_t> shape{1, 1};
  // Without inputs the function is called once for a 1x1 result. With inputs, starting at 0 lets
  // the first argument set the shape.
  if (!kinds.empty()) count = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    converted.push_back(Convert(arguments[i], kinds[i]));
    // The comparison is strict, so among equally long arguments the first gives the shape: 1x3
    // followed by 3x1 yields 1x3.
    if (converted.back().count > count) {
      count = converted.back().count;
      shape = converted.back().shape;
    }
  }

  Outcome out;
  // The additional outputs are given only when exactly 15 are requested; any other nlhs gets the
  // main result alone.
  const bool allOutputs = gateway.outputs == 15 && nlhs == 15;
  const mxClassID resultClass = gateway.result == 'i' ? mxINT32_CLASS : mxDOUBLE_CLASS;
  // Numeric results fill arrays made beforehand, while text results are added in the loop as one
  // output per element.
  if (gateway.result != 's') {
    out.outputs.push_back(Value::Make(resultClass, shape));
    for (int k = 1; allOutputs && k < gateway.outputs; ++k) out.outputs.push_back(Value::Make(mxDOUBLE_CLASS, shape));
  }
  ReferenceArguments a;
  a.numbers.resize(kinds.size());
  a.integers.resize(kinds.size());
  a.texts.resize(kinds.size());
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const ConvertedArgument& c = converted[i];
      // With a count of 3 and an argument of two elements, e runs 0, 1, 1.
      const std::size_t e = k < c.count ? k : c.count - 1;
      if (kinds[i] == 'd') a.numbers[i] = c.numbers[e];
      if (kinds[i] == 'l') a.integers[i] = c.integers[e];
      if (kinds[i] == 's') a.texts[i] = c.texts[e];
    }
    // Cleared for each element, so a value the function does not set reads 0 and not that of the
    // element before.
    double outParameters[14] = {};
    const ReferenceResult r = gateway.call(a, outParameters);
    if (gateway.result == 's') {
      out.outputs.push_back(Value::Text(r.text));
    } else if (resultClass == mxINT32_CLASS) {
      out.outputs[0].SetElement(k, r.integer);
    } else {
      StoreDouble(out.outputs[0], k, r.number);
    }
    // Output 0 is the function's return value, so output j takes parameter j - 1.
    for (int j = 1; allOutputs && j < gateway.outputs; ++j) StoreDouble(out.outputs[j], k, outParameters[j - 1]);
    // Read straight after the call, before another library call could change it. The first element
    // with an error ends the loop and drops the results gathered so far, as a MATLAB error returns
    // no outputs.
    if (gateway.testsLastError && qelGETLASTERROR() != 0) {
      const char* description = qelGETLASTERRORDESCRIPTION();
      out.failed = true;
      out.error = description ? description : "";
      out.outputs.clear();
      return out;
    }
  }
  return out;
}

}  // namespace qel::mex_host
