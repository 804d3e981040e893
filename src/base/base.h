// The ground floor every layer reads: the engine settings and game-flow flags that the shell
// sets, the wall-clock timer, the standard-input layer and the opener of the files the engine
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int LineSize = 4096;  // a word, a file line or an answer holds at most LineSize - 1
// A command line holds at most CommandLineSize - 1 characters: room for a position line of a
// whole game's moves. A longer line is refused whole.
constexpr int CommandLineSize = 65536;
constexpr int PathSize        = 4096;
// The engine's name and version, which every text naming the engine is made of: "<name>
// v<version>" for front-ends and saved games, with a capital V in annotations, and "<name>
// Version <version>" in the banner.
constexpr const char* EngineName    = "Tarsier";
constexpr const char* EngineVersion = "2.4a QV";
// The transposition table has 2^hashSizeLog2 KB in all, hashSizeLog2 from 0 to this.
constexpr int MaxHashSizeLog2 = 20;

// ---------------------------------------------------------------------------------------------
// Types

struct WallTime {
    std::int64_t seconds;
    std::int64_t microseconds;
};

// ---------------------------------------------------------------------------------------------
// Globals: engine settings and game-flow flags that the search reads; the shell sets them

extern int protocolMode;
extern int uciMode;
// The XBoard protocol version a front-end announced with protover: 1 until one of 2 or more
// does. Version 2 front-ends read the engine's features, error forms and mate scores.
extern int      xboardProtocol;
extern int      postEnabled;
extern int      clockRunning;
extern int      analyzeMode;
extern int      defaultDepth;
extern float    searchTime;
extern int      engineClock;
extern int      opponentClock;
extern int      levelMoves;
extern float    levelIncrement;  // seconds per move; front-ends give fractions too
extern int      hashSizeLog2;
extern int      resignEnabled;
extern int      globalAlpha;
extern int      globalBeta;
extern int      bookEnabled;
extern int      tablebasesEnabled;
extern WallTime timerStart;

// Game-flow state of the console and the command line.
extern int  computerPlays[2];
extern int  forceMode;
extern int  ponderEnabled;
extern int  autoPlies;
extern char epdTestFile[PathSize];
extern int  epdTestSeconds;

// XBoard's st and sd, kept from one search to the next; 0 where none was given. The fixed time
// replaces the clocks until a level sets them again; the depth bounds every game search.
extern float xboardMoveTime;    // seconds a move
extern int   xboardDepthLimit;  // plies

// Milliseconds every move under a clock keeps back for the round trip to the front-end (the UCI
// option Move Overhead, the console's OVERHEAD, tarsier.cfg's MOVEOVERHEAD).
constexpr int DefaultMoveOverhead = 50;
constexpr int MaxMoveOverhead     = 5000;
extern int    moveOverhead;
// The best lines every search finds and shows (UCI's MultiPV, the console's MULTIPV).
extern int multiPvLines;

// The hashSizeLog2 of the largest table within the given megabytes (HASH's sizes only); the
// smallest table for less than a megabyte.
int hashSizeLog2Within(int megabytes);

// ---------------------------------------------------------------------------------------------
// Timer

void startTimer();
int  elapsedCentis();

// ---------------------------------------------------------------------------------------------
// Standard input: the one reader of descriptor 0. Every line reader in the program goes through
// it, so no character is ever held where another reader cannot see it.

// One whole line without its newline, at most size - 1 characters; false at the end of input.
// A longer line is refused whole, with a message in the form of the interface in force, and
// the next line is read in its place.
bool readInputLine(char* line, int size);
int  inputPending();  // 1 when a whole line is waiting, or the descriptor has text
// Takes a whole waiting line without blocking (one read at most); the rest stays for the next
// reader. Answers the length (0 for an empty line), -1 when no whole line has come yet.
int readPendingInput(char* text, int size);
// Hands a line read by the poll back to the main loop: readInputLine serves kept lines first,
// in order. inputPending counts them; unreadInputPending, the poll's own test, counts only
// those the running search has not looked at yet (readPendingInput serves them first): the
// lines kept behind the one the main loop took last.
void keepInputLine(const char* text);
int  unreadInputPending();
int  keptLinesPending();
// The input has ended and the running search has looked at every line left (lines it kept for
// after it may remain).
bool inputExhausted();
void waitForInput();  // blocks until the running search has a line to look at, or input ends
void setInputDescriptor(int fd);                        // tests: read another descriptor
void setInputText(const char* text, std::size_t size);  // tests: read from memory

// Words of a command line are the runs between separators. Under a front-end every white-space
// character separates (front-ends may send tabs); on the console only the blank and the newline
// do, and a tab belongs to its word.
bool        isWordSeparator(char c);
const char* skipSeparators(const char* text);
const char* wordEnd(const char* text);  // the first separator at or after text, or its end

// A line split into its words, which point into the object's own copy of the line.
struct LineWords {
    char               text[CommandLineSize];
    std::vector<char*> words;
};
// The one splitter of command lines: the words of line (cut to CommandLineSize - 1 characters)
// at the separators of the interface in force, in order.
void splitWords(const char* line, LineWords& into);

// ---------------------------------------------------------------------------------------------
// Numbers in text

// The C library's decimal conversion (leading blanks, a sign, digits up to the first other
// character; 0 without digits), saturated to the int range. Callers clamp to their own ranges.
int readNumber(const char* text);

// ---------------------------------------------------------------------------------------------
// Files the engine reads

// Opens a regular file for reading; nullptr for anything else (missing, a folder, a device, a
// pipe), so every reader gives its own "cannot open" message and goes on.
std::FILE* openRegularFile(const char* name, const char* mode = "r");
bool       isRegularFile(const char* name);
bool       isFolder(const char* name);

// The installed data folders, searched in order for a data file the working directory lacks:
// the one beside the running program (an install moved to another prefix still finds its
// files), then the one fixed at build time; for a program run from its build folder, the
// source tree's data folder alone. "" where there is none.
constexpr int DataFolderCount = 2;
extern char   dataFolders[DataFolderCount][PathSize];
void          findDataFolders();  // at start-up, before the file names are resolved
// For a relative name that is no regular file (for the folder form: no folder) in the working
// directory: writes the path of the first installed copy that is one into path and answers
// true. False, with path untouched, for any other name, so the caller keeps the name it had.
bool findInstalledFile(const char* name, char* path, std::size_t size);
bool findInstalledFolder(const char* name, char* path, std::size_t size);
// A file-name setting of PathSize characters replaced by its installed copy's path, if any.
void useInstalledFile(char* setting);
void useInstalledFolder(char* setting);
