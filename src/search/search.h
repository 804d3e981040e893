// The search: the transposition table, iterative deepening, alpha-beta and quiescence, time
// control, output and statistics, move ordering, pondering and analysis, and the input poll.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/base.h"
#include "board/board.h"
#include "eval/eval.h"
#include "tablebase/tablebase.h"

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
constexpr int MaxMultiPv = 500;  // the most lines a MultiPV search may be asked for

constexpr int NoEval         = -2 * Infinity;  // a stack entry's value not computed
constexpr int MaxQuietsTried = 64;             // the quiet moves of a node kept on its stack entry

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

// A slot's contents, as a probe reads them.
struct HashEntry {
    Move          move;  // best or refuting move, -1 none
    std::uint64_t key;
    std::int16_t  depth;  // eighths of a ply; 0 marks an empty slot
    std::int16_t  score;
    std::uint8_t  flags;  // bits 6-7 bound type, bits 0-5 age
};

// A slot as the search threads share it: the entry's other fields packed in one word, and the
// key stored XOR-ed with that word. Two threads writing a slot at once may leave the words of
// different entries; the key read back then matches no position, and the slot reads as empty.
// Relaxed accesses are plain loads and stores on x86.
struct HashSlot {
    std::atomic<std::uint64_t> check;   // key ^ data
    std::atomic<std::uint64_t> data;    // move, depth, score and flags, 16 bits each
    std::uint64_t              unused;  // the table takes the memory it is given: 24 bytes a slot
};

// One slot per position, in one array per side to move (the key leaves the side out).
struct TransTable {
    std::int64_t  entryCount;  // a prime; 0 while not allocated
    HashSlot*     whiteEntries;
    HashSlot*     blackEntries;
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
    // The modern steps' reductions and prunings.
    std::int64_t lateMoveReductions;
    std::int64_t lateMoveResearches;
    std::int64_t nullMoveCuts;
    std::int64_t reverseFutilityCuts;
    std::int64_t futilityPrunes;
    std::int64_t moveCountPrunes;
    std::int64_t exchangePrunes;
    std::int64_t mateDistanceCuts;
    std::int64_t singularExtensions;
    std::int64_t multiCuts;  // nodes the singular test's search showed a second move beating beta
    std::int64_t probCuts;
};

// One ply of the line being searched: what the node at that ply writes while it runs, for
// itself, its children (the move that led to them) and its caller (its result). A nested
// search of the same position at the same ply (internal iterative deepening) writes the same
// entry before the node's own move loop starts. The facts of the move being searched are
// written just before its child's search.
struct SearchStack {
    Move currentMove;   // the move whose child is being searched, NoMove before the first
    Move bestMove;      // the node's result, NoMove after an early return
    Move killer1;       // the most recent quiet move that raised alpha here
    Move killer2;       // the previous killer1
    Move mateKiller;    // the most recent move that gave a mate score here
    bool captured;      // currentMove captures (en passant included)
    int  moveCount;     // legal moves searched so far, currentMove included
    int  staticEval;    // the quiescence search's stand pat; NoEval when not computed
    int  razorValue;    // the rough value razoring compares, computed on first need; else NoEval
    int  quietCount;    // entries of quietsTried, at most MaxQuietsTried
    int  pieceTo;       // currentMove's piece type and destination, (type - 1) * 64 + to
    Move excludedMove;  // the move a singular test's search of the node leaves out, else NoMove
    Move quietsTried[MaxQuietsTried];  // the quiet moves searched, in order
};

// What bounds one search and how it ends. The shell fills one for every search, from its
// settings and the command that asked for the search; the driver keeps a copy in its context,
// which a UCI ponderhit changes. 0 (or false) is "not given" wherever nothing else is said.
struct SearchLimits {
    // The time. With clocks (a front-end's game) the clocks and the time control decide, or
    // moveTime where one is given; otherwise fixedTime does, as the console's ST.
    bool  clocks          = false;
    int   clock           = 0;  // centiseconds left to the engine
    int   opponentClock   = 0;  // centiseconds
    float increment       = 0;  // seconds a move
    int   movesPerControl = 0;  // moves per control from the game's start; 0: sudden death
    float moveTime        = 0;  // seconds for this move in place of the clocks
    float fixedTime       = 0;  // seconds a move without clocks; 0: the minimum depth decides
    int   moveOverhead    = DefaultMoveOverhead;  // milliseconds kept back from a clock's time
    // The depth, in plies, and the nodes.
    int          minimumDepth = 2;  // iterations up to it complete without a clock test
    int          depth        = 0;  // the iterations stop there, and the clock is not read
    int          mate         = 0;  // moves: without a depth, that of a mate in so many
    int          depthLimit   = 0;  // no iteration goes deeper; the clock decides below it
    std::int64_t nodes        = 0;  // quiescence included: the search stops there, no clock
    // How it ends, and what becomes of its move.
    bool infinite         = false;  // only input ends it: an analysis, UCI infinite or ponder
    bool ponder           = false;  // UCI go ponder: a ponderhit makes it the move's timed search
    bool background       = false;  // the engine's pondering: input stops it, nothing is announced
    bool stopAtEndOfInput = false;  // the console's repeated searches: the end of input stops it
    bool batch            = false;  // a test suite's: its time used exactly, no resignation
    bool autoPlay         = false;  // AUTO: the move is played into the game in any interface
    // The interface the search serves: a front-end's game has its book move played into the
    // record (frontEnd); a UCI front-end's go is answered with one bestmove, owed even when the
    // search stopped at once, and nothing is played (answersGo).
    bool frontEnd  = false;
    bool answersGo = false;
    // The root moves to search, none for all (a UCI searchmoves): every iteration searches only
    // the legal moves of the list; a list without one leaves every move to the search.
    int  searchMoveCount       = 0;
    Move searchMoves[MaxMoves] = {};
    // The best lines searched at every depth and shown after it (MultiPV), the first the
    // search's own; never more than the root moves the search may play.
    int multiPv = 1;
};

// The continuation history's index of a move: its piece type (Pawn to King) and destination.
inline int pieceToIndex(int type, int to) {
    return (type - 1) * 64 + to;
}

// What one search found; for a book move, the move and the legal moves of its position only.
struct SearchResult {
    Move move       = NoMove;  // the move chosen; NoMove when there is none
    Move ponderMove = NoMove;  // the reply the table holds for the position after it, if legal
    // The last iteration's score for the side to move; without a legal move (and no analysis)
    // the root's static value.
    int          score          = 0;
    int          depth          = 0;  // the last iteration begun, an aborted one included
    int          completedDepth = 0;
    std::int64_t nodes          = 0;  // quiescence included
    int          elapsed        = 0;  // centiseconds
    // Centiseconds into the search when the root's stored move last changed; batch searches only.
    int  bestMoveSeenAt = 0;
    bool mateFound      = false;  // the search ended with a winning mate score
    int  legalMoves     = 0;      // at the root
    char pv[PvTextSize] = "";     // the principal variation in SAN
};

// Everything one search writes while it runs: its board, the per-ply stack, the history, the
// keys of the line and the game before it, the counters, the evaluation's state, the stop flag
// and the root's easy-move facts; and the limits it runs under. Only the transposition table
// and the stop request (searchInterrupt, and the helper threads' stop) are shared beyond it.
struct SearchContext {
    // Entries before the root, so that a node may look two plies back.
    static constexpr int StackGuard = 2;

    Board         board;  // the position searched, made and unmade in place
    SearchStack   stack[StackGuard + MaxSearchPly + 2];
    std::uint64_t history[64][64];  // by origin and destination square
    // The modern ordering's tables: signed and bounded, by side to move; the continuation
    // history by the piece and destination of the move one and two plies back.
    std::int16_t   quietHistory[2][64][64];
    Move           counterMoves[64][64];  // by the previous move's origin and destination
    std::int16_t   contHistory[2][2][6 * 64][6 * 64];
    std::uint64_t  repetitionKeys[RepetitionKeyCount];
    int            rootRepIndex;  // the root's index in repetitionKeys
    SearchStats    stats;
    TablebaseStats tablebaseStats;
    EvalState      eval;                // what the search's evaluations write
    int            aborted;             // nonzero: unwind at once
    int            onlyTablebaseNodes;  // no node below the root was left to the search
    int            rootMoveIndex;       // the root move being searched, by its place in the list
    int            easyMove;            // the best root move wins clearly more than any other
    int            easyBestGain;        // the first root move's exchange gain
    int            easyOtherGain;       // the greatest of the others'
    int            iterationDepth;      // plies: the iteration under way
    int            threadIndex;         // 0: the main thread, the one that reads input and speaks
    // The moves the root may search, rootMoveCount of them; 0 for every move. The driver narrows
    // the root for a searchmoves list and for the MultiPV lines after the first.
    int          rootMoveCount;
    Move         rootMoves[MaxMoves];
    SearchLimits limits;  // of the search it runs for

    SearchStack*       at(int ply) { return stack + StackGuard + ply; }
    const SearchStack* at(int ply) const { return stack + StackGuard + ply; }
};

// A MultiPV line as its search left it: its text is kept, as the searches of the later lines
// may overwrite the table's line.
struct MultiPvLine {
    Move move;
    int  score;
    char san[PvTextSize];
    char uci[PvTextSize];
};

// What the search says, in the form of one interface (the console, a batch job, XBoard protocol
// 1 or 2, UCI): one table each, and the shell makes one the table in use wherever the interface
// changes. A null entry says nothing. Only the driver's search speaks.
struct SearchOutput {
    // A thinking line for the root position of board; false when the interface held it back, so
    // that it does not count as shown.
    bool (*thinking)(int score, const Board& board);
    // A thinking line after every completed iteration, and one more at the end of a search with
    // moves whatever was shown before (a front-end's last count).
    bool linePerIteration;
    void (*searchStarted)();        // at the start of every search
    void (*progress)();             // at every look at the clock and the input
    void (*statistics)(int score);  // the report at the end of a search
    void (*bookMove)(Move move, int percent);
    void (*rootPosition)(int staticEval, int legalMoves);
    void (*noLegalMove)(int checker);
    void (*resignation)();
    // The move a search answers with (NoMove: none), with the reply the table holds for the
    // position after it: under a protocol that wants one move for every search.
    void (*bestMove)(Move move, const Board& board);
    void (*playedMove)(Move move);  // the engine's move, as it is played into the game
    void (*missingRootEntry)();
    void (*pondering)(bool started);
    // A line for the user that is no message of the protocol: an info string under UCI, a
    // comment ("# ") under XBoard protocol 2, the text alone in the console and protocol 1.
    void (*note)(const char* text);
};

// What a line that arrives during a search does to it; the shell's command table decides.
enum class SearchLineAction {
    None,         // nothing: the line was answered at once, or means nothing now
    Keep,         // carried out after the search; the search goes on
    Stop,         // the search ends
    StopAndKeep,  // the search ends, then the line is carried out
    Resign,       // the user resigns: the search ends
    MoveNow,      // the search ends with the best move found so far
    PonderHit,    // a ponder search becomes the timed search of the move
    Undo,         // analysis: take back one ply
    NewGame,      // analysis: start a new game
    PlayMove,     // analysis: play the move given
};
struct SearchLine {
    SearchLineAction action;
    Move             move;  // PlayMove's
};
// Answers what the line, as it was read, does to the running search.
using SearchLineRule = SearchLine (*)(const char* line);

// ---------------------------------------------------------------------------------------------
// Globals: search state

extern int  searchInterrupt;  // the poll's last interrupt code
extern Move pendingMove;

// The rule for lines that arrive during a search, set by the shell at start-up; without one
// every line is kept for after the search.
extern SearchLineRule searchLineRule;

// The interface the search speaks through: the console's until the shell chooses another.
extern const SearchOutput* searchOutput;
extern const SearchOutput  consoleOutput;

extern TransTable transTable;
extern int        captureValue[7];
extern const int  attackerValue[7];

// The MultiPV line being shown: its number (0 in a search of one line, which shows no number)
// and its kept text (nullptr: the table's line).
extern int                shownLineNumber;
extern const MultiPvLine* shownLine;

extern int   lastScore;
extern int   rootStaticEval;
extern int   rootLegalMoves;
extern int   rootAlpha;
extern int   rootBeta;
extern int   pvPrinted;
extern char  pvText[PvTextSize];
extern float allottedTime;  // seconds: the move's time, before the clock test changes its target
extern float timeTarget;
// Read by every search thread; the main thread's clock test and a ponderhit may change them
// during a search.
extern std::atomic<int> panicMode;
extern std::atomic<int> storeQuiescenceCuts;
extern std::atomic<int> storeQuiescenceResults;

// ---------------------------------------------------------------------------------------------
// Transposition table

void allocTransTable();  // at the size in force, when there is none
void freeTransTable();
// An empty table, allocated now if there is none: the next search finds no entry, as after a
// release, without paying for the memory.
void         clearTransTable();
void         resizeTransTable();  // the old table released, one of the size in force allocated
std::int64_t largestPrimeAtMost(std::int64_t x);
// The probes and stores count into the given search's counters. ply is the node's distance from
// the root: a mate score is stored as the distance from the node itself, so that it reads back
// right at any other ply and in a later search.
std::optional<HashEntry> probeHash(SearchStats& stats, const Board& board);  // a hit resets the age
// The entry a probe would find, without counting a probe or touching its age: a look that
// leaves the table and the counters as they were.
std::optional<HashEntry> peekHash(const Board& board);
// A slot's entry, whatever position it holds.
inline HashEntry readSlot(const HashSlot& slot) {
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    const std::uint64_t key  = slot.check.load(std::memory_order_relaxed) ^ data;
    return {static_cast<Move>(data & 0xFFFF), key, static_cast<std::int16_t>((data >> 16) & 0xFFFF),
            static_cast<std::int16_t>((data >> 32) & 0xFFFF),
            static_cast<std::uint8_t>((data >> 48) & 0xFF)};
}
void storeHash(SearchStats& stats, const Board& board, int score, Move move, int depth, int bound,
               int nullThreat, int ply);
void storeQuiescenceEntry(SearchStats& stats, const Board& board, int score, Move move, int ply);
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
    const HashSlot* entries =
        board.side == White ? transTable.whiteEntries : transTable.blackEntries;
    __builtin_prefetch(entries + slotIndex(board.hashKey));
}
// A found entry's score for the node at this ply: a stored mate distance counted from the root
// again. Every read of a score goes through here; at the root it is the stored value.
inline int hashScore(const HashEntry& e, int ply) {
    if (e.score > MateThreshold)
        return e.score - ply;
    if (e.score < -MateThreshold)
        return e.score + ply;
    return e.score;
}
inline int boundOf(const HashEntry& e) {
    return e.flags >> 6;
}
inline int ageOf(const HashEntry& e) {
    return e.flags & 63;
}

// ---------------------------------------------------------------------------------------------
// Search driver, pondering and analysis

// The book's move, or a search of the game position within the limits; announced, and played
// into the game, as the interface in use and the limits say.
SearchResult think(const SearchLimits& limits);
int          considerResign(int score);
// A thinking line for an event at the root of the driver's search, printed by printThinking; a
// batch search also notes when the root's stored move changed (its result's bestMoveSeenAt).
void showThinking(int score, const Board& board);
// The engine's own pondering between moves, within the limits of the game's searches.
void ponder(SearchLimits limits);
// A search with nothing to search (a UCI go after a refused position) that only input ends:
// waits, as the search would, for the stop or the ponderhit that ends it.
void waitWithoutSearch(const SearchLimits& limits);
// The driver's own context: the counters and facts of the last search, which the output and
// the batch jobs read, and the limits of the search under way, which the poll reads.
SearchContext& mainContext();
// The depth a search stops at by its limits (a depth, or that of a mate in so many moves); 0
// when none.
inline int fixedSearchDepth(const SearchLimits& limits) {
    if (limits.depth > 0)
        return limits.depth < MaxSearchPly ? limits.depth : MaxSearchPly;
    if (limits.mate > 0)
        return limits.mate < MaxSearchPly / 2 ? 2 * limits.mate - 1 : MaxSearchPly;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Search threads: helpers beside the main thread, sharing only the table and the stop

// Threads searching each position, the main one included; 1 by default.
extern int searchThreads;
int        maxSearchThreads();  // the processors the system reports, at least 1
// The helpers start on the main context's root (its board, limits and repetition history) and
// search it, each at its own depths, until stopHelperThreads, which waits for them.
void startHelperThreads(const SearchContext& main, int checker, int reversiblePlies);
void stopHelperThreads();
// A helper's look at the stop where the main thread reads the clock; it publishes its count.
bool helperStops(SearchContext& ctx);
// The nodes of the helpers' search under way or last run, as they last published them, and
// those of every thread; quiescence included.
std::int64_t helperNodes();
std::int64_t searchNodes();
void         clearHelperNodes();  // at the start of every search, before the helpers start

// ---------------------------------------------------------------------------------------------
// Alpha-beta and quiescence

// The nodes search ctx.board; a node leaves its best move in its stack entry,
// ctx.at(ply)->bestMove.
int  alphaBeta(SearchContext& ctx, int alpha, int beta, int depth, int ply, int checker,
               int reversiblePlies, int nullDepth, Move lastMove);
bool isRepetition(SearchContext& ctx, const Board& board, int ply, int reversiblePlies);
int  quiesce(SearchContext& ctx, int alpha, int beta, int ply, int reversiblePlies, int checker);
// The null-move reduction in eighths of a ply for the side to move; 0 for no null move.
int nullMoveReduction(const Board& board, int depth);
// A child's depth: one ply less plus the move's extension, halved beyond the halving ply and
// never more than one and a half plies.
int childDepth(const SearchContext& ctx, int depth, int extension, int ply);
// The score of a drawn node: draw_score for the side the engine searches for.
int drawScore(const Board& board);
// Clears the history, killers and counters as the driver does before a search.
void resetSearchContext(SearchContext& ctx);
// The cheap static value razoring and the quiescence search's delta pruning compare, for the
// side to move: the draw value or the base evaluation with the mating-material term.
int roughValueForSide(Board& board);
// The same for the side to move after the move; the board comes back as it was.
int roughValueAfter(Board& board, Move move);

// ---------------------------------------------------------------------------------------------
// Move ordering

void initCaptureValues();  // from the personality's piece values
int  orderMoves(SearchContext& ctx, const Move* moves, const Move* end, Board& board,
                MoveListEntry* list, int ply, Move hashMove, int checker);
// The quiescence search's captures, in generation order, without those the static exchange or
// delta pruning drops; shortfall is how far the stand-pat value lies below alpha.
int  orderCaptures(SearchContext& ctx, const Move* moves, const Move* end, Board& board,
                   MoveListEntry* list, int ply, Move hashMove, int shortfall);
void recordGoodMove(SearchContext& ctx, int ply, int score, Move move);
// The modern ordering at a quiet move's cut-off: a bonus for it, a malus for the quiet moves
// tried before it, the counter move of the previous move.
void recordQuietCutoff(SearchContext& ctx, int ply, int depth, Move move);
// The bound of the signed history tables.
constexpr int HistoryMax = 16384;
void          clearModernTables(SearchContext& ctx);
// A selection rank, as the orderers write them: the key (at least -Infinity: keys below it rank
// as it) times MaxMoves, plus the entries after the index, so that the greatest rank is the
// greatest key at its earliest index and a scan keeps one number.
static_assert((MaxMoves & (MaxMoves - 1)) == 0, "the index must fill the low bits");
inline std::int64_t selectionRank(std::int64_t key, int index) {
    return (key > -Infinity ? key : -Infinity) * MaxMoves + (MaxMoves - 1 - index);
}
inline int selectionIndex(std::int64_t rank) {
    return MaxMoves - 1 - static_cast<int>(static_cast<std::uint64_t>(rank) & (MaxMoves - 1));
}
// Swaps the best remaining entry at index `next` (the greatest key above -Infinity, the earliest
// among equals, else the entry at `next`) and answers its move; the entries before `next` are
// those selected by the earlier calls on the ranked list, in order.
Move selectMove(MoveListEntry* list, int count, int next);

// ---------------------------------------------------------------------------------------------
// Time control

// What a move may use, from its limits: timeTarget, panicMode and the quiescence store flags.
void allocateMoveTime(const SearchLimits& limits);
// The clock test of the context's search after a move at this ply; 1: stop.
int  checkTime(SearchContext& ctx, int ply, int score);
void adjustTimeTarget(SearchContext& ctx, int score);

// ---------------------------------------------------------------------------------------------
// Output

// What the search announces, through the interface in use. A thinking line shown sets
// pvPrinted.
void printThinking(int score, const Board& board);
void reportSearchProgress();  // the interface's progress, if it shows any
void resetSearchProgress();   // at the start of every search
void announceSearchStatistics(int score);
void announceBookMove(Move move, int percent);
void announceRootPosition(int staticEval, int legalMoves);
void announceNoLegalMove(int checker);
void announceResignation();
void announceBestMove(Move move, const Board& board);
void announcePlayedMove(Move move);
void announceMissingRootEntry();
void announcePondering(bool started);
void printNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
void announceNoBestMove();  // on standard error, in every interface
void announceRecordFull();  // a move could not be played into a full record

// Said alike by every interface, through its note.
void noteRootPosition(int staticEval, int legalMoves);  // the root's static value
void noteNoLegalMove(int checker);
void noteMissingRootEntry();
void notePondering(bool started);

// The parts of the texts that the interfaces share.
void printSearchStatistics(int score);             // the console's report
void buildPrincipalVariation(const Board& board);  // pvText: the table's line, in SAN
// The same line in UCI coordinates, into text (PvTextSize characters).
void buildUciVariation(const Board& board, char* text);
// The mark of a score outside the root window: '!' at least rootBeta, '?' at most rootAlpha,
// else a blank.
char boundMark(int score);
// The console's columns: the depth, the score field as given, the time, the nodes and the
// variation, then markAfter (unless 0) after it.
void printThinkingLine(int depth, const char* scoreField, char markAfter, const Board& board);
// The move in UCI coordinates (castling as the king's move, promotion in lower case, "0000"
// for no move); answers the end of the text written.
char* uciMoveText(char* out, Move move);
void  padNumber(long long x, int width);
// The time since the search began; a ponderhit restarts the move's clock, not this.
int        uciSearchCentis();
extern int ponderedCentis;       // the part of a UCI search that was pondered before its ponderhit
void       startPonderedMove();  // the ponderhit: the analysis becomes the timed search of the move

// ---------------------------------------------------------------------------------------------
// Input polling during a search

int pollInput();  // an interrupt code
