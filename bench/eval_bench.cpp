// Evaluation speed over the positions of the EPD suites beside the project (or a small built-in
// list when they are absent), with a board-layer workload measured beside it as a reference:
// compare evaluation times between builds as ratios to the reference of the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"

namespace {

const char* const builtInPositions[] = {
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

// Suites of legal game-like positions; the reader-breaking and perft suites are left out.
const char* const suiteFiles[] = {"STS1-STS15_LAN_v3.epd", "wac.epd",  "bk.epd",
                                  "kaufman.epd",           "lct2.epd", "silent-but-deadly.epd"};

// The data folder beside the project, found from this file's place in it (<project>/bench/).
std::string sharedDataDir() {
    const std::string source = __FILE__;
    const std::size_t slash  = source.rfind('/');
    return (slash == std::string::npos ? "." : source.substr(0, slash)) + "/../../shared/data";
}

// The first four fields of an EPD line, or "" for comments and short lines.
std::string fenOf(const std::string& line) {
    std::string fen;
    std::size_t pos = 0;
    for (int field = 0; field < 4; field++) {
        while (pos < line.size() && line[pos] == ' ')
            pos++;
        const std::size_t end = line.find_first_of(" ;\r", pos);
        if (pos >= line.size() || end == pos || line[pos] == '#')
            return "";
        fen += (field ? " " : "") + line.substr(pos, end == std::string::npos ? end : end - pos);
        pos = end == std::string::npos ? line.size() : end;
    }
    return fen;
}

bool boardFrom(const std::string& fen, Board& board) {
    resetBoard(board);
    return parseFen(board, fen.c_str());
}

std::vector<Board> loadPositions() {
    initTables();
    loadPersonalityDefaults();
    initEval();
    currentSkill = 10;

    std::vector<Board> list;
    const std::string  dir = sharedDataDir();
    for (const char* name : suiteFiles) {
        std::ifstream in(dir + "/epd/" + name, std::ios::binary);
        std::string   line;
        while (std::getline(in, line)) {
            line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
            const std::string fen = fenOf(line);
            Board             board;
            if (!fen.empty() && boardFrom(fen, board))
                list.push_back(board);
        }
    }
    if (list.empty()) {
        std::fprintf(stderr, "eval_bench: no EPD suites in %s; using the %zu built-in positions\n",
                     dir.c_str(), sizeof builtInPositions / sizeof builtInPositions[0]);
        for (const char* fen : builtInPositions) {
            Board board;
            boardFrom(fen, board);
            list.push_back(board);
        }
    } else {
        std::fprintf(stderr, "eval_bench: %zu positions from the EPD suites in %s\n", list.size(),
                     dir.c_str());
    }
    return list;
}

std::vector<Board>& positions() {
    static std::vector<Board> list = loadPositions();
    return list;
}

void reportRate(benchmark::State& state, const char* unit) {
    state.counters[unit] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["positions"] = static_cast<double>(positions().size());
}

// One full-window evaluation per iteration, walking the whole list.
void evaluateFullWindow(benchmark::State& state) {
    std::vector<Board>& list = positions();
    std::size_t         next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(list[next], -32767, 32767));
        next = next + 1 == list.size() ? 0 : next + 1;
    }
    reportRate(state, "evaluations/s");
}

// The base pass alone: what an evaluation that ends at the second lazy exit costs.
void evaluateBasePass(benchmark::State& state) {
    std::vector<Board>& list = positions();
    std::size_t         next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseEvaluation(list[next]));
        next = next + 1 == list.size() ? 0 : next + 1;
    }
    reportRate(state, "evaluations/s");
}

// Reference work outside the evaluation: generate the moves of a position, make and unmake
// each. Its time moves with the machine's load, not with the evaluation's code.
void referenceMoveWalk(benchmark::State& state) {
    std::vector<Board>& list = positions();
    std::size_t         next = 0;
    Move                moves[MaxMoves];
    for (auto _ : state) {
        Board&      board = list[next];
        const Move* end   = generateMoves(board, board.side, moves);
        for (const Move* move = moves; move != end; move++) {
            UndoInfo undo;
            makeMove(board, *move, undo);
            benchmark::DoNotOptimize(board.hashKey);
            unmakeMove(board, *move, undo);
        }
        next = next + 1 == list.size() ? 0 : next + 1;
    }
    reportRate(state, "positions/s");
}

}  // namespace

BENCHMARK(referenceMoveWalk);
BENCHMARK(evaluateFullWindow);
BENCHMARK(evaluateBasePass);
BENCHMARK_MAIN();
