// MATLAB values of the test host: the arguments and expected results of the table of cases,
// written in a small part of MATLAB's syntax, and the arrays a plug-in returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mx_interface.h"

namespace qel::mex_host {

// A value of the table that the host cannot read.
class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Value {
  mxClassID classId = mxDOUBLE_CLASS;
  std::vector<std::size_t> dimensions{0, 0};
  // Elements of the class's type, column by column (double, float, the integer types,
  // bool for logical, UTF-16 units for char); cells in `cells`.
  std::vector<unsigned char> real, imag;
  std::vector<Value> cells;
  bool complex = false;
  bool sparse = false;

  std::size_t Count() const;
  bool IsNumeric() const { return classId >= mxDOUBLE_CLASS && classId <= mxUINT64_CLASS; }
  // Element `index` (its real part) as an exact number: long double holds every value of
  // every class (64-bit integers included).
  long double Element(std::size_t index) const;
  // The raw element, for the integer classes.
  std::uint64_t Bits(std::size_t index) const;
  std::u16string Text() const;  // the characters of a char array, column by column

  static Value Make(mxClassID classId, std::vector<std::size_t> dimensions);
  static Value Number(double value);
  static Value Text(const std::u16string& text);  // a 1 x n char row
  void SetElement(std::size_t index, long double value, bool imaginary = false);
};

const char* ClassName(mxClassID classId);

// MATLAB's conversion of `value` to the class `classId`: integers rounded half away from
// zero and saturated (NaN to 0), single rounded to nearest.
Value Cast(const Value& value, mxClassID classId);

// Evaluates a value of the table: numbers, 'text', [matrices], {cells}, the casts
// (double, single, int8 ... uint64, char), complex, reshape, zeros, sparse, struct(), @f,
// intmin/intmax, true/false, NaN/Inf, unary minus, + and -, and $name for a kept value.
// MATLAB's rules for blanks inside brackets and braces hold.
using Variables = std::map<std::string, Value>;
Value Evaluate(const std::string& text, const Variables& variables);
// The elements of "{text}": the arguments of a call.
std::vector<Value> EvaluateArguments(const std::string& text, const Variables& variables);

// Same class, shape and values (NaN equal to NaN), as MATLAB's isequaln with the class.
bool Equal(const Value& a, const Value& b);
// Same class and shape and the same bytes: equal bit for bit.
bool Identical(const Value& a, const Value& b);
std::string Describe(const Value& value);

// The host's arrays of a value (built with the stand-in, owned by the caller), and the
// value of an array.
mxArray* ToArray(const Value& value);
Value FromArray(const mxArray* array);

}  // namespace qel::mex_host
