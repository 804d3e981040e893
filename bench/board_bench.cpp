// Board layer speed: perft leaves per second, move generation, make/unmake and the legality step.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "board/board.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// The lookup tables are filled on the first call only, before any position is parsed; later calls
// reuse them. The board comes back by value, so each benchmark works on its own copy.
Board positionOf(const char* fen) {
    static bool ready = false;
    if (!ready) {
        initTables();
        ready = true;
    }
    Board board{};
    resetBoard(board);
    parseFen(board, fen);
    return board;
}

// Perft from below the root (ply 1) so no progress dots are printed.
void perftLeaves(benchmark::State& state, const char* fen) {
    // One board serves all iterations, so perft must hand it back as it found it for the next run
    // to count the same tree.
    Board         board = positionOf(fen);
    std::uint64_t total = 0;
    for (auto _ : state) {
        // Not const: newer Google Benchmark deprecates DoNotOptimize of a const value.
        std::uint64_t leaves = perft(board, static_cast<int>(state.range(0)), 1);
        benchmark::DoNotOptimize(leaves);
        total += leaves;
    }
    // The total covers all iterations, and kIsRate divides it by the measured time, so the figure
    // doesn't depend on how many iterations ran.
    state.counters["leaves/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_PerftStart(benchmark::State& state) {
    perftLeaves(state, StartFen);
}
void BM_PerftKiwipete(benchmark::State& state) {
    perftLeaves(state, Kiwipete);
}

void BM_GenerateMoves(benchmark::State& state) {
    const Board board = positionOf(Kiwipete);
    Move        moves[MaxMoves];
    for (auto _ : state) {
        Move* end = generateMoves(board, board.side, moves);
        benchmark::DoNotOptimize(end);
    }
    // The 48 is a fixed count of moves per call, not taken from end - moves: 1000 iterations
    // report 48000 moves. Changing the position means changing it too.
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 48,
                                                   benchmark::Counter::kIsRate);
}

void BM_MakeUnmake(benchmark::State& state) {
    Board       board = positionOf(Kiwipete);
    Move        moves[MaxMoves];
    // Generated once, outside the timed loop. The list stays valid because each unmakeMove
    // restores the position before the next move is made.
    Move* const end = generateMoves(board, board.side, moves);
    for (auto _ : state) {
        for (const Move* m = moves; m != end; m++) {
            if (moveIsCastling(*m))
                continue;
            UndoInfo undo;
            makeMove(board, *m, undo);
            benchmark::DoNotOptimize(board.hashKey);
            unmakeMove(board, *m, undo);
        }
    }
    state.counters["pairs/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * (end - moves)), benchmark::Counter::kIsRate);
}

// The search's per-move legality step through the public entry points.
void BM_MakeCheckUnmake(benchmark::State& state) {
    Board       board = positionOf(Kiwipete);
    Move        moves[MaxMoves];
    Move* const end   = generateMoves(board, board.side, moves);
    // Read before any move is made, so the check test asks about the player who moved, whatever
    // board.side holds after makeMove.
    const int   mover = board.side;
    for (auto _ : state) {
        for (const Move* m = moves; m != end; m++) {
            if (moveIsCastling(*m))
                continue;
            UndoInfo undo;
            makeMove(board, *m, undo);
            benchmark::DoNotOptimize(inCheck(board, mover));
            unmakeMove(board, *m, undo);
        }
    }
    state.counters["moves/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * (end - moves)), benchmark::Counter::kIsRate);
}

}  // namespace

// The argument reaches perftLeaves as state.range(0), the perft depth.
BENCHMARK(BM_PerftStart)->Arg(5)->Unit(benchmark::kMillisecond);
// One more ply multiplies the work, so this depth is run exactly once instead of letting the
// library choose the count.
BENCHMARK(BM_PerftStart)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftKiwipete)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMoves);
BENCHMARK(BM_MakeUnmake);
BENCHMARK(BM_MakeCheckUnmake);

BENCHMARK_MAIN();
