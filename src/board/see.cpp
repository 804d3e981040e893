// The attackers of a square and static exchange evaluation: the material outcome of a capture
// sequence on one square.
#include <algorithm>
#include <cstdlib>

#include "board/board.h"

namespace {

// The least valuable attacker of the side, pawn, knight, bishop, rook, queen, king (the lowest
// square within a kind); -1 if none.
int cheapestAttacker(const Board& board, Bitboard attackers, int side) {
    const bool     white    = side == White;
    const Bitboard kinds[6] = {
        white ? board.whitePawns : board.blackPawns,
        white ? board.whiteKnights : board.blackKnights,
        white ? board.whiteBishops : board.blackBishops,
        white ? board.whiteRooks : board.blackRooks,
        white ? board.whiteQueens : board.blackQueens,
        squareMask[white ? board.whiteKing : board.blackKing],
    };
    for (const Bitboard kind : kinds)
        if (attackers & kind)
            return __builtin_ctzll(attackers & kind);
    return -1;
}

}  // namespace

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

// The first piece behind vacated, seen from target, joins the attackers when it is a slider
// that moves along that line. Square numbers grow or shrink steadily along any line, so the
// squares beyond vacated are those on its side of it.
Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target) {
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

int staticExchange(const Board& board, int from, int to, int promotion) {
    int gain[40];
    int depth    = 0;
    gain[0]      = pieceUnits[std::abs(board.squares[to])];
    int onTarget = promotion ? pieceUnits[promotion] : pieceUnits[std::abs(board.squares[from])];

    Bitboard attackers = attackersOf(board, to) & ~squareMask[from];
    attackers          = addXrayAttacker(board, attackers, from, to);
    int side           = board.squares[from] > 0 ? Black : White;

    for (;;) {
        const int sq = cheapestAttacker(board, attackers, side);
        if (sq < 0)
            break;
        depth++;
        gain[depth] = (depth & 1) ? gain[depth - 1] - onTarget : gain[depth - 1] + onTarget;
        onTarget    = pieceUnits[std::abs(board.squares[sq])];
        attackers &= ~squareMask[sq];
        attackers = addXrayAttacker(board, attackers, sq, to);
        side      = opposite(side);
    }
    for (int k = depth; k >= 1; k--)
        gain[k - 1] = (k & 1) ? std::min(gain[k - 1], gain[k]) : std::max(gain[k - 1], gain[k]);
    return gain[0] + (promotion ? pieceUnits[promotion] - 1 : 0);
}
