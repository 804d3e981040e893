// Rooks, knights, bishops, queens and kings: piece terms, king safety, castling and centre.
#include <algorithm>
#include <cstdlib>

#include "eval/eval_internal.h"
#include "search/search.h"

Bitboard kingZone[64];
int      rookPawnTable[17];
int      rookTrappedTable[6];
int      sideAttackTable[6];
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
    return board.whiteMaterial + board.blackMaterial;
}

// How much a pawn of the opponent can chase a piece standing on sq (the side's rank 5 or lower).
int driveAway(const Board& board, int sq, int side) {
    if (relativeRow(side, sq) < 3)
        return 0;
    const int      them       = opposite(side);
    const int      forward    = forwardStep(side);
    const Bitboard enemyPawns = pawnsOf(board, them);
    const bool     onFourth   = relativeRow(side, sq) == 4;
    int            amount     = 0;
    for (int df = -1; df <= 1; df += 2) {
        if (fileOf(sq) + df < 0 || fileOf(sq) + df > 7)
            continue;
        const int attackFrom = sq + forward + df;
        if (has(board.occupied, attackFrom) ||
            (pawnsOf(board, side) & pawnDefenders(side, attackFrom)))
            continue;
        if (has(enemyPawns, attackFrom + forward))
            amount += drive_away_short;
        else if (onFourth && has(enemyPawns, attackFrom + 2 * forward) &&
                 !has(board.occupied, attackFrom + forward))
            amount += drive_away_long;
    }
    return amount;
}

bool reachesBoth(Bitboard line, Bitboard own, Bitboard enemy) {
    return (line & own) && (line & enemy);
}

// Pins of a piece: straight lines against the straight enemies, diagonals against the diagonal
// ones.
int pinCount(const Board& board, int sq, Bitboard own, Bitboard straightEnemies,
             Bitboard diagonalEnemies) {
    return reachesBoth(rankAttacksFrom(board, sq), own, straightEnemies) +
           reachesBoth(fileAttacksFrom(board, sq), own, straightEnemies) +
           reachesBoth(diagA1H8AttacksFrom(board, sq), own, diagonalEnemies) +
           reachesBoth(diagA8H1AttacksFrom(board, sq), own, diagonalEnemies);
}

Bitboard kingAndQueens(const Board& board, int side) {
    return squareMask[kingOf(board, side)] | queensOf(board, side);
}

// A minor piece on d3/e3 in front of its own pawn shuts in the centre.
bool blocksCentrePawn(const Board& board, int sq, int side) {
    const int rel = relativeSquare(side, sq);
    return (rel == 43 || rel == 44) && has(pawnsOf(board, side), sq - forwardStep(side));
}

int minorDevelopment(int row, int stage) {
    if (stage > 2)
        return 0;
    if (row == 7)
        return -undeveloped;
    if (row <= 2)
        return -(4 - stage) * overstretched / 2;
    return 0;
}

int knightSafeSquares(const Board& board, int sq, int side) {
    const std::int32_t* enemyAttacks = attacksOf(board, opposite(side));
    for (Bitboard set = knightAttacks[sq] & ~piecesOf(board, side); set; set &= set - 1) {
        const int to = lowestBit(set);
        if (enemyAttacks[mailboxIndex[to]] == 0)
            return 1;
        if (staticExchange(board, sq, to, 0) >= 0)
            return 1;
    }
    return 0;
}

bool rookEscapes(const Board& board, int sq, int side) {
    const Bitboard attacks = rookAttacksFrom(board, sq);
    const Bitboard own     = piecesOf(board, side);
    if (attacks & own & ~pawnsOf(board, side))
        return true;
    const std::int32_t* enemyAttacks = attacksOf(board, opposite(side));
    for (Bitboard set = attacks & ~own; set; set &= set - 1) {
        const int q = lowestBit(set);
        if (enemyAttacks[mailboxIndex[q]] != 0 && staticExchange(board, sq, q, 0) < 0)
            continue;
        Bitboard neighbours = 0;
        if (rowOf(q) > 0)
            neighbours |= squareMask[q - 8];
        if (rowOf(q) < 7)
            neighbours |= squareMask[q + 8];
        if (fileOf(q) > 0)
            neighbours |= squareMask[q - 1];
        if (fileOf(q) < 7)
            neighbours |= squareMask[q + 1];
        if (neighbours & ~pawnsOf(board, side) & ~attacks & ~squareMask[sq])
            return true;
    }
    return false;
}

bool castledPlacement(const Board& board, int side) {
    const int king = relativeSquare(side, kingOf(board, side));  // White's view
    const int file = fileOf(king), row = rowOf(king);
    if (file >= 3 && file <= 5)
        return false;
    const Bitboard rooks = [&] {
        Bitboard view = 0;
        for (Bitboard set = rooksOf(board, side); set; set &= set - 1)
            view |= squareMask[relativeSquare(side, lowestBit(set))];
        return view;
    }();
    if (king == C1 && has(rooks, C1 - 8))
        return false;
    const int centreRow = row >= 4 ? row - 1 : row + 1;
    for (int f = file < 3 ? 0 : file + 1; f < (file < 3 ? file : 8); f++)
        if (has(rooks, row * 8 + f) || has(rooks, centreRow * 8 + f))
            return false;
    return true;
}

int castlingFor(const Board& board, int side) {
    int score = 0;
    if (!castledPlacement(board, side)) {
        const int rights = board.castling & (side == White ? (WhiteKingSide | WhiteQueenSide)
                                                           : (BlackKingSide | BlackQueenSide));
        score -= reward_castle;
        if (popCount(static_cast<Bitboard>(rights)) <= 1)
            score -= spoilt_castle_1;
        if (rights == 0)
            score -= spoilt_castle_2;
    }
    const Bitboard pawns = pawnsOf(board, side);
    if (pawns & fileMask[3])
        score += centre_pawn_bonus;
    if (pawns & fileMask[4])
        score += centre_pawn_bonus;
    if (!(pawns & (fileMask[3] | fileMask[4])))
        score -= no_centre_pawns;
    return score;
}

int filesHoldingPawns(Bitboard pawns, int firstFile, int lastFile) {
    int count = 0;
    for (int f = std::max(firstFile, 0); f <= std::min(lastFile, 7); f++)
        count += (pawns & fileMask[f]) ? 1 : 0;
    return count;
}

}  // namespace

void initPieceTables() {
    static constexpr int rookPawns[17] = {21, 18, 15, 12,  9,   6,   3,   0,  -2,
                                          -4, -6, -8, -10, -12, -14, -16, -18};
    for (int n = 0; n <= 16; n++)
        rookPawnTable[n] = rookPawns[n];
    static constexpr int trappedNumerator[6]   = {1, 1, 2, 1, 3, 2},
                         trappedDenominator[6] = {4, 2, 3, 1, 2, 1};
    static constexpr int sideAttackScale[6]    = {3, 2, 2, 1, 0, 0};
    for (int stage = 0; stage < 6; stage++) {
        rookTrappedTable[stage] =
            rook_trapped * trappedNumerator[stage] / trappedDenominator[stage];
        sideAttackTable[stage] = side_attack * sideAttackScale[stage];
    }
    for (int sq = 0; sq < 64; sq++) {
        outpostTable[sq]     = outpostRows[sq];
        kingEndgameTable[sq] = kingEndgameRows[sq];
        Bitboard zone        = 0;
        for (int dr = -2; dr <= 2; dr++)
            for (int df = -2; df <= 2; df++) {
                const int row = rowOf(sq) + dr, file = fileOf(sq) + df;
                if ((dr == 0 && df == 0) || (std::abs(dr) == 2 && std::abs(df) == 2))
                    continue;
                if (row >= 0 && row < 8 && file >= 0 && file < 8)
                    zone |= squareMask[row * 8 + file];
            }
        kingZone[sq] = zone;
    }
}

int rookTerm(const Board& board, int sq, int side) {
    const int      them      = opposite(side);
    const int      row       = relativeRow(side, sq);
    const int      file      = fileOf(sq);
    const int      stage     = board.gameStage;
    const Bitboard ownPawns  = pawnsOf(board, side);
    const Bitboard enemy     = piecesOf(board, them);
    const Bitboard fileLine  = fileAttacksFrom(board, sq);
    const Bitboard rankLine  = rankAttacksFrom(board, sq);
    const int      enemyKing = kingOf(board, them);

    int d = (row == 1 && stage < 5) ? rook_7th_rank : 0;
    d += rookPawnTable[std::min(pawnCount, 16)];

    // File
    if (fileLine & fileAhead[side][sq] & ownPawns & passedPawns) {
        d += rook_behind_pp;
    } else if (ownPawns & fileAhead[side][sq]) {
        if (row == 7 && has(ownPawns, sq + forwardStep(side)))
            d -= rook_blocked;
    } else {
        d += half_open_file;
        const Bitboard onFile = enemy & fileMask[file];
        if (onFile && !(onFile & (rooksOf(board, them) | queensOf(board, them))))
            d += half_open_file;
        if (!onFile)
            d += open_file;
        if (file == fileOf(enemyKing))
            d += rook_attack;
        if (std::abs(file - fileOf(enemyKing)) <= 1)
            d += rook_attack;
    }

    // Boxed in beside its own uncastled king
    const int king = kingOf(board, side);
    if (stage <= 3 && row == 7 && relativeRow(side, king) == 7) {
        const int  kingFile  = fileOf(king);
        const bool kingSide  = file >= 6 && kingFile >= 5 && file > kingFile;
        const bool queenSide = file <= 1 && kingFile <= 2 && file < kingFile;
        if (kingSide || queenSide) {
            d -= rook_boxed_in;
            if (has(board.occupied, sq + forwardStep(side)))
                d -= rook_boxed_in;
        }
    }

    // Rank mobility, connected and doubled rooks
    const int n = popCount(rankLine & ~(squareMask[board.whiteKing] | squareMask[board.blackKing]));
    d += n;
    if (n < 3)
        d -= rook_blocked;
    if (rankLine & rooksOf(board, side))
        d += connected_rooks;
    if (fileLine & rooksOf(board, side))
        d += (pawnsOf(board, them) & fileAhead[side][sq]) ? doubled_rooks : 2 * doubled_rooks;

    d -= rook_pinned * pinCount(board, sq, kingAndQueens(board, side), rooksOf(board, them),
                                bishopsOf(board, them) | queensOf(board, them));
    d -= driveAway(board, sq, side);
    if (stage == 0 && row != 7)
        d -= (7 - row) * early_rook_penalty;
    if (!rookEscapes(board, sq, side))
        d -= rookTrappedTable[stage];
    return d;
}

int knightTerm(const Board& board, int sq, int side) {
    const int them  = opposite(side);
    const int total = totalMaterial(board);
    const int stage = board.gameStage;
    int       c     = total < 30 ? total - 30 : 0;
    c -= kingDistance(sq, kingOf(board, them));
    if (blocksCentrePawn(board, sq, side))
        c -= block_pawns;
    c += minorDevelopment(relativeRow(side, sq), stage);
    const Bitboard enemyMajors = rooksOf(board, them) | queensOf(board, them);
    c -= knight_pinned * pinCount(board, sq, kingAndQueens(board, side), enemyMajors,
                                  bishopsOf(board, them) | queensOf(board, them));
    if (!knightSafeSquares(board, sq, side))
        c -= knight_trapped;

    const int chased = driveAway(board, sq, side);
    c -= chased;
    if (chased != 0)
        return c;

    // Outpost: no enemy pawn can hit it and an own pawn holds it
    const Bitboard ownPawns = pawnsOf(board, side);
    const int      h        = outpostTable[relativeSquare(side, sq)];
    const int      holders  = popCount(ownPawns & pawnDefenders(side, sq));
    if (!(pawnsOf(board, them) & pawnDefenders(them, sq)) && h && holders) {
        const Bitboard colour       = has(lightSquares, sq) ? lightSquares : darkSquares;
        const bool     unchallenged = !knightsOf(board, them) && !(bishopsOf(board, them) & colour);
        c += unchallenged ? h + h / 2 : h;
        if (holders >= 2)
            c += h >> 1;
    }
    return c;
}

int bishopTerm(const Board& board, int sq, int side) {
    const int them  = opposite(side);
    const int total = totalMaterial(board);
    int       c     = total < 30 ? 30 - total : 0;
    if (blocksCentrePawn(board, sq, side))
        c -= block_pawns;
    c += minorDevelopment(relativeRow(side, sq), board.gameStage);
    c -= bishop_pinned * pinCount(board, sq, kingAndQueens(board, side),
                                  rooksOf(board, them) | queensOf(board, them),
                                  bishopsOf(board, them));
    const int n = popCount(bishopAttacksFrom(board, sq) & ~piecesOf(board, side));
    if (n <= 2)
        c -= (3 - n) * bishop_tight;
    return c;
}

int queenTerm(const Board& board, int sq, int side) {
    const int      them      = opposite(side);
    const int      row       = relativeRow(side, sq);
    const int      file      = fileOf(sq);
    const int      stage     = board.gameStage;
    const int      total     = totalMaterial(board);
    const int      enemyKing = kingOf(board, them);
    const Bitboard own       = piecesOf(board, side);
    const Bitboard attacks   = queenAttacksFrom(board, sq);
    const Bitboard nearKing  = kingAttacks[enemyKing];

    int l = (row == 1 && stage < 5) ? queen_7th_rank : 0;

    // File
    if (attacks & fileAhead[side][sq] & pawnsOf(board, side) & passedPawns) {
        l += rook_behind_pp;
    } else if (!(pawnsOf(board, them) & fileAhead[side][sq])) {
        l += half_open_file_q;
        if (!(fileMask[file] &
              (pawnsOf(board, side) | queensOf(board, them) | rooksOf(board, them))))
            l += open_file_q;
    }
    if (blocksCentrePawn(board, sq, side))
        l -= block_pawns;
    if (!queensOf(board, them))
        l += lone_queen;

    // Lines toward the enemy king, backed by a rook or bishop
    const int support = (attacks & nearKing) ? 2 : 1;
    if (std::abs(file - fileOf(enemyKing)) < 2) {
        l += queen_attack;
        if (fileAttacksFrom(board, sq) & rooksOf(board, side))
            l += support * queen_attack_def;
    }
    if (std::abs(rowOf(sq) - rowOf(enemyKing)) < 2) {
        l += queen_attack;
        if (rankAttacksFrom(board, sq) & rooksOf(board, side))
            l += support * queen_attack_def;
    }
    if (std::abs(file - fileOf(enemyKing)) == std::abs(rowOf(sq) - rowOf(enemyKing))) {
        l += queen_attack;
        const Bitboard kingDiagonals = diagA1H8Mask[enemyKing] | diagA8H1Mask[enemyKing];
        if (bishopAttacksFrom(board, sq) & bishopsOf(board, side) & kingDiagonals)
            l += support * queen_attack_def;
    }

    l -= driveAway(board, sq, side) >> 1;
    if (total > 74 && row != 7)
        l -= (total - 74) * early_queen_penalty * (row == 6 ? 1 : 2);

    // Pins against the own king only
    const Bitboard king = squareMask[kingOf(board, side)];
    l -= queen_pinned * pinCount(board, sq, king, rooksOf(board, them), bishopsOf(board, them));
    l -= (queen_pinned / 2) *
         pinCount(board, sq, king, queensOf(board, them), queensOf(board, them));

    // Safe squares
    const std::int32_t* ownAttacks   = attacksOf(board, side);
    const std::int32_t* enemyAttacks = attacksOf(board, them);
    int                 safe         = 0;
    for (Bitboard set = attacks & ~own; set && safe < 5; set &= set - 1) {
        const int m = mailboxIndex[lowestBit(set)];
        if (enemyAttacks[m] == 0)
            safe += ownAttacks[m] > 1 ? 2 : 1;
    }
    if (attackersOf(board, sq) & own)
        safe++;
    if (safe < 5) {
        const int missing = 5 - safe;
        l -= stage == 0   ? missing * queen_trapped / 2
             : stage == 1 ? missing * queen_trapped
                          : 2 * missing * queen_trapped;
    }

    // Reach over the board's quarters
    static constexpr Bitboard quarters[4] = {0x000000000F0F0F0Full, 0x00000000F0F0F0F0ull,
                                             0x0F0F0F0F00000000ull, 0xF0F0F0F000000000ull};
    int                       reach       = 0;
    for (Bitboard quarter : quarters)
        reach += (attacks & ~own & quarter) ? 1 : 0;
    static constexpr int reachScale[5] = {-3, -2, -1, 0, 0};
    l += reach == 4 ? queen_mobile : reachScale[reach] * queen_immobile;
    return l;
}

int kingTerm(const Board& board, int sq, int side) {
    const int them          = opposite(side);
    const int enemyMaterial = materialOf(board, them), ownMaterial = materialOf(board, side);
    int       r = 0;
    if (enemyMaterial < 5) {
        const int distance = kingDistance(kingOf(board, White), kingOf(board, Black));
        r                  = enemyMaterial == 0 ? 32 - 8 * distance : 16 - 4 * distance;
    }
    if (ownMaterial < 5 && (rooksOf(board, them) | queensOf(board, them))) {
        const int times = ownMaterial >= 3 ? 1 : ownMaterial >= 1 ? 2 : 3;
        r += times * kingEndgameTable[relativeSquare(side, sq)];
    }
    return r;
}

int kingSafety(const Board& board, int kingSquare, int side) {
    const int      them        = opposite(side);
    const int      forward     = forwardStep(side);
    const int      file        = fileOf(kingSquare);
    const int      stage       = board.gameStage;
    const Bitboard own         = piecesOf(board, side);
    const Bitboard enemy       = piecesOf(board, them);
    const Bitboard ownPawns    = pawnsOf(board, side);
    const Bitboard enemyPawns  = pawnsOf(board, them);
    const Bitboard enemyMajors = rooksOf(board, them) | queensOf(board, them);

    // The zone around the king
    int h = 0;
    for (Bitboard set = kingZone[kingSquare]; set; set &= set - 1) {
        const int q = lowestBit(set);
        switch (board.squares[q] * (side == White ? 1 : -1)) {
            case Pawn:
                h += (ownPawns & adjacentNear[q]) ? 2 : 1;
                break;
            case Queen:
                h += 1;
                break;
            case -Queen:
                h -= 6;
                break;
            case -Rook:
                h -= 4;
                break;
            case -Knight:
                h -= 2;
                break;
            case -Bishop:
            case -Pawn:
                h -= 1;
                break;
            default:
                break;
        }
    }
    for (Bitboard set = kingZone[kingSquare] & kingAttacks[kingSquare]; set; set &= set - 1) {
        const Bitboard attackers = attackersOf(board, lowestBit(set));
        const int      x         = popCount(attackers & own) - popCount(attackers & enemy);
        if (x < 0)
            h += 2 * x;
    }

    const int t = minorsOf(board, them) + 2 * majorsOf(board, them) + 1;
    if (stage <= 3 && enemyMajors && !(ownPawns & fileAhead[side][kingSquare])) {
        h -= half_open_file_k;
        if (!(enemyPawns & fileAhead[side][kingSquare]))
            h -= open_file_k;
    }

    // Fianchetto holes
    if (relativeRow(side, kingSquare) == 7) {
        const Bitboard holeMakers = queensOf(board, them) | bishopsOf(board, them) | enemyPawns;
        auto           holes      = [&](int pawnSquare, int leftHole, int rightHole) {
            const int      pawnSq = relativeSquare(side, pawnSquare);
            const Bitboard colour = has(lightSquares, pawnSq) ? lightSquares : darkSquares;
            if (has(ownPawns, pawnSq))
                return;
            if (!(bishopsOf(board, side) & colour))
                h -= 1;
            if (has(holeMakers, relativeSquare(side, leftHole)) ||
                has(holeMakers, relativeSquare(side, rightHole)))
                h -= 1;
        };
        if (file >= 5)
            holes(54, 45, 47);  // g2; f3, h3
        if (file <= 2)
            holes(49, 40, 42);  // b2; a3, c3
    }

    // Pawn shield
    int       v;
    const int kingSideRight  = side == White ? WhiteKingSide : BlackKingSide;
    const int queenSideRight = side == White ? WhiteQueenSide : BlackQueenSide;
    if (board.castling & (kingSideRight | queenSideRight)) {
        const int kingSide =
            (board.castling & kingSideRight) ? filesHoldingPawns(ownPawns, 5, 7) : 0;
        const int queenSide =
            (board.castling & queenSideRight) ? filesHoldingPawns(ownPawns, 0, 2) : 0;
        v = std::max(kingSide, queenSide);
    } else {
        const int centre = file == 0 ? 1 : file == 7 ? 6 : file;
        v                = filesHoldingPawns(ownPawns, centre - 1, centre + 1);
    }

    // Open lines toward the king
    for (int df = -1; df <= 1; df++) {
        if (file + df < 0 || file + df > 7)
            continue;
        const Bitboard ahead = fileAhead[side][kingSquare + df];
        if (ownPawns & ahead)
            continue;
        h -= popCount(rooksOf(board, them) & ahead) + 2 * popCount(queensOf(board, them) & ahead);
    }

    // Pawn storm against the shield
    Bitboard stormers = 0;
    for (int ahead = 0; ahead <= 2; ahead++) {
        const int sqOnFile = kingSquare + ahead * forward;
        if (sqOnFile < 0 || sqOnFile > 63 || relativeRow(side, sqOnFile) < 2)
            break;
        for (int df = -1; df <= 1; df++) {
            if (file + df < 0 || file + df > 7 || !has(ownPawns, sqOnFile + df))
                continue;
            const int pawn = sqOnFile + df;
            for (int side2 = -1; side2 <= 1; side2 += 2) {
                if (fileOf(pawn) + side2 < 0 || fileOf(pawn) + side2 > 7)
                    continue;
                const int diagonal = pawn + forward + side2;
                if (has(enemyPawns, diagonal))
                    stormers |= squareMask[diagonal];
                else if (!has(board.occupied, diagonal) && has(enemyPawns, diagonal + forward))
                    stormers |= squareMask[diagonal + forward];
            }
        }
    }
    h -= popCount(stormers);

    // Open rook file on the king's wing
    int u = 0;
    if (enemyMajors) {
        const Bitboard rookFile = fileMask[file >= 4 ? 7 : 0];
        if (!((ownPawns | enemyPawns) & rookFile)) {
            u = -sideAttackTable[stage];
            if (enemyMajors & rookFile)
                u *= 2;
        }
    }

    // Enemy queen next to the king, defended more than it is attacked
    bool firstHit = true;
    for (Bitboard queens = queensOf(board, them); queens; queens &= queens - 1) {
        const int      queen     = lowestBit(queens);
        const Bitboard attackers = attackersOf(board, queen);
        const bool supported = popCount(attackers & own) == 1 && popCount(attackers & enemy) > 1;
        for (Bitboard set = queenAttacksFrom(board, queen) & kingAttacks[kingSquare];
             set && supported; set &= set - 1) {
            if (firstHit)
                h = std::min(h - defended_q_attack, -defended_q_attack);
            else
                h -= 1;
            firstHit = false;
        }
    }

    if (t < 2)
        v += 1;
    if (v == 0)
        h -= shield_zero;
    if (v == 1)
        h -= shield_one;
    if (v == 2)
        h -= shield_two;

    const int scaled = h < 0 ? t * h : (t * h) >> 1;
    return ((u + scaled) * std::min(totalMaterial(board), 78)) >> 6;
}

int castlingAndCentre(const Board& board) {
    return castlingFor(board, White) - castlingFor(board, Black);
}
