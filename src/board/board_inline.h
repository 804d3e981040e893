// Inline bodies of board.h's make, unmake and check test, and the side templates behind them.
// Included by board.h only, at its end, so that every caller (perft, the search) expands them
// in place. Everything but the public entry points stays in boardDetail: no caller names it.
#pragma once

namespace boardDetail {

using BoardField = Bitboard Board::*;

// Piece bitboards by side (0 White, 1 Black) and piece type; kings have no bitboard.
constexpr BoardField pieceFields[2][6] = {
    {nullptr, &Board::whitePawns, &Board::whiteRooks, &Board::whiteKnights, &Board::whiteBishops,
     &Board::whiteQueens},
    {nullptr, &Board::blackPawns, &Board::blackRooks, &Board::blackKnights, &Board::blackBishops,
     &Board::blackQueens},
};
constexpr BoardField colourFields[2] = {&Board::whitePieces, &Board::blackPieces};

}  // namespace boardDetail

// Side accessors.
inline Bitboard pieces(const Board& b, int side, int type) {
    return b.*boardDetail::pieceFields[side][type];
}
inline Bitboard colourSet(const Board& b, int side) {
    return b.*boardDetail::colourFields[side];
}
inline int kingSquare(const Board& b, int side) {
    return side == White ? b.whiteKing : b.blackKing;
}

namespace boardDetail {

// Castling rights that survive a move from or onto each square. Applied whatever the colour
// of the mover: while a right stands, its king and rook are on their home squares, so only
// they can leave those squares and only an enemy piece can arrive there.
struct CastleKeepTable {
    int keep[64];
};
constexpr CastleKeepTable makeCastleKeepTable() {
    CastleKeepTable t{};
    for (int& k : t.keep)
        k = 15;
    t.keep[A1] = 15 & ~WhiteQueenSide;
    t.keep[H1] = 15 & ~WhiteKingSide;
    t.keep[E1] = 15 & ~(WhiteKingSide | WhiteQueenSide);
    t.keep[A8] = 15 & ~BlackQueenSide;
    t.keep[H8] = 15 & ~BlackKingSide;
    t.keep[E8] = 15 & ~(BlackKingSide | BlackQueenSide);
    return t;
}
inline constexpr CastleKeepTable castleKeep = makeCastleKeepTable();
// The squares whose table entry is not 15.
constexpr Bitboard CastlingSquares = Bitboard(1) << A1 | Bitboard(1) << E1 | Bitboard(1) << H1 |
                                     Bitboard(1) << A8 | Bitboard(1) << E8 | Bitboard(1) << H8;

// ---------------------------------------------------------------------------------------------
// Side-fixed access: with the side a template argument every field is a constant offset.

template <int Side>
constexpr int pieceCode(int type) {
    return Side == White ? type : -type;
}
template <int Side>
constexpr int typeOfOwn(int code) {
    return Side == White ? code : -code;
}

template <int Side>
inline Bitboard& colourBits(Board& b) {
    return b.*colourFields[Side];
}
template <int Side>
inline Bitboard& pieceBits(Board& b, int type) {
    return b.*pieceFields[Side][type];
}
template <int Side>
inline std::int32_t& kingOf(Board& b) {
    return Side == White ? b.whiteKing : b.blackKing;
}
template <int Side>
inline std::int32_t& materialOf(Board& b) {
    return Side == White ? b.whiteMaterial : b.blackMaterial;
}

// ---------------------------------------------------------------------------------------------
// Keys and the undo record

inline std::uint64_t squareKey(int sq, int code) {
    return pieceSquareKeys[sq][code + 6];
}
// Key change of a square whose content goes from `before` to `after`.
inline std::uint64_t squareKeyChange(int sq, int before, int after) {
    return squareKey(sq, before) ^ squareKey(sq, after);
}

inline std::uint64_t packState(int epSquare, int captured, int castling) {
    return static_cast<std::uint8_t>(epSquare) |
           (static_cast<std::uint64_t>(static_cast<std::uint8_t>(captured)) << 8) |
           (static_cast<std::uint64_t>(castling & 0xFF) << 16);
}
inline int unpackEp(std::uint64_t s) {
    return static_cast<std::int8_t>(s & 0xFF);
}
inline int unpackCaptured(std::uint64_t s) {
    return static_cast<std::int8_t>((s >> 8) & 0xFF);
}
inline int unpackCastling(std::uint64_t s) {
    return static_cast<int>((s >> 16) & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// Make and unmake helpers

// A captured piece leaves its bitboards, colour set and its side's material; kings have
// neither bitboard nor units, so a (never legal) king capture keeps the sums intact.
template <int Them>
inline void removeCaptured(Board& b, int sq, int code) {
    const int type = typeOfOwn<Them>(code);
    colourBits<Them>(b) ^= squareMask[sq];
    if (type != King) {
        pieceBits<Them>(b, type) ^= squareMask[sq];
        materialOf<Them>(b) -= pieceUnits[type];
    }
}
template <int Them>
inline void restoreCaptured(Board& b, int sq, int code) {
    const int type = typeOfOwn<Them>(code);
    colourBits<Them>(b) ^= squareMask[sq];
    if (type != King) {
        pieceBits<Them>(b, type) ^= squareMask[sq];
        materialOf<Them>(b) += pieceUnits[type];
    }
}

// The pawn leaves its bitboard and the promoted piece enters its own; answers the new code.
template <int Us>
inline int promotePawn(Board& b, int from, int to, int promotion) {
    const int newType = promotionPiece[promotion];
    pieceBits<Us>(b, Pawn) ^= squareMask[from];
    pieceBits<Us>(b, newType) ^= squareMask[to];
    materialOf<Us>(b) += pieceUnits[newType] - 1;
    return pieceCode<Us>(newType);
}
template <int Us>
inline int unpromotePawn(Board& b, int from, int to, int promotion) {
    const int newType = promotionPiece[promotion];
    pieceBits<Us>(b, Pawn) ^= squareMask[from];
    pieceBits<Us>(b, newType) ^= squareMask[to];
    materialOf<Us>(b) -= pieceUnits[newType] - 1;
    return pieceCode<Us>(Pawn);
}

// The enemy pawn behind the target square; answers its code for the undo record.
template <int Us>
inline int captureEnPassant(Board& b, int to, std::uint64_t& key) {
    constexpr int Them       = opposite(Us);
    constexpr int pawn       = pieceCode<Them>(Pawn);
    const int     pawnSquare = Us == White ? to + 8 : to - 8;
    b.squares[pawnSquare]    = Empty;
    removeCaptured<Them>(b, pawnSquare, pawn);
    b.occupiedFiles &= filesClearMask[pawnSquare];
    b.occupiedDiagA1H8 &= diagA1H8ClearMask[pawnSquare];
    b.occupiedDiagA8H1 &= diagA8H1ClearMask[pawnSquare];
    key ^= squareKeyChange(pawnSquare, pawn, Empty);
    return pawn;
}
template <int Us>
inline void uncaptureEnPassant(Board& b, int to, int captured) {
    const int pawnSquare  = Us == White ? to + 8 : to - 8;
    b.squares[to]         = Empty;
    b.squares[pawnSquare] = static_cast<std::int8_t>(captured);
    restoreCaptured<opposite(Us)>(b, pawnSquare, captured);
}

template <int Us>
struct CastleGeometry {
    int rookFrom, rookTo, rotation;
    CastleGeometry(int from, int to)
        : rookFrom(to > from ? from + 3 : from - 4),
          rookTo(to > from ? from + 1 : from - 1),
          rotation((Us == White ? 0 : 2) + (to > from ? 0 : 1)) {}
};

template <int Us>
inline void makeCastling(Board& b, int from, int to, std::uint64_t& key) {
    constexpr int            king = pieceCode<Us>(King), rook = pieceCode<Us>(Rook);
    const CastleGeometry<Us> g(from, to);
    b.castling &= Us == White ? (BlackKingSide | BlackQueenSide) : (WhiteKingSide | WhiteQueenSide);
    b.squares[from]         = Empty;
    b.squares[g.rookFrom]   = Empty;
    b.squares[to]           = static_cast<std::int8_t>(king);
    b.squares[g.rookTo]     = static_cast<std::int8_t>(rook);
    kingOf<Us>(b)           = to;
    const Bitboard rookPath = squareMask[g.rookFrom] | squareMask[g.rookTo];
    const Bitboard changed  = rookPath | squareMask[from] | squareMask[to];
    pieceBits<Us>(b, Rook) ^= rookPath;
    colourBits<Us>(b) ^= changed;
    b.occupied ^= changed;
    b.occupiedFiles ^= castleRotationMasks[0][g.rotation];
    b.occupiedDiagA1H8 ^= castleRotationMasks[1][g.rotation];
    b.occupiedDiagA8H1 ^= castleRotationMasks[2][g.rotation];
    key ^= squareKeyChange(from, king, Empty) ^ squareKeyChange(to, Empty, king) ^
           squareKeyChange(g.rookFrom, rook, Empty) ^ squareKeyChange(g.rookTo, Empty, rook);
}

template <int Us>
inline void unmakeCastling(Board& b, int from, int to) {
    const CastleGeometry<Us> g(from, to);
    b.squares[to]           = Empty;
    b.squares[g.rookTo]     = Empty;
    b.squares[from]         = static_cast<std::int8_t>(pieceCode<Us>(King));
    b.squares[g.rookFrom]   = static_cast<std::int8_t>(pieceCode<Us>(Rook));
    kingOf<Us>(b)           = from;
    const Bitboard rookPath = squareMask[g.rookFrom] | squareMask[g.rookTo];
    const Bitboard changed  = rookPath | squareMask[from] | squareMask[to];
    pieceBits<Us>(b, Rook) ^= rookPath;
    colourBits<Us>(b) ^= changed;
    b.occupied ^= changed;
}

// ---------------------------------------------------------------------------------------------
// Make and unmake: every field of the Board is updated incrementally; the rotated boards and
// the key come back wholesale from the undo record. The move must come from a generator, and
// a castling must have passed castlingIsLegal. Each kind of move has its own expansion, so a
// plain move pays for one test of the rare kinds.

enum class MoveKind { Plain, Promotion, EnPassant };

// Neither promotion nor special flag: the common case.
constexpr bool moveIsPlain(Move m) {
    return (static_cast<std::uint16_t>(m) & 0xF000) == 0;
}

// Saves the undo fields and the key, clears en passant and passes the move. Board fields
// are read into locals once, since the record may alias the board as far as the compiler
// knows; the key and state are stored at the end of each path, apart from the rotated
// boards: compilers otherwise pair the old key with a rotated board in one wide load that
// straddles fields the last unmake stored apart, a store-forwarding stall on every move.
struct SavedState {
    int           epSquare, castling;
    std::uint64_t key;
    Bitboard      files, diagA1H8, diagA8H1;
};
template <int Us>
inline SavedState saveState(Board& b, UndoInfo& undo) {
    const SavedState saved{b.epSquare,      b.castling,         b.hashKey,
                           b.occupiedFiles, b.occupiedDiagA1H8, b.occupiedDiagA8H1};
    undo.occupiedFiles    = saved.files;
    undo.occupiedDiagA1H8 = saved.diagA1H8;
    undo.occupiedDiagA8H1 = saved.diagA8H1;
    b.epSquare            = -1;
    b.side                = opposite(Us);
    return saved;
}

template <int Us>
inline void makeCastlingMove(Board& b, Move move, UndoInfo& undo) {
    const SavedState saved = saveState<Us>(b, undo);
    std::uint64_t    key   = saved.key;
    makeCastling<Us>(b, moveFrom(move), moveTo(move), key);
    b.hashKey        = key ^ castleKeys[saved.castling] ^ castleKeys[b.castling];
    undo.hashKey     = saved.key;
    undo.packedState = packState(saved.epSquare, Empty, saved.castling);
}

template <int Us, MoveKind Kind>
inline void makeMoveOf(Board& b, Move move, UndoInfo& undo) {
    constexpr int    Them = opposite(Us);
    const int        from = moveFrom(move), to = moveTo(move);
    const SavedState saved = saveState<Us>(b, undo);

    // Move the piece, or replace the pawn by its promotion.
    const int      piece    = b.squares[from];
    const int      captured = b.squares[to];
    const Bitboard fromTo   = squareMask[from] | squareMask[to];
    int            placed   = piece;
    if constexpr (Kind == MoveKind::Promotion) {
        placed = promotePawn<Us>(b, from, to, movePromotion(move));
    } else {
        const int type = typeOfOwn<Us>(piece);
        if (type == King) {
            kingOf<Us>(b) = to;
        } else {
            pieceBits<Us>(b, type) ^= fromTo;
            // Pawns only move forward, so a double step is the one distance.
            if (Kind == MoveKind::Plain && type == Pawn &&
                (Us == White ? from - to : to - from) == 16)
                b.epSquare = (from + to) / 2;
        }
    }
    colourBits<Us>(b) ^= fromTo;
    b.squares[from] = Empty;
    b.squares[to]   = static_cast<std::int8_t>(placed);
    std::uint64_t key =
        saved.key ^ squareKeyChange(from, piece, Empty) ^ squareKeyChange(to, captured, placed);

    // Rotated boards: from empties, to fills.
    b.occupiedFiles    = (saved.files & filesClearMask[from]) | filesSetMask[to];
    b.occupiedDiagA1H8 = (saved.diagA1H8 & diagA1H8ClearMask[from]) | diagA1H8SetMask[to];
    b.occupiedDiagA8H1 = (saved.diagA8H1 & diagA8H1ClearMask[from]) | diagA8H1SetMask[to];

    // Captures, en passant included.
    int capturedCode = captured;
    if constexpr (Kind == MoveKind::EnPassant)
        capturedCode = captureEnPassant<Us>(b, to, key);
    else if (captured != Empty)
        removeCaptured<Them>(b, to, captured);

    // Castling rights, only for moves touching a king or rook home square; the key changes
    // only when the rights do.
    if (Kind != MoveKind::EnPassant && (fromTo & CastlingSquares)) {
        const int castling = saved.castling & castleKeep.keep[from] & castleKeep.keep[to];
        b.castling         = castling;
        key ^= castleKeys[saved.castling] ^ castleKeys[castling];
    }

    // Occupancy, key and undo.
    b.occupied       = b.whitePieces | b.blackPieces;
    b.hashKey        = key;
    undo.hashKey     = saved.key;
    undo.packedState = packState(saved.epSquare, capturedCode, saved.castling);
}

template <int Us>
[[gnu::always_inline]] inline void makeMoveFor(Board& b, Move move, UndoInfo& undo) {
    if (moveIsPlain(move))
        makeMoveOf<Us, MoveKind::Plain>(b, move, undo);
    else if (moveIsCastling(move))
        makeCastlingMove<Us>(b, move, undo);
    else if (movePromotion(move))
        makeMoveOf<Us, MoveKind::Promotion>(b, move, undo);
    else
        makeMoveOf<Us, MoveKind::EnPassant>(b, move, undo);
}

// Restores the saved fields and the side to move.
template <int Us>
inline void restoreState(Board& b, const UndoInfo& undo) {
    b.epSquare         = unpackEp(undo.packedState);
    b.castling         = unpackCastling(undo.packedState);
    b.occupiedFiles    = undo.occupiedFiles;
    b.occupiedDiagA1H8 = undo.occupiedDiagA1H8;
    b.occupiedDiagA8H1 = undo.occupiedDiagA8H1;
    b.hashKey          = undo.hashKey;
    b.side             = Us;
}

// Us is the side that made the move.
template <int Us, MoveKind Kind>
inline void unmakeMoveOf(Board& b, Move move, const UndoInfo& undo) {
    constexpr int Them = opposite(Us);
    const int     from = moveFrom(move), to = moveTo(move);
    restoreState<Us>(b, undo);

    // Move the piece back, or the pawn in place of its promotion.
    const int      placed   = b.squares[to];
    const int      captured = unpackCaptured(undo.packedState);
    const Bitboard fromTo   = squareMask[from] | squareMask[to];
    int            piece    = placed;
    if constexpr (Kind == MoveKind::Promotion) {
        piece = unpromotePawn<Us>(b, from, to, movePromotion(move));
    } else {
        const int type = typeOfOwn<Us>(placed);
        if (type == King)
            kingOf<Us>(b) = from;
        else
            pieceBits<Us>(b, type) ^= fromTo;
    }
    colourBits<Us>(b) ^= fromTo;
    b.squares[from] = static_cast<std::int8_t>(piece);

    // Put back the captured piece.
    if constexpr (Kind == MoveKind::EnPassant) {
        uncaptureEnPassant<Us>(b, to, captured);
    } else {
        b.squares[to] = static_cast<std::int8_t>(captured);
        if (captured != Empty)
            restoreCaptured<Them>(b, to, captured);
    }
    b.occupied = b.whitePieces | b.blackPieces;
}

template <int Us>
inline void unmakeMoveFor(Board& b, Move move, const UndoInfo& undo) {
    if (moveIsPlain(move)) {
        unmakeMoveOf<Us, MoveKind::Plain>(b, move, undo);
    } else if (moveIsCastling(move)) {
        restoreState<Us>(b, undo);
        unmakeCastling<Us>(b, moveFrom(move), moveTo(move));
    } else if (movePromotion(move)) {
        unmakeMoveOf<Us, MoveKind::Promotion>(b, move, undo);
    } else {
        unmakeMoveOf<Us, MoveKind::EnPassant>(b, move, undo);
    }
}

// ---------------------------------------------------------------------------------------------
// Check test

// The checker on one line through the king, from the attack set along it: the line's own
// slider type first, then a queen.
inline int lineChecker(Bitboard line, Bitboard sliders, Bitboard queens, int sliderCheck) {
    if (line & sliders)
        return sliderCheck;
    return (line & queens) ? QueenCheck : NoCheck;
}

template <int Side>
inline int inCheckFor(const Board& b) {
    constexpr int Them = opposite(Side);
    if (kingAttacks[b.whiteKing] & squareMask[b.blackKing])
        return AdjacentKings;
    const int king = Side == White ? b.whiteKing : b.blackKing;

    // Cheapest attackers first; each sliding line only when a suitable piece stands on it.
    if (Side == White ? rowOf(king) > 1 && (b.blackPawns & whitePawnAttacks[king])
                      : rowOf(king) < 6 && (b.whitePawns & blackPawnAttacks[king]))
        return PawnCheck;
    if (knightAttacks[king] & pieces(b, Them, Knight))
        return KnightCheck;

    const Bitboard rooks = pieces(b, Them, Rook), queens = pieces(b, Them, Queen);
    const Bitboard bishops = pieces(b, Them, Bishop);
    // Mostly no enemy slider shares a line with the king at all.
    if (!(((rooks | queens) & rookRays[king]) | ((bishops | queens) & bishopRays[king])))
        return NoCheck;
    if ((rooks | queens) & rowMask[rowOf(king)])
        if (const int checker = lineChecker(rankAttacksFrom(b, king), rooks, queens, RookCheck))
            return checker;
    if ((rooks | queens) & fileMask[fileOf(king)])
        if (const int checker = lineChecker(fileAttacksFrom(b, king), rooks, queens, RookCheck))
            return checker;
    if ((bishops | queens) & diagA1H8Mask[king])
        if (const int checker =
                lineChecker(diagA1H8AttacksFrom(b, king), bishops, queens, BishopCheck))
            return checker;
    if ((bishops | queens) & diagA8H1Mask[king])
        return lineChecker(diagA8H1AttacksFrom(b, king), bishops, queens, BishopCheck);
    return NoCheck;
}

}  // namespace boardDetail

// ---------------------------------------------------------------------------------------------
// The public entry points: the side becomes a template argument here only.

[[gnu::always_inline]] inline void makeMove(Board& board, Move move, UndoInfo& undo) {
    if (board.side == White)
        boardDetail::makeMoveFor<White>(board, move, undo);
    else
        boardDetail::makeMoveFor<Black>(board, move, undo);
    checkBoard(board, move);
}

// The side that made the move is the one not to move now.
[[gnu::always_inline]] inline void unmakeMove(Board& board, Move move, const UndoInfo& undo) {
    if (board.side == White)
        boardDetail::unmakeMoveFor<Black>(board, move, undo);
    else
        boardDetail::unmakeMoveFor<White>(board, move, undo);
    checkBoard(board, move);
}

[[gnu::always_inline]] inline int inCheck(const Board& board, int side) {
    return side == White ? boardDetail::inCheckFor<White>(board)
                         : boardDetail::inCheckFor<Black>(board);
}

inline Bitboard pinLines(const Board& board, int side) {
    const int      king    = kingSquare(board, side);
    const int      them    = opposite(side);
    const Bitboard queens  = pieces(board, them, Queen);
    const Bitboard rooks   = pieces(board, them, Rook) | queens;
    const Bitboard bishops = pieces(board, them, Bishop) | queens;
    if (!((rooks & rookRays[king]) | (bishops & bishopRays[king])))
        return 0;
    const Bitboard rank = rowMask[rowOf(king)], file = fileMask[fileOf(king)];
    const Bitboard diagA1H8 = diagA1H8Mask[king], diagA8H1 = diagA8H1Mask[king];
    return (rooks & rank ? rank : 0) | (rooks & file ? file : 0) |
           (bishops & diagA1H8 ? diagA1H8 : 0) | (bishops & diagA8H1 ? diagA8H1 : 0);
}

inline void makeNullMove(Board& board, UndoInfo& undo) {
    undo.packedState = boardDetail::packState(board.epSquare, Empty, board.castling);
    board.epSquare   = -1;
    board.side       = opposite(board.side);
}

inline void unmakeNullMove(Board& board, const UndoInfo& undo) {
    board.epSquare = boardDetail::unpackEp(undo.packedState);
    board.side     = opposite(board.side);
}
