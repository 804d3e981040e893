// What the search says: the console's texts (thinking lines, the statistics report, the
// driver's announcements) and the batch job's, the parts of the texts every interface shares
// (the variation read from the table, the columns of a thinking line), and the announcements
// made through the interface in use.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eval/eval.h"
#include "eval/personality.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

// Routes what the driver's search reports through the table of functions searchOutput points to,
// and supplies the console's own table. Thinking lines go from printThinking to the table's entry,
// which formats the score and has printThinkingLine rebuild pvText by following stored moves from
// the root position. That buffer is shared: the statistics report takes its best move from it, so
// the variation must be built before the report is printed. Fixed texts go through printNote to
// the same table's note entry. Counters come from the main context, while node totals cover every
// thread.
char pvText[PvTextSize];

namespace {

// Room for a SAN move, its blank and the repetition mark at the end of the text.
constexpr int PvMoveRoom = 16;
constexpr int MaxPvKeys  = 200;

// What is shown is the driver's search.
const SearchStats& counters() {
    // Helper threads' counters are not in here, so each figure taken from it describes the main
    // thread alone.
    return mainContext().stats;
}

// Every thread's.
double nodesSearched() {
    return static_cast<double>(searchNodes());
}

enum class MoveForm { San, Uci };

// Follows the stored moves from the position into text: SAN, with " &rep." where the line comes
// back to a position with the same side to move, or UCI coordinates, which just end there. A
// stored move is followed only when the position really allows it.
void walkVariation(const Board& board, char* text, MoveForm form) {
    // Moves are made on a copy and never unmade, so the caller's board stays as it was and each
    // UndoInfo can be dropped.
    Board         copy = board;
    // Holds the positions of this walk only: a return to a position played earlier in the game
    // gets no mark.
    std::uint64_t keys[MaxPvKeys];
    char*         out = text;
    *out              = '\0';
    for (int i = 0; i < MaxPvKeys; i++) {
        keys[i]         = copy.hashKey;
        // This is a counting probe: showing a line adds to the main search's hash counters and
        // resets the age of the entries it finds.
        const auto e    = probeHash(mainContext().stats, copy);
        const Move move = e ? e->move : NoMove;
        bool       seen = false;
        // The key leaves out the side to move, so only positions an even number of plies back may
        // be compared, and four plies is the shortest way back. At i = 6 it looks at keys[2], then
        // keys[0].
        for (int j = i - 4; i > 3 && j >= 0 && !seen; j -= 2)
            seen = keys[j] == keys[i];
        // Tested before the stored move, so a line that comes back on itself ends here instead of
        // going round until the room runs out.
        if (seen) {
            if (form == MoveForm::San)
                std::strcpy(out, " &rep.");
            return;
        }
        // With a limit of 1024 - 16 = 1008 characters, a move begun at the limit still has 16 for
        // its blank, its text, a following " &rep." and the terminator.
        if (move == NoMove || out - text > PvTextSize - PvMoveRoom || !isLegalMove(copy, move))
            return;
        if (out != text)
            *out++ = ' ';
        // The text must be written before makeMove, as SAN depends on the position the move is
        // played from.
        out = form == MoveForm::San ? moveToSan(out, move, copy) : uciMoveText(out, move);
        UndoInfo undo;
        makeMove(copy, move, undo);
    }
}

}  // namespace

// Needs room for six characters: four coordinates, a promotion letter and the terminator. The
// pointer returned stands on the terminator, so a caller can go on writing there.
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
    // The promotion code indexes the string directly: 1 gives q, 2 r, 3 n and 4 b; 0 means no
    // promotion and adds nothing.
    if (movePromotion(move))
        *out++ = " qrnb"[movePromotion(move)];
    *out = '\0';
    return out;
}

// Prints only the blanks; the caller prints the number next. The column is width + 1 characters:
// 42 with width 6 gets five blanks. A number too long for it gets none and is not cut.
void padNumber(long long x, int width) {
    // n counts the characters, starting from one digit, plus the sign if negative.
    int n = x < 0 ? 2 : 1;
    // Dividing before negating keeps the most negative value from overflowing.
    for (long long v = x < 0 ? -(x / 10) : x / 10; v; v /= 10)
        n++;
    for (int i = width + 1 - n; i > 0; i--)
        std::fputc(' ', stdout);
}

// A MultiPV line being shown has its own text.
void buildPrincipalVariation(const Board& board) {
    if (shownLine)
        std::snprintf(pvText, sizeof pvText, "%s", shownLine->san);
    else
        walkVariation(board, pvText, MoveForm::San);
}

// text must hold PvTextSize characters, the bound both branches write to.
void buildUciVariation(const Board& board, char* text) {
    if (shownLine)
        std::snprintf(text, PvTextSize, "%s", shownLine->uci);
    else
        walkVariation(board, text, MoveForm::Uci);
}

char boundMark(int score) {
    return score >= rootBeta ? '!' : score <= rootAlpha ? '?' : ' ';
}

void printThinkingLine(int depth, const char* scoreField, char markAfter, const Board& board) {
    const int    elapsed = elapsedCentis();
    const double nodes   = nodesSearched();
    padNumber(depth, 2);
    std::printf("%d %s", depth, scoreField);
    padNumber(elapsed, 6);
    std::printf("%d", elapsed);
    padNumber(static_cast<long long>(nodes), 10);
    std::printf("%.0f   ", nodes);
    // Refills pvText, which the lines below print and the final report reads again.
    buildPrincipalVariation(board);
    if (markAfter)
        std::printf("%s%s%c\n", pvText, pvText[0] ? " " : "", markAfter);
    else
        std::printf("%s\n", pvText);
}

int uciSearchCentis() {
    return elapsedCentis() + ponderedCentis;
}

namespace {

// The console's texts.

// Mates in plies and the bare king's won or lost ending by name; any other score with its
// mark against the root window.
bool consoleThinking(int score, const Board& board) {
    // The first moments of a search show nothing unless a mate is found.
    const int elapsed = elapsedCentis();
    // A line is held back only while none has been shown and both limits lie ahead: with
    // searchTime 2 lines start at 20 centiseconds, with 10 the cap of 40 decides. Being mated does
    // not lift the hold, only a winning mate does.
    if (!pvPrinted && score <= MateThreshold && elapsed < 10 * searchTime && elapsed < 40)
        return false;
    char field[32];
    if (score > MateThreshold) {
        // A mate given at ply p scores 32766 - p, so n is p + 1: a score of 32764 shows Mate3. The
        // blank before a one-digit count keeps the field seven characters wide, like the plain
        // score's.
        const int n = Infinity - score;
        std::snprintf(field, sizeof field, "%sMate%d ", n < 10 ? " " : "", n);
    } else if (score < -MateThreshold) {
        const int n = score + Infinity;
        // Below -32757 means n under 10, the same one-digit test as for Mate: -32758 gives 9 and
        // gets the blank.
        std::snprintf(field, sizeof field, "%sLost%d ", score < -32757 ? " " : "", n);
    } else if (score >= MateMaterialScore) {
        std::snprintf(field, sizeof field, "   Won ");
    } else if (score <= -MateMaterialScore) {
        std::snprintf(field, sizeof field, "  Lost ");
    } else {
        std::snprintf(field, sizeof field, "%6d%c", score, boundMark(score));
    }
    // No mark is passed for the end of the line, because the score field already carries it.
    printThinkingLine(mainContext().iterationDepth, field, 0, board);
    return true;
}

void consoleBookMove(Move move, int percent) {
    moveToText(move, 1, stdout);
    std::printf("  <Book %d%%>\n", percent);
}

void consoleRootPosition(int staticEval, int legalMoves) {
    noteRootPosition(staticEval, legalMoves);
    std::printf("Number of Possible Moves = %d\n\n", legalMoves);
}

void consoleResignation() {
    std::printf("I Resign!\n");
}

void consoleNote(const char* text) {
    // Adds no newline, so each note must bring its own.
    std::fputs(text, stdout);
}

}  // namespace

// The entries are matched by position and must keep the order of SearchOutput's fields. The
// announcers below test only searchStarted, progress, statistics, bestMove and playedMove for
// null; the other functions are called untested and must be set.
const SearchOutput consoleOutput = {
    consoleThinking,        // thinking
    false,                  // linePerIteration
    nullptr,                // searchStarted
    nullptr,                // progress
    printSearchStatistics,  // statistics
    consoleBookMove,        // bookMove
    consoleRootPosition,    // rootPosition
    noteNoLegalMove,        // noLegalMove
    consoleResignation,     // resignation
    nullptr,                // bestMove
    nullptr,                // playedMove: the console plays without a word (AUTO)
    noteMissingRootEntry,   // missingRootEntry
    notePondering,          // pondering
    consoleNote,            // note
};

const SearchOutput* searchOutput = &consoleOutput;

void printThinking(int score, const Board& board) {
    // A line held back leaves pvPrinted alone, so consoleThinking goes on applying its opening
    // delay until one is shown.
    if (searchOutput->thinking(score, board))
        pvPrinted = 1;
}
void printSearchStatistics(int score) {
    const SearchStats& s       = counters();
    const int          elapsed = elapsedCentis();
    // Whole seconds choose the precision: 5 centiseconds print as 0.05, 12340 as 123.4, and from
    // 1000 seconds on the fraction is dropped.
    const int          seconds = elapsed / 100;
    if (seconds >= 1000)
        std::printf("\nTime Taken : %d Seconds\n", seconds);
    else if (seconds >= 100)
        std::printf("\nSearch Time : %.1f Seconds\n", elapsed / 100.0);
    else
        std::printf("\nSearch Time : %.2f Seconds\n", elapsed / 100.0);
    const double nodes = nodesSearched();
    // The main thread's share in quiescence stands for every thread's.
    const double mainNodes = static_cast<double>(s.nodes + s.quiescenceNodes);
    // The test avoids dividing by zero when nothing was searched. With 1000 nodes and 3000
    // quiescence nodes the share is 75.0.
    const float  qui       = mainNodes > 0 ? 100.0f * static_cast<float>(s.quiescenceNodes) /
                                          static_cast<float>(mainNodes)
                                           : 0.0f;
    std::printf("Total Nodes Searched   : %.0f  (%.1f%% Qui)\n", nodes, qui);
    // Counts the main thread's evaluations only, so with helpers running it does not compare with
    // the total above.
    std::printf("Total Nodes Evaluated  : %.0f\n",
                static_cast<double>(mainContext().eval.stats.evaluations));
    // Label length and width are balanced to line up the columns: the Delta label has 19
    // characters and width 7, the Razor label 20 and width 6, so both numbers end at column 27.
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
        s.moveCountPrunes | s.exchangePrunes | s.mateDistanceCuts | s.singularExtensions |
        s.multiCuts | s.probCuts) {
        field("           : RevFut ", s.reverseFutilityCuts, 6);
        field("  : Null    ", s.nullMoveCuts, 6);
        field("  : MateDist ", s.mateDistanceCuts, 5);
        field("  : ProbCut ", s.probCuts, 5);
        field("\nPrunings   : Futile ", s.futilityPrunes, 6);
        field("  : Count   ", s.moveCountPrunes, 6);
        field("  : Exchange ", s.exchangePrunes, 5);
        field("\nReductions : Late  ", s.lateMoveReductions, 7);
        // This count is not part of the condition above, so by itself it does not bring up the
        // block.
        field("  : Again   ", s.lateMoveResearches, 6);
        field("\nSingular   : Ext   ", s.singularExtensions, 7);
        field("  : Cut     ", s.multiCuts, 6);
        std::printf("\n");
    }
    field("Extensions : Check ", s.checkExtensions, 7);
    field("  : OneRep  ", s.oneReplyExtensions, 6);
    field("  : CMThreat ", s.mateThreatExtensions, 5);
    field("\n           : Pawn  ", s.pawnPushExtensions, 7);
    field("  : Recap   ", s.recaptureExtensions, 6);
    field("  : RevCheck ", s.discoveredCheckExtensions, 5);
    std::printf("\n");
    // The size is the slot count of one side's array; the table has two of that length.
    std::printf("Hash Stores (Size) : %lld  (%lld)\n", static_cast<long long>(s.hashStores),
                static_cast<long long>(transTable.entryCount));
    // With the table switched off zeros are shown, whatever the counters hold.
    const long long probes = personality.use_hash == 0 ? 0 : static_cast<long long>(s.hashProbes);
    const long long hits   = personality.use_hash == 0 ? 0 : static_cast<long long>(s.hashHits);
    std::printf("Hash Probes (Hits) : %lld  (%lld)\n", probes, hits);
    const TablebaseStats& tablebase = mainContext().tablebaseStats;
    std::printf("EGTB Probes (Hits) : %lld  (%lld)\n", static_cast<long long>(tablebase.probes),
                static_cast<long long>(tablebase.hits));
    // The share of cut-offs that came from the first move: 450 of 500 gives 90.0%. Without a
    // cut-off there is nothing to divide by.
    if (s.cutoffs >= 1)
        std::printf(
            "Move Ordering      : %.1f%%\n",
            100.0 * static_cast<double>(s.firstMoveCutoffs) / static_cast<double>(s.cutoffs));
    else
        std::printf("Move Ordering      : N/A\n");
    std::printf("Best Move = ");
    // The best move is the first word of pvText as last built: "e4 e5" prints e4, and an empty
    // text prints nothing.
    for (const char* p = pvText; *p && *p != ' '; p++)
        std::fputc(*p, stdout);
    std::printf("\nMove Score = %d\n", score);
    if (mainContext().easyMove)
        std::printf("(Easy Move)\n");
}

void reportSearchProgress() {
    if (searchOutput->progress)
        searchOutput->progress();
}

void resetSearchProgress() {
    if (searchOutput->searchStarted)
        searchOutput->searchStarted();
}

void announceSearchStatistics(int score) {
    if (searchOutput->statistics)
        searchOutput->statistics(score);
}

void announceBookMove(Move move, int percent) {
    searchOutput->bookMove(move, percent);
}

void announceRootPosition(int staticEval, int legalMoves) {
    searchOutput->rootPosition(staticEval, legalMoves);
}

void announceNoLegalMove(int checker) {
    searchOutput->noLegalMove(checker);
}

void announceResignation() {
    searchOutput->resignation();
}

void announceBestMove(Move move, const Board& board) {
    if (searchOutput->bestMove)
        searchOutput->bestMove(move, board);
}

void announcePlayedMove(Move move) {
    if (searchOutput->playedMove)
        searchOutput->playedMove(move);
}

void announceMissingRootEntry() {
    searchOutput->missingRootEntry();
}

void announcePondering(bool started) {
    searchOutput->pondering(started);
}

void printNote(const char* format, ...) {
    char    text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf answers the length the whole text needs without its terminator, so 511 characters
    // still fit and 512 take the longer way.
    if (length < static_cast<int>(sizeof text)) {
        searchOutput->note(text);
        return;
    }
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    // The first pass used up the arguments, so they must be started again before the second.
    va_start(args, format);
    std::vsnprintf(&longer[0], longer.size(), format, args);
    va_end(args);
    searchOutput->note(longer.c_str());
}

void announceNoBestMove() {
    std::fprintf(stderr, "No Best Move! Assigning previous\n");
}

void announceRecordFull() {
    // Passed as an argument, not as the format, so a percent sign in the text would print as it
    // is.
    printNote("%s", RecordFullText);
}

// The unused parameter keeps the signature of the rootPosition entry, so a table can hold this
// function directly. A staticEval of 125 prints as 1.25.
void noteRootPosition(int staticEval, int /*legalMoves*/) {
    printNote("Current Position = %.2f\n", staticEval / 100.0);
}

void noteNoLegalMove(int checker) {
    printNote(checker ? "You are in Checkmate!\n" : "You are in Stalemate!\n");
}

void noteMissingRootEntry() {
    printNote("Could Not Find First Ply Hash Entry!\n");
}

void notePondering(bool started) {
    printNote(started ? "Initiating Pondering\n" : "Finished Pondering\n");
}
