// The static analysis report of the EVAL, SCORE and ANALY commands.
#include <cstdio>

#include "shell/shell.h"

namespace {

// The copy has not been evaluated, so its stage field is stale: the probe's stage gate needs
// the stage of this position.
bool probeTablebaseForReport(Board& board, int& score) {
    if (!tablebasesEnabled)
        return false;
    board.gameStage = stageOf(board.whiteMaterial + board.blackMaterial);
    TablebaseStats counted{};  // the report is no search: its probe counts nowhere
    return probeTablebase(counted, board, score, 0) == 1;
}

}  // namespace

void staticReport(const Board& board) {
    Board     position = board;
    const int white = position.whiteMaterial, black = position.blackMaterial;
    std::printf("Current Position\n----------------\n\n");
    std::printf("White Points: %d\n", white);
    std::printf("Black Points: %d\n", black);
    if (white == black)
        std::printf("(Even Sides");
    else if (black > white)
        std::printf("(Black is Ahead by %d Pt%s", black - white, black - white > 1 ? "s" : "");
    else
        std::printf("(White is Ahead by %d Pt%s", white - black, white - black > 1 ? "s" : "");
    std::printf(")\n");

    int        score      = 0;
    const bool fromTables = probeTablebaseForReport(position, score);
    if (!fromTables)
        score = evaluateForSide(position, 32767);

    std::printf("\nStatic Analysis Score\n");
    const double pawns = score / 100.0;
    const char*  mover = position.side == White ? "White" : "Black";
    const char*  other = position.side == White ? "Black" : "White";
    if (score > 0)
        std::printf("%s is Ahead by %.2f Pawns", mover, pawns);
    else if (score < 0)
        std::printf("%s is Ahead by %.2f Pawns", other, -pawns);
    else
        std::printf("Exactly Even Sides");
    if (fromTables)
        std::printf("  <TB>");
    std::printf("\n\n");
}
