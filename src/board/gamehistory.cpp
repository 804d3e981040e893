// The game history: the plies played on the game board, recorded and taken back with their undo
// records, and how the game stands after them (mate, stalemate and the draws). It prints
// nothing; the console's commands that walk the record and announce its end are the shell's
// (shell/navigation.cpp).
#include <cstdlib>

#include "board/board.h"

GameHistory gameHistory;

namespace {

int signatureOf(const Board& board) {
    return board.castling + (board.side == White ? 16 : 0);
}

}  // namespace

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
    gameHistory.moves[ply + 1] = NoMove;
}

bool takeBackPly() {
    if (gameHistory.ply == 0)
        return false;
    const int ply = --gameHistory.ply;
    unmakeMove(gameBoard, gameHistory.moves[ply], gameHistory.undo[ply]);
    return true;
}

bool isIrreversiblePly(Move move, const UndoInfo& undo, const Board& after) {
    return boardDetail::unpackCaptured(undo.packedState) != Empty || movePromotion(move) ||
           moveIsEnPassant(move) || std::abs(after.squares[moveTo(move)]) == Pawn;
}

int gameEndState() {
    Board copy = gameBoard;
    computeHashKey(copy);
    const std::uint64_t key       = copy.hashKey;
    const int           signature = signatureOf(copy);

    Move legal[MaxMoves];
    if (generateLegalMoves(copy, legal) == 0)
        return inCheck(copy, copy.side) ? GameCheckmate : GameStalemate;

    if (copy.whitePawns == 0 && copy.blackPawns == 0 &&
        (copy.whiteMaterial > copy.blackMaterial ? copy.whiteMaterial : copy.blackMaterial) <= 3)
        return GameLackOfForce;

    // Walk back to the last irreversible ply; the position it produced and the record's start
    // position are not among those compared.
    int occurrences = 0, reversible = 0;
    for (int i = gameHistory.ply - 1; i >= 0; i--) {
        const Move      move = gameHistory.moves[i];
        const UndoInfo& undo = gameHistory.undo[i];
        if (isIrreversiblePly(move, undo, copy))
            return GameGoesOn;
        if (copy.hashKey == key && signatureOf(copy) == signature && ++occurrences == 3)
            return GameRepetition;
        if (++reversible == 100)
            return GameFiftyMoves;
        unmakeMove(copy, move, undo);
    }
    return GameGoesOn;
}
