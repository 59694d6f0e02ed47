/* A program that uses an installed UBOQEL6 the way any C or C++ program would: the header
   from include/, the library from lib/, found through CMake's find_package or through
   pkg-config. Checks a few IAPWS-IF97 values to their printed digits, the error path, and
   that an internal object keeps settings of its own; prints one line per check and exits
   with the number of failures. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "uboqel6.h"

static int failures = 0;

static void check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

/* value agrees with expected, printed with `digits` significant digits, to half a unit of
   its last digit. */
static void check_value(const char* what, double value, double expected, int digits) {
  const double unit = pow(10.0, floor(log10(fabs(expected))) - digits + 1);
  printf("%s = %.9g (IF97 %.9g)\n", what, value, expected);
  check(fabs(value - expected) <= 0.5 * unit, what);
}

int main(void) {
  struct IInternalObject* object;

  /* IAPWS-IF97 Table 5 (region 1), Table 15 (region 2), Table 7 (backward T(p,h) of region 1,
     the value of tolerance mode 0). */
  check_value("qelVPT(3 MPa, 300 K) [m3/kg]", qelVPT(3e6, 300), 1.00215168e-3, 9);
  check_value("qelHPT(3 MPa, 300 K) [J/kg]", qelHPT(3e6, 300), 1.15331273e+5, 9);
  check_value("qelWPT(3500 Pa, 300 K) [m/s]", qelWPT(3500, 300), 4.27920172e+2, 9);
  qelSETTOLERANCEMODE(0);
  check_value("qelTPH(3 MPa, 500 kJ/kg) [K]", qelTPH(3e6, 5e5), 3.91798509e+2, 9);
  qelSETTOLERANCEMODE(1);

  check(qelHPT(3e6, 200) == -1 && qelGETLASTERROR() == QEL_ERROR_OUT_OF_RANGE, "qelHPT(3 MPa, 200 K) fails with code 2");
  check(strcmp(qelGETLASTERRORDESCRIPTION(), "2. Parameters are out of range.") == 0, "and describes it");
  check(qelgMMGS("N2:1;O2:1") > 0.030006 && qelgMMGS("N2:1;O2:1") < 0.0300062, "a gas mixture by specification");

  object = qelGETINTERNALOBJECT();
  check(object != NULL, "qelGETINTERNALOBJECT");
  if (object) {
    object->lpVtbl->qelSETCHECKRANGEMODE(object, 0);
    check(object->lpVtbl->qelGETCHECKRANGEMODE(object) == 0 && qelGETCHECKRANGEMODE() == 1,
          "an internal object has settings of its own");
    object->lpVtbl->Destroy(object);
  }
  printf("%d failed\n", failures);
  return failures;
}
