// Helpers for the board tests: positions from FEN and the legal moves of a position.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "support/test_support.h"

// A position read from FEN on a fresh board; a refused FEN fails the calling test.
inline Board boardFromFen(const char* fen) {
    ensureEngineInitialised();
    Board board{};
    resetBoard(board);
    EXPECT_TRUE(parseFen(board, fen)) << "refused: " << fen;
    return board;
}

// The legal moves of the side to move in generation order: generator, make and legality tests.
inline std::vector<Move> legalMoves(Board& board) {
    Move              moves[MaxMoves];
    Move* const       end   = generateMoves(board, board.side, moves);
    const int         mover = board.side;
    std::vector<Move> legal;
    for (const Move* m = moves; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        UndoInfo undo;
        makeMove(board, *m, undo);
        if (inCheck(board, mover) == NoCheck)
            legal.push_back(*m);
        unmakeMove(board, *m, undo);
    }
    return legal;
}

inline std::string fenOf(const Board& board) {
    char buffer[FenBufferSize];
    boardToFen(board, buffer);
    return buffer;
}

// Coordinate text of a move, as moveToText writes it without padding.
inline std::string coordinates(Move move) {
    if (move == NoMove)
        return "none";
    std::string text;
    text += static_cast<char>('a' + fileOf(moveFrom(move)));
    text += static_cast<char>('0' + rankOf(moveFrom(move)));
    text += static_cast<char>('a' + fileOf(moveTo(move)));
    text += static_cast<char>('0' + rankOf(moveTo(move)));
    if (movePromotion(move))
        text += " qrnb"[movePromotion(move)];
    return text;
}
