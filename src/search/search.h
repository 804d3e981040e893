// The search: the settings and game-flow flags it reads, the timer, the standard-input layer
// and its poll, the transposition table, iterative deepening, alpha-beta and quiescence, time
// control, output and statistics, move ordering, pondering and analysis.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int LineSize = 4096;  // a line read holds at most LineSize - 1 characters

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

struct WallTime {
    std::int64_t seconds;
    std::int64_t microseconds;
};

// ---------------------------------------------------------------------------------------------
// Globals: engine settings and game-flow flags that the search reads; the shell sets them

extern int      protocolMode;
extern int      uciMode;
extern int      postEnabled;
extern int      clockRunning;
extern int      analyzeMode;
extern int      pondering;
extern int      searchInterrupt;
extern Move     pendingMove;
extern int      autoPlaying;
extern int      defaultDepth;
extern float    searchTime;
extern int      engineClock;
extern int      opponentClock;
extern int      levelMoves;
extern int      levelIncrement;
extern int      hashSizeLog2;
extern int      resignEnabled;
extern int      globalAlpha;
extern int      globalBeta;
extern int      bookEnabled;
extern int      tablebasesEnabled;
extern int      batchMode;
extern WallTime timerStart;

extern SearchStats searchStats;

// ---------------------------------------------------------------------------------------------
// Timer

void startTimer();
int  elapsedCentis();

// ---------------------------------------------------------------------------------------------
// Static exchange

// Material balance in pawn units of playing from -> to (promoting to the given piece type, 0 for
// none) when both sides then recapture on to with their least valuable attacker while it pays.
int staticExchange(const Board& board, int from, int to, int promotion);
// attackers plus the slider uncovered behind vacated on its line through target.
Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target);

// ---------------------------------------------------------------------------------------------
// Standard input: the one reader of descriptor 0. Every line reader in the program goes through
// it, so no character is ever held where another reader cannot see it.

// One line without its newline, at most size - 1 characters (a longer line arrives in pieces);
// false at the end of input.
bool readInputLine(char* line, int size);
int  inputPending();  // 1 when a line or part of one is waiting
// Takes what is waiting without blocking (one read at most) up to the first newline, which is
// dropped; the rest stays for the next reader. Answers the length, 0 when nothing came.
int  readPendingInput(char* text, int size);
void setInputDescriptor(int fd);                        // tests: read another descriptor
void setInputText(const char* text, std::size_t size);  // tests: read from memory
