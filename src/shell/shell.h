// The engine shell: the game record, the command interpreter with the static analysis report,
// configuration and the protocols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/base.h"
#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxWords = 10;    // words of one command line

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
// Game record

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
void editPosition();  // EDIT: the dialogue that places pieces, read from standard input

// The EVAL/SCORE/ANALY report for the given position.
void staticReport(const Board& board);

// ---------------------------------------------------------------------------------------------
// Protocols

void enterXboardMode();
void enterUciMode();
void setLevel(const char* movesText, const char* timeText, const char* incrementText);
// The UCI lines read whole, past the word limit (position, go, ucinewgame, setoption): a
// CommandResult, or -2 when the line is none of them.
int executeUciLine(const char* line);

// ---------------------------------------------------------------------------------------------
// Start-up and main loop

void newGame();
void runMainLoop();
int  runEngine(int argc, char** argv);  // the whole program; exit status

// ---------------------------------------------------------------------------------------------
// Configuration and command line

void readConfigFile();             // built-in values, then tarsier.cfg through readConfig
void readConfig(std::FILE* file);  // the keys of a configuration stream, over the settings
void readEnvironment();
int  parseCommandLine(int argc, char** argv);  // 1 go on, 0 help was printed
void clampSettings();
void printCommandLineHelp();
