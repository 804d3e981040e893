// The evaluation: the static evaluation with its tables, and its cache. The personality and the
// skill it reads are in personality.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "eval/personality.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxStageMaterial  = 78;  // every larger total is stage 0 as well
constexpr int MateMaterialScore = 10000;

// ---------------------------------------------------------------------------------------------
// Types

// Counters of one search; the search driver clears them with its own and reports them.
struct EvalStats {
    std::int64_t evaluations;
    std::int64_t lazyExits;
};

// The evaluation cache: per position what the window decisions need, the base pass's result
// and the full score once some window asked for it; two entries share a bucket of half a cache
// line. 8192 entries of 16 bytes (128 KiB) stay in the processor's caches; a larger table
// answers a few more positions but every probe then waits on main memory, which costs more than
// the evaluations it saves.
constexpr int         EvalCacheBits = 13;
constexpr std::size_t EvalCacheSize = std::size_t{1} << EvalCacheBits;

struct EvalCacheEntry {
    std::uint64_t key;
    std::int32_t  base;
    std::int32_t  full;
};

struct alignas(32) EvalCacheBucket {
    EvalCacheEntry entry[2];
};

// What the evaluations of one search keep: their counters and the cache of the positions met.
// A search owns one and hands it to every evaluation; a zeroed state is ready to use.
struct EvalState {
    EvalStats       stats;
    std::uint32_t   cacheVersion;  // the parameters the cached scores were computed with
    EvalCacheBucket cache[EvalCacheSize / 2];
};

// ---------------------------------------------------------------------------------------------
// Globals: the working values of the evaluation under way, fresh at every evaluate call. They
// hold nothing between evaluations, so they are fixed objects rather than members of the state
// each evaluation is given: the terms address them directly, where a pointer to them cost about
// 1% of a node's time. Each search thread has its own.

extern thread_local int      baseScore;
extern thread_local int      pawnCount;
extern thread_local Bitboard passedPawns;
extern thread_local Bitboard unstoppablePawns;
extern thread_local bool     whiteCanWin;
extern thread_local bool     blackCanWin;

// The state of the evaluations outside any search (reports, tools, tests).
extern EvalState standaloneEval;

// Tables built by initEval from the parameters.
extern int stageTable[MaxStageMaterial + 1];
extern int kingDistanceTable[64][64];

// ---------------------------------------------------------------------------------------------
// Evaluation

// Builds every evaluation table from the parameters; call after initTables and whenever the
// personality changes.
void initEval();

inline int kingDistance(int a, int b) {
    return kingDistanceTable[a][b];
}
// Stage of the game for a total material count; promotions can push the total past the table.
inline int stageOf(int totalMaterial) {
    return stageTable[totalMaterial < 0                  ? 0
                      : totalMaterial > MaxStageMaterial ? MaxStageMaterial
                                                         : totalMaterial];
}

// The dead-draw material balances without pawns (the evaluation's first rule).
bool isMaterialDraw(const Board& board);
// +10000 / -10000 when one side has a bare king and the other the material to mate it, else 0.
int matingMaterialScore(const Board& board);
// The draw score from White's point of view: draw_score for the side to move in the game.
int drawScoreForWhite();

// Each evaluation works on the state given, or without one on standaloneEval.
// White-relative score; lo and hi are the caller's White-relative window, used by the lazy exits.
int        evaluate(EvalState& state, Board& board, int lo, int hi);
inline int evaluate(Board& board, int lo, int hi) {
    return evaluate(standaloneEval, board, lo, hi);
}
// Score for the side to move where only a fail-high against bound matters; counts an evaluation.
// Inline: the quiescence search's stand pat calls it at most nodes.
inline int evaluateForSide(EvalState& state, Board& board, int bound) {
    state.stats.evaluations++;
    return board.side == White ? evaluate(state, board, -32767, bound)
                               : -evaluate(state, board, -bound, 32767);
}
inline int evaluateForSide(Board& board, int bound) {
    return evaluateForSide(standaloneEval, board, bound);
}
// Asks for the evaluation cache slot of a position just reached, so the read overlaps the
// work before its evaluation.
void prefetchEvalSlot(const EvalState& state, const Board& board);
// Material, piece-square values, pawns and king safety: the cheap pass behind the lazy exit.
int baseEvaluation(Board& board);
// The attack maps of the position that the terms read; the base pass builds them when a
// king-safety term needs them, the full evaluation otherwise.
void buildAttackCounts(const Board& board);
void checkWinningChances(Board& board);
