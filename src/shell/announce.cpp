// What the search says under the protocols: the tables of XBoard protocol 1, protocol 2 and
// UCI (the console's and the batch job's are the search's own), and the choice of the table
// wherever the interface changes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shell/shell.h"

namespace {

// A root without moves was not searched: protocol 2 and UCI show its line at depth 0, and a
// mated root the mate it is in.
struct RootLine {
    int  depth;
    bool mated;
};
RootLine rootLineOf(const Board& board) {
    Board      copy = board;
    Move       moves[MaxMoves];
    const bool none = generateLegalMoves(copy, moves) == 0;
    return {none ? 0 : mainContext().iterationDepth, none && inCheck(board, board.side) != NoCheck};
}

// Moves to the mate the score gives (negative: the engine is mated).
int mateInMoves(int score) {
    const int moves = (Infinity - std::abs(score) + 1) / 2;
    return score > 0 ? moves : -moves;
}

void plainNote(const char* text) {
    std::fputs(text, stdout);
}

void xboardMoveLine(Move move) {
    std::printf("move ");
    moveToText(move, 0, stdout);
    std::printf("\n");
}

void xboardResignation() {
    std::printf("resign\n");
}

// XBoard protocol 1: every score a plain number, marked against the root window beside it.

bool xboard1Thinking(int score, const Board& board) {
    char field[32];
    std::snprintf(field, sizeof field, "%6d%c", score, boundMark(score));
    printThinkingLine(mainContext().iterationDepth, field, 0, board);
    return true;
}

void xboard1BookMove(Move move, int percent) {
    std::printf("move ");
    moveToText(move, 1, stdout);
    std::printf("  <Book %d%%>\n", percent);
}

// XBoard protocol 2: a front-end reads only the protocol's lines, and takes those beginning
// with # as comments.

void xboard2Note(const char* text) {
    std::printf("# %s", text);
}

// The score field is a plain integer: front-ends show 100000 + N as mate in N moves and its
// negative as mated in N, and the mark of a bound goes after the variation.
bool xboard2Thinking(int score, const Board& board) {
    const RootLine root = rootLineOf(board);
    char           field[16];
    char           markAfter = 0;
    if (root.mated || score > MateThreshold || score < -MateThreshold) {
        const int moves = root.mated ? 0 : std::abs(mateInMoves(score));
        std::snprintf(field, sizeof field, "%d ", score > 0 ? 100000 + moves : -100000 - moves);
    } else {
        std::snprintf(field, sizeof field, "%6d ", score);
        if (boundMark(score) != ' ')
            markAfter = boundMark(score);
    }
    printThinkingLine(root.depth, field, markAfter, board);
    return true;
}

void xboard2BookMove(Move move, int percent) {
    printNote("<Book %d%%>\n", percent);
    xboardMoveLine(move);
}

// UCI: the protocol's info lines, with nodes, speed, time and table use; the one bestmove that
// answers a go.

int progressShownAt = 0;  // uciSearchCentis of the last info line

// The last thinking line's depth, score, node count and MultiPV number: the same line is not
// sent twice (the completed iteration repeats its last new best move when nothing was searched
// after it).
struct ShownLine {
    int          depth;
    int          score;
    std::int64_t nodes;
    int          number;
};
ShownLine lastShown = {0, 0, -1, 0};

std::int64_t searchedNodes() {
    return searchNodes();
}

// Nodes, speed, time and table use: the tail every UCI info line shares.
void printUciCounters(int centis) {
    const double    nodes = static_cast<double>(searchedNodes());
    const long long ms    = 10LL * centis;
    const double    nps   = ms > 0 ? nodes * 1000.0 / static_cast<double>(ms) : 0.0;
    // Permille of the slots in use, from a sample at the start of both arrays.
    int                used = 0, sampled = 0;
    const std::int64_t count = transTable.entryCount < 500 ? transTable.entryCount : 500;
    for (std::int64_t i = 0; i < count; i++, sampled += 2)
        used += (readSlot(transTable.whiteEntries[i]).depth > 0) +
                (readSlot(transTable.blackEntries[i]).depth > 0);
    std::printf(" nodes %.0f nps %.0f time %lld hashfull %d", nodes, nps, ms,
                sampled ? 1000 * used / sampled : 0);
    progressShownAt = centis;
}

void uciSearchStarted() {
    progressShownAt = 0;
    lastShown       = {0, 0, -1, 0};
}

// About once a second during a search.
void uciProgress() {
    const int centis = uciSearchCentis();
    if (centis < progressShownAt + 100)
        return;
    std::printf("info");
    printUciCounters(centis);
    std::printf("\n");
    std::fflush(stdout);
}

// Mate scores in moves, negative when the engine is mated; a score outside the window is a
// bound.
bool uciThinking(int score, const Board& board) {
    const RootLine  root = rootLineOf(board);
    const ShownLine line = {root.depth, score, searchedNodes(), shownLineNumber};
    if (line.depth == lastShown.depth && line.score == lastShown.score &&
        line.nodes == lastShown.nodes && line.number == lastShown.number)
        return true;
    lastShown = line;
    char variation[PvTextSize];
    buildUciVariation(board, variation);
    std::printf("info depth %d seldepth %d", root.depth,
                std::max(mainContext().stats.selectiveDepth, root.depth));
    if (shownLineNumber > 0)
        std::printf(" multipv %d", shownLineNumber);
    if (root.mated)
        std::printf(" score mate 0");
    else if (score > MateThreshold || score < -MateThreshold)
        std::printf(" score mate %d", mateInMoves(score));
    else
        std::printf(" score cp %d", score);
    if (score >= rootBeta)
        std::printf(" lowerbound");
    else if (score <= rootAlpha)
        std::printf(" upperbound");
    printUciCounters(uciSearchCentis());
    std::printf(" tbhits %lld%s%s\n", static_cast<long long>(mainContext().tablebaseStats.hits),
                variation[0] ? " pv " : "", variation);
    std::fflush(stdout);
    return true;
}

// A front-end reads the move alone; the annotation goes on a line of its own.
void uciBookMove(Move move, int percent) {
    char text[8];
    uciMoveText(text, move);
    std::printf("info string <Book %d%%>\nbestmove %s\n", percent, text);
}

// UCI has no resignation: the front-end is told, and still gets the search's move.
void uciResignation() {
    printNote("I Resign!\n");
}

void uciBestMove(Move move, const Board& board) {
    char text[8];
    uciMoveText(text, move);
    std::printf("bestmove %s", text);
    if (move != NoMove && isLegalMove(board, move)) {
        Board    after = board;
        UndoInfo undo;
        makeMove(after, move, undo);
        const auto e = probeHash(mainContext().stats, after);
        if (e && e->move != NoMove && isLegalMove(after, e->move)) {
            uciMoveText(text, e->move);
            std::printf(" ponder %s", text);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

void uciNote(const char* text) {
    std::printf("info string %s", text);
}

const SearchOutput xboard1Output = {
    xboard1Thinking,       // thinking
    false,                 // linePerIteration
    nullptr,               // searchStarted
    nullptr,               // progress
    nullptr,               // statistics
    xboard1BookMove,       // bookMove
    noteRootPosition,      // rootPosition
    noteNoLegalMove,       // noLegalMove
    xboardResignation,     // resignation
    nullptr,               // bestMove
    xboardMoveLine,        // playedMove
    noteMissingRootEntry,  // missingRootEntry
    notePondering,         // pondering
    plainNote,             // note
};

const SearchOutput xboard2Output = {
    xboard2Thinking,       // thinking
    false,                 // linePerIteration
    nullptr,               // searchStarted
    nullptr,               // progress
    nullptr,               // statistics
    xboard2BookMove,       // bookMove
    noteRootPosition,      // rootPosition
    noteNoLegalMove,       // noLegalMove
    xboardResignation,     // resignation
    nullptr,               // bestMove
    xboardMoveLine,        // playedMove
    noteMissingRootEntry,  // missingRootEntry
    notePondering,         // pondering
    xboard2Note,           // note
};

const SearchOutput uciOutput = {
    uciThinking,           // thinking
    true,                  // linePerIteration: a front-end shows every depth and the last count
    uciSearchStarted,      // searchStarted
    uciProgress,           // progress
    nullptr,               // statistics
    uciBookMove,           // bookMove
    noteRootPosition,      // rootPosition
    noteNoLegalMove,       // noLegalMove
    uciResignation,        // resignation
    uciBestMove,           // bestMove
    nullptr,               // playedMove: a UCI engine plays nothing
    noteMissingRootEntry,  // missingRootEntry
    notePondering,         // pondering
    uciNote,               // note
};

}  // namespace

void chooseSearchOutput() {
    if (uciMode)
        searchOutput = &uciOutput;
    else if (protocolMode)
        searchOutput = xboardProtocol >= 2 ? &xboard2Output : &xboard1Output;
    else
        searchOutput = &consoleOutput;
}
