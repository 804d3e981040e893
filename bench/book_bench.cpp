// Book speed: learning the 2953 master games of the public collection to 20 plies, and a probe
// in the book that makes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/book.h"
#include "eval/eval.h"
#include "files/files.h"

namespace {

// The public data beside the project's folder, found from this file's place in the tree.
std::string collectionPath() {
    std::string here = __FILE__;
    here             = here.substr(0, here.find_last_of('/'));  // bench
    here             = here.substr(0, here.find_last_of('/'));  // the project
    return here + "/../shared/data/pgn/twic944.pgn";
}

void initialiseOnce() {
    static bool done = false;
    if (!done) {
        initTables();
        loadPersonalityDefaults();
        initEval();
        done = true;
    }
}

// Studies the collection with the progress marks sent nowhere; false when it is absent.
bool studyCollection(int plies) {
    std::FILE* file = std::fopen(collectionPath().c_str(), "r");
    if (!file)
        return false;
    std::fflush(stdout);
    const int saved = dup(1), quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    freeBook();
    const StudySettings settings = {plies, 0, 1, true, false, false};
    studyGames(file, settings);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(quiet);
    std::fclose(file);
    return true;
}

void BM_StudyCollection(benchmark::State& state) {
    initialiseOnce();
    for (auto _ : state)
        if (!studyCollection(20)) {
            state.SkipWithError("../shared/data/pgn/twic944.pgn not found");
            return;
        }
    state.counters["positions"] = openingBook.count;
}
BENCHMARK(BM_StudyCollection)->Unit(benchmark::kMillisecond);

// Probes positions of the book in turn (all found), or the same positions one move on from
// a book key that is not in it (index misses).
void probeBench(benchmark::State& state, bool found) {
    initialiseOnce();
    if (!studyCollection(20)) {
        state.SkipWithError("../shared/data/pgn/twic944.pgn not found");
        return;
    }
    std::vector<Board> boards;
    for (int i = 0; i < openingBook.count && boards.size() < 4096; i += 5) {
        Board board{};
        resetBoard(board);
        if (!parseFen(board, openingBook.entries[i].key))
            continue;
        if (!found)
            board.side ^= 1;  // the same placement with the other side to move: rarely in the book
        boards.push_back(board);
    }
    std::srand(1);
    std::size_t next = 0;
    for (auto _ : state) {
        int percent = 0;
        benchmark::DoNotOptimize(probeBook(boards[next], percent));
        next = next + 1 == boards.size() ? 0 : next + 1;
    }
    state.counters["book positions"] = openingBook.count;
}

void BM_ProbeFound(benchmark::State& state) {
    probeBench(state, true);
}
void BM_ProbeMissed(benchmark::State& state) {
    probeBench(state, false);
}
BENCHMARK(BM_ProbeFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeMissed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
