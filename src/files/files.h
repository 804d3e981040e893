// The batch jobs on chess files: EPD test suites, the annotation of PGN games and book learning
// from them, with the saving of the book so learned, and saving the game as PGN. The PGN reader
// that annotation and learning share has its own header, files/pgn.h.
#pragma once

#include <cstdio>

#include "board/board.h"
#include "search/search.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int EpdLineSize   = 4096;  // a line of an EPD file holds at most EpdLineSize - 1 bytes
constexpr int MaxEpdAnswers = 10;
constexpr int EpdAnswerSize = 20;  // a best move keeps at most EpdAnswerSize - 1 characters

// ---------------------------------------------------------------------------------------------
// Types

// What one EPD line gives the test: the position, the best moves and the id.
struct EpdRecord {
    char fen[EpdLineSize];  // as in the line, through the blank after the fourth field
    char answers[MaxEpdAnswers][EpdAnswerSize];
    int  answerCount;
    char id[EpdLineSize];  // "" when the line has none
};

struct StudySettings {
    int  maximumPly;
    int  minimumElo;
    int  minimumLength;
    bool acceptDraws;
    bool verbose;
    bool weightByElo;
};
struct StudyTotals {
    int games;
    int newPositions;
    int newMoves;
    int longestLine;
};

// ---------------------------------------------------------------------------------------------
// EPD test suites

// Tests every position of the file for `seconds` each. An empty name asks for the file, the
// log and the missed-positions file; 0 seconds asks for the time. The game and the book switch
// are as before afterwards; the search time and depth stay the test's. The searches take the
// limits given, at the test's time and depth: the TEST command gives those of the console mode
// it puts the engine in first. False when the test did not run: the file could not be opened
// or the input ended at a question.
bool runEpdTest(const char* fileName, int seconds, const SearchLimits& limits);
// Reads one line (its end may be a newline, CR or NUL); false for a line the test skips.
bool parseEpdLine(const char* line, EpdRecord& record);
// Sets the line's position as the game position with a new game record; false when the FEN
// reader refused it (it reports why) and the position is unchanged.
bool setEpdPosition(const EpdRecord& record);
// Prints the expected answers; 1 when the move (legal on gameBoard) is one of them.
int checkAnswer(Move move, const EpdRecord& record);

// ---------------------------------------------------------------------------------------------
// Game annotation

// ANNOTATE: asks for the PGN file and the settings, then annotates its games, searching with the
// limits given at the time asked for. Like the EPD test, it is run in console mode.
void annotateGames(const SearchLimits& limits);

// ---------------------------------------------------------------------------------------------
// Book learning and saving

// Learns from every game of an open PGN file with the progress marks and verbose texts.
StudyTotals studyGames(std::FILE* file, const StudySettings& settings);
void        studyPgn();  // STUDY: asks for the file and the settings, then studies
void        saveBook();  // SAVEBOOK: asks for the file name, then saves

// ---------------------------------------------------------------------------------------------
// Saving the game

// PGNSAVE: appends the game as it stands (the recorded plies up to the current position, from
// the record's start position) to the file as standard PGN, and says so with the file's full
// path. A file that cannot be opened or written is reported; false then, with the file as it
// was (none, where the save made it), and the game is untouched either way.
bool saveGamePgn(const char* fileName);
