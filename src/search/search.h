// The search: the transposition table, iterative deepening, alpha-beta and quiescence, time
// control, output and statistics, move ordering, pondering and analysis, and the input poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/base.h"
#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int MateValue     = 32766;  // a mate given by the move at ply p scores MateValue - p
constexpr int MateThreshold = 31767;  // beyond this magnitude a score is a mate score
constexpr int Infinity      = 32767;

constexpr int OnePly = 8;  // depth is counted in eighths of a ply

// Per-ply tables (killers, capture flags, the line's keys) have room for this many plies; a
// line that reaches the end evaluates there instead of searching deeper.
constexpr int MaxSearchPly   = 200;
constexpr int MaxSearchDepth = MaxSearchPly - 1;  // the deepest iteration the per-ply tables allow
// Keys of the game positions before the root plus those of the line being searched.
constexpr int RepetitionKeyCount = MaxGameMoves + MaxSearchPly + 2;

constexpr int PvTextSize = 1024;

// searchInterrupt codes: why input stopped the last search.
constexpr int InterruptNone    = 0;
constexpr int InterruptStop    = 1;
constexpr int InterruptMove    = 2;  // analysis: a legal move was typed (pendingMove)
constexpr int InterruptUndo    = 3;  // analysis: take back one ply
constexpr int InterruptNew     = 4;  // analysis: new game
constexpr int InterruptResign  = 5;
constexpr int InterruptMoveNow = 6;  // "?": play the best move found so far

// Bound types of a table entry (bits 6-7 of its flags).
constexpr int BoundExact      = 0;
constexpr int BoundLower      = 1;
constexpr int BoundUpper      = 2;
constexpr int BoundNullThreat = 3;

// ---------------------------------------------------------------------------------------------
// Types

struct HashEntry {
    Move          move;  // best or refuting move, -1 none
    std::uint64_t key;
    std::int16_t  depth;  // eighths of a ply; 0 marks an empty slot
    std::int16_t  score;
    std::uint8_t  flags;  // bits 6-7 bound type, bits 0-5 age
};

// One slot per position, in one array per side to move (the key leaves the side out).
struct TransTable {
    std::int64_t  entryCount;  // a prime; 0 while not allocated
    HashEntry*    whiteEntries;
    HashEntry*    blackEntries;
    std::uint64_t slotMultiplier;  // 2^64 / entryCount rounded up: the remainder without a divide
};

struct MoveListEntry {
    Move         move;
    std::int64_t key;
};

// Counters of one search; the driver clears them at the start of every search, with those of
// the evaluation and the tablebases.
struct SearchStats {
    std::int64_t nodes;
    std::int64_t quiescenceNodes;
    int          selectiveDepth;  // the deepest ply reached, quiescence included
    std::int64_t cutoffs;
    std::int64_t firstMoveCutoffs;
    std::int64_t hashProbes;
    std::int64_t hashHits;
    std::int64_t hashStores;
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

// ---------------------------------------------------------------------------------------------
// Globals: search state

extern int  searchInterrupt;  // the poll's last interrupt code
extern Move pendingMove;

extern SearchStats searchStats;

// Set by the caller of a search that nothing but input ends (the console's repeated searches):
// when the input has ended and nothing is left to read, the poll then answers stop.
extern int searchUntilInput;

extern TransTable    transTable;
extern int           iterationDepth;
extern std::uint64_t repetitionKeys[RepetitionKeyCount];
extern int           rootRepIndex;
extern int           captureAtPly[MaxSearchPly + 2];
extern int           searchAborted;
extern Move          lastBestMove;
extern int           onlyTablebaseNodes;

extern std::uint64_t historyTable[64][64];
extern Move          killer1[MaxSearchPly + 2];
extern Move          killer2[MaxSearchPly + 2];
extern Move          mateKiller[MaxSearchPly + 2];
extern int           captureValue[7];
extern const int     attackerValue[7];

extern int   lastScore;
extern int   rootStaticEval;
extern int   rootLegalMoves;
extern int   rootMoveIndex;
extern int   rootAlpha;
extern int   rootBeta;
extern int   easyMove;
extern int   easyBestGain;
extern int   easyOtherGain;
extern int   mateFound;
extern int   searchElapsed;
extern int   pvPrinted;
extern char  pvText[PvTextSize];
extern Move  bestMoveSeen;
extern int   bestMoveSeenAt;
extern float timeTarget;
extern int   panicMode;
extern int   storeQuiescenceCuts;
extern int   storeQuiescenceResults;

// ---------------------------------------------------------------------------------------------
// Transposition table

void allocTransTable();  // at the size in force, when there is none
void freeTransTable();
// An empty table, allocated now if there is none: the next search finds no entry, as after a
// release, without paying for the memory.
void         clearTransTable();
void         resizeTransTable();  // the old table released, one of the size in force allocated
std::int64_t largestPrimeAtMost(std::int64_t x);
HashEntry*   probeHash(const Board& board);  // counts a probe; a hit resets the age
void storeHash(const Board& board, int score, Move move, int depth, int bound, int nullThreat,
               int ply);
void storeQuiescenceEntry(const Board& board, int score, Move move, int ply);
void ageTransTable();
// The slot of a key: its upper half modulo the entry count, which always fits in 32 bits.
inline std::uint32_t slotIndex(std::uint64_t key) {
    const std::uint32_t upper = static_cast<std::uint32_t>(key >> 32);
#ifdef __SIZEOF_INT128__
    // Exact for every 32-bit dividend and divisor (the fractional part of upper / count, scaled
    // back); a division costs as much as the rest of a node's bookkeeping.
    const std::uint64_t fraction = transTable.slotMultiplier * upper;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) *
                                       static_cast<std::uint32_t>(transTable.entryCount)) >>
                                      64);
#else
    return upper % static_cast<std::uint32_t>(transTable.entryCount);
#endif
}
// Asks for the slot of a position about to be probed, so the memory read overlaps other work.
inline void prefetchSlot(const Board& board) {
    const HashEntry* entries =
        board.side == White ? transTable.whiteEntries : transTable.blackEntries;
    __builtin_prefetch(entries + slotIndex(board.hashKey));
}
inline int boundOf(const HashEntry& e) {
    return e.flags >> 6;
}
inline int ageOf(const HashEntry& e) {
    return e.flags & 63;
}

// ---------------------------------------------------------------------------------------------
// Search driver, pondering and analysis

Move think();
int  considerResign(int score);
void ponder();

// ---------------------------------------------------------------------------------------------
// Alpha-beta and quiescence

int  alphaBeta(Board& board, int alpha, int beta, int depth, int ply, int checker,
               int reversiblePlies, int nullDepth, Move lastMove);
bool isRepetition(const Board& board, int ply, int reversiblePlies);
int  quiesce(Board& board, int alpha, int beta, int ply, int reversiblePlies, int checker);
// The null-move reduction in eighths of a ply for the side to move; 0 for no null move.
int nullMoveReduction(const Board& board, int depth);
// A child's depth: one ply less plus the move's extension, halved beyond the halving ply and
// never more than one and a half plies.
int childDepth(int depth, int extension, int ply);
// The score of a drawn node: draw_score for the side the engine searches for.
int drawScore(const Board& board);
// Clears the history, killers and counters as the driver does before a search.
void resetSearchTables();
// The cheap static value razoring and the quiescence search's delta pruning compare, for the
// side to move: the draw value or the base evaluation with the mating-material term.
int roughValueForSide(Board& board);
// The same for the side to move after the move; the board comes back as it was.
int roughValueAfter(Board& board, Move move);

// ---------------------------------------------------------------------------------------------
// Move ordering

void initCaptureValues();  // from the personality's piece values
int  orderMoves(const Move* moves, const Move* end, Board& board, MoveListEntry* list, int ply,
                Move hashMove, int checker);
// The quiescence search's captures, in generation order, without those the static exchange or
// delta pruning drops; shortfall is how far the stand-pat value lies below alpha.
int  orderCaptures(const Move* moves, const Move* end, Board& board, MoveListEntry* list, int ply,
                   Move hashMove, int shortfall);
void recordGoodMove(int ply, int score, Move move);
// Turns a list of keys into the ranks selectMove reads, as the orderers write them. A rank's
// key, read back (keys below -Infinity come back as -Infinity).
void         rankForSelection(MoveListEntry* list, int count);
std::int64_t selectionKey(std::int64_t rank);
// Swaps the best remaining entry at index `next` (the greatest key above -Infinity, the earliest
// among equals, else the entry at `next`) and answers its move; the entries before `next` are
// those selected by the earlier calls on the ranked list, in order.
Move selectMove(MoveListEntry* list, int count, int next);

// ---------------------------------------------------------------------------------------------
// Time control

void allocateMoveTime();
int  checkTime(int ply, int score);
void adjustTimeTarget(int score);

// ---------------------------------------------------------------------------------------------
// Output

void printThinking(int score, const Board& board);
// UCI: about once a second during a search, the info line of nodes, speed, time and table use.
void reportSearchProgress();
void resetSearchProgress();  // at the start of every search
// UCI: the time since the search began; a ponderhit restarts the move's clock, not this.
int        uciSearchCentis();
extern int ponderedCentis;       // the part of a UCI search that was pondered before its ponderhit
void       startPonderedMove();  // the ponderhit: the analysis becomes the timed search of the move
void       buildPrincipalVariation(const Board& board);
void       printSearchStatistics(int score);
// The move in UCI coordinates (castling as the king's move, promotion in lower case, "0000"
// for no move); answers the end of the text written.
char* uciMoveText(char* out, Move move);
void  padNumber(long long x, int width);

// The driver's announcements, each in the form of the interface in use: the book move (UCI
// bestmove, XBoard move, the console's move with its weight), the root's static value and its
// number of moves, no legal move, resignation; the move a UCI search answers its go with (0000
// for none), the move the engine plays under XBoard; the driver's complaints; pondering.
void announceBookMove(Move move, int percent);
void announceRootPosition(int staticEval, int legalMoves);
void announceNoLegalMove(int checker);
void announceResignation();
// With the reply the table holds for the position after the move, when it is legal there.
void announceUciBestMove(Move move, const Board& board);
void announceXboardMove(Move move);
void announceMissingRootEntry();
void announceNoBestMove();  // on standard error
void announceRecordFull();  // a move could not be played into a full record
void announcePondering(bool started);

// ---------------------------------------------------------------------------------------------
// Input polling during a search

int pollInput();  // an interrupt code
