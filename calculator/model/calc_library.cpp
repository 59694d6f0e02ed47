// One library call with the error text it leaves.
#include "calc_library.h"

#include "calc_ids.h"
#include "calc_text.h"

namespace qelcalc {
namespace {

// Calls library functions and keeps their outcome in a CalcResult. The call is evaluated as Keep's
// argument, so the error state read in its body is the one that call left; DeriveDensity works
// from a stored volume alone.
double Keep(double value, CalcResult& result) {
  result.value = value;
  if (qelGETLASTERROR() != 0) {
    const char* description = qelGETLASTERRORDESCRIPTION();
    // Assigning a null pointer to a std::string is undefined, hence the empty text.
    result.error = description ? description : "";
  } else {
    result.error.clear();
  }
  return value;
}

}  // namespace

double CallLibrary1(LibraryFunction1 function, double a, CalcResult& result) { return Keep(function(a), result); }

double CallLibrary2(LibraryFunction2 function, double a, double b, CalcResult& result) {
  return Keep(function(a, b), result);
}

void DeriveDensity(const CalcResult& volume, CalcResult& density) {
  if (!volume.error.empty()) {
    density.error = volume.error;
  } else if (volume.value != 0) {
    density.value = 1.0 / volume.value;
    density.error.clear();
  } else {
    density.error = CalcString(IDS_DIVISION_BY_ZERO);
  }
}

}  // namespace qelcalc
