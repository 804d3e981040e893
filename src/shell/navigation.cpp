// The console's commands on the game history: undo, redo, goto and the move list, the
// announcement of the game's end and the hint. The history itself, and the rules of the game's
// end, are the board layer's (board/gamehistory.cpp).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace {

void printSuggestion(Move move) {
    std::printf(protocolMode ? "Hint: " : "I suggest you play ");
    moveToText(move, 0, stdout);
    std::printf("\n");
}

}  // namespace

void undoPly() {
    if (!takeBackPly()) {
        reportError(ErrorFirstMove);
        return;
    }
    printBoard(gameBoard);
}

// Replays the entry at the current ply, which stays in the record when the game is stepped
// backwards. It calls makeMove directly because recordPly would write NoMove behind the move and
// so cut off the rest of the line.
void redoPly() {
    const int ply = gameHistory.ply;
    // The bound is tested first, so the entry is not read once the record is full.
    if (ply >= MaxRecordedPly || gameHistory.moves[ply] == NoMove) {
        reportError(ErrorLastMove);
        return;
    }
    makeMove(gameBoard, gameHistory.moves[ply], gameHistory.undo[ply]);
    printBoard(gameBoard);
    gameHistory.ply = ply + 1;
}

// Goes to the position in which the given side is about to play the given move number, by
// replaying or unmaking recorded moves. The side word may be in either case.
void gotoMove(const char* numberText, const char* sideText) {
    char side[LineSize];
    int  i = 0;
    for (; sideText[i] && i < LineSize - 1; i++)
        side[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(sideText[i])));
    side[i]                = '\0';
    // Held in 64 bits so that doubling a large number cannot overflow before the range test below.
    const long long number = readNumber(numberText);

    // The target counts the plies already played: move 3 for White is 2 * 3 - 2 = 4, for Black 5.
    // Move 0 gives a negative target and is refused.
    long long target;
    if (!std::strcmp(side, "B") || !std::strcmp(side, "BLACK"))
        target = 2 * number - 1;
    else if (!std::strcmp(side, "W") || !std::strcmp(side, "WHITE"))
        target = 2 * number - 2;
    else {
        std::printf("Error - Illegal Side!\n");
        return;
    }
    if (target < 0 || target > MaxRecordedPly) {
        std::printf("Error - Illegal Move Number!\n");
        return;
    }
    const int goal = static_cast<int>(target);
    if (goal > gameHistory.ply) {
        // The whole stretch is checked before any move is made, so a refused request leaves the
        // board and the ply as they were.
        for (int ply = gameHistory.ply; ply < goal; ply++)
            if (gameHistory.moves[ply] == NoMove) {
                std::printf("Error - Illegal Move Number!\n");
                return;
            }
        for (; gameHistory.ply < goal; gameHistory.ply++)
            makeMove(gameBoard, gameHistory.moves[gameHistory.ply],
                     gameHistory.undo[gameHistory.ply]);
    } else {
        // Moves are unmade newest first, each with its own undo record. Their entries stay in
        // place, so redoPly can play them again; when the goal is the current ply, nothing is
        // unmade.
        while (gameHistory.ply > goal) {
            const int ply = --gameHistory.ply;
            unmakeMove(gameBoard, gameHistory.moves[ply], gameHistory.undo[ply]);
        }
    }
    printBoard(gameBoard);
}

void listMoves(const char* fromText, const char* toText) {
    const int from = readNumber(fromText), to = readNumber(toText);
    if (from < 1 || from > 499) {
        std::printf("Error - Illegal Starting Move!\n");
        return;
    }
    if (to > 499 || to < from) {
        std::printf("Error - Illegal Ending Move!\n");
        return;
    }
    // White's move of the first number must exist: for 3, entries 0 to 4 must all be filled. The
    // scan starts at 0 because a filled entry beyond an empty one does not belong to the game.
    for (int i = 0; i <= 2 * from - 2; i++)
        if (gameHistory.moves[i] == NoMove) {
            std::printf("Error - Illegal Starting Move!\n");
            return;
        }
    for (int k = from; k <= to; k++) {
        std::printf("\n%d.  ", k);
        // Pads the number to three columns: 7 gets both spaces, 42 only this one.
        if (k < 100)
            std::printf(" ");
        if (k < 10)
            std::printf(" ");
        const Move white = gameHistory.moves[2 * k - 2], black = gameHistory.moves[2 * k - 1];
        moveToText(white, 1, stdout);
        std::printf("   ");
        // The record ends at its first empty entry; what lies beyond is left over from a line
        // that was cut and is not part of the game.
        if (white == NoMove)
            break;
        moveToText(black, 1, stdout);
        if (black == NoMove)
            break;
    }
    std::printf("\n\n");
}

// Under a protocol, a code without a case, GameCheck among them, prints nothing.
void announceResult(int code) {
    if (!protocolMode) {
        switch (code) {
            case GameRepetition:
                std::printf("You May Claim Draw by Repetition!\n");
                break;
            case GameFiftyMoves:
                std::printf("You May Claim Draw by the Fifty Move Rule!\n");
                break;
            case GameLackOfForce:
                std::printf("You May Claim Draw by Lack of Force!\n");
                break;
            case GameStalemate:
                std::printf("Draw by Stalemate!\n");
                break;
            case GameCheckmate:
                std::printf("Checkmate!\n");
                break;
            case GameCheck:
                std::printf("Check!\n");
                break;
            default:
                break;
        }
        return;
    }
    switch (code) {
        case GameRepetition:
            std::printf("1/2-1/2 {Draw by Repetition}\n");
            break;
        case GameFiftyMoves:
            std::printf("1/2-1/2 {Draw by Fifty Move Rule}\n");
            break;
        case GameLackOfForce:
            std::printf("1/2-1/2 {Draw by Lack of Force}\n");
            break;
        case GameStalemate:
            std::printf("1/2-1/2 {Stalemate}\n");
            break;
        case GameCheckmate:
            // The side to move is the one mated, so White to move means that Black has won.
            std::printf(gameBoard.side == White ? "0-1 {Black Mates}\n" : "1-0 {White Mates}\n");
            break;
        default:
            break;
    }
}

// The answer is the state from gameEndState alone: a check is announced but does not change it, so
// the automatic play in runMainLoop is not ended by one.
int checkGameEnd() {
    const int result = gameEndState();
    beginInfoLines();
    // Check is announced before a draw that the position also allows.
    if (result != GameCheckmate && result != GameStalemate && inCheck(gameBoard, gameBoard.side))
        announceResult(GameCheck);
    if (result != GameGoesOn)
        announceResult(result);
    endInfoLines();
    return result;
}

// The book is asked first, then the transposition table; no search is started.
void printHint() {
    int        percent  = 0;
    const Move bookMove = probeBook(gameBoard, percent);
    if (bookMove != NoMove) {
        printSuggestion(normaliseMove(bookMove));
        return;
    }
    // The key is computed afresh before the probe, which has to look up the position now on the
    // board.
    computeHashKey(gameBoard);
    if (const auto e = probeHash(mainContext().stats, gameBoard)) {
        // An entry without a move ends the hint silently, even in the console.
        if (e->move != NoMove)
            printSuggestion(e->move);
        return;
    }
    if (!protocolMode)
        std::printf("No Suggested Move Available\n");
}
