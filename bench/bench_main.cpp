// Time per call of each case over its grid.
#include <benchmark/benchmark.h>

#include "cases.h"

namespace {

// Registers the kCases entries with Google Benchmark before main starts; one timed iteration is a
// whole pass over a case's grid.
void RunCase(benchmark::State& state, const qel::bench::Case& c) {
  const std::size_t points = c.points();
  for (auto _ : state) benchmark::DoNotOptimize(c.run());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points));
  // The inverted rate is time divided by calls: a 1024-point pass taking 1.024 ms reads as 1 us.
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * points),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
  for (const qel::bench::Case& c : qel::bench::kCases) benchmark::RegisterBenchmark(c.name, RunCase, c);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
