// Search speed: the signature positions to their fixed depth, and the middle-game set one
// position at a time; nodes (alpha-beta plus quiescence) per second of wall time.
#include <benchmark/benchmark.h>

#include "files/signature.h"

namespace {

void BM_SignatureSearch(benchmark::State& state) {
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        // Not const: newer Google Benchmark deprecates DoNotOptimize of a const value.
        SignatureResult r = runSignature(nullptr);
        nodes += static_cast<double>(r.nodes);
        seconds += r.seconds;
        benchmark::DoNotOptimize(r.checksum);
    }
    state.counters["nodes_per_second"] = nodes / seconds;
    state.counters["nodes"]            = nodes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SignatureSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// One position of the middle-game set by its index.
void BM_MiddleGameSearch(benchmark::State& state) {
    const FixedDepthCase& position = middleGameSet[state.range(0)];
    double                nodes = 0, seconds = 0;
    for (auto _ : state) {
        FixedDepthResult r = searchFixedDepth(position);
        nodes += static_cast<double>(r.nodes);
        seconds += r.seconds;
        benchmark::DoNotOptimize(r.best);
    }
    state.SetLabel(position.fen);
    state.counters["nodes_per_second"] = nodes / seconds;
    state.counters["nodes"]            = nodes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MiddleGameSearch)
    ->DenseRange(0, MiddleGameCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
