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

namespace {

// The capture sequence on one square after the first capture: the attackers left, and the
// side whose turn it is to recapture.
struct Exchange {
    const Board& board;
    int          to;
    Bitboard     straight, diagonal, onLines, attackers;
    int          side;

    // contested is false when nothing of the other side could ever reach the target, directly
    // or through an x-ray: the first capture stands, and the attackers are left unset.
    Exchange(const Board& b, int from, int target, bool& contested) : board(b), to(target) {
        side = board.squares[from] > 0 ? Black : White;

        // The pieces next to the target that attack it, and the sliders anywhere on its lines.
        const Bitboard queens = board.whiteQueens | board.blackQueens;
        straight              = board.whiteRooks | board.blackRooks | queens;
        diagonal              = board.whiteBishops | board.blackBishops | queens;
        const Bitboard near =
            (blackPawnAttacks[to] & board.whitePawns) | (whitePawnAttacks[to] & board.blackPawns) |
            (knightAttacks[to] & (board.whiteKnights | board.blackKnights)) |
            (kingAttacks[to] & (squareMask[board.whiteKing] | squareMask[board.blackKing]));
        onLines   = (rookRays[to] & straight) | (bishopRays[to] & diagonal);
        contested = (near | onLines) & colourSet(board, side);
        if (!contested)
            return;

        // The attackers of the target; a slider's lines are looked up only when a slider of
        // that kind stands on them.
        attackers = near;
        if (rookRays[to] & straight)
            attackers |= rookAttacksFrom(board, to) & straight;
        if (bishopRays[to] & diagonal)
            attackers |= bishopAttacksFrom(board, to) & diagonal;
        attackers &= ~squareMask[from];

        // A vacated square hides a slider only when one stands on the target's lines.
        if (onLines)
            attackers = uncoveredBehind(board, attackers, from, to, straight, diagonal);
    }

    // The value of the side's least valuable attacker, the lowest square within a kind (pawn,
    // knight, bishop, rook, queen, and last the king), which then leaves the attackers and
    // passes the turn; -1 when the side has none.
    int recapture() {
        const Bitboard own = attackers & colourSet(board, side);
        if (!own)
            return -1;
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
        attackers &= ~squareMask[sq];
        if (onLines)
            attackers = uncoveredBehind(board, attackers, sq, to, straight, diagonal);
        side = opposite(side);
        return value;
    }
};

}  // namespace

int staticExchange(const Board& board, int from, int to, int promotion) {
    const int bonus   = promotion ? pieceUnits[promotion] - 1 : 0;
    int       balance = pieceUnits[std::abs(board.squares[to])];
    int  onTarget = promotion ? pieceUnits[promotion] : pieceUnits[std::abs(board.squares[from])];
    bool contested;
    Exchange exchange(board, from, to, contested);
    if (!contested)
        return balance + bonus;

    // The value is min(g0, max(g1, min(g2, ...))) over the balances g after each capture: the
    // last balance clamped into a window that the even balances close from above and the odd
    // ones from below. A balance beyond the window settles the value, so the recaptures after
    // it are never looked up (alpha-beta on the swap list).
    int low = -(1 << 30), high = balance;
    for (int depth = 1;; depth++) {
        const int value = exchange.recapture();
        if (value < 0)
            return std::min(std::max(balance, low), high) + bonus;
        if (depth & 1) {
            balance -= onTarget;
            if (balance >= high)
                return high + bonus;
            low = std::max(low, balance);
        } else {
            balance += onTarget;
            if (balance <= low)
                return low + bonus;
            high = std::min(high, balance);
        }
        onTarget = value;
    }
}
