// What the search prints: thinking lines in the console, XBoard and UCI forms, the principal
// variation read from the table, and the console statistics report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

// Turns the table's stored moves into a readable line and prints the progress and closing figures
// of a search on standard output. One walk over a copy of the position serves both notations:
// buildPrincipalVariation leaves its SAN text in pvText, while printThinking uses a local buffer
// for the UCI form. printSearchStatistics takes its best move from pvText, so the variation has to
// be built before the report. padNumber writes only the blanks in front of a number, which its
// caller then prints.
SearchStats searchStats = {};
char        pvText[PvTextSize];
Move        bestMoveSeen   = NoMove;
int         bestMoveSeenAt = 0;

namespace {

// Room for a SAN move, its blank and the repetition mark at the end of the text.
constexpr int PvMoveRoom = 16;
constexpr int MaxPvKeys  = 200;

double nodesSearched() {
    return static_cast<double>(searchStats.nodes + searchStats.quiescenceNodes);
}

enum class MoveForm { San, Uci };

// Follows the stored moves from the position into text: SAN, with " &rep." where the line comes
// back to a position with the same side to move, or UCI coordinates, which just end there. A
// stored move is followed only when the position really allows it.
void walkVariation(const Board& board, char* text, MoveForm form) {
    // The walk plays its moves on this copy and looks each position up by hashKey, so the caller's
    // board must arrive with a current key.
    Board         copy = board;
    std::uint64_t keys[MaxPvKeys];
    char*         out = text;
    *out              = '\0';
    for (int i = 0; i < MaxPvKeys; i++) {
        keys[i]               = copy.hashKey;
        const HashEntry* e    = probeHash(copy);
        const Move       move = e ? e->move : NoMove;
        bool             seen = false;
        // Keys leave out the side to move, so going back in twos compares only positions with the
        // same side to move. Four plies is the shortest way back: at i = 6 the keys at 2 and 0 are
        // tested.
        for (int j = i - 4; i > 3 && j >= 0 && !seen; j -= 2)
            seen = keys[j] == keys[i];
        if (seen) {
            if (form == MoveForm::San)
                std::strcpy(out, " &rep.");
            return;
        }
        // A move is added only while at most 1008 characters are used. The 16 bytes left must also
        // hold the repetition mark, because the next pass writes it before reaching this test.
        if (move == NoMove || out - text > PvTextSize - PvMoveRoom || !isLegalMove(copy, move))
            return;
        if (out != text)
            *out++ = ' ';
        // SAN depends on the position before the move, so the text is written ahead of makeMove.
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
    // The arithmetic below needs files counted from 0 and ranks from 1: file 4 with rank 2 gives
    // "e2".
    const int from = moveFrom(move), to = moveTo(move);
    *out++ = static_cast<char>('a' + fileOf(from));
    *out++ = static_cast<char>('0' + rankOf(from));
    *out++ = static_cast<char>('a' + fileOf(to));
    *out++ = static_cast<char>('0' + rankOf(to));
    // Codes 1 to 4 pick q, r, n and b; 0 is no promotion, so the blank at index 0 is never
    // written.
    if (movePromotion(move))
        *out++ = " qrnb"[movePromotion(move)];
    *out = '\0';
    return out;
}

// Right-aligns x in width + 1 columns, counting a minus sign as one. For 42 and width 5, n is 2
// and four blanks go out; a number too long for the field gets none. Dividing before negating
// keeps the most negative value from overflowing.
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
    // Batch mode notes when the root's stored move last changed, in centiseconds. This comes
    // before the early return below, so changes are recorded even when no line is printed.
    if (batchMode) {
        Board copy = board;
        computeHashKey(copy);
        if (const HashEntry* e = probeHash(copy))
            if (e->move != NoMove && e->move != bestMoveSeen) {
                bestMoveSeenAt = elapsed;
                bestMoveSeen   = e->move;
            }
    }
    // Early console lines are held back until 10 * searchTime or 40 centiseconds, whichever is
    // less. A winning mate score is shown at once, and after one line has passed, pvPrinted lets
    // the later ones through.
    if (!pvPrinted && !protocolMode && score <= MateThreshold && elapsed < 10 * searchTime &&
        elapsed < 40)
        return;
    pvPrinted = 1;
    if (uciMode) {
        // The standard info line: mate scores in moves, negative when the engine is mated.
        char variation[PvTextSize];
        walkVariation(board, variation, MoveForm::Uci);
        if (score > MateThreshold || score < -MateThreshold) {
            // A mate at ply p scores 32766 - p, and this turns plies into full moves: 32764 (ply
            // 2) gives (3 + 1) / 2 = 2, and -32765 gives 1, sent as -1.
            const int moves = (Infinity - std::abs(score) + 1) / 2;
            std::printf("info depth %d score mate %d", iterationDepth, score > 0 ? moves : -moves);
        } else {
            std::printf("info depth %d score cp %d", iterationDepth, score);
        }
        std::printf(" time %lld nodes %.0f tbhits %ld%s%s\n", 10LL * elapsed,
                    static_cast<double>(searchStats.nodes),
                    static_cast<long>(tablebaseStats.hits), variation[0] ? " pv " : "",
                    variation);
    } else {
        padNumber(iterationDepth, 2);
        std::printf("%d ", iterationDepth);
        if (!protocolMode && score > MateThreshold) {
            // The console counts plies, not moves: a mate at ply 2 scores 32764 and prints Mate3.
            // Below, score < -32757 is the same one-digit test as n < 10.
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
            padNumber(score, 5);
            // The mark shows a score at or outside the root window: '!' at rootBeta or above, '?'
            // at rootAlpha or below.
            std::printf("%d%c", score, score >= rootBeta ? '!' : score <= rootAlpha ? '?' : ' ');
        }
    }
    padNumber(elapsed, 6);
    std::printf("%d", elapsed);
    padNumber(static_cast<long long>(nodes), 10);
    std::printf("%.0f   ", nodes);
    buildPrincipalVariation(board);
    std::printf("%s\n", pvText);
}

void printSearchStatistics(int score) {
    const SearchStats& s       = searchStats;
    const int          elapsed = elapsedCentis();
    const int          seconds = elapsed / 100;
    if (seconds >= 1000)
        std::printf("\nTime Taken : %d Seconds\n", seconds);
    else if (seconds >= 100)
        std::printf("\nSearch Time : %.1f Seconds\n", elapsed / 100.0);
    else
        std::printf("\nSearch Time : %.2f Seconds\n", elapsed / 100.0);
    const double nodes = nodesSearched();
    // The test on nodes avoids dividing by zero when nothing was searched.
    const float  qui   = nodes > 0 ? 100.0f * static_cast<float>(s.quiescenceNodes) / static_cast<float>(nodes) : 0.0f;
    std::printf("Total Nodes Searched   : %.0f  (%.1f%% Qui)\n", nodes, qui);
    std::printf("Total Nodes Evaluated  : %.0f\n", static_cast<double>(evalStats.evaluations));
    auto field = [](const char* label, std::int64_t value, int width) {
        std::printf("%s", label);
        padNumber(value, width);
        std::printf("%ld", static_cast<long>(value));
    };
    field("Cuts       : Delta ", s.deltaCuts, 7);
    field("  : SEE     ", s.seeCuts, 6);
    field("  : Mate     ", s.mateCuts, 5);
    std::printf("\n");
    field("           : Razor  ", s.razorReductions, 6);
    field("  : Eval    ", evalStats.lazyExits, 6);
    std::printf("\n");
    field("Extensions : Check ", s.checkExtensions, 7);
    field("  : OneRep  ", s.oneReplyExtensions, 6);
    field("  : CMThreat ", s.mateThreatExtensions, 5);
    field("\n           : Pawn  ", s.pawnPushExtensions, 7);
    field("  : Recap   ", s.recaptureExtensions, 6);
    field("  : RevCheck ", s.discoveredCheckExtensions, 5);
    std::printf("\n");
    std::printf("Hash Stores (Size) : %ld  (%ld)\n", static_cast<long>(s.hashStores),
                static_cast<long>(transTable.entryCount));
    const long probes = use_hash == 0 ? 0 : static_cast<long>(s.hashProbes);
    const long hits   = use_hash == 0 ? 0 : static_cast<long>(s.hashHits);
    std::printf("Hash Probes (Hits) : %ld  (%ld)\n", probes, hits);
    std::printf("EGTB Probes (Hits) : %ld  (%ld)\n", static_cast<long>(tablebaseStats.probes),
                static_cast<long>(tablebaseStats.hits));
    // The share of cutoffs that the first move tried produced: 45 of 50 prints 90.0%.
    if (s.cutoffs >= 1)
        std::printf("Move Ordering      : %.1f%%\n", 100.0 * static_cast<double>(s.firstMoveCutoffs) / static_cast<double>(s.cutoffs));
    else
        std::printf("Move Ordering      : N/A\n");
    std::printf("Best Move = ");
    // Moves in pvText are separated by blanks, so its first word is the best move; an empty text
    // prints nothing.
    for (const char* p = pvText; *p && *p != ' '; p++)
        std::fputc(*p, stdout);
    std::printf("\nMove Score = %d\n", score);
    if (easyMove)
        std::printf("(Easy Move)\n");
}
