// Hand-computed values of single rules in small positions (default personality throughout).
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_fixture.h"
#include "eval/eval_internal.h"
#include "search/search.h"

namespace {

int sq(const char* name) {
    return (name[0] - 'a') + 8 * ('8' - name[1]);
}

// The board as the square loop sees it: base pass done, attack counts built.
Board prepared(const std::string& fen) {
    Board board = positionFrom(fen);
    baseEvaluation(board);
    buildAttackCounts(board);
    return board;
}

}  // namespace

TEST_F(EvalTest, PawnTermsByHand) {
    struct Case {
        const char* fen;
        const char* square;
        int         side;
        int         expected;
    };
    const Case cases[] = {
        // Isolated a2, held back from passing by b7: -isolated_pawn; rank 2, so no square loss.
        {"4k3/1p6/8/8/8/8/P7/4K3 w - -", "a2", White, -18},
        // Doubled e4 behind e5 (4 pawns): doubledTable[4] = 12*18/10 = 21, halved for d7 = 10;
        // undefended on rank 4, wa-ba = 0: -pawnSquareTable[5][e4] = -12; backward starts at
        // n = 2 (d2 can step up), -4 with nothing beside and unblocked: n <= 0. Total -22.
        {"4k3/3p4/8/4P3/4P3/8/3P4/4K3 w - -", "e4", White, -22},
        // Backward e3: connected to d4 +2; undefended on rank 3: -7; e4 hit by f5 and not
        // covered: -piece_blockade 4, blocked; n = 6 (nothing can step up, blocked keeps it):
        // backwardTable[6][e] = 18*11/10 = 19. 2 - 7 - 4 - 19 = -28.
        {"7k/8/8/5p2/3P4/4P3/8/K7 w - -", "e3", White, -28},
        // The same pawn for Black, mirrored: the same value for its own side.
        {"k7/8/4p3/3p4/5P2/8/8/7K b - -", "e6", Black, -28},
    };
    for (const Case& c : cases) {
        const Board board = prepared(c.fen);
        EXPECT_EQ(pawnTerm(board, sq(c.square), c.side), c.expected) << c.fen;
    }
}

TEST_F(EvalTest, PassedPawnRaceByHand) {
    // b6 (White, to move) against g4: both out of the enemy king's square.
    // b6: passedBase 50*9/10 = 45, m = 2, unstoppableTable[2][2] = 34*3/2 = 51, tropism
    //     max(5-6+3, 2)*4 = 8, no black pieces: +rookBehindBonus[2] 16: 120, flagged.
    // g4: passedBase 24*9/10 = 21, m = 3+1, unstoppableTable[2][4] = 34/2 = 17, tropism
    //     max(4-6+3, 2)*4 = 8, +rookBehindBonus[3] 8: 54, flagged.
    // T = 120-54 = 66; HB = 27. Black needs 3 moves, White 2, White to move: White wins the
    // race, T += 27; then one unstoppable pawn against none: +400, +27, +27 (no black pieces).
    Board race = positionFrom("7K/8/1P6/8/6p1/8/8/k7 w - -");
    baseEvaluation(race);
    EXPECT_EQ(passedPawnPass(race), 547);
    EXPECT_EQ(unstoppablePawns, squareMask[sq("b6")] | squareMask[sq("g4")]);

    // g3 instead: both two moves away (g3: passedBase 45, m = 3, table 34, tropism 8,
    // behind 16 = 103), White queens first but the queen on b8 gives no check and the
    // corners are not opposite: 120 - 103 = 17, counts equal, nothing more.
    Board level = positionFrom("7K/8/1P6/8/8/6p1/8/k7 w - -");
    baseEvaluation(level);
    EXPECT_EQ(passedPawnPass(level), 17);

    // Lone a5 pawn, White to move, black king h5: kr = 3 = m but t = 7 > m: unstoppable.
    // 24 + unstoppableTable[1][3] 37 + tropism (7-4+3)*4 = 24 + behind 8 = 93; then +400.
    Board lone = positionFrom("8/8/8/P6k/8/8/8/4K3 w - -");
    baseEvaluation(lone);
    EXPECT_EQ(passedPawnPass(lone), 493);
}

TEST_F(EvalTest, PassedPawnPassWithoutUnstoppablePawns) {
    // e2 against a bare king on e8, which blocks the file: not unstoppable, so no race and no
    // half-sum correction. passedBase 8*7/10 = 5, dangerous_pp halved by the blocker to 15,
    // tropism max(6-1+3, 2)*4 = 32, rookBehindBonus[6] 0, +15 and +15 again for the king
    // defending e2: 67.
    Board blocked = positionFrom("4k3/8/8/8/8/8/4P3/4K3 w - -");
    baseEvaluation(blocked);
    EXPECT_EQ(passedPawnPass(blocked), 67);
    EXPECT_EQ(unstoppablePawns, Bitboard(0));

    // defended_pawn goes to a passer with an own pawn on a neighbouring file but none beside
    // or diagonally next to it (a2 and b5 each), never to a passer with no neighbour at all.
    struct Case {
        const char* fen;
        int         defendedCount;
    };
    const Case cases[] = {
        {"7k/8/8/1P6/8/8/P7/7K w - -", 2},
        {"7k/8/8/8/8/8/P7/7K w - -", 0},
        {"7k/p7/8/8/1p6/8/8/7K w - -", -2},
    };
    for (const Case& c : cases) {
        Board with = positionFrom(c.fen);
        baseEvaluation(with);
        const int withBonus = passedPawnPass(with);
        defended_pawn       = 0;
        Board without       = positionFrom(c.fen);
        baseEvaluation(without);
        EXPECT_EQ(withBonus - passedPawnPass(without), 5 * c.defendedCount) << c.fen;
        defended_pawn = 5;
    }
}

TEST_F(EvalTest, PieceTermsByHand) {
    // Rook a1 boxed in by the king on b1 in stage 3 (52 units): rookPawnTable[16] -18, own
    // pawn in front -3, boxed in -8 twice (a2 occupied), rank mobility 0 (b1 is a king's
    // square) and -3 for fewer than 3; the king is an own piece in reach, so not trapped: -40.
    {
        const Board board = prepared("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RK6 w - -");
        EXPECT_EQ(board.gameStage, 3);
        EXPECT_EQ(rookTerm(board, sq("a1"), White), -40);
    }
    // Rook d1 on an open file beside the black king's file, stage 5: rookPawnTable[0] 21,
    // half open 4, open 6, beside the king's file 4, rank mobility a1 b1 c1 (e1 is a king's
    // square) 3: 38. On the king's own file (e1, king a1) the black king is a piece on the
    // file, so the second half-open 4 replaces the open bonus: 21 + 4 + 4 + 4 + 4, and six
    // rank squares: 43.
    {
        const Board beside = prepared("4k3/8/8/8/8/8/8/3RK3 w - -");
        EXPECT_EQ(rookTerm(beside, sq("d1"), White), 38);
        const Board facing = prepared("4k3/8/8/8/8/8/8/K3R3 b - -");
        EXPECT_EQ(rookTerm(facing, sq("e1"), White), 43);
    }
    // Outpost d5 held by c4 and e4, Black without knights or light bishop: T = 5, so
    // 5-30 = -25, king distance to g8 -3, outpost 9 + 9/2 = 13 and +4 for the second pawn: -11.
    {
        const Board board = prepared("6k1/8/8/3N4/2P1P3/8/8/6K1 w - -");
        EXPECT_EQ(knightTerm(board, sq("d5"), White), -11);
    }
    // Bishop c1 in the start position: undeveloped -10, no free diagonal square -3*4: -22.
    {
        const Board board = prepared("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        EXPECT_EQ(bishopTerm(board, sq("c1"), White), -22);
        EXPECT_EQ(bishopTerm(board, sq("f8"), Black), -22);
    }
    // King and rook against king: the bare king takes 3 * kingEndgameTable[a8] = -90, the
    // other king 32 - 8 * distance 2 = 16.
    {
        const Board board = prepared("k7/8/2K5/8/8/8/8/7R w - -");
        EXPECT_EQ(kingTerm(board, sq("a8"), Black), -90);
        EXPECT_EQ(kingTerm(board, sq("c6"), White), 16);
    }
}

TEST_F(EvalTest, KingSafetyHalvesOnlyAPositiveBalance) {
    // g1 behind f2 g2 h2, no rights; Black has queen and rook: t = 2*3+1 = 7, T = 17.
    // Shield pawns each with a neighbour: h = +6; three shield files, h-file closed: u = 0.
    // Positive: (7*6)/2 = 21, scaled 21*17/64 = 5.
    Board shielded = prepared("r1kq4/8/8/8/8/8/5PPP/6K1 w - -");
    EXPECT_EQ(kingSafety(shielded, sq("g1"), White), 5);
    // Bare king: g2 hole without a light bishop -1, no shield -8: h = -9, not halved:
    // 7*-9 = -63, scaled -63*14/64 = -13.78, shifted down to -14.
    Board bare = prepared("r1kq4/8/8/8/8/8/8/6K1 w - -");
    EXPECT_EQ(kingSafety(bare, sq("g1"), White), -14);
}

TEST_F(EvalTest, TrappedBishopCostsItsWeightInTheBasePass) {
    for (const char* fen : {"4k3/B7/1p6/8/8/8/8/R3K3 w - -", "r3k3/8/8/8/8/6P1/7b/4K3 w - -"}) {
        Board     board   = positionFrom(fen);
        const int trapped = baseEvaluation(board);
        bishop_trapped    = 0;
        const int free    = baseEvaluation(board);
        bishop_trapped    = 100;
        EXPECT_EQ(trapped - free, board.whiteBishops ? -100 : 100) << fen;
    }
}

TEST_F(EvalTest, OppositeBishopsScaleTo58Percent) {
    // One pawn and one bishop each on opposite colours: W = B = 4, factor (8+50)/100.
    Board     opposite = positionFrom("4k3/4p3/8/2b5/8/8/3P4/3BK3 w - -");
    const int scaled   = baseEvaluation(opposite);
    EXPECT_NE(baseScore, 0);
    EXPECT_EQ(scaled, baseScore * 58 / 100);
    // Same-coloured bishops are not scaled.
    Board same = positionFrom("4k3/4p3/8/1b6/8/8/3P4/3BK3 w - -");
    EXPECT_EQ(baseEvaluation(same), baseScore);
}

TEST_F(EvalTest, TwoBishopsStillCountInTheEndgameButPawnColoursDoNot) {
    // Stage 4: the pair bonus applies, the pawn-colour count stays 0.
    Board pair = positionFrom("4k3/pp6/8/8/8/8/PP6/2B1KB2 w - -");
    EXPECT_GE(stageOf(pair.whiteMaterial + pair.blackMaterial), 4);
    const int with = evaluate(pair, -32767, 32767);
    two_bishops    = 0;
    EXPECT_EQ(evaluate(pair, -32767, 32767), with - 15);

    Board     single = positionFrom("4k3/pp6/8/8/8/8/PP6/4KB2 w - -");
    const int before = evaluate(single, -32767, 32767);
    pawn_block       = 10;
    EXPECT_EQ(evaluate(single, -32767, 32767), before);

    // Stage 1, a7 and b2 (both dark) gone: P = +2. White's only bishop is light, Black's
    // dark: each side loses P * pawn_block, so raising it from 2 to 10 costs 2 * 2 * 8 = 32.
    pawn_block   = 2;
    Board middle = positionFrom("rn1qkbnr/1ppppppp/8/8/8/8/P1PPPPPP/RN1QKBNR w KQkq -");
    EXPECT_EQ(middle.whiteMaterial + middle.blackMaterial, 70);
    const int middleBefore = evaluate(middle, -32767, 32767);
    pawn_block             = 10;
    EXPECT_EQ(evaluate(middle, -32767, 32767), middleBefore - 32);
}

TEST_F(EvalTest, DrawRulesAnswerTheDrawScoreOfTheSearchingSide) {
    draw_score          = 20;
    const char* draws[] = {
        "8/8/3k4/8/8/3KN3/8/8 w - -",   // knight alone
        "8/8/3kb3/8/8/3KN3/8/8 w - -",  // knight against bishop (both below 4)
        "8/8/3k4/8/8/2NKN3/8/8 w - -",  // two knights
        "8/8/2nkn3/8/8/3K4/8/8 w - -",
        "8/8/3kn3/8/8/2NKN3/8/8 w - -",  // two knights against a knight: 9, knights each
        "8/8/3kr3/8/8/2BKR3/8/8 w - -",  // rook and bishop against rook: 13
        "8/8/3kn3/8/8/2NKB3/8/8 w - -",  // knight and bishop against knight: 9
        "8/8/3k4/8/8/3K4/8/8 b - -",
    };
    for (const char* fen : draws) {
        Board board    = positionFrom(fen);
        gameBoard.side = White;
        EXPECT_EQ(evaluate(board, -32767, 32767), 20) << fen;
        gameBoard.side = Black;
        EXPECT_EQ(evaluate(board, -32767, 32767), -20) << fen;
    }
    gameBoard.side = White;
    for (const char* fen : {"8/8/3k4/8/8/2BKB3/8/8 w - -", "8/8/3k4/8/8/3KR3/8/8 w - -",
                            "8/8/3k4/8/8/3KP3/8/8 w - -"}) {
        Board board = positionFrom(fen);
        EXPECT_GT(evaluate(board, -32767, 32767), 100) << fen;
    }
}

TEST_F(EvalTest, MatingMaterialExitsLazily) {
    Board queen           = positionFrom("8/8/3k4/8/8/3KQ3/8/8 w - -");
    searchStats.lazyExits = 0;
    EXPECT_EQ(evaluate(queen, -32767, 4999), 10000);
    EXPECT_EQ(searchStats.lazyExits, 1);
    EXPECT_GT(evaluate(queen, -32767, 32767), 10000);
    EXPECT_EQ(searchStats.lazyExits, 1);
    Board black = positionFrom("8/8/3kq3/8/8/3K4/8/8 w - -");
    EXPECT_EQ(evaluate(black, -4999, 32767), -10000);
    EXPECT_EQ(evaluateForSide(black, 32767), evaluate(black, -32767, 32767));
    use_eval_sc = 0;
    EXPECT_GT(evaluate(queen, -32767, 4999), 10000);
    use_eval_sc = 1;

    // The second exit answers the base pass when it is far outside the window.
    Board           up     = positionFrom("4k3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - -");
    Board           copy   = up;
    const int       base   = baseEvaluation(copy);
    const long long before = searchStats.lazyExits;
    EXPECT_EQ(evaluate(up, -32767, base - eval_futility - 1), base);
    EXPECT_EQ(searchStats.lazyExits, before + 1);
}

TEST_F(EvalTest, StageTableCoversEveryMaterialTotal) {
    const int stages[][2] = {{0, 5},  {22, 5}, {23, 4}, {46, 4}, {47, 3}, {54, 3}, {55, 2},
                             {62, 2}, {63, 1}, {70, 1}, {71, 0}, {78, 0}, {79, 0}, {200, 0}};
    for (const auto& s : stages)
        EXPECT_EQ(stageOf(s[0]), s[1]) << s[0];
    // Promoted material far above the start total is stage 0 and evaluates normally.
    Board queens = positionFrom("qqqqkqqq/pppppppp/8/8/8/8/PPPPPPPP/QQQQKQQQ w - -");
    EXPECT_EQ(evaluate(queens, -32767, 32767), 0);
    EXPECT_EQ(queens.gameStage, 0);
}
