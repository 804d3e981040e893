// Perft: counts legal move paths through the generator, make/unmake and the legality tests.
#include "board/board.h"

std::uint64_t perft(Board& board, int depth, int ply) {
    Move          moves[MaxMoves];
    Move* const   end   = generateMoves(board, board.side, moves);
    const int     mover = board.side;
    std::uint64_t count = 0;
    for (const Move* m = moves; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        UndoInfo undo;
        makeMove(board, *m, undo);
        if (inCheck(board, mover) == NoCheck) {
            if (ply == 0) {
                std::fputc('.', stdout);
                std::fflush(stdout);
            }
            count += depth > 1 ? perft(board, depth - 1, ply + 1) : 1;
        }
        unmakeMove(board, *m, undo);
    }
    return count;
}
