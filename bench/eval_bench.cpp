// Evaluations per second over fixed middle-game and endgame positions, full window.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/board.h"
#include "eval/eval.h"

namespace {

const char* const positions[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 b - -",
    "2rr2k1/pp3ppp/2n1b3/q3p3/4P3/P1N1BP2/1PQ2P1P/2RR2K1 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R w - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "3r2k1/p4ppp/1p6/2p5/2P5/1P6/P4PPP/3R2K1 w - -",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - -",
    "6k1/8/6p1/4N3/2P1P3/8/8/6K1 w - -",
    "8/8/1p3k2/8/8/P7/6K1/8 w - -",
    "8/2p5/3k4/8/3K4/8/2P5/8 b - -",
    "2r3k1/1q3ppp/8/8/8/8/1Q3PPP/2R3K1 w - -",
};

std::vector<Board> boards() {
    initTables();
    loadPersonalityDefaults();
    initEval();
    std::vector<Board> list;
    for (const char* fen : positions) {
        Board board;
        resetBoard(board);
        parseFen(board, fen);
        list.push_back(board);
    }
    return list;
}

void evaluateFullWindow(benchmark::State& state) {
    std::vector<Board> list = boards();
    std::size_t        next = 0;
    for (auto _ : state) {
        Board& board = list[next];
        benchmark::DoNotOptimize(evaluate(board, -32767, 32767));
        next = next + 1 == list.size() ? 0 : next + 1;
    }
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(evaluateFullWindow);
BENCHMARK_MAIN();
