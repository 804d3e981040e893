// Time control: the time for one move, the in-search clock test, and the quiescence store flags.
#include <algorithm>
#include <cmath>

#include "eval/eval.h"
#include "search/search.h"

float timeTarget             = 0.0f;
int   panicMode              = 0;
int   storeQuiescenceCuts    = 1;
int   storeQuiescenceResults = 1;

namespace {

// What a move may use at most under a clock, in seconds: half of what the clock holds beyond a
// reserve for the round trip to the front-end, and half of the increment that comes back after
// the move, so that a low clock refills.
float clockLimit = 0.0f;

constexpr float ClockReserve = 0.05f;

// The fixed time of this search, or 0 when the clocks decide. XBoard's st is the front-end's
// clock for every move, so the move must arrive inside it; a UCI movetime is the time to use.
float fixedTime() {
    if (fixedMoveTime > 0.0f)
        return fixedMoveTime;
    if (uciMode || xboardMoveTime <= 0.0f)
        return 0.0f;
    return xboardMoveTime - std::min(xboardMoveTime * 0.1f, ClockReserve);
}

float baseTarget() {
    return protocolMode && mainContext().easyMove ? searchTime / 3.0f : searchTime;
}

// The target for a root move scoring v (the rule shared by the clock test and the driver).
void retarget(int v) {
    const float base = baseTarget();
    if (!protocolMode || fixedTime() > 0.0f) {
        timeTarget = base;
        return;
    }
    float t = base;
    if (v < lastScore && !batchMode) {
        float x =
            std::min(5.0f, static_cast<float>(lastScore - v) / static_cast<float>(loss_scale));
        if (v > 0)
            x = x * 0.6f;
        const double f = std::pow(base_incr / 10.0, static_cast<double>(x));
        t              = static_cast<float>(base * f);
        if (levelMoves == 0) {
            // Under 4 seconds a falling score gets no more time than the base.
            const float halfClock = static_cast<float>(engineClock) / 200.0f;
            if (f > 1.0)
                t = std::min(t, halfClock);
            if (halfClock < 2.0f)
                t = std::min(t, base);
        }
    }
    timeTarget = std::min(t, clockLimit);
}

}  // namespace

void allocateMoveTime() {
    clockLimit = 0.0f;
    if (!protocolMode) {
        panicMode              = 0;
        storeQuiescenceCuts    = 1;
        storeQuiescenceResults = 1;
        timeTarget             = searchTime;
        return;
    }
    const int   T = engineClock, O = opponentClock, L = levelMoves;
    const float I = levelIncrement;
    const int   P = gameHistory.ply;
    const int   M = gameBoard.whiteMaterial + gameBoard.blackMaterial;
    float       h;
    if (L > 0) {
        h = static_cast<float>(L - ((P / 2) % L) + 1);
        if (h > 1.0f)
            h = h * 1.1f;
    } else {
        h = std::max(static_cast<float>(min_left), static_cast<float>(2 * game_length - P) * 0.5f);
    }
    if (O > T && h > 10.0f)
        h = h + 1.0f;
    if (M > 70 && h > 10.0f)
        h = h - 1.0f;
    float t = static_cast<float>(T) / (h * 100.0f);
    // Panic skips the input checks, so it is for a game clock that runs out only: a search
    // that only input ends (analysis, pondering) would never stop.
    const float fixed      = fixedTime();
    const bool  clockBound = !analyzeMode && fixedDepth == 0 && nodeLimit == 0 && fixed <= 0.0f;
    if (clockBound && T < 800 && L == 0 && I == 0) {
        t         = std::min(t, 0.1f);  // sudden death nearly spent: a moment at most
        panicMode = 1;
    } else {
        panicMode = 0;
        if (I > 0)
            t = t + I;
    }
    if (fixed > 0.0f) {
        t = fixed;
    } else {
        const float spare = std::max(0.0f, static_cast<float>(T) / 100.0f - ClockReserve);
        clockLimit        = spare / 2.0f + std::max(0.0f, I) / 2.0f;
        t                 = std::min(t, clockLimit);
    }
    searchTime  = t;
    const int n = hashSizeLog2;
    if (n <= 8) {
        storeQuiescenceCuts = storeQuiescenceResults = 0;
    } else {
        storeQuiescenceCuts    = static_cast<float>(1 << (n - 9)) > t;
        storeQuiescenceResults = n >= 12 && static_cast<float>(1 << (n - 12)) > t;
    }
    timeTarget = t;
}

int checkTime(int ply, int score) {
    const int    centis  = elapsedCentis();
    const double elapsed = centis / 100.0;
    if (ply == 0)
        retarget(score);
    const std::int64_t stores = mainContext().stats.hashStores;
    if (3 * stores > 2 * transTable.entryCount)
        storeQuiescenceCuts = 0;
    if (4 * stores > transTable.entryCount)
        storeQuiescenceResults = 0;
    if (fixedDepth > 0 || nodeLimit > 0)
        return 0;
    // Under a clock the target never exceeds what the clock can give (allocateMoveTime, retarget).
    return elapsed >= timeTarget ? 1 : 0;
}

void adjustTimeTarget(int score) {
    retarget(score);
}
