// The alpha-beta search with its refinements, and the quiescence search below it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"
#include "tablebase/tablebase.h"

int           iterationDepth = 0;
std::uint64_t repetitionKeys[RepetitionKeyCount];
int           rootRepIndex = 0;
int           captureAtPly[MaxSearchPly + 2];
int           searchAborted      = 0;
Move          lastBestMove       = NoMove;
int           onlyTablebaseNodes = 0;

namespace {

bool bareMaterial(const Board& board) {
    return board.whiteMaterial < 4 && board.blackMaterial < 4 && !(board.whitePawns | board.blackPawns);
}

int promotionType(Move move) {
    const int promotion = movePromotion(move);
    return promotion ? promotionPiece[promotion] : 0;
}

// The cheap static value the razor and the second delta stage compare, for the side to move.
int roughValueForSide(Board& board) {
    int value = isMaterialDraw(board) ? drawScoreForWhite() : baseEvaluation(board) + matingMaterialScore(board);
    return board.side == White ? value : -value;
}

// Narrows the window by a found entry's bound; true when its score settles the node.
bool boundSettles(const HashEntry& e, int& alpha, int& beta) {
    const int score = e.score;
    switch (boundOf(e)) {
    case BoundExact: return true;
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
    default: return false;  // a null-move threat bounds nothing
    }
}

int evaluateFor(Board& board, int beta) {
    evalStats.evaluations++;
    return board.side == White ? evaluate(board, -Infinity, beta) : -evaluate(board, -beta, Infinity);
}

}  // namespace

int nullMoveReduction(const Board& board, int depth) {
    const int  us       = board.side;
    const int  material = us == White ? board.whiteMaterial : board.blackMaterial;
    const int  men      = popCount(us == White ? board.whitePieces : board.blackPieces);
    if (material >= avoid_null_mat && men >= avoid_null_pieces) {
        if (currentSkill <= 8)
            return currentSkill;
        return depth <= 64 ? 8 + depth / 8 + (depth > 8 ? 4 : 0) : 20;
    }
    return depth <= ignore_zugzwang ? 8 : 0;
}

int childDepth(int depth, int extension, int ply) {
    if (ply > iterationDepth + std::max(iterationDepth, max_extend))
        extension /= 2;
    return depth - 8 + std::min(extension, 12);
}

int drawScore(const Board& board) {
    return board.side == gameBoard.side ? draw_score : -draw_score;
}

bool isRepetition(const Board& board, int ply, int r) {
    const int at       = rootRepIndex + ply;
    repetitionKeys[at] = board.hashKey;
    if (r < 4)
        return false;
    for (int i = at - 4; i >= at - r && i >= 0; i -= 2)
        if (repetitionKeys[i] == board.hashKey)
            return true;
    return false;
}

int alphaBeta(Board& board, int alpha, int beta, int depth, int ply, int checker, int r,
              int nullDepth, Move lastMove) {
    searchStats.nodes++;
    lastBestMove = NoMove;
    // The per-ply tables end here: the line is resolved statically.
    if (ply >= MaxSearchPly)
        return quiesce(board, alpha, beta, ply, r, checker);
    captureAtPly[ply + 1] = 0;
    bool      mateThreat    = false;
    bool      nullAllowed   = true;
    int       baseExtension = 0;
    const int us            = board.side;

    if (ply > 0) {
        if (r >= 100 || bareMaterial(board) || isRepetition(board, ply, r))
            return drawScore(board);
        int score;
        if (tablebasesEnabled && probeTablebase(board, score, ply))
            return score;
        onlyTablebaseNodes = 0;
    }

    Move hashMove = NoMove;
    if (HashEntry* e = probeHash(board); e && use_hash == 1) {
        hashMove = e->move;
        if (ply > 0) {
            const int score = e->score;
            if (e->depth < depth) {
                if (boundOf(*e) == BoundExact && score > MateThreshold)
                    return score;
            } else if (boundOf(*e) == BoundNullThreat) {
                nullAllowed = false;
            } else if (boundSettles(*e, alpha, beta)) {
                return score;
            }
        }
    }

    if (use_null == 1 && ply >= 2 && nullAllowed && nullDepth == 0 && checker == NoCheck &&
        !panicMode && depth > 8) {
        if (const int reduction = nullMoveReduction(board, depth)) {
            const int ep   = board.epSquare;
            board.epSquare = -1;
            board.side     = opposite(us);
            const int reduced = depth - reduction;
            int       v;
            if (reduced < 8)
                v = -quiesce(board, -beta, -beta + 1, ply + 1, 0, NoCheck);
            else
                v = -alphaBeta(board, -beta, -beta + 1, reduced, ply + 1, NoCheck, 0, nullDepth + 1, NoMove);
            board.side = us;
            if (v >= beta && reduced >= 8)
                v = alphaBeta(board, beta - 1, beta, reduced, ply + 1, NoCheck, r, nullDepth + 1, lastMove);
            board.epSquare = ep;
            if (v < -MateThreshold && currentSkill == 10)
                mateThreat = true;
            if (v >= beta) {
                if (reduced < 8)
                    lastBestMove = NoMove;
                storeHash(board, v, lastBestMove, reduced + 8, BoundLower, 0, ply);
                return v;
            }
        }
    }

    if (use_iid == 1 && hashMove == NoMove && nullDepth == 0 && depth >= 24 && currentSkill > 8 &&
        !panicMode) {
        const int v = alphaBeta(board, alpha, beta, depth - 16, ply, checker, 0, 0, lastMove);
        if (v <= alpha)
            alphaBeta(board, -Infinity, alpha + 1, depth - 16, ply, checker, 0, 0, lastMove);
        hashMove = lastBestMove;
    }

    Move          moves[MaxMoves];
    MoveListEntry list[MaxMoves];
    const Move*   end = checker ? generateEvasions(board, us, moves, checker) : generateMoves(board, us, moves);
    const int     count = orderMoves(moves, end, board, list, ply, hashMove, checker);
    if (count == 0)
        return drawScore(board);

    if (mateThreat) {
        baseExtension = cmthreat_extend;
        searchStats.mateThreatExtensions++;
    }
    if (count == 1) {
        baseExtension += onereply_extend;
        searchStats.oneReplyExtensions++;
    }
    // The razor value is only read for moves razoring may touch, so it is computed on the first
    // such move; nothing else reads what computing it leaves behind.
    const bool razorNode  = use_razoring == 1 && checker == NoCheck && !mateThreat && ply > 3;
    bool       razorKnown = false;
    int        razorValue = 0;

    const bool rootIteration = ply == 0 && depth == 8 * iterationDepth;
    const Bitboard forkTargets =
        us == White ? squareMask[board.blackKing] | board.blackQueens | board.blackRooks
                    : squareMask[board.whiteKing] | board.whiteQueens | board.whiteRooks;
    int  best = -Infinity, tried = 0, previousNewDepth = 0;
    Move bestMove = NoMove;
    bool raised   = false;
    for (int i = 0; i < count; i++) {
        const Move move = selectMove(list, count, i);
        const int  from = moveFrom(move), to = moveTo(move);
        int        gain = 0;
        if (rootIteration) {
            gain = staticExchange(board, from, to, promotionType(move)) * 100;
            if (i == 0)
                easyBestGain = gain;
            else if (i == 1 || gain > easyOtherGain)
                easyOtherGain = gain;
            rootMoveIndex = i;
        }

        const int mover  = std::abs(board.squares[from]);
        const int victim = std::abs(board.squares[to]);
        UndoInfo  undo;
        makeMove(board, move, undo);
        if (checker == NoCheck && inCheck(board, us) != NoCheck) {
            unmakeMove(board, move, undo);
            continue;
        }
        prefetchSlot(board);
        tried++;

        const int check = givesCheck(board, move);
        if (check != NoCheck && isCheckmated(board, check)) {
            unmakeMove(board, move, undo);
            storeHash(board, MateValue - ply, move, depth, BoundExact, 0, ply);
            recordGoodMove(ply, Infinity, move);
            lastBestMove = move;
            searchStats.cutoffs++;
            if (tried == 1)
                searchStats.firstMoveCutoffs++;
            if (postEnabled && ply == 0)
                printThinking(MateValue - ply, board);
            return MateValue - ply;
        }

        const bool capture    = victim != Empty || moveIsEnPassant(move);
        captureAtPly[ply + 1] = capture;
        const int childR      = capture || mover == Pawn || moveIsSpecial(move) ? 0 : r + 1;

        int e = baseExtension;
        if (check != NoCheck && currentSkill > 2) {
            e += check_extend;
            searchStats.checkExtensions++;
            if (check != mover) {
                e += revcheck_extend;
                searchStats.discoveredCheckExtensions++;
            }
        }
        if (ply > 0 && captureAtPly[ply] && lastMove != NoMove && to == moveTo(lastMove) &&
            victim != Empty && pieceUnits[victim] == pieceUnits[mover] && currentSkill > 4) {
            e += recap_extend;
            searchStats.recaptureExtensions++;
        }
        if (mover == Pawn && (us == White ? rowOf(to) <= 1 : rowOf(to) >= 6) && currentSkill > 7) {
            e += pawnpush_extend;
            searchStats.pawnPushExtensions++;
        } else if (mover == Knight && popCount(knightAttacks[to] & forkTargets) >= 2) {
            e += 8;
        }
        if (ply == 0 && easyMove && previousNewDepth >= 24 && capture &&
            gain + easy_move_margin < easyBestGain && move != killer1[0] && move != killer2[0])
            e -= 8;
        int newDepth = childDepth(depth, e, ply);

        if (razorNode && check == NoCheck && !capture && !movePromotion(move) && alpha >= -MateThreshold &&
            alpha <= MateThreshold && tried > avoid_raz_num && newDepth >= 8) {
            if (!razorKnown) {
                // The move is made: the value belongs to the node's own position.
                unmakeMove(board, move, undo);
                razorValue = roughValueForSide(board);
                razorKnown = true;
                makeMove(board, move, undo);
            }
            const int x = alpha - razor_margin - razorValue - (razor_scale * newDepth * newDepth) / 10;
            if (x > 0) {
                newDepth -= x > razor_harsh ? 8 : (8 * x) / razor_harsh;
                searchStats.razorReductions++;
            }
        }

        int v;
        if (newDepth < 8) {
            v = -quiesce(board, -beta, -alpha, ply + 1, childR, check);
        } else if (tried == 1) {
            v = -alphaBeta(board, -beta, -alpha, newDepth, ply + 1, check, childR, 0, move);
        } else {
            v = -alphaBeta(board, -alpha - 1, -alpha, newDepth, ply + 1, check, childR, 0, move);
            if (v > alpha && v < beta && !searchAborted)
                v = -alphaBeta(board, -beta, -v, newDepth, ply + 1, check, childR, 0, move);
        }
        previousNewDepth = newDepth;
        unmakeMove(board, move, undo);
        if (searchAborted)
            break;

        const bool failedLow = v <= alpha;
        if (v > best) {
            best     = v;
            bestMove = move;
        }
        if (v > alpha) {
            recordGoodMove(ply, v, move);
            if (v >= beta) {
                lastBestMove = move;
                searchStats.cutoffs++;
                storeHash(board, v, move, depth, BoundLower, mateThreat, ply);
                if (tried == 1)
                    searchStats.firstMoveCutoffs++;
                return v;
            }
            alpha  = v;
            raised = true;
            if (rootIteration) {
                storeHash(board, v, move, depth, BoundExact, mateThreat, 0);
                if (postEnabled)
                    printThinking(v, board);
            }
        }
        if (ply == 0 && failedLow && tried == 1 && rootIteration) {
            storeHash(board, v, move, depth, BoundUpper, mateThreat, 0);
            if (postEnabled)
                printThinking(v, board);
        }

        // In panic the shallow checks are skipped, but one iteration must not outrun the clock.
        if (searchStats.nodes % 4096 == 0 || (ply < 4 && !panicMode)) {
            if (iterationDepth > defaultDepth && !analyzeMode) {
                searchAborted = checkTime(ply, v);
                if (searchAborted)
                    break;
            }
            searchInterrupt = pollInput();
            if (searchInterrupt != InterruptNone) {
                searchAborted = 1;
                break;
            }
        }
    }

    if (tried == 0) {
        best     = drawScore(board);
        bestMove = NoMove;
    }
    if (!searchAborted) {
        if (raised)
            storeHash(board, best, bestMove, depth, BoundExact, mateThreat, ply);
        else if (ply > 0 || iterationDepth == 2)
            storeHash(board, best, bestMove, depth, BoundUpper, mateThreat, ply);
    } else if (rootIteration && best > -Infinity && searchInterrupt != InterruptResign) {
        printThinking(best, board);
    }
    lastBestMove = bestMove;
    return best;
}

int quiesce(Board& board, int alpha, int beta, int ply, int r, int checker) {
    searchStats.quiescenceNodes++;
    if (r >= 100 || bareMaterial(board))
        return drawScore(board);
    const int s  = currentSkill;
    const int us = board.side;

    int stand = -Infinity;
    if (checker == NoCheck) {
        stand = evaluateFor(board, beta);
        if (stand > alpha) {
            if (stand >= beta)
                return stand;
            alpha = stand;
        }
    }

    Move hashMove = NoMove;
    if (HashEntry* e = probeHash(board); e && use_hash == 1) {
        hashMove = e->move;
        if (boundSettles(*e, alpha, beta))
            return e->score;
    }

    if (ply - iterationDepth > max_qui || ply >= MaxSearchPly)
        return checker == NoCheck ? stand : evaluateFor(board, beta);

    Move          moves[MaxMoves];
    MoveListEntry list[MaxMoves];
    int           count = 0;
    if (checker != NoCheck) {
        const Move* end = generateEvasions(board, us, moves, checker);
        count           = orderMoves(moves, end, board, list, ply, hashMove, checker);
    } else {
        const Move* end     = generateCaptures(board, us, moves);
        int         hashAt  = -1;
        long long   maxKey  = 0;
        const int   noiseSpan = 40 - 4 * s;
        for (const Move* m = moves; m != end; m++) {
            const Move move   = *m;
            const int  from   = moveFrom(move), to = moveTo(move);
            const int  victim = moveIsEnPassant(move) ? Pawn : std::abs(board.squares[to]);
            const int  p      = promotionType(move);
            int        value = 0, extra = 0;
            if (use_see == 1) {
                value = 100 * staticExchange(board, from, to, p);
            } else if (p != 0) {
                const int a = captureValue[p] + captureValue[victim] - attackerValue[Pawn];
                if (p == Queen) {
                    value = queen_score + a;
                } else {
                    value = a + captureValue[p];
                    extra = -(value + knight_score);
                }
            }
            if (value < -queen_score)
                continue;
            if (use_delta == 1 && value + bishop_score + delta_level < alpha - stand && move != hashMove && s > 6) {
                searchStats.deltaCuts++;
                continue;
            }
            if (value < 0) {
                searchStats.seeCuts++;
                continue;
            }
            if (use_delta == 1 && extra + delta_level + value < alpha - stand && s > 6) {
                UndoInfo undo;
                makeMove(board, move, undo);
                const int rough = roughValueForSide(board);
                unmakeMove(board, move, undo);
                if (rough + delta_level < alpha - stand) {
                    searchStats.deltaCuts++;
                    break;
                }
            }
            std::int64_t key;
            if (s <= 4) {
                key = extra + (noiseSpan > 0 ? static_cast<int>(noiseSpan * static_cast<double>(std::rand()) / 2147483648.0) : 0);
            } else {
                key = extra + value;
                if (use_killers == 1) {
                    if (move == mateKiller[ply])
                        key += 3000;
                    else if (move == killer1[ply])
                        key += 2000;
                    else if (move == killer2[ply])
                        key += 1000;
                }
                if (s < 10)
                    key += static_cast<int>(noiseSpan * static_cast<double>(std::rand()) / 2147483648.0);
            }
            list[count] = {move, key};
            if (move == hashMove)
                hashAt = count;
            maxKey = std::max<long long>(maxKey, key);
            count++;
        }
        if (hashAt >= 0)
            list[hashAt].key = maxKey + 1;
    }

    int  best     = stand;
    Move bestMove = NoMove;
    bool raised   = false;
    for (int i = 0; i < count; i++) {
        const Move move     = selectMove(list, count, i);
        const int  from     = moveFrom(move), to = moveTo(move);
        const bool occupied = board.squares[to] != Empty;
        const int  childR   = occupied || std::abs(board.squares[from]) == Pawn || moveIsCastling(move) ? 0 : r + 1;
        if (ply - iterationDepth > 3 && !occupied && checker == NoCheck)
            continue;
        UndoInfo undo;
        makeMove(board, move, undo);
        if (checker == NoCheck && inCheck(board, us) != NoCheck) {
            unmakeMove(board, move, undo);
            continue;
        }
        prefetchSlot(board);
        const int check = givesCheck(board, move);
        if (check != NoCheck && isCheckmated(board, check)) {
            unmakeMove(board, move, undo);
            if (storeQuiescenceCuts)
                storeHash(board, MateValue - ply, move, 1, BoundExact, 0, ply);
            recordGoodMove(ply, Infinity, move);
            return MateValue - ply;
        }
        const int v = -quiesce(board, -beta, -alpha, ply + 1, childR, check);
        unmakeMove(board, move, undo);
        if (v > best) {
            best     = v;
            bestMove = move;
            if (v > alpha) {
                recordGoodMove(ply, v, move);
                if (v >= beta) {
                    if (storeQuiescenceCuts)
                        storeHash(board, v, move, 1, BoundLower, 0, ply);
                    return v;
                }
                alpha  = v;
                raised = true;
            }
        }
    }
    if (!storeQuiescenceResults)
        return best;
    if (raised)
        storeHash(board, best, bestMove, 1, BoundExact, 0, ply);
    else
        storeQuiescenceEntry(board, best, bestMove, ply);
    return best;
}
