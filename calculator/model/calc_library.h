// The calculator's calls of the library's exported functions.
#ifndef QELCALC_CALC_LIBRARY_H
#define QELCALC_CALC_LIBRARY_H

#include "calc_state.h"
#include "uboqel6.h"

namespace qelcalc {

using LibraryFunction1 = double(QEL_CALL*)(double);
using LibraryFunction2 = double(QEL_CALL*)(double, double);

// Calls one library function and stores its result with its error text: a copy of
// qelGETLASTERRORDESCRIPTION when qelGETLASTERROR is nonzero right after the call, else
// empty. The result (-1 on failure) is stored in either case and returned.
double CallLibrary1(LibraryFunction1 function, double a, CalcResult& result);
double CallLibrary2(LibraryFunction2 function, double a, double b, CalcResult& result);

// The density from the specific volume: the volume's error when it has one, else 1/v, and
// "Error: division by zero." for v = 0. An earlier density value is kept with an error.
void DeriveDensity(const CalcResult& volume, CalcResult& density);

}  // namespace qelcalc

#endif
