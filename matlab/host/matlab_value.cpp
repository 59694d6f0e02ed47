// MATLAB values of the test host: the table's part of MATLAB's syntax, MATLAB's class
// conversions, and the arrays of the stand-in.
#include "matlab_value.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "mx_standin.h"

namespace qel::mex_host {

namespace {

// Copies the bytes out instead of casting the pointer, since the buffer is a plain byte vector and
// reading it through a T pointer would break aliasing rules. `index` counts elements, not bytes,
// and is not checked against the buffer.
template <class T>
T Read(const std::vector<unsigned char>& bytes, std::size_t index) {
  T value;
  std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
  return value;
}

// The counterpart of Read. The buffer must already have its full size, because nothing grows here.
template <class T>
void Write(std::vector<unsigned char>& bytes, std::size_t index, T value) {
  std::memcpy(bytes.data() + index * sizeof(T), &value, sizeof(T));
}

// Takes the class and the bytes apart from a Value so that the same switch serves both `real` and
// `imag`. Cells, structs and function handles have no numeric data and end in the exception.
long double ReadElement(mxClassID classId, const std::vector<unsigned char>& bytes, std::size_t i) {
  switch (classId) {
    case mxDOUBLE_CLASS: return Read<double>(bytes, i);
    case mxSINGLE_CLASS: return Read<float>(bytes, i);
    case mxINT8_CLASS: return Read<std::int8_t>(bytes, i);
    case mxUINT8_CLASS: return Read<std::uint8_t>(bytes, i);
    case mxINT16_CLASS: return Read<std::int16_t>(bytes, i);
    case mxUINT16_CLASS: return Read<std::uint16_t>(bytes, i);
    case mxINT32_CLASS: return Read<std::int32_t>(bytes, i);
    case mxUINT32_CLASS: return Read<std::uint32_t>(bytes, i);
    case mxINT64_CLASS: return Read<std::int64_t>(bytes, i);
    case mxUINT64_CLASS: return Read<std::uint64_t>(bytes, i);
    case mxLOGICAL_CLASS: return Read<std::uint8_t>(bytes, i);
    case mxCHAR_CLASS: return Read<char16_t>(bytes, i);
    default: throw SyntaxError(std::string("no numbers in a ") + ClassName(classId));
  }
}

// The limits of an integer class.
void IntegerRange(mxClassID classId, long double& low, long double& high) {
  switch (classId) {
    case mxINT8_CLASS: low = -128.0L, high = 127.0L; return;
    case mxUINT8_CLASS: low = 0, high = 255.0L; return;
    case mxINT16_CLASS: low = -32768.0L, high = 32767.0L; return;
    case mxUINT16_CLASS:
    // Characters share the limits of uint16, so conversions to char saturate like integers,
    // although IsInteger does not count char as an integer class.
    case mxCHAR_CLASS: low = 0, high = 65535.0L; return;
    case mxINT32_CLASS: low = -2147483648.0L, high = 2147483647.0L; return;
    case mxUINT32_CLASS: low = 0, high = 4294967295.0L; return;
    case mxINT64_CLASS: low = -9223372036854775808.0L, high = 9223372036854775807.0L; return;
    case mxUINT64_CLASS: low = 0, high = 18446744073709551615.0L; return;
    default: throw SyntaxError(std::string(ClassName(classId)) + " is no integer class");
  }
}

// Relies on the enumerators from int8 to uint64 being consecutive, with only integer classes
// between them.
bool IsInteger(mxClassID c) { return c >= mxINT8_CLASS && c <= mxUINT64_CLASS; }

// Applies the class's conversion rule to one number. Casts, arithmetic and literals all store
// through here, so rounding and saturation are decided in this one place.
void WriteElement(mxClassID classId, std::vector<unsigned char>& bytes, std::size_t i, long double v) {
  if (classId == mxDOUBLE_CLASS) return Write<double>(bytes, i, static_cast<double>(v));
  if (classId == mxSINGLE_CLASS) return Write<float>(bytes, i, static_cast<float>(v));
  if (classId == mxLOGICAL_CLASS) {
    if (std::isnan(v)) throw SyntaxError("NaN cannot be logical");
    // Tests against zero without rounding first: 0.3 becomes true, where the integer path would
    // round it to 0.
    return Write<std::uint8_t>(bytes, i, v != 0);
  }
  long double low, high;
  IntegerRange(classId, low, high);
  // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN has to be
  // replaced here because it would pass both comparisons below unchanged.
  long double r = std::isnan(v) ? 0.0L : std::round(v);
  // The clamp must come before the casts, since converting an out-of-range floating value to an
  // integer type is undefined. For uint8, 300 becomes 255 and -1 becomes 0; infinities end at the
  // limits too.
  if (r < low) r = low;
  if (r > high) r = high;
  switch (classId) {
    case mxINT8_CLASS: return Write<std::int8_t>(bytes, i, static_cast<std::int8_t>(r));
    case mxUINT8_CLASS: return Write<std::uint8_t>(bytes, i, static_cast<std::uint8_t>(r));
    case mxINT16_CLASS: return Write<std::int16_t>(bytes, i, static_cast<std::int16_t>(r));
    case mxUINT16_CLASS: return Write<std::uint16_t>(bytes, i, static_cast<std::uint16_t>(r));
    case mxCHAR_CLASS: return Write<char16_t>(bytes, i, static_cast<char16_t>(r));
    case mxINT32_CLASS: return Write<std::int32_t>(bytes, i, static_cast<std::int32_t>(r));
    case mxUINT32_CLASS: return Write<std::uint32_t>(bytes, i, static_cast<std::uint32_t>(r));
    case mxINT64_CLASS: return Write<std::int64_t>(bytes, i, static_cast<std::int64_t>(r));
    // Only uint64 gets this far, as IntegerRange has already thrown for the classes not listed.
    default: return Write<std::uint64_t>(bytes, i, static_cast<std::uint64_t>(r));
  }
}

// Brings dimensions to one normal form: at least two, and no trailing ones after the second. {5}
// becomes {5, 1} and {2, 3, 1, 1} becomes {2, 3}, while {2, 1, 3} stays. Shapes are compared as
// plain vectors elsewhere, so 2x3 and 2x3x1 would differ without this.
std::vector<std::size_t> Trimmed(std::vector<std::size_t> dimensions) {
  while (dimensions.size() < 2) dimensions.push_back(1);
  while (dimensions.size() > 2 && dimensions.back() == 1) dimensions.pop_back();
  return dimensions;
}

// One table for both directions: ClassByName looks up the name and ClassName the class. An entry
// here also makes its name a one-argument cast in the parser.
const struct {
  const char* name;
  mxClassID classId;
} kClasses[] = {
    {"cell", mxCELL_CLASS},     {"struct", mxSTRUCT_CLASS}, {"logical", mxLOGICAL_CLASS}, {"char", mxCHAR_CLASS},
    {"double", mxDOUBLE_CLASS}, {"single", mxSINGLE_CLASS}, {"int8", mxINT8_CLASS},       {"uint8", mxUINT8_CLASS},
    {"int16", mxINT16_CLASS},   {"uint16", mxUINT16_CLASS}, {"int32", mxINT32_CLASS},     {"uint32", mxUINT32_CLASS},
    {"int64", mxINT64_CLASS},   {"uint64", mxUINT64_CLASS}, {"function_handle", mxFUNCTION_CLASS},
};

// Leaves `classId` untouched when the name is not found, so callers must test the result before
// using it. The match is case-sensitive.
bool ClassByName(const std::string& name, mxClassID& classId) {
  for (const auto& c : kClasses) {
    if (name == c.name) {
      classId = c.classId;
      return true;
    }
  }
  return false;
}

// The class of a concatenation or a sum: an integer class wins over double and single,
// single over double; two different integer classes or non-numbers do not mix.
mxClassID CombinedClass(mxClassID a, mxClassID b) {
  // Equal classes pass whatever they are, which is how two char arrays can be joined; callers
  // refuse the classes they cannot handle.
  if (a == b) return a;
  const bool numbersA = a >= mxDOUBLE_CLASS && a <= mxUINT64_CLASS;
  const bool numbersB = b >= mxDOUBLE_CLASS && b <= mxUINT64_CLASS;
  // Logical and char lie outside the numeric range, so they mix with nothing but themselves: ['a'
  // 65] is refused.
  if (numbersA && numbersB && !(IsInteger(a) && IsInteger(b))) {
    if (IsInteger(a) || IsInteger(b)) return IsInteger(a) ? a : b;
    // The classes differ and neither is an integer, so one is double and the other single.
    return mxSINGLE_CLASS;
  }
  throw SyntaxError(std::string("cannot combine ") + ClassName(a) + " and " + ClassName(b));
}

// Elements side by side (`horizontal`) or one above the other, as [a b] and [a; b] do.
Value Concatenate(const std::vector<Value>& parts, bool horizontal) {
  // Holds pointers into `parts`, which outlives them. Only 0x0 parts are left out, so they affect
  // neither the fit nor the class; a 1x0 part stays and must fit.
  std::vector<const Value*> kept;
  for (const Value& p : parts)
    if (!(p.dimensions.size() == 2 && p.dimensions[0] == 0 && p.dimensions[1] == 0)) kept.push_back(&p);
  // With nothing but 0x0 parts the first one gives the class, so ['' ''] stays char; with no parts
  // at all the result is a double [].
  if (kept.empty()) return Value::Make(parts.empty() ? mxDOUBLE_CLASS : parts[0].classId, {0, 0});
  // A single part is returned as it is, before the checks below, so a cell array or an array of
  // more than two dimensions may stand alone in brackets.
  if (kept.size() == 1) return *kept[0];
  // A first pass settles the class, the complexity and the total length, because the result must
  // be allocated before anything is copied. `across` is the extent all parts share, `along` the
  // sum of the others.
  mxClassID classId = kept[0]->classId;
  bool complex = false;
  std::size_t along = 0;
  const std::size_t across = kept[0]->dimensions[horizontal ? 0 : 1];
  for (const Value* p : kept) {
    if (p->dimensions.size() != 2 || p->dimensions[horizontal ? 0 : 1] != across || p->classId == mxCELL_CLASS)
      throw SyntaxError("the parts of a concatenation do not fit");
    classId = CombinedClass(classId, p->classId);
    complex = complex || p->complex;
    along += p->dimensions[horizontal ? 1 : 0];
  }
  Value out = Value::Make(classId, horizontal ? std::vector<std::size_t>{across, along}
                                              : std::vector<std::size_t>{along, across});
  if (complex) {
    out.complex = true;
    // Real parts among complex ones write no imaginary elements, so theirs keep these zeros.
    out.imag.assign(out.real.size(), 0);
  }
  std::size_t offset = 0;
  for (const Value* p : kept) {
    // Conversion to the common class happens per part, with its rounding: [int8(1) 2.5] gives the
    // int8 values 1 and 3.
    const Value part = Cast(*p, classId);
    const std::size_t rows = part.dimensions[0], columns = part.dimensions[1];
    for (std::size_t j = 0; j < columns; ++j) {
      for (std::size_t i = 0; i < rows; ++i) {
        // Both targets are column-major. Side by side, whole columns are appended; one above the
        // other, each column is filled in pieces. For [1 2; 3 4] the second row has offset 1 and
        // `along` is 2, so 3 goes to index 1 and 4 to index 1 + 1 * 2 = 3, which stores 1, 3, 2,
        // 4.
        const std::size_t to = horizontal ? i + (offset + j) * across : (offset + i) + j * along;
        const std::size_t from = i + j * rows;
        out.SetElement(to, part.Element(from));
        if (part.complex) out.SetElement(to, ReadElement(classId, part.imag, from), true);
      }
    }
    offset += horizontal ? columns : rows;
  }
  return out;
}

// A one-element operand is applied to every element of the other; otherwise the shapes must match
// exactly. The sum is formed in double and then stored by the result class's rule, so int8(100) +
// 100 is 200 and saturates to 127.
Value Arithmetic(const Value& a, const Value& b, bool subtract) {
  if (!a.IsNumeric() || !b.IsNumeric() || a.complex || b.complex) throw SyntaxError("+ and - take real numbers");
  // The result takes the shape of the operand that is not a single element, so a number plus an
  // empty array is empty.
  const Value& shape = a.Count() == 1 ? b : a;
  if (a.Count() != 1 && b.Count() != 1 && a.dimensions != b.dimensions) throw SyntaxError("+ and - of unlike sizes");
  Value out = Value::Make(CombinedClass(a.classId, b.classId), shape.dimensions);
  for (std::size_t i = 0; i < out.Count(); ++i) {
    const double x = static_cast<double>(a.Element(a.Count() == 1 ? 0 : i));
    const double y = static_cast<double>(b.Element(b.Count() == 1 ? 0 : i));
    out.SetElement(i, subtract ? x - y : x + y);
  }
  return out;
}

// Negation goes through SetElement and therefore saturates: -int8(-128) gives 127, and negating an
// unsigned value gives 0. For floating classes the sign of zero is kept, so -0 differs from 0 in
// its bits.
Value Negated(const Value& a) {
  if (!a.IsNumeric()) throw SyntaxError("- takes numbers");
  Value out = a;
  for (std::size_t i = 0; i < a.Count(); ++i) {
    out.SetElement(i, -a.Element(i));
    if (a.complex) out.SetElement(i, -ReadElement(a.classId, a.imag, i), true);
  }
  return out;
}

std::size_t SizeArgument(const Value& v) {
  // NaN is refused by the last comparison, since it is unequal to its own floor.
  if (!v.IsNumeric() || v.Count() != 1 || v.Element(0) < 0 || v.Element(0) != std::floor(v.Element(0)))
    throw SyntaxError("a size must be a whole number");
  return static_cast<std::size_t>(v.Element(0));
}

std::string TextArgument(const Value& v) {
  if (v.classId != mxCHAR_CLASS) throw SyntaxError("a text expected");
  std::string text;
  for (char16_t c : v.Text()) text.push_back(static_cast<char>(c));
  return text;
}

// The parser of the table's values: one expression, or the contents of a cell literal.
class Parser {
 public:
  // Keeps references only, so the text and the variables must outlive the parser. Parsing descends
  // from Sum through Unary to Primary, which returns to Sum for parentheses and call arguments,
  // and all of them advance the shared `m_pos`.
  Parser(const std::string& text, const Variables& variables) : m_text(text), m_variables(variables) {}

  Value Whole() {
    Value v = Sum(false);
    End();
    return v;
  }

  std::vector<Value> Arguments() {
    // The end of the text stands in for the closing brace, since Peek reports '\0' there. Elements
    // are thus split by the blank rules of a cell literal, and "1 -2" is two arguments.
    std::vector<std::vector<Value>> rows = List('\0');
    End();
    // Any semicolon opens a second row, even a trailing one, and is refused here.
    if (rows.size() > 1) throw SyntaxError("arguments in one row");
    return rows.empty() ? std::vector<Value>{} : rows[0];
  }

 private:
  // Returns '\0' past the end, so callers can look ahead without checking the length.
  char Peek(std::size_t ahead = 0) const {
    return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
  }
  bool SkipBlanks() {
    const std::size_t start = m_pos;
    while (Peek() == ' ' || Peek() == '\t') ++m_pos;
    return m_pos > start;
  }
  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++m_pos;
  }
  void End() {
    SkipBlanks();
    if (m_pos != m_text.size()) Fail("unexpected text");
  }
  // The column is counted from 1 and marks how far the parser had read when the problem was
  // noticed. For a function call that is just behind its closing parenthesis.
  [[noreturn]] void Fail(const std::string& what) const {
    throw SyntaxError(what + " at column " + std::to_string(m_pos + 1) + " of \"" + m_text + "\"");
  }

  // a + b and a - b; inside brackets and braces a blank before a sign that is not followed
  // by a blank starts the next element instead ([1 -2] has two elements).
  Value Sum(bool inList) {
    // Operators are applied as they are read, so they group from the left: 5 - 2 - 1 is 2.
    Value left = Unary();
    for (;;) {
      const std::size_t before = m_pos;
      const bool blank = SkipBlanks();
      const char c = Peek();
      // In a list, [1 - 2] and [1-2] are one element, -1, but in [1 -2] the minus has a blank
      // before it and none after it, so the sum ends at 1 and the list reads -2 next. Parentheses
      // and call arguments parse with `inList` false, so [(1 -2)] is one element again.
      if ((c != '+' && c != '-') || (inList && blank && Peek(1) != ' ' && Peek(1) != '\t')) {
        // Gives back the blanks already skipped, leaving the position right behind the operand.
        m_pos = before;
        return left;
      }
      ++m_pos;
      left = Arithmetic(left, Unary(), c == '-');
    }
  }

  // A sign applies to the finished operand, after any cast: -int8(128) first saturates to 127 and
  // gives -127, while int8(-128) gives -128. Repeated signs are handled by recursion.
  Value Unary() {
    SkipBlanks();
    if (Peek() == '-') {
      ++m_pos;
      return Negated(Unary());
    }
    if (Peek() == '+') {
      ++m_pos;
      return Unary();
    }
    return Primary();
  }

  Value Primary() {
    SkipBlanks();
    const char c = Peek();
    // A dot starts a number only when a digit follows, so NumberLiteral can count on strtod
    // finding one.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(Peek(1)))))
      return NumberLiteral();
    if (c == '\'') return TextLiteral();
    if (c == '[' || c == '{') {
      ++m_pos;
      std::vector<std::vector<Value>> rows = List(c == '[' ? ']' : '}');
      return c == '[' ? MatrixOf(rows) : CellOf(rows);
    }
    if (c == '(') {
      ++m_pos;
      Value v = Sum(false);
      Expect(')');
      return v;
    }
    if (c == '$') {
      ++m_pos;
      const std::string name = Name();
      auto found = m_variables.find(name);
      if (found == m_variables.end()) Fail("no value kept as $" + name);
      return found->second;
    }
    if (c == '@') {
      ++m_pos;
      // The name must be present but is not kept: a function handle carries only its class and its
      // 1x1 shape, so all handles look alike.
      Name();
      return Value::Make(mxFUNCTION_CLASS, {1, 1});
    }
    const std::string name = Name();
    // No blanks are skipped before this test. A parenthesis makes a call only directly behind the
    // name, and "zeros (2)" ends as an unknown name.
    if (Peek() == '(') {
      ++m_pos;
      std::vector<Value> args;
      SkipBlanks();
      if (Peek() != ')') {
        for (;;) {
          args.push_back(Sum(false));
          SkipBlanks();
          if (Peek() != ',') break;
          ++m_pos;
        }
      }
      Expect(')');
      return Function(name, args);
    }
    if (name == "true" || name == "false") {
      Value v = Value::Make(mxLOGICAL_CLASS, {1, 1});
      v.SetElement(0, name == "true");
      return v;
    }
    if (name == "NaN") return Value::Number(std::numeric_limits<double>::quiet_NaN());
    if (name == "Inf") return Value::Number(std::numeric_limits<double>::infinity());
    Fail("unknown name " + name);
  }

  std::string Name() {
    const std::size_t start = m_pos;
    while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_') ++m_pos;
    if (m_pos == start) Fail("a value expected");
    return m_text.substr(start, m_pos - start);
  }

  Value NumberLiteral() {
    const char* start = m_text.c_str() + m_pos;
    char* end = nullptr;
    // The sign has been taken by Unary, but an exponent's sign belongs to the number: 1e-3 is read
    // whole and never reaches Sum as a subtraction. The text is null-terminated, so strtod stops
    // at its end at the latest.
    const double v = std::strtod(start, &end);
    m_pos += static_cast<std::size_t>(end - start);
    return Value::Number(v);
  }

  Value TextLiteral() {
    ++m_pos;
    std::u16string text;
    for (;;) {
      if (m_pos >= m_text.size()) Fail("unterminated text");
      const char c = m_text[m_pos++];
      if (c == '\'') {
        // A doubled quote stands for one quote in the text, so 'it''s' yields it's; a single one
        // ends the literal.
        if (Peek() != '\'') break;
        ++m_pos;
      }
      // Each byte becomes one UTF-16 unit without decoding. Going through unsigned char keeps
      // bytes from 0x80 up at 0x80 to 0xFF, where a signed char would be sign-extended.
      text.push_back(static_cast<unsigned char>(c));
    }
    // Value::Text would give 1x0 here. The literal '' is 0x0, the shape that Concatenate leaves
    // out.
    if (text.empty()) return Value::Make(mxCHAR_CLASS, {0, 0});
    return Value::Text(text);
  }

  // The rows of a bracket or brace up to `close` ('\0': the end of the text).
  std::vector<std::vector<Value>> List(char close) {
    // Starts with one open row. Each round consumes at least one character or throws, so the loop
    // ends.
    std::vector<std::vector<Value>> rows(1);
    for (;;) {
      SkipBlanks();
      const char c = Peek();
      // Must come before the test for '\0' below, because with `close` equal to '\0' the end of
      // the text is the regular end and there is no character to step over.
      if (c == close) {
        if (close) ++m_pos;
        break;
      }
      if (c == '\0') Fail(std::string("'") + close + "' expected");
      if (c == ';') {
        ++m_pos;
        rows.emplace_back();
      } else if (c == ',') {
        ++m_pos;
      } else {
        rows.back().push_back(Sum(true));
      }
    }
    // Turns the one untouched row into no rows, so that [] and {} are told apart from a literal
    // with content.
    if (rows.size() == 1 && rows[0].empty()) rows.clear();
    return rows;
  }

  // Joins each row side by side, then the rows one above the other. The empty row after a trailing
  // semicolon, as in [1 2;], becomes a 0x0 part and drops out of the second step.
  static Value MatrixOf(const std::vector<std::vector<Value>>& rows) {
    std::vector<Value> joined;
    for (const auto& row : rows) joined.push_back(Concatenate(row, true));
    return Concatenate(joined, false);
  }

  Value CellOf(const std::vector<std::vector<Value>>& rows) const {
    if (rows.empty()) return Value::Make(mxCELL_CLASS, {0, 0});
    // Elements are kept separate, so they may be of any class and size; only their number per row
    // must agree.
    const std::size_t columns = rows[0].size();
    for (const auto& row : rows)
      if (row.size() != columns) Fail("the rows of a cell array differ in length");
    Value out = Value::Make(mxCELL_CLASS, {rows.size(), columns});
    // Rows come in reading order but cells are stored by column: in {1 2; 3 4} the 2 has i = 0 and
    // j = 1 and goes to index 2.
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < columns; ++j) out.cells[i + j * rows.size()] = rows[i][j];
    return out;
  }

  Value Function(const std::string& name, const std::vector<Value>& args) const {
    mxClassID classId;
    // A class name with exactly one argument is a cast; struct() has none and is handled further
    // down.
    if (ClassByName(name, classId) && args.size() == 1) {
      if (classId == mxCHAR_CLASS && args[0].classId == mxCHAR_CLASS) return args[0];
      return Cast(args[0], classId);
    }
    if (name == "complex" && args.size() == 2) {
      // Both parts need one class, since they share `classId` in the result. The value stays
      // marked complex even when every imaginary element is zero, and a single number is not
      // spread over an array.
      const mxClassID c = CombinedClass(args[0].classId, args[1].classId);
      Value real = Cast(args[0], c), imag = Cast(args[1], c);
      if (real.dimensions != imag.dimensions) Fail("complex of unlike sizes");
      real.complex = true;
      real.imag = imag.real;
      return real;
    }
    if (name == "reshape" && args.size() >= 2) {
      Value out = args[0];
      std::vector<std::size_t> dims;
      std::size_t count = 1;
      for (std::size_t k = 1; k < args.size(); ++k) {
        dims.push_back(SizeArgument(args[k]));
        count *= dims.back();
      }
      // The elements are already in column order, so only the shape changes and the bytes stay.
      // Their number must therefore match exactly.
      if (count != out.Count()) Fail("reshape to another number of elements");
      out.dimensions = Trimmed(dims);
      return out;
    }
    if (name == "zeros" && !args.empty()) {
      std::vector<std::size_t> dims;
      for (const Value& a : args) dims.push_back(SizeArgument(a));
      // One size means a square: zeros(3) is 3x3, whereas reshape with one size gives a column.
      if (dims.size() == 1) dims.push_back(dims[0]);
      return Value::Make(mxDOUBLE_CLASS, Trimmed(dims));
    }
    if (name == "sparse" && args.size() == 1 && (args[0].classId == mxDOUBLE_CLASS || args[0].classId == mxLOGICAL_CLASS)) {
      Value out = args[0];
      // Only the mark is set; the elements remain stored in full.
      out.sparse = true;
      return out;
    }
    if (name == "struct" && args.empty()) return Value::Make(mxSTRUCT_CLASS, {1, 1});
    if ((name == "intmin" || name == "intmax") && args.size() == 1) {
      if (!ClassByName(TextArgument(args[0]), classId) || !IsInteger(classId)) Fail("no integer class");
      long double low, high;
      IntegerRange(classId, low, high);
      Value out = Value::Make(classId, {1, 1});
      out.SetElement(0, name == "intmin" ? low : high);
      return out;
    }
    Fail("unknown function " + name + " of " + std::to_string(args.size()) + " arguments");
  }

  const std::string& m_text;
  const Variables& m_variables;
  std::size_t m_pos = 0;
};

}  // namespace


const char* ClassName(mxClassID classId) {
  for (const auto& c : kClasses)
    if (c.classId == classId) return c.name;
  return "unknown";
}

// One zero dimension makes the array empty, whatever the others are.
std::size_t Value::Count() const {
  std::size_t n = 1;
  for (std::size_t d : dimensions) n *= d;
  return n;
}

long double Value::Element(std::size_t index) const { return ReadElement(classId, real, index); }

// Signed classes are sign-extended to 64 bits: int8(-1) gives all bits set, uint8(255) gives 255.
std::uint64_t Value::Bits(std::size_t index) const {
  switch (classId) {
    case mxINT8_CLASS: return static_cast<std::uint64_t>(static_cast<std::int64_t>(Read<std::int8_t>(real, index)));
    case mxUINT8_CLASS: return Read<std::uint8_t>(real, index);
    case mxINT16_CLASS: return static_cast<std::uint64_t>(static_cast<std::int64_t>(Read<std::int16_t>(real, index)));
    case mxUINT16_CLASS: return Read<std::uint16_t>(real, index);
    case mxINT32_CLASS: return static_cast<std::uint64_t>(static_cast<std::int64_t>(Read<std::int32_t>(real, index)));
    case mxUINT32_CLASS: return Read<std::uint32_t>(real, index);
    case mxINT64_CLASS: return static_cast<std::uint64_t>(Read<std::int64_t>(real, index));
    case mxUINT64_CLASS: return Read<std::uint64_t>(real, index);
    default: throw SyntaxError(std::string(ClassName(classId)) + " is no integer class");
  }
}

std::u16string Value::Text() const {
  std::u16string text(Count(), u'\0');
  if (!text.empty()) std::memcpy(text.data(), real.data(), text.size() * sizeof(char16_t));
  return text;
}

// The elements start as zero bytes. Classes with element size 0 (cell, struct, function handle)
// get an empty `real`, and new cells are default Values, that is 0x0 doubles. `imag` is left
// empty, so whoever sets `complex` must also size it like `real`.
Value Value::Make(mxClassID classId, std::vector<std::size_t> dimensions) {
  Value v;
  v.classId = classId;
  v.dimensions = Trimmed(std::move(dimensions));
  v.real.assign(v.Count() * QelMxElementSize(classId), 0);
  if (classId == mxCELL_CLASS) v.cells.resize(v.Count());
  return v;
}

Value Value::Number(double value) {
  Value v = Make(mxDOUBLE_CLASS, {1, 1});
  v.SetElement(0, value);
  return v;
}

Value Value::Text(const std::u16string& text) {
  Value v = Make(mxCHAR_CLASS, {1, text.size()});
  if (!text.empty()) std::memcpy(v.real.data(), text.data(), text.size() * sizeof(char16_t));
  return v;
}

// Writing an imaginary element requires `imag` to have been sized before.
void Value::SetElement(std::size_t index, long double value, bool imaginary) {
  WriteElement(classId, imaginary ? imag : real, index, value);
}

Value Cast(const Value& value, mxClassID classId) {
  if (value.classId == classId) return value;
  if (value.classId == mxCELL_CLASS || value.classId == mxSTRUCT_CLASS || value.classId == mxFUNCTION_CLASS ||
      classId == mxCELL_CLASS || classId == mxSTRUCT_CLASS || classId == mxFUNCTION_CLASS)
    throw SyntaxError(std::string("no conversion of ") + ClassName(value.classId) + " to " + ClassName(classId));
  Value out = Value::Make(classId, value.dimensions);
  out.complex = value.complex;
  // Sized from the new class and not copied, since the element width may change: double to single
  // goes from 8 to 4 bytes per element.
  if (value.complex) out.imag.assign(out.real.size(), 0);
  for (std::size_t i = 0; i < value.Count(); ++i) {
    out.SetElement(i, value.Element(i));
    if (value.complex) out.SetElement(i, ReadElement(value.classId, value.imag, i), true);
  }
  return out;
}

// The parser is a temporary that lives until the result has been returned, so its references to
// the text and the variables stay valid throughout.
Value Evaluate(const std::string& text, const Variables& variables) { return Parser(text, variables).Whole(); }

std::vector<Value> EvaluateArguments(const std::string& text, const Variables& variables) {
  return Parser(text, variables).Arguments();
}

bool Equal(const Value& a, const Value& b) {
  if (a.classId != b.classId || a.dimensions != b.dimensions) return false;
  if (a.classId == mxCELL_CLASS) {
    for (std::size_t i = 0; i < a.cells.size(); ++i)
      if (!Equal(a.cells[i], b.cells[i])) return false;
    return true;
  }
  // Structs and function handles hold no elements to compare, so class and shape decide; reading
  // an element would throw.
  if (QelMxElementSize(a.classId) == 0) return true;
  for (std::size_t i = 0; i < a.Count(); ++i) {
    const long double x = a.Element(i), y = b.Element(i);
    if (!(x == y || (std::isnan(x) && std::isnan(y)))) return false;
    // A missing imaginary part counts as zero, so complex(1, 0) equals 1 here but is not Identical
    // to it. The sparse mark is not compared either.
    const long double xi = a.complex ? ReadElement(a.classId, a.imag, i) : 0;
    const long double yi = b.complex ? ReadElement(b.classId, b.imag, i) : 0;
    if (!(xi == yi || (std::isnan(xi) && std::isnan(yi)))) return false;
  }
  return true;
}

// Compares stored bytes, so 0 and -0 differ although Equal accepts them, and NaNs match only with
// the same bits.
bool Identical(const Value& a, const Value& b) {
  if (a.classId != b.classId || a.dimensions != b.dimensions || a.complex != b.complex || a.sparse != b.sparse ||
      a.real != b.real || a.imag != b.imag || a.cells.size() != b.cells.size())
    return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (!Identical(a.cells[i], b.cells[i])) return false;
  return true;
}

std::string Describe(const Value& value) {
  std::ostringstream out;
  out << ClassName(value.classId) << (value.complex ? " complex" : "") << " [";
  for (std::size_t d = 0; d < value.dimensions.size(); ++d) out << (d ? "x" : "") << value.dimensions[d];
  out << "]";
  if (value.classId == mxCHAR_CLASS) {
    out << " '";
    // Units outside ASCII are shown as '?', which keeps the description printable on one-byte
    // output.
    for (char16_t c : value.Text()) out << (c < 0x80 ? static_cast<char>(c) : '?');
    out << "'";
  } else if (value.classId == mxCELL_CLASS) {
    out << " {";
    // Cells are described recursively, and only the first six at each level.
    for (std::size_t i = 0; i < value.cells.size() && i < 6; ++i) out << (i ? ", " : "") << Describe(value.cells[i]);
    out << "}";
  } else if (QelMxElementSize(value.classId) > 0) {
    // Seventeen significant digits tell any two different doubles apart; 0.1 prints as
    // 0.10000000000000001. Only real parts are listed, with complex values marked by the word in
    // front.
    out.precision(17);
    out << " (";
    for (std::size_t i = 0; i < value.Count() && i < 12; ++i)
      out << (i ? " " : "") << static_cast<double>(value.Element(i));
    if (value.Count() > 12) out << " ...";
    out << ")";
  }
  return out.str();
}

mxArray* ToArray(const Value& value) {
  const std::vector<mwSize> dims(value.dimensions.begin(), value.dimensions.end());
  mxArray* array = QelMxCreateArray(value.classId, dims.size(), dims.data(), value.complex, value.sparse);
  if (value.classId == mxCELL_CLASS) {
    // Each element is built as an array of its own and handed to the cell, so the caller has only
    // the outermost array to release.
    for (std::size_t i = 0; i < value.cells.size(); ++i) QelMxSetCell(array, i, ToArray(value.cells[i]));
  } else if (!value.real.empty()) {
    // Value and array use the same column-major layout, so the bytes are copied in one piece.
    // `imag` must be as long as `real` for a complex value.
    std::memcpy(mxGetData(array), value.real.data(), value.real.size());
    if (value.complex) std::memcpy(QelMxGetImagData(array), value.imag.data(), value.imag.size());
  }
  return array;
}

// Makes a deep copy and leaves the array and its ownership as they were.
Value FromArray(const mxArray* array) {
  const mwSize* dims = mxGetDimensions(array);
  Value v = Value::Make(mxGetClassID(array),
                        std::vector<std::size_t>(dims, dims + mxGetNumberOfDimensions(array)));
  v.sparse = mxIsSparse(array);
  if (v.classId == mxCELL_CLASS) {
    for (std::size_t i = 0; i < v.cells.size(); ++i) {
      const mxArray* element = mxGetCell(array, i);
      // An element never set is null and stays the 0x0 double that Make put there.
      if (element) v.cells[i] = FromArray(element);
    }
  } else if (!v.real.empty()) {
    std::memcpy(v.real.data(), mxGetData(array), v.real.size());
    if (QelMxIsComplex(array)) {
      v.complex = true;
      v.imag.resize(v.real.size());
      std::memcpy(v.imag.data(), QelMxGetImagData(array), v.imag.size());
    }
  }
  return v;
}

}  // namespace qel::mex_host
