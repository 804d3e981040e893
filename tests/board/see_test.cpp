// Static exchange evaluation and the x-ray attackers it uncovers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/eval_fixture.h"
#include "board/board.h"

namespace {

int squareOf(const char* name) {
    return (name[0] - 'a') + 8 * ('8' - name[1]);
}

}  // namespace

TEST_F(EvalTest, StaticExchangeBalances) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int         promotion;
        int         expected;
    };
    const Case cases[] = {
        // PxN, a pawn defends the knight: 3 - 1
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - -", "e4", "d5", 0, 2},
        // QxP defended by a pawn: 1 - 9
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - -", "d1", "d5", 0, -8},
        // RxN defended by a bishop, the queen behind the rook: 3 - 5 + 3
        {"4k3/4b3/3n4/8/8/8/3R4/3QK3 w - -", "d2", "d6", 0, 1},
        // Doubled rooks: the rear one comes through the x-ray: 3 - 5 + 5, the defender stops
        {"3r3k/3n4/8/8/8/8/3R4/3RK3 w - -", "d2", "d7", 0, 3},
        // ... but with the king beside d7 the last word is Black's: 3 - 5 + 5 - 5
        {"3rk3/3n4/8/8/8/8/3R4/3RK3 w - -", "d2", "d7", 0, -2},
        // A bishop behind a pawn on the diagonal joins in after the pawn
        {"4k3/8/5q2/4p3/3P4/2B5/8/4K3 w - -", "d4", "e5", 0, 1},
        // Nothing defends: the whole piece
        {"4k3/8/8/3r4/8/8/8/3RK3 w - -", "d1", "d5", 0, 5},
        // En passant starts from the empty square: 0, then the pawn is lost to c7
        {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", 0, -1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", 0, 0},
        // Promotion: the queen's value less the pawn; taken back by a rook it is a loss
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", Queen, 8},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", Queen, -1},
        // Black to capture: the balance is Black's
        {"4k3/8/8/3p4/4N3/8/8/4K3 b - -", "d5", "e4", 0, 3},
        // The king joins like any piece
        {"4k3/8/8/8/8/8/3p4/4K3 w - -", "e1", "d2", 0, 1},
    };
    for (const Case& c : cases) {
        const Board board  = positionFrom(c.fen);
        const Board before = board;
        EXPECT_EQ(staticExchange(board, squareOf(c.from), squareOf(c.to), c.promotion), c.expected)
            << c.fen << " " << c.from << c.to;
        EXPECT_EQ(std::memcmp(&board, &before, sizeof board), 0);
    }
}

TEST_F(EvalTest, XrayAttackerBehindTheVacatedSquare) {
    const Board board = positionFrom("4k3/8/8/4p3/8/8/2P5/1B1RK2Q w - -");
    // Bishop b1 behind the pawn c2 on the diagonal toward e4
    EXPECT_EQ(addXrayAttacker(board, 0, squareOf("c2"), squareOf("e4")),
              squareMask[squareOf("b1")]);
    // A rook does not move diagonally; a bishop not along a file
    EXPECT_EQ(addXrayAttacker(board, 0, squareOf("d2"), squareOf("d5")),
              squareMask[squareOf("d1")]);
    EXPECT_EQ(addXrayAttacker(board, 0, squareOf("e2"), squareOf("d3")), Bitboard(0));
    // The queen on h1 seen along the rank from f1 toward d1
    EXPECT_EQ(addXrayAttacker(board, 0, squareOf("g1"), squareOf("f1")),
              squareMask[squareOf("h1")]);
    // Squares on no common line leave the set as it was
    EXPECT_EQ(addXrayAttacker(board, 5, squareOf("c2"), squareOf("d4")), Bitboard(5));
}
