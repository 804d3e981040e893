// The engine shell: settings and game-flow globals, the game record, the command
// interpreter, configuration, the protocols and the standard-input layer.
#pragma once

#include <cstdint>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxGameMoves   = 1000;  // entries in the game record
constexpr int MaxRecordedPly = 999;   // plies that can be recorded
constexpr int PathSize       = 4096;

// CommandResult codes answered by executeCommand.
constexpr int CommandQuit  = -1;
constexpr int CommandDone  = 0;
constexpr int CommandThink = 1;
constexpr int CommandMoved = 2;
constexpr int CommandAuto  = 3;

// ---------------------------------------------------------------------------------------------
// Types

struct GameHistory {
    Move     moves[MaxGameMoves];
    UndoInfo undo[MaxGameMoves];
    int      ply;
};

struct WallTime {
    std::int64_t seconds;
    std::int64_t microseconds;
};

// ---------------------------------------------------------------------------------------------
// Globals: engine settings and game-flow state

extern int   protocolMode;
extern int   uciMode;
extern int   postEnabled;
extern int   computerPlays[2];
extern int   clockRunning;
extern int   forceMode;
extern int   ponderEnabled;
extern int   analyzeMode;
extern int   pondering;
extern int   searchInterrupt;
extern Move  pendingMove;
extern int   autoPlaying;
extern int   autoPlies;
extern int   defaultDepth;
extern float searchTime;
extern int   engineClock;
extern int   opponentClock;
extern int   levelMoves;
extern int   levelIncrement;
extern int   hashSizeLog2;
extern int   whiteSkill;
extern int   blackSkill;
extern int   resignEnabled;
extern int   globalAlpha;
extern int   globalBeta;
extern int   bookEnabled;
extern int   tablebasesEnabled;
extern int   batchMode;
extern char  tablebaseDir[PathSize];
extern char  personalityFile[PathSize];
extern char  bookFile[PathSize];
extern char  epdTestFile[PathSize];
extern int   epdTestSeconds;
extern WallTime timerStart;

extern GameHistory gameHistory;

// ---------------------------------------------------------------------------------------------
// Timer

void startTimer();
int  elapsedCentis();

// ---------------------------------------------------------------------------------------------
// Game record

void clearGameHistory();       // every move the no-move value, ply 0
void recordPly(Move move);     // make the move on gameBoard and append it; caller checks the limit
