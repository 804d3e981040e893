// Check tests beyond the attacked-king test (inline in board_inline.h): castling through
// attacked squares, checks given by the move just made, and checkmate.
#include "board/board_internal.h"

int castlingIsLegal(Board& board, Move move) {
    const int mover = board.side;
    if (inCheck(board, mover) != NoCheck)
        return 0;
    const int from = moveFrom(move), to = moveTo(move);
    const int step = to > from ? 1 : -1;
    // Every square the king crosses or lands on; the rook's extra square on the queen side
    // is never the king's and is not tested.
    for (int sq = from + step;; sq += step) {
        const Move trial = makeMoveValue(from, sq);
        UndoInfo   undo;
        makeMove(board, trial, undo);
        const bool attacked = inCheck(board, mover) != NoCheck;
        unmakeMove(board, trial, undo);
        if (attacked)
            return 0;
        if (sq == to)
            break;
    }
    return 1;
}

int givesCheck(const Board& board, Move move) {
    const int defender = board.side, mover = opposite(defender);
    const int king = kingSquare(board, defender);
    const int from = moveFrom(move), to = moveTo(move);
    if (moveIsSpecial(move))
        return inCheck(board, defender);

    // Direct check by the piece now on the target square.
    const Bitboard kingMask = squareMask[king];
    switch (typeOfPiece(board.squares[to])) {
        case Pawn:
            if ((mover == White ? whitePawnAttacks[to] : blackPawnAttacks[to]) & kingMask)
                return PawnCheck;
            break;
        case Rook:
            if (rookAttacksFrom(board, to) & kingMask)
                return RookCheck;
            break;
        case Knight:
            if (knightAttacks[to] & kingMask)
                return KnightCheck;
            break;
        case Bishop:
            if (bishopAttacksFrom(board, to) & kingMask)
                return BishopCheck;
            break;
        case Queen:
            if (queenAttacksFrom(board, to) & kingMask)
                return QueenCheck;
            break;
        default:
            break;
    }

    // Discovered check through the square just left.
    if (!(queenRays[king] & squareMask[from]))
        return NoCheck;
    const Bitboard rooks = pieces(board, mover, Rook), queens = pieces(board, mover, Queen);
    const Bitboard bishops = pieces(board, mover, Bishop);
    if ((rookRays[king] & squareMask[from]) && ((rooks | queens) & rookRays[king])) {
        const Bitboard line = rowOf(king) != rowOf(from) ? fileAttacksFrom(board, king)
                                                         : rankAttacksFrom(board, king);
        return lineChecker(line, rooks, queens, RookCheck);
    }
    if ((bishops | queens) & bishopRays[king]) {
        if ((bishops | queens) & diagA1H8Mask[king])
            if (const int checker =
                    lineChecker(diagA1H8AttacksFrom(board, king), bishops, queens, BishopCheck))
                return checker;
        if ((bishops | queens) & diagA8H1Mask[king])
            return lineChecker(diagA8H1AttacksFrom(board, king), bishops, queens, BishopCheck);
    }
    return NoCheck;
}

namespace {
// Makes the move and reports whether it leaves the mover's king safe; the board is restored.
bool isSafeMove(Board& board, Move move) {
    const int mover = board.side;
    UndoInfo  undo;
    makeMove(board, move, undo);
    const bool safe = inCheck(board, mover) == NoCheck;
    unmakeMove(board, move, undo);
    return safe;
}
}  // namespace

int isCheckmated(Board& board, int checkerType) {
    const int side = board.side;
    const int king = kingSquare(board, side);
    for (Bitboard steps = kingAttacks[king] & ~board.occupied; steps; steps &= steps - 1)
        if (isSafeMove(board, makeMoveValue(king, lowestBit(steps))))
            return 0;
    Move  moves[MaxMoves];
    Move* end = generateCaptures(board, side, moves);
    for (Move* m = moves; m != end; m++)
        if (isSafeMove(board, *m))
            return 0;
    const int type = checkerType < 0 ? -checkerType : checkerType;
    if (type == PawnCheck || type == KnightCheck || type == AdjacentKings)
        return 1;
    end = generateInterpositions(board, side, king, moves);
    for (Move* m = moves; m != end; m++)
        if (isSafeMove(board, *m))
            return 0;
    return 1;
}
