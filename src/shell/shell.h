// The engine shell: settings and game-flow globals, the game record, the command
// interpreter, configuration, the protocols and the standard-input layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxGameMoves   = 1000;  // entries in the game record
constexpr int MaxRecordedPly = 999;   // plies that can be recorded
constexpr int PathSize       = 4096;

constexpr int MaxWords = 10;    // words of one command line
constexpr int LineSize = 4096;  // a line read holds at most LineSize - 1 characters

// CommandResult codes answered by executeCommand.
constexpr int CommandQuit  = -1;
constexpr int CommandDone  = 0;
constexpr int CommandThink = 1;
constexpr int CommandMoved = 2;
constexpr int CommandAuto  = 3;

// GameResult codes answered by checkGameEnd; announceResult also takes GameCheck.
constexpr int GameGoesOn      = 0;
constexpr int GameRepetition  = 1;
constexpr int GameFiftyMoves  = 2;
constexpr int GameLackOfForce = 3;
constexpr int GameStalemate   = 4;
constexpr int GameCheckmate   = 5;
constexpr int GameCheck       = 6;

// Codes of reportError.
constexpr int ErrorIllegalInput = 0;
constexpr int ErrorIllegalMove  = 2;
constexpr int ErrorFirstMove    = 3;
constexpr int ErrorLastMove     = 4;

// ---------------------------------------------------------------------------------------------
// Types

struct GameHistory {
    Move     moves[MaxGameMoves];
    UndoInfo undo[MaxGameMoves];
    int      ply;
    Board    start;  // the position the record starts from, taken by clearGameHistory
};

struct WallTime {
    std::int64_t seconds;
    std::int64_t microseconds;
};

// ---------------------------------------------------------------------------------------------
// Globals: engine settings and game-flow state

extern int      protocolMode;
extern int      uciMode;
extern int      postEnabled;
extern int      computerPlays[2];
extern int      clockRunning;
extern int      forceMode;
extern int      ponderEnabled;
extern int      analyzeMode;
extern int      pondering;
extern int      searchInterrupt;
extern Move     pendingMove;
extern int      autoPlaying;
extern int      autoPlies;
extern int      defaultDepth;
extern float    searchTime;
extern int      engineClock;
extern int      opponentClock;
extern int      levelMoves;
extern int      levelIncrement;
extern int      hashSizeLog2;
extern int      whiteSkill;
extern int      blackSkill;
extern int      resignEnabled;
extern int      globalAlpha;
extern int      globalBeta;
extern int      bookEnabled;
extern int      tablebasesEnabled;
extern int      batchMode;
extern char     tablebaseDir[PathSize];
extern char     personalityFile[PathSize];
extern char     bookFile[PathSize];
extern char     epdTestFile[PathSize];
extern int      epdTestSeconds;
extern WallTime timerStart;

extern GameHistory gameHistory;

// ---------------------------------------------------------------------------------------------
// Timer

void startTimer();
int  elapsedCentis();

// ---------------------------------------------------------------------------------------------
// Game record

void clearGameHistory();    // every move the no-move value, ply 0; gameBoard becomes the start
void recordPly(Move move);  // make the move on gameBoard and append it; caller checks the limit
void undoPly();             // UNDO
void redoPly();             // REDO
void gotoMove(const char* numberText, const char* sideText);
void listMoves(const char* fromText, const char* toText);
int  checkGameEnd();  // GameResult; prints its own announcement
void announceResult(int code);
void printHint();

// ---------------------------------------------------------------------------------------------
// Command interpreter

int  executeCommand(const char* line);  // CommandResult
void printPrompt();
void printHelp();
int  castleByCommand(Board& board, int wing);  // wing 1 king side, 2 queen side; answers 0 or 2
void reportError(int code);
int  readNumber(const char* text);  // decimal conversion, saturated to the int range
// Sets the position from FEN and starts a new record; false (position kept) when refused.
bool setGamePosition(const char* fen);

// ---------------------------------------------------------------------------------------------
// Protocols

void enterXboardMode();
void enterUciMode();
void setLevel(const char* movesText, const char* timeText, const char* incrementText);
void setUciPosition(const char* const words[], int wordCount);

// ---------------------------------------------------------------------------------------------
// Start-up, main loop and the call sites later subsystems fill

void newGame();
void runMainLoop();
int  runEngine(int argc, char** argv);  // the whole program; exit status
Move runSearchDriver();     // the search driver; no move and silent until the search exists
void runPonder();           // thinking on the opponent's time; idle until the search exists
void releaseSearchTable();  // frees the transposition table once there is one
Move probeBookForHint();    // book move for HINT, NoMove while there is no book
Move probeHashForHint(bool& found);  // stored move for HINT, not found while there is no table

// ---------------------------------------------------------------------------------------------
// Configuration and command line

void readConfigFile();
void readEnvironment();
int  parseCommandLine(int argc, char** argv);  // 1 go on, 0 help was printed
void clampSettings();
void printCommandLineHelp();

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
