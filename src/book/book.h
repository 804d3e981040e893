// The opening book: loading, probing, learning moves and saving.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MaxBookMoves  = 127;  // moves of one position
constexpr int BookKeyLength = 99;   // characters of a key line that are kept
// Characters of a moves line that are kept: room for the longest line the writer produces
// (every move of a full position with the largest weight).
constexpr int BookMovesLength = 4095;

// What learning one move did.
constexpr int LearnedNothing  = 0;  // known with a weight of 0 or less, or the position is full
constexpr int LearnedWeight   = 1;  // a known move's weight was raised
constexpr int LearnedMove     = 2;  // a new move for a known position
constexpr int LearnedPosition = 3;  // a new position

// ---------------------------------------------------------------------------------------------
// Types

// One position: its key is the first four FEN fields. Moves keep their file order; moves read
// from a file carry no special flag (see normaliseBookMove).
struct BookEntry {
    char*         key;
    std::uint64_t keyHash;
    std::int8_t   count;
    Move*         moves;
    std::int32_t* weights;
};

// The entries in file order, new ones appended, and an open-addressing index from a key to the
// first entry holding it, so lookups keep the first-match rule of a scan from the start.
struct OpeningBook {
    BookEntry* entries;
    int        count;
    int        capacity;
    int*       slots;  // entry numbers, -1 for a free slot
    int        slotCount;
};

// ---------------------------------------------------------------------------------------------
// Globals

extern char        bookFile[4096];  // the book file read at start-up and written by SAVEBOOK
extern OpeningBook openingBook;

// ---------------------------------------------------------------------------------------------
// Loading and probing

void loadBook(const char* fileName);
// Appends the pairs of key and moves lines of an open book file, up to "#END#" or its end.
void readBook(std::FILE* file);
// A legal book move for the position with its percentage weight, or NoMove (percent
// untouched). The move is answered as stored: the caller normalises castling and en passant.
Move             probeBook(const Board& board, int& percent);
void             freeBook();
const BookEntry* findBookEntry(const char* key);  // the first entry with the key, or nullptr
// The stored move with the special flag a castling or en-passant move has on this board.
Move normaliseBookMove(const Board& board, Move move);

// ---------------------------------------------------------------------------------------------
// Learning and saving

int eloWeight(int rating);
// Learns the move (as played, flags set) in the position; answers a Learned code. Verbose
// prints what was added.
int learnBookMove(const Board& board, Move move, int rating, bool weightByElo, bool verbose);

// Writes the book in file form; false when a write failed.
bool writeBook(std::FILE* file);
// Writes the book to a temporary file beside the target (the file a symbolic link names, so
// the link stays) and renames it into place; on any failure the old file stays as it was.
// First removes the temporary files that interrupted saves of the same target left.
// Prints its failure messages.
bool saveBookAs(const char* fileName);
