// Rooks, knights, bishops, queens and kings: piece terms, king safety, castling and centre.
#include <algorithm>
#include <cstdlib>

#include "eval/eval_internal.h"

// Scores rooks, knights, bishops, queens and kings from the placement, adds king safety, castling
// and centre pawns, and builds the tables these terms read. Public functions choose a colour at
// run time and call templates fixed to that colour, whose relative rows put the side's home rank
// at 7. initPieceTables has to run first, and again after a change of rook_trapped or side_attack,
// since both are baked into tables. The terms also read the shared attackMaps, passedPawns and
// pawnCount, which must already describe the board passed in. Apart from castlingAndCentre, scores
// are from the view of the side asked for.
Bitboard kingZone[64];
Bitboard stormArea[2][64];
// Indexed by pawnCount, capped at 16: 21 with no pawns, 0 with seven, -18 with sixteen, so rooks
// gain as pawns disappear.
int      rookPawnTable[17];
// Indexed by gameStage, as is sideAttackTable, so a stage outside 0 to 5 would read past the end.
int      rookTrappedTable[6];
int      sideAttackTable[6];
// Seen from the side's own view through relativeSquare. It is nonzero only on ranks 4 to 7 and
// peaks at 14 on d6 and e6; a zero entry means no outpost is scored there.
int      outpostTable[64];
int      kingEndgameTable[64];

namespace {

// clang-format off
const int outpostRows[64] = {
    0, 0, 0, 0,  0,  0, 0, 0,
    0, 0, 2, 4,  4,  2, 0, 0,
    0, 2, 7, 14, 14, 7, 2, 0,
    0, 0, 6, 9,  9,  6, 0, 0,
    0, 0, 1, 5,  5,  1, 0, 0,
    0, 0, 0, 0,  0,  0, 0, 0,
    0, 0, 0, 0,  0,  0, 0, 0,
    0, 0, 0, 0,  0,  0, 0, 0,
};
// Penalties that grow from 0 on the four centre squares to -30 in the corners. kingTermFor
// multiplies them by up to 3.
const int kingEndgameRows[64] = {
    -30, -20, -20, -20, -20, -20, -20, -30,
    -20, -10, -10, -10, -10, -10, -10, -20,
    -20, -10,  -5,  -5,  -5,  -5, -10, -20,
    -20, -10,  -5,   0,   0,  -5, -10, -20,
    -20, -10,  -5,   0,   0,  -5, -10, -20,
    -20, -10,  -5,  -5,  -5,  -5, -10, -20,
    -20, -10, -10, -10, -10, -10, -10, -20,
    -30, -20, -20, -20, -20, -20, -20, -30,
};
// clang-format on

int totalMaterial(const Board& board) {
    // The terms compare this sum with fixed limits: below 30 knights lose and bishops gain, above
    // 74 an advanced queen is penalised, and king safety stops growing at 78.
    return board.whiteMaterial + board.blackMaterial;
}

// Where a pawn of the opponent can chase a piece of the side standing on the side's rank 5 or
// lower: on each side of it the square the pawn would attack from is empty and not covered by
// an own pawn, and an enemy pawn stands right behind that square (short) or, for a piece on
// rank 4, two squares behind with the square between empty (long). Counted 0 to 2 per kind.
struct DriveAway {
    // The Twice sets are subsets of the Once sets, so adding the two bits for a square gives its
    // count of 0, 1 or 2.
    Bitboard shortOnce, shortTwice, longOnce, longTwice;
};

// Finds the chased squares of the whole board at once, so one result serves each piece of the
// side. For a White knight on e4 with d5 empty and not covered by a White pawn, a black pawn on d6
// is a short chase; one on d7 with d6 empty is a long chase by the double step.
template <int us>
DriveAway driveAwayOf(const Board& board) {
    constexpr int  them  = opposite(us);
    const Bitboard enemy = pawnsOf(board, them), empty = ~board.occupied;
    const Bitboard open = empty & ~attackMaps.pawnOnce[us];
    // The squares s whose square one, two or three rows ahead (offset 9, 17, 25) on the file to
    // the left, or to the right, is in set: s - offset and s - offset + 2 for White, s + offset
    // - 2 and s + offset for Black.
    auto left = [](Bitboard set, int offset) {
        // The mask drops h-file bits before the shift, because they would wrap round to the a-file
        // of another row; the right-hand version drops the a-file for the same reason.
        return us == White ? (set & ~FileHBits) << offset : (set & ~FileHBits) >> (offset - 2);
    };
    auto right = [](Bitboard set, int offset) {
        return us == White ? (set & ~FileABits) << (offset - 2) : (set & ~FileABits) >> offset;
    };
    // Rows 3 to 7 for White and 0 to 4 for Black, which are the side's own ranks 1 to 5. Pieces
    // further forward get no chase penalty.
    const Bitboard reach      = us == White ? 0xFFFFFFFFFF000000ull : 0x000000FFFFFFFFFFull;
    const Bitboard fourth     = rowMask[us == White ? 4 : 3];
    const Bitboard leftOK     = reach & left(open, 9);
    const Bitboard rightOK    = reach & right(open, 9);
    const Bitboard leftShort  = leftOK & left(enemy, 17);
    const Bitboard rightShort = rightOK & right(enemy, 17);
    // The middle square at offset 17 must be empty for the double step, and restricting this to
    // the fourth rank puts the chasing pawn on its starting rank.
    const Bitboard leftLong   = leftOK & ~leftShort & fourth & left(enemy, 25) & left(empty, 17);
    const Bitboard rightLong = rightOK & ~rightShort & fourth & right(enemy, 25) & right(empty, 17);
    return {leftShort | rightShort, leftShort & rightShort, leftLong | rightLong,
            leftLong & rightLong};
}

// With the built-in weights, a short chase on one side and a long one on the other cost 7 + 4 =
// 11, and short chases on both sides cost 14.
int driveAway(const DriveAway& chase, int sq) {
    return personality.drive_away_short *
               static_cast<int>(((chase.shortOnce >> sq) & 1) + ((chase.shortTwice >> sq) & 1)) +
           personality.drive_away_long *
               static_cast<int>(((chase.longOnce >> sq) & 1) + ((chase.longTwice >> sq) & 1));
}

// The line comes from attack sets that end at the first occupied square in each direction. One
// that contains both an own target and an enemy slider therefore has them at opposite ends, with
// the piece as the only unit between them.
bool reachesBoth(Bitboard line, Bitboard own, Bitboard enemy) {
    return (line & own) && (line & enemy);
}

// Pins of a piece: straight lines against the straight enemies, diagonals against the diagonal
// ones. Lines are looked up only when both ends could stand on them; a slider passes the lines
// it already has (0 for those it has not).
int pinCount(const Board& board, int sq, Bitboard own, Bitboard straightEnemies,
             Bitboard diagonalEnemies, Bitboard straightLines = 0, Bitboard diagonalLines = 0) {
    // A line can pin only when both ends stand somewhere on it.
    auto possible = [&](Bitboard line, Bitboard enemies) {
        return (line & own) && (line & enemies);
    };
    // Most pieces share no line with both ends: the straight and diagonal rays at once.
    if (!possible(rookRays[sq], straightEnemies) && !possible(bishopRays[sq], diagonalEnemies))
        return 0;
    // Each of the four lines adds at most one. The cheap mask test on the full line avoids an
    // attack lookup where no pin can exist.
    int pins = 0;
    if (possible(rowMask[rowOf(sq)], straightEnemies))
        pins += reachesBoth(
            straightLines ? straightLines & rowMask[rowOf(sq)] : rankAttacksFrom(board, sq), own,
            straightEnemies);
    if (possible(fileMask[fileOf(sq)], straightEnemies))
        pins += reachesBoth(
            straightLines ? straightLines & fileMask[fileOf(sq)] : fileAttacksFrom(board, sq), own,
            straightEnemies);
    if (possible(diagA1H8Mask[sq], diagonalEnemies))
        pins += reachesBoth(
            diagonalLines ? diagonalLines & diagA1H8Mask[sq] : diagA1H8AttacksFrom(board, sq), own,
            diagonalEnemies);
    if (possible(diagA8H1Mask[sq], diagonalEnemies))
        pins += reachesBoth(
            diagonalLines ? diagonalLines & diagA8H1Mask[sq] : diagA8H1AttacksFrom(board, sq), own,
            diagonalEnemies);
    return pins;
}

// The targets a pin is measured against for rooks, knights and bishops. The queen term uses the
// king alone.
Bitboard kingAndQueens(const Board& board, int side) {
    return squareMask[kingOf(board, side)] | queensOf(board, side);
}

// A minor piece on d3/e3 in front of its own pawn shuts in the centre.
template <int us>
bool blocksCentrePawn(const Board& board, int sq) {
    // Relative squares 43 and 44 are d3 and e3. Stepping back from them gives d2 or e2, where the
    // own pawn must stand.
    const int rel = relativeSquare(us, sq);
    return (rel == 43 || rel == 44) && has(pawnsOf(board, us), sq - forwardStep(us));
}

// Applies to knights and bishops in stages 0 to 2 only. With overstretched at 12, a piece on rank
// 6 or beyond loses 24 at stage 0, 18 at stage 1 and 12 at stage 2, and one still on its home rank
// loses undeveloped.
int minorDevelopment(int row, int stage) {
    if (stage > 2)
        return 0;
    if (row == 7)
        return -personality.undeveloped;
    if (row <= 2)
        return -(4 - stage) * personality.overstretched / 2;
    return 0;
}

// A destination the enemy does not attack is safe at once, and so is one holding an enemy
// piece (worth at least the knight, so the exchange cannot end below zero). An empty or
// pawn-held destination an enemy pawn attacks loses the knight for a pawn at best. The
// exchanges are looked at only for the rest.
template <int us>
bool knightHasSafeSquare(const Board& board, int sq) {
    constexpr int  them    = opposite(us);
    const Bitboard targets = knightAttacks[sq] & ~piecesOf(board, us);
    if (targets & (~attackMaps.once[them] | (piecesOf(board, them) & ~pawnsOf(board, them))))
        return true;
    // Squares attacked by enemy pawns are left out here, so the costly exchange runs only on
    // squares that other enemy units attack.
    for (Bitboard set = targets & ~attackMaps.pawnOnce[them]; set; set &= set - 1)
        if (staticExchange(board, sq, firstSquare(set), 0) >= 0)
            return true;
    return false;
}

// Squares orthogonally next to a square of the set.
Bitboard orthogonalNeighbours(Bitboard set) {
    // Without the file masks an h-file bit would move to the a-file of the next row, and the
    // reverse. Vertical shifts need no mask because bits leaving the board are dropped.
    return ((set & ~FileABits) >> 1) | ((set & ~FileHBits) << 1) | (set >> 8) | (set << 8);
}

// The rook escapes through a safe square with a free neighbour; the neighbour test comes first
// because it needs no exchange.
template <int us>
bool rookEscapes(const Board& board, int sq, Bitboard attacks) {
    const Bitboard own = piecesOf(board, us), ownPawns = pawnsOf(board, us);
    // A rook that touches an own unit other than a pawn counts as free without further tests.
    if (attacks & own & ~ownPawns)
        return true;
    // Squares the rook already attacks, and the one it stands on, do not count as free. An exit
    // must therefore open up a square the rook cannot reach now, not just let it shuffle along the
    // same line.
    const Bitboard free  = ~(ownPawns | attacks | squareMask[sq]);
    const Bitboard exits = attacks & ~own & orthogonalNeighbours(free);
    if (exits & ~attackMaps.once[opposite(us)])
        return true;
    for (Bitboard set = exits; set; set &= set - 1)
        if (staticExchange(board, sq, firstSquare(set), 0) >= 0)
            return true;
    return false;
}

// Judges where king and rooks stand, not whether castling was played, so a king walked to g1 with
// its rook outside the corner passes too. The king's rank is not tested.
bool castledPlacement(const Board& board, int side) {
    const int king = relativeSquare(side, kingOf(board, side));  // White's view
    const int file = fileOf(king), row = rowOf(king);
    if (file >= 3 && file <= 5)
        return false;
    // The rooks are turned to White's view like the king, so that the squares below can be
    // compared for either side.
    const Bitboard rooks = [&] {
        Bitboard view = 0;
        for (Bitboard set = rooksOf(board, side); set; set &= set - 1)
            view |= squareMask[relativeSquare(side, firstSquare(set))];
        return view;
    }();
    if (king == C1 && has(rooks, C1 - 8))
        return false;
    // Checks the king's row and the next row toward the middle, on the files between the king and
    // its nearer edge. A king on g1 with a rook on h1 or h2 fails, because that rook is shut in; a
    // king on a1 or h1 has no such files and passes.
    const int centreRow = row >= 4 ? row - 1 : row + 1;
    for (int f = file < 3 ? 0 : file + 1; f < (file < 3 ? file : 8); f++)
        if (has(rooks, row * 8 + f) || has(rooks, centreRow * 8 + f))
            return false;
    return true;
}

// With the built-in weights an uncastled king costs 8 with both rights left, 16 with one and 24
// with none, since the penalties add up. A castled placement skips all three, whatever the rights
// say.
int castlingFor(const Board& board, int side) {
    int score = 0;
    if (!castledPlacement(board, side)) {
        const int rights = board.castling & (side == White ? (WhiteKingSide | WhiteQueenSide)
                                                           : (BlackKingSide | BlackQueenSide));
        score -= personality.reward_castle;
        if (bitCount(static_cast<Bitboard>(rights)) <= 1)
            score -= personality.spoilt_castle_1;
        if (rights == 0)
            score -= personality.spoilt_castle_2;
    }
    const Bitboard pawns = pawnsOf(board, side);
    if (pawns & fileMask[3])
        score += personality.centre_pawn_bonus;
    if (pawns & fileMask[4])
        score += personality.centre_pawn_bonus;
    // Half of a missing centre is not penalised; that side only misses one bonus. The penalty
    // needs both the d-file and the e-file to be without an own pawn.
    if (!(pawns & (fileMask[3] | fileMask[4])))
        score -= personality.no_centre_pawns;
    return score;
}

// Bit f set when file f holds one of the pawns.
int pawnFiles(Bitboard pawns) {
    // Folds the eight rows onto the lowest byte by repeated OR, so several pawns on one file still
    // set a single bit.
    Bitboard files = pawns | (pawns >> 32);
    files |= files >> 16;
    files |= files >> 8;
    return static_cast<int>(files & 0xFF);
}

int filesHoldingPawns(int files, int firstFile, int lastFile) {
    // Clamping keeps the shifts in range for files off the board. For files 5 to 7 the mask is 256
    // - 32 = 224, which is bits 5, 6 and 7.
    const int first = std::max(firstFile, 0), last = std::min(lastFile, 7);
    return bitCount(static_cast<Bitboard>(files & ((1 << (last + 1)) - (1 << first))));
}

// Squares having an own pawn beside them on a neighbouring file, one row up or down at most.
Bitboard pawnNeighbourhood(Bitboard pawns) {
    const Bitboard beside = ((pawns & ~FileHBits) << 1) | ((pawns & ~FileABits) >> 1);
    return beside | (beside << 8) | (beside >> 8);
}

template <int us>
int rookTermFor(const Board& board, const DriveAway& chase, int sq) {
    constexpr int  them      = opposite(us);
    const int      row       = relativeRow(us, sq);
    const int      file      = fileOf(sq);
    const int      stage     = board.gameStage;
    const Bitboard ownPawns  = pawnsOf(board, us);
    const Bitboard enemy     = piecesOf(board, them);
    const Bitboard attacks   = attackMaps.pieceAttacks[sq];
    const Bitboard fileLine  = attacks & fileMask[file];
    const Bitboard rankLine  = attacks & rowMask[rowOf(sq)];
    const int      enemyKing = kingOf(board, them);

    int d = (row == 1 && stage < 5) ? personality.rook_7th_rank : 0;
    d += rookPawnTable[std::min(pawnCount, 16)];

    // File
    if (fileLine & fileAhead[us][sq] & ownPawns & passedPawns) {
        // A rook with a clear view of its own passed pawn ahead takes this bonus in place of the
        // open-file bonuses, since the branches exclude each other.
        d += personality.rook_behind_pp;
    } else if (ownPawns & fileAhead[us][sq]) {
        if (row == 7 && has(ownPawns, sq + forwardStep(us)))
            d -= personality.rook_blocked;
    } else {
        // Reached when no own pawn stands ahead; one behind the rook does not matter. With the
        // built-in weights, a rook on f1 with no enemy unit on the f-file and the enemy king on g8
        // gets 4 + 6 + 4 = 14.
        d += personality.half_open_file;
        const Bitboard onFile = enemy & fileMask[file];
        if (onFile && !(onFile & (rooksOf(board, them) | queensOf(board, them))))
            d += personality.half_open_file;
        if (!onFile)
            d += personality.open_file;
        // A rook on the king's own file passes this test and the next one, so it collects
        // rook_attack twice.
        if (file == fileOf(enemyKing))
            d += personality.rook_attack;
        if (std::abs(file - fileOf(enemyKing)) <= 1)
            d += personality.rook_attack;
    }

    // Boxed in beside its own uncastled king
    const int king = kingOf(board, us);
    if (stage <= 3 && row == 7 && relativeRow(us, king) == 7) {
        const int  kingFile  = fileOf(king);
        // Needs the king between the rook and the centre, as with a king on f1 or g1 and a rook on
        // h1. If the square in front of the rook is occupied as well, the penalty is doubled, from
        // 8 to 16 at the built-in weight.
        const bool kingSide  = file >= 6 && kingFile >= 5 && file > kingFile;
        const bool queenSide = file <= 1 && kingFile <= 2 && file < kingFile;
        if (kingSide || queenSide) {
            d -= personality.rook_boxed_in;
            if (has(board.occupied, sq + forwardStep(us)))
                d -= personality.rook_boxed_in;
        }
    }

    // Rank mobility, connected and doubled rooks
    const int n = bitCount(rankLine & ~(squareMask[board.whiteKing] | squareMask[board.blackKing]));
    // Counts the squares attacked along the rank, including one held by an own unit but not either
    // king's square. A rook on h1 beside its king on g1 therefore has 0 and also pays
    // rook_blocked.
    d += n;
    if (n < 3)
        d -= personality.rook_blocked;
    if (rankLine & rooksOf(board, us))
        d += personality.connected_rooks;
    if (fileLine & rooksOf(board, us))
        d += (pawnsOf(board, them) & fileAhead[us][sq]) ? personality.doubled_rooks
                                                        : 2 * personality.doubled_rooks;

    // On ranks and files only enemy rooks count as pinning a rook, while on diagonals both bishops
    // and queens do. The attack set is passed in to save looking up the straight lines again.
    d -= personality.rook_pinned *
         pinCount(board, sq, kingAndQueens(board, us), rooksOf(board, them),
                  bishopsOf(board, them) | queensOf(board, them), attacks);
    d -= driveAway(chase, sq);
    if (stage == 0 && row != 7)
        d -= (7 - row) * personality.early_rook_penalty;
    if (!rookEscapes<us>(board, sq, attacks))
        d -= rookTrappedTable[stage];
    return d;
}

template <int us>
int knightTermFor(const Board& board, const DriveAway& chase, int sq) {
    constexpr int them  = opposite(us);
    const int     total = totalMaterial(board);
    const int     stage = board.gameStage;
    // Below 30 in total material a knight loses a point per unit while a bishop gains one. At 20
    // the knight has -10 and the bishop +10.
    int           c     = total < 30 ? total - 30 : 0;
    // Each step away from the enemy king costs a point, which draws knights toward it.
    c -= kingDistance(sq, kingOf(board, them));
    if (blocksCentrePawn<us>(board, sq))
        c -= personality.block_pawns;
    c += minorDevelopment(relativeRow(us, sq), stage);
    const Bitboard enemyMajors = rooksOf(board, them) | queensOf(board, them);
    c -= personality.knight_pinned * pinCount(board, sq, kingAndQueens(board, us), enemyMajors,
                                              bishopsOf(board, them) | queensOf(board, them));
    if (!knightHasSafeSquare<us>(board, sq))
        c -= personality.knight_trapped;

    const int chased = driveAway(chase, sq);
    c -= chased;
    // A knight that a pawn push can chase is denied the outpost bonus, since the outpost test
    // below looks only at pawns already attacking the square.
    if (chased != 0)
        return c;

    // Outpost: no enemy pawn can hit it and an own pawn holds it
    const Bitboard ownPawns = pawnsOf(board, us);
    const int      h        = outpostTable[relativeSquare(us, sq)];
    const int      holders  = bitCount(ownPawns & pawnDefenders(us, sq));
    if (!(pawnsOf(board, them) & pawnDefenders(them, sq)) && h && holders) {
        const Bitboard colour       = has(lightSquares, sq) ? lightSquares : darkSquares;
        const bool     unchallenged = !knightsOf(board, them) && !(bishopsOf(board, them) & colour);
        // With nothing left to trade it off, meaning no enemy knight and no enemy bishop of that
        // square's colour, the bonus grows by half. On d6 that is 14 + 7 = 21, and a second pawn
        // holding the knight adds another 7 for 28.
        c += unchallenged ? h + h / 2 : h;
        if (holders >= 2)
            c += h >> 1;
    }
    return c;
}

template <int us>
int bishopTermFor(const Board& board, int sq) {
    constexpr int them  = opposite(us);
    const int     total = totalMaterial(board);
    int           c     = total < 30 ? 30 - total : 0;
    if (blocksCentrePawn<us>(board, sq))
        c -= personality.block_pawns;
    c += minorDevelopment(relativeRow(us, sq), board.gameStage);
    const Bitboard attacks = attackMaps.pieceAttacks[sq];
    // Enemy queens count as pinning on ranks and files but not on the bishop's own diagonals,
    // where only bishops do. The 0 makes pinCount look up the straight lines itself.
    c -= personality.bishop_pinned * pinCount(board, sq, kingAndQueens(board, us),
                                              rooksOf(board, them) | queensOf(board, them),
                                              bishopsOf(board, them), 0, attacks);
    const int n = bitCount(attacks & ~piecesOf(board, us));
    // Enemy-held squares count as mobility and own-held ones do not. With the built-in weight, 2
    // squares cost 4, 1 costs 8 and none costs 12.
    if (n <= 2)
        c -= (3 - n) * personality.bishop_tight;
    return c;
}

template <int us>
int queenTermFor(const Board& board, const DriveAway& chase, int sq) {
    constexpr int  them      = opposite(us);
    const int      row       = relativeRow(us, sq);
    const int      file      = fileOf(sq);
    const int      stage     = board.gameStage;
    const int      total     = totalMaterial(board);
    const int      enemyKing = kingOf(board, them);
    const Bitboard own       = piecesOf(board, us);
    const Bitboard attacks   = attackMaps.pieceAttacks[sq];
    const Bitboard fileLine  = attacks & fileMask[file];
    const Bitboard rankLine  = attacks & rowMask[rowOf(sq)];
    const Bitboard diagonals = attacks & ~(fileLine | rankLine);
    const Bitboard nearKing  = kingAttacks[enemyKing];

    int l = (row == 1 && stage < 5) ? personality.queen_7th_rank : 0;

    // File
    if (attacks & fileAhead[us][sq] & pawnsOf(board, us) & passedPawns) {
        l += personality.rook_behind_pp;
    } else if (!(pawnsOf(board, them) & fileAhead[us][sq])) {
        // Unlike the rook, the queen gets this even with an own pawn ahead, because only enemy
        // pawns are tested. The extra open_file_q needs the whole file free of own pawns and of
        // enemy rooks and queens.
        l += personality.half_open_file_q;
        if (!(fileMask[file] & (pawnsOf(board, us) | queensOf(board, them) | rooksOf(board, them))))
            l += personality.open_file_q;
    }
    if (blocksCentrePawn<us>(board, sq))
        l -= personality.block_pawns;
    if (!queensOf(board, them))
        l += personality.lone_queen;

    // Lines toward the enemy king, backed by a rook or bishop
    const int support = (attacks & nearKing) ? 2 : 1;
    // Being on the king's file or a neighbouring one is enough for the small bonus. A rook on the
    // queen's file line adds 10, or 20 when the queen attacks a square beside the king, at the
    // built-in weights.
    if (std::abs(file - fileOf(enemyKing)) < 2) {
        l += personality.queen_attack;
        if (fileLine & rooksOf(board, us))
            l += support * personality.queen_attack_def;
    }
    if (std::abs(rowOf(sq) - rowOf(enemyKing)) < 2) {
        l += personality.queen_attack;
        if (rankLine & rooksOf(board, us))
            l += support * personality.queen_attack_def;
    }
    if (std::abs(file - fileOf(enemyKing)) == std::abs(rowOf(sq) - rowOf(enemyKing))) {
        l += personality.queen_attack;
        // The bishop has to stand on one of the king's own diagonals as well, so a bishop the
        // queen merely protects on some other diagonal gives no support.
        const Bitboard kingDiagonals = diagA1H8Mask[enemyKing] | diagA8H1Mask[enemyKing];
        if (diagonals & bishopsOf(board, us) & kingDiagonals)
            l += support * personality.queen_attack_def;
    }

    l -= driveAway(chase, sq) >> 1;
    // Fades as material leaves the board. With a total of 78 and the built-in weight, a queen one
    // row off its home rank loses 4 * 2 = 8, and one further out loses 16.
    if (total > 74 && row != 7)
        l -= (total - 74) * personality.early_queen_penalty * (row == 6 ? 1 : 2);

    // Pins against the own king only, along the lines the queen already sees
    const Bitboard king = squareMask[kingOf(board, us)];
    // The queen and king share at most one line, so at most one pass of the loop finds a pin.
    // Rooks and bishops cost the full weight along their own kind of line, and an enemy queen
    // half, as the two could be exchanged.
    if (attacks & king) {
        const Bitboard lines[4] = {rankLine, fileLine, diagonals & diagA1H8Mask[sq],
                                   diagonals & diagA8H1Mask[sq]};
        for (int i = 0; i < 4; i++) {
            const Bitboard sliders = i < 2 ? rooksOf(board, them) : bishopsOf(board, them);
            l -= personality.queen_pinned * reachesBoth(lines[i], king, sliders);
            l -=
                (personality.queen_pinned / 2) * reachesBoth(lines[i], king, queensOf(board, them));
        }
    }

    // Safe squares, those the own side covers twice counting double; only a total below
    // five matters.
    const Bitboard safeSquares = attacks & ~own & ~attackMaps.once[them];
    int            safe = bitCount(safeSquares) + bitCount(safeSquares & attackMaps.twice[us]);
    // One more point when the queen is itself protected by an own unit.
    if (has(attackMaps.once[us], sq))
        safe++;
    if (safe < 5) {
        // For a count of 2 and the built-in weight of 4, the three missing squares cost 6 at stage
        // 0, 12 at stage 1 and 24 from stage 2 on.
        const int missing = 5 - safe;
        l -= stage == 0   ? missing * personality.queen_trapped / 2
             : stage == 1 ? missing * personality.queen_trapped
                          : 2 * missing * personality.queen_trapped;
    }

    // Reach over the board's quarters
    static constexpr Bitboard quarters[4] = {0x000000000F0F0F0Full, 0x00000000F0F0F0F0ull,
                                             0x0F0F0F0F00000000ull, 0xF0F0F0F000000000ull};
    int                       reach       = 0;
    for (Bitboard quarter : quarters)
        reach += (attacks & ~own & quarter) ? 1 : 0;
    // Reaching 0, 1, 2, 3 or 4 quarters gives -15, -10, -5, 0 or +5 at the built-in weights. The
    // last entry is not read, because a reach of 4 takes the other branch.
    static constexpr int reachScale[5] = {-3, -2, -1, 0, 0};
    l += reach == 4 ? personality.queen_mobile : reachScale[reach] * personality.queen_immobile;
    return l;
}

template <int us>
int kingTermFor(const Board& board, int sq) {
    constexpr int them          = opposite(us);
    const int     enemyMaterial = materialOf(board, them), ownMaterial = materialOf(board, us);
    int           r = 0;
    // Rewards kings standing close together when the enemy has little left. Against a bare king a
    // distance of 2 gives +16, 4 gives 0 and 7 gives -24; against material of 1 to 4 the values
    // are halved.
    if (enemyMaterial < 5) {
        const int distance = kingDistance(kingOf(board, White), kingOf(board, Black));
        r                  = enemyMaterial == 0 ? 32 - 8 * distance : 16 - 4 * distance;
    }
    if (ownMaterial < 5 && (rooksOf(board, them) | queensOf(board, them))) {
        // The less the side has left, the harder the edge is punished: once at 3 or 4, twice at 1
        // or 2, three times at 0. A bare king in a corner facing a rook or queen gets -90.
        const int times = ownMaterial >= 3 ? 1 : ownMaterial >= 1 ? 2 : 3;
        r += times * kingEndgameTable[relativeSquare(us, sq)];
    }
    return r;
}

template <int us>
int pieceTermsFor(const Board& board) {
    // Computed once for all pieces of the side; the single-piece functions further down compute it
    // again on each call.
    const DriveAway chase = driveAwayOf<us>(board);
    int             sum   = 0;
    for (Bitboard set = rooksOf(board, us); set; set &= set - 1)
        sum += rookTermFor<us>(board, chase, firstSquare(set));
    for (Bitboard set = knightsOf(board, us); set; set &= set - 1)
        sum += knightTermFor<us>(board, chase, firstSquare(set));
    for (Bitboard set = bishopsOf(board, us); set; set &= set - 1)
        sum += bishopTermFor<us>(board, firstSquare(set));
    for (Bitboard set = queensOf(board, us); set; set &= set - 1)
        sum += queenTermFor<us>(board, chase, firstSquare(set));
    return sum + kingTermFor<us>(board, kingOf(board, us));
}

// Collects small plus and minus points in h, keeps the pawn shield count v and the open wing
// penalty u apart, and at the end scales h by the enemy's pieces and everything by the material on
// the board. Order matters for the queen step, which can override the points gathered before it.
template <int us>
int kingSafetyFor(const Board& board, int kingSquare) {
    constexpr int  them        = opposite(us);
    const int      file        = fileOf(kingSquare);
    const int      stage       = board.gameStage;
    const Bitboard ownPawns    = pawnsOf(board, us);
    const Bitboard enemyPawns  = pawnsOf(board, them);
    const Bitboard enemyMajors = rooksOf(board, them) | queensOf(board, them);

    // The zone around the king
    const Bitboard zone = kingZone[kingSquare];
    // A king on g1 behind pawns on f2, g2 and h2 starts at 6: each pawn counts once, and once more
    // for having a pawn beside it.
    int h = bitCount(zone & ownPawns) + bitCount(zone & ownPawns & pawnNeighbourhood(ownPawns)) +
            bitCount(zone & queensOf(board, us));
    if (zone & piecesOf(board, them))
        h -= 6 * bitCount(zone & queensOf(board, them)) +
             4 * bitCount(zone & rooksOf(board, them)) +
             2 * bitCount(zone & knightsOf(board, them)) +
             bitCount(zone & (bishopsOf(board, them) | enemyPawns));
    // The own king attacks every square next to it, so only squares the enemy attacks twice
    // can be outnumbered. King safety runs in the base pass, before the attack counts: the
    // attackers come from the board.
    for (Bitboard set = zone & kingAttacks[kingSquare] & attackMaps.twice[them]; set;
         set &= set - 1) {
        const int      q         = firstSquare(set);
        const Bitboard attackers = attackersOf(board, q);
        const int      x =
            bitCount(attackers & piecesOf(board, us)) - bitCount(attackers & piecesOf(board, them));
        // A square defended by the king alone against two attackers gives x = -1 and costs 2.
        if (x < 0)
            h += 2 * x;
    }

    // Starts at 1 so that h still counts when the enemy has neither minor nor major pieces.
    const int t = minorsOf(board, them) + 2 * majorsOf(board, them) + 1;
    if (stage <= 3 && enemyMajors && !(ownPawns & fileAhead[us][kingSquare])) {
        h -= personality.half_open_file_k;
        if (!(enemyPawns & fileAhead[us][kingSquare]))
            h -= personality.open_file_k;
    }

    // Fianchetto holes
    if (relativeRow(us, kingSquare) == 7) {
        const Bitboard holeMakers = queensOf(board, them) | bishopsOf(board, them) | enemyPawns;
        // Nothing happens while the fianchetto pawn is at home. Once it is gone, the side loses a
        // point if it has no bishop of that square's colour and another if an enemy queen, bishop
        // or pawn sits on one of the two holes.
        auto           holes      = [&](int pawnSquare, int leftHole, int rightHole) {
            const int      pawnSq = relativeSquare(us, pawnSquare);
            const Bitboard colour = has(lightSquares, pawnSq) ? lightSquares : darkSquares;
            if (has(ownPawns, pawnSq))
                return;
            if (!(bishopsOf(board, us) & colour))
                h -= 1;
            if (has(holeMakers, relativeSquare(us, leftHole)) ||
                has(holeMakers, relativeSquare(us, rightHole)))
                h -= 1;
        };
        if (file >= 5)
            holes(54, 45, 47);  // g2; f3, h3
        if (file <= 2)
            holes(49, 40, 42);  // b2; a3, c3
    }

    // Pawn shield
    int           v;
    constexpr int kingSideRight  = us == White ? WhiteKingSide : BlackKingSide;
    constexpr int queenSideRight = us == White ? WhiteQueenSide : BlackQueenSide;
    const int     files          = pawnFiles(ownPawns);
    // A king that can still castle is judged by the better wing it may go to, not by where it
    // stands. Only files holding an own pawn are counted, so an advanced pawn counts as much as
    // one at home.
    if (board.castling & (kingSideRight | queenSideRight)) {
        const int kingSide = (board.castling & kingSideRight) ? filesHoldingPawns(files, 5, 7) : 0;
        const int queenSide =
            (board.castling & queenSideRight) ? filesHoldingPawns(files, 0, 2) : 0;
        v = std::max(kingSide, queenSide);
    } else {
        // Edge kings use the window of the neighbouring file, so three files are examined for each
        // king position.
        const int centre = file == 0 ? 1 : file == 7 ? 6 : file;
        v                = filesHoldingPawns(files, centre - 1, centre + 1);
    }

    // Open lines toward the king
    for (int df = -1; df <= 1 && enemyMajors; df++) {
        // Keeps kingSquare + df on the same row; past the edge it would index a square on the
        // opposite side of the board.
        if (file + df < 0 || file + df > 7)
            continue;
        const Bitboard ahead = fileAhead[us][kingSquare + df];
        if ((ownPawns & ahead) || !(enemyMajors & ahead))
            continue;
        h -= bitCount(rooksOf(board, them) & ahead) + 2 * bitCount(queensOf(board, them) & ahead);
    }

    // Pawn storm against the shield: enemy pawns diagonally in front of the shield pawns, or
    // one square further when that square is empty.
    const Bitboard shield   = ownPawns & stormArea[us][kingSquare];
    const Bitboard diagonal = us == White
                                  ? ((shield & ~FileABits) >> 9) | ((shield & ~FileHBits) >> 7)
                                  : ((shield & ~FileABits) << 7) | ((shield & ~FileHBits) << 9);
    // Only an empty diagonal square lets the look go one step further. For a shield pawn on g2, an
    // enemy pawn on h3 counts, and so does one on h4 when h3 is empty; the union counts each enemy
    // pawn once.
    const Bitboard further =
        us == White ? (diagonal & ~board.occupied) >> 8 : (diagonal & ~board.occupied) << 8;
    h -= bitCount(enemyPawns & (diagonal | further));

    // Open rook file on the king's wing
    int u = 0;
    if (enemyMajors) {
        const Bitboard rookFile = fileMask[file >= 4 ? 7 : 0];
        if (!((ownPawns | enemyPawns) & rookFile)) {
            // Needs the a-file or h-file to be clear of pawns of both sides; kings on files e to h
            // look at the h-file. With side_attack at 8 this is -24 at stage 0, doubled to -48
            // when an enemy rook or queen is on the file, and 0 from stage 4.
            u = -sideAttackTable[stage];
            if (enemyMajors & rookFile)
                u *= 2;
        }
    }

    // Enemy queen next to the king, defended more than it is attacked
    bool firstHit = true;
    for (Bitboard queens = queensOf(board, them); queens; queens &= queens - 1) {
        const int queen = firstSquare(queens);
        // Attacked by exactly one own unit, defended by two or more.
        if (!has(attackMaps.once[us] & ~attackMaps.twice[us], queen) ||
            !has(attackMaps.twice[them], queen))
            continue;
        // What counts is how many squares beside the king the queen attacks. A queen that attacks
        // none of them adds nothing and leaves firstHit set for the next one.
        int hits = bitCount(attackMaps.pieceAttacks[queen] & kingAttacks[kingSquare]);
        if (hits && firstHit) {
            // The first hit wipes out any credit: at the built-in weight of 4, an h of +6 becomes
            // min(2, -4) = -4. The remaining hits then cost one point each, so three hits in total
            // end at -6.
            h        = std::min(h - personality.defended_q_attack, -personality.defended_q_attack);
            firstHit = false;
            hits--;
        }
        h -= hits;
    }

    // With no enemy minor or major piece left, one missing shield file is forgiven.
    if (t < 2)
        v += 1;
    if (v == 0)
        h -= personality.shield_zero;
    if (v == 1)
        h -= personality.shield_one;
    if (v == 2)
        h -= personality.shield_two;

    // Danger counts in full and safety by half. With t = 11, an h of -4 becomes -44 and an h of +6
    // becomes 33.
    const int scaled = h < 0 ? t * h : (t * h) >> 1;
    // u joins after the scaling by t, so the open wing penalty does not depend on how many enemy
    // pieces remain. For -44 at a total of 78 the result is -3432 >> 6 = -54, the shift rounding
    // down; the score shrinks toward 0 as material goes.
    return ((u + scaled) * std::min(totalMaterial(board), 78)) >> 6;
}

}  // namespace

// Until this has run the tables hold zeros, so zones are empty and the table-based terms vanish.
// It reads only rook_trapped and side_attack from the personality.
void initPieceTables() {
    static constexpr int rookPawns[17] = {21, 18, 15, 12,  9,   6,   3,   0,  -2,
                                          -4, -6, -8, -10, -12, -14, -16, -18};
    for (int n = 0; n <= 16; n++)
        rookPawnTable[n] = rookPawns[n];
    static constexpr int trappedNumerator[6]   = {1, 1, 2, 1, 3, 2},
                         trappedDenominator[6] = {4, 2, 3, 1, 2, 1};
    static constexpr int sideAttackScale[6]    = {3, 2, 2, 1, 0, 0};
    for (int stage = 0; stage < 6; stage++) {
        // Multiplies before dividing so that little is lost to truncation: a weight of 30 gives 7,
        // 15, 20, 30, 45 and 60 for stages 0 to 5.
        rookTrappedTable[stage] =
            personality.rook_trapped * trappedNumerator[stage] / trappedDenominator[stage];
        sideAttackTable[stage] = personality.side_attack * sideAttackScale[stage];
    }
    for (int sq = 0; sq < 64; sq++) {
        outpostTable[sq]     = outpostRows[sq];
        kingEndgameTable[sq] = kingEndgameRows[sq];
        Bitboard zone        = 0;
        for (int dr = -2; dr <= 2; dr++)
            for (int df = -2; df <= 2; df++) {
                const int row = rowOf(sq) + dr, file = fileOf(sq) + df;
                // The zone is a five by five block without the king's own square and the four
                // corners, so 20 squares in mid-board. A king on g1 keeps 10 of them.
                if ((dr == 0 && df == 0) || (std::abs(dr) == 2 && std::abs(df) == 2))
                    continue;
                if (row >= 0 && row < 8 && file >= 0 && file < 8)
                    zone |= squareMask[row * 8 + file];
            }
        kingZone[sq] = zone;

        // Shield rows for the storm: the king's row and up to two ahead, on ranks 1 to 6.
        for (int side = White; side <= Black; side++) {
            Bitboard area = 0;
            for (int ahead = 0; ahead <= 2; ahead++) {
                const int row = rowOf(sq) + (side == White ? -ahead : ahead);
                // Rows are taken in order going forward, so once one fails the later ones would
                // too. A White king on rank 7 or 8 therefore gets an empty area, while one on g1
                // gets files f to h on ranks 1 to 3.
                if (row < 0 || row > 7 || (side == White ? row : 7 - row) < 2)
                    break;
                for (int file = fileOf(sq) - 1; file <= fileOf(sq) + 1; file++)
                    if (file >= 0 && file < 8)
                        area |= squareMask[row * 8 + file];
            }
            stormArea[side][sq] = area;
        }
    }
}

// Scores a single rook from its side's view, positive meaning good for that side whether it is
// White or Black. The square must hold a rook of that side, since its attacks are read from
// attackMaps.pieceAttacks.
int rookTerm(const Board& board, int sq, int side) {
    return side == White ? rookTermFor<White>(board, driveAwayOf<White>(board), sq)
                         : rookTermFor<Black>(board, driveAwayOf<Black>(board), sq);
}

int knightTerm(const Board& board, int sq, int side) {
    return side == White ? knightTermFor<White>(board, driveAwayOf<White>(board), sq)
                         : knightTermFor<Black>(board, driveAwayOf<Black>(board), sq);
}

int bishopTerm(const Board& board, int sq, int side) {
    return side == White ? bishopTermFor<White>(board, sq) : bishopTermFor<Black>(board, sq);
}

int queenTerm(const Board& board, int sq, int side) {
    return side == White ? queenTermFor<White>(board, driveAwayOf<White>(board), sq)
                         : queenTermFor<Black>(board, driveAwayOf<Black>(board), sq);
}

bool knightHasSafeSquare(const Board& board, int sq, int side) {
    return side == White ? knightHasSafeSquare<White>(board, sq)
                         : knightHasSafeSquare<Black>(board, sq);
}

int kingTerm(const Board& board, int sq, int side) {
    return side == White ? kingTermFor<White>(board, sq) : kingTermFor<Black>(board, sq);
}

int pieceTerms(const Board& board, int side) {
    return side == White ? pieceTermsFor<White>(board) : pieceTermsFor<Black>(board);
}

// kingSquare is passed separately from the board and picks the zone, shield and files to examine,
// while the attack counts still come from attackMaps.
int kingSafety(const Board& board, int kingSquare, int side) {
    return side == White ? kingSafetyFor<White>(board, kingSquare)
                         : kingSafetyFor<Black>(board, kingSquare);
}

// Returns White's score minus Black's, unlike the functions above, so a caller must not negate or
// add it per side.
int castlingAndCentre(const Board& board) {
    return castlingFor(board, White) - castlingFor(board, Black);
}
