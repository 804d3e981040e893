// Pawn structure: the per-pawn term, passed pawns, breakthroughs and the pawn race.
#include <algorithm>
#include <cstdlib>

#include "eval/eval_internal.h"

// Scores pawn structure as White minus Black, from lookup tables that initPawnTables fills once.
// In each evaluation findPassedPawns comes first: it resets and fills the shared passedPawns set
// and the breakthroughs list. pawnTerm and pawnTerms then read passedPawns together with the
// attack maps, while passedPawnPass reads both results, values each passed or breakthrough pawn,
// and compares the two sides' promotion races through one RaceState. The lists and sets are
// globals, so these calls must all concern the same position.
Bitboard fileAhead[2][64];
Bitboard connectedMask[2][64];
Bitboard besideSquares[64];
Bitboard adjacentFiles[64];
// Neighbouring-file squares at most one row away, which is how close a partner must be to count as
// connected to a passed pawn.
Bitboard adjacentNear[64];
// Unlike fileAhead, this includes the pawn's own row, so an enemy pawn standing level on a
// neighbouring file is found too.
Bitboard adjacentAhead[2][64];
Bitboard knightStop[2][64];

int connectedBonus[8];
// Indexed by the pawn count capped at 16, so readers must apply std::min before the lookup.
int doubledTable[17];
int backwardTable[7][8];
// The whole backward rule worked out in advance: the first index packs five yes/no facts of a
// pawn, the second is its file.
int backwardByCode[BackwardCodes][8];
int passedBase[64];
int rookBehindBonus[8];
int blockerBonus[7];
int connectedPassed[3][8];
// First index is the pawn count capped at 16, second is the move count m of passedPawnValue, which
// runs up to 6.
int unstoppableTable[17][7];

namespace {

// Weight in tenths by file, from the a-file to the h-file. Passed pawns gain from it toward the
// edge, while the backward penalty uses 18 minus it and so grows toward the centre.
constexpr int FileWeight[8] = {10, 9, 8, 7, 7, 8, 9, 10};

// connectedBonus in bit planes: plane k holds the squares whose row (from the side's view) has a
// bonus with bit k set.
constexpr int ConnectedPlanes = 5;  // the bonuses lie in 0..25
Bitboard      connectedPlanes[2][ConnectedPlanes];

// Breakthrough candidates of the current evaluation with the enemy pawn blocking each.
struct Breakthrough {
    int square;
    // Square index of the enemy pawn directly in front, which breakthroughValues lifts off the
    // board while it values the candidate.
    int blocker;
};
thread_local Breakthrough breakthroughs[16];
thread_local int          breakthroughCount = 0;

// Yields an empty set off the board, so callers can ask for file f - 1 or row r + 1 at the edges
// without a check of their own.
Bitboard squareAt(int row, int file) {
    return (row >= 0 && row < 8 && file >= 0 && file < 8) ? squareMask[row * 8 + file] : 0;
}

void initPawnMasks() {
    for (int sq = 0; sq < 64; sq++) {
        const int r = rowOf(sq), f = fileOf(sq);
        Bitboard  aheadWhite = 0, aheadBlack = 0, adjacent = 0, near = 0, adjacentWhite = 0,
                 adjacentBlack = 0;
        // Row 0 is White's promotion row and squares are row * 8 + file, so White pawns move
        // toward lower indices and "ahead" means a smaller row for White, a larger one for Black.
        for (int row = 0; row < 8; row++) {
            if (row < r)
                aheadWhite |= squareAt(row, f);
            if (row > r)
                aheadBlack |= squareAt(row, f);
            const Bitboard sides = squareAt(row, f - 1) | squareAt(row, f + 1);
            adjacent |= sides;
            if (std::abs(row - r) <= 1)
                near |= sides;
            if (row <= r)
                adjacentWhite |= sides;
            if (row >= r)
                adjacentBlack |= sides;
        }
        fileAhead[White][sq] = aheadWhite;
        fileAhead[Black][sq] = aheadBlack;
        besideSquares[sq]    = squareAt(r, f - 1) | squareAt(r, f + 1);
        connectedMask[White][sq] =
            besideSquares[sq] | squareAt(r - 1, f - 1) | squareAt(r - 1, f + 1);
        connectedMask[Black][sq] =
            besideSquares[sq] | squareAt(r + 1, f - 1) | squareAt(r + 1, f + 1);
        adjacentFiles[sq]        = adjacent;
        adjacentNear[sq]         = near;
        adjacentAhead[White][sq] = adjacentWhite;
        adjacentAhead[Black][sq] = adjacentBlack;
    }
    // Squares from which a knight stops the pawn: it hits the path now, or reaches a path
    // square at least two rows ahead within two moves.
    for (int side = White; side <= Black; side++) {
        for (int sq = 0; sq < 64; sq++) {
            // Starts with attacks on the pawn's own square, so a knight that can capture the pawn
            // where it stands counts as a stopper.
            Bitboard stop = knightAttacks[sq];
            for (Bitboard path = fileAhead[side][sq]; path; path &= path - 1) {
                const int target = firstSquare(path);
                stop |= knightAttacks[target];
                // For a White pawn on e5, a knight must already attack e6 to matter there, but for
                // e7 and e8 one preparatory jump is allowed as well.
                if (std::abs(rowOf(target) - rowOf(sq)) >= 2)
                    for (Bitboard first = knightAttacks[target]; first; first &= first - 1)
                        stop |= knightAttacks[firstSquare(first)];
            }
            knightStop[side][sq] = stop;
        }
    }
}

// Enemy pawns on a file at the pawn's row or ahead of it.
bool enemyPawnOnFileFromRow(const Board& board, int side, int sq, int file) {
    // Moves the test to another file on the same row. The caller must keep file within 0 to 7,
    // since nothing here checks it.
    const int target = rowOf(sq) * 8 + file;
    return (pawnsOf(board, opposite(side)) & (fileAhead[side][target] | squareMask[target])) != 0;
}

int rowsToGo(int side, int sq) {
    return relativeRow(side, sq);
}

// Squares of files f-1..f+1 behind (from the side's view) every pawn of the set: a pawn of the
// side standing there has that enemy pawn on its way.
Bitboard stoppedSquares(Bitboard enemyPawns, int side) {
    // Starts one row behind each enemy pawn, so a pawn level with an enemy pawn is not stopped by
    // it. With an enemy pawn on d5, a White pawn on e4 is stopped but one on e5 is not.
    Bitboard behind = side == White ? enemyPawns << 8 : enemyPawns >> 8;
    // Each pass doubles the distance covered: shifts of 8, 16 and 32 bits fill all the rows behind
    // in three steps.
    for (int shift = 8; shift <= 32; shift *= 2)
        behind |= side == White ? behind << shift : behind >> shift;
    // The file masks drop squares that would wrap from the h-file to the a-file, or back, in the
    // sideways shifts.
    return behind | ((behind & ~FileHBits) << 1) | ((behind & ~FileABits) >> 1);
}

void findPassedPawnsFor(Board& board, int side, int& score) {
    const int      them       = opposite(side);
    const int      sign       = side == White ? 1 : -1;
    const Bitboard own        = pawnsOf(board, side);
    const Bitboard enemyPawns = pawnsOf(board, them);
    const int      forward    = forwardStep(side);
    const Bitboard passed     = own & ~stoppedSquares(enemyPawns, side);
    passedPawns |= passed;
    for (Bitboard set = passed; set; set &= set - 1)
        if (rooksOf(board, side) & fileAhead[them][firstSquare(set)])
            score += sign * personality.rook_behind_pp;

    // A blocked pawn on the far half that a neighbour can help through.
    const Bitboard farHalf = side == White ? 0x00000000FFFFFFFFull : 0xFFFFFFFF00000000ull;
    const Bitboard rammed  = side == White ? enemyPawns << 8 : enemyPawns >> 8;
    for (Bitboard set = own & ~passed & rammed & farHalf; set; set &= set - 1) {
        const int sq    = firstSquare(set);
        const int file  = fileOf(sq);
        const int front = sq + forward;
        if (enemyPawns & fileAhead[side][front])
            continue;
        bool breaks = false;
        if (file > 0 && has(own, sq - forward - 1) &&
            !enemyPawnOnFileFromRow(board, side, sq, file - 1) &&
            (file == 1 || !enemyPawnOnFileFromRow(board, side, sq, file - 2)))
            breaks = true;
        if (file < 7 && has(own, sq - forward + 1) &&
            !enemyPawnOnFileFromRow(board, side, sq, file + 1) &&
            (file == 6 || !enemyPawnOnFileFromRow(board, side, sq, file + 2)))
            breaks = true;
        if (breaks && breakthroughCount < 16)
            breakthroughs[breakthroughCount++] = {sq, front};
    }
}

// The king's path toward the queening side is obstructed, so the square rule overstates it.
bool kingDiagonalBlocked(const Board& board, int side, int king, int pawnFile) {
    // Walks from the enemy king toward the promotion row and the pawn's file, right to the board
    // edge. A single piece anywhere on that diagonal is enough to answer yes.
    const int rowStep  = side == White ? -1 : 1;
    const int fileStep = pawnFile >= fileOf(king) ? 1 : -1;
    for (int row = rowOf(king) + rowStep, file = fileOf(king) + fileStep;
         row >= 0 && row < 8 && file >= 0 && file < 8; row += rowStep, file += fileStep)
        if (has(board.occupied, row * 8 + file))
            return true;
    return false;
}

struct PassedValue {
    int  value;
    // Set when the pawn is taken to be promoting; passedPawnsOf and breakthroughValues count these
    // per side for the race.
    bool flag;
};

PassedValue passedPawnValue(Board& board, int sq, int side) {
    const int      them        = opposite(side);
    const int      file        = fileOf(sq);
    const int      toGo        = rowsToGo(side, sq);
    const int      enemyKing   = kingOf(board, them);
    const int      ownKing     = kingOf(board, side);
    const Bitboard enemy       = piecesOf(board, them);
    const Bitboard ahead       = fileAhead[side][sq];
    const Bitboard enemyMajors = rooksOf(board, them) | queensOf(board, them);
    const Bitboard enemyMinors = knightsOf(board, them) | bishopsOf(board, them);

    int       e = passedBase[relativeSquare(side, sq)];
    int       a = personality.dangerous_pp;
    const int m = std::min(toGo, 5) + (board.side == them ? 1 : 0);

    const bool pathClear   = !(board.occupied & ahead);
    bool       unstoppable = false;
    if (pathClear && board.gameStage >= 3) {
        const int kingRow = relativeRow(side, enemyKing);
        const int t       = std::abs(fileOf(enemyKing) - file);
        unstoppable =
            kingRow > m || t > m || (t == m && kingDiagonalBlocked(board, side, enemyKing, file));
    }
    const int front = sq + forwardStep(side);
    if (toGo == 1 && has(enemy, front))
        e += blockerBonus[std::abs(board.squares[front])];
    if (unstoppable) {
        e += unstoppableTable[std::min(pawnCount, 16)][m];
        unstoppablePawns |= squareMask[sq];
    } else if ((enemy | pawnsOf(board, side)) & ahead) {
        a >>= 1;
    }
    if (rooksOf(board, side) & fileAhead[them][sq])
        e += rookBehindBonus[toGo];

    bool flag = false, noPieces = false;
    if (!enemyMajors) {
        e += std::max(kingDistance(sq, enemyKing) - kingDistance(sq, ownKing) + 3, 2) *
             personality.king_tropism;
        if (!enemyMinors) {
            e += rookBehindBonus[toGo];
            if (unstoppable || (has(kingAttacks[ownKing], sq) && pathClear))
                return {e, true};
            e += a;
            if (attackersOf(board, sq) & piecesOf(board, side))
                e += a;
            noPieces = true;
        } else {
            const Bitboard queeningColour =
                has(lightSquares, relativeSquare(side, file)) ? lightSquares : darkSquares;
            const int stoppers = (unstoppable ? 0 : 1) +
                                 ((knightsOf(board, them) & knightStop[side][sq]) ? 1 : 0) +
                                 ((bishopsOf(board, them) & queeningColour) ? 1 : 0);
            if (stoppers <= 2)
                e += (3 - stoppers) * a;
        }
    }

    // On the seventh: can the pawn promote, with an exchange on the queening square?
    if (toGo == 1 && pathClear) {
        const Bitboard behind = fileAttacksFrom(board, sq) & fileAhead[them][sq] & enemyMajors;
        if ((attackersOf(board, front) & enemy) || behind) {
            const int gain = staticExchange(board, sq, front, Queen);
            if (gain > 0) {
                if (noPieces && has(kingAttacks[enemyKing], sq) &&
                    !(attackersOf(board, sq) & piecesOf(board, side)))
                    e += 80 * gain;
                else if (noPieces)
                    flag = true;
                else
                    e += 80 * gain;
            }
        } else {
            flag = true;
        }
    }
    return {e, flag};
}

struct RaceState {
    // Running score as White minus Black.
    int total;
    // About half of what each side's passed pawns were worth, kept unsigned by side, so that a
    // lost race can take part of that value back. Breakthrough candidates do not add to it.
    int half[2];
    // Number of flagged pawns; settleRace sets it to zero for a side whose runner comes too late.
    int unstoppable[2];
    int leader[2];  // most advanced flagged pawn, -1 if none
};

void countFlag(RaceState& race, int side, int sq) {
    race.unstoppable[side]++;
    const int best = race.leader[side];
    // The strict comparison keeps the earlier pawn on a tie.
    if (best < 0 || rowsToGo(side, sq) < rowsToGo(side, best))
        race.leader[side] = sq;
}

void passedPawnsOf(Board& board, int side, RaceState& race) {
    const int      them = opposite(side);
    const int      sign = side == White ? 1 : -1;
    const Bitboard own  = pawnsOf(board, side);
    for (Bitboard set = passedPawns & own; set; set &= set - 1) {
        const int         sq     = firstSquare(set);
        const int         toGo   = rowsToGo(side, sq);
        const PassedValue passed = passedPawnValue(board, sq, side);
        race.total += sign * passed.value;
        race.half[side] += passed.value / 2;
        if (passed.flag)
            countFlag(race, side, sq);
        if (!(own & adjacentFiles[sq]))
            continue;
        if (own & adjacentNear[sq]) {
            const Bitboard enemyPawns    = pawnsOf(board, them);
            const int      c             = (enemyPawns & fileAhead[side][sq])       ? 0
                                           : (enemyPawns & adjacentAhead[side][sq]) ? 1
                                                                                    : 2;
            const int      partnerPassed = (own & adjacentNear[sq] & passedPawns) ? 1 : 0;
            const int      g =
                connectedPassed[pieceClass(board, them)][toGo] * (4 + c + partnerPassed) / 4;
            race.total += sign * g;
            race.half[side] += g - connectedPassed[2][toGo];
        } else {
            race.total += sign * personality.defended_pawn;
        }
    }
}

void breakthroughValues(Board& board, RaceState& race) {
    for (int i = 0; i < breakthroughCount; i++) {
        const int sq      = breakthroughs[i].square;
        const int blocker = breakthroughs[i].blocker;
        // Board codes are positive for White, so the sign tells whose candidate this is.
        const int side    = board.squares[sq] > 0 ? White : Black;
        const int them    = opposite(side);
        // The blocker stays a pawn of its side but no longer occupies its square.
        const Bitboard occupied = board.occupied, files = board.occupiedFiles,
                       diagA1H8 = board.occupiedDiagA1H8, diagA8H1 = board.occupiedDiagA8H1;
        // Held by reference, so the blocker leaves the real piece set of its side; the copy in
        // enemy puts it back afterwards.
        Bitboard&      pieces = them == White ? board.whitePieces : board.blackPieces;
        const Bitboard enemy  = pieces;
        // All four occupancy sets must lose the blocker together, because the sliding attacks and
        // the path test read different ones. They are restored right after the call, before any
        // other code sees the board.
        board.occupied &= squareClearMask[blocker];
        board.occupiedFiles &= filesClearMask[blocker];
        board.occupiedDiagA1H8 &= diagA1H8ClearMask[blocker];
        board.occupiedDiagA8H1 &= diagA8H1ClearMask[blocker];
        pieces &= squareClearMask[blocker];
        PassedValue passed     = passedPawnValue(board, sq, side);
        board.occupied         = occupied;
        board.occupiedFiles    = files;
        board.occupiedDiagA1H8 = diagA1H8;
        board.occupiedDiagA8H1 = diagA8H1;
        pieces                 = enemy;

        // The candidate is worth less while pieces can still interfere: 60 becomes 30 with enemy
        // majors or minors alone, and 15 with both.
        if (rooksOf(board, them) | queensOf(board, them))
            passed.value /= 2;
        if (bishopsOf(board, them) | knightsOf(board, them))
            passed.value /= 2;
        race.total += side == White ? passed.value : -passed.value;
        if (passed.flag)
            countFlag(race, side, sq);
    }
}

int movesToQueen(int side, int sq) {
    // The double step makes the start row, 6 rows from promotion, cost 5 moves.
    return rowsToGo(side, sq) == 6 ? 5 : rowsToGo(side, sq);
}

void settleRace(const Board& board, RaceState& race) {
    const int delta =
        movesToQueen(Black, race.leader[Black]) - movesToQueen(White, race.leader[White]);
    if (delta > 1 || (delta == 1 && board.side == White)) {
        race.total += race.half[Black];
        race.unstoppable[Black] = 0;
        return;
    }
    if (delta < -1 || (delta == -1 && board.side == Black)) {
        race.total -= race.half[White];
        race.unstoppable[White] = 0;
        return;
    }
    const int first       = delta == 0 ? board.side : opposite(board.side);
    const int second      = opposite(first);
    const int firstQueen  = relativeSquare(first, fileOf(race.leader[first]));
    const int secondQueen = relativeSquare(second, fileOf(race.leader[second]));
    const int sign        = first == White ? 1 : -1;
    if (queenAttacksFrom(board, firstQueen) & squareMask[kingOf(board, second)]) {
        race.unstoppable[second] = 0;
        return;
    }
    const bool corners =
        (firstQueen == A8 && secondQueen == H1) || (firstQueen == H1 && secondQueen == A8) ||
        (firstQueen == H8 && secondQueen == A1) || (firstQueen == A1 && secondQueen == H8);
    const Bitboard diagonal = (diagA1H8Mask[firstQueen] | diagA8H1Mask[firstQueen]) &
                              (diagA1H8Mask[secondQueen] | diagA8H1Mask[secondQueen]) &
                              ~(squareMask[firstQueen] | squareMask[secondQueen]);
    if (corners && !(board.occupied & diagonal)) {
        if (!(attackersOf(board, secondQueen) & piecesOf(board, second))) {
            race.unstoppable[second] = 0;
            race.total += sign * race.half[second];
        }
    } else if (queenAttacksFrom(board, secondQueen) & squareMask[kingOf(board, first)]) {
        race.total -= sign * personality.dangerous_pp;
    }
}

bool hasPieces(const Board& board, int side) {
    return (queensOf(board, side) | rooksOf(board, side) | bishopsOf(board, side) |
            knightsOf(board, side)) != 0;
}

}  // namespace

void initPawnTables() {
    initPawnMasks();
    static constexpr int connected[8]        = {0, 25, 15, 8, 4, 2, 0, 0};
    static constexpr int doubled[17]         = {0,  0,  20, 19, 18, 17, 16, 15, 14,
                                                13, 12, 11, 10, 10, 10, 10, 10};
    static constexpr int passedRow[8]        = {0, 64, 50, 24, 16, 12, 8, 0};
    static constexpr int rookBehind[8]       = {0, 32, 16, 8, 4, 2, 0, 0};
    static constexpr int blockers[7]         = {0, 10, 50, 30, 30, 90, 0};
    static constexpr int connectedRows[3][8] = {{0, 46, 32, 24, 14, 12, 10, 0},
                                                {0, 38, 24, 18, 12, 10, 8, 0},
                                                {0, 20, 16, 12, 10, 8, 6, 0}};
    for (int i = 0; i < 8; i++) {
        connectedBonus[i]  = connected[i];
        rookBehindBonus[i] = rookBehind[i];
        for (int k = 0; k < 3; k++)
            connectedPassed[k][i] = connectedRows[k][i];
    }
    for (int i = 0; i < 7; i++)
        blockerBonus[i] = blockers[i];
    for (int n = 0; n <= 16; n++)
        doubledTable[n] = personality.doubled_pawns * doubled[n] / 10;

    const int severity[7] = {0,
                             personality.backward_pawn_1 / 2,
                             personality.backward_pawn_1,
                             (personality.backward_pawn_1 + personality.backward_pawn_2) / 2,
                             personality.backward_pawn_2,
                             (personality.backward_pawn_2 + personality.backward_pawn_3) / 2,
                             personality.backward_pawn_3};
    for (int n = 0; n < 7; n++)
        for (int f = 0; f < 8; f++)
            backwardTable[n][f] = severity[n] * (18 - FileWeight[f]) / 10;
    for (int code = 0; code < BackwardCodes; code++) {
        // The backward rule of a candidate pawn by its facts (see backwardCode).
        const bool helped = code & 1, enemyAhead = code & 2, beside = code & 4, blocked = code & 8,
                   pushable = code & 16;
        int n               = (helped ? 2 : 6) - (enemyAhead ? 2 : 0) - (pushable ? 3 : 0);
        if (beside)
            n -= 1;
        else if (!blocked)
            n -= 4;
        for (int f = 0; f < 8; f++)
            backwardByCode[code][f] = (beside && !blocked) || n <= 0 ? 0 : backwardTable[n][f];
    }
    for (int sq = 0; sq < 64; sq++)
        passedBase[sq] = passedRow[rowOf(sq)] * FileWeight[fileOf(sq)] / 10;
    for (int side = White; side <= Black; side++)
        for (int k = 0; k < ConnectedPlanes; k++) {
            connectedPlanes[side][k] = 0;
            for (int sq = 0; sq < 64; sq++)
                if ((connectedBonus[relativeRow(side, sq)] >> k) & 1)
                    connectedPlanes[side][k] |= squareMask[sq];
        }

    for (int n = 0; n <= 16; n++) {
        const int k        = personality.king_safety;
        const int b        = n <= 11 ? k + k * (12 - n) / 3 : k;
        const int moves[7] = {
            b * 3 / 2 * 3 / 2 * 3 / 2, b * 3 / 2 * 3 / 2, b * 3 / 2, b, b / 2, b / 3, b / 4};
        for (int m = 0; m < 7; m++)
            unstoppableTable[n][m] = moves[m];
    }
}

namespace {

// Facts about every pawn of a side at once, from shifts of the pawn sets and the pawn attacks.
struct PawnFacts {
    Bitboard isolated;   // not passed, no own pawn on a neighbouring file
    Bitboard connected;  // an own pawn beside it or diagonally in front of it
    Bitboard rear;       // an own pawn ahead on its file
    Bitboard defended;   // an own pawn attacks its square
    Bitboard blocked;    // an enemy pawn in front, or more enemy pawns than own on that square
    // For the backward rule:
    Bitboard backwardCandidates;  // not isolated, passed or defended, on the side's ranks 1-4
    Bitboard helped;              // both defence squares empty, an own pawn can step up to one
    Bitboard enemyAhead;          // an enemy pawn ahead on its file
    Bitboard beside;              // an own pawn beside it
    Bitboard pushable;  // on its second rank, two free steps, an own pawn diagonally ahead
};

// Squares a pawn of the side standing on the set would attack.
template <int us>
Bitboard pawnAttackSet(Bitboard set) {
    // The edge file is removed before each diagonal shift, as the bits would otherwise wrap to the
    // other side of the board.
    return us == White ? ((set & ~FileABits) >> 9) | ((set & ~FileHBits) >> 7)
                       : ((set & ~FileABits) << 7) | ((set & ~FileHBits) << 9);
}

// Squares behind (from the side's view) some square of the set, on the same file.
template <int us>
Bitboard filesBehind(Bitboard set) {
    Bitboard behind = us == White ? set << 8 : set >> 8;
    for (int shift = 8; shift <= 32; shift *= 2)
        behind |= us == White ? behind << shift : behind >> shift;
    return behind;
}

// Needs passedPawns from findPassedPawns and attackMaps built for this position. The last five
// sets may hold squares without an own pawn; they mean something only when read at a candidate's
// square.
template <int us>
PawnFacts pawnFactsOf(const Board& board) {
    constexpr int     them = opposite(us);
    const Bitboard    own = pawnsOf(board, us), enemy = pawnsOf(board, them);
    const AttackMaps& m = attackMaps;
    PawnFacts         facts;
    // Folds the eight rows into one byte with a bit per file that holds an own pawn.
    const Bitboard    files       = own | (own >> 32);
    Bitboard          fileSet     = files | (files >> 16);
    fileSet                       = (fileSet | (fileSet >> 8)) & 0xFF;
    const Bitboard neighbourFiles = ((fileSet << 1) | (fileSet >> 1)) & 0xFF;
    // Multiplying by the a-file copies the byte into every row. With pawns on the a-, c- and
    // d-files the neighbour files are b to e, so only the a-pawn is isolated.
    facts.isolated                = own & ~passedPawns & ~(neighbourFiles * FileABits);

    const Bitboard beside = ((own & ~FileHBits) << 1) | ((own & ~FileABits) >> 1);
    // Squares from which an own pawn would attack one of the own pawns.
    const Bitboard behindDiagonal = us == White
                                        ? ((own & ~FileHBits) << 9) | ((own & ~FileABits) << 7)
                                        : ((own & ~FileHBits) >> 7) | ((own & ~FileABits) >> 9);
    facts.connected               = own & (beside | behindDiagonal);

    facts.rear     = own & filesBehind<us>(own);
    facts.defended = own & m.pawnOnce[us];

    // Pawn attacks on a square number at most two a side, so comparing "at least one" and "at
    // least two" is a full comparison of counts: two against one is caught by the second half.
    const Bitboard outnumbered =
        (m.pawnOnce[them] & ~m.pawnOnce[us]) | (m.pawnTwice[them] & ~m.pawnTwice[us]);
    const Bitboard frontHeld = enemy | outnumbered;
    facts.blocked            = own & (us == White ? frontHeld << 8 : frontHeld >> 8);

    const Bitboard lowerHalf  = us == White ? 0xFFFFFFFF00000000ull : 0x00000000FFFFFFFFull;
    facts.backwardCandidates  = own & lowerHalf & ~facts.isolated & ~passedPawns & ~facts.defended;
    const Bitboard stepUp     = us == White ? own >> 8 : own << 8;
    // The first set rules out any piece on a defence square, so the pawn that steps up is known to
    // land on an empty one.
    facts.helped              = ~pawnAttackSet<us>(board.occupied) & pawnAttackSet<us>(stepUp);
    facts.enemyAhead          = filesBehind<us>(enemy);
    facts.beside              = beside;
    const Bitboard pawns      = own | enemy;
    const Bitboard secondRank = rowMask[us == White ? 6 : 1];
    // Only pawns count as obstacles to the two steps; pieces in the way are ignored.
    const Bitboard oneStep    = us == White ? pawns << 8 : pawns >> 8;
    const Bitboard twoSteps   = us == White ? pawns << 16 : pawns >> 16;
    facts.pushable            = secondRank & ~oneStep & ~twoSteps & behindDiagonal;
    return facts;
}

template <int us>
int pawnTermFor(const Board& board, const PawnFacts& facts, int sq) {
    constexpr int  them       = opposite(us);
    const int      file       = fileOf(sq);
    const int      row        = relativeRow(us, sq);
    const Bitboard enemyPawns = pawnsOf(board, them);
    const int      stage      = board.gameStage;
    const int      wa = attackCount(us, sq), ba = attackCount(them, sq);
    const bool     passed   = has(passedPawns, sq);
    const bool     defended = has(facts.defended, sq);
    const bool     isolated = has(facts.isolated, sq);
    bool           blocked  = false;

    // Isolated or connected
    int k = isolated                   ? -personality.isolated_pawn
            : has(facts.connected, sq) ? connectedBonus[row]
                                       : 0;

    // Doubled: the rear pawn pays
    if (has(facts.rear, sq)) {
        int d = doubledTable[std::min(pawnCount, 16)];
        if (file > 0 && (enemyPawns & fileAhead[us][sq - 1]))
            d >>= 1;
        if (file < 7 && (enemyPawns & fileAhead[us][sq + 1]))
            d >>= 1;
        k -= d;
        if (isolated)
            k -= personality.doubled_pawns_iso;
        if (enemyPawns & fileAhead[us][sq])
            k -= personality.doubled_pawns;
    }

    if (passed) {
        const int weight = wa > 0 ? 1 : personality.king_tropism;
        const int race =
            weight * (kingDistance(sq, kingOf(board, them)) - kingDistance(sq, kingOf(board, us)));
        const Bitboard majors = rooksOf(board, them) | queensOf(board, them);
        if (stage >= 3)
            k += race;
        if (!majors)
            k += race;
        if (majors & fileMask[file]) {
            k -= personality.hostile_blockade;
            blocked = true;
        } else if (piecesOf(board, them) & fileAhead[us][sq]) {
            k -= personality.piece_blockade;
            blocked = true;
        }
    } else if (row <= 5 && !defended) {
        // An advanced pawn nobody defends is worth less than its square says.
        if (wa - ba == 1)
            k -= pawnSquareHalf[stage][relativeSquare(us, sq)];
        if (wa - ba <= 0)
            k -= pawnSquareTable[stage][relativeSquare(us, sq)];
    }

    // The square in front
    if (has(facts.blocked, sq)) {
        k -= personality.piece_blockade;
        blocked = true;
    }

    // Backward
    if (has(facts.backwardCandidates, sq)) {
        int  n        = has(facts.helped, sq) ? 2 : 6;
        bool backward = true;
        if (has(facts.enemyAhead, sq))
            n -= 2;
        if (has(facts.beside, sq)) {
            if (!blocked)
                backward = false;
            else
                n -= 1;
        } else if (!blocked) {
            n -= 4;
        }
        if (backward) {
            if (has(facts.pushable, sq))
                n -= 3;
            if (n > 0)
                k -= backwardTable[n][file];
        }
    }

    return k + personality.defended_pawn * std::min(wa - ba, 2);
}

// connectedBonus summed over the set by rows in the planes, a bit count per plane and no loop.
template <int us>
int connectedSum(Bitboard set) {
    int sum = 0;
#if defined(__POPCNT__)
    for (int k = 0; k < ConnectedPlanes; k++)
        sum += bitCount(set & connectedPlanes[us][k]) << k;
#else
    for (; set; set &= set - 1)
        sum += connectedBonus[relativeRow(us, firstSquare(set))];
#endif
    return sum;
}

// The backward candidates whose rule asks a penalty: not those with an own pawn beside and the
// square in front free, nor those whose severity falls to zero or below (see backwardByCode).
inline Bitboard backwardPenalised(const PawnFacts& f) {
    const Bitboard h = f.helped, e = f.enemyAhead, b = f.beside, k = f.blocked, p = f.pushable;
    return f.backwardCandidates &
           ((k & ~h & ~(b & e & p)) | (k & h & ~e & ~p) | (~b & ~k & ~h & ~e & ~p));
}

// Sum of table over the squares of the set, each read from the side's own view.
template <int us>
int sumFromView(const int* table, Bitboard set) {
    int sum = 0;
    for (; set; set &= set - 1)
        sum += table[relativeSquare(us, firstSquare(set))];
    return sum;
}

// Every pawn's pawnTermFor at once: the rules that need the pawn's attack balance or only its
// membership of a fact set are counted over sets, the rarer ones pawn by pawn. The same sum.
template <int us>
int pawnTermsFor(const Board& board) {
    constexpr int     them       = opposite(us);
    const PawnFacts   facts      = pawnFactsOf<us>(board);
    const Bitboard    own        = pawnsOf(board, us);
    const Bitboard    enemyPawns = pawnsOf(board, them);
    const int         stage      = board.gameStage;
    const AttackMaps& m          = attackMaps;

    // Attack balance own minus enemy units on every square, bit-sliced: five planes and a
    // sign (the counts are at most 16).
    Bitboard plane[TotalPlanes], borrow = 0;
    for (int i = 0; i < TotalPlanes; i++) {
        const Bitboard w = m.total[us][i], b = m.total[them][i];
        plane[i] = w ^ b ^ borrow;
        borrow   = (~w & (b | borrow)) | (w & b & borrow);
    }
    const Bitboard negative = borrow;
    const Bitboard upper    = plane[1] | plane[2] | plane[3] | plane[4];
    const Bitboard zero     = ~negative & ~plane[0] & ~upper;
    const Bitboard one      = ~negative & plane[0] & ~upper;
    const Bitboard twoUp    = ~negative & ~zero & ~one;

    // defended_pawn * min(balance, 2): the negative balances summed plane by plane.
    const Bitboard behind = own & negative;
    int balance           = 2 * bitCount(own & twoUp) + bitCount(own & one) - 32 * bitCount(behind);
    for (int i = 0; i < TotalPlanes; i++)
        balance += bitCount(plane[i] & behind) << i;
    int sum = personality.defended_pawn * balance;

    // Isolated or connected
    sum -= personality.isolated_pawn * bitCount(facts.isolated);
    sum += connectedSum<us>(facts.connected & ~facts.isolated);

    // Doubled: the rear pawn pays
    for (Bitboard set = facts.rear; set; set &= set - 1) {
        const int sq   = firstSquare(set);
        const int file = fileOf(sq);
        int       d    = doubledTable[std::min(pawnCount, 16)];
        if (file > 0 && (enemyPawns & fileAhead[us][sq - 1]))
            d >>= 1;
        if (file < 7 && (enemyPawns & fileAhead[us][sq + 1]))
            d >>= 1;
        sum -= d;
        if (has(facts.isolated, sq))
            sum -= personality.doubled_pawns_iso;
        if (enemyPawns & fileAhead[us][sq])
            sum -= personality.doubled_pawns;
    }

    // Passed pawns: the king race and the blockades
    const Bitboard majors = rooksOf(board, them) | queensOf(board, them);
    for (Bitboard set = own & passedPawns; set; set &= set - 1) {
        const int sq     = firstSquare(set);
        const int weight = has(m.once[us], sq) ? 1 : personality.king_tropism;
        const int race =
            weight * (kingDistance(sq, kingOf(board, them)) - kingDistance(sq, kingOf(board, us)));
        if (stage >= 3)
            sum += race;
        if (!majors)
            sum += race;
        if (majors & fileMask[fileOf(sq)])
            sum -= personality.hostile_blockade;
        else if (piecesOf(board, them) & fileAhead[us][sq])
            sum -= personality.piece_blockade;
    }

    // An advanced pawn nobody defends is worth less than its square says (off the own first
    // and second ranks).
    const Bitboard homeRanks = us == White ? 0xFFFF000000000000ull : 0x000000000000FFFFull;
    const Bitboard weak      = own & ~passedPawns & ~homeRanks & ~facts.defended;
    sum -= sumFromView<us>(pawnSquareHalf[stage], weak & one);
    sum -= sumFromView<us>(pawnSquareTable[stage], weak & (negative | zero));

    // The square in front
    sum -= personality.piece_blockade * bitCount(facts.blocked);

    // Backward: the candidates are never passed, so only the square in front blocks them. The
    // rule reads five facts of the pawn, looked up together.
    for (Bitboard set = backwardPenalised(facts); set; set &= set - 1) {
        const int sq   = firstSquare(set);
        const int code = static_cast<int>(
            ((facts.helped >> sq) & 1) | (((facts.enemyAhead >> sq) & 1) << 1) |
            (((facts.beside >> sq) & 1) << 2) | (((facts.blocked >> sq) & 1) << 3) |
            (((facts.pushable >> sq) & 1) << 4));
        sum -= backwardByCode[code][fileOf(sq)];
    }
    return sum;
}

}  // namespace

// Works out the facts for the whole side to score one pawn, so pawnTerms is the cheaper way to get
// the total.
int pawnTerm(const Board& board, int sq, int side) {
    return side == White ? pawnTermFor<White>(board, pawnFactsOf<White>(board), sq)
                         : pawnTermFor<Black>(board, pawnFactsOf<Black>(board), sq);
}

int pawnTerms(const Board& board, int side) {
    return side == White ? pawnTermsFor<White>(board) : pawnTermsFor<Black>(board);
}

void findPassedPawns(Board& board, int& score) {
    // Both are reset here because the per-side calls only add to them.
    passedPawns       = 0;
    breakthroughCount = 0;
    findPassedPawnsFor(board, White, score);
    findPassedPawnsFor(board, Black, score);
}

int passedPawnPass(Board& board) {
    RaceState race   = {0, {0, 0}, {0, 0}, {-1, -1}};
    unstoppablePawns = 0;
    passedPawnsOf(board, White, race);
    passedPawnsOf(board, Black, race);
    breakthroughValues(board, race);

    if (race.unstoppable[White] && race.unstoppable[Black])
        settleRace(board, race);
    const int iw = race.unstoppable[White], ib = race.unstoppable[Black];
    if (iw != ib) {
        race.total += (iw - ib) * personality.unstoppable_pp;
        if (ib == 0) {
            race.total += race.half[Black];
            if (!hasPieces(board, Black))
                race.total += race.half[Black];
        }
        if (iw == 0) {
            race.total -= race.half[White];
            if (!hasPieces(board, White))
                race.total -= race.half[White];
        }
    }
    return race.total;
}
