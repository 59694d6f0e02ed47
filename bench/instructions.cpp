// Runs every case once (after a warm-up that builds the grids and the library's context), for
// callgrind to count the instructions of each case function; bench/callgrind.sh divides them
// by the number of points.
#include <cstdio>
#include <cstring>

#include "cases.h"

int main(int argc, char** argv) {
  double sink = 0;
  for (const qel::bench::Case& c : qel::bench::kCases) c.points();  // grids outside the counted functions
  for (const qel::bench::Case& c : qel::bench::kCases) {
    if (argc > 1 && std::strcmp(argv[1], c.name) != 0) continue;
    sink += c.run();
    std::printf("%s %zu\n", c.name, c.points());
  }
  return sink == 12345.678 ? 1 : 0;
}
