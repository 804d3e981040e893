// The game record's own bookkeeping; navigation and its messages belong to the console.
#include "board/board.h"

// Plays moves on gameBoard and keeps each with its undo data, so they can be taken back last
// first.
GameHistory gameHistory;

void clearGameHistory() {
    for (Move& move : gameHistory.moves)
        move = NoMove;
    gameHistory.ply   = 0;
    gameHistory.start = gameBoard;
}

void recordPly(Move move) {
    const int ply = gameHistory.ply;
    checkMoveIsLegal(gameBoard, move);
    makeMove(gameBoard, move, gameHistory.undo[ply]);
    gameHistory.moves[ply]     = move;
    gameHistory.ply            = ply + 1;
    // Take-backs leave their moves in the array, so a new move must cut off the old continuation:
    // recording at ply 3 fills entry 3 and clears entry 4.
    gameHistory.moves[ply + 1] = NoMove;
}

bool takeBackPly() {
    if (gameHistory.ply == 0)
        return false;
    // ply counts the moves played, so at ply 5 the last one is in entry 4.
    const int ply = --gameHistory.ply;
    unmakeMove(gameBoard, gameHistory.moves[ply], gameHistory.undo[ply]);
    return true;
}
