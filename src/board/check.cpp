// Check tests beyond the attacked-king test (inline in board_inline.h): castling through
// attacked squares, checks given by the move just made, and checkmate.
#include "board/board_internal.h"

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

// Slider attacks from sq along one line with the square `gone` emptied; each line reads its own
// rotated board, so the square is cleared in that board's numbering.
inline Bitboard rankAttacksWithout(const Board& b, int sq, int gone) {
    return rankAttacks[sq][((b.occupied & squareClearMask[gone]) >> (8 * rowOf(sq))) & 0xFF];
}
inline Bitboard fileAttacksWithout(const Board& b, int sq, int gone) {
    return fileAttacks[sq][((b.occupiedFiles & filesClearMask[gone]) >> (8 * fileOf(sq))) & 0xFF];
}
inline Bitboard diagA1H8AttacksWithout(const Board& b, int sq, int gone) {
    return diagA1H8Attacks[sq]
                          [((b.occupiedDiagA1H8 & diagA1H8ClearMask[gone]) >> diagA1H8Start[sq]) &
                           diagA1H8LengthMask[sq]];
}
inline Bitboard diagA8H1AttacksWithout(const Board& b, int sq, int gone) {
    return diagA8H1Attacks[sq]
                          [((b.occupiedDiagA8H1 & diagA8H1ClearMask[gone]) >> diagA8H1Start[sq]) &
                           diagA8H1LengthMask[sq]];
}

// The enemy pieces that attack sq once the square `gone` is empty, as inCheck would find them
// with the king of Us on sq (the pawn test keeps its rows). A piece standing on sq itself never
// attacks it, so a capture there needs no care.
template <int Us>
Bitboard enemyAttackers(const Board& b, int sq, int gone) {
    constexpr int  Them    = opposite(Us);
    const Bitboard queens  = pieces(b, Them, Queen);
    const Bitboard rooks   = pieces(b, Them, Rook) | queens;
    const Bitboard bishops = pieces(b, Them, Bishop) | queens;
    Bitboard       found   = (kingAttacks[sq] & squareMask[kingSquare(b, Them)]) |
                     (knightAttacks[sq] & pieces(b, Them, Knight));
    if (Us == White ? rowOf(sq) > 1 : rowOf(sq) < 6)
        found |=
            (Us == White ? whitePawnAttacks[sq] : blackPawnAttacks[sq]) & pieces(b, Them, Pawn);
    if (rooks & rookRays[sq])
        found |= (rankAttacksWithout(b, sq, gone) | fileAttacksWithout(b, sq, gone)) & rooks;
    if (bishops & bishopRays[sq])
        found |=
            (diagA1H8AttacksWithout(b, sq, gone) | diagA8H1AttacksWithout(b, sq, gone)) & bishops;
    return found;
}

// The squares strictly between the king and a piece that attacks it: none for a knight or an
// adjacent piece. The two lines' attack sets meet only between the two squares.
Bitboard squaresBetween(const Board& b, int king, int attacker) {
    const Bitboard mask = squareMask[attacker];
    if (!(queenRays[king] & mask))
        return 0;
    if (rowOf(king) == rowOf(attacker))
        return rankAttacksFrom(b, king) & rankAttacksFrom(b, attacker);
    if (fileOf(king) == fileOf(attacker))
        return fileAttacksFrom(b, king) & fileAttacksFrom(b, attacker);
    if (diagA1H8Mask[king] & mask)
        return diagA1H8AttacksFrom(b, king) & diagA1H8AttacksFrom(b, attacker);
    return diagA8H1AttacksFrom(b, king) & diagA8H1AttacksFrom(b, attacker);
}

// Whether moving the piece on `from` (not the king) to `to` opens the king's line through
// `from` to an enemy slider that moves along it: the piece is pinned and leaves the line.
template <int Us>
bool uncoversKing(const Board& b, int king, int from, int to) {
    constexpr int  Them   = opposite(Us);
    const Bitboard queens = pieces(b, Them, Queen);
    Bitboard       line, before, after, sliders;
    if (rowOf(from) == rowOf(king)) {
        line    = rowMask[rowOf(king)];
        before  = rankAttacksFrom(b, king);
        after   = rankAttacksWithout(b, king, from);
        sliders = pieces(b, Them, Rook) | queens;
    } else if (fileOf(from) == fileOf(king)) {
        line    = fileMask[fileOf(king)];
        before  = fileAttacksFrom(b, king);
        after   = fileAttacksWithout(b, king, from);
        sliders = pieces(b, Them, Rook) | queens;
    } else if (diagA1H8Mask[king] & squareMask[from]) {
        line    = diagA1H8Mask[king];
        before  = diagA1H8AttacksFrom(b, king);
        after   = diagA1H8AttacksWithout(b, king, from);
        sliders = pieces(b, Them, Bishop) | queens;
    } else if (diagA8H1Mask[king] & squareMask[from]) {
        line    = diagA8H1Mask[king];
        before  = diagA8H1AttacksFrom(b, king);
        after   = diagA8H1AttacksWithout(b, king, from);
        sliders = pieces(b, Them, Bishop) | queens;
    } else {
        return false;
    }
    // A piece on its line can only slide along it between the king and the pinner.
    return (after & ~before & sliders) && !(line & squareMask[to]);
}

}  // namespace

bool moveGivesCheck(const Board& board, Move move) {
    const int mover = board.side;
    const int king  = kingSquare(board, opposite(mover));
    const int from = moveFrom(move), to = moveTo(move);
    // Direct check. A slider reaching the king from `to` sees it along the king's own lines as
    // they stand: the square it leaves cannot lie between, or the king would be in check now.
    const Bitboard kingMask = squareMask[king], toMask = squareMask[to];
    switch (typeOfPiece(board.squares[from])) {
        case Pawn:
            if ((mover == White ? whitePawnAttacks[to] : blackPawnAttacks[to]) & kingMask)
                return true;
            break;
        case Knight:
            if (knightAttacks[to] & kingMask)
                return true;
            break;
        case Bishop:
            if (bishopAttacksFrom(board, king) & toMask)
                return true;
            break;
        case Rook:
            if (rookAttacksFrom(board, king) & toMask)
                return true;
            break;
        case Queen:
            if (queenAttacksFrom(board, king) & toMask)
                return true;
            break;
        default:
            break;
    }
    // Discovered check: the piece leaves a king line behind which one of ours slides along it.
    if (!(queenRays[king] & squareMask[from]))
        return false;
    const Bitboard queens  = pieces(board, mover, Queen);
    const Bitboard rooks   = pieces(board, mover, Rook) | queens;
    const Bitboard bishops = pieces(board, mover, Bishop) | queens;
    if (rowOf(from) == rowOf(king))
        return !(rowMask[rowOf(king)] & toMask) && (rankAttacksWithout(board, king, from) & rooks);
    if (fileOf(from) == fileOf(king))
        return !(fileMask[fileOf(king)] & toMask) &&
               (fileAttacksWithout(board, king, from) & rooks);
    if (diagA1H8Mask[king] & squareMask[from])
        return !(diagA1H8Mask[king] & toMask) &&
               (diagA1H8AttacksWithout(board, king, from) & bishops);
    return !(diagA8H1Mask[king] & toMask) && (diagA8H1AttacksWithout(board, king, from) & bishops);
}

namespace {

// Makes the move and reports whether it leaves the mover's king safe; the board is restored.
bool isSafeMove(Board& b, Move move) {
    const int mover = b.side;
    UndoInfo  undo;
    makeMove(b, move, undo);
    const bool safe = inCheck(b, mover) == NoCheck;
    unmakeMove(b, move, undo);
    return safe;
}

// Judges the moves of the side to move without making them. Without adjacent kings (no game
// reaches them) a king move is safe when nothing attacks its target from the square it left;
// any other move must meet every check (capture the only checker or step between it and the
// king) and must not leave a pin's line. Special moves, and every move beside adjacent kings,
// are made.
template <int Us>
struct SafetyJudge {
    Board&   board;
    int      king;
    bool     byMaking;
    Bitboard targets = ~Bitboard(0);  // where a move other than the king's must land
    Bitboard lines   = 0;

    explicit SafetyJudge(Board& b)
        : board(b),
          king(kingSquare(b, Us)),
          byMaking((kingAttacks[king] & squareMask[kingSquare(b, opposite(Us))]) != 0) {
        if (byMaking)
            return;
        const Bitboard checkers = enemyAttackers<Us>(b, king, king);
        if (checkers & (checkers - 1))
            targets = 0;
        else if (checkers)
            targets = checkers | squaresBetween(b, king, lowestBit(checkers));
        lines = pinLines(b, Us);
    }
    bool isSafe(Move move) const {
        const int from = moveFrom(move), to = moveTo(move);
        if (byMaking || moveIsSpecial(move))
            return isSafeMove(board, move);
        if (from == king)
            return !enemyAttackers<Us>(board, to, king);
        return (targets & squareMask[to]) &&
               !((lines & squareMask[from]) && uncoversKing<Us>(board, king, from, to));
    }
};

template <int Us>
Move* keepKingSafeMovesFor(Board& b, const Move* moves, const Move* end, Move* out) {
    const SafetyJudge<Us> judge(b);
    for (const Move* m = moves; m != end; m++)
        if (judge.isSafe(*m))
            *out++ = *m;
    return out;
}

// The king steps to empty squares, the captures and, against a checker that can be blocked,
// the interpositions: mated when none of them is safe.
template <int Us>
int isCheckmatedFor(Board& b, int checkerType) {
    const SafetyJudge<Us> judge(b);
    const int             king = judge.king;
    for (Bitboard steps = kingAttacks[king] & ~b.occupied; steps; steps &= steps - 1)
        if (judge.isSafe(makeMoveValue(king, lowestBit(steps))))
            return 0;
    Move  moves[MaxMoves];
    Move* end = generateCaptures(b, Us, moves);
    for (Move* m = moves; m != end; m++)
        if (judge.isSafe(*m))
            return 0;
    const int type = checkerType < 0 ? -checkerType : checkerType;
    if (type == PawnCheck || type == KnightCheck || type == AdjacentKings)
        return 1;
    end = generateInterpositions(b, Us, king, moves);
    for (Move* m = moves; m != end; m++)
        if (judge.isSafe(*m))
            return 0;
    return 1;
}

}  // namespace

int castlingIsLegal(Board& board, Move move) {
    const int mover = board.side;
    if (inCheck(board, mover) != NoCheck)
        return 0;
    // Every square the king crosses or lands on, attacked as it would be with the king there;
    // the rook's extra square on the queen side is never the king's and is not tested.
    const int from = moveFrom(move), to = moveTo(move);
    const int step = to > from ? 1 : -1;
    for (int sq = from + step;; sq += step) {
        if (mover == White ? enemyAttackers<White>(board, sq, from)
                           : enemyAttackers<Black>(board, sq, from))
            return 0;
        if (sq == to)
            break;
    }
    return 1;
}

Move* keepKingSafeMoves(Board& board, const Move* moves, const Move* end, Move* out) {
    return board.side == White ? keepKingSafeMovesFor<White>(board, moves, end, out)
                               : keepKingSafeMovesFor<Black>(board, moves, end, out);
}

int isCheckmated(Board& board, int checkerType) {
    return board.side == White ? isCheckmatedFor<White>(board, checkerType)
                               : isCheckmatedFor<Black>(board, checkerType);
}
