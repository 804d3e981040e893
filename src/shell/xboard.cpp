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
    chooseSearchOutput();
}

void setLevel(const char* movesText, const char* /*timeText*/, const char* incrementText) {
    // The base time is not read: the clock is kept current by TIME and OTIM. Front-ends give
    // increments below a second as fractions, which count.
    levelMoves           = readNumber(movesText);
    xboardMoveTime       = 0.0f;  // the clocks decide again
    const double seconds = std::strtod(incrementText, nullptr);
    levelIncrement       = seconds > 0 && seconds < 1e6 ? static_cast<float>(seconds) : 0.0f;
}

void answerProtover(const char* versionText) {
    const int version = readNumber(versionText);
    if (version < 2)
        return;
    xboardProtocol = version;
    chooseSearchOutput();
    // colors=0: the front-end sends no white or black; go gives the engine the side to move.
    std::printf(
        "feature myname=\"%s v%s\" setboard=1 ping=1 usermove=1 san=0 colors=0 "
        "time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 memory=1 smp=1 "
        "variants=\"normal\" done=1\n",
        EngineName, EngineVersion);
}

int threadCountOf(const char* text) {
    char*      end = nullptr;
    const long n   = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= maxSearchThreads() ? static_cast<int>(n)
                                                                            : 0;
}

void setCores(const char* countText) {
    if (const int n = threadCountOf(countText))
        searchThreads = n;
    else
        std::printf("# cores takes 1 to %d, not '%s': still %d\n", maxSearchThreads(), countText,
                    searchThreads);
}

void setMemory(const char* megabytesText) {
    const int n = hashSizeLog2Within(readNumber(megabytesText));
    if (n != hashSizeLog2) {
        hashSizeLog2 = n;
        resizeTransTable();  // now: the front-end's clock may start with its next line
    }
}
