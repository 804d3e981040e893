// The alpha-beta search with its refinements, and the quiescence search below it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/personality.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

namespace {

bool bareMaterial(const Board& board) {
    return board.whiteMaterial < 4 && board.blackMaterial < 4 &&
           !(board.whitePawns | board.blackPawns);
}

// Narrows the window by a found entry's bound and score; true when the score settles the node.
bool boundSettles(int bound, int score, int& alpha, int& beta) {
    switch (bound) {
        case BoundExact:
            return true;
        case BoundUpper:
            if (score <= alpha)
                return true;
            beta = std::min(beta, score);
            return false;
        case BoundLower:
            if (score >= beta)
                return true;
            alpha = std::max(alpha, score);
            return false;
        default:
            return false;  // a null-move threat bounds nothing
    }
}

// The opponent's null-window search after the null move, at the reduced depth.
int searchAfterNullMove(SearchContext& ctx, int beta, int reduced, int ply, int nullDepth) {
    if (reduced < OnePly)
        return -quiesce(ctx, -beta, -beta + 1, ply + 1, 0, NoCheck);
    return -alphaBeta(ctx, -beta, -beta + 1, reduced, ply + 1, NoCheck, 0, nullDepth + 1, NoMove);
}

// The null move and its verification at the reduced depth; answers the value for the side to
// move. The verification searches that side again in the position the null move left: the
// opponent passes back, and the en-passant right stays gone.
int searchNullMove(SearchContext& ctx, int beta, int reduced, int ply, int reversiblePlies,
                   int nullDepth, Move lastMove) {
    Board&   board = ctx.board;
    UndoInfo nullUndo;
    makeNullMove(board, nullUndo);
    int value = searchAfterNullMove(ctx, beta, reduced, ply, nullDepth);
    if (value >= beta && reduced >= OnePly) {
        UndoInfo passBack;
        makeNullMove(board, passBack);
        value = alphaBeta(ctx, beta - 1, beta, reduced, ply + 1, NoCheck, reversiblePlies,
                          nullDepth + 1, lastMove);
        unmakeNullMove(board, passBack);
    }
    unmakeNullMove(board, nullUndo);
    return value;
}

// Internal iterative deepening: a shallower search of the node supplies the move to try first.
// It runs at the node's own ply and leaves its result in the node's stack entry.
Move searchForFirstMove(SearchContext& ctx, int alpha, int beta, int depth, int ply, int checker,
                        Move lastMove) {
    const int reduced = depth - 2 * OnePly;
    const int value   = alphaBeta(ctx, alpha, beta, reduced, ply, checker, 0, 0, lastMove);
    if (value <= alpha)
        alphaBeta(ctx, -Infinity, alpha + 1, reduced, ply, checker, 0, 0, lastMove);
    return ctx.at(ply)->bestMove;
}

// The exchange gain of a root move for the easy-move test: the first move's is the best move's
// gain, the greatest of the others the second's (the second move's at least).
int recordRootGain(SearchContext& ctx, const Board& board, Move move, int index) {
    const int gain = staticExchange(board, moveFrom(move), moveTo(move), promotionType(move)) * 100;
    if (index == 0)
        ctx.easyBestGain = gain;
    else if (index == 1 || gain > ctx.easyOtherGain)
        ctx.easyOtherGain = gain;
    ctx.rootMoveIndex = index;
    return gain;
}

// The root's moves that the driver leaves to the search, in their order; answers the new end.
Move* keepRootMoves(const SearchContext& ctx, Move* moves, const Move* end) {
    Move* kept = moves;
    for (const Move* m = moves; m < end; m++)
        if (std::find(ctx.rootMoves, ctx.rootMoves + ctx.rootMoveCount, *m) !=
            ctx.rootMoves + ctx.rootMoveCount)
            *kept++ = *m;
    return kept;
}

// Whether a node writes its result into the table: a singular test's search of it never does,
// nor a helper thread's root while several lines are searched, as the main thread reads each
// line's result from the root's entry.
inline bool storesResult(const SearchContext& ctx, int ply, Move excluded) {
    return excluded == NoMove && (ply > 0 || ctx.threadIndex == 0 || multiPvLines == 1);
}

// A move that gives mate, already taken back: the mate is stored and is the node's cut-off.
int mateByMove(SearchContext& ctx, Board& board, Move move, int depth, int ply, int tried) {
    if (storesResult(ctx, ply, NoMove))
        storeHash(ctx.stats, board, MateValue - ply, move, depth, BoundExact, 0, ply);
    recordGoodMove(ctx, ply, Infinity, move);
    ctx.at(ply)->bestMove = move;
    ctx.stats.cutoffs++;
    if (tried == 1)
        ctx.stats.firstMoveCutoffs++;
    if (ply == 0 && ctx.threadIndex == 0 && postEnabled)
        showThinking(MateValue - ply, board);
    return MateValue - ply;
}

// The root stores each new best move at once, so that an aborted iteration still keeps it,
// and shows it. A helper's root stores only its finished iterations and cut-offs: the main
// thread reads the root's entry as its iteration's result, which a helper's bound from a move
// half-way through its list would replace.
void storeRootMove(SearchContext& ctx, Board& board, int value, Move move, int depth, int bound,
                   bool mateThreat) {
    if (ctx.threadIndex != 0)
        return;
    storeHash(ctx.stats, board, value, move, depth, bound, mateThreat, 0);
    if (postEnabled)
        showThinking(value, board);
}

// The extension of a move just made by us, beyond the node's own: checks and discovered checks,
// recaptures of an equal piece, pawns reaching the seventh rank, knight forks of the opponent's
// king, queens and rooks. mover and victim are the types of the moving and the captured piece
// (Empty for none and for en passant).
// (ss - 1)->captured tells whether the move that led to the node captured.
inline int moveExtension(SearchContext& ctx, const SearchStack* ss, Move move, int us, int mover,
                         int victim, int check, int ply, Move lastMove, Bitboard forkTargets) {
    const int to        = moveTo(move);
    int       extension = 0;
    if (check != NoCheck && currentSkill > 2) {
        extension += personality.check_extend;
        ctx.stats.checkExtensions++;
        if (personality.use_lean_extend == 1)
            return extension;  // a reduced tree extends checks only
        if (check != mover) {
            extension += personality.revcheck_extend;
            ctx.stats.discoveredCheckExtensions++;
        }
    }
    if (personality.use_lean_extend == 1)
        return extension;
    if (ply > 0 && (ss - 1)->captured && lastMove != NoMove && to == moveTo(lastMove) &&
        victim != Empty && pieceUnits[victim] == pieceUnits[mover] && currentSkill > 4) {
        extension += personality.recap_extend;
        ctx.stats.recaptureExtensions++;
    }
    if (mover == Pawn && (us == White ? rowOf(to) <= 1 : rowOf(to) >= 6) && currentSkill > 7) {
        extension += personality.pawnpush_extend;
        ctx.stats.pawnPushExtensions++;
    } else if (mover == Knight && popCount(knightAttacks[to] & forkTargets) >= 2) {
        extension += OnePly;
    }
    return extension;
}

// The checker argument is the side to move's check state, which SafetyTest relies on; the
// checking builds verify it at every node.
inline void checkCheckState(const Board& board, int checker) {
    if constexpr (BoardChecksLive)
        if ((checker != NoCheck) != (inCheck(board, board.side) != NoCheck))
            failBoardCheck("the search's check state is wrong", board, NoMove, __FILE__, __LINE__);
}

// Makes the move; with the attacked-king test asked for, takes it back and answers false when
// it leaves the mover's king attacked.
inline bool makeIfLegal(Board& board, Move move, int us, bool test, UndoInfo& undo) {
    makeMove(board, move, undo);
    if (test && inCheck(board, us) != NoCheck) {
        unmakeMove(board, move, undo);
        return false;
    }
    return true;
}

// Which moves of a node need the attacked-king test after they are made: none in check, where
// the evasions were already judged; out of check a king move, a special move or a move from a
// king line holding an enemy slider, since no other move can uncover the king.
struct SafetyTest {
    int      king;
    Bitboard lines;
    bool     inCheck;

    SafetyTest(const Board& board, int checker)
        : king(kingSquare(board, board.side)),
          lines(checker == NoCheck ? pinLines(board, board.side) : 0),
          inCheck(checker != NoCheck) {}
    bool needed(Move move) const {
        const int from = moveFrom(move);
        return !inCheck && (from == king || moveIsSpecial(move) || (lines & squareMask[from]));
    }
};

// ProbCut's captures at a node out of check: each whose static exchange could win the margin of
// probBeta over the static score is made and searched at probBeta with a null window, by the
// quiescence search first and then four plies shallower than the node; the first whose value
// holds is the node's cut-off, its move in found. Mating captures are left to the move loop.
int probCut(SearchContext& ctx, int probBeta, int depth, int ply, int staticEval, Move& found) {
    Board&           board = ctx.board;
    SearchStack*     ss    = ctx.at(ply);
    const int        us    = board.side;
    Move             moves[MaxMoves];
    const Move*      end = generateCaptures(board, us, moves);
    const SafetyTest safety(board, NoCheck);
    const int        reduced = depth - 4 * OnePly;
    for (const Move* m = moves; m != end; m++) {
        const Move move = *m;
        const int  from = moveFrom(move), to = moveTo(move);
        if (100 * staticExchange(board, from, to, promotionType(move)) < probBeta - staticEval)
            continue;
        const int  mover   = std::abs(board.squares[from]);
        const bool capture = board.squares[to] != Empty || moveIsEnPassant(move);
        const bool test    = safety.needed(move);
        UndoInfo   undo;
        if (!makeIfLegal(board, move, us, test, undo))
            continue;
        const int check = givesCheck(board, move);
        if (check != NoCheck && isCheckmated(board, check)) {
            unmakeMove(board, move, undo);
            continue;
        }
        ss->currentMove = move;
        ss->captured    = capture;
        ss->pieceTo     = pieceToIndex(mover, to);
        int value       = -quiesce(ctx, -probBeta, -probBeta + 1, ply + 1, 0, check);
        if (value >= probBeta && reduced >= OnePly && !ctx.aborted)
            value = -alphaBeta(ctx, -probBeta, -probBeta + 1, reduced, ply + 1, check, 0, 0, move);
        unmakeMove(board, move, undo);
        if (ctx.aborted)
            return value;
        if (value >= probBeta) {
            found = move;
            return value;
        }
    }
    return -Infinity;
}

// Razoring: a quiet move far below alpha loses up to a ply of its new depth. The move is made:
// the rough value belongs to the node's own position, so the move is taken back for it on the
// first move that needs it.
inline int razoredDepth(SearchContext& ctx, SearchStack* ss, Board& board, Move move,
                        UndoInfo& undo, int alpha, int newDepth) {
    if (ss->razorValue == NoEval) {
        unmakeMove(board, move, undo);
        ss->razorValue = roughValueForSide(board);
        makeMove(board, move, undo);
    }
    const int belowAlpha = alpha - personality.razor_margin - ss->razorValue -
                           (personality.razor_scale * newDepth * newDepth) / 10;
    if (belowAlpha > 0) {
        newDepth -= belowAlpha > personality.razor_harsh
                        ? OnePly
                        : (OnePly * belowAlpha) / personality.razor_harsh;
        ctx.stats.razorReductions++;
    }
    return newDepth;
}

// The child of a move just made: the quiescence search below one ply (with the full window);
// else the first move with the full window and the others with a null window, searched again
// with the full one when they land inside it (principal-variation search).
// A late move's reduction comes first: a null-window search at the reduced depth, and only when
// that beats alpha the full depth.
inline int searchChild(SearchContext& ctx, int alpha, int beta, int newDepth, int ply, int check,
                       int childReversiblePlies, Move move, bool firstMove, int reduction) {
    if (newDepth < OnePly)
        return -quiesce(ctx, -beta, -alpha, ply + 1, childReversiblePlies, check);
    if (firstMove)
        return -alphaBeta(ctx, -beta, -alpha, newDepth, ply + 1, check, childReversiblePlies, 0,
                          move);
    if (reduction > 0) {
        ctx.stats.lateMoveReductions++;
        const int reduced = std::max(newDepth - reduction, OnePly);
        const int value   = -alphaBeta(ctx, -alpha - 1, -alpha, reduced, ply + 1, check,
                                       childReversiblePlies, 0, move);
        if (value <= alpha || ctx.aborted)
            return value;
        ctx.stats.lateMoveResearches++;
    }
    int value = -alphaBeta(ctx, -alpha - 1, -alpha, newDepth, ply + 1, check, childReversiblePlies,
                           0, move);
    if (value > alpha && value < beta && !ctx.aborted)
        value =
            -alphaBeta(ctx, -beta, -value, newDepth, ply + 1, check, childReversiblePlies, 0, move);
    return value;
}

// The late-move reduction in eighths of a ply of the moveNumber-th move at a depth: grows with
// the logarithms of both, lmr_base and lmr_divisor in hundredths of a ply.
struct Logarithms {
    double of[64] = {};
    Logarithms() {
        for (int i = 1; i < 64; i++)
            of[i] = std::log(static_cast<double>(i));
    }
};
inline int lateMoveReduction(int depth, int moveNumber) {
    static const Logarithms logs;  // built once, whichever thread comes first
    const double d = logs.of[std::min(depth / OnePly, 63)], m = logs.of[std::min(moveNumber, 63)];
    return static_cast<int>(
        OnePly * (personality.lmr_base + 100.0 * d * m / personality.lmr_divisor) / 100.0);
}

// The modern null move: a reduction growing with depth and with the static score's margin over
// beta; a verification only where zugzwang threatens (little material or a high depth), at the
// node's own ply with no null move below it.
int modernNullMove(SearchContext& ctx, int beta, int depth, int ply, int checker,
                   int reversiblePlies, int nullDepth, Move lastMove, int staticEval) {
    Board&    board = ctx.board;
    const int us    = board.side;
    // The weaker skill levels keep their own reduction, as in the default null move.
    const int reduction =
        currentSkill <= 8
            ? currentSkill
            : 3 * OnePly + depth / 3 +
                  std::min((staticEval - beta) * OnePly / personality.null_eval_div, 3 * OnePly);
    const int reduced = depth - reduction;
    UndoInfo  nullUndo;
    makeNullMove(board, nullUndo);
    int value = searchAfterNullMove(ctx, beta, reduced, ply, nullDepth);
    unmakeNullMove(board, nullUndo);
    if (value < beta || ctx.aborted)
        return value;
    if (value > MateThreshold)
        value = beta;  // a mate the null move shows is no proof
    const int material = us == White ? board.whiteMaterial : board.blackMaterial;
    if ((material < personality.avoid_null_mat ||
         depth >= personality.null_verify_depth * OnePly) &&
        reduced >= OnePly) {
        const int verified = alphaBeta(ctx, beta - 1, beta, reduced, ply, checker, reversiblePlies,
                                       nullDepth + 1, lastMove);
        if (verified < beta)
            return verified;
    }
    return value;
}

// Whether the side to move has a piece besides its king and pawns: without one a null move
// risks zugzwang too often.
inline bool hasPieces(const Board& board) {
    const Bitboard own = board.side == White ? board.whitePieces & ~board.whitePawns
                                             : board.blackPieces & ~board.blackPawns;
    return popCount(own) > 1;
}

// The static exchange of a move just made, taken back for the count.
inline int exchangeAfter(Board& board, Move move, UndoInfo& undo) {
    unmakeMove(board, move, undo);
    const int x = staticExchange(board, moveFrom(move), moveTo(move), promotionType(move));
    makeMove(board, move, undo);
    return 100 * x;
}

// The shallow prunings of a move that gives no check, once a move has been searched and the node
// is not being mated: futility and move count for quiet moves, the static exchange for all.
enum class Pruning { None, MoveCount, Futility, Exchange };

// Which pruning drops the move, the check aside (the caller tests it: a check is never pruned).
// tried counts the move; exchange() answers its static exchange in centipawns, asked for last.
template <typename Exchange>
inline Pruning shallowPruning(const SearchStack* ss, Move move, bool quiet, int depth, int tried,
                              bool improving, int alpha, int staticEval, Exchange exchange) {
    if (quiet && personality.use_lmp == 1 && depth <= personality.lmp_depth * OnePly &&
        tried > (personality.lmp_base + depth * depth / (OnePly * OnePly)) /
                    (personality.use_improving == 1 && !improving ? 2 : 1))
        return Pruning::MoveCount;
    if (quiet && personality.use_futility == 1 && depth <= personality.futility_depth * OnePly &&
        move != ss->killer1 && move != ss->killer2 &&
        staticEval + personality.futility_base + personality.futility_margin * depth / OnePly <=
            alpha)
        return Pruning::Futility;
    if (personality.use_see_prune == 1 && depth <= personality.see_prune_depth * OnePly) {
        const int margin = quiet
                               ? personality.see_quiet_margin * depth / OnePly
                               : personality.see_capture_margin * depth * depth / (OnePly * OnePly);
        if (exchange() < -margin)
            return Pruning::Exchange;
    }
    return Pruning::None;
}

inline void countPruning(SearchStats& stats, Pruning pruning) {
    if (pruning == Pruning::MoveCount)
        stats.moveCountPrunes++;
    else if (pruning == Pruning::Futility)
        stats.futilityPrunes++;
    else
        stats.exchangePrunes++;
}

// The clock and the input, after every move near the root and every 4096 nodes deeper; in panic
// the shallow checks are skipped, but one iteration must not outrun the clock. Answers whether
// the search must stop, with the context's stop flag set.
inline bool clockOrInputStops(SearchContext& ctx, int ply, int value) {
    if (ctx.threadIndex != 0)
        return helperStops(ctx);
    // A node limit is tested after every move, so that it stops close to its count.
    const SearchLimits& limits = ctx.limits;
    if (limits.nodes > 0 &&
        ctx.stats.nodes + ctx.stats.quiescenceNodes + helperNodes() >= limits.nodes) {
        ctx.aborted = 1;
        return true;
    }
    if (ctx.stats.nodes % 4096 != 0 && (ply >= 4 || panicMode))
        return false;
    reportSearchProgress();
    if (ctx.iterationDepth > limits.minimumDepth && !limits.infinite) {
        ctx.aborted = checkTime(ctx, ply, value);
        if (ctx.aborted)
            return true;
    }
    searchInterrupt = pollInput();
    if (searchInterrupt != InterruptNone) {
        ctx.aborted = 1;
        return true;
    }
    return false;
}

}  // namespace

int roughValueForSide(Board& board) {
    int value = isMaterialDraw(board) ? drawScoreForWhite()
                                      : baseEvaluation(board) + matingMaterialScore(board);
    return board.side == White ? value : -value;
}

int roughValueAfter(Board& board, Move move) {
    UndoInfo undo;
    makeMove(board, move, undo);
    const int value = roughValueForSide(board);
    unmakeMove(board, move, undo);
    return value;
}

int nullMoveReduction(const Board& board, int depth) {
    const int us       = board.side;
    const int material = us == White ? board.whiteMaterial : board.blackMaterial;
    const int men      = popCount(us == White ? board.whitePieces : board.blackPieces);
    if (material >= personality.avoid_null_mat && men >= personality.avoid_null_pieces) {
        if (currentSkill <= 8)
            return currentSkill;
        return depth <= 64 ? 8 + depth / 8 + (depth > 8 ? 4 : 0) : 20;
    }
    return depth <= personality.ignore_zugzwang ? 8 : 0;
}

int childDepth(const SearchContext& ctx, int depth, int extension, int ply) {
    const int iterationDepth = ctx.iterationDepth;
    if (ply > iterationDepth + std::max(iterationDepth, personality.max_extend))
        extension /= 2;
    return depth - 8 + std::min(extension, 12);
}

int drawScore(const Board& board) {
    return board.side == gameBoard.side ? personality.draw_score : -personality.draw_score;
}

bool isRepetition(SearchContext& ctx, const Board& board, int ply, int reversiblePlies) {
    std::uint64_t* const keys = ctx.repetitionKeys;
    const int            at   = ctx.rootRepIndex + ply;
    keys[at]                  = board.hashKey;
    if (reversiblePlies < 4)
        return false;
    for (int i = at - 4; i >= at - reversiblePlies && i >= 0; i -= 2)
        if (keys[i] == board.hashKey)
            return true;
    return false;
}

int alphaBeta(SearchContext& ctx, int alpha, int beta, int depth, int ply, int checker,
              int reversiblePlies, int nullDepth, Move lastMove) {
    // Step 1. Entry. A stopped search starts no node: a node that was searching a null move, a
    // shallower search of itself or a singular test when its child stopped would otherwise go
    // on with the rest of them, each child in turn doing the same, before its move loop sees the
    // stop. The per-ply tables end at their last ply: the line is resolved statically.
    if (ctx.aborted)
        return alpha;
    Board&             board = ctx.board;
    SearchStats&       stats = ctx.stats;
    SearchStack* const ss    = ctx.at(ply);
    stats.nodes++;
    ss->bestMove = NoMove;
    if (ply > stats.selectiveDepth)
        stats.selectiveDepth = ply;
    if (ply >= MaxSearchPly)
        return quiesce(ctx, alpha, beta, ply, reversiblePlies, checker);
    ss->currentMove = NoMove;
    ss->captured    = false;
    ss->staticEval  = NoEval;
    checkCheckState(board, checker);
    bool       mateThreat  = false;
    bool       nullAllowed = true;
    const int  us          = board.side;
    const bool pvNode      = beta - alpha > 1;
    // A singular test's search of the node without its table move: it reads no bound from the
    // table, stores none, and takes no shortcut that would answer for the move left out.
    const Move excluded = ss->excludedMove;

    if (ply > 0) {
        // Step 2. Draws: the fifty-move rule, bare material, a repetition
        if (reversiblePlies >= 100 || bareMaterial(board) ||
            isRepetition(ctx, board, ply, reversiblePlies))
            return drawScore(board);

        // Step 3. Tablebases
        int score;
        if (tablebasesEnabled && probeTablebase(ctx.tablebaseStats, board, score, ply))
            return score;
        ctx.onlyTablebaseNodes = 0;

        // Step 3a. Mate-distance pruning: no line from here mates sooner than a mate already
        // found, nor is mated later than being mated at the next ply
        if (personality.use_mate_distance == 1) {
            alpha = std::max(alpha, -MateValue + ply + 1);
            beta  = std::min(beta, MateValue - ply);
            if (alpha >= beta) {
                stats.mateDistanceCuts++;
                return alpha;
            }
        }
    }

    // Step 4. Transposition table: the hash move, and below the root a cut-off or a narrower
    // window by the entry's bound
    Move hashMove  = NoMove;
    int  hashDepth = 0, hashBound = BoundUpper, hashValue = 0;
    if (const auto entry = probeHash(stats, board); entry && personality.use_hash == 1) {
        hashMove  = entry->move;
        hashDepth = entry->depth;
        hashBound = boundOf(*entry);
        hashValue = hashScore(*entry, ply);
        if (ply > 0 && excluded == NoMove) {
            const int score = hashScore(*entry, ply);
            if (entry->depth < depth) {
                if (boundOf(*entry) == BoundExact && score > MateThreshold)
                    return score;
            } else if (boundOf(*entry) == BoundNullThreat) {
                nullAllowed = false;
            } else if (boundSettles(boundOf(*entry), score, alpha, beta)) {
                return score;
            }
        }
    }

    // Step 4a. The node's static evaluation, for the modern steps only, and whether it improves
    // on the one two plies before
    int  staticEval = NoEval;
    bool improving  = false;
    if (checker == NoCheck && ply > 0 &&
        (personality.use_rfp | personality.use_null_eval | personality.use_futility |
         personality.use_lmp | personality.use_see_prune | personality.use_probcut) == 1) {
        staticEval       = evaluateForSide(ctx.eval, board, Infinity);
        ss->staticEval   = staticEval;
        const int before = (ss - 2)->staticEval;
        improving = personality.use_improving == 1 && (before == NoEval || staticEval > before);
    }

    // Step 4b. Reverse futility: a static score far above beta at a shallow depth is a cut-off
    if (personality.use_rfp == 1 && !pvNode && staticEval != NoEval && excluded == NoMove &&
        depth <= personality.rfp_depth * OnePly && beta > -MateThreshold && beta < MateThreshold &&
        staticEval - personality.rfp_margin * (depth - (improving ? OnePly : 0)) / OnePly >= beta) {
        stats.reverseFutilityCuts++;
        return staticEval;
    }

    // Step 4c. The modern null move, where the static score is at least beta
    if (personality.use_null_eval == 1) {
        if (personality.use_null == 1 && !pvNode && nullAllowed && nullDepth == 0 &&
            excluded == NoMove && checker == NoCheck && !panicMode && depth > OnePly &&
            staticEval >= beta && beta > -MateThreshold && beta < MateThreshold &&
            hasPieces(board)) {
            const int value = modernNullMove(ctx, beta, depth, ply, checker, reversiblePlies,
                                             nullDepth, lastMove, staticEval);
            if (ctx.aborted)
                return value;
            if (value >= beta) {
                stats.nullMoveCuts++;
                ss->bestMove = NoMove;
                return value;
            }
            if (value < -MateThreshold && currentSkill == 10)
                mateThreat = true;
        }
    }

    // Step 5. Null move, with its verification and the mate threat it may reveal
    if (personality.use_null_eval != 1 && personality.use_null == 1 && ply >= 2 && nullAllowed &&
        nullDepth == 0 && checker == NoCheck && !panicMode && depth > OnePly) {
        if (const int reduction = nullMoveReduction(board, depth)) {
            const int reduced = depth - reduction;
            const int value =
                searchNullMove(ctx, beta, reduced, ply, reversiblePlies, nullDepth, lastMove);
            if (ctx.aborted)
                return value;  // no bound to store
            if (value < -MateThreshold && currentSkill == 10)
                mateThreat = true;
            if (value >= beta) {
                // The verification's best move, left in the child's entry, is the node's.
                ss->bestMove = reduced < OnePly ? NoMove : (ss + 1)->bestMove;
                storeHash(stats, board, value, ss->bestMove, reduced + OnePly, BoundLower, 0, ply);
                return value;
            }
        }
    }

    // Step 5a. ProbCut: a capture whose shallower search beats beta by a margin cuts the node,
    // unless the table already says the node stays below that bound at nearly this depth
    if (personality.use_probcut == 1 && !pvNode && excluded == NoMove && staticEval != NoEval &&
        depth >= personality.probcut_depth * OnePly && beta > -MateThreshold &&
        beta < MateThreshold) {
        const int probBeta = beta + personality.probcut_margin - (improving ? 50 : 0);
        Move      found    = NoMove;
        if (!(hashDepth >= depth - 3 * OnePly && hashValue < probBeta)) {
            const int value = probCut(ctx, probBeta, depth, ply, staticEval, found);
            if (ctx.aborted)
                return value;
            if (value >= probBeta) {
                stats.probCuts++;
                ss->bestMove = found;
                storeHash(stats, board, value, found, depth - 3 * OnePly, BoundLower, 0, ply);
                return value;
            }
        }
    }

    // Step 6. Internal iterative deepening; in the modern style a node without a table move
    // is searched a ply shallower instead
    if (personality.use_iir == 1 && hashMove == NoMove && ply > 0 && depth >= 4 * OnePly &&
        excluded == NoMove)
        depth -= OnePly;
    else if (personality.use_iid == 1 && hashMove == NoMove && nullDepth == 0 &&
             depth >= 3 * OnePly && currentSkill > 8 && !panicMode)
        hashMove = searchForFirstMove(ctx, alpha, beta, depth, ply, checker, lastMove);

    // Step 7. Moves: evasions in check, else all; ordered, the illegal evasions dropped
    Move          moves[MaxMoves];
    MoveListEntry list[MaxMoves];
    const Move*   end =
        checker ? generateEvasions(board, us, moves, checker) : generateMoves(board, us, moves);
    if (ply == 0 && ctx.rootMoveCount > 0)
        end = keepRootMoves(ctx, moves, end);  // a searchmoves list, a MultiPV line after the first
    const int count = orderMoves(ctx, moves, end, board, list, ply, hashMove, checker);
    if (count == 0)
        return drawScore(board);

    // Step 7a. The singular test: when the table move's bound holds well above every other
    // move's at a reduced depth, the move is extended; when another move also beats beta there,
    // the node is cut (several moves refute the line)
    int singularExtension = 0;
    if (personality.use_singular == 1 && ply > 0 && excluded == NoMove && hashMove != NoMove &&
        depth >= personality.singular_depth * OnePly && hashBound != BoundUpper &&
        hashBound != BoundNullThreat && hashDepth >= depth - 3 * OnePly &&
        hashValue > -MateThreshold && hashValue < MateThreshold &&
        std::any_of(list, list + count,
                    [hashMove](const MoveListEntry& e) { return e.move == hashMove; })) {
        const int singularBeta = hashValue - personality.singular_margin * depth / OnePly;
        ss->excludedMove       = hashMove;
        const int value  = alphaBeta(ctx, singularBeta - 1, singularBeta, (depth - OnePly) / 2, ply,
                                     checker, reversiblePlies, nullDepth, lastMove);
        ss->excludedMove = NoMove;
        if (ctx.aborted)
            return value;
        if (value < singularBeta) {
            singularExtension = OnePly;
            stats.singularExtensions++;
        } else if (singularBeta >= beta) {
            stats.multiCuts++;
            return singularBeta;
        }
    }

    // Step 8. Node extensions, and whether razoring may touch the node
    int baseExtension = 0;
    if (mateThreat) {
        baseExtension = personality.cmthreat_extend;
        stats.mateThreatExtensions++;
    }
    if (count == 1 && (ply > 0 || ctx.rootMoveCount == 0)) {  // a narrowed root is not forced
        baseExtension += personality.onereply_extend;
        stats.oneReplyExtensions++;
    }
    const bool razorNode =
        personality.use_razoring == 1 && checker == NoCheck && !mateThreat && ply > 3;
    ss->razorValue = NoEval;

    // Step 9. The move loop
    const bool     rootIteration = ply == 0 && depth == OnePly * ctx.iterationDepth;
    const Bitboard forkTargets =
        us == White ? squareMask[board.blackKing] | board.blackQueens | board.blackRooks
                    : squareMask[board.whiteKing] | board.whiteQueens | board.whiteRooks;
    int              best = -Infinity, tried = 0, previousNewDepth = 0;
    Move             bestMove = NoMove;
    bool             raised   = false;
    const SafetyTest safety(board, checker);
    ss->moveCount  = 0;
    ss->quietCount = 0;
    for (int i = 0; i < count; i++) {
        // Step 9.1. Selection
        const Move move = selectMove(list, count, i);
        const int  from = moveFrom(move), to = moveTo(move);
        if (move == excluded)
            continue;

        // Step 9.2. At the root, the exchange gains of the easy-move test
        const int gain = rootIteration ? recordRootGain(ctx, board, move, i) : 0;

        // Step 9.3. Shallow pruning where the move's check and legality are known without making
        // it: a plain move (neither special nor a promotion) that needs no attacked-king test
        const int  mover  = std::abs(board.squares[from]);
        const int  victim = std::abs(board.squares[to]);
        const bool test   = safety.needed(move);
        bool       judged = false;
        if (staticEval != NoEval && best > -MateThreshold && !test && !moveIsSpecial(move) &&
            !movePromotion(move)) {
            const Pruning pruning = shallowPruning(
                ss, move, victim == Empty, depth, tried + 1, improving, alpha, staticEval,
                [&] { return 100 * staticExchange(board, from, to, Empty); });
            if (pruning != Pruning::None && !moveGivesCheck(board, move)) {
                countPruning(stats, pruning);
                tried++;
                continue;
            }
            judged = true;
        }

        // Step 9.4. Make the move; out of check, skip it if it leaves the king attacked
        UndoInfo undo;
        if (!makeIfLegal(board, move, us, test, undo))
            continue;
        prefetchSlot(board);
        prefetchEvalSlot(ctx.eval, board);
        tried++;

        // Step 9.5. A checking move that mates ends the node
        const int check = givesCheck(board, move);
        if (check != NoCheck && isCheckmated(board, check)) {
            unmakeMove(board, move, undo);
            return mateByMove(ctx, board, move, depth, ply, tried);
        }

        // Step 9.6. Whether the move captures, and the child's reversible plies
        const bool capture = victim != Empty || moveIsEnPassant(move);
        const bool quiet   = !capture && !movePromotion(move);

        // Step 9.7. The same pruning for the other moves that give no check, made
        if (!judged && staticEval != NoEval && check == NoCheck && best > -MateThreshold) {
            const Pruning pruning =
                shallowPruning(ss, move, quiet, depth, tried, improving, alpha, staticEval,
                               [&] { return exchangeAfter(board, move, undo); });
            if (pruning != Pruning::None) {
                countPruning(stats, pruning);
                unmakeMove(board, move, undo);
                continue;
            }
        }
        const int childReversiblePlies =
            capture || mover == Pawn || moveIsSpecial(move) ? 0 : reversiblePlies + 1;

        // Step 9.8. Extensions, and the easy move's reduction of the other root captures
        int extension = baseExtension + moveExtension(ctx, ss, move, us, mover, victim, check, ply,
                                                      lastMove, forkTargets);
        if (move == hashMove)
            extension += singularExtension;
        if (personality.use_check_see == 1 && check != NoCheck && currentSkill > 2 &&
            exchangeAfter(board, move, undo) < 0) {
            extension -= personality.check_extend;  // a check that loses material is not forcing
            stats.checkExtensions--;
        }
        if (ply == 0 && ctx.easyMove && previousNewDepth >= 3 * OnePly && capture &&
            gain + personality.easy_move_margin < ctx.easyBestGain && move != ss->killer1 &&
            move != ss->killer2)
            extension -= OnePly;
        int newDepth = childDepth(ctx, depth, extension, ply);

        // Step 9.9. Razoring
        if (razorNode && check == NoCheck && !capture && !movePromotion(move) &&
            alpha >= -MateThreshold && alpha <= MateThreshold &&
            tried > personality.avoid_raz_num && newDepth >= OnePly)
            newDepth = razoredDepth(ctx, ss, board, move, undo, alpha, newDepth);

        // Step 9.10. Late-move reduction of a quiet move that gives no check: less in the
        // principal variation, for killers and for good history, more for bad history
        int reduction = 0;
        if (personality.use_lmr == 1 && quiet && check == NoCheck && checker == NoCheck &&
            depth >= personality.lmr_min_depth * OnePly && tried > (pvNode ? 3 : 2)) {
            reduction = lateMoveReduction(depth, tried);
            if (pvNode)
                reduction -= OnePly;
            if (move == ss->killer1 || move == ss->killer2)
                reduction -= OnePly;
            if (personality.use_signed_history == 1)
                reduction -=
                    OnePly * ctx.quietHistory[us == White ? 0 : 1][from][to] / (HistoryMax / 2);
        }

        // Step 9.11. The child, with the principal-variation re-search. The stack entry says
        // first what it is searched for (written just before the call: a store there keeps the
        // board in registers meanwhile).
        ss->currentMove = move;
        ss->moveCount   = tried;
        ss->captured    = capture;
        ss->pieceTo     = pieceToIndex(mover, to);
        if (quiet && ss->quietCount < MaxQuietsTried)
            ss->quietsTried[ss->quietCount++] = move;
        const int value  = searchChild(ctx, alpha, beta, newDepth, ply, check, childReversiblePlies,
                                       move, tried == 1, reduction);
        previousNewDepth = newDepth;

        // Step 9.12. Unmake; an aborted search leaves at once, the value unused
        unmakeMove(board, move, undo);
        if (ctx.aborted)
            break;

        // Step 9.13. A new best move, a raised alpha or a cut-off; the root stores and shows
        // every new best move at once
        const bool failedLow = value <= alpha;
        if (value > best) {
            best     = value;
            bestMove = move;
        }
        if (value > alpha) {
            recordGoodMove(ctx, ply, value, move);
            if (value >= beta) {
                if (personality.use_signed_history == 1 && quiet)
                    recordQuietCutoff(ctx, ply, depth, move);
                ss->bestMove = move;
                stats.cutoffs++;
                if (storesResult(ctx, ply, excluded))
                    storeHash(stats, board, value, move, depth, BoundLower, mateThreat, ply);
                if (tried == 1)
                    stats.firstMoveCutoffs++;
                return value;
            }
            alpha  = value;
            raised = true;
            if (rootIteration)
                storeRootMove(ctx, board, value, move, depth, BoundExact, mateThreat);
        }

        // Step 9.14. The root's first move failing low
        if (ply == 0 && failedLow && tried == 1 && rootIteration)
            storeRootMove(ctx, board, value, move, depth, BoundUpper, mateThreat);

        // Step 9.15. The clock and the input
        if (clockOrInputStops(ctx, ply, value))
            break;
    }

    // Step 10. After the loop: no legal move is stalemate here, mates were found a ply
    // earlier; store the result unless aborted
    if (tried == 0) {
        // Without the move left out there may be no other: that move alone holds the node.
        best     = excluded == NoMove ? drawScore(board) : alpha;
        bestMove = NoMove;
    }
    if (ctx.aborted) {
        if (rootIteration && ctx.threadIndex == 0 && best > -Infinity &&
            searchInterrupt != InterruptResign)
            showThinking(best, board);
    } else if (storesResult(ctx, ply, excluded)) {
        if (raised)
            storeHash(stats, board, best, bestMove, depth, BoundExact, mateThreat, ply);
        else if (ply > 0 || ctx.iterationDepth == 2)
            storeHash(stats, board, best, bestMove, depth, BoundUpper, mateThreat, ply);
    }
    ss->bestMove = bestMove;
    return best;
}

int quiesce(SearchContext& ctx, int alpha, int beta, int ply, int reversiblePlies, int checker) {
    // Step 1. Entry
    Board&       board = ctx.board;
    SearchStats& stats = ctx.stats;
    stats.quiescenceNodes++;
    checkCheckState(board, checker);
    if (ply > stats.selectiveDepth)
        stats.selectiveDepth = ply;

    // Step 2. Draws: the fifty-move rule and bare material; no repetition test here
    if (reversiblePlies >= 100 || bareMaterial(board))
        return drawScore(board);
    const int us = board.side;

    // Step 3. Stand pat, out of check; the stack entry keeps it
    int stand = -Infinity;
    if (checker == NoCheck) {
        stand                   = evaluateForSide(ctx.eval, board, beta);
        ctx.at(ply)->staticEval = stand;
        if (stand > alpha) {
            if (stand >= beta)
                return stand;
            alpha = stand;
        }
    } else {
        ctx.at(ply)->staticEval = NoEval;
    }

    // Step 4. Transposition table, whatever the entry's depth
    Move hashMove = NoMove;
    if (const auto entry = probeHash(stats, board); entry && personality.use_hash == 1) {
        hashMove        = entry->move;
        const int score = hashScore(*entry, ply);
        if (boundSettles(boundOf(*entry), score, alpha, beta))
            return score;
    }

    // Step 5. Depth limit
    if (ply - ctx.iterationDepth > personality.max_qui || ply >= MaxSearchPly)
        return checker == NoCheck ? stand : evaluateForSide(ctx.eval, board, beta);

    // Step 6. Moves: the legal evasions in check, else the captures worth searching
    Move          moves[MaxMoves];
    MoveListEntry list[MaxMoves];
    int           count = 0;
    if (checker != NoCheck) {
        const Move* end = generateEvasions(board, us, moves, checker);
        count           = orderMoves(ctx, moves, end, board, list, ply, hashMove, checker);
    } else {
        const Move* end = generateCaptures(board, us, moves);
        count           = orderCaptures(ctx, moves, end, board, list, ply, hashMove, alpha - stand);
    }

    // Step 7. The move loop
    int              best     = stand;
    Move             bestMove = NoMove;
    bool             raised   = false;
    const SafetyTest safety(board, checker);
    for (int i = 0; i < count; i++) {
        // Step 7.1. Selection, and the child's reversible plies
        const Move move = selectMove(list, count, i);
        const int  from = moveFrom(move), to = moveTo(move);
        const bool occupied = board.squares[to] != Empty;
        const int  childReversiblePlies =
            occupied || std::abs(board.squares[from]) == Pawn || moveIsCastling(move)
                 ? 0
                 : reversiblePlies + 1;

        // Step 7.2. Far beyond the iteration's depth only captures of a piece on the square
        if (ply - ctx.iterationDepth > 3 && !occupied && checker == NoCheck)
            continue;

        // Step 7.3. Make the move; out of check, skip it if it leaves the king attacked
        const bool test = safety.needed(move);
        UndoInfo   undo;
        if (!makeIfLegal(board, move, us, test, undo))
            continue;
        prefetchSlot(board);
        prefetchEvalSlot(ctx.eval, board);

        // Step 7.4. A checking move that mates ends the node
        const int check = givesCheck(board, move);
        if (check != NoCheck && isCheckmated(board, check)) {
            unmakeMove(board, move, undo);
            if (storeQuiescenceCuts)
                storeHash(stats, board, MateValue - ply, move, 1, BoundExact, 0, ply);
            recordGoodMove(ctx, ply, Infinity, move);
            return MateValue - ply;
        }

        // Step 7.5. The child
        const int value = -quiesce(ctx, -beta, -alpha, ply + 1, childReversiblePlies, check);
        unmakeMove(board, move, undo);

        // Step 7.6. A new best move, a raised alpha or a cut-off
        if (value > best) {
            best     = value;
            bestMove = move;
            if (value > alpha) {
                recordGoodMove(ctx, ply, value, move);
                if (value >= beta) {
                    if (storeQuiescenceCuts)
                        storeHash(stats, board, value, move, 1, BoundLower, 0, ply);
                    return value;
                }
                alpha  = value;
                raised = true;
            }
        }
    }

    // Step 8. Store the result while the table is not crowded
    if (!storeQuiescenceResults)
        return best;
    if (raised)
        storeHash(stats, board, best, bestMove, 1, BoundExact, 0, ply);
    else
        storeQuiescenceEntry(stats, board, best, bestMove, ply);
    return best;
}
