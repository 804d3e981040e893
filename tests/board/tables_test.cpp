// Board tables: rotated bit orders, attack sets, bit operations and the position keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/board_test_support.h"

namespace {

// Bit n stands for square n, counted from a8 = 0 along each rank down to h1 = 63, so a1 is bit 56.
// Squares are joined with OR, so order and repeats do not matter and an empty list gives 0.
Bitboard squaresOf(std::initializer_list<int> squares) {
    Bitboard set = 0;
    for (int sq : squares)
        set |= 1ull << sq;
    return set;
}

int sq(const char* name) {
    return squareFromText(name[0], name[1]);
}

class Tables : public testing::Test {
   protected:
    // Several tests read the global tables without building a board, so the tables have to be
    // filled here first.
    void SetUp() override { ensureEngineInitialised(); }
};

TEST_F(Tables, RotatedMapsStartAndEndAsLaidOut) {
    // Position i of a map holds the square stored at bit i. Diagonals follow one another from the
    // a8 corner, each read from its lower left end: a8, then a7 b8, then a6 b7 c8.
    const int a1h8Start[] = {0, 8, 1, 16, 9, 2, 24, 17, 10, 3};
    const int a1h8End[]   = {61, 54, 47, 62, 55, 63};
    // The other direction starts at the h8 corner and reads each diagonal from its upper left end:
    // h8, then g8 h7, then f8 g7 h6.
    const int a8h1Start[] = {7, 6, 15, 5, 14, 23};
    const int a8h1End[]   = {40, 49, 58, 48, 57, 56};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(diagA1H8Map[i], a1h8Start[i]) << i;
    // The last three diagonals have 3, 2 and 1 squares, so they fill bits 58 to 63.
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(diagA1H8Map[58 + i], a1h8End[i]) << i;
        EXPECT_EQ(diagA8H1Map[i], a8h1Start[i]) << i;
        EXPECT_EQ(diagA8H1Map[58 + i], a8h1End[i]) << i;
    }
    EXPECT_EQ(rot90Map[0], A1);
    EXPECT_EQ(rot90Map[7], A8);
    EXPECT_EQ(rot90Map[8], B1);
    EXPECT_EQ(rot90Map[63], H8);
    // Index and map must undo each other on all 64 squares, which also proves that no square is
    // missing or doubled.
    for (int s = 0; s < 64; s++) {
        EXPECT_EQ(rot90Map[rot90Index[s]], s);
        EXPECT_EQ(diagA1H8Map[diagA1H8Index[s]], s);
        EXPECT_EQ(diagA8H1Map[diagA8H1Index[s]], s);
    }
    EXPECT_EQ(diagA1H8Length[A8], 1);
    EXPECT_EQ(diagA8H1Length[A8], 8);
    EXPECT_EQ(diagA1H8Length[sq("d4")], 8);
    EXPECT_EQ(diagA8H1Length[sq("d4")], 7);
    // Every file has ranks 1, 2, 7 and 8 occupied, giving bits 0, 1, 6 and 7 of its byte: 0xC3
    // eight times.
    EXPECT_EQ(
        rotateFiles(boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -").occupied),
        0xC3C3C3C3C3C3C3C3ull);
}

TEST_F(Tables, SliderLookupsStopAtTheFirstBlocker) {
    Board board = boardFromFen("4k3/4p3/8/8/4R3/8/4P3/R2NK3 w - -");
    // The first blocker belongs to the set whatever its colour: the rook reaches its own knight on
    // d1, and the e4 rook reaches both e2 and the enemy pawn on e7.
    EXPECT_EQ(rankAttacksFrom(board, A1), squaresOf({B1, C1, D1}));
    EXPECT_EQ(fileAttacksFrom(board, sq("e4")),
              squaresOf({sq("e2"), sq("e3"), sq("e5"), sq("e6"), sq("e7")}));
    Board empty = boardFromFen("4k3/8/8/8/8/8/8/R3K3 w - -");
    EXPECT_EQ(rankAttacksFrom(empty, A1), squaresOf({B1, C1, D1, E1}));
    // The second index is the occupancy of the rank. With this single bit set nothing stands in
    // the way, so the set runs through to h1.
    EXPECT_EQ(rankAttacks[A1][1], squaresOf({B1, C1, D1, E1, F1, G1, H1}));

    Board bishop = boardFromFen("4k3/8/8/8/8/8/3P4/2B1K3 w - -");
    EXPECT_EQ(diagA1H8AttacksFrom(bishop, C1), squaresOf({sq("d2")}));
    EXPECT_EQ(diagA8H1AttacksFrom(bishop, C1), squaresOf({sq("b2"), sq("a3")}));
    // Unlike the attack sets, a diagonal mask contains the square itself and ignores blockers.
    EXPECT_EQ(diagA1H8Mask[C1], squaresOf({C1, sq("d2"), sq("e3"), sq("f4"), sq("g5"), sq("h6")}));
    EXPECT_EQ(diagA8H1Mask[C1], squaresOf({sq("a3"), sq("b2"), C1}));
}

TEST_F(Tables, StepAttacksAndRays) {
    EXPECT_EQ(kingAttacks[A1], squaresOf({sq("a2"), B1, sq("b2")}));
    EXPECT_EQ(popCount(kingAttacks[sq("e4")]), 8);
    EXPECT_EQ(popCount(knightAttacks[sq("d4")]), 8);
    EXPECT_EQ(knightAttacks[H1], squaresOf({sq("g3"), sq("f2")}));
    // Pawns on the edge files have one capture each; a second bit would mean a shift had wrapped
    // round to the opposite file.
    EXPECT_EQ(whitePawnAttacks[sq("a2")], squaresOf({sq("b3")}));
    EXPECT_EQ(whitePawnAttacks[sq("h7")], squaresOf({G8}));
    EXPECT_EQ(blackPawnAttacks[sq("h7")], squaresOf({sq("g6")}));
    for (int s = A8; s <= H8; s++)
        EXPECT_EQ(whitePawnAttacks[s], 0u);
    EXPECT_EQ(popCount(rookRays[A8]), 14);
    EXPECT_EQ(rookRays[A8], (rowMask[0] | fileMask[0]) & ~squaresOf({A8}));
    // The diagonals through d4 have 8 and 7 squares; leaving out d4 on both gives 7 + 6 = 13.
    EXPECT_EQ(popCount(bishopRays[sq("d4")]), 13);
    EXPECT_EQ(queenRays[sq("d4")], rookRays[sq("d4")] | bishopRays[sq("d4")]);
    EXPECT_EQ(flipSquare[A8], A1);
    EXPECT_EQ(mailboxIndex[A8], 26);
    // Both values fit 26 + 12 * row + file with row 0 at rank 8: h1 gives 26 + 84 + 7 = 117.
    EXPECT_EQ(mailboxIndex[H1], 117);
    EXPECT_TRUE(lightSquares & squaresOf({A8, H1}));
    // XOR gives all ones only if each square is in exactly one of the two sets.
    EXPECT_EQ(lightSquares ^ darkSquares, ~0ull);
}

TEST_F(Tables, BitOperations) {
    const int scanStart[] = {0, 31, 4, 33, 60, 15, 12, 34};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(bitScanTable[i], scanStart[i]);
    EXPECT_EQ(lowestBit(1), 0);
    EXPECT_EQ(lowestBit(1ull << 63), 63);
    EXPECT_EQ(lowestBit(0x8000000000000100ull), 8);
    for (int i = 0; i < 64; i++) {
        // Shifting all ones left by i clears the i lowest bits, so the lowest set bit is i and 64
        // - i remain.
        EXPECT_EQ(lowestBit(~0ull << i), i);
        EXPECT_EQ(popCount(~0ull << i), 64 - i);
    }
}

// Fixed keys: the same numbers must come out of the 64-bit and the 32-bit build.
TEST_F(Tables, PositionKeysAreFixed) {
    struct KeyCase {
        const char*   fen;
        std::uint64_t key;
    };
    const KeyCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0x547715c385a69685ull},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 0xb7167403359e0132ull},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 0x161e7d476c8933a7ull},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.fen);
        Board board = boardFromFen(c.fen);
        // Changing a key that enters one of these positions breaks the match, so a deliberate
        // change of keys needs new constants here.
        EXPECT_EQ(board.hashKey, c.key);
    }
    // Every key distinct: 64 x 13 square keys and 16 castling keys.
    std::vector<std::uint64_t> keys(&pieceSquareKeys[0][0], &pieceSquareKeys[0][0] + 64 * 13);
    keys.insert(keys.end(), castleKeys, castleKeys + 16);
    // Sorting brings equal keys side by side, so one pass over neighbours finds any duplicate
    // among the 832 + 16 = 848 values.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace
