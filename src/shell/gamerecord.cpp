// The game record: the plies played from the start position and their undo records.
#include "shell/shell.h"

GameHistory gameHistory;

void clearGameHistory() {
    for (Move& move : gameHistory.moves)
        move = NoMove;
    gameHistory.ply = 0;
}

void recordPly(Move move) {
    const int ply = gameHistory.ply;
    makeMove(gameBoard, move, gameHistory.undo[ply]);
    gameHistory.moves[ply]     = move;
    gameHistory.ply            = ply + 1;
    gameHistory.moves[ply + 1] = NoMove;
}
