// Static exchange evaluation: the material outcome of a capture sequence on one square.
#include <algorithm>
#include <cstdlib>

#include "eval/eval.h"
#include "search/search.h"

namespace {

// Works out what a capture nets when both sides keep retaking on one square with their cheapest
// piece. staticExchange never changes the board: it takes each used attacker out of a bitboard,
// and addXrayAttacker puts in any slider uncovered behind it. When a side has no attacker left,
// the running balances are folded back to the first capture, giving each side the choice of
// stopping earlier.
int sign(int x) {
    return (x > 0) - (x < 0);
}

bool isSlider(int type, bool straight) {
    return type == Queen || type == (straight ? Rook : Bishop);
}

// The least valuable attacker of the side, pawn, knight, bishop, rook, queen, king; -1 if none.
int cheapestAttacker(const Board& board, Bitboard attackers, int side) {
    static constexpr int order[6] = {Pawn, Knight, Bishop, Rook, Queen, King};
    const int            colour   = side == White ? 1 : -1;
    for (int type : order) {
        for (Bitboard set = attackers; set; set &= set - 1) {
            const int sq = lowestBit(set);
            if (board.squares[sq] == colour * type)
                return sq;
        }
    }
    return -1;
}

}  // namespace

// Walks from the vacated square away from the target and adds the first piece met if it slides
// along that line, whatever its colour; cheapestAttacker sorts out the sides. With target e8 and
// e4 vacated, a queen on e1 joins if e3 and e2 are empty. A square not in line with the target, as
// after a knight's capture, uncovers nothing.
Bitboard addXrayAttacker(const Board& board, Bitboard attackers, int vacated, int target) {
    const int  rowStep  = sign(rowOf(vacated) - rowOf(target));
    const int  fileStep = sign(fileOf(vacated) - fileOf(target));
    const int  rowGap   = rowOf(vacated) - rowOf(target);
    const int  fileGap  = fileOf(vacated) - fileOf(target);
    const bool straight = rowGap == 0 || fileGap == 0;
    if (vacated == target || (!straight && rowGap != fileGap && rowGap != -fileGap))
        return attackers;

    int row = rowOf(vacated) + rowStep, file = fileOf(vacated) + fileStep;
    for (; row >= 0 && row < 8 && file >= 0 && file < 8; row += rowStep, file += fileStep) {
        const int sq    = row * 8 + file;
        const int piece = board.squares[sq];
        if (piece == Empty)
            continue;
        if (isSlider(piece < 0 ? -piece : piece, straight))
            attackers |= squareMask[sq];
        break;
    }
    return attackers;
}

int staticExchange(const Board& board, int from, int to, int promotion) {
    // Each capture uses up a different piece, so 40 entries are enough for a full board.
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
        // Balances are kept from the first mover's view, so odd depths, the opponent's captures,
        // subtract.
        gain[depth] = (depth & 1) ? gain[depth - 1] - onTarget : gain[depth - 1] + onTarget;
        onTarget    = pieceUnits[std::abs(board.squares[sq])];
        attackers &= ~squareMask[sq];
        attackers = addXrayAttacker(board, attackers, sq, to);
        side      = opposite(side);
    }
    // The opponent picks the minimum and the mover the maximum. If a pawn were 1 and a rook 5,
    // rook takes a pawn guarded by a pawn gives 1, then 1 - 5 = -4, and the result is -4.
    for (int k = depth; k >= 1; k--)
        gain[k - 1] = (k & 1) ? std::min(gain[k - 1], gain[k]) : std::max(gain[k - 1], gain[k]);
    return gain[0] + (promotion ? pieceUnits[promotion] - 1 : 0);
}
