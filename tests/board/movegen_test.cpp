// Move generation: emission order, the special moves and the restricted generators.
#include <gtest/gtest.h>

#include "board/board_test_support.h"

namespace {

std::string listed(const Move* begin, const Move* end) {
    std::string text;
    for (const Move* m = begin; m != end; m++) {
        if (!text.empty())
            text += ' ';
        text += coordinates(*m);
        if (moveIsSpecial(*m))
            text += '*';
    }
    return text;
}

enum Generator { All, Captures, Evasions };

struct OrderCase {
    const char* fen;
    Generator   generator;
    int         checker;  // for evasions
    const char* moves;    // coordinate texts; '*' marks the special flag
};

const OrderCase orderCases[] = {
    // Pushes by target square: double steps (lower squares) before single steps, then knights.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", All, 0,
     "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
     "b1a3 b1c3 g1f3 g1h3"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", All, 0,
     "a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6 a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5 "
     "b8a6 b8c6 g8f6 g8h6"},
    // Quiet promotions before capturing promotions.
    {"r3k3/1P6/8/8/8/8/8/4K3 w - -", All, 0,
     "b7b8q b7b8r b7b8n b7b8b b7a8q b7a8r b7a8n b7a8b e1d2 e1e2 e1f2 e1d1 e1f1"},
    // Both pawns capture onto one target, the lower file first; en passant carries the flag.
    {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6", Captures, 0, "c5d6* e5d6*"},
    {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3", Captures, 0, "c4d3* e4d3*"},
    // Neither edge pawn wraps round the board.
    {"4k3/8/8/8/8/p6p/P6P/4K3 w - -", Captures, 0, ""},
    {"4k3/8/8/8/8/1p4p1/P6P/4K3 w - -", Captures, 0, "a2b3 h2g3"},
    // Captures by piece type: pawn, king, knight, rook, bishop, queen.
    {"1k6/3r1p1n/8/7R/2BQ4/1p3b2/P2p4/4K1N1 w - -", Captures, 0,
     "a2b3 e1d2 g1f3 h5h7 c4f7 c4b3 d4d7 d4d2"},
    // Castling is generated in check and across attacked squares, king side first.
    {"r3k2r/8/8/8/8/8/8/R3K2r w KQkq -", All, 0,
     "e1d2 e1e2 e1f2 e1d1 e1f1 a1a8 a1a7 a1a6 a1a5 a1a4 a1a3 a1a2 a1b1 a1c1 a1d1 e1c1*"},
    // Against a knight check: king steps to empty squares, then captures; no interpositions.
    {"4k3/8/8/8/8/3n4/8/R3K3 w - -", Evasions, KnightCheck, "e1d2 e1e2 e1f2 e1d1 e1f1"},
    // Against a rook check: interpositions onto every empty line square of the king.
    {"4r1k1/8/8/8/8/8/3N4/R3K3 w - -", Evasions, RookCheck,
     "e1e2 e1f2 e1d1 e1f1 d2e4 d2b1 d2f1 a1a5 a1b1 a1c1 a1d1"},
};

TEST(MoveGeneration, EmitsInTheFixedOrder) {
    for (const OrderCase& c : orderCases) {
        SCOPED_TRACE(c.fen);
        Board board = boardFromFen(c.fen);
        ASSERT_TRUE(isBoardConsistent(board));
        Move  moves[MaxMoves];
        Move* end = nullptr;
        switch (c.generator) {
            case All:
                end = generateMoves(board, board.side, moves);
                break;
            case Captures:
                end = generateCaptures(board, board.side, moves);
                break;
            case Evasions:
                end = generateEvasions(board, board.side, moves, c.checker);
                break;
        }
        EXPECT_EQ(listed(moves, end), c.moves);
    }
}

TEST(MoveGeneration, InterpositionsIncludePromotionsOnlyFromTheBackRank) {
    Board board = boardFromFen("r3K3/1P6/8/8/8/8/8/7k w - -");
    Move  moves[MaxMoves];
    EXPECT_EQ(listed(moves, generateInterpositions(board, White, E8, moves)),
              "b7b8q b7b8r b7b8n b7b8b");
    board = boardFromFen("7k/1P6/8/8/8/8/8/r3K3 w - -");
    EXPECT_EQ(listed(moves, generateInterpositions(board, White, E1, moves)), "");
}

TEST(MoveGeneration, AnySideButWhiteOrBlackGeneratesNothing) {
    Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    Move  moves[MaxMoves];
    EXPECT_EQ(generateMoves(board, 2, moves), moves);
    EXPECT_EQ(generateCaptures(board, -1, moves), moves);
}

// The largest outputs fit the buffer.
TEST(MoveGeneration, CrowdedPositionsFitTheBuffer) {
    Board      board = boardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -");
    Move       moves[MaxMoves];
    const long generated = generateMoves(board, White, moves) - moves;
    EXPECT_GE(generated, 218);
    EXPECT_LT(generated, MaxMoves);
    EXPECT_EQ(legalMoves(board).size(), 218u);
    // The reader takes boards with far more than sixteen pieces a side.
    board = boardFromFen("kBQQQQQB/BR5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - -");
    EXPECT_EQ(generateMoves(board, White, moves) - moves, 271);
}

TEST(MoveGeneration, NormaliseMoveAddsTheSpecialFlag) {
    ensureEngineInitialised();
    gameBoard = boardFromFen("4k3/8/8/3Pp3/8/8/8/R3K2R w KQ e6");
    EXPECT_EQ(static_cast<std::uint16_t>(normaliseMove(makeMoveValue(E1, G1))), 0x8FBC);
    EXPECT_EQ(static_cast<std::uint16_t>(normaliseMove(makeMoveValue(E1, C1))), 0x8EBC);
    EXPECT_EQ(normaliseMove(makeMoveValue(E1, F1)), makeMoveValue(E1, F1));
    const int d5 = squareFromText('d', '5'), e6 = squareFromText('e', '6');
    EXPECT_EQ(normaliseMove(makeMoveValue(d5, e6)), makeMoveValue(d5, e6, 0, true));
    EXPECT_EQ(normaliseMove(makeMoveValue(d5, d5 - 8)), makeMoveValue(d5, d5 - 8));
    const Move flagged = makeMoveValue(d5, e6, 0, true);
    EXPECT_EQ(normaliseMove(flagged), flagged);
    resetBoard(gameBoard);
    const int e2 = squareFromText('e', '2'), e4 = squareFromText('e', '4');
    EXPECT_EQ(normaliseMove(makeMoveValue(e2, e4)), makeMoveValue(e2, e4));
}

}  // namespace
