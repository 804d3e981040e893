// Helpers shared by the board layer's own files; nothing outside src/board includes this.
// The side templates of make, unmake and the check test are in board_inline.h, behind board.h.
#pragma once

#include "board/board.h"

using namespace boardDetail;

constexpr int sideOfPiece(int code) {
    return code > 0 ? White : Black;
}
constexpr int typeOfPiece(int code) {
    return code < 0 ? -code : code;
}

// Rebuilds every bitboard, the rotated boards, king squares, material and key from `squares`.
void rebuildFromSquares(Board& board);
