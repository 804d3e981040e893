// Colour-mirror symmetry of the evaluation over game, test-suite and composed positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"

namespace {

// Composed and endgame positions, so the check runs without the shared data.
const char* const builtInPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 b - -",
    "2rr2k1/pp3ppp/2n1b3/q3p3/4P3/P1N1BP2/1PQ2P1P/2RR2K1 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - -",
    "8/8/4k3/8/2p5/8/B2K4/8 w - -",
    "8/8/8/4k3/8/8/3PK3/8 b - -",
    "8/1P6/8/8/8/5k2/8/1K6 w - -",
    "8/8/1p3k2/8/8/P7/6K1/8 w - -",
    "4k3/8/8/8/8/8/4P3/4K2R w K -",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
    "8/8/8/8/8/5k2/6q1/7K w - -",
    "8/p7/8/8/8/8/7P/k6K w - -",
    "3k4/8/3K4/3P4/8/8/8/8 w - -",
    "8/8/3k4/8/2B5/3K4/8/2b5 w - -",
    "8/2p5/3k4/8/3K4/8/2P5/8 b - -",
    "2k5/pp6/8/8/8/8/6PP/6K1 w - -",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq -",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R b KQkq -",
    "r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq d3",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "1k6/1pp5/8/8/8/8/5PPP/6K1 w - -",
    "8/6k1/8/8/3N4/8/2K5/8 w - -",
    "8/5k2/8/3RB3/8/8/8/2r1K3 w - -",
    "B7/1p6/8/8/8/6k1/8/4K3 w - -",
    "6k1/8/6p1/4N3/2P1P3/8/8/6K1 w - -",
    "1r4k1/5ppp/8/8/8/8/5PPP/R5K1 b - -",
    "6k1/5p1p/6p1/8/8/6P1/5P1P/5RK1 w - -",
    "2r3k1/1q3ppp/8/8/8/8/1Q3PPP/2R3K1 w - -",
    "4k3/4p3/8/3P4/8/8/8/4K3 w - -",
    "r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R w - -",
    "3r2k1/p4ppp/1p6/2p5/2P5/1P6/P4PPP/3R2K1 w - -",
    "8/2k5/8/2PpP3/8/8/4K3/8 w - d6",
    "8/8/8/2k5/8/8/1K3q2/8 w - -",
};

void collectPositions(std::vector<std::string>& fens) {
    for (const char* fen : builtInPositions)
        fens.push_back(fen);
    const std::string dir = sharedDataDir();
    if (dir.empty())
        return;
    for (const char* name : {"STS1-STS15_LAN_v3.epd", "bk.epd", "kaufman.epd"}) {
        for (const std::string& line : readLines(dir + "/epd/" + name)) {
            std::string fen;
            std::size_t pos = 0;
            for (int field = 0; field < 4 && pos != std::string::npos; field++) {
                const std::size_t end = line.find(' ', pos);
                fen += (field ? " " : "") +
                       line.substr(pos, end == std::string::npos ? end : end - pos);
                pos = end == std::string::npos ? end : end + 1;
            }
            if (std::count(fen.begin(), fen.end(), ' ') == 3)
                fens.push_back(fen);
        }
    }
}

// The two rules that are deliberately not colour-symmetric: an empty square contested only by
// the kings counts for White, and the rook-pawn fortress test gives White's opponent the tempo.
bool touchesStatedAsymmetry(const Board& board) {
    const int stage = stageOf(board.whiteMaterial + board.blackMaterial);
    if (stage <= 3) {
        for (Bitboard both =
                 kingAttacks[board.whiteKing] & kingAttacks[board.blackKing] & ~board.occupied;
             both; both &= both - 1) {
            const int sq = lowestBit(both);
            if ((attackersOf(board, sq) &
                 ~(squareMask[board.whiteKing] | squareMask[board.blackKing])) == 0)
                return true;
        }
    }
    if (board.whiteRooks | board.blackRooks | board.whiteQueens | board.blackQueens)
        return false;
    for (const Bitboard pawns : {board.whitePawns, board.blackPawns}) {
        const bool white  = pawns == board.whitePawns;
        const int  pieces = (white ? board.whiteMaterial : board.blackMaterial) - popCount(pawns);
        const Bitboard knights  = white ? board.whiteKnights : board.blackKnights;
        const bool     rookFile = !(pawns & ~fileMask[0]) || !(pawns & ~fileMask[7]);
        if (pawns && rookFile && !knights && (pieces == 0 || pieces == 3))
            return true;
    }
    return false;
}

}  // namespace

TEST_F(EvalTest, MirroredPositionsScoreTheNegatedValue) {
    personality.draw_score = 0;
    std::vector<std::string> fens;
    collectPositions(fens);
    int compared = 0, marked = 0;
    for (const std::string& fen : fens) {
        Board board, mirrored;
        if (!setPosition(board, fen) || !setPosition(mirrored, mirrorFen(fen)))
            continue;
        if (touchesStatedAsymmetry(board)) {
            marked++;
            continue;
        }
        const int score       = evaluate(board, -32767, 32767),
                  mirrorScore = evaluate(mirrored, -32767, 32767);
        EXPECT_EQ(score, -mirrorScore) << fen << "  vs  " << mirrorFen(fen);
        compared++;
    }
    EXPECT_GE(compared, 30);
    if (!sharedDataDir().empty()) {
        EXPECT_GE(compared, 300);
    }
    std::printf("mirror pairs compared %d, touching the stated asymmetries %d\n", compared, marked);
}

// Both asymmetries are real and stay as they are: each shows up in a pair built for it.
TEST_F(EvalTest, StatedAsymmetriesShowInTheirOwnPositions) {
    personality.draw_score = 0;
    // Kings facing over the centre: c4, d4 and e4 are reached by the kings alone.
    const std::string facing = "rnbq1bnr/pppppppp/8/3k4/8/3K4/PPPPPPPP/RNBQ1BNR w - -";
    Board kingsOnly = positionFrom(facing), kingsMirrored = positionFrom(mirrorFen(facing));
    EXPECT_TRUE(touchesStatedAsymmetry(kingsOnly));
    EXPECT_NE(evaluate(kingsOnly, -32767, 32767), -evaluate(kingsMirrored, -32767, 32767));

    // a-pawn against a bare king, the defender one step nearer a8 than the attacker, White to
    // move: White keeps winning chances, while in the mirror Black is held to a draw.
    const std::string rookPawn = "8/8/8/8/Pk3K2/8/8/8 w - -";
    Board pawn = positionFrom(rookPawn), pawnMirrored = positionFrom(mirrorFen(rookPawn));
    EXPECT_TRUE(touchesStatedAsymmetry(pawn));
    EXPECT_GT(evaluate(pawn, -32767, 32767), 0);
    EXPECT_EQ(evaluate(pawnMirrored, -32767, 32767), 0);
}

// A fixed signature of the evaluations: both builds must produce it, and any change to a term
// shows here first. Recompute it deliberately when a term is meant to change.
TEST_F(EvalTest, EvaluationSignature) {
    std::uint64_t signature = 1469598103934665603ull;
    for (const char* fen : builtInPositions) {
        Board board = positionFrom(fen);
        signature   = (signature ^ static_cast<std::uint32_t>(evaluate(board, -32767, 32767))) *
                    1099511628211ull;
    }
    EXPECT_EQ(signature, 8646517039263964045ull);

    REQUIRE_SHARED_DATA(dir);
    std::vector<std::string> fens;
    collectPositions(fens);
    std::uint64_t suite = 1469598103934665603ull;
    for (const std::string& fen : fens) {
        Board board;
        if (setPosition(board, fen))
            suite = (suite ^ static_cast<std::uint32_t>(evaluate(board, -32767, 32767))) *
                    1099511628211ull;
    }
    EXPECT_EQ(suite, 5451499841468402315ull);
}
