// The search driver: book, repetition history, iterative deepening with the aspiration window,
// the stop tests, resignation, and announcing and playing the move; pondering and analysis.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

// Turns the current game position into one move, or into an open-ended analysis. Control runs from
// the book through the setup of the table, repetition keys and clock to a loop that searches one
// ply deeper per turn and takes its move from the root's hash entry. After the loop the result is
// printed and, depending on the interface and the interrupt, played into gameHistory. The globals
// here are shared with the search and the time control, so think() must reset them before the
// first rootSearch. ponder() runs the same path with analyzeMode set, on the position after the
// expected reply.
int lastScore      = 0;
int rootStaticEval = 0;
int rootLegalMoves = 0;
int rootMoveIndex  = 0;
int rootAlpha      = -Infinity;
int rootBeta       = Infinity;
int easyMove       = 0;
int easyBestGain   = 0;
int easyOtherGain  = 0;
int mateFound      = 0;
int searchElapsed  = 0;
int pvPrinted      = 0;

namespace {

// Plays a move into the game; the record holds at most MaxRecordedPly plies.
bool playIntoGame(Move move) {
    if (move == NoMove)
        return false;
    if (gameHistory.ply >= MaxRecordedPly) {
        std::printf("Error - Already On Last Move!\n");
        clockRunning = 0;
        return false;
    }
    recordPly(move);
    return true;
}

// Game plies back from the current position to (and including) the last irreversible one; with
// the keys of the positions since then stored below the root, oldest first. reversible gets the
// plies played since that irreversible move, which itself restarted the fifty-move count.
int fillRepetitionHistory(int& reversible) {
    // Slots that get no key stay zero, which includes slot 0 when an irreversible move ends the
    // walk.
    std::memset(repetitionKeys, 0, sizeof repetitionKeys);
    Board walk  = gameBoard;
    int   count = 0;
    bool  stop  = false;
    for (int ply = gameHistory.ply - 1; ply >= 0 && !stop; ply--) {
        const Move move = gameHistory.moves[ply];
        unmakeMove(walk, move, gameHistory.undo[ply]);
        // The captured piece sits in the second byte of packedState as a signed code, so it is
        // narrowed to int8 before the comparison.
        const int captured = static_cast<std::int8_t>((gameHistory.undo[ply].packedState >> 8) & 0xFF);
        // The move is already unmade here, so the piece that moved stands on its from square again
        // and can be tested for a pawn.
        stop = captured != Empty || movePromotion(move) || moveIsEnPassant(move) ||
               std::abs(walk.squares[moveFrom(move)]) == Pawn;
        count++;
    }
    // With ten plies played and a pawn move at index 6, count is 4 and reversible is 3. Key 4 is
    // then the current position, keys 3 to 1 are those before plies 9, 8 and 7, and key 0 stays
    // zero.
    reversible            = stop ? count - 1 : count;
    walk                  = gameBoard;
    repetitionKeys[count] = walk.hashKey;
    for (int i = count - 1, ply = gameHistory.ply - 1; i >= 0; i--, ply--) {
        const Move move = gameHistory.moves[ply];
        const int captured = static_cast<std::int8_t>((gameHistory.undo[ply].packedState >> 8) & 0xFF);
        unmakeMove(walk, move, gameHistory.undo[ply]);
        if (captured != Empty || movePromotion(move) || moveIsEnPassant(move) ||
            std::abs(walk.squares[moveFrom(move)]) == Pawn)
            break;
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

int rootSearch(Board& board, int alpha, int beta, int checker, int reversible) {
    // Depth is passed in eighths of a ply, so iteration 5 searches with 40.
    return alphaBeta(board, alpha, beta, 8 * iterationDepth, 0, checker, reversible, 0, NoMove);
}

}  // namespace

// The transposition table is left alone, so entries of an earlier search can still serve this one;
// only the statistics, history counts and killer moves start afresh.
void resetSearchTables() {
    searchStats           = {};
    evalStats             = {};
    evalStats.evaluations = 1;
    tablebaseStats        = {};
    std::memset(historyTable, 0, sizeof historyTable);
    for (int i = 0; i < MaxSearchPly + 2; i++)
        killer1[i] = killer2[i] = mateKiller[i] = NoMove;
}

int considerResign(int score) {
    // The limit rises with skill: level 10 resigns below -600, level 1 only below -960. The score
    // is from the side to move's point of view.
    if (score >= 40 * currentSkill - 1000)
        return 0;
    std::printf(protocolMode ? "resign\n" : "I Resign!\n");
    clockRunning = 0;
    return 1;
}

Move think() {
    searchInterrupt = InterruptNone;
    // The search works on a copy; gameBoard changes only when a move is played into the game.
    Board     board = gameBoard;
    const int wasAnalysing = analyzeMode;

    if (!wasAnalysing && bookEnabled) {
        int  percent = 0;
        Move m       = probeBook(board, percent);
        if (m != NoMove) {
            m = normaliseMove(m);
            if (uciMode) {
                // A front-end reads the move alone; the annotation goes on a line of its own.
                char text[8];
                uciMoveText(text, m);
                std::printf("info string <Book %d%%>\nbestmove %s\n", percent, text);
            } else {
                if (protocolMode)
                    std::printf("move ");
                moveToText(m, 1, stdout);
                std::printf("  <Book %d%%>\n", percent);
            }
            if (protocolMode || autoPlaying)
                playIntoGame(m);
            analyzeMode = 0;
            return m;
        }
    }

    allocTransTable();
    int reversible = 0;
    rootRepIndex   = fillRepetitionHistory(reversible);

    resetSearchTables();
    searchAborted  = 0;
    bestMoveSeen   = NoMove;
    pendingMove    = NoMove;
    bestMoveSeenAt = 0;
    pvPrinted = mateFound = easyMove = 0;

    // The evaluation is from White's side, while search scores are from the mover's, hence the
    // change of sign for Black.
    rootStaticEval = evaluate(board, -Infinity, Infinity);
    if (board.side == Black)
        rootStaticEval = -rootStaticEval;
    // Until an iteration delivers a score, the static evaluation is what retarget() measures a
    // falling score against.
    lastScore = rootStaticEval;
    allocateMoveTime();
    selectSkill(board.side);

    const int checker = inCheck(board, board.side);
    std::printf("Current Position = %.2f\n", rootStaticEval / 100.0);
    Move rootMoves[MaxMoves];
    rootLegalMoves = generateLegalMoves(board, rootMoves);
    if (!protocolMode)
        std::printf("Number of Possible Moves = %d\n\n", rootLegalMoves);
    // Analysis goes on even without a legal move: the search loop is skipped, and the wait for
    // input further down still runs.
    if (rootLegalMoves == 0) {
        std::printf(checker ? "You are in Checkmate!\n" : "You are in Stalemate!\n");
        if (!analyzeMode) {
            if (uciMode && !pondering)
                std::printf("bestmove 0000\n");  // every go is answered
            return NoMove;
        }
    }

    startTimer();
    // If an iteration leaves this flag set, the loop ends after it.
    onlyTablebaseNodes = 1;
    rootAlpha          = globalAlpha;
    rootBeta           = globalBeta;

    Move best = NoMove;
    int  score = 0, completedDepth = 0;
    if (rootLegalMoves > 0) {
        iterationDepth = 2;
        // There is no earlier score to centre a window on, so the first iteration is searched with
        // full bounds.
        score          = rootSearch(board, -Infinity, Infinity, checker, reversible);
        for (;;) {
            Move move = NoMove;
            // The root's move comes from its table entry, not from the search's return value.
            // storeHash lets a store at ply 0 replace whatever is in the slot, so a deeper old
            // entry cannot keep the root out.
            if (const HashEntry* e = probeHash(board)) {
                move  = e->move;
                score = e->score;
            } else {
                std::printf("Could Not Find First Ply Hash Entry!\n");
            }
            // A table move is accepted only if it is legal here, since it may be played without
            // another check.
            if (!listed(rootMoves, rootLegalMoves, move))
                move = NoMove;
            if (move == NoMove) {
                std::fprintf(stderr, "No Best Move! Assigning previous\n");
                move = best;
            }
            // Aborted before any iteration gave a move: the partial score is dropped, and best
            // stays NoMove for the fallback after the loop.
            if (searchAborted && move == NoMove) {
                score = lastScore;
            } else {
                lastScore = score;
                best      = move;
            }
            lastBestMove = best;
            if (!searchAborted)
                completedDepth = iterationDepth;

            const int d = iterationDepth;
            bool      goOn;
            if (analyzeMode) {
                // Only the value 1 ends an analysis; the clock and depth settings tested below do
                // not apply to it.
                goOn = searchAborted != 1;
            } else if (std::abs(score) == std::abs(draw_score) && iterationDepth > 20 &&
                       searchStats.nodes + searchStats.quiescenceNodes < 200000) {
                // A drawn score past depth 20 with under 200000 nodes means the tree is nearly
                // exhausted, so more depth would add nothing.
                goOn = false;
            } else if (searchAborted) {
                goOn = false;
            } else if (fixedDepth > 0) {
                goOn = d < fixedDepth;
            } else if (d + 1 <= defaultDepth) {
                // The minimum depth comes before the clock: with defaultDepth 8, iterations up to
                // 8 are started whatever the time.
                goOn = true;
            } else if (searchTime == 0) {
                goOn = false;
            } else {
                const double elapsed = elapsedCentis() / 100.0;
                // lastScore already equals score here, so this drops the extra time given for a
                // falling score and lets an easy move cut the target.
                adjustTimeTarget(score);
                // A new iteration must have a fair chance to finish: with a target of 6 seconds it
                // starts only if at most 4 have gone. Batch mode uses the target in full.
                goOn = batchMode ? !(elapsed > timeTarget) : !(elapsed * 1.5 > timeTarget);
            }
            // These endings override the minimum depth as well. A single legal move ends a game
            // search, but an analysis still wants its score.
            if (std::abs(score) > MateThreshold || (rootLegalMoves < 2 && !analyzeMode) || onlyTablebaseNodes)
                goOn = false;
            // The per-ply tables bound the depth an iteration can reach; a front-end's sd bounds
            // the game's searches.
            if (d >= MaxSearchDepth ||
                (xboardDepthLimit > 0 && !uciMode && !analyzeMode && d >= xboardDepthLimit))
                goOn = false;
            if (!goOn)
                break;

            iterationDepth = d + 1;
            if (use_window == 0) {
                score = rootSearch(board, -Infinity, Infinity, checker, reversible);
                continue;
            }
            // With a score of 40 and a window of 30, the next iteration looks between 10 and 70.
            rootAlpha = score - window;
            rootBeta  = score + window;
            int v     = rootSearch(board, rootAlpha, rootBeta, checker, reversible);
            if (rootAlpha < v && v < rootBeta) {
                if (!searchAborted)
                    pvPrinted = 0;
            } else if (searchAborted) {
            } else if (std::abs(v) > MateThreshold) {
                // A mate score outside the window is accepted without a second search.
                if (postEnabled)
                    printThinking(v, board);
            } else {
                if (v >= rootBeta) {
                    if (postEnabled)
                        printThinking(v, board);
                    // The failed side is opened fully and the other bound set one point beyond v,
                    // so that v itself lies inside. A result of 70 at the upper bound gives 69 to
                    // Infinity.
                    rootAlpha = v - 1;
                    rootBeta  = Infinity;
                } else {
                    rootAlpha = -Infinity;
                    rootBeta  = v + 1;
                }
                v = rootSearch(board, rootAlpha, rootBeta, checker, reversible);
                // The second search can contradict the first and fall outside again; full bounds
                // then settle it.
                if (!searchAborted && (v <= rootAlpha || v >= rootBeta)) {
                    rootAlpha = -Infinity;
                    rootBeta  = Infinity;
                    v         = rootSearch(board, rootAlpha, rootBeta, checker, reversible);
                }
            }
            score = v;
            easyMove = 0;
            // A move is easy when its gain beats the others by more than the margin and the static
            // exchange confirms exactly that gain. Under a protocol, baseTarget() then allows a
            // third of the time.
            if (easyBestGain > easyOtherGain + easy_move_margin && lastBestMove != NoMove) {
                const int promotion = movePromotion(lastBestMove);
                const int gain = 100 * staticExchange(board, moveFrom(lastBestMove), moveTo(lastBestMove),
                                                      promotion ? promotionPiece[promotion] : 0);
                easyMove = gain == easyBestGain;
            }
        }
    }

    searchElapsed = elapsedCentis();
    // Ageing lets the next search overwrite deep entries, which storeHash protects while their age
    // is 0. It walks the whole table, so it is skipped in panic or with a second or less on the
    // clock.
    if (!batchMode && !analyzeMode && !panicMode && engineClock > 100)
        ageTransTable();
    if (!pvPrinted) {
        pvPrinted = 1;
        printThinking(score, board);
    }

    int resigned = 0;
    // The static evaluation must agree that the game is lost: at skill 10 it must be below -100
    // before the search score is considered.
    if (!pondering && !batchMode && resignEnabled && completedDepth >= 6 && engineClock < opponentClock &&
        rootStaticEval < 10 * currentSkill - 200)
        resigned = considerResign(score);
    buildPrincipalVariation(board);
    if (!protocolMode)
        printSearchStatistics(score);
    int k = searchInterrupt;
    if (k == InterruptResign)
        k = searchInterrupt = InterruptStop;

    // Stopped before the first root move was stored: a move asked for now is still owed.
    if (best == NoMove && rootLegalMoves > 0 && (uciMode || k == InterruptMoveNow))
        best = rootMoves[0];

    bool wait = false;
    if (uciMode) {
        // The front-end reads one bestmove per go, and during an infinite search only after
        // its stop; a ponder search answers no go.
        wait = !pondering && analyzeMode;
        // The wait comes before bestmove is printed; the general wait below then finds k already
        // set and only acts on it.
        while (wait && k == InterruptNone) {
            waitForInput();
            k = searchInterrupt = pollInput();
        }
        if (!pondering) {
            char text[8];
            uciMoveText(text, best);
            std::printf("bestmove %s\n", text);
        }
    } else if (pondering) {
    } else if (!protocolMode && !autoPlaying) {
        wait = analyzeMode;
    } else if (resigned || analyzeMode) {
        wait = analyzeMode;
    } else if (k != InterruptStop && best != NoMove) {
        if (gameHistory.ply < MaxRecordedPly && protocolMode) {
            std::printf("move ");
            moveToText(best, 0, stdout);
            std::printf("\n");
        }
        playIntoGame(best);
        if (k == InterruptMoveNow)
            k = searchInterrupt = InterruptNone;
    }

    // An analysis can end by itself, on a mate score for instance, and must then idle until input
    // arrives. Pondering does not wait, and leaves its interrupt in searchInterrupt.
    if (wait) {
        while (k == InterruptNone) {
            waitForInput();
            k = searchInterrupt = pollInput();
        }
        if (k == InterruptMove)
            playIntoGame(pendingMove);
        else if (k == InterruptUndo)
            takeBackPly();
        else if (k == InterruptNew) {
            resetBoard(gameBoard);
            clearGameHistory();
        }
    }

    // After a move, undo or new game, analyzeMode stays set.
    if (k == InterruptNone || k == InterruptStop)
        analyzeMode = 0;
    if (score > MateThreshold)
        mateFound = 1;
    if (batchMode || analyzeMode)
        freeTransTable();
    return best;
}

void ponder() {
    if (inputPending())
        return;
    int percent = 0;
    // While the book still knows the position there is nothing to ponder.
    if (bookEnabled && probeBook(gameBoard, percent) != NoMove)
        return;
    allocTransTable();
    Move predicted = NoMove;
    if (const HashEntry* e = probeHash(gameBoard)) {
        // Without a legal predicted move, or room to record it, the current position itself is
        // searched.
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
    std::printf("Initiating Pondering\n");
    const int wasAnalysing = analyzeMode;
    pondering              = 1;
    // Analysis mode keeps think() from using the book, panic mode or the move clock, and from
    // playing a move.
    analyzeMode            = 1;
    think();
    pondering   = 0;
    analyzeMode = wasAnalysing;
    std::printf("Finished Pondering\n");
    if (predicted != NoMove) {
        // The ply is taken back first because that needs the predicted move's own undo data; only
        // then are the old slots restored.
        takeBackPly();
        gameHistory.moves[ply]     = savedNext;
        gameHistory.moves[ply + 1] = savedAfter;
        gameHistory.undo[ply]      = savedUndo;
    }
}
