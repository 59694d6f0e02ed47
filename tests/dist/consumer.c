/* A program as a user of the library writes it: plain C, the public header, linked against
   the delivered import library (Windows) or shared library (Linux) and nothing else. It
   prints a handful of IAPWS-IF97 states, one per line:
     <check equation> <quantity> <first input> <second input or -> <value>
   which check_consumer.py compares with the published check values. */
#include <stdio.h>

#include "uboqel6.h"

typedef double(QEL_CALL* OfTwo)(double, double);
typedef double(QEL_CALL* OfOne)(double);

struct TwoInputState {
  const char* equation;
  const char* quantity;
  OfTwo function;
  double a, b;
};

struct OneInputState {
  const char* equation;
  const char* quantity;
  OfOne function;
  double a;
};

int main(void) {
  const struct TwoInputState two[] = {
      {"region1_pT", "v", qelVPT, 3e6, 300},       {"region1_pT", "h", qelHPT, 80e6, 300},
      {"region1_pT", "w", qelWPT, 3e6, 500},       {"region2_pT", "s", qelSPT, 3500, 700},
      {"region2_pT", "cp", qelCPPT, 30e6, 700},    {"region5_pT", "h", qelHPT, 30e6, 2000},
      {"region3_rhoT", "p", qelP3RT, 500, 650},    {"metastable_pT", "w", qelWMSPT, 1e6, 450},
  };
  const struct OneInputState one[] = {
      {"psat_T", "p", qelPST, 500},
      {"Tsat_p", "T", qelTSP, 1e6},
  };
  unsigned i;
  int failed = 0;
  printf("# library version %g\n", qelGETQELVERSION());
  for (i = 0; i < sizeof two / sizeof two[0]; ++i) {
    const double value = two[i].function(two[i].a, two[i].b);
    printf("%s %s %.17g %.17g %.17g\n", two[i].equation, two[i].quantity, two[i].a, two[i].b, value);
    failed |= qelGETLASTERROR() != 0;
  }
  for (i = 0; i < sizeof one / sizeof one[0]; ++i) {
    const double value = one[i].function(one[i].a);
    printf("%s %s %.17g - %.17g\n", one[i].equation, one[i].quantity, one[i].a, value);
    failed |= qelGETLASTERROR() != 0;
  }
  if (failed) printf("# a call recorded an error\n");
  return failed;
}
