// Square root without the errno branch. With the default -fmath-errno a std::sqrt of a
// negative argument must set errno, so the compiler wraps every sqrtsd in a test and a
// call to the library function; the engine never reads errno (a NaN reaches the API
// frame's result check instead), so it takes the bare instruction. Results are identical:
// sqrtsd is the correctly rounded square root, NaN for negative arguments.
#pragma once

#include <cmath>

namespace qel {

inline double Sqrt(double x) {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
  double r;
  __asm__("sqrtsd %1, %0" : "=x"(r) : "x"(x));
  return r;
#else
  return std::sqrt(x);
#endif
}

}  // namespace qel
