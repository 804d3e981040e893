// Static exchange evaluation and the x-ray attackers it uncovers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "eval/eval_fixture.h"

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

namespace {

// The first piece behind vacated, seen from target, joins the attackers when it is a slider
// that moves along that line. Square numbers grow or shrink steadily along any line, so the
// squares beyond vacated are those on its side of it.
Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target) {
    if (vacated == target)
        return attackers;
    Bitboard line, sliders;
    if (rowOf(vacated) == rowOf(target)) {
        line    = rankAttacksFrom(board, vacated);
        sliders = board.whiteRooks | board.blackRooks;
    } else if (fileOf(vacated) == fileOf(target)) {
        line    = fileAttacksFrom(board, vacated);
        sliders = board.whiteRooks | board.blackRooks;
    } else if (diagA1H8Mask[vacated] & squareMask[target]) {
        line    = diagA1H8AttacksFrom(board, vacated);
        sliders = board.whiteBishops | board.blackBishops;
    } else if (diagA8H1Mask[vacated] & squareMask[target]) {
        line    = diagA8H1AttacksFrom(board, vacated);
        sliders = board.whiteBishops | board.blackBishops;
    } else {
        return attackers;
    }
    const Bitboard below  = squareMask[vacated] - 1;
    const Bitboard beyond = line & board.occupied & (target < vacated ? ~below : below);
    return attackers | (beyond & (sliders | board.whiteQueens | board.blackQueens));
}

}  // namespace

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

namespace {

// The exchange as first written: every attacker of the target from the board, an x-ray after
// every capture; the faster one must give the same value for every move.
int plainExchange(const Board& board, int from, int to, int promotion) {
    auto cheapest = [&](Bitboard attackers, int side) {
        const bool     white    = side == White;
        const Bitboard kinds[6] = {
            white ? board.whitePawns : board.blackPawns,
            white ? board.whiteKnights : board.blackKnights,
            white ? board.whiteBishops : board.blackBishops,
            white ? board.whiteRooks : board.blackRooks,
            white ? board.whiteQueens : board.blackQueens,
            squareMask[white ? board.whiteKing : board.blackKing],
        };
        for (const Bitboard kind : kinds)
            if (attackers & kind)
                return __builtin_ctzll(attackers & kind);
        return -1;
    };
    int gain[40];
    int depth    = 0;
    gain[0]      = pieceUnits[std::abs(board.squares[to])];
    int onTarget = promotion ? pieceUnits[promotion] : pieceUnits[std::abs(board.squares[from])];
    Bitboard attackers = attackersOf(board, to) & ~squareMask[from];
    attackers          = addXrayAttacker(board, attackers, from, to);
    int side           = board.squares[from] > 0 ? Black : White;
    for (int sq; (sq = cheapest(attackers, side)) >= 0; side = opposite(side)) {
        depth++;
        gain[depth] = (depth & 1) ? gain[depth - 1] - onTarget : gain[depth - 1] + onTarget;
        onTarget    = pieceUnits[std::abs(board.squares[sq])];
        attackers &= ~squareMask[sq];
        attackers = addXrayAttacker(board, attackers, sq, to);
    }
    for (int k = depth; k >= 1; k--)
        gain[k - 1] = (k & 1) ? std::min(gain[k - 1], gain[k]) : std::max(gain[k - 1], gain[k]);
    return gain[0] + (promotion ? pieceUnits[promotion] - 1 : 0);
}

}  // namespace

// Random games from crowded positions: every move of either side, and every piece onto every
// other occupied square (the evaluation asks about pieces that cannot move there).
TEST_F(EvalTest, StaticExchangeMatchesThePlainExchange) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    };
    std::srand(12345);
    for (const char* fen : fens) {
        Board board;
        ASSERT_TRUE(parseFen(board, fen)) << fen;
        for (int ply = 0; ply < 60; ply++) {
            for (int from = 0; from < 64; from++) {
                if (board.squares[from] == Empty)
                    continue;
                for (int to = 0; to < 64; to++) {
                    if (to == from || board.squares[to] == Empty)
                        continue;
                    for (const int promotion :
                         {0, static_cast<int>(Queen), static_cast<int>(Knight)}) {
                        ASSERT_EQ(staticExchange(board, from, to, promotion),
                                  plainExchange(board, from, to, promotion))
                            << fen << " ply " << ply << " " << from << "-" << to << " "
                            << promotion;
                    }
                }
            }
            Move      moves[256];
            const int count = generateLegalMoves(board, moves);
            if (count == 0)
                break;
            UndoInfo undo;
            makeMove(board, moves[std::rand() % count], undo);
        }
    }
}
