// Shared by the evaluation's own files: tables built by initEval, side helpers and the terms.
#pragma once

#include <cstddef>

#include "eval/eval.h"

// ---------------------------------------------------------------------------------------------
// Tables built by initEval (White's view unless indexed by side)

extern int pawnSquareTable[6][64];
// pawnSquareTable in bit planes: plane k holds bit k of the value plus PawnSquareOffset (every
// value lies in -9..35), so a sum over a set takes a few bit counts.
constexpr int   PawnSquareOffset = 9;
constexpr int   PawnSquarePlanes = 6;
extern Bitboard pawnSquarePlanes[6][PawnSquarePlanes];
extern int      pawnSquareBase;  // 100 less the offset: each pawn's share outside the planes
extern int      pawnSquareHalf[6][64];
extern int      kingStageTables[6][64];
extern int      spaceWonTable[6][64];
extern int      spaceDefendedTable[6][64];

// A table of 64 values in bit planes, so that a sum over a set takes a few bit counts: plane k
// holds bit k of each value less the lowest. A table too wide for the planes keeps the
// square-by-square sum.
constexpr int MaxTablePlanes = 16;
struct TablePlanes {
    const int* table;
    int        lowest;
    int        count;  // planes in use, -1 for a table summed square by square
    Bitboard   plane[MaxTablePlanes];
};
void               buildTablePlanes(TablePlanes& planes, const int* table);
int                sumOverPlanes(const TablePlanes& planes, Bitboard squares);
extern TablePlanes spaceWonPlanes[6];
extern TablePlanes spaceDefendedPlanes[6];

extern const int knightSquareTable[64];
extern const int bishopSquareTable[64];
extern const int rookSquareTable[64];
extern const int queenSquareTable[64];

extern Bitboard fileAhead[2][64];
extern Bitboard connectedMask[2][64];
extern Bitboard besideSquares[64];
extern Bitboard adjacentFiles[64];
extern Bitboard adjacentNear[64];
extern Bitboard adjacentAhead[2][64];
extern Bitboard knightStop[2][64];
extern Bitboard kingZone[64];
extern Bitboard stormArea[2][64];

extern int connectedBonus[8];
extern int doubledTable[17];
extern int backwardTable[7][8];
// The backward-pawn penalty by file and the facts of the pawn: helped 1, enemy pawn ahead 2,
// own pawn beside 4, blocked 8, pushable 16 (0 where the rule asks none).
constexpr int BackwardCodes = 32;
extern int    backwardByCode[BackwardCodes][8];
extern int    passedBase[64];
extern int    rookBehindBonus[8];
extern int    blockerBonus[7];
extern int    connectedPassed[3][8];
extern int    unstoppableTable[17][7];
extern int    rookPawnTable[17];
extern int    rookTrappedTable[6];
extern int    sideAttackTable[6];
extern int    outpostTable[64];
extern int    kingEndgameTable[64];

// ---------------------------------------------------------------------------------------------
// Bit helpers, the same answers in both builds.

inline int bitCount(Bitboard b) {
    return popCount(b);
}
inline int firstSquare(Bitboard b) {  // b must not be 0
    return __builtin_ctzll(b);
}

constexpr Bitboard FileABits = 0x0101010101010101ull;
constexpr Bitboard FileHBits = FileABits << 7;

// ---------------------------------------------------------------------------------------------
// Attack maps of one evaluation, built by buildAttackCounts from the present occupancy.
// Counts per class of unit are bit-sliced: plane i holds bit i of the number of units of that
// class attacking each square. A square is attacked by at most four rooks, eight queens and
// eight knights plus four bishops (one slider per line direction), so four planes suffice.

constexpr int CountPlanes = 4;
constexpr int TotalPlanes = 5;  // all units of a side together: at most 16 on one square

struct AttackMaps {
    Bitboard once[2];   // attacked by at least one unit of the side
    Bitboard twice[2];  // by at least two
    Bitboard pawnOnce[2];
    Bitboard pawnTwice[2];
    Bitboard minors[2][CountPlanes];
    Bitboard rooks[2][CountPlanes];
    Bitboard queens[2][CountPlanes];
    Bitboard king[2];
    Bitboard total[2][TotalPlanes];
    Bitboard pieceAttacks[64];  // attacks of the knight, bishop, rook, queen or king on a square
};

extern thread_local AttackMaps attackMaps;  // the evaluation's under way, each thread's own

// Number of units of the side attacking sq; the full pass builds the counts.
inline int attackCount(int side, int sq) {
    const Bitboard* planes = attackMaps.total[side];
    int             count  = 0;
    for (int i = 0; i < TotalPlanes; i++)
        count += static_cast<int>((planes[i] >> sq) & 1) << i;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Side helpers: every rule is written for White and read through these for Black.

inline Bitboard pawnsOf(const Board& b, int side) {
    return side == White ? b.whitePawns : b.blackPawns;
}
inline Bitboard rooksOf(const Board& b, int side) {
    return side == White ? b.whiteRooks : b.blackRooks;
}
inline Bitboard knightsOf(const Board& b, int side) {
    return side == White ? b.whiteKnights : b.blackKnights;
}
inline Bitboard bishopsOf(const Board& b, int side) {
    return side == White ? b.whiteBishops : b.blackBishops;
}
inline Bitboard queensOf(const Board& b, int side) {
    return side == White ? b.whiteQueens : b.blackQueens;
}
inline Bitboard piecesOf(const Board& b, int side) {
    return side == White ? b.whitePieces : b.blackPieces;
}
inline int kingOf(const Board& b, int side) {
    return side == White ? b.whiteKing : b.blackKing;
}
inline int materialOf(const Board& b, int side) {
    return side == White ? b.whiteMaterial : b.blackMaterial;
}
inline int majorsOf(const Board& b, int side) {
    return side == White ? b.whiteMajors : b.blackMajors;
}
inline int minorsOf(const Board& b, int side) {
    return side == White ? b.whiteMinors : b.blackMinors;
}

constexpr int forwardStep(int side) {
    return side == White ? -8 : 8;
}
// Square as seen from the side's own end of the board (White's view of Black's a7 is a2).
constexpr int relativeSquare(int side, int sq) {
    return side == White ? sq : sq ^ 56;
}
// Row counted from the side's promotion rank: 0 = rank 8 for White, rank 1 for Black.
constexpr int relativeRow(int side, int sq) {
    return rowOf(relativeSquare(side, sq));
}
// Squares from which a pawn of side attacks sq.
inline Bitboard pawnDefenders(int side, int sq) {
    return side == White ? blackPawnAttacks[sq] : whitePawnAttacks[sq];
}
// Squares a pawn of side on sq attacks.
inline Bitboard pawnAttacksFrom(int side, int sq) {
    return side == White ? whitePawnAttacks[sq] : blackPawnAttacks[sq];
}
inline bool has(Bitboard set, int sq) {
    return ((set >> sq) & 1) != 0;
}

// Row of the connected-passer and wing-deficit tables by the opponent's pieces.
inline int pieceClass(const Board& b, int side) {
    if (queensOf(b, side))
        return 2;
    return (rooksOf(b, side) && bishopsOf(b, side)) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The evaluation cache

// Marks the cached scores of every state stale (the parameters changed); the next evaluation on
// a state clears its cache.
void invalidateEvalCache();

// ---------------------------------------------------------------------------------------------
// Terms (each for its own side, positive good for that side)

int  pawnTerm(const Board& board, int sq, int side);
int  pawnTerms(const Board& board, int side);   // every pawn of the side
int  pieceTerms(const Board& board, int side);  // every rook, knight, bishop, queen and the king
void findPassedPawns(Board& board, int& score);
int  passedPawnPass(Board& board);
int  rookTerm(const Board& board, int sq, int side);
int  knightTerm(const Board& board, int sq, int side);
int  bishopTerm(const Board& board, int sq, int side);
int  queenTerm(const Board& board, int sq, int side);
int  kingTerm(const Board& board, int sq, int side);
// Whether the knight on sq has a destination it can go to without losing material.
bool knightHasSafeSquare(const Board& board, int sq, int side);
int  kingSafety(const Board& board, int kingSquare, int side);
int  castlingAndCentre(const Board& board);
// Space over the empty ones of the given squares in stages 0 to 3 (White-relative).
int spaceTerm(const Board& board, Bitboard squares, int stage);
// Material and square value of pawns in White's view of the board (Black's sets flipped), as the
// sum of 100 + pawnSquareTable over them.
int pawnSquareSum(int stage, Bitboard pawns);
// Penalty of the side for the opponent's pawn majority away from the side's king (<= 0).
int wingDeficit(const Board& board, int side);

void initPawnTables();
void initPieceTables();
