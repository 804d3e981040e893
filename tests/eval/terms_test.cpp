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

// The side's pawn sum is counted over sets of pawns; it must equal the single-pawn term summed
// pawn by pawn: doubled and isolated, passed with and without blockade, backward, balances of
// attackers from -3 to +3, connected on the seventh rank, several stages, both sides.
TEST_F(EvalTest, PawnTermsOfASideSumTheSinglePawnTerms) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - -",
        "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - -",
        "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - -",
        "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - -",
        "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -",
        "4k3/3p4/8/4P3/4P3/8/3P4/4K3 w - -",
        "7k/8/8/5p2/3P4/4P3/8/K7 w - -",
        "2r1r1k1/1p3ppp/p1n1b3/q2pP3/3P4/P1NQBN2/1P3PPP/2RR2K1 w - -",
        "r2q1rk1/pp1b1ppp/2n1pn2/2ppP3/3P4/2PB1N2/PP1N1PPP/R2QK2R w KQ -",
        "8/pp3k2/2p1p1p1/3pPp1p/PP1P1P1P/2P3P1/5K2/8 w - -",
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
        "3r2k1/5ppp/1p6/pPp5/P1P5/3R4/5PPP/6K1 b - -",
        "1k6/1pp5/p1p5/P1P5/1P6/2P5/8/1K6 w - -",
        "4k3/pppppppp/PPPPPPPP/8/8/8/8/4K3 w - -",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - -",
        // Connected pawns on the seventh rank of each side: the largest connected bonus.
        "6k1/1PP5/8/8/8/8/5pp1/K7 w - -",
    };
    for (const char* fen : fens) {
        const Board board = prepared(fen);
        for (int side = White; side <= Black; side++) {
            int sum = 0;
            for (Bitboard set = side == White ? board.whitePawns : board.blackPawns; set;
                 set &= set - 1)
                sum += pawnTerm(board, __builtin_ctzll(set), side);
            EXPECT_EQ(pawnTerms(board, side), sum) << fen << " side " << side;
        }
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
        const int withBonus       = passedPawnPass(with);
        personality.defended_pawn = 0;
        Board without             = positionFrom(c.fen);
        baseEvaluation(without);
        EXPECT_EQ(withBonus - passedPawnPass(without), 5 * c.defendedCount) << c.fen;
        personality.defended_pawn = 5;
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
        Board     board            = positionFrom(fen);
        const int trapped          = baseEvaluation(board);
        personality.bishop_trapped = 0;
        const int free             = baseEvaluation(board);
        personality.bishop_trapped = 100;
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
    const int with          = evaluate(pair, -32767, 32767);
    personality.two_bishops = 0;
    initEval();
    EXPECT_EQ(evaluate(pair, -32767, 32767), with - 15);

    Board     single       = positionFrom("4k3/pp6/8/8/8/8/PP6/4KB2 w - -");
    const int before       = evaluate(single, -32767, 32767);
    personality.pawn_block = 10;
    initEval();
    EXPECT_EQ(evaluate(single, -32767, 32767), before);

    // Stage 1, a7 and b2 (both dark) gone: P = +2. White's only bishop is light, Black's
    // dark: each side loses P * pawn_block, so raising it from 2 to 10 costs 2 * 2 * 8 = 32.
    personality.pawn_block = 2;
    Board middle           = positionFrom("rn1qkbnr/1ppppppp/8/8/8/8/P1PPPPPP/RN1QKBNR w KQkq -");
    EXPECT_EQ(middle.whiteMaterial + middle.blackMaterial, 70);
    const int middleBefore = evaluate(middle, -32767, 32767);
    personality.pawn_block = 10;
    initEval();
    EXPECT_EQ(evaluate(middle, -32767, 32767), middleBefore - 32);
}

TEST_F(EvalTest, DrawRulesAnswerTheDrawScoreOfTheSearchingSide) {
    personality.draw_score = 20;
    const char* draws[]    = {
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
    Board queen                    = positionFrom("8/8/3k4/8/8/3KQ3/8/8 w - -");
    standaloneEval.stats.lazyExits = 0;
    EXPECT_EQ(evaluate(queen, -32767, 4999), 10000);
    EXPECT_EQ(standaloneEval.stats.lazyExits, 1);
    EXPECT_GT(evaluate(queen, -32767, 32767), 10000);
    EXPECT_EQ(standaloneEval.stats.lazyExits, 1);
    Board black = positionFrom("8/8/3kq3/8/8/3K4/8/8 w - -");
    EXPECT_EQ(evaluate(black, -4999, 32767), -10000);
    EXPECT_EQ(evaluateForSide(black, 32767), evaluate(black, -32767, 32767));
    personality.use_eval_sc = 0;
    EXPECT_GT(evaluate(queen, -32767, 4999), 10000);
    personality.use_eval_sc = 1;

    // The second exit answers the base pass when it is far outside the window.
    Board           up     = positionFrom("4k3/pppppppp/8/8/8/8/PPPPPPPP/3QK3 w - -");
    Board           copy   = up;
    const int       base   = baseEvaluation(copy);
    const long long before = standaloneEval.stats.lazyExits;
    EXPECT_EQ(evaluate(up, -32767, base - personality.eval_futility - 1), base);
    EXPECT_EQ(standaloneEval.stats.lazyExits, before + 1);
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

TEST_F(EvalTest, QueenTermsByHand) {
    struct Case {
        const char* fen;
        const char* square;
        int         expected;
    };
    const Case cases[] = {
        // Qd1, stage 4: d-file without pawns or black majors +3 +4; Black has no queen +40;
        // beside the king's file +3, the file attacks reach Rd2 +10 (no attacked square next
        // to e8). Safe squares a4 1, g4 2, b3 3, f3 (g2 also hits it) 5: no penalty; reach
        // a4, g4, h5 over three quarters: 0. Total 60.
        {"4k2r/ppp5/8/8/8/8/3R1PPP/3Q2K1 w - -", "d1", 60},
        // Qh5 after 1.e4 e5, stage 0: h7 closes the file; on e8's diagonal +3; g6 empty and
        // undefended with g7 behind it: drive-away 7, halved 3; early queen (78-74)*2*2 = 16.
        // Safe squares e5 1, f5 (e4 too) 3, g4 4, f3 5; three quarters. Total -16.
        {"rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq -", "h5", -16},
        // Qd1 pinned on the rank by Rh1 -24; d5 closes the file; no black queen +40. Every
        // free square e1-h1 is hit by Black, only the king defends: count 1, stage 5:
        // -2*4*4 = -32; one quarter reached: -2*5. Total -26.
        {"k7/8/8/3p4/8/8/2PPP1p1/2KQ3r w - -", "d1", -26},
    };
    for (const Case& c : cases) {
        const Board board = prepared(c.fen);
        EXPECT_EQ(queenTerm(board, sq(c.square), White), c.expected) << c.fen;
    }
}

TEST_F(EvalTest, SpaceBySquareByHand) {
    // After 1.e4 e5 2.Nf3 Nc6, stage 0 (spaceWon = 4w/12, spaceDefended = 8w/12).
    const Board open = prepared("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
    struct Case {
        const char* square;
        int         expected;
    };
    const Case cases[] = {
        {"f5", 5},    // e4 only: w = 12+2+1 = 15
        {"d5", 5},    // e4 only: w = 16, 64/12
        {"f4", -5},   // e5 only: Black's table at f5
        {"d4", -10},  // Nf3 against e5 and Nc6: pawns decide, Black's d5 = 8*16/12
        {"g5", 9},    // Nf3 against Qd8: minors decide for White, w = 14
    };
    for (const Case& c : cases)
        EXPECT_EQ(spaceTerm(open, squareMask[sq(c.square)], 0), c.expected) << c.square;
    // Squares reached by the two kings alone count for White: d4 w = 15, c4 w = 14.
    const Board kings = prepared("rnbq1bnr/pppppppp/8/3k4/8/3K4/PPPPPPPP/RNBQ1BNR w - -");
    EXPECT_EQ(spaceTerm(kings, squareMask[sq("d4")], 0), 10);
    EXPECT_EQ(spaceTerm(kings, squareMask[sq("c4")], 0), 9);
}

TEST_F(EvalTest, CastlingAndCentreByHand) {
    // White Kc1 with a rook on c2 is not castled, no rights: -8-8-8; d4 +3. Black Ke8 with one
    // right: -8-8; no d or e pawn -6. (-21) - (-22) = 1.
    EXPECT_EQ(castlingAndCentre(positionFrom("1nbqkbnr/ppp2ppp/8/8/3P4/8/PPR2PPP/2KQ1BNR w k -")),
              1);
    // White Kg1 with a rook on h2 (corner side, next rank) is not castled: -24, no centre
    // pawn -6. Black Kc8 with Rd8 is castled, e5 +3. -30 - 3 = -33.
    EXPECT_EQ(castlingAndCentre(positionFrom("2kr3r/ppp2ppp/8/4p3/8/8/PPP2PPR/R5K1 w - -")), -33);
}

TEST_F(EvalTest, ExtraMinorByHand) {
    struct Case {
        const char* fen;
        int         expected;
    };
    const Case cases[] = {
        {"r1b1k3/pppp4/8/8/8/8/PPPP4/R1B1KN2 w - -", 150},      // majors level
        {"3rk3/pppppppp/8/8/8/8/PPPPPPPP/1NB1K3 w - -", 150},   // two minors for a rook
        {"r2rk3/pppppppp/8/8/8/8/PPPPPPPP/RN2K3 w - -", 0},     // one minor for a rook
        {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/1NB1KN2 w - -", 150},  // three for a queen
        {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/1NB1K3 w - -", 0},     // two for a queen
        {"1nb1k3/pppppppp/8/8/8/8/PPPPPPPP/3RK3 w - -", -150},  // Black's two for a rook
        {"3rk3/pp6/8/8/8/8/PP6/1NB1K3 w - -", 0},               // stage 5
    };
    for (const Case& c : cases) {
        Board     board         = positionFrom(c.fen);
        const int with          = baseEvaluation(board);
        personality.extra_minor = 0;
        EXPECT_EQ(with - baseEvaluation(board), c.expected) << c.fen;
        personality.extra_minor = 150;
    }
}

TEST_F(EvalTest, WingDeficitByHand) {
    struct Case {
        const char* fen;
        int         side;
        int         expected;
    };
    const Case cases[] = {
        // Kg1: a-d hold three black pawns and no white one; the row follows Black's pieces.
        {"3q2k1/ppp2ppp/8/8/8/8/5PPP/6K1 w - -", White, -30},   // queen
        {"3r1bk1/ppp2ppp/8/8/8/8/5PPP/6K1 w - -", White, -34},  // rook and bishop
        {"3r2k1/ppp2ppp/8/8/8/8/5PPP/6K1 w - -", White, -40},   // rook alone
        // Kb8: e-h hold three black pawns against four white ones; White has a rook alone.
        {"1k6/ppp2ppp/8/8/8/8/4PPPP/3R2K1 w - -", Black, -18},
        // Kd1: a, g and h hold a7 and h7 against nothing; Ke8's a, b, h favour Black.
        {"4k3/p6p/8/8/8/8/1PPPP3/3K4 w - -", White, -30},
        {"4k3/p6p/8/8/8/8/1PPPP3/3K4 w - -", Black, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wingDeficit(positionFrom(c.fen), c.side), c.expected) << c.fen;
}

TEST_F(EvalTest, BreakthroughsByHand) {
    // c5 blocked by c6, b4 behind it, no black pawn on the a- or b-file: a candidate. With c6
    // lifted the path is clear and g8 is five files away: unstoppable. passedBase 24*8/10 =
    // 19, unstoppableTable[3][3] = 8+8*9/3 = 32, tropism (4-4+3)*4 = 12, no black pieces:
    // rookBehindBonus[3] 8; 71 and a flag; then one unstoppable pawn against none: +400.
    Board lone = positionFrom("6k1/8/2p5/2P5/1P6/8/8/6K1 w - -");
    baseEvaluation(lone);
    EXPECT_EQ(passedPawnPass(lone), 471);
    // A black rook: no tropism or bonus and no flag: 19+32 = 51, halved for the rook: 25.
    Board rook = positionFrom("r5k1/8/2p5/2P5/1P6/8/8/6K1 w - -");
    baseEvaluation(rook);
    EXPECT_EQ(passedPawnPass(rook), 25);
}

TEST_F(EvalTest, TrappedPiecesByHand) {
    // Na8, stage 5, T = 7: -23, distance to d8 -3. c7 costs the knight (Kxc7: 1-3) and b6
    // too (a7/c7 take): trapped -20. Total -46.
    EXPECT_EQ(knightTerm(prepared("N2k4/p1p3p1/8/8/8/8/6P1/6K1 w - -"), sq("a8"), White), -46);
    // Ra8, stage 5, one pawn: 18; a-file with a7: +4 +4, beside b7's file +4; rank
    // mobility b8 only: +1 -3. Rxb8 and Rxa7 both lose to the king: trapped -60. -32.
    EXPECT_EQ(rookTerm(prepared("Rn6/pk6/8/8/8/8/8/6K1 w - -"), sq("a8"), White), -32);
}

TEST_F(EvalTest, EarlyAndLateQueenByHand) {
    struct Case {
        const char* fen;
        int         expected;
    };
    const Case cases[] = {
        // Stage 0, Qh5 out with all four white minors home: -4*8.
        {"rnbqkbnr/pppp1ppp/8/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq -", -32},
        // Qxf7 on rank 7 in stage 0: -3*12 overstretched, -32 early.
        {"rnbqkbnr/pppp1Qpp/8/4p3/4P3/8/PPPP1PPP/RNB1KBNR b KQkq -", -68},
        // Black's Qh4, its four minors home: +32.
        {"rnb1kbnr/pppp1ppp/8/4p3/4P2q/8/PPPP1PPP/RNBQKBNR w KQkq -", 32},
        // Stage 2 (58), Black's queen on b2: +(3-2)*12.
        {"r1b1kb2/pppppp2/8/8/8/8/PqPPPPPP/R1BQKB1R w - -", 12},
        // 17 units in all: the queen gains (40-17)*3.
        {"4k3/pppp4/8/8/8/8/PPPP4/3QK3 w - -", 69},
    };
    for (const Case& c : cases) {
        Board     board         = positionFrom(c.fen);
        const int with          = baseEvaluation(board);
        personality.early_queen = personality.overstretched = personality.late_queen_bonus = 0;
        EXPECT_EQ(with - baseEvaluation(board), c.expected) << c.fen;
        loadPersonalityDefaults();
    }
}

TEST_F(EvalTest, KingSafetySubTermsByHand) {
    // All three at T = 64 (stage 1), so the final scaling is exact; t = 4 minors + 2*4 + 1.
    // Storm: f2 g2 h3 shield (+2 each), e4 (via e3) and g4 (via g3, and before h3) storm: -2;
    // three shield files, h-file closed. (13*4)/2 = 26.
    EXPECT_EQ(kingSafety(prepared("rnbqkbnr/pppp1p2/8/8/4p1p1/7P/PPP2PP1/RNBQ2K1 w - -"), sq("g1"),
                         White),
              26);
    // Open lines: e2 f2 +4; g-file open with Rg8: -4 -2 half-open and open, -1 rook; h-file
    // with Qh5: -2; g2 hole, no light bishop -1; one shield file -5. h = -11; rook file
    // empty of pawns with the queen on it: u = -2*16. -32 + 13*-11 = -175.
    EXPECT_EQ(
        kingSafety(prepared("rnb1kbr1/pppppp2/p1n5/7q/8/8/PPPPPP2/RNBQ2K1 w - -"), sq("g1"), White),
        -175);
    // Defended queen: f2 g2 +4, Qh2 in the zone -6, h2 held by Bd6 and Ng4 against the king:
    // -2; h-file queen -2 (h = -6). Qh2 hits g2 and h1: min(-10, -4) then -1; two shield
    // files -2. 13*-13 = -169.
    EXPECT_EQ(
        kingSafety(prepared("rnbkr3/pppppppp/3b4/8/6n1/8/PPP2PPq/RNBQ2K1 w - -"), sq("g1"), White),
        -169);
}

TEST_F(EvalTest, PawnRaceBranchesByHand) {
    // Opposite corners: a4 (16 + unstoppableTable[2][4] 17 + tropism (5-3+3)*4 + 4 = 57) and
    // h5 (16 + table[2][5] 11 + (6-2+3)*4 + 4 = 59), four moves each, White to move queens
    // first on a8, no check; the long diagonal is empty and nothing of Black's guards h1:
    // T = -2 + HB 29, Black's count cleared, then +400 +29 +29 (no black pieces) = 485.
    Board corners = positionFrom("8/8/8/5k1p/P7/8/8/1K6 w - -");
    baseEvaluation(corners);
    EXPECT_EQ(passedPawnPass(corners), 485);
    // Dangerous pawn: b4 (14 + 17 + 20 + 4 = 55) against h5 (16 + 11 + 32 + 4 = 63); b8 gives
    // no check, b8/h1 are not opposite corners, and a queen on h1 would hit Kb1: -30. -38.
    Board danger = positionFrom("8/8/8/6kp/1P6/8/8/1K6 w - -");
    baseEvaluation(danger);
    EXPECT_EQ(passedPawnPass(danger), -38);
}
