// Texts of the calculator: its string table, number reading and the significant-digit
// formatting of shown values. All texts are 8-bit, in the ANSI code page of the process
// (natively: Windows-1252, the code page of a Western Windows installation).
#ifndef QELCALC_CALC_TEXT_H
#define QELCALC_CALC_TEXT_H

#include <string>

namespace qelcalc {

// The string of the calculator's string table with this id, in the ANSI code page; the
// empty text when there is none.
std::string CalcString(int id);

// The same string as it stands in the table, UTF-8; nullptr when there is none.
const char* CalcStringUtf8(int id);

// The number at the start of the text, read with '.' as decimal point: leading blanks,
// an optional sign, digits with an optional fraction and an optional exponent; 0 when the
// text does not start with a number. Never fails: what follows the number is ignored,
// and a number beyond the range of a double reads as an infinity of its sign.
double ReadNumber(const std::string& text);

// An input edit's text read as ReadNumber after every ',' became '.'.
double ReadInputNumber(const std::string& text);

// The classic gcvt conversion of x to `digits` significant digits: fixed notation when
// the decimal exponent e of x satisfies -1 <= e <= digits - 1, exponential notation
// ("1.235e+004", at least three exponent digits) otherwise; trailing zeros of the
// fraction are removed but its decimal point stays ("100." for 100 at 4 digits, "0.5" for
// 0.5). digits is taken within 1..17. A text that does not fit the conversion buffer of
// 349 characters gives the empty text; infinities and NaN give "INF", "-INF" and "NAN".
std::string FormatSignificant(double x, int digits);

// Whether two texts are equal, compared case-insensitively character by character in the
// ANSI code page (multi-byte aware on Windows).
bool EqualNoCase(const std::string& a, const std::string& b);

// The text with every occurrence of `from` replaced by `to`, left to right, each
// replacement skipping what it wrote.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

}  // namespace qelcalc

#endif
