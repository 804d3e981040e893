// Endgame tablebases: start-up and the probe from the search.
#pragma once

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Globals

extern char tablebaseDir[4096];  // directory of the tablebase files

// ---------------------------------------------------------------------------------------------
// Interface

void initTablebases();
// 1 and the score for the side to move (ply from the root) when a loaded table holds the
// position; 0 otherwise, score untouched.
int probeTablebase(const Board& board, int& score, int ply);
