// Making and unmaking moves in place. Every field of the Board is updated incrementally; the
// rotated boards and the key come back wholesale from the undo record.
#include "board/board_internal.h"

namespace {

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
constexpr CastleKeepTable castleKeep = makeCastleKeepTable();

inline std::int32_t& material(Board& b, int side) { return side == White ? b.whiteMaterial : b.blackMaterial; }
inline std::int32_t& kingOf(Board& b, int side) { return side == White ? b.whiteKing : b.blackKing; }

inline std::uint64_t packState(int epSquare, int captured, int castling) {
    return static_cast<std::uint8_t>(epSquare) | (static_cast<std::uint64_t>(static_cast<std::uint8_t>(captured)) << 8) |
           (static_cast<std::uint64_t>(castling & 0xFF) << 16);
}
inline int unpackEp(std::uint64_t s) { return static_cast<std::int8_t>(s & 0xFF); }
inline int unpackCaptured(std::uint64_t s) { return static_cast<std::int8_t>((s >> 8) & 0xFF); }
inline int unpackCastling(std::uint64_t s) { return static_cast<int>((s >> 16) & 0xFF); }

inline std::uint64_t squareKey(int sq, int code) { return pieceSquareKeys[sq][code + 6]; }

// A captured piece leaves its bitboards, colour set and its side's material; kings have
// neither bitboard nor units, so a (never legal) king capture keeps the sums intact.
template <int Them> inline void removeCaptured(Board& b, int sq, int code) {
    const int type = typeOfPiece(code);
    b.*colourFields[Them] ^= squareMask[sq];
    if (type != King) {
        b.*pieceFields[Them][type] ^= squareMask[sq];
        material(b, Them) -= pieceUnits[type];
    }
}
template <int Them> inline void restoreCaptured(Board& b, int sq, int code) {
    const int type = typeOfPiece(code);
    b.*colourFields[Them] ^= squareMask[sq];
    if (type != King) {
        b.*pieceFields[Them][type] ^= squareMask[sq];
        material(b, Them) += pieceUnits[type];
    }
}

template <int Us> struct CastleGeometry {
    int rookFrom, rookTo, rotation;
    CastleGeometry(int from, int to)
        : rookFrom(to > from ? from + 3 : from - 4), rookTo(to > from ? from + 1 : from - 1),
          rotation((Us == White ? 0 : 2) + (to > from ? 0 : 1)) {}
};

template <int Us> void makeCastling(Board& b, int from, int to, std::uint64_t& key) {
    constexpr int            sign = Us == White ? 1 : -1;
    const CastleGeometry<Us> g(from, to);
    b.castling &= Us == White ? (BlackKingSide | BlackQueenSide) : (WhiteKingSide | WhiteQueenSide);
    b.squares[from]       = Empty;
    b.squares[g.rookFrom] = Empty;
    b.squares[to]         = static_cast<std::int8_t>(sign * King);
    b.squares[g.rookTo]   = static_cast<std::int8_t>(sign * Rook);
    kingOf(b, Us)         = to;
    const Bitboard rookPath = squareMask[g.rookFrom] | squareMask[g.rookTo];
    const Bitboard changed  = rookPath | squareMask[from] | squareMask[to];
    b.*pieceFields[Us][Rook] ^= rookPath;
    b.*colourFields[Us] ^= changed;
    b.occupied ^= changed;
    b.occupiedFiles ^= castleRotationMasks[0][g.rotation];
    b.occupiedDiagA1H8 ^= castleRotationMasks[1][g.rotation];
    b.occupiedDiagA8H1 ^= castleRotationMasks[2][g.rotation];
    key ^= squareKey(from, sign * King) ^ squareKey(from, Empty) ^ squareKey(to, Empty) ^
           squareKey(to, sign * King) ^ squareKey(g.rookFrom, sign * Rook) ^ squareKey(g.rookFrom, Empty) ^
           squareKey(g.rookTo, Empty) ^ squareKey(g.rookTo, sign * Rook);
}

template <int Us> void unmakeCastling(Board& b, int from, int to) {
    constexpr int            sign = Us == White ? 1 : -1;
    const CastleGeometry<Us> g(from, to);
    b.squares[to]         = Empty;
    b.squares[g.rookTo]   = Empty;
    b.squares[from]       = static_cast<std::int8_t>(sign * King);
    b.squares[g.rookFrom] = static_cast<std::int8_t>(sign * Rook);
    kingOf(b, Us)         = from;
    const Bitboard rookPath = squareMask[g.rookFrom] | squareMask[g.rookTo];
    const Bitboard changed  = rookPath | squareMask[from] | squareMask[to];
    b.*pieceFields[Us][Rook] ^= rookPath;
    b.*colourFields[Us] ^= changed;
    b.occupied ^= changed;
}

template <int Us> void makeMoveFor(Board& b, Move move, UndoInfo& undo) {
    constexpr int Them = opposite(Us);
    constexpr int sign = Us == White ? 1 : -1;
    const int     from = moveFrom(move), to = moveTo(move);

    // Save undo, clear en passant, pass the move.
    const int oldEp = b.epSquare, oldCastling = b.castling;
    undo.occupiedFiles    = b.occupiedFiles;
    undo.occupiedDiagA1H8 = b.occupiedDiagA1H8;
    undo.occupiedDiagA8H1 = b.occupiedDiagA8H1;
    undo.hashKey          = b.hashKey;
    std::uint64_t key     = b.hashKey ^ castleKeys[oldCastling];
    b.epSquare            = -1;
    b.side                = Them;

    if (moveIsCastling(move)) {
        makeCastling<Us>(b, from, to, key);
        undo.packedState = packState(oldEp, Empty, oldCastling);
        b.hashKey        = key ^ castleKeys[b.castling];
        return;
    }

    // Move the piece, or replace the pawn by its promotion.
    const int      piece    = b.squares[from];
    const int      captured = b.squares[to];
    const int      type     = typeOfPiece(piece);
    const Bitboard fromTo   = squareMask[from] | squareMask[to];
    int            placed   = piece;
    if (const int promotion = movePromotion(move)) {
        const int newType = promotionPiece[promotion];
        placed            = sign * newType;
        b.*pieceFields[Us][Pawn] ^= squareMask[from];
        b.*pieceFields[Us][newType] ^= squareMask[to];
        material(b, Us) += pieceUnits[newType] - 1;
    } else if (type == King) {
        kingOf(b, Us) = to;
    } else {
        b.*pieceFields[Us][type] ^= fromTo;
        if (type == Pawn && (from - to == 16 || to - from == 16))
            b.epSquare = (from + to) / 2;
    }
    b.*colourFields[Us] ^= fromTo;
    b.squares[from] = Empty;
    b.squares[to]   = static_cast<std::int8_t>(placed);

    // Captures, en passant included.
    int capturedCode = captured;
    if (captured != Empty) {
        removeCaptured<Them>(b, to, captured);
    } else if (moveIsSpecial(move)) {
        const int pawnSquare = Us == White ? to + 8 : to - 8;
        capturedCode         = -sign * Pawn;
        b.squares[pawnSquare] = Empty;
        removeCaptured<Them>(b, pawnSquare, capturedCode);
        b.occupiedFiles &= filesClearMask[pawnSquare];
        b.occupiedDiagA1H8 &= diagA1H8ClearMask[pawnSquare];
        b.occupiedDiagA8H1 &= diagA8H1ClearMask[pawnSquare];
        key ^= squareKey(pawnSquare, capturedCode) ^ squareKey(pawnSquare, Empty);
    }

    // Castling rights, occupancy, rotated boards and key.
    b.castling &= castleKeep.keep[from] & castleKeep.keep[to];
    b.occupied         = b.whitePieces | b.blackPieces;
    b.occupiedFiles    = (b.occupiedFiles & filesClearMask[from]) | filesSetMask[to];
    b.occupiedDiagA1H8 = (b.occupiedDiagA1H8 & diagA1H8ClearMask[from]) | diagA1H8SetMask[to];
    b.occupiedDiagA8H1 = (b.occupiedDiagA8H1 & diagA8H1ClearMask[from]) | diagA8H1SetMask[to];
    key ^= squareKey(from, piece) ^ squareKey(from, Empty) ^ squareKey(to, captured) ^ squareKey(to, placed);
    b.hashKey        = key ^ castleKeys[b.castling];
    undo.packedState = packState(oldEp, capturedCode, oldCastling);
}

template <int Us> void unmakeMoveFor(Board& b, Move move, const UndoInfo& undo) {
    constexpr int Them = opposite(Us);
    constexpr int sign = Us == White ? 1 : -1;
    const int     from = moveFrom(move), to = moveTo(move);

    b.epSquare         = unpackEp(undo.packedState);
    b.castling         = unpackCastling(undo.packedState);
    b.occupiedFiles    = undo.occupiedFiles;
    b.occupiedDiagA1H8 = undo.occupiedDiagA1H8;
    b.occupiedDiagA8H1 = undo.occupiedDiagA8H1;
    b.hashKey          = undo.hashKey;
    b.side             = Us;

    if (moveIsCastling(move)) {
        unmakeCastling<Us>(b, from, to);
        return;
    }

    const int      placed   = b.squares[to];
    const int      captured = unpackCaptured(undo.packedState);
    const Bitboard fromTo   = squareMask[from] | squareMask[to];
    int            piece    = placed;
    if (const int promotion = movePromotion(move)) {
        const int newType = promotionPiece[promotion];
        piece             = sign * Pawn;
        b.*pieceFields[Us][Pawn] ^= squareMask[from];
        b.*pieceFields[Us][newType] ^= squareMask[to];
        material(b, Us) -= pieceUnits[newType] - 1;
    } else if (typeOfPiece(placed) == King) {
        kingOf(b, Us) = from;
    } else {
        b.*pieceFields[Us][typeOfPiece(placed)] ^= fromTo;
    }
    b.*colourFields[Us] ^= fromTo;
    b.squares[from] = static_cast<std::int8_t>(piece);

    if (moveIsSpecial(move)) {
        const int pawnSquare  = Us == White ? to + 8 : to - 8;
        b.squares[to]         = Empty;
        b.squares[pawnSquare] = static_cast<std::int8_t>(captured);
        restoreCaptured<Them>(b, pawnSquare, captured);
    } else {
        b.squares[to] = static_cast<std::int8_t>(captured);
        if (captured != Empty)
            restoreCaptured<Them>(b, to, captured);
    }
    b.occupied = b.whitePieces | b.blackPieces;
}

}  // namespace

void makeMove(Board& board, Move move, UndoInfo& undo) {
    if (board.side == White)
        makeMoveFor<White>(board, move, undo);
    else
        makeMoveFor<Black>(board, move, undo);
}

void unmakeMove(Board& board, Move move, const UndoInfo& undo) {
    if (board.side == White)
        unmakeMoveFor<Black>(board, move, undo);
    else
        unmakeMoveFor<White>(board, move, undo);
}
