// What the search prints: thinking lines in the console, XBoard and UCI forms, the principal
// variation read from the table, the console statistics report, and the driver's announcements
// in the form of the interface in use.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

char pvText[PvTextSize];
Move bestMoveSeen   = NoMove;
int  bestMoveSeenAt = 0;

namespace {

// Room for a SAN move, its blank and the repetition mark at the end of the text.
constexpr int PvMoveRoom = 16;
constexpr int MaxPvKeys  = 200;

// A front-end that announced XBoard protocol 2: it reads only the protocol's lines, and takes
// those beginning with # as comments.
bool speaksXboard2() {
    return protocolMode && !uciMode && xboardProtocol >= 2;
}

bool hasLegalMove(const Board& board) {
    Board copy = board;
    Move  moves[MaxMoves];
    return generateLegalMoves(copy, moves) > 0;
}

// What is shown is the driver's search.
const SearchStats& counters() {
    return mainContext().stats;
}

double nodesSearched() {
    return static_cast<double>(counters().nodes + counters().quiescenceNodes);
}

int progressShownAt = 0;  // uciSearchCentis of the last UCI info line

// The last UCI thinking line's depth, score and node count: the same line is not sent twice
// (the completed iteration repeats its last new best move when nothing was searched after it).
struct ShownLine {
    int          depth;
    int          score;
    std::int64_t nodes;
};
ShownLine lastShown = {0, 0, -1};

// Nodes, speed, time and table use: the tail every UCI info line shares.
void printUciCounters(int centis) {
    const double    nodes = nodesSearched();
    const long long ms    = 10LL * centis;
    const double    nps   = ms > 0 ? nodes * 1000.0 / static_cast<double>(ms) : 0.0;
    // Permille of the slots in use, from a sample at the start of both arrays.
    int                used = 0, sampled = 0;
    const std::int64_t count = transTable.entryCount < 500 ? transTable.entryCount : 500;
    for (std::int64_t i = 0; i < count; i++, sampled += 2)
        used += (transTable.whiteEntries[i].depth > 0) + (transTable.blackEntries[i].depth > 0);
    std::printf(" nodes %.0f nps %.0f time %lld hashfull %d", nodes, nps, ms,
                sampled ? 1000 * used / sampled : 0);
    progressShownAt = centis;
}

enum class MoveForm { San, Uci };

// Follows the stored moves from the position into text: SAN, with " &rep." where the line comes
// back to a position with the same side to move, or UCI coordinates, which just end there. A
// stored move is followed only when the position really allows it.
void walkVariation(const Board& board, char* text, MoveForm form) {
    Board         copy = board;
    std::uint64_t keys[MaxPvKeys];
    char*         out = text;
    *out              = '\0';
    for (int i = 0; i < MaxPvKeys; i++) {
        keys[i]               = copy.hashKey;
        const HashEntry* e    = probeHash(mainContext().stats, copy);
        const Move       move = e ? e->move : NoMove;
        bool             seen = false;
        for (int j = i - 4; i > 3 && j >= 0 && !seen; j -= 2)
            seen = keys[j] == keys[i];
        if (seen) {
            if (form == MoveForm::San)
                std::strcpy(out, " &rep.");
            return;
        }
        if (move == NoMove || out - text > PvTextSize - PvMoveRoom || !isLegalMove(copy, move))
            return;
        if (out != text)
            *out++ = ' ';
        out = form == MoveForm::San ? moveToSan(out, move, copy) : uciMoveText(out, move);
        UndoInfo undo;
        makeMove(copy, move, undo);
    }
}

}  // namespace

char* uciMoveText(char* out, Move move) {
    if (move == NoMove) {
        std::strcpy(out, "0000");
        return out + 4;
    }
    const int from = moveFrom(move), to = moveTo(move);
    *out++ = static_cast<char>('a' + fileOf(from));
    *out++ = static_cast<char>('0' + rankOf(from));
    *out++ = static_cast<char>('a' + fileOf(to));
    *out++ = static_cast<char>('0' + rankOf(to));
    if (movePromotion(move))
        *out++ = " qrnb"[movePromotion(move)];
    *out = '\0';
    return out;
}

void padNumber(long long x, int width) {
    int n = x < 0 ? 2 : 1;
    for (long long v = x < 0 ? -(x / 10) : x / 10; v; v /= 10)
        n++;
    for (int i = width + 1 - n; i > 0; i--)
        std::fputc(' ', stdout);
}

void buildPrincipalVariation(const Board& board) {
    walkVariation(board, pvText, MoveForm::San);
}

void printThinking(int score, const Board& board) {
    const int    elapsed = elapsedCentis();
    const double nodes   = nodesSearched();
    if (batchMode) {
        Board copy = board;
        computeHashKey(copy);
        if (const HashEntry* e = probeHash(mainContext().stats, copy))
            if (e->move != NoMove && e->move != bestMoveSeen) {
                bestMoveSeenAt = elapsed;
                bestMoveSeen   = e->move;
            }
    }
    if (!pvPrinted && !protocolMode && score <= MateThreshold && elapsed < 10 * searchTime &&
        elapsed < 40)
        return;
    pvPrinted = 1;
    // A root without moves was not searched: under UCI and protocol 2 its line shows depth 0,
    // and a mated root the mate it is in.
    const bool protocol2 = speaksXboard2();
    const bool noMoves   = (uciMode || protocol2) && !hasLegalMove(board);
    const bool mated     = noMoves && inCheck(board, board.side) != NoCheck;
    const int  depth     = noMoves ? 0 : iterationDepth;
    if (uciMode) {
        // The standard info line: mate scores in moves, negative when the engine is mated; a
        // score outside the window is a bound.
        const ShownLine line = {depth, score, counters().nodes + counters().quiescenceNodes};
        if (line.depth == lastShown.depth && line.score == lastShown.score &&
            line.nodes == lastShown.nodes)
            return;
        lastShown = line;
        char variation[PvTextSize];
        walkVariation(board, variation, MoveForm::Uci);
        std::printf("info depth %d seldepth %d", depth, std::max(counters().selectiveDepth, depth));
        if (mated) {
            std::printf(" score mate 0");
        } else if (score > MateThreshold || score < -MateThreshold) {
            const int moves = (Infinity - std::abs(score) + 1) / 2;
            std::printf(" score mate %d", score > 0 ? moves : -moves);
        } else {
            std::printf(" score cp %d", score);
        }
        if (score >= rootBeta)
            std::printf(" lowerbound");
        else if (score <= rootAlpha)
            std::printf(" upperbound");
        printUciCounters(uciSearchCentis());
        std::printf(" tbhits %lld%s%s\n", static_cast<long long>(mainContext().tablebaseStats.hits),
                    variation[0] ? " pv " : "", variation);
        std::fflush(stdout);
        return;
    }
    // A score outside the root window is a bound, marked "!" (at least) or "?" (at most):
    // beside the score in the console and protocol 1; protocol 2, whose score field is a plain
    // integer, has it after the variation.
    char laterMark = 0;
    padNumber(depth, 2);
    std::printf("%d ", depth);
    if (protocol2 && (mated || score > MateThreshold || score < -MateThreshold)) {
        // Protocol 2 front-ends show 100000 + N as mate in N moves, and its negative as mated
        // in N.
        const int moves = mated ? 0 : (Infinity - std::abs(score) + 1) / 2;
        std::printf("%d ", score > 0 ? 100000 + moves : -100000 - moves);
    } else if (!protocolMode && score > MateThreshold) {
        const int n = Infinity - score;
        std::printf("%sMate%d ", n < 10 ? " " : "", n);
    } else if (!protocolMode && score < -MateThreshold) {
        const int n = score + Infinity;
        std::printf("%sLost%d ", score < -32757 ? " " : "", n);
    } else if (!protocolMode && score >= MateMaterialScore) {
        std::printf("   Won ");
    } else if (!protocolMode && score <= -MateMaterialScore) {
        std::printf("  Lost ");
    } else {
        const char mark = score >= rootBeta ? '!' : score <= rootAlpha ? '?' : ' ';
        padNumber(score, 5);
        std::printf("%d%c", score, protocol2 ? ' ' : mark);
        if (protocol2 && mark != ' ')
            laterMark = mark;
    }
    padNumber(elapsed, 6);
    std::printf("%d", elapsed);
    padNumber(static_cast<long long>(nodes), 10);
    std::printf("%.0f   ", nodes);
    buildPrincipalVariation(board);
    if (laterMark)
        std::printf("%s%s%c\n", pvText, pvText[0] ? " " : "", laterMark);
    else
        std::printf("%s\n", pvText);
}

void reportSearchProgress() {
    const int centis = uciSearchCentis();
    if (centis < progressShownAt + 100)
        return;
    std::printf("info");
    printUciCounters(centis);
    std::printf("\n");
    std::fflush(stdout);
}

int uciSearchCentis() {
    return elapsedCentis() + ponderedCentis;
}

void resetSearchProgress() {
    progressShownAt = 0;
    lastShown       = {0, 0, -1};
}

void printSearchStatistics(int score) {
    const SearchStats& s       = counters();
    const int          elapsed = elapsedCentis();
    const int          seconds = elapsed / 100;
    if (seconds >= 1000)
        std::printf("\nTime Taken : %d Seconds\n", seconds);
    else if (seconds >= 100)
        std::printf("\nSearch Time : %.1f Seconds\n", elapsed / 100.0);
    else
        std::printf("\nSearch Time : %.2f Seconds\n", elapsed / 100.0);
    const double nodes = nodesSearched();
    const float  qui =
        nodes > 0 ? 100.0f * static_cast<float>(s.quiescenceNodes) / static_cast<float>(nodes)
                   : 0.0f;
    std::printf("Total Nodes Searched   : %.0f  (%.1f%% Qui)\n", nodes, qui);
    std::printf("Total Nodes Evaluated  : %.0f\n",
                static_cast<double>(mainContext().eval.stats.evaluations));
    auto field = [](const char* label, std::int64_t value, int width) {
        std::printf("%s", label);
        padNumber(value, width);
        std::printf("%lld", static_cast<long long>(value));
    };
    field("Cuts       : Delta ", s.deltaCuts, 7);
    field("  : SEE     ", s.seeCuts, 6);
    field("  : Mate     ", s.mateCuts, 5);
    std::printf("\n");
    field("           : Razor  ", s.razorReductions, 6);
    field("  : Eval    ", mainContext().eval.stats.lazyExits, 6);
    std::printf("\n");
    // The modern steps' counts, where they ran.
    if (s.lateMoveReductions | s.nullMoveCuts | s.reverseFutilityCuts | s.futilityPrunes |
        s.moveCountPrunes | s.exchangePrunes | s.mateDistanceCuts) {
        field("           : RevFut ", s.reverseFutilityCuts, 6);
        field("  : Null    ", s.nullMoveCuts, 6);
        field("  : MateDist ", s.mateDistanceCuts, 5);
        field("\nPrunings   : Futile ", s.futilityPrunes, 6);
        field("  : Count   ", s.moveCountPrunes, 6);
        field("  : Exchange ", s.exchangePrunes, 5);
        field("\nReductions : Late  ", s.lateMoveReductions, 7);
        field("  : Again   ", s.lateMoveResearches, 6);
        std::printf("\n");
    }
    field("Extensions : Check ", s.checkExtensions, 7);
    field("  : OneRep  ", s.oneReplyExtensions, 6);
    field("  : CMThreat ", s.mateThreatExtensions, 5);
    field("\n           : Pawn  ", s.pawnPushExtensions, 7);
    field("  : Recap   ", s.recaptureExtensions, 6);
    field("  : RevCheck ", s.discoveredCheckExtensions, 5);
    std::printf("\n");
    std::printf("Hash Stores (Size) : %lld  (%lld)\n", static_cast<long long>(s.hashStores),
                static_cast<long long>(transTable.entryCount));
    const long long probes = use_hash == 0 ? 0 : static_cast<long long>(s.hashProbes);
    const long long hits   = use_hash == 0 ? 0 : static_cast<long long>(s.hashHits);
    std::printf("Hash Probes (Hits) : %lld  (%lld)\n", probes, hits);
    const TablebaseStats& tablebase = mainContext().tablebaseStats;
    std::printf("EGTB Probes (Hits) : %lld  (%lld)\n", static_cast<long long>(tablebase.probes),
                static_cast<long long>(tablebase.hits));
    if (s.cutoffs >= 1)
        std::printf(
            "Move Ordering      : %.1f%%\n",
            100.0 * static_cast<double>(s.firstMoveCutoffs) / static_cast<double>(s.cutoffs));
    else
        std::printf("Move Ordering      : N/A\n");
    std::printf("Best Move = ");
    for (const char* p = pvText; *p && *p != ' '; p++)
        std::fputc(*p, stdout);
    std::printf("\nMove Score = %d\n", score);
    if (mainContext().easyMove)
        std::printf("(Easy Move)\n");
}

void printNote(const char* format, ...) {
    if (uciMode)
        std::printf("info string ");
    else if (speaksXboard2())
        std::printf("# ");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void announceBookMove(Move move, int percent) {
    if (uciMode) {
        // A front-end reads the move alone; the annotation goes on a line of its own.
        char text[8];
        uciMoveText(text, move);
        std::printf("info string <Book %d%%>\nbestmove %s\n", percent, text);
    } else if (speaksXboard2()) {
        printNote("<Book %d%%>\n", percent);
        announceXboardMove(move);
    } else {
        if (protocolMode)
            std::printf("move ");
        moveToText(move, 1, stdout);
        std::printf("  <Book %d%%>\n", percent);
    }
}

void announceRootPosition(int staticEval, int legalMoves) {
    printNote("Current Position = %.2f\n", staticEval / 100.0);
    if (!protocolMode)
        std::printf("Number of Possible Moves = %d\n\n", legalMoves);
}

void announceNoLegalMove(int checker) {
    printNote(checker ? "You are in Checkmate!\n" : "You are in Stalemate!\n");
}

void announceResignation() {
    // UCI has no resignation: the front-end is told, and still gets the search's move.
    if (uciMode)
        printNote("I Resign!\n");
    else
        std::printf(protocolMode ? "resign\n" : "I Resign!\n");
}

void announceUciBestMove(Move move, const Board& board) {
    char text[8];
    uciMoveText(text, move);
    std::printf("bestmove %s", text);
    if (move != NoMove && isLegalMove(board, move)) {
        Board    after = board;
        UndoInfo undo;
        makeMove(after, move, undo);
        const HashEntry* e = probeHash(mainContext().stats, after);
        if (e && e->move != NoMove && isLegalMove(after, e->move)) {
            uciMoveText(text, e->move);
            std::printf(" ponder %s", text);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

void announceXboardMove(Move move) {
    std::printf("move ");
    moveToText(move, 0, stdout);
    std::printf("\n");
}

void announceMissingRootEntry() {
    printNote("Could Not Find First Ply Hash Entry!\n");
}

void announceNoBestMove() {
    std::fprintf(stderr, "No Best Move! Assigning previous\n");
}

void announceRecordFull() {
    printNote("Error - Already On Last Move!\n");
}

void announcePondering(bool started) {
    printNote(started ? "Initiating Pondering\n" : "Finished Pondering\n");
}
