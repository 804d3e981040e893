// Endgame tablebases: start-up and the probe from the search.
#pragma once

#include <cstdint>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int TablebaseCacheSize = 0x200000;  // bytes handed to the probing layer at start-up

// ---------------------------------------------------------------------------------------------
// Types

// Counters of one search, which each search keeps with its own and reports.
struct TablebaseStats {
    std::int64_t probes;
    std::int64_t hits;
};

// ---------------------------------------------------------------------------------------------
// Globals

extern char tablebaseDir[4096];  // directory of the tablebase files
extern int  tbMaxPieces;         // most pieces, kings included, of a loaded table; 0: none

// ---------------------------------------------------------------------------------------------
// Interface

// Registers the tables of tablebaseDir and hands the layer its cache; prints what it found.
void initTablebases();
// 1 and the score for the side to move (ply from the root) when a loaded table holds the
// position; 0 otherwise, score untouched. Positions below stage 4 of the board's last
// evaluation, or with more than tbMaxPieces pieces, are never looked up.
// The probe and a hit count into stats.
int probeTablebase(TablebaseStats& stats, const Board& board, int& score, int ply);
// A probe value (0 draw, 32767 - n mate in n, n - 32766 mated in n) as a search score at ply.
int tablebaseScore(int value, int ply);
