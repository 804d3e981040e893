// The search driver: the book move, the root preparation (repetition history, tables, time,
// the legal moves), iterative deepening with its stop test and aspiration window, and the finish
// (resignation, playing the move, the commands that end an analysis); pondering. What it has to
// say is said by the output file, in the form of the interface in use.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "eval/personality.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

int lastScore      = 0;
int rootStaticEval = 0;
int rootLegalMoves = 0;
int rootAlpha      = -Infinity;
int rootBeta       = Infinity;
int pvPrinted      = 0;
int ponderedCentis = 0;

int                shownLineNumber = 0;
const MultiPvLine* shownLine       = nullptr;

namespace {

SearchContext mainSearch;  // the driver's: its searches run on it

// The root's stored move as the last thinking line found it, and when (a batch search's).
Move bestMoveSeen   = NoMove;
int  bestMoveSeenAt = 0;

// The root of a search: a copy of the game position, its check, its reversible plies, its
// legal moves (rootLegalMoves of them) and those of them the search may play (all of them, or
// the legal ones of a searchmoves list, each once).
struct Root {
    Board board;
    int   checker;
    int   reversiblePlies;
    Move  moves[MaxMoves];
    Move  playable[MaxMoves];
    int   playableCount;
};

// MultiPV: the lines of the last iteration that reached them, best first.
MultiPvLine pvLines[MaxMoves];
int         lineCount          = 1;      // the lines each iteration searches
int         linesFoundAt       = 0;      // the iteration the lines are of; 0: none yet
bool        searchingLaterLine = false;  // a line after the first: its root events go unshown

// Plays a move into the game; the record holds at most MaxRecordedPly plies.
bool playIntoGame(Move move) {
    if (move == NoMove)
        return false;
    if (gameHistory.ply >= MaxRecordedPly) {
        announceRecordFull();
        clockRunning = 0;
        return false;
    }
    recordPly(move);
    return true;
}

// Game plies back from the current position to (and including) the last irreversible one; with
// the keys of the positions since then stored below the root, oldest first. reversible gets the
// plies played since that irreversible move, which itself restarted the fifty-move count.
int fillRepetitionHistory(std::uint64_t* repetitionKeys, int& reversible) {
    std::memset(repetitionKeys, 0, sizeof mainSearch.repetitionKeys);
    Board walk  = gameBoard;
    int   count = 0;
    bool  stop  = false;
    for (int ply = gameHistory.ply - 1; ply >= 0 && !stop; ply--) {
        const Move move = gameHistory.moves[ply];
        stop            = isIrreversiblePly(move, gameHistory.undo[ply], walk);
        unmakeMove(walk, move, gameHistory.undo[ply]);
        count++;
    }
    reversible            = stop ? count - 1 : count;
    walk                  = gameBoard;
    repetitionKeys[count] = walk.hashKey;
    for (int i = count - 1, ply = gameHistory.ply - 1; i >= 0; i--, ply--) {
        const Move move = gameHistory.moves[ply];
        if (isIrreversiblePly(move, gameHistory.undo[ply], walk))
            break;
        unmakeMove(walk, move, gameHistory.undo[ply]);
        repetitionKeys[i] = walk.hashKey;
    }
    return count;
}

bool listed(const Move* moves, int count, Move move) {
    for (int i = 0; i < count; i++)
        if (moves[i] == move)
            return true;
    return false;
}

// The moves a root search may play: the search's own, less the first moves of the lines
// found before it; none left out is no narrowing at all.
void narrowRoot(const Root& root, int linesBefore) {
    int count = 0;
    for (int i = 0; i < root.playableCount; i++) {
        bool taken = false;
        for (int j = 0; j < linesBefore && !taken; j++)
            taken = pvLines[j].move == root.playable[i];
        if (!taken)
            mainSearch.rootMoves[count++] = root.playable[i];
    }
    mainSearch.rootMoveCount = count == rootLegalMoves ? 0 : count;
}

// The root's legal moves that the limits let the search play.
void choosePlayableMoves(Root& root) {
    const SearchLimits& limits = mainSearch.limits;
    root.playableCount         = 0;
    for (int i = 0; i < limits.searchMoveCount; i++) {
        const Move move = limits.searchMoves[i];
        if (listed(root.moves, rootLegalMoves, move) &&
            !listed(root.playable, root.playableCount, move))
            root.playable[root.playableCount++] = move;
    }
    if (root.playableCount == 0) {
        std::copy(root.moves, root.moves + rootLegalMoves, root.playable);
        root.playableCount = rootLegalMoves;
    }
    lineCount       = std::max(1, std::min(limits.multiPv, root.playableCount));
    linesFoundAt    = 0;
    shownLineNumber = lineCount > 1 ? 1 : 0;
    narrowRoot(root, 0);
}

int rootSearch(Root& root, int alpha, int beta) {
    return alphaBeta(mainSearch, alpha, beta, OnePly * mainSearch.iterationDepth, 0, root.checker,
                     root.reversiblePlies, 0, NoMove);
}

// The book's move, announced, and played under a front-end or AUTO; NoMove when the book has
// none.
Move playBookMove(const Board& board) {
    int  percent = 0;
    Move move    = probeBook(board, percent);
    if (move == NoMove)
        return NoMove;
    move = normaliseMove(move);
    announceBookMove(move, percent);
    if (mainSearch.limits.frontEnd || mainSearch.limits.autoPlay)
        playIntoGame(move);
    return move;
}

// The clock, then the table, the repetition history, the tables and counters of a search, the
// root's static value, the time for the move, the skill and the legal moves: whatever set-up is
// left counts against the move's time. Answers false when there is no legal move and no
// analysis to wait in.
bool prepareRoot(Root& root) {
    startTimer();
    allocTransTable();
    mainSearch.rootRepIndex =
        fillRepetitionHistory(mainSearch.repetitionKeys, root.reversiblePlies);

    resetSearchContext(mainSearch);
    clearHelperNodes();
    bestMoveSeen   = NoMove;
    pendingMove    = NoMove;
    bestMoveSeenAt = 0;
    pvPrinted      = 0;
    ponderedCentis = 0;
    resetSearchProgress();

    rootStaticEval = evaluate(mainSearch.eval, root.board, -Infinity, Infinity);
    if (root.board.side == Black)
        rootStaticEval = -rootStaticEval;
    lastScore = rootStaticEval;
    allocateMoveTime(mainSearch.limits);
    selectSkill(root.board.side);

    root.checker   = inCheck(root.board, root.board.side);
    rootLegalMoves = generateLegalMoves(root.board, root.moves);
    choosePlayableMoves(root);
    announceRootPosition(rootStaticEval, rootLegalMoves);
    if (rootLegalMoves == 0) {
        announceNoLegalMove(root.checker);
        if (!mainSearch.limits.infinite) {
            if (!mainSearch.limits.background)
                announceBestMove(NoMove, root.board);  // every go is answered
            return false;
        }
    }

    mainSearch.board              = root.board;  // from here on the search's own
    mainSearch.onlyTablebaseNodes = 1;
    rootAlpha                     = globalAlpha;
    rootBeta                      = globalBeta;
    return true;
}

// The completed iterations in a row that kept the best move, for the modern time rule.
int stableIterations = 0;

// The share of the target an iteration may begin after, as a divisor of it: 1.5; under the
// modern time rule, where the clock decides the time, more when the best move has held for
// iterations and less when it just changed.
double iterationShare() {
    const SearchLimits& limits       = mainSearch.limits;
    const bool          clockDecides = limits.clocks && limits.moveTime <= 0.0f;
    if (personality.use_stable_time != 1 || !clockDecides)
        return 1.5;
    if (stableIterations == 0)
        return 1.2;
    return 1.5 + 0.2 * std::min(stableIterations, 5);
}

// Whether another iteration follows the one just completed at depth d with this score.
bool deepenFurther(int score, int d) {
    const SearchLimits& limits = mainSearch.limits;
    const int           depth  = fixedSearchDepth(limits);
    bool                goOn;
    if (limits.infinite) {
        goOn = mainSearch.aborted != 1;
    } else if (std::abs(score) == std::abs(personality.draw_score) &&
               mainSearch.iterationDepth > 20 &&
               mainSearch.stats.nodes + mainSearch.stats.quiescenceNodes < 200000) {
        goOn = false;
    } else if (mainSearch.aborted) {
        goOn = false;
    } else if (depth > 0) {
        goOn = d < depth;
    } else if (limits.nodes > 0) {
        goOn = true;  // the node count stops it
    } else if (d + 1 <= limits.minimumDepth) {
        goOn = true;
    } else if (allottedTime == 0) {
        goOn = false;
    } else {
        const double elapsed = elapsedCentis() / 100.0;
        adjustTimeTarget(mainSearch, score);
        goOn = limits.batch ? !(elapsed > timeTarget) : !(elapsed * iterationShare() > timeTarget);
    }
    if (std::abs(score) > MateThreshold || (rootLegalMoves < 2 && !limits.infinite) ||
        mainSearch.onlyTablebaseNodes)
        goOn = false;
    // The per-ply tables bound the depth an iteration can reach; a front-end's sd bounds
    // the game's searches.
    if (d >= MaxSearchDepth ||
        (limits.depthLimit > 0 && !limits.infinite && d >= limits.depthLimit))
        goOn = false;
    return goOn;
}

// The modern aspiration: a result outside the window is searched again with the window widened
// on its side by half as much again each time, fully once the margin passes a queen or a mate
// score is met.
int searchWithWideningWindow(Root& root, int score) {
    int delta = personality.window;
    rootAlpha = score - delta;
    rootBeta  = score + delta;
    for (;;) {
        const int v = rootSearch(root, rootAlpha, rootBeta);
        if (mainSearch.aborted)
            return v;
        if (rootAlpha < v && v < rootBeta) {
            pvPrinted = 0;
            return v;
        }
        if (v >= rootBeta && postEnabled)
            showThinking(v, root.board);
        delta += delta / 2;
        if (delta > personality.queen_score || std::abs(v) > MateThreshold) {
            rootAlpha = -Infinity;
            rootBeta  = Infinity;
        } else if (v >= rootBeta) {
            rootBeta = v + delta < Infinity ? v + delta : Infinity;
        } else {
            rootAlpha = v - delta > -Infinity ? v - delta : -Infinity;
        }
    }
}

// An iteration with the aspiration window around the last score; a result outside it is
// searched again with the window opened on its side, then fully.
int searchWithWindow(Root& root, int score) {
    if (personality.use_aspiration == 1 && std::abs(score) < MateThreshold)
        return searchWithWideningWindow(root, score);
    rootAlpha = score - personality.window;
    rootBeta  = score + personality.window;
    int v     = rootSearch(root, rootAlpha, rootBeta);
    if (rootAlpha < v && v < rootBeta) {
        if (!mainSearch.aborted)
            pvPrinted = 0;
    } else if (mainSearch.aborted) {
    } else if (std::abs(v) > MateThreshold) {
        if (postEnabled)
            showThinking(v, root.board);
    } else {
        if (v >= rootBeta) {
            if (postEnabled)
                showThinking(v, root.board);
            rootAlpha = v - 1;
            rootBeta  = Infinity;
        } else {
            rootAlpha = -Infinity;
            rootBeta  = v + 1;
        }
        v = rootSearch(root, rootAlpha, rootBeta);
        if (!mainSearch.aborted && (v <= rootAlpha || v >= rootBeta)) {
            rootAlpha = -Infinity;
            rootBeta  = Infinity;
            v         = rootSearch(root, rootAlpha, rootBeta);
        }
    }
    return v;
}

// The easy move: the iteration's best move (the root's last result) is the first root move
// searched, and its exchange gain beats every other's by the margin.
int easyMoveFound(const SearchContext& ctx, const Board& board) {
    const Move best = ctx.at(0)->bestMove;
    if (ctx.easyBestGain > ctx.easyOtherGain + personality.easy_move_margin && best != NoMove) {
        const int gain =
            100 * staticExchange(board, moveFrom(best), moveTo(best), promotionType(best));
        return gain == ctx.easyBestGain;
    }
    return 0;
}

// Whether the root search as now narrowed may play the move.
bool rootMayPlay(const Root& root, Move move) {
    const SearchContext& ctx = mainSearch;
    return ctx.rootMoveCount > 0 ? listed(ctx.rootMoves, ctx.rootMoveCount, move)
                                 : listed(root.moves, rootLegalMoves, move);
}

// A line's first move and score from the root's entry and its text from the table, as its
// search left them; false when the entry holds no move the line may play.
bool keepLine(const Root& root, MultiPvLine& line) {
    const auto entry = probeHash(mainSearch.stats, root.board);
    if (!entry || !rootMayPlay(root, entry->move))
        return false;
    line.move  = entry->move;
    line.score = entry->score;
    buildPrincipalVariation(root.board);
    std::snprintf(line.san, sizeof line.san, "%s", pvText);
    buildUciVariation(root.board, line.uci);
    return true;
}

// The lines found, best first, each with its number; every score is exact.
void showLines(const Root& root, int count) {
    const int alpha = rootAlpha, beta = rootBeta;
    rootAlpha = -Infinity;
    rootBeta  = Infinity;
    for (int i = 0; i < count; i++) {
        shownLineNumber = i + 1;
        shownLine       = &pvLines[i];
        showThinking(pvLines[i].score, root.board);
    }
    shownLine       = nullptr;
    shownLineNumber = 1;
    rootAlpha       = alpha;
    rootBeta        = beta;
}

// MultiPV: the lines after the first at the depth the first has just completed (best and score),
// each a search of the root without the first moves of the lines before it. They are searched
// with the full window, as a window around the first line's score would fail low on nearly
// every one; the easy move stays the first line's, for the clock as for the root's captures.
// The lines found are sorted by score and shown; the best of them is the iteration's move and
// score, which the root's entry holds again for the next iteration's ordering.
void searchLaterLines(Root& root, Move& best, int& score) {
    pvLines[0].move  = best;
    pvLines[0].score = score;
    buildPrincipalVariation(root.board);
    std::snprintf(pvLines[0].san, sizeof pvLines[0].san, "%s", pvText);
    buildUciVariation(root.board, pvLines[0].uci);

    searchingLaterLine = true;
    int found          = 1;
    for (; found < lineCount; found++) {
        narrowRoot(root, found);
        rootSearch(root, -Infinity, Infinity);
        if (mainSearch.aborted || !keepLine(root, pvLines[found]))
            break;
    }
    searchingLaterLine = false;
    narrowRoot(root, 0);

    std::stable_sort(pvLines, pvLines + found,
                     [](const MultiPvLine& a, const MultiPvLine& b) { return a.score > b.score; });
    best  = pvLines[0].move;
    score = pvLines[0].score;
    storeHash(mainSearch.stats, root.board, score, best, OnePly * mainSearch.iterationDepth,
              BoundExact, 0, 0);
    linesFoundAt = mainSearch.iterationDepth;
    showLines(root, found);
}

// Iterative deepening from two plies on; best gets the move of the last iteration that has
// one, completedDepth the last depth not aborted. Answers the score.
int iterate(Root& root, Move& best, int& completedDepth) {
    mainSearch.iterationDepth = 2;
    stableIterations          = 0;
    int score                 = rootSearch(root, -Infinity, Infinity);
    for (;;) {
        // The iteration's move and score from the root's entry.
        Move move = NoMove;
        if (const auto entry = probeHash(mainSearch.stats, root.board)) {
            move  = entry->move;
            score = entry->score;
        } else {
            announceMissingRootEntry();
        }
        if (!listed(root.playable, root.playableCount, move))
            move = NoMove;
        if (move == NoMove) {
            announceNoBestMove();
            move = best;
        }
        const Move previous = best;
        if (mainSearch.aborted && move == NoMove) {
            score = lastScore;
        } else {
            lastScore = score;
            best      = move;
        }
        if (!mainSearch.aborted) {
            stableIterations = move == previous ? stableIterations + 1 : 0;
            completedDepth   = mainSearch.iterationDepth;
            if (lineCount > 1) {
                searchLaterLines(root, best, score);
                lastScore = score;
            } else if (searchOutput->linePerIteration) {
                showThinking(score, root.board);  // a front-end shows every completed depth
            }
        }

        if (!deepenFurther(score, mainSearch.iterationDepth))
            break;
        mainSearch.iterationDepth++;
        if (personality.use_window == 0) {
            score = rootSearch(root, -Infinity, Infinity);
        } else {
            score               = searchWithWindow(root, score);
            mainSearch.easyMove = easyMoveFound(mainSearch, root.board);
        }
    }
    return score;
}

// In analysis the driver waits for the command that ends it.
int waitForCommand(int interrupt) {
    while (interrupt == InterruptNone && mainSearch.limits.infinite) {  // a ponderhit ends it
        waitForInput();
        interrupt = searchInterrupt = pollInput();
    }
    return interrupt;
}

// The command that ended an analysis, carried out on the game.
void carryOutCommand(int interrupt) {
    if (interrupt == InterruptMove)
        playIntoGame(pendingMove);
    else if (interrupt == InterruptUndo)
        takeBackPly();
    else if (interrupt == InterruptNew) {
        resetBoard(gameBoard);
        clearGameHistory();
    }
}

// The reply the table holds for the position after the move, where both are legal there.
Move ponderMoveFor(const Board& board, Move move) {
    if (move == NoMove || !isLegalMove(board, move))
        return NoMove;
    Board    after = board;
    UndoInfo undo;
    makeMove(after, move, undo);
    const auto e = peekHash(after);
    return e && e->move != NoMove && isLegalMove(after, e->move) ? e->move : NoMove;
}

// The end of a search: the last thinking line, the resignation test, the statistics, the move
// announced and played where the interface plays it, the wait of an analysis.
SearchResult finish(Root& root, Move best, int score, int completedDepth) {
    // Read live: a ponderhit during the analysis wait ends the ponder search.
    const SearchLimits& limits = mainSearch.limits;
    SearchResult        result;
    result.elapsed = elapsedCentis();
    if (!limits.batch && !limits.infinite && !panicMode && limits.clock > 100)
        ageTransTable();
    // A UCI front-end gets the final count of a search that ended inside an iteration. The lines
    // of a MultiPV iteration were shown as it ended; its first line is the one kept, as the later
    // lines' searches may have overwritten it in the table.
    const bool linesShown = lineCount > 1 && linesFoundAt == mainSearch.iterationDepth;
    if (linesShown)
        shownLine = &pvLines[0];
    if (!pvPrinted || (searchOutput->linePerIteration && rootLegalMoves > 0 && !linesShown)) {
        pvPrinted = 1;
        showThinking(score, root.board);
    }

    int resigned = 0;
    if (!limits.background && !limits.batch && resignEnabled && completedDepth >= 6 &&
        limits.clock < limits.opponentClock && rootStaticEval < 10 * currentSkill - 200)
        resigned = considerResign(score);
    buildPrincipalVariation(root.board);
    shownLine       = nullptr;
    shownLineNumber = 0;
    announceSearchStatistics(score);
    int k = searchInterrupt;
    if (k == InterruptResign)
        k = searchInterrupt = InterruptStop;

    // Stopped before the first root move was stored: a move asked for now is still owed.
    if (best == NoMove && rootLegalMoves > 0 && (limits.answersGo || k == InterruptMoveNow))
        best = root.playable[0];

    // An analysis waits for the command that ends it; a UCI front-end reads one bestmove per go,
    // during an infinite search only after its stop. A ponder search answers no go and plays
    // nothing.
    const bool wait = limits.infinite && !limits.background;
    if (wait)
        k = waitForCommand(k);
    if (limits.answersGo) {
        if (!limits.background)
            announceBestMove(best, root.board);
    } else if (!limits.background && (limits.frontEnd || limits.autoPlay) && !resigned &&
               !limits.infinite && k != InterruptStop && best != NoMove) {
        if (gameHistory.ply < MaxRecordedPly)
            announcePlayedMove(best);
        playIntoGame(best);
        if (k == InterruptMoveNow)
            k = searchInterrupt = InterruptNone;
    }
    if (wait)
        carryOutCommand(k);

    // An analysis goes on after a move, an undo or a new game typed into it, on an empty table.
    const bool analysisGoesOn = limits.infinite && k != InterruptNone && k != InterruptStop;
    result.move               = best;
    result.ponderMove         = ponderMoveFor(root.board, best);
    result.score              = score;
    result.depth              = rootLegalMoves > 0 ? mainSearch.iterationDepth : 0;
    result.completedDepth     = completedDepth;
    result.nodes              = searchNodes();
    result.bestMoveSeenAt     = bestMoveSeenAt;
    result.mateFound          = score > MateThreshold;
    result.legalMoves         = rootLegalMoves;
    std::snprintf(result.pv, sizeof result.pv, "%s", pvText);
    if (limits.batch || analysisGoesOn)
        clearTransTable();
    return result;
}

}  // namespace

void resetSearchContext(SearchContext& ctx) {
    ctx.stats                  = {};
    ctx.eval.stats             = {};
    ctx.eval.stats.evaluations = 1;
    ctx.tablebaseStats         = {};
    std::memset(ctx.history, 0, sizeof ctx.history);
    clearModernTables(ctx);
    for (SearchStack& entry : ctx.stack) {
        entry             = {};
        entry.currentMove = entry.bestMove = NoMove;
        entry.killer1 = entry.killer2 = entry.mateKiller = NoMove;
        entry.excludedMove                               = NoMove;
        entry.staticEval = entry.razorValue = NoEval;
    }
    ctx.aborted       = 0;
    ctx.easyMove      = 0;
    ctx.rootMoveCount = 0;
}

SearchContext& mainContext() {
    return mainSearch;
}

int considerResign(int score) {
    if (score >= 40 * currentSkill - 1000)
        return 0;
    announceResignation();
    clockRunning = 0;
    return 1;
}

void showThinking(int score, const Board& board) {
    if (searchingLaterLine)
        return;  // a MultiPV line is shown when all of them are found
    if (mainSearch.limits.batch) {
        Board copy = board;
        computeHashKey(copy);
        if (const auto e = probeHash(mainSearch.stats, copy))
            if (e->move != NoMove && e->move != bestMoveSeen) {
                bestMoveSeenAt = elapsedCentis();
                bestMoveSeen   = e->move;
            }
    }
    printThinking(score, board);
}

SearchResult think(const SearchLimits& limits) {
    searchInterrupt   = InterruptNone;
    mainSearch.limits = limits;
    Root root;
    root.board = gameBoard;

    // A searchmoves list asks for a search of those moves, not the book's.
    if (!limits.infinite && bookEnabled && limits.searchMoveCount == 0) {
        if (const Move move = playBookMove(root.board); move != NoMove) {
            SearchResult result;
            result.move       = move;
            result.legalMoves = generateLegalMoves(root.board, root.moves);
            return result;
        }
    }

    if (!prepareRoot(root)) {
        // No legal move: nothing was searched.
        SearchResult result;
        result.score = lastScore;
        return result;
    }

    Move best  = NoMove;
    int  score = 0, completedDepth = 0;
    if (rootLegalMoves > 0) {
        startHelperThreads(mainSearch, root.checker, root.reversiblePlies);
        score = iterate(root, best, completedDepth);
        stopHelperThreads();
    }

    return finish(root, best, score, completedDepth);
}

void waitWithoutSearch(const SearchLimits& limits) {
    mainSearch.limits = limits;           // what the poll goes by
    while (mainSearch.limits.infinite) {  // a ponderhit ends the wait
        waitForInput();
        if (pollInput() != InterruptNone)
            break;
    }
}

void startPonderedMove() {
    mainSearch.limits.ponder   = false;
    mainSearch.limits.infinite = false;
    ponderedCentis += elapsedCentis();
    startTimer();
    allocateMoveTime(mainSearch.limits);
}

void ponder(SearchLimits limits) {
    if (inputPending())
        return;
    int percent = 0;
    if (bookEnabled && probeBook(gameBoard, percent) != NoMove)
        return;
    allocTransTable();
    Move predicted = NoMove;
    if (const auto e = probeHash(mainSearch.stats, gameBoard)) {
        if (isLegalMove(gameBoard, e->move) && gameHistory.ply < MaxRecordedPly)
            predicted = e->move;
    }
    // The predicted move goes into the record for the search, so that the repetition history
    // sees it; the record is restored exactly afterwards.
    const int      ply       = gameHistory.ply;
    const Move     savedNext = gameHistory.moves[ply], savedAfter = gameHistory.moves[ply + 1];
    const UndoInfo savedUndo = gameHistory.undo[ply];
    if (predicted != NoMove)
        recordPly(predicted);
    announcePondering(true);
    limits.infinite = limits.background = true;
    think(limits);
    announcePondering(false);
    if (predicted != NoMove) {
        takeBackPly();
        gameHistory.moves[ply]     = savedNext;
        gameHistory.moves[ply + 1] = savedAfter;
        gameHistory.undo[ply]      = savedUndo;
    }
}
