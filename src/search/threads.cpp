// The helper threads of a parallel search: each searches the main thread's root on a context of
// its own, at depths of its own, and shares with the others only what the transposition table
// holds. The main thread alone reads the clock and the input, speaks and chooses the move; its
// stop ends the helpers.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "eval/personality.h"
#include "search/search.h"

int searchThreads = 1;

namespace {

struct Helper {
    std::unique_ptr<SearchContext> ctx = std::make_unique<SearchContext>();
    std::thread                    thread;
    std::atomic<std::int64_t>      nodes{0};  // published by the helper as it searches
};

// Kept between searches: a context is large, and the helpers of the next search need as many.
std::vector<std::unique_ptr<Helper>> helpers;
std::atomic<bool>                    stopRequested{false};
bool                                 running = false;

// Which depths a helper leaves out, so that the threads spread over several depths at once:
// helper i searches depth d unless ((d + phase) / size) is odd.
constexpr int SkipSize[]  = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SkipPhase[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr int Schedules   = sizeof SkipSize / sizeof SkipSize[0];

bool skipsDepth(int helper, int depth) {
    const int i = (helper - 1) % Schedules;
    return ((depth + SkipPhase[i]) / SkipSize[i]) % 2 != 0;
}

// Iterative deepening without output: each depth with a window around the last score, opened
// fully when the result falls outside it.
void helperSearch(Helper& helper, int checker, int reversiblePlies) {
    SearchContext& ctx   = *helper.ctx;
    int            score = 0;
    for (int depth = 2; depth <= MaxSearchDepth && !ctx.aborted; depth++) {
        if (depth > 2 && skipsDepth(ctx.threadIndex, depth))
            continue;
        ctx.iterationDepth = depth;
        int alpha = -Infinity, beta = Infinity;
        if (depth > 4 && std::abs(score) < MateThreshold) {
            alpha = score - personality.window;
            beta  = score + personality.window;
        }
        score = alphaBeta(ctx, alpha, beta, OnePly * depth, 0, checker, reversiblePlies, 0, NoMove);
        if (!ctx.aborted && (score <= alpha || score >= beta))
            score = alphaBeta(ctx, -Infinity, Infinity, OnePly * depth, 0, checker, reversiblePlies,
                              0, NoMove);
    }
    helper.nodes.store(ctx.stats.nodes + ctx.stats.quiescenceNodes, std::memory_order_relaxed);
}

}  // namespace

int maxSearchThreads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void startHelperThreads(const SearchContext& main, int checker, int reversiblePlies) {
    const std::size_t count = static_cast<std::size_t>(std::max(searchThreads, 1) - 1);
    if (helpers.size() != count) {
        helpers.clear();  // none runs: the last search stopped them
        for (std::size_t i = 0; i < count; i++)
            helpers.push_back(std::make_unique<Helper>());
    }
    stopRequested.store(false, std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; i++) {
        Helper&        helper = *helpers[i];
        SearchContext& ctx    = *helper.ctx;
        resetSearchContext(ctx);
        ctx.threadIndex  = static_cast<int>(i) + 1;
        ctx.board        = main.board;
        ctx.rootRepIndex = main.rootRepIndex;
        std::memcpy(ctx.repetitionKeys, main.repetitionKeys, sizeof ctx.repetitionKeys);
        ctx.limits = main.limits;
        // A searchmoves list narrows every thread's root; the MultiPV lines are the main's.
        ctx.rootMoveCount = main.rootMoveCount;
        std::copy(main.rootMoves, main.rootMoves + main.rootMoveCount, ctx.rootMoves);
        ctx.onlyTablebaseNodes = 1;
        helper.thread = std::thread(helperSearch, std::ref(helper), checker, reversiblePlies);
    }
    running = count > 0;
}

void stopHelperThreads() {
    if (!running)
        return;
    stopRequested.store(true, std::memory_order_relaxed);
    for (const std::unique_ptr<Helper>& helper : helpers)
        helper->thread.join();
    running = false;
}

bool helperStops(SearchContext& ctx) {
    Helper& helper = *helpers[static_cast<std::size_t>(ctx.threadIndex) - 1];
    helper.nodes.store(ctx.stats.nodes + ctx.stats.quiescenceNodes, std::memory_order_relaxed);
    if (!stopRequested.load(std::memory_order_relaxed))
        return false;
    ctx.aborted = 1;
    return true;
}

std::int64_t helperNodes() {
    std::int64_t sum = 0;
    for (const std::unique_ptr<Helper>& helper : helpers)
        sum += helper->nodes.load(std::memory_order_relaxed);
    return sum;
}

void clearHelperNodes() {
    for (const std::unique_ptr<Helper>& helper : helpers)
        helper->nodes.store(0, std::memory_order_relaxed);
}

std::int64_t searchNodes() {
    const SearchStats& s = mainContext().stats;
    return s.nodes + s.quiescenceNodes + helperNodes();
}
