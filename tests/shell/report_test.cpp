// The EVAL/SCORE/ANALY report: material lines and the static score for the side to move.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "eval/eval_fixture.h"
#include "shell/shell.h"

namespace {

std::string reportOf(const std::string& fen) {
    const Board board = positionFrom(fen);
    testing::internal::CaptureStdout();
    staticReport(board);
    return testing::internal::GetCapturedStdout();
}

std::string header(int white, int black, const std::string& balance) {
    return "Current Position\n----------------\n\nWhite Points: " + std::to_string(white) +
           "\nBlack Points: " + std::to_string(black) + "\n" + balance +
           "\n\nStatic Analysis Score\n";
}

std::string pawns(int centipawns) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", centipawns / 100.0);
    return text;
}

}  // namespace

TEST_F(EvalTest, ReportTranscripts) {
    // The start position is colour-symmetric: exactly level.
    EXPECT_EQ(reportOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"),
              header(39, 39, "(Even Sides)") + "Exactly Even Sides\n\n");

    // A knight up, White to move: the plural and White's score.
    const std::string knightUp = "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    Board             board    = positionFrom(knightUp);
    const int         score    = evaluateForSide(board, 32767);
    EXPECT_GT(score, 250);
    EXPECT_EQ(reportOf(knightUp), header(39, 36, "(White is Ahead by 3 Pts)") +
                                      "White is Ahead by " + pawns(score) + " Pawns\n\n");

    // One pawn up, Black to move and behind: no plural, the other side named.
    const std::string pawnUp    = "rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";
    Board             pawnBoard = positionFrom(pawnUp);
    const int         pawnScore = evaluateForSide(pawnBoard, 32767);
    EXPECT_LT(pawnScore, 0);
    EXPECT_EQ(reportOf(pawnUp), header(39, 38, "(White is Ahead by 1 Pt)") + "White is Ahead by " +
                                    pawns(-pawnScore) + " Pawns\n\n");

    // Black ahead by material, Black to move.
    const std::string blackUp    = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR b KQkq -";
    Board             blackBoard = positionFrom(blackUp);
    const int         blackScore = evaluateForSide(blackBoard, 32767);
    EXPECT_EQ(reportOf(blackUp), header(36, 39, "(Black is Ahead by 3 Pts)") +
                                     "Black is Ahead by " + pawns(blackScore) + " Pawns\n\n");

    // A dead draw with draw_score 0.
    EXPECT_EQ(reportOf("8/8/3k4/8/8/3KN3/8/8 w - -"),
              header(3, 0, "(White is Ahead by 3 Pts)") + "Exactly Even Sides\n\n");
}

TEST_F(EvalTest, ReportCountsOneEvaluation) {
    const long long before = standaloneEval.stats.evaluations;
    reportOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(standaloneEval.stats.evaluations, before + 1);
}
