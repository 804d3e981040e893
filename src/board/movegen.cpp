// Pseudo-legal move generation. The emission order is part of the contract: move ordering's
// tie-breaks, perft's progress and the notation parser's ambiguity search all depend on it.
#include "board/board_internal.h"

namespace {

template <int Us>
constexpr int forwardStep() {
    return Us == White ? -8 : 8;
}
template <int Us>
constexpr int lastRow() {
    return Us == White ? 0 : 7;
}
template <int Us>
constexpr int doubleStepRow() {
    return Us == White ? 6 : 1;
}
template <int Us>
constexpr Bitboard shiftForward(Bitboard b) {
    return Us == White ? b >> 8 : b << 8;
}

// Squares from which a pawn of Us attacks a given square.
template <int Us>
inline Bitboard pawnSourcesOf(int sq) {
    return Us == White ? blackPawnAttacks[sq] : whitePawnAttacks[sq];
}

template <int Us>
inline Bitboard pawnAttackSet(Bitboard pawns) {
    const Bitboard notFileA = ~fileMask[0], notFileH = ~fileMask[7];
    return Us == White ? ((pawns & notFileA) >> 9) | ((pawns & notFileH) >> 7)
                       : ((pawns & notFileA) << 7) | ((pawns & notFileH) << 9);
}

// The generators' bit loops count trailing zeros in one instruction instead of lowestBit's
// portable table method: the same square for every set they meet, and they never meet an
// empty one.
inline int popLowest(Bitboard& b) {
    const int sq = __builtin_ctzll(b);
    b &= b - 1;
    return sq;
}

inline Move* addPromotions(int from, int to, Move* list) {
    for (int promotion = PromoteQueen; promotion <= PromoteBishop; promotion++)
        *list++ = makeMoveValue(from, to, promotion);
    return list;
}

inline Move* addMoves(int from, Bitboard targets, Move* list) {
    while (targets)
        *list++ = makeMoveValue(from, popLowest(targets));
    return list;
}

template <int Us>
Move* addQuietPromotions(const Board& b, Move* list) {
    Bitboard targets = shiftForward<Us>(pieces(b, Us, Pawn)) & ~b.occupied & rowMask[lastRow<Us>()];
    while (targets) {
        const int to = popLowest(targets);
        list         = addPromotions(to - forwardStep<Us>(), to, list);
    }
    return list;
}

// By target square; for each target the pawn on the lower file first.
template <int Us>
Move* addPawnCaptures(const Board& b, Move* list) {
    const Bitboard pawns   = pieces(b, Us, Pawn);
    Bitboard       targets = pawnAttackSet<Us>(pawns) & colourSet(b, opposite(Us));
    if (b.epSquare >= 0)
        targets |= squareMask[b.epSquare];
    while (targets) {
        const int  to      = popLowest(targets);
        const bool promote = rowOf(to) == lastRow<Us>();
        Bitboard   sources = pawns & pawnSourcesOf<Us>(to);
        while (sources) {
            const int from = popLowest(sources);
            if (promote)
                list = addPromotions(from, to, list);
            else
                *list++ = makeMoveValue(from, to, 0, to == b.epSquare);
        }
    }
    return list;
}

// Single and double steps together, by target square.
template <int Us>
Move* addPawnPushes(const Board& b, Move* list, Bitboard allowed) {
    const Bitboard pawns  = pieces(b, Us, Pawn);
    const Bitboard empty  = ~b.occupied;
    const Bitboard single = shiftForward<Us>(pawns) & empty & ~rowMask[lastRow<Us>()];
    const Bitboard twice =
        shiftForward<Us>(shiftForward<Us>(pawns & rowMask[doubleStepRow<Us>()]) & empty) & empty;
    Bitboard targets = (single | twice) & allowed;
    while (targets) {
        // Single and double targets are disjoint; counting the step without a branch keeps
        // their unpredictable mix from costing a misprediction per push.
        const int to    = popLowest(targets);
        const int steps = 1 + static_cast<int>((twice >> to) & 1);
        *list++         = makeMoveValue(to - steps * forwardStep<Us>(), to);
    }
    return list;
}

// Knights, rooks, bishops and queens, in that order, onto `targets`. With few targets
// (captures, interpositions) a slider whose lines miss them all is passed over before its
// attacks are looked up.
template <int Us, bool FewTargets = false>
Move* addPieceMoves(const Board& b, Move* list, Bitboard targets) {
    for (Bitboard set = pieces(b, Us, Knight); set;) {
        const int from = popLowest(set);
        list           = addMoves(from, knightAttacks[from] & targets, list);
    }
    for (Bitboard set = pieces(b, Us, Rook); set;) {
        const int from = popLowest(set);
        if (!FewTargets || (rookRays[from] & targets))
            list = addMoves(from, rookAttacksFrom(b, from) & targets, list);
    }
    for (Bitboard set = pieces(b, Us, Bishop); set;) {
        const int from = popLowest(set);
        if (!FewTargets || (bishopRays[from] & targets))
            list = addMoves(from, bishopAttacksFrom(b, from) & targets, list);
    }
    for (Bitboard set = pieces(b, Us, Queen); set;) {
        const int from = popLowest(set);
        if (!FewTargets || (queenRays[from] & targets))
            list = addMoves(from, queenAttacksFrom(b, from) & targets, list);
    }
    return list;
}

// Castling needs the right, the rook at home and the squares between empty; attacked squares
// are left to castlingIsLegal.
template <int Us>
Move* addCastling(const Board& b, Move* list) {
    constexpr int rookCode  = Us == White ? Rook : -Rook;
    constexpr int king      = Us == White ? E1 : E8;
    constexpr int kingSide  = Us == White ? WhiteKingSide : BlackKingSide;
    constexpr int queenSide = Us == White ? WhiteQueenSide : BlackQueenSide;
    const auto&   s         = b.squares;
    if ((b.castling & kingSide) && s[king + 3] == rookCode && s[king + 1] == Empty &&
        s[king + 2] == Empty)
        *list++ = makeMoveValue(king, king + 2, 0, true);
    if ((b.castling & queenSide) && s[king - 4] == rookCode && s[king - 3] == Empty &&
        s[king - 2] == Empty && s[king - 1] == Empty)
        *list++ = makeMoveValue(king, king - 2, 0, true);
    return list;
}

template <int Us>
Move* generateAll(const Board& b, Move* list) {
    const Bitboard notOwn = ~colourSet(b, Us);
    const int      king   = kingSquare(b, Us);
    list                  = addQuietPromotions<Us>(b, list);
    list                  = addPawnCaptures<Us>(b, list);
    list                  = addPawnPushes<Us>(b, list, ~Bitboard(0));
    list                  = addMoves(king, kingAttacks[king] & notOwn, list);
    list                  = addPieceMoves<Us>(b, list, notOwn);
    return addCastling<Us>(b, list);
}

template <int Us>
Move* generateCapturesFor(const Board& b, Move* list) {
    const Bitboard enemy = colourSet(b, opposite(Us));
    const int      king  = kingSquare(b, Us);
    list                 = addPawnCaptures<Us>(b, list);
    list                 = addMoves(king, kingAttacks[king] & enemy, list);
    return addPieceMoves<Us, true>(b, list, enemy);
}

template <int Us>
Move* generateInterpositionsFor(const Board& b, int king, Move* list) {
    const Bitboard targets = queenRays[king] & ~b.occupied;
    // Only with the king on the promotion row can a promoting push block a check.
    if (rowOf(king) == lastRow<Us>())
        list = addQuietPromotions<Us>(b, list);
    list = addPawnPushes<Us>(b, list, targets);
    return addPieceMoves<Us, true>(b, list, targets);
}

}  // namespace

Move* generateMoves(const Board& board, int side, Move* list) {
    if (side == White)
        return generateAll<White>(board, list);
    if (side == Black)
        return generateAll<Black>(board, list);
    return list;
}

Move* generateCaptures(const Board& board, int side, Move* list) {
    if (side == White)
        return generateCapturesFor<White>(board, list);
    if (side == Black)
        return generateCapturesFor<Black>(board, list);
    return list;
}

Move* generateInterpositions(const Board& board, int side, int kingSquareOfSide, Move* list) {
    if (side == White)
        return generateInterpositionsFor<White>(board, kingSquareOfSide, list);
    if (side == Black)
        return generateInterpositionsFor<Black>(board, kingSquareOfSide, list);
    return list;
}

Move* generateEvasions(const Board& board, int side, Move* list, int checkerType) {
    if (side != White && side != Black)
        return list;
    const int king = kingSquare(board, side);
    list           = addMoves(king, kingAttacks[king] & ~board.occupied, list);
    list           = generateCaptures(board, side, list);
    if (checkerType == PawnCheck || checkerType == KnightCheck || checkerType == AdjacentKings)
        return list;
    return generateInterpositions(board, side, king, list);
}

Move normaliseMove(Move move) {
    if (move == NoMove)
        return move;
    const int from = moveFrom(move), to = moveTo(move);
    if (moveIsSpecial(move) && from >= 8 && from <= 55)
        return move;
    const int piece = typeOfPiece(gameBoard.squares[from]);
    if (piece == Pawn && fileOf(from) != fileOf(to) && gameBoard.squares[to] == Empty)
        return makeMoveValue(from, to, movePromotion(move), true);
    if (piece == King && fileOf(from) == 4 && (fileOf(to) == 2 || fileOf(to) == 6))
        return makeMoveValue(from, to, movePromotion(move), true);
    return move;
}

int generateLegalMoves(Board& board, Move* list) {
    Move        moves[MaxMoves];
    const Move* end   = generateMoves(board, board.side, moves);
    const int   mover = board.side;
    int         count = 0;
    for (const Move* m = moves; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        UndoInfo undo;
        makeMove(board, *m, undo);
        if (inCheck(board, mover) == NoCheck)
            list[count++] = *m;
        unmakeMove(board, *m, undo);
    }
    return count;
}

bool isLegalMove(const Board& board, Move move) {
    Board     copy = board;
    Move      legal[MaxMoves];
    const int count = generateLegalMoves(copy, legal);
    for (int i = 0; i < count; i++)
        if (legal[i] == move)
            return true;
    return false;
}
