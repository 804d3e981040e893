// Making and unmaking moves in place; the side templates are in board_internal.h.
#include "board/board_internal.h"

void makeMove(Board& board, Move move, UndoInfo& undo) {
    if (board.side == White)
        makeMoveFor<White>(board, move, undo);
    else
        makeMoveFor<Black>(board, move, undo);
}

void unmakeMove(Board& board, Move move, const UndoInfo& undo) {
    if (board.side == White)
        unmakeMoveFor<Black>(board, move, undo);
    else
        unmakeMoveFor<White>(board, move, undo);
}
