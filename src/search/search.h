// The search: statistics counters and the static exchange evaluation.
#pragma once

#include <cstdint>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Types

// Counters of one search; the driver clears them at the start of every search.
struct SearchStats {
    std::int64_t nodes;
    std::int64_t quiescenceNodes;
    std::int64_t evaluations;
    std::int64_t cutoffs;
    std::int64_t firstMoveCutoffs;
    std::int64_t hashProbes;
    std::int64_t hashHits;
    std::int64_t hashStores;
    std::int64_t tablebaseProbes;
    std::int64_t tablebaseHits;
    std::int64_t lazyExits;
    std::int64_t mateCuts;
    std::int64_t seeCuts;
    std::int64_t deltaCuts;
    std::int64_t razorReductions;
    std::int64_t checkExtensions;
    std::int64_t discoveredCheckExtensions;
    std::int64_t oneReplyExtensions;
    std::int64_t mateThreatExtensions;
    std::int64_t pawnPushExtensions;
    std::int64_t recaptureExtensions;
};

// ---------------------------------------------------------------------------------------------
// Globals

extern SearchStats searchStats;

// ---------------------------------------------------------------------------------------------
// Static exchange

// Material balance in pawn units of playing from -> to (promoting to the given piece type, 0 for
// none) when both sides then recapture on to with their least valuable attacker while it pays.
int staticExchange(const Board& board, int from, int to, int promotion);
// attackers plus the slider uncovered behind vacated on its line through target.
Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target);
