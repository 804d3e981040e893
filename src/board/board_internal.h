// Helpers shared by the board layer's own files; nothing outside src/board includes this.
#pragma once

#include "board/board.h"

using BoardField = Bitboard Board::*;

// Piece bitboards by side (0 White, 1 Black) and piece type; kings have no bitboard.
constexpr BoardField pieceFields[2][6] = {
    {nullptr, &Board::whitePawns, &Board::whiteRooks, &Board::whiteKnights, &Board::whiteBishops,
     &Board::whiteQueens},
    {nullptr, &Board::blackPawns, &Board::blackRooks, &Board::blackKnights, &Board::blackBishops,
     &Board::blackQueens},
};
constexpr BoardField colourFields[2] = {&Board::whitePieces, &Board::blackPieces};

constexpr int sideOfPiece(int code) { return code > 0 ? White : Black; }
constexpr int typeOfPiece(int code) { return code < 0 ? -code : code; }

inline Bitboard pieces(const Board& b, int side, int type) { return b.*pieceFields[side][type]; }
inline Bitboard colourSet(const Board& b, int side) { return b.*colourFields[side]; }
inline int      kingSquare(const Board& b, int side) { return side == White ? b.whiteKing : b.blackKing; }

// Rebuilds every bitboard, the rotated boards, king squares, material and key from `squares`.
void rebuildFromSquares(Board& board);
