// XBoard mode: entering it and the level setting. The protocol's other words are entries of
// the one command table.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "shell/shell.h"

void enterXboardMode() {
    searchTime          = 0;
    defaultDepth        = 2;
    protocolMode        = 1;
    protocolMoveReading = 1;  // the board layer reads a front end's move texts from now on
    clockRunning        = 1;
    std::signal(SIGINT, SIG_IGN);  // front-ends send it to engines
    computerPlays[Black] = 1;
    std::printf("\n");
    postEnabled = 0;
}

void setLevel(const char* movesText, const char* /*timeText*/, const char* incrementText) {
    // The base time is not read: the clock is kept current by TIME and OTIM. Front-ends give
    // increments below a second as fractions, which count.
    levelMoves            = readNumber(movesText);
    xboardMoveTime        = 0.0f;  // the clocks decide again
    const double seconds  = std::strtod(incrementText, nullptr);
    levelIncrement        = seconds > 0 && seconds < 1e6 ? static_cast<float>(seconds) : 0.0f;
}
