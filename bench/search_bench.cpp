// Search speed: the signature positions to their fixed depth, nodes (alpha-beta plus
// quiescence) per second of wall time.
#include <benchmark/benchmark.h>

#include "signature.h"

namespace {

void BM_SignatureSearch(benchmark::State& state) {
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        const SignatureResult r = runSignature(nullptr);
        nodes += static_cast<double>(r.nodes);
        seconds += r.seconds;
        benchmark::DoNotOptimize(r.checksum);
    }
    state.counters["nodes_per_second"] = nodes / seconds;
    state.counters["nodes"]            = nodes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SignatureSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
