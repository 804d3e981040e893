// Endgame tablebases: start-up with the cache, and the probe with its score conversion.
#include "tablebase/tablebase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tablebase/tablebase_internal.h"

char tablebaseDir[4096] = "TB";
int  tbMaxPieces        = 0;

namespace {

void* tbCache = nullptr;  // lives until the program ends

struct PieceLists {
    int white[ListSlots];
    int black[ListSlots];
    int counts[MaterialSlots];
};

// Three slots per type in lowestBit order; a type with more pieces only raises its count.
void listPieces(Bitboard set, int type, int* list, int* counts) {
    for (; set; set &= set - 1) {
        if (counts[type] < SlotsPerType)
            list[type * SlotsPerType + counts[type]] = flipSquare[lowestBit(set)];
        counts[type]++;
    }
}

void fillPieceLists(const Board& board, PieceLists& lists) {
    lists                            = PieceLists{};
    const Bitboard white[PieceTypes] = {board.whitePawns, board.whiteKnights, board.whiteBishops,
                                        board.whiteRooks, board.whiteQueens};
    const Bitboard black[PieceTypes] = {board.blackPawns, board.blackKnights, board.blackBishops,
                                        board.blackRooks, board.blackQueens};
    for (int type = 0; type < PieceTypes; type++) {
        listPieces(white[type], type, lists.white, lists.counts);
        listPieces(black[type], type, lists.black, lists.counts + PieceTypes);
    }
}

}  // namespace

void initTablebases() {
    std::printf("Checking for Tablebase Files\n");
    // A folder named by the user that is not there is said (the reader reports any other
    // failure); the built-in name is only where tables would be if nobody named any.
    struct stat info;
    if (std::strcmp(tablebaseDir, "TB") != 0 && stat(tablebaseDir, &info) != 0 && errno == ENOENT)
        std::printf("Could not find Tablebase Folder %s.  Continuing...\n", tablebaseDir);
    tbMaxPieces = initialiseTables(tablebaseDir);
    if (tbMaxPieces == 0)
        return;
    if (!tbCache)
        tbCache = std::malloc(TablebaseCacheSize);
    if (!tbCache) {
        std::printf("Not Enough memory for EGTBs!\n");
        tbMaxPieces = 0;
        return;
    }
    std::printf("Including %d-man Endgame Table Bases\n", tbMaxPieces);
    setTableCache(tbCache, TablebaseCacheSize);
}

int tablebaseScore(int value, int ply) {
    // Mate scores count plies from the root: a mate in n from here is delivered 2n - 1 plies on.
    if (value > 0)
        return 2 * value - 32766 - ply;
    if (value < 0)
        return 2 * value + 32765 + ply;
    return 0;
}

int probeTablebase(TablebaseStats& stats, const Board& board, int& score, int ply) {
    if (board.gameStage < 4)
        return 0;
    if (popCount(board.occupied) > tbMaxPieces)
        return 0;
    stats.probes++;

    PieceLists lists;
    fillPieceLists(board, lists);
    int table = findTable(lists.counts);
    if (table == 0)
        return 0;
    lists.white[KingSlot] = flipSquare[board.whiteKing];
    lists.black[KingSlot] = flipSquare[board.blackKing];

    // A table stored for the exchanged colours is probed with Black's pieces as its white side.
    const int* first  = lists.white;
    const int* second = lists.black;
    int        side   = board.side;
    int        invert = 0;
    if (table < 0) {
        first  = lists.black;
        second = lists.white;
        side   = 1 - board.side;
        invert = 1;
        table  = -table;
    }
    if (!isTableRegistered(table, side))
        return 0;
    // Known shortcut: no en-passant square is ever passed, so a position whose saving move is
    // an en-passant capture is probed as if that capture did not exist.
    const std::uint64_t index = tableIndex(table, side, first, second, NoEnPassantSquare, invert);
    const int           value = probeTableValue(table, side, index);
    if (value == UnknownValue)
        return 0;
    stats.hits++;
    score = tablebaseScore(value, ply);
    return 1;
}
