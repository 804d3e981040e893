// The attackers of a square and static exchange evaluation: the material outcome of a capture
// sequence on one square.
#include <algorithm>
#include <cstdlib>

#include "board/board.h"

Bitboard attackersOf(const Board& board, int sq) {
    Bitboard attackers =
        (blackPawnAttacks[sq] & board.whitePawns) | (whitePawnAttacks[sq] & board.blackPawns);
    attackers |= knightAttacks[sq] & (board.whiteKnights | board.blackKnights);
    attackers |= kingAttacks[sq] & (squareMask[board.whiteKing] | squareMask[board.blackKing]);
    attackers |= rookAttacksFrom(board, sq) &
                 (board.whiteRooks | board.blackRooks | board.whiteQueens | board.blackQueens);
    attackers |= bishopAttacksFrom(board, sq) &
                 (board.whiteBishops | board.blackBishops | board.whiteQueens | board.blackQueens);
    return attackers;
}

namespace {

// The first piece behind vacated, seen from target, joins the attackers when it is a slider
// that moves along that line. Square numbers grow or shrink steadily along any line, so the
// squares beyond vacated are those on its side of it.
inline Bitboard xrayAttacker(const Board& board, Bitboard attackers, int vacated, int target) {
    if (vacated == target)
        return attackers;
    Bitboard line, sliders;
    if (rowOf(vacated) == rowOf(target)) {
        line    = rankAttacksFrom(board, vacated);
        sliders = board.whiteRooks | board.blackRooks;
    } else if (fileOf(vacated) == fileOf(target)) {
        line    = fileAttacksFrom(board, vacated);
        sliders = board.whiteRooks | board.blackRooks;
    } else if (diagA1H8Mask[vacated] & squareMask[target]) {
        line    = diagA1H8AttacksFrom(board, vacated);
        sliders = board.whiteBishops | board.blackBishops;
    } else if (diagA8H1Mask[vacated] & squareMask[target]) {
        line    = diagA8H1AttacksFrom(board, vacated);
        sliders = board.whiteBishops | board.blackBishops;
    } else {
        return attackers;
    }
    const Bitboard below  = squareMask[vacated] - 1;
    const Bitboard beyond = line & board.occupied & (target < vacated ? ~below : below);
    return attackers | (beyond & (sliders | board.whiteQueens | board.blackQueens));
}

}  // namespace

Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target) {
    return xrayAttacker(board, attackers, vacated, target);
}

namespace {

// The piece uncovered behind `vacated` on its line from the target, added to the attackers when
// it is a slider moving along that line: the first occupied square beyond it, the lowest for
// the directions that raise the square number, else the highest. Even directions are ranks
// and files.
inline Bitboard uncoveredBehind(const Board& board, Bitboard attackers, int vacated, int target,
                                Bitboard straight, Bitboard diagonal) {
    const int d = directionTo[target][vacated];
    if (d < 0)
        return attackers;
    const Bitboard beyond = raysBeyond[d][vacated] & board.occupied;
    if (!beyond)
        return attackers;
    const int first = d < 4 ? __builtin_ctzll(beyond) : 63 - __builtin_clzll(beyond);
    return attackers | (squareMask[first] & (d & 1 ? diagonal : straight));
}

}  // namespace

int staticExchange(const Board& board, int from, int to, int promotion) {
    const int bonus = promotion ? pieceUnits[promotion] - 1 : 0;
    int       gain[40];
    int       depth = 0;
    gain[0]         = pieceUnits[std::abs(board.squares[to])];
    int onTarget    = promotion ? pieceUnits[promotion] : pieceUnits[std::abs(board.squares[from])];
    int side        = board.squares[from] > 0 ? Black : White;

    // The pieces next to the target that attack it, and the sliders anywhere on its lines.
    const Bitboard queens   = board.whiteQueens | board.blackQueens;
    const Bitboard straight = board.whiteRooks | board.blackRooks | queens;
    const Bitboard diagonal = board.whiteBishops | board.blackBishops | queens;
    const Bitboard near =
        (blackPawnAttacks[to] & board.whitePawns) | (whitePawnAttacks[to] & board.blackPawns) |
        (knightAttacks[to] & (board.whiteKnights | board.blackKnights)) |
        (kingAttacks[to] & (squareMask[board.whiteKing] | squareMask[board.blackKing]));
    const Bitboard onLines = (rookRays[to] & straight) | (bishopRays[to] & diagonal);

    // Nothing of the other side that could ever reach the target, directly or through an
    // x-ray: the first capture stands.
    if (!((near | onLines) & colourSet(board, side)))
        return gain[0] + bonus;

    // The attackers of the target; a slider's lines are looked up only when a slider of that
    // kind stands on them.
    Bitboard attackers = near;
    if (rookRays[to] & straight)
        attackers |= rookAttacksFrom(board, to) & straight;
    if (bishopRays[to] & diagonal)
        attackers |= bishopAttacksFrom(board, to) & diagonal;
    attackers &= ~squareMask[from];

    // A vacated square hides a slider only when one stands on the target's lines.
    if (onLines)
        attackers = uncoveredBehind(board, attackers, from, to, straight, diagonal);

    for (;;) {
        // The least valuable attacker, the lowest square within a kind: pawn, knight, bishop,
        // rook, queen, and last the king.
        const Bitboard own = attackers & colourSet(board, side);
        if (!own)
            break;
        Bitboard kind;
        int      value;
        if ((kind = own & pieces(board, side, Pawn)))
            value = pieceUnits[Pawn];
        else if ((kind = own & pieces(board, side, Knight)))
            value = pieceUnits[Knight];
        else if ((kind = own & pieces(board, side, Bishop)))
            value = pieceUnits[Bishop];
        else if ((kind = own & pieces(board, side, Rook)))
            value = pieceUnits[Rook];
        else if ((kind = own & pieces(board, side, Queen)))
            value = pieceUnits[Queen];
        else
            value = pieceUnits[King], kind = own;
        const int sq = __builtin_ctzll(kind);
        depth++;
        gain[depth] = (depth & 1) ? gain[depth - 1] - onTarget : gain[depth - 1] + onTarget;
        onTarget    = value;
        attackers &= ~squareMask[sq];
        if (onLines)
            attackers = uncoveredBehind(board, attackers, sq, to, straight, diagonal);
        side = opposite(side);
    }
    for (int k = depth; k >= 1; k--)
        gain[k - 1] = (k & 1) ? std::min(gain[k - 1], gain[k]) : std::max(gain[k - 1], gain[k]);
    return gain[0] + bonus;
}
