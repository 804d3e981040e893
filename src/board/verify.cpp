// The board consistency check: every field that make and unmake keep incrementally, recomputed
// from `squares` in one pass and compared, and the rules every reachable position obeys. The
// Debug and sanitizer builds assert it after each make and unmake; it costs O(64) per call.
#include <cstdlib>

#include "board/board_internal.h"

namespace {

// The right, the king's and the rook's home square, and the sign of the side's piece codes.
struct CastlingHome {
    int right, king, rook, sign;
};
constexpr CastlingHome castlingHomes[4] = {{WhiteKingSide, E1, H1, 1},
                                           {WhiteQueenSide, E1, A1, 1},
                                           {BlackKingSide, E8, H8, -1},
                                           {BlackQueenSide, E8, A8, -1}};

// The en-passant square, when set, is the one a pawn of the side not to move has just passed
// over on its double step: that pawn stands one row beyond it, its start square is empty.
const char* enPassantFault(const Board& board) {
    const int ep = board.epSquare;
    if (ep == -1)
        return nullptr;
    if (ep < 0 || ep > 63)
        return "en-passant square off the board";
    const int forward = board.side == White ? 8 : -8;  // from ep toward the pawn that passed
    const int pawn    = board.side == White ? -Pawn : Pawn;
    if (rowOf(ep) != (board.side == White ? 2 : 5))
        return "en-passant square on the wrong row for the side to move";
    if (board.squares[ep] != Empty || board.squares[ep - forward] != Empty)
        return "en-passant square or the double step's start square occupied";
    if (board.squares[ep + forward] != pawn)
        return "no enemy pawn beyond the en-passant square";
    return nullptr;
}

}  // namespace

const char* boardInconsistency(const Board& board) {
    if (board.side != White && board.side != Black)
        return "side to move neither White nor Black";
    if (board.castling < 0 || board.castling > 15)
        return "castling rights outside four bits";

    // One pass over the squares collects the squares of each piece code and the key; the rest
    // is derived from those sets. The pass has a single test per square, as every comparison
    // costs a call in the fuzzing builds.
    Bitboard      byCode[13] = {};  // index code + King; the empty squares at index King
    int           count[13]  = {};
    std::uint64_t key        = castleKeys[board.castling];
    for (int sq = 0; sq < 64; sq++) {
        const unsigned index = static_cast<unsigned>(board.squares[sq] + King);
        if (index > 2 * King)
            return "piece code out of range";
        key ^= pieceSquareKeys[sq][index];
        byCode[index] |= squareMask[sq];
        count[index]++;
    }
    const auto codeIndex = [](int side, int type) { return (side == White ? type : -type) + King; };
    const auto squaresOf = [&](int side, int type) { return byCode[codeIndex(side, type)]; };

    if (count[codeIndex(White, King)] != 1 || count[codeIndex(Black, King)] != 1)
        return "not exactly one king of each side";
    if (board.whiteKing != lowestBit(squaresOf(White, King)) ||
        board.blackKing != lowestBit(squaresOf(Black, King)))
        return "king square differs from the squares";
    if ((squaresOf(White, Pawn) | squaresOf(Black, Pawn)) & (rowMask[0] | rowMask[7]))
        return "pawn on the first or last rank";
    int material[2] = {};
    for (int side = White; side <= Black; side++) {
        Bitboard colour = squaresOf(side, King);
        for (int type = Pawn; type <= Queen; type++) {
            const Bitboard set = squaresOf(side, type);
            if (board.*pieceFields[side][type] != set)
                return "piece bitboard differs from the squares";
            colour |= set;
            material[side] += count[codeIndex(side, type)] * pieceUnits[type];
        }
        if (board.*colourFields[side] != colour)
            return "colour set differs from the squares";
    }
    const Bitboard occupied = ~byCode[King];
    if (board.occupied != occupied)
        return "occupied set differs from the squares";
    Bitboard files = 0, diagA1H8 = 0, diagA8H1 = 0;
    for (Bitboard rest = occupied; rest; rest &= rest - 1) {
        const int sq = lowestBit(rest);
        files |= Bitboard(1) << rot90Index[sq];
        diagA1H8 |= Bitboard(1) << diagA1H8Index[sq];
        diagA8H1 |= Bitboard(1) << diagA8H1Index[sq];
    }
    if (board.occupiedFiles != files || board.occupiedDiagA1H8 != diagA1H8 ||
        board.occupiedDiagA8H1 != diagA8H1)
        return "rotated board differs from the occupied set";
    if (board.whiteMaterial != material[White] || board.blackMaterial != material[Black])
        return "material differs from the pieces";
    if (board.hashKey != key)
        return "key differs from its recomputation";

    // Make drops a right only when its king or rook leaves home or a piece lands there, so a
    // right that stands has both at home.
    for (const CastlingHome& home : castlingHomes)
        if ((board.castling & home.right) && (board.squares[home.king] != home.sign * King ||
                                              board.squares[home.rook] != home.sign * Rook))
            return "castling right without its king and rook at home";
    return enPassantFault(board);
}

bool isBoardConsistent(const Board& board) {
    return boardInconsistency(board) == nullptr;
}

void failBoardCheck(const char* fault, const Board& board, Move move, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: board check failed: %s\nmove: ", file, line, fault);
    if (move == NoMove)
        std::fputs("none", stderr);
    else
        moveToText(move, 0, stderr);
    // FEN letters exist only for the piece codes; a board with others shows its codes.
    bool codesValid = true;
    for (int code : board.squares)
        codesValid &= code >= -King && code <= King;
    if (codesValid) {
        char fen[FenBufferSize];
        boardToFen(board, fen);
        std::fprintf(stderr, "\nposition: %s\n", fen);
    } else {
        std::fputs("\nsquares:", stderr);
        for (int code : board.squares)
            std::fprintf(stderr, " %d", code);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    std::abort();
}
