// UCI mode: the handshake and the position command. GO, STOP and QUIT are shared words of
// the command table.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

void enterUciMode() {
    defaultDepth        = 2;
    protocolMode        = 1;
    protocolMoveReading = 1;
    uciMode             = 1;
    searchTime          = 0;
    clockRunning        = 0;
    std::signal(SIGINT, SIG_IGN);
    forceMode            = 1;
    computerPlays[White] = computerPlays[Black] = 0;
    postEnabled                                 = 0;
    std::printf("id name Tarsier v2.4a QV\n");
    std::printf("id author Quelbrin\n");
    std::printf("uciok\n");
}

void setUciPosition(const char* const words[], int /*wordCount*/) {
    // Moves after the position are not read.
    if (std::strcmp(words[1], "startpos") == 0) {
        resetBoard(gameBoard);
        clearGameHistory();
        return;
    }
    char fen[4 * LineSize];
    std::snprintf(fen, sizeof fen, "%s %s %s %s", words[1], words[2], words[3], words[4]);
    setGamePosition(fen);
}
