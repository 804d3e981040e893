// The evaluation driver: tables, game stage, material and piece-square values, the space term,
// the attack counts, the draw and cannot-win rules and the final scalings.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "eval/eval_internal.h"

// Scores a position from White's view in two passes and caches both results by position. After the
// draw and bare-king exits, evaluate takes the base score from the cache or from basePass and
// returns it early when it lies far enough outside the caller's window; otherwise fullPass adds
// the costlier terms. The passes share the thread-local values here and the stage and piece counts
// stored on the board, so fullPass must directly follow basePass for the same board on the same
// thread. initEval has to build the tables before the first evaluation and again after a parameter
// change, which also makes cached scores stale.
thread_local int      baseScore        = 0;
thread_local int      pawnCount        = 0;
thread_local Bitboard passedPawns      = 0;
thread_local Bitboard unstoppablePawns = 0;
thread_local bool     whiteCanWin      = true;
thread_local bool     blackCanWin      = true;

// Not cleared between evaluations: attackMapsBuilt and attackCountsBuilt tell whether the contents
// belong to the present board.
thread_local AttackMaps attackMaps;

// Static storage zeroes it, so cacheVersion starts at 0 while parameterVersion starts at 1; the
// first evaluation that reaches the cache therefore clears it.
EvalState standaloneEval;

namespace {

// Raised whenever the parameters change: a cache holding scores of another version is stale.
std::uint32_t parameterVersion = 1;

}  // namespace

int         stageTable[MaxStageMaterial + 1];
Bitboard    pawnSquarePlanes[6][PawnSquarePlanes];
int         pawnSquareBase = 100;  // as the all-zero table gives until initEval
TablePlanes spaceWonPlanes[6];
TablePlanes spaceDefendedPlanes[6];
int         kingDistanceTable[64][64];
int         pawnSquareTable[6][64];
int         pawnSquareHalf[6][64];
int         kingStageTables[6][64];
int         spaceWonTable[6][64];
int         spaceDefendedTable[6][64];

// clang-format off
const int knightSquareTable[64] = {
    -20, -10,  -7,  -5,  -5,  -7, -10, -20,
    -10,  -5,   2,   3,   3,   2,  -5, -10,
     -4,   5,   7,   7,   7,   7,   5,  -4,
     -5,   6,   8,  10,  10,   8,   6,  -5,
     -6,   3,   8,  10,  10,   8,   3,  -6,
     -8,   0,   5,   8,   8,   5,   0,  -8,
    -10,  -8,   0,   1,   1,   0,  -8, -10,
    -20, -10, -10,  -8,  -8, -10, -10, -20,
};
// Like the other piece tables, laid out with the side's own eighth rank first; Black's squares go
// through relativeSquare before the lookup.
const int bishopSquareTable[64] = {
      2,   7,   7,   7,   7,   7,   7,   2,
      2,   4,   4,   4,   4,   4,   4,   2,
      4,   6,   7,   7,   7,   7,   6,   4,
      4,   6,   8,   8,   8,   8,   6,   4,
      0,   4,   6,   8,   8,   6,   4,   0,
      0,   4,   5,   6,   6,   5,   4,   0,
      0,   6,   5,   5,   5,   5,   6,   0,
     -8,  -8,  -6,  -6,  -6,  -6,  -8,  -8,
};
const int rookSquareTable[64] = {
      0,   1,   2,   4,   4,   2,   1,   0,
      3,   5,   7,   7,   7,   7,   5,   3,
      3,   4,   5,   6,   6,   5,   4,   3,
     -2,   0,   4,   5,   5,   4,   0,  -2,
     -4,  -2,   3,   4,   4,   3,  -2,  -4,
     -6,  -2,   3,   4,   4,   3,  -2,  -6,
     -6,  -2,   4,   4,   4,   4,  -2,  -6,
     -4,  -2,   2,   4,   4,   2,  -2,  -4,
};
// Not left-right symmetric on rank 6 (f6 3, c6 4).
const int queenSquareTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   2,   3,   4,   4,   3,   2,   0,
      0,   2,   4,   5,   5,   3,   2,   0,
      0,   2,   4,   8,   8,   4,   2,   0,
     -1,   0,   3,   6,   6,   3,   0,  -1,
     -1,   0,   2,   3,   3,   2,   0,  -1,
     -2,  -1,   0,   0,   0,   0,  -1,  -2,
     -3,  -2,  -1,   0,   0,  -1,  -2,  -3,
};

namespace {

// Whether attackMaps describe the board of the evaluation under way: the base pass builds
// the attack sets when a king-safety term needs them, the full pass otherwise; the counts
// only the full pass reads.
thread_local bool attackMapsBuilt = false;
// Means something only while attackMapsBuilt is true; buildAttackSets resets it because the counts
// still describe an earlier board.
thread_local bool attackCountsBuilt = false;

// Tests colours, not numbers: two bishops on the same colour, possible after a promotion, do not
// qualify.
bool bishopsOnBothColours(Bitboard bishops) {
    return (bishops & lightSquares) && (bishops & darkSquares);
}


// The extremes -9 and 35 matter to the bit planes: with PawnSquareOffset added the values run from
// 0 to 44 and fit six bits. An entry below -9 or above 54 would break pawnSquareSum.
const int pawnBaseTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     24,  28,  32,  35,  35,  32,  28,  24,
      5,  10,  16,  25,  25,  16,  10,   5,
      4,   8,  14,  19,  19,  14,   8,   4,
      3,   5,   6,  12,  12,   6,   5,   3,
      2,   4,   3,   7,   7,   3,   4,   2,
      1,   2,   3,  -8,  -9,   3,   2,   1,
      0,   0,   0,   0,   0,   0,   0,   0,
};
// Symmetric both ways, so both kings read it unmirrored.
const int kingMiddleTable[64] = {
      5,   6,  -2,  -6,  -6,  -2,   6,   5,
     -8, -10, -14, -16, -16, -14, -10,  -8,
    -10, -15, -18, -20, -20, -18, -15, -10,
    -14, -20, -25, -30, -30, -25, -20, -14,
    -14, -20, -25, -30, -30, -25, -20, -14,
    -10, -15, -18, -20, -20, -18, -15, -10,
     -8, -10, -14, -16, -16, -14, -10,  -8,
      5,   6,  -2,  -6,  -6,  -2,   6,   5,
};

// Files away from a king on each file where a pawn majority is worth having.
const Bitboard farWingFiles[8] = {
    0xF8F8F8F8F8F8F8F8ull, 0xF0F0F0F0F0F0F0F0ull, 0xE0E0E0E0E0E0E0E0ull, 0xC1C1C1C1C1C1C1C1ull,
    0x8383838383838383ull, 0x0707070707070707ull, 0x0F0F0F0F0F0F0F0Full, 0x1F1F1F1F1F1F1F1Full,
};
// The row is the opponent's pieceClass and the column the number of pawns the side is short on
// those files, 0 to 8.
const int wingDeficitTable[3][9] = {
    {0, 18, 30, 40, 54, 67, 80, 90, 100},
    {0, 14, 26, 34, 46, 60, 75, 85, 95},
    {0, 10, 22, 30, 38, 53, 70, 80, 90},
};
// clang-format on

void initStageTables() {
    // The thresholds are tested from the top, so each total gets the first stage it reaches: 78
    // gives 0, 62 gives 2, 46 gives 4 and 22 gives 5.
    for (int total = 0; total <= MaxStageMaterial; total++)
        stageTable[total] = total >= 71   ? 0
                            : total >= 63 ? 1
                            : total >= 55 ? 2
                            : total >= 47 ? 3
                            : total >= 23 ? 4
                                          : 5;

    // King moves between two squares: the larger of the file and row distances, as a diagonal step
    // covers one of each.
    for (int sq = 0; sq < 64; sq++) {
        for (int other = 0; other < 64; other++)
            kingDistanceTable[sq][other] =
                std::max(std::abs(fileOf(sq) - fileOf(other)), std::abs(rowOf(sq) - rowOf(other)));
    }

    // The planes store each value plus the offset, so the base gives it back: 91 + (value + 9) =
    // 100 + value.
    pawnSquareBase = 100 - PawnSquareOffset;
    for (int stage = 0; stage < 6; stage++) {
        // The planes are filled by OR below, so bits from an earlier initEval must be cleared
        // first or old and new values would mix.
        for (int k = 0; k < PawnSquarePlanes; k++)
            pawnSquarePlanes[stage][k] = 0;
        for (int sq = 0; sq < 64; sq++) {
            // Advanced pawns, rows 0 to 3 or ranks 8 to 5, count for less early on: the 35 on d7
            // becomes 7 in stage 0 and 17 in stage 1, and stays 35 from stage 2.
            int pawn = pawnBaseTable[sq];
            if (rowOf(sq) <= 3 && stage == 0)
                pawn /= 5;
            if (rowOf(sq) <= 3 && stage == 1)
                pawn /= 2;
            pawnSquareTable[stage][sq] = pawn;
            pawnSquareHalf[stage][sq]  = pawn / 2;
            for (int k = 0; k < PawnSquarePlanes; k++)
                if (((pawn + PawnSquareOffset) >> k) & 1)
                    pawnSquarePlanes[stage][k] |= squareMask[sq];

            // Doubling the coordinates keeps the distance from the board's centre in integers: the
            // terms are odd numbers from -7 to 7. The truncated root is 1 on the four centre
            // squares and 9 in the corners.
            const int fileTerm = 2 * fileOf(sq) - 7, rowTerm = 2 * rowOf(sq) - 7;
            const int centre = static_cast<int>(
                std::sqrt(static_cast<double>(fileTerm * fileTerm + rowTerm * rowTerm)));
            // Up to stage 3 the king follows the middlegame table, scaled down as material goes.
            // Later it is drawn to the centre: a centre square gives 9 in stage 4 and 18 in stage
            // 5, a corner 1 and 2.
            static constexpr int middleScale[4] = {3, 2, 2, 1};
            kingStageTables[stage][sq] = stage <= 3   ? middleScale[stage] * kingMiddleTable[sq]
                                         : stage == 4 ? 10 - centre
                                                      : 20 - 2 * centre;

            // The weight stays positive in stages 0 to 3: at most 12 + 3 + 2 = 17 in stage 0, at
            // least 4 - 2 - 1 = 1 in stage 3. From stage 4 it is 0, so both space tables are zero
            // there.
            static constexpr int spaceBase[4] = {12, 12, 8, 4};
            static constexpr int rowBonus[8]  = {1, 2, 3, 2, 1, 0, -1, -2};
            static constexpr int fileBonus[8] = {-1, 0, 1, 2, 2, 1, 0, -1};
            const int            weight =
                stage <= 3 ? spaceBase[stage] + rowBonus[rowOf(sq)] + fileBonus[fileOf(sq)] : 0;
            // Multiplied before dividing by 12, since weight / 12 alone would truncate to 0 or 1.
            spaceWonTable[stage][sq]      = personality.space_won * weight / 12;
            spaceDefendedTable[stage][sq] = personality.space_defended * weight / 12;
        }
        // Has to wait until all 64 entries of the stage are filled, as the planes are coded
        // relative to the table's lowest value.
        buildTablePlanes(spaceWonPlanes[stage], spaceWonTable[stage]);
        buildTablePlanes(spaceDefendedPlanes[stage], spaceDefendedTable[stage]);
    }
}

// Material plus square values of all units but the king. Reads board.gameStage, so the stage must
// be set for this position first. Both branches give the same pawn sum.
int pieceSquareValue(const Board& board, int side) {
#if defined(__POPCNT__)
    // Reversing the bytes swaps rank 1 with rank 8 and so on, the same mirror as sq ^ 56, so
    // Black's pawns can be summed in one go with White's planes.
    const Bitboard pawns = pawnsOf(board, side);
    int score = pawnSquareSum(board.gameStage, side == White ? pawns : __builtin_bswap64(pawns));
#else
    int score = 0;
    for (Bitboard set = pawnsOf(board, side); set; set &= set - 1)
        score += 100 + pawnSquareTable[board.gameStage][relativeSquare(side, firstSquare(set))];
#endif
    for (Bitboard set = rooksOf(board, side); set; set &= set - 1)
        score += personality.rook_score + rookSquareTable[relativeSquare(side, firstSquare(set))];
    for (Bitboard set = knightsOf(board, side); set; set &= set - 1)
        score +=
            personality.knight_score + knightSquareTable[relativeSquare(side, firstSquare(set))];
    for (Bitboard set = bishopsOf(board, side); set; set &= set - 1)
        score +=
            personality.bishop_score + bishopSquareTable[relativeSquare(side, firstSquare(set))];
    for (Bitboard set = queensOf(board, side); set; set &= set - 1)
        score += personality.queen_score + queenSquareTable[relativeSquare(side, firstSquare(set))];
    return score;
}

// Bishop on a7/h7 shut in by a pawn on b6/g6, from the side's own view.
int trappedBishops(const Board& board, int side) {
    const int      them    = opposite(side);
    const Bitboard bishops = bishopsOf(board, side), enemyPawns = pawnsOf(board, them);
    int            penalty = 0;
    // Relative squares 8 and 17 are a7 and b6 for White; for Black the same numbers map to a2 and
    // b3. The next test is the h7 and g6 counterpart.
    if (has(bishops, relativeSquare(side, 8)) && has(enemyPawns, relativeSquare(side, 17)))
        penalty += personality.bishop_trapped;
    if (has(bishops, relativeSquare(side, 15)) && has(enemyPawns, relativeSquare(side, 22)))
        penalty += personality.bishop_trapped;
    return -penalty;
}

// Score of the side's queens, good for that side; total is the material of both sides together.
// Several queens are each judged separately.
int queenPlacement(const Board& board, int side, int total) {
    const int stage = board.gameStage;
    int       score = 0;
    for (Bitboard set = queensOf(board, side); set; set &= set - 1) {
        const int row = relativeRow(side, firstSquare(set));
        // A queen on the three farthest ranks costs three times the parameter in stage 0, twice in
        // stage 1 and once in stage 2.
        if (stage <= 2 && row <= 2)
            score -= (3 - stage) * personality.overstretched;
        // Leaving the home rank in the opening costs more for each knight or bishop still standing
        // on that rank; with none left there it costs nothing.
        if (stage == 0 && row != 7) {
            const Bitboard homeRank = rowMask[side == White ? 7 : 0];
            score -= personality.early_queen *
                     bitCount((knightsOf(board, side) | bishopsOf(board, side)) & homeRank);
        }
        // Grows as the board empties: a combined material of 30 gives each queen 10 times the
        // parameter.
        if (total < 40)
            score += (40 - total) * personality.late_queen_bonus;
    }
    return score;
}

// An extra minor piece where the majors are level, or enough of them for a missing major.
int extraMinor(const Board& board) {
    // White-relative. A rook counts as one major and a queen as two, so a gap of 2 may be a queen
    // or two rooks.
    const int minorGap = board.whiteMinors - board.blackMinors;
    const int majorGap = board.whiteMajors - board.blackMajors;
    switch (std::abs(majorGap)) {
        case 0:
            // The caller must have checked that the minor counts differ; a gap of 0 would fall to
            // Black's side of this choice.
            return minorGap > 0 ? personality.extra_minor : -personality.extra_minor;
        case 1:
            // A side one major short needs at least two extra minors to earn the bonus; case 2
            // asks for three in the same way.
            if (majorGap == -1 && minorGap >= 2)
                return personality.extra_minor;
            if (majorGap == 1 && minorGap <= -2)
                return -personality.extra_minor;
            return 0;
        case 2:
            if (majorGap == -2 && minorGap >= 3)
                return personality.extra_minor;
            if (majorGap == 2 && minorGap <= -3)
                return -personality.extra_minor;
            return 0;
        default:
            return 0;
    }
}

// Whether the position is a drawish ending with bishops of opposite colours. Uses passedPawns and
// the piece counts on the board, so both must already be set for this position. Rooks may remain
// if the counts are level.
bool oppositeBishopEnding(const Board& board) {
    const int w = board.whiteMaterial, b = board.blackMaterial;
    if (w > 15 || b > 15 || bitCount(passedPawns) > 1 || !board.whiteBishops || !board.blackBishops)
        return false;
    // True when no bishop stands on the other colour. Both sides are known to have a bishop here,
    // so an empty set cannot pass as one-coloured.
    const bool whiteLight = !(board.whiteBishops & darkSquares),
               whiteDark  = !(board.whiteBishops & lightSquares);
    const bool blackLight = !(board.blackBishops & darkSquares),
               blackDark  = !(board.blackBishops & lightSquares);
    if (!((whiteLight && blackDark) || (whiteDark && blackLight)))
        return false;
    return board.whiteMajors == board.blackMajors && board.whiteMinors == board.blackMinors &&
           std::abs(w - b) < 2;
}

// Takes away an advantage that the side holding it cannot convert, leaving scores in the other
// side's favour alone. With both flags false every score becomes 0.
int clampToWinningChances(int score) {
    if (!whiteCanWin && score > 0)
        return 0;
    if (!blackCanWin && score < 0)
        return 0;
    return score;
}

// Squares where the white count of a class of attackers is above (more) or below (fewer) the
// black one, compared plane by plane from the highest.
void compareCounts(const Bitboard* white, const Bitboard* black, Bitboard& more, Bitboard& fewer) {
    // Holds the squares whose higher planes agreed; the first differing plane decides. For 3
    // against 2, planes 3 to 1 match and plane 0 is set for White alone, so the square goes to
    // more.
    Bitboard equal = ~0ull;
    more = fewer = 0;
    for (int i = CountPlanes - 1; i >= 0; i--) {
        more |= equal & white[i] & ~black[i];
        fewer |= equal & ~white[i] & black[i];
        equal &= ~(white[i] ^ black[i]);
    }
}

// Squares with a nonzero count. Reads all four planes, which is why countClass clears even those
// it will not fill.
Bitboard anyCount(const Bitboard* planes) {
    Bitboard any = 0;
    for (int i = 0; i < CountPlanes; i++)
        any |= planes[i];
    return any;
}

// The sum of the table (with its planes) over the squares and over their mirror images across
// the middle rank.
#if defined(__POPCNT__)
int sumOver(const TablePlanes& planes, const int*, Bitboard squares) {
    return sumOverPlanes(planes, squares);
}
int flippedSumOver(const TablePlanes& planes, const int*, Bitboard squares) {
    return sumOverPlanes(planes, __builtin_bswap64(squares));
}
#else
int sumOver(const TablePlanes&, const int* table, Bitboard squares) {
    int sum = 0;
    for (; squares; squares &= squares - 1)
        sum += table[firstSquare(squares)];
    return sum;
}
int flippedSumOver(const TablePlanes&, const int* table, Bitboard squares) {
    int sum = 0;
    for (; squares; squares &= squares - 1)
        sum += table[firstSquare(squares) ^ 56];
    return sum;
}
#endif

// Adds an attack set to bit-sliced counts that stay below 2^planes.
template <int planes>
void addToCount(Bitboard* count, Bitboard set) {
    // A ripple-carry add on 64 squares at once: where the count is 1, plane 0 flips to 0 and the
    // carry sets plane 1, giving 2. A carry out of the last plane is lost, so the caller must
    // provide enough planes.
    for (int i = 0; i < planes; i++) {
        const Bitboard carry = count[i] & set;
        count[i] ^= set;
        set = carry;
    }
}

// Adds a bit-sliced count of `planes` planes to the side's total.
template <int planes>
void addToTotal(Bitboard* total, const Bitboard* count) {
    // A full adder per plane; planes the count does not have read as 0, while the carry still runs
    // through all five planes of the total.
    Bitboard carry = 0;
    for (int i = 0; i < TotalPlanes; i++) {
        const Bitboard a = total[i], b = i < planes ? count[i] : 0;
        total[i] = a ^ b ^ carry;
        carry    = (a & b) | (carry & (a ^ b));
    }
}

template <int planes>
void countClassIn(Bitboard* count, Bitboard pieces, const Bitboard* attacks, Bitboard* total) {
    // The class is counted on its own first and then added to the total once, so the longer
    // addition is not repeated for each piece.
    for (Bitboard set = pieces; set; set &= set - 1)
        addToCount<planes>(count, attacks[firstSquare(set)]);
    addToTotal<planes>(total, count);
}

// The bit-sliced count of the attacks of a class of pieces, added to the side's total. A count
// of n units needs only the planes of n: one piece is its own attack set.
void countClass(Bitboard* count, Bitboard pieces, const Bitboard* attacks, Bitboard* total) {
    // The maps are reused between evaluations; without this, planes left from an earlier board
    // would be read by compareCounts and anyCount.
    for (int i = 0; i < CountPlanes; i++)
        count[i] = 0;
    // No square can be attacked by more pieces than the class has, so n sets the width: 3 fits two
    // planes, 7 fits three, and four planes reach 15.
    const int n = bitCount(pieces);
    if (n == 0)
        return;
    if (n == 1) {
        count[0] = attacks[firstSquare(pieces)];
        addToTotal<1>(total, count);
    } else if (n <= 3) {
        countClassIn<2>(count, pieces, attacks, total);
    } else if (n <= 7) {
        countClassIn<3>(count, pieces, attacks, total);
    } else {
        countClassIn<CountPlanes>(count, pieces, attacks, total);
    }
}

// The attack sets of the side: once, twice, the pawn sets, the king's and every piece's own
// attacks. The counts per class wait for buildSideCounts, as only the full pass reads them.
template <int us>
void buildSideAttacks(const Board& board, AttackMaps& maps) {
    const Bitboard pawns = pawnsOf(board, us);
    // The edge file is masked off before the shift, as a pawn on the a-file would otherwise wrap
    // round to the h-file of a neighbouring rank.
    const Bitboard left  = us == White ? (pawns & ~FileABits) >> 9 : (pawns & ~FileABits) << 7;
    const Bitboard right = us == White ? (pawns & ~FileHBits) >> 7 : (pawns & ~FileHBits) << 9;
    maps.pawnOnce[us]    = left | right;
    maps.pawnTwice[us]   = left & right;
    // A square has at most one pawn attacking from each side, so the overlap of the two shifts is
    // exactly the squares attacked twice.
    Bitboard once = left | right, twice = left & right;

    // twice has to be updated before once; the other way round each square of the new set would
    // count as already attacked. Only the squares of present pieces are written, so pieceAttacks
    // holds old data elsewhere.
    auto add = [&](int sq, Bitboard set) {
        maps.pieceAttacks[sq] = set;
        twice |= once & set;
        once |= set;
    };
    for (Bitboard set = knightsOf(board, us); set; set &= set - 1) {
        const int sq = firstSquare(set);
        add(sq, knightAttacks[sq]);
    }
    for (Bitboard set = bishopsOf(board, us); set; set &= set - 1) {
        const int sq = firstSquare(set);
        add(sq, bishopAttacksFrom(board, sq));
    }
    for (Bitboard set = rooksOf(board, us); set; set &= set - 1) {
        const int sq = firstSquare(set);
        add(sq, rookAttacksFrom(board, sq));
    }
    for (Bitboard set = queensOf(board, us); set; set &= set - 1) {
        const int sq = firstSquare(set);
        add(sq, queenAttacksFrom(board, sq));
    }
    // Added by hand because the king's set is also kept in maps.king, which buildSideCounts uses.
    const int king          = kingOf(board, us);
    maps.king[us]           = kingAttacks[king];
    maps.pieceAttacks[king] = kingAttacks[king];
    twice |= once & kingAttacks[king];
    once |= kingAttacks[king];
    maps.once[us]  = once;
    maps.twice[us] = twice;
}

// The bit-sliced counts per class and in total, from the piece attacks buildSideAttacks left.
template <int us>
void buildSideCounts(const Board& board, AttackMaps& maps) {
    // Needs the king set and piece attacks of this same board. The pawn shifts are done again
    // because the maps keep only their union and overlap.
    const Bitboard pawns = pawnsOf(board, us);
    const Bitboard left  = us == White ? (pawns & ~FileABits) >> 9 : (pawns & ~FileABits) << 7;
    const Bitboard right = us == White ? (pawns & ~FileHBits) >> 7 : (pawns & ~FileHBits) << 9;
    const Bitboard king  = maps.king[us];
    Bitboard*      total = maps.total[us];
    // Sums three one-bit inputs, left pawn, right pawn and king: plane 0 is their parity and plane
    // 1 is set when at least two agree. With all three present both are 1, giving 3. The higher
    // planes start at 0, and all of this must come before the classes are added.
    total[0]             = (left ^ right) ^ king;
    total[1]             = (left & right) | ((left ^ right) & king);
    total[2] = total[3] = total[4] = 0;
    countClass(maps.minors[us], knightsOf(board, us) | bishopsOf(board, us), maps.pieceAttacks,
               total);
    countClass(maps.rooks[us], rooksOf(board, us), maps.pieceAttacks, total);
    countClass(maps.queens[us], queensOf(board, us), maps.pieceAttacks, total);
}

// White-relative for either side, so the caller adds both results. pawnColours is the pawns of
// both sides on light squares less those on dark: with 5 and 3, a White light-squared bishop loses
// 2 * pawn_block and a dark-squared one gains it. A pair gets its bonus and ignores the pawns.
int bishopPairAndPawnColours(const Board& board, int side, int pawnColours) {
    const Bitboard bishops = bishopsOf(board, side);
    const int      sign    = side == White ? 1 : -1;
    if (bishopsOnBothColours(bishops))
        return sign * personality.two_bishops;
    if (bishops & lightSquares)
        return -sign * pawnColours * personality.pawn_block;
    if (bishops & darkSquares)
        return sign * pawnColours * personality.pawn_block;
    return 0;
}

// A random offset symmetric about 0 that shrinks with skill. Where RAND_MAX is 2^31 - 1, the
// scaled draw stays below 41 - 4 * skill: skill 0 gives -20 to 20, skill 5 gives -10 to 10 and
// skill 9 gives -2 to 2.
int skillNoise(int skill) {
    const double draw = static_cast<double>(std::rand());
    return 2 * skill - 20 + static_cast<int>((41 - 4 * skill) * draw / 2147483648.0);
}

// The cannot-win rules for one side; Black's rook-pawn test keeps its own tempo condition.
bool cannotWin(const Board& board, int side) {
    const int      them    = opposite(side);
    const Bitboard pawns   = pawnsOf(board, side);
    // Pawns count 1 each in the material, so this is what the pieces alone are worth, with a minor
    // piece at 3.
    const int      pieces  = materialOf(board, side) - bitCount(pawns);
    const Bitboard bishops = bishopsOf(board, side);
    if (materialOf(board, side) == 0)
        return true;
    // Without pawns, a single minor piece or two knights cannot force mate.
    if (!pawns && (pieces == 3 || (pieces == 6 && !bishops)))
        return true;
    // What passes this test has pawns and at most one bishop. A pawn already found unstoppable
    // rules out the draw, so unstoppablePawns must belong to this position.
    if ((pieces != 0 && pieces != 3) || !pawns || knightsOf(board, side) ||
        (pawns & unstoppablePawns))
        return false;

    // True when all the side's pawns stand on that one rook file; pawns on both files make both
    // false.
    const bool onA = !(pawns & ~fileMask[0]), onH = !(pawns & ~fileMask[7]);
    const int  whiteTempo = board.side == White ? 1 : 0;
    // Whether the defending king is nearer to the promotion corner. White to move counts as one
    // step for White's king on either side of the test: with White's king 4 away and Black's 3,
    // White fails with Black to move (3 < 4) but not on its own move (3 < 3).
    auto       kingsRace  = [&](int corner) {
        const int ownKing   = kingDistance(kingOf(board, side), corner),
                  enemyKing = kingDistance(kingOf(board, them), corner);
        return side == White ? enemyKing < ownKing - whiteTempo : enemyKing - whiteTempo < ownKing;
    };
    const int      aCorner = relativeSquare(side, A8), hCorner = relativeSquare(side, H8);
    // A bishop that controls the promotion corner can drive the defender out, so the rule holds
    // only without a bishop of that colour.
    const Bitboard aColour = has(lightSquares, aCorner) ? lightSquares : darkSquares;
    const Bitboard hColour = has(lightSquares, hCorner) ? lightSquares : darkSquares;
    if (onA && !(bishops & aColour) && kingsRace(aCorner))
        return true;
    if (onH && !(bishops & hColour) && kingsRace(hCorner))
        return true;
    return false;
}

}  // namespace

// Keeps the pointer rather than a copy, so the table must outlive the planes, and they must be
// rebuilt when it changes.
void buildTablePlanes(TablePlanes& planes, const int* table) {
    planes.table                 = table;
    const auto [lowest, highest] = std::minmax_element(table, table + 64);
    // Taken in 64 bits because the difference of two int values may not fit an int.
    const long long range        = static_cast<long long>(*highest) - *lowest;
    planes.lowest                = *lowest;
    planes.count                 = 0;
    // Counts the bits of the range: values from -2 to 5 have range 7 and need three planes, a
    // constant table none. Going one past the limit marks a table as too wide.
    while (planes.count <= MaxTablePlanes && (range >> planes.count) != 0)
        planes.count++;
    if (planes.count > MaxTablePlanes) {
        planes.count = -1;
        return;
    }
    for (int k = 0; k < planes.count; k++) {
        planes.plane[k] = 0;
        for (int sq = 0; sq < 64; sq++)
            if (((static_cast<long long>(table[sq]) - *lowest) >> k) & 1)
                planes.plane[k] |= squareMask[sq];
    }
}

// The lowest value once per square plus the stored differences: with lowest -2, squares worth 3
// and 5 give -4 + (5 + 7) = 8. No squares give 0.
int sumOverPlanes(const TablePlanes& planes, Bitboard squares) {
    if (planes.count < 0) {
        int sum = 0;
        for (; squares; squares &= squares - 1)
            sum += planes.table[firstSquare(squares)];
        return sum;
    }
    int sum = planes.lowest * bitCount(squares);
    for (int k = 0; k < planes.count; k++)
        sum += bitCount(squares & planes.plane[k]) << k;
    return sum;
}

// The set must already be in White's view. A pawn on e2 in any stage has value -9, stored as 0 in
// the planes, and contributes just the base of 91.
int pawnSquareSum(int stage, Bitboard pawns) {
    int sum = pawnSquareBase * bitCount(pawns);
    for (int k = 0; k < PawnSquarePlanes; k++)
        sum += bitCount(pawns & pawnSquarePlanes[stage][k]) << k;
    return sum;
}

// Penalty for the side when the opponent has more pawns on the wing away from the side's king.
int wingDeficit(const Board& board, int side) {
    const int      them  = opposite(side);
    const Bitboard files = farWingFiles[fileOf(kingOf(board, side))];
    // With the king on the g-file the files are a to d; one own pawn against three gives n = -2,
    // which costs 30 against an opponent of piece class 0. Being level or ahead costs nothing.
    const int n = bitCount(pawnsOf(board, side) & files) - bitCount(pawnsOf(board, them) & files);
    return n < 0 ? -wingDeficitTable[pieceClass(board, them)][-n] : 0;
}

// Space: empty squares held by one side, or contested and held by the cheaper class of
// attackers (pawns, minor pieces, rooks, queens); squares reached by the two kings alone count
// for White.
int spaceTerm(const Board& board, Bitboard squares, int stage) {
    // Needs the counts per class as well as the attack sets, so buildCountsOnSets must have run
    // for this board.
    const AttackMaps&  m     = attackMaps;
    const Bitboard     empty = squares & ~board.occupied;
    const Bitboard     white = m.once[White], black = m.once[Black];
    const TablePlanes &won = spaceWonPlanes[stage], &defended = spaceDefendedPlanes[stage];
    const int* const   wonTable      = spaceWonTable[stage];
    const int* const   defendedTable = spaceDefendedTable[stage];
    // Squares only one side attacks use the won table; Black's are mirrored because the table is
    // in White's view.
    int                score         = sumOver(won, wonTable, empty & white & ~black) -
                flippedSumOver(won, wonTable, empty & black & ~white);

    Bitboard       open = empty & white & black, ahead = 0, behind = 0;
    const Bitboard pawns = m.pawnOnce[White] | m.pawnOnce[Black];
    // More means one pawn attack against none or two against at most one. Two against one is
    // caught by the second half, as the first sees both sides attacking.
    const Bitboard pawnsMore =
        (m.pawnOnce[White] & ~m.pawnOnce[Black]) | (m.pawnTwice[White] & ~m.pawnTwice[Black]);
    const Bitboard pawnsFewer =
        (m.pawnOnce[Black] & ~m.pawnOnce[White]) | (m.pawnTwice[Black] & ~m.pawnTwice[White]);
    ahead |= open & pawns & pawnsMore;
    behind |= open & pawns & pawnsFewer;
    // A square a pawn attacks is settled here even when the pawn counts are level; it then scores
    // for neither side and stays out of the later classes.
    open &= ~pawns;
    const Bitboard* classes[3][2] = {{m.minors[White], m.minors[Black]},
                                     {m.rooks[White], m.rooks[Black]},
                                     {m.queens[White], m.queens[Black]}};
    for (const auto& unitClass : classes) {
        if (!open)
            break;
        // The cheapest class present decides alone: one minor each is a tie that ends the matter,
        // even if White also has two rooks bearing on the square and Black none.
        const Bitboard any = anyCount(unitClass[0]) | anyCount(unitClass[1]);
        Bitboard       more, fewer;
        compareCounts(unitClass[0], unitClass[1], more, fewer);
        ahead |= open & any & more;
        behind |= open & any & fewer;
        open &= ~any;
    }
    ahead |= open;  // only the kings
    return score + sumOver(defended, defendedTable, ahead) -
           flippedSumOver(defended, defendedTable, behind);
}

// Material is in pawn units, with 3 for a minor piece. Kings alone, or with at most one minor
// each, already meet the first drawing rule.
bool isMaterialDraw(const Board& board) {
    const int w = board.whiteMaterial, b = board.blackMaterial;
    if (w + b > 13 || board.whitePawns || board.blackPawns)
        return false;
    if (w < 4 && b < 4)
        return true;
    // Two knights against a bare king.
    if (w + b == 6 && ((w == 6 && !board.whiteBishops) || (b == 6 && !board.blackBishops)))
        return true;
    // A total of 9 with a knight on both sides means a knight against two minor pieces, one of
    // them a knight.
    if (w + b == 9 && board.whiteKnights && board.blackKnights)
        return true;
    // With a rook counted as 5, this is rook and minor piece against rook.
    return w + b == 13 && board.whiteRooks && board.blackRooks;
}

// Zero material means no pawns either, as they count too. Bishop and knight, or bishops on one
// colour, give 0 here and are left to the ordinary terms.
int matingMaterialScore(const Board& board) {
    if (board.blackMaterial == 0 &&
        (board.whiteQueens || board.whiteRooks || bishopsOnBothColours(board.whiteBishops)))
        return MateMaterialScore;
    if (board.whiteMaterial == 0 &&
        (board.blackQueens || board.blackRooks || bishopsOnBothColours(board.blackBishops)))
        return -MateMaterialScore;
    return 0;
}

// Uses the side to move on gameBoard, not on the board being evaluated, so the sign does not
// alternate with the depth of the search.
int drawScoreForWhite() {
    return gameBoard.side == White ? personality.draw_score : -personality.draw_score;
}

// Raises the parameter version along with the rebuild, so no state goes on using scores computed
// from the old tables.
void initEval() {
    invalidateEvalCache();
    initStageTables();
    initPawnTables();
    initPieceTables();
}

namespace {

// Sets pawnCount too, because buildAttackCounts can be called without a base pass before it.
void buildAttackSets(const Board& board) {
    pawnCount = bitCount(board.whitePawns | board.blackPawns);
    buildSideAttacks<White>(board, attackMaps);
    buildSideAttacks<Black>(board, attackMaps);
    attackMapsBuilt   = true;
    attackCountsBuilt = false;
}

// Requires the attack sets of the same board, as the counts are summed from pieceAttacks.
void buildCountsOnSets(const Board& board) {
    buildSideCounts<White>(board, attackMaps);
    buildSideCounts<Black>(board, attackMaps);
    attackCountsBuilt = true;
}

}  // namespace

void buildAttackCounts(const Board& board) {
    buildAttackSets(board);
    buildCountsOnSets(board);
}

// Only ever lowers the flags, so they must have been reset to true for this position; basePass
// does so at its start.
void checkWinningChances(Board& board) {
    if (cannotWin(board, White))
        whiteCanWin = false;
    if (cannotWin(board, Black))
        blackCanWin = false;
}

namespace {

// Majors weigh a rook 1 and a queen 2, so a queen and two rooks make 4. Written to the board
// because several terms read them there.
void setPieceCounts(Board& board) {
    board.whiteMajors = bitCount(board.whiteRooks) + 2 * bitCount(board.whiteQueens);
    board.blackMajors = bitCount(board.blackRooks) + 2 * bitCount(board.blackQueens);
    board.whiteMinors = bitCount(board.whiteKnights | board.whiteBishops);
    board.blackMinors = bitCount(board.blackKnights | board.blackBishops);
}

// Sets up the shared state for the position and returns the cheap score. The stage comes first
// since the square tables depend on it, and the piece counts before the king-safety and
// minor-piece tests that read them.
int basePass(Board& board) {
    const int total = board.whiteMaterial + board.blackMaterial;
    board.gameStage = stageOf(total);
    whiteCanWin = blackCanWin = true;
    passedPawns = unstoppablePawns = 0;
    pawnCount                      = bitCount(board.whitePawns | board.blackPawns);

    int score = pieceSquareValue(board, White) - pieceSquareValue(board, Black);
    score += trappedBishops(board, White) - trappedBishops(board, Black);
    score += queenPlacement(board, White, total) - queenPlacement(board, Black, total);
    score += kingStageTables[board.gameStage][board.whiteKing] -
             kingStageTables[board.gameStage][board.blackKing];
    setPieceCounts(board);

    // King safety counts only against enough attackers, minors plus twice the majors above 3: a
    // lone queen gives 4 and qualifies, a rook and a minor give 3 and do not.
    const bool whiteKingSafety = board.blackMinors + 2 * board.blackMajors > 3;
    const bool blackKingSafety = board.whiteMinors + 2 * board.whiteMajors > 3;
    // The maps still describe the previous board. If neither king needs them they stay unbuilt,
    // and fullPass builds them if it is reached.
    attackMapsBuilt            = false;
    if (whiteKingSafety || blackKingSafety)
        buildAttackSets(board);
    if (whiteKingSafety)
        score += kingSafety(board, board.whiteKing, White);
    if (blackKingSafety)
        score -= kingSafety(board, board.blackKing, Black);

    // In stage 0 or without pawns both pawn sets stay empty, as cleared above.
    if (board.gameStage != 0 && pawnCount > 0) {
        findPassedPawns(board, score);
        score += passedPawnPass(board);
    }
    if (board.gameStage <= 4 && board.whiteMinors != board.blackMinors)
        score += extraMinor(board);
    score += wingDeficit(board, White) - wingDeficit(board, Black);

    // Stored before the clamp and the scaling: fullPass adds its terms to this and then applies
    // both itself, so they would otherwise take effect twice.
    baseScore = score;
    // With a rook or queen on the board the flags stay true, which makes the clamp in fullPass a
    // no-op.
    if (!(board.whiteRooks | board.blackRooks | board.whiteQueens | board.blackQueens)) {
        checkWinningChances(board);
        score = clampToWinningChances(score);
    }
    // The fewer units remain, the stronger the pull to a draw: a total of 20 keeps 70 percent of
    // the score.
    if (oppositeBishopEnding(board))
        score = score * (total + 50) / 100;
    return score;
}

// Everything after the base pass, on the state it left, before any noise; mating is the
// mating-material score.
int fullPass(Board& board, int mating) {
    // Starts from the unclamped score of the base pass just run, not from the value it returned.
    int score = baseScore + mating;
    // The base pass may have left nothing or the sets alone; only what is lacking is built, since
    // the terms below read both sets and counts.
    if (!attackMapsBuilt)
        buildAttackCounts(board);
    else if (!attackCountsBuilt)
        buildCountsOnSets(board);
    const int stage = board.gameStage;
    score += pawnTerms(board, White) - pawnTerms(board, Black);
    score += pieceTerms(board, White) - pieceTerms(board, Black);
    // Stays 0 from stage 4 on, where bishopPairAndPawnColours then yields only the pair bonus.
    int pawnColours = 0;
    if (stage <= 3) {
        const Bitboard pawns = board.whitePawns | board.blackPawns;
        pawnColours          = bitCount(pawns & lightSquares) - bitCount(pawns & darkSquares);
        score += spaceTerm(board, ~0ull, stage);
        if (stage <= 2)
            score += castlingAndCentre(board);
    }

    score += bishopPairAndPawnColours(board, White, pawnColours) +
             bishopPairAndPawnColours(board, Black, pawnColours);
    if (!board.whitePawns)
        score -= personality.no_pawns;
    if (!board.blackPawns)
        score += personality.no_pawns;
    // Applied after all terms, as any of them may push the score back in favour of a side that
    // cannot win.
    score = clampToWinningChances(score);
    if (oppositeBishopEnding(board))
        score = score * (board.whiteMaterial + board.blackMaterial + 50) / 100;
    return score;
}

// The evaluation cache is keyed by position (pieces, castling rights and side to move, all the
// evaluation reads). Entries are checked on the whole key; a new position goes first in its
// bucket and moves the older of the two out.
constexpr int NoCachedScore = INT32_MIN;

// The position key leaves out the side to move (the table keeps a half per side).
constexpr std::uint64_t BlackToMoveKey = 0x9D39247E33776D41ull;

// The side to move has to be part of the key, since rules such as the king race in cannotWin
// depend on it.
std::uint64_t evalCacheKey(const Board& board) {
    return board.side == White ? board.hashKey : board.hashKey ^ BlackToMoveKey;
}
// The bucket from the high bits, which the table's own slot index leaves mostly unused.
std::size_t evalCacheSlot(std::uint64_t key) {
    // Keeps the top 12 bits of the key, one value for each of the 4096 buckets.
    return static_cast<std::size_t>(key >> (64 - EvalCacheBits + 1));
}

// An empty entry is told by its base, not by its key: a position whose key happens to be 0 would
// match, but NoCachedScore keeps it from counting as known.
void clearEvalCache(EvalState& state) {
    for (EvalCacheBucket& bucket : state.cache)
        bucket.entry[0] = bucket.entry[1] = {0, NoCachedScore, NoCachedScore};
    state.cacheVersion = parameterVersion;
}

}  // namespace

// Only a hint without effect on results. The board must already show the new position and side to
// move, or another bucket is fetched.
void prefetchEvalSlot(const EvalState& state, const Board& board) {
    __builtin_prefetch(state.cache + evalCacheSlot(evalCacheKey(board)));
}

// Touches no cache itself; evaluate compares the versions and clears a state when it next gets
// there.
void invalidateEvalCache() {
    parameterVersion++;
}

// Bypasses the cache and the mating score, and overwrites this thread's working values and the
// board's stage and counts.
int baseEvaluation(Board& board) {
    return basePass(board);
}

// The result does not have to lie inside the window: lo and hi only decide whether a cheaper
// answer will do. The early exits for draws and bare kings leave the board's stage and piece
// counts as they were.
int evaluate(EvalState& state, Board& board, int lo, int hi) {
    // Dead draws and the bare-king exits come first and carry no noise.
    if (isMaterialDraw(board))
        return drawScoreForWhite();
    const int mating = matingMaterialScore(board);
    // Taken only when the window lies clearly on the other side of the mating score: with White
    // mating and hi at 50, the 10000 is returned as a fail-high at once.
    if (personality.use_eval_sc == 1 && ((mating < 0 && lo > -5000) || (mating > 0 && hi < 5000))) {
        state.stats.lazyExits++;
        return mating;
    }

    // A position met before answers from the cache; its stage and piece counts on the board
    // are set as the base pass sets them.
    if (state.cacheVersion != parameterVersion)
        clearEvalCache(state);
    const std::uint64_t key    = evalCacheKey(board);
    EvalCacheBucket&    bucket = state.cache[evalCacheSlot(key)];
    // Falls back to the first entry when the second does not match, so the key still has to be
    // checked before the entry is used.
    EvalCacheEntry*     entry  = &bucket.entry[bucket.entry[1].key == key ? 1 : 0];
    const bool          known  = entry->key == key && entry->base != NoCachedScore;
    int                 base;
    if (known) {
        // This is the clamped and scaled result of the base pass. It does not depend on the
        // window, so it serves any later caller.
        base            = entry->base;
        board.gameStage = stageOf(board.whiteMaterial + board.blackMaterial);
        setPieceCounts(board);
    } else {
        base            = basePass(board);
        // The order matters: the newer entry has to move to the second place before the first is
        // overwritten.
        bucket.entry[1] = bucket.entry[0];
        bucket.entry[0] = {key, base, NoCachedScore};
        entry           = &bucket.entry[0];
    }
    // Mating material is added here because the cached base leaves it out, while the cached full
    // score includes it.
    const int estimate = base + mating;
    // The margin allows for what the full pass might still change: with hi at 50 and a futility of
    // 100, an estimate of 151 returns and 150 goes on. From evaluateForSide one bound is 32767
    // away, so in practice only the fail-high exit applies.
    if (personality.use_eval_sc == 1 &&
        (estimate > hi + personality.eval_futility || estimate < lo - personality.eval_futility)) {
        state.stats.lazyExits++;
        return estimate;
    }

    // A known position may have only its base score so far, if earlier windows were all answered
    // by the lazy exit.
    int score = known ? entry->full : NoCachedScore;
    if (score == NoCachedScore) {
        if (known)
            basePass(board);  // the full pass reads the maps and pawn sets it leaves
        score       = fullPass(board, mating);
        // entry still points to the right place, as nothing moves the bucket's entries between the
        // lookup and this store.
        entry->full = score;
    }
    // Noise is drawn after the cache, so the draws come in the same order as without it.
    if (currentSkill < 10)
        score += skillNoise(currentSkill);
    return score;
}
