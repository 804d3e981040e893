// Time control: the time for one move, the in-search clock test, and the quiescence store flags.
#include <algorithm>
#include <cmath>

#include "eval/personality.h"
#include "search/search.h"

float            allottedTime = 0.0f;
float            timeTarget   = 0.0f;
std::atomic<int> panicMode{0};
std::atomic<int> storeQuiescenceCuts{1};
std::atomic<int> storeQuiescenceResults{1};

namespace {

// What a move may use at most under a clock, in seconds: half of what the clock holds beyond the
// move overhead kept for the round trip to the front-end, and half of the increment that comes back
// after the move, so that a low clock refills.
float clockLimit = 0.0f;

float baseTarget(const SearchContext& ctx) {
    return ctx.limits.clocks && ctx.easyMove ? allottedTime / 3.0f : allottedTime;
}

// The target for a root move scoring v (the rule shared by the clock test and the driver).
void retarget(const SearchContext& ctx, int v) {
    const SearchLimits& limits = ctx.limits;
    const float         base   = baseTarget(ctx);
    if (!limits.clocks || limits.moveTime > 0.0f) {
        timeTarget = base;
        return;
    }
    float t = base;
    if (v < lastScore && !limits.batch) {
        float x = std::min(
            5.0f, static_cast<float>(lastScore - v) / static_cast<float>(personality.loss_scale));
        if (v > 0)
            x = x * 0.6f;
        const double f = std::pow(personality.base_incr / 10.0, static_cast<double>(x));
        t              = static_cast<float>(base * f);
        if (limits.movesPerControl == 0) {
            // Under 4 seconds a falling score gets no more time than the base.
            const float halfClock = static_cast<float>(limits.clock) / 200.0f;
            if (f > 1.0)
                t = std::min(t, halfClock);
            if (halfClock < 2.0f)
                t = std::min(t, base);
        }
    }
    timeTarget = std::min(t, clockLimit);
}

}  // namespace

void allocateMoveTime(const SearchLimits& limits) {
    clockLimit = 0.0f;
    if (!limits.clocks) {
        panicMode              = 0;
        storeQuiescenceCuts    = 1;
        storeQuiescenceResults = 1;
        allottedTime = timeTarget = limits.fixedTime;
        return;
    }
    const int   T = limits.clock, O = limits.opponentClock, L = limits.movesPerControl;
    const float I = limits.increment;
    const int   P = gameHistory.ply;
    const int   M = gameBoard.whiteMaterial + gameBoard.blackMaterial;
    float       h;
    if (L > 0) {
        h = static_cast<float>(L - ((P / 2) % L) + 1);
        if (h > 1.0f)
            h = h * 1.1f;
    } else {
        h = std::max(static_cast<float>(personality.min_left),
                     static_cast<float>(2 * personality.game_length - P) * 0.5f);
    }
    if (O > T && h > 10.0f)
        h = h + 1.0f;
    if (M > 70 && h > 10.0f)
        h = h - 1.0f;
    float t = static_cast<float>(T) / (h * 100.0f);
    // Panic skips the input checks, so it is for a game clock that runs out only: a search
    // that only input ends (analysis, pondering) would never stop.
    const float fixed = limits.moveTime;
    const bool  clockBound =
        !limits.infinite && fixedSearchDepth(limits) == 0 && limits.nodes == 0 && fixed <= 0.0f;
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
        const float reserve = static_cast<float>(limits.moveOverhead) / 1000.0f;
        const float spare   = std::max(0.0f, static_cast<float>(T) / 100.0f - reserve);
        clockLimit          = spare / 2.0f + std::max(0.0f, I) / 2.0f;
        t                   = std::min(t, clockLimit);
    }
    allottedTime = t;
    const int n  = hashSizeLog2;
    if (n <= 8) {
        storeQuiescenceCuts = storeQuiescenceResults = 0;
    } else {
        storeQuiescenceCuts    = static_cast<float>(1 << (n - 9)) > t;
        storeQuiescenceResults = n >= 12 && static_cast<float>(1 << (n - 12)) > t;
    }
    timeTarget = t;
}

int checkTime(SearchContext& ctx, int ply, int score) {
    const int    centis  = elapsedCentis();
    const double elapsed = centis / 100.0;
    if (ply == 0)
        retarget(ctx, score);
    const std::int64_t stores = ctx.stats.hashStores;
    if (3 * stores > 2 * transTable.entryCount)
        storeQuiescenceCuts = 0;
    if (4 * stores > transTable.entryCount)
        storeQuiescenceResults = 0;
    if (fixedSearchDepth(ctx.limits) > 0 || ctx.limits.nodes > 0)
        return 0;
    // Under a clock the target never exceeds what the clock can give (allocateMoveTime, retarget).
    return elapsed >= timeTarget ? 1 : 0;
}

void adjustTimeTarget(SearchContext& ctx, int score) {
    retarget(ctx, score);
}
