// The opening book: loading, probing, learning from games and saving.
#pragma once

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Globals

extern char bookFile[4096];  // the book file read at start-up and written by SAVEBOOK

// ---------------------------------------------------------------------------------------------
// Loading and probing

void loadBook(const char* fileName);
// A book move for the position with its percentage weight, or NoMove (percent untouched).
Move probeBook(const Board& board, int& percent);
void freeBook();
