// Perft: counts legal move paths through the generator, make/unmake and the legality tests.
#include "board/board_internal.h"

namespace {

// Walks the move tree to a fixed depth and counts the legal lines. The side to move is a template
// argument, flipped at each recursion, so the board must have Us to move; the public entry picks
// the first instantiation from board.side.
template <int Us>
std::uint64_t perftFor(Board& board, int depth, int ply) {
    Move          moves[MaxMoves];
    Move* const   end   = generateMoves(board, Us, moves);
    std::uint64_t count = 0;
    for (const Move* m = moves; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        UndoInfo undo;
        makeMoveFor<Us>(board, *m, undo);
        if (inCheckFor<Us>(board) == NoCheck) {
            if (ply == 0) {
                std::fputc('.', stdout);
                std::fflush(stdout);
            }
            // At depth 1 a legal move counts as one leaf without recursing; depth 0 takes the same
            // branch.
            count += depth > 1 ? perftFor<opposite(Us)>(board, depth - 1, ply + 1) : 1;
        }
        unmakeMoveFor<Us>(board, *m, undo);
    }
    return count;
}

}  // namespace

std::uint64_t perft(Board& board, int depth, int ply) {
    if (board.side == White)
        return perftFor<White>(board, depth, ply);
    if (board.side == Black)
        return perftFor<Black>(board, depth, ply);
    return 0;
}
