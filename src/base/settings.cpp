// Engine-wide settings and game-flow flags that the shell sets and the layers below read, one
// instance each for the whole run, and the wall-clock timer.
#include <sys/time.h>

#include "base/base.h"

// Plain globals hold the start-up defaults, and the functions turn a memory budget into a table
// exponent and measure time from the shared timerStart, so startTimer must run before
// elapsedCentis means anything.
int      protocolMode      = 0;
int      uciMode           = 0;
int      xboardProtocol    = 1;
int      postEnabled       = 1;
int      clockRunning      = 0;
int      analyzeMode       = 0;
int      defaultDepth      = 5;
float    searchTime        = 10.0f;
int      engineClock       = 30000;
int      opponentClock     = 30000;
int      levelMoves        = 0;
float    levelIncrement    = 0.0f;
int      hashSizeLog2      = 14;
int      resignEnabled     = 1;
int      globalAlpha       = -32767;
int      globalBeta        = 32767;
int      bookEnabled       = 1;
int      tablebasesEnabled = 1;
WallTime timerStart        = {0, 0};
float    xboardMoveTime    = 0.0f;
int      xboardDepthLimit  = 0;
int      moveOverhead      = DefaultMoveOverhead;
int      multiPvLines      = 1;

int  computerPlays[2]      = {0, 0};
int  forceMode             = 0;
int  ponderEnabled         = 0;
int  autoPlies             = 0;
char epdTestFile[PathSize] = "";
int  epdTestSeconds        = 5;

// Largest n, capped at MaxHashSizeLog2, for which 2^n kilobytes fit the budget: 16 MB is 16384 KB
// and gives 14. Zero or negative input gives 0.
int hashSizeLog2Within(int megabytes) {
    const long long kilobytes = 1024LL * megabytes;
    int             n         = 0;
    while (n < MaxHashSizeLog2 && (2LL << n) <= kilobytes)
        n++;
    return n;
}

void startTimer() {
    timeval now;
    gettimeofday(&now, nullptr);
    timerStart = {now.tv_sec, now.tv_usec};
}

int elapsedCentis() {
    timeval now;
    gettimeofday(&now, nullptr);
    // The microsecond part may be negative and the seconds make up for it: from 10.9 s to 12.1 s
    // is 2000000 - 800000 = 1200000, or 120 centiseconds.
    const std::int64_t micros =
        (static_cast<std::int64_t>(now.tv_sec) - timerStart.seconds) * 1000000 +
        (static_cast<std::int64_t>(now.tv_usec) - timerStart.microseconds);
    return static_cast<int>(micros / 10000);
}
