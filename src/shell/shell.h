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

constexpr int MaxWords = 10;  // words of one command line

// CommandResult codes answered by executeCommand.
constexpr int CommandQuit  = -1;
constexpr int CommandDone  = 0;
constexpr int CommandThink = 1;
constexpr int CommandMoved = 2;
constexpr int CommandAuto  = 3;

// announceResult takes the GameResult codes of the board layer and this one.
constexpr int GameCheck = 6;

// Codes of reportError.
constexpr int ErrorIllegalInput = 0;
constexpr int ErrorIllegalMove  = 2;
constexpr int ErrorFirstMove    = 3;
constexpr int ErrorLastMove     = 4;

// ---------------------------------------------------------------------------------------------
// Navigating the game history, its end announced, the hint

void undoPly();  // UNDO
void redoPly();  // REDO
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
// Sets the position from FEN and starts a new record; false (position kept) when refused.
bool setGamePosition(const char* fen);
void editPosition();  // EDIT: the dialogue that places pieces, read from standard input

// The EVAL/SCORE/ANALY report for the given position.
void staticReport(const Board& board);

// ---------------------------------------------------------------------------------------------
// Protocols

void enterXboardMode();
void enterUciMode();
// Makes the search speak as the interface in force: the console, XBoard protocol 1 or 2, or UCI
// (which a later xboard leaves in force). Called wherever the interface changes.
void chooseSearchOutput();
// At start-up: the console's output, and the command table's rules for the lines that arrive
// while the engine searches.
void initInterface();
void setLevel(const char* movesText, const char* timeText, const char* incrementText);
// XBoard protocol 2: protover announces the features; memory sizes the table in megabytes.
void answerProtover(const char* versionText);
void setMemory(const char* megabytesText);
void setCores(const char* countText);  // the search threads, from 1 to the processors
// A count of search threads the machine allows, read from a word that is a number alone; else 0.
int threadCountOf(const char* text);
// The UCI lines the command table reads whole, past the word limit: splitUciLine splits the
// line into its words and answers the first ("" for none); the handlers read the words and
// answer a CommandResult.
const char* splitUciLine(const char* line);
int         setUciPosition();
int         startUciSearch();   // GO with its parameters
int         startUciGame();     // UCINEWGAME
int         acceptUciOption();  // SETOPTION
int         acceptUciDebug();   // DEBUG
// UCI_Elo's range: the measured skill levels on the engine's own scale, level 10 of the default
// personality put at 2000 and level 1 measured 320 below it.
constexpr int UciEloMin = 1680;
constexpr int UciEloMax = 2000;
int           skillForElo(int elo);  // the level UCI_Elo plays at, within the range
// In UCI mode only the protocol goes to standard output. Between these calls every other line
// written there goes out as an "info string" line (an info line as it is, a blank one not at
// all); outside UCI mode they change nothing. They nest.
void beginInfoLines();
void endInfoLines();

// ---------------------------------------------------------------------------------------------
// Start-up and main loop

// The limits the settings give a search of the game: the clocks and a front-end's ST and SD
// under a front-end, else the console's ST; the minimum depth; analysis.
SearchLimits limitsOfSettings();
// A command's own limits for the search it asks for (a UCI go), which the main loop's next
// search takes in place of the settings'.
void requestSearch(const SearchLimits& limits);
// The limits of the main loop's next search: those requested, once, else the settings'.
SearchLimits nextSearchLimits();
// A search of the game for the main loop: an analysis ends with a search that input stopped or
// that ended by itself; after a move, an undo or a new game typed into it, it goes on.
SearchResult searchGame(const SearchLimits& limits);
void         newGame();
void         runMainLoop();
int          runEngine(int argc, char** argv);  // the whole program; exit status

// ---------------------------------------------------------------------------------------------
// Configuration and command line

// Built-in values, then tarsier.cfg (from the installed data folder if the working directory
// has none) through readConfig.
void readConfigFile();
void readConfig(std::FILE* file);  // the keys of a configuration stream, over the settings
void readEnvironment();
int  parseCommandLine(int argc, char** argv);  // 1 go on, 0 help was printed
// --help, -h and --version, anywhere on the command line: printed before anything else; true
// when one was, and the program ends.
bool answerStandardOption(int argc, char** argv);
// The book, personality and tablebase names the working directory lacks, taken from the
// installed data folder where it has them; the environment and the command line still choose.
void useInstalledDataFiles();
void clampSettings();
void printCommandLineHelp();
// "bench [depth]" as the first arguments: the signature's searches with their totals, at the
// depth given or the signature's own. The argument after bench is the depth unless it holds
// "="; the arguments after the request are read as at start-up.
struct BenchRequest {
    bool wanted    = false;
    bool valid     = true;  // false: the depth was refused, and the message printed
    int  depth     = 0;
    int  arguments = 0;  // taken by the request
};
BenchRequest readBenchRequest(int argc, char** argv);
// The searches under the personality in force, a line for each position and the totals in the
// form testing frameworks read; the exit status.
int runBench(int depth);
