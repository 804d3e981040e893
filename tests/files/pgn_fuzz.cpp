// Fuzzes the PGN reader and the book learning on top of it: any bytes give games of at most
// the kept plies that replay legally from the initial position, and a sound book.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "eval/eval.h"
#include "files/files.h"
#include "files/pgn.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void checkGame(const Move* moves, int count) {
    if (count < 1 || count > MaxPgnPlies)
        std::abort();
    Board board;
    resetBoard(board);
    for (int i = 0; i < count; i++) {
        if (!isLegalMove(board, moves[i]))
            std::abort();
        UndoInfo undo;
        makeMove(board, moves[i], undo);
    }
}

// Every game of a file, going on after a refused one, with names cut to small buffers.
void readAllGames(std::FILE* file) {
    for (int calls = 0; calls < 100000 && !std::feof(file); calls++) {
        char  white[8], black[8];
        int   result = -1, count = -1, elo = 0;
        Move* moves = readPgnGame(file, result, count, elo, white, black, sizeof white);
        if (result < PgnWhiteWins || result > PgnUnfinished || std::strlen(white) >= sizeof white ||
            std::strlen(black) >= sizeof black)
            std::abort();
        if (moves)
            checkGame(moves, count);
        else if (count != 0)
            std::abort();
        freePgnMoves(moves);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints the board and its refusals; only the fuzzer's own reports matter.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    if (std::FILE* quiet = std::fopen("/dev/null", "w"))
        stderr = quiet;
    initTables();
    loadPersonalityDefaults();
    initEval();
    // The public collections once, when they are present.
    const std::string dir = sharedDataDir();
    for (const char* name : {"twic944.pgn", "Capablanca.pgn", "pgn4web-test.pgn", "tactics.pgn",
                             "chess-informant-sample.pgn", "oly14r11.pgn"})
        if (std::FILE* file =
                dir.empty() ? nullptr : std::fopen((dir + "/pgn/" + name).c_str(), "r")) {
            readAllGames(file);
            std::fclose(file);
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    readAllGames(file);
    // Learning from the same text keeps every position within the move limit.
    std::rewind(file);
    freeBook();
    const StudySettings settings = {24, 0, 1, true, size % 2 == 0, size % 3 == 0};
    const StudyTotals   totals   = studyGames(file, settings);
    if (totals.newPositions > openingBook.count || totals.longestLine > 23)
        std::abort();
    for (int i = 0; i < openingBook.count; i++)
        if (openingBook.entries[i].count < 1 || openingBook.entries[i].count > MaxBookMoves)
            std::abort();
    freeBook();
    std::fclose(file);
    return 0;
}
