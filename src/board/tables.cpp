// Precomputed board tables: rotated bit orders, masks, attack sets and position keys.
#include <algorithm>

#include "board/board.h"

// Fills the lookup tables that let attack code read a slider's reach from its line's occupancy
// instead of walking the board. Squares run from a8 = 0 to h1 = 63, row 0 being the eighth rank. A
// rotated board renumbers the squares so that each file or diagonal lies in consecutive bits; the
// Map arrays turn a rotated bit into its square, the Index arrays a square into its bit.
// initTables runs the steps in dependency order: maps feed masks, and both feed the slider tables.
// The rotate functions read the maps, so they too need initTables first.
int rot90Map[64], rot90Index[64];
int diagA1H8Map[64], diagA1H8Index[64];
int diagA8H1Map[64], diagA8H1Index[64];
int diagA1H8Length[64], diagA8H1Length[64];
// The rotated bit at which the square's diagonal begins. Shifting a rotated board right by it and
// applying the length mask leaves that line's occupancy: square 27 lies on an a1-h8 diagonal of 7
// squares that begins at bit 21, with mask 127.
int diagA1H8Start[64], diagA8H1Start[64];
int diagA1H8LengthMask[64], diagA8H1LengthMask[64];

Bitboard squareMask[64], squareClearMask[64];
Bitboard filesSetMask[64], filesClearMask[64];
// Despite the name, a single bit: the square's place on the rotated board. The whole diagonal, in
// normal square numbers, is diagA1H8Mask.
Bitboard diagA1H8SetMask[64], diagA1H8ClearMask[64];
Bitboard diagA8H1SetMask[64], diagA8H1ClearMask[64];
Bitboard rowMask[8], fileMask[8];
Bitboard diagA1H8Mask[64], diagA8H1Mask[64];
// The reach on an empty board, without the square itself; blockers play no part.
Bitboard rookRays[64], bishopRays[64], queenRays[64];
// The first index is the rotated board (files, a1-h8, a8-h1), the second the castling: White king
// side, White queen side, then Black's two.
Bitboard castleRotationMasks[3][4];

Bitboard    kingAttacks[64], knightAttacks[64];
Bitboard    raysBeyond[DirectionCount][64];
// The direction leading from the first square to the second, or -1 when they share no line or are
// the same square.
std::int8_t directionTo[64][64];
Bitboard    whitePawnAttacks[64], blackPawnAttacks[64];
// The second index is the line's occupancy, one bit per square counted from the line's start; the
// result is in normal square numbers.
Bitboard    rankAttacks[64][256], fileAttacks[64][256];
Bitboard    diagA1H8Attacks[64][256], diagA8H1Attacks[64][256];

// The second index is the piece code plus King, so Black's negative codes fit and an empty square
// has a key of its own at index King.
std::uint64_t pieceSquareKeys[64][13];
std::uint64_t castleKeys[16];

int      flipSquare[64];
Bitboard lightSquares, darkSquares;
int      mailboxIndex[64];

namespace {

// ISAAC-64 (RANDSIZL 8), seeded with an all-zero array so every run and build draws the same keys.
constexpr int IsaacSizeLog2 = 8;
constexpr int IsaacSize     = 1 << IsaacSizeLog2;

// The generator's whole state: the block of results being handed out, the internal memory, three
// running words, and the number of results not yet consumed.
struct Isaac64 {
    std::uint64_t results[IsaacSize];
    std::uint64_t memory[IsaacSize];
    std::uint64_t a, b, c;
    int           count;
};

Isaac64 isaac;

// Uses bits 3 to 10 of x as the index, so the mask keeps it within the 256 words whatever x is.
std::uint64_t isaacIndirect(std::uint64_t x) {
    return isaac.memory[(x >> 3) & (IsaacSize - 1)];
}

void isaacGenerate() {
    std::uint64_t a = isaac.a;
    // The counter grows by one per block and enters b, so successive blocks start from a different
    // value even if the rest of the state recurred.
    std::uint64_t b = isaac.b + (++isaac.c);
    int           r = 0;
    // Two half passes: the first pairs word i with i + 128, the second with i - 128.
    for (int pass = 0; pass < 2; pass++) {
        const int base  = pass == 0 ? 0 : IsaacSize / 2;
        const int other = pass == 0 ? IsaacSize / 2 : 0;
        for (int i = 0; i < IsaacSize / 2; i++) {
            std::uint64_t mix;
            switch (i & 3) {
                case 0:
                    mix = ~(a ^ (a << 21));
                    break;
                case 1:
                    mix = a ^ (a >> 5);
                    break;
                case 2:
                    mix = a ^ (a << 12);
                    break;
                default:
                    mix = a ^ (a >> 33);
                    break;
            }
            const std::uint64_t x  = isaac.memory[base + i];
            // In the second pass the paired word has already been rewritten by the first, so the
            // passes cannot be swapped or run side by side.
            a                      = mix + isaac.memory[other + i];
            const std::uint64_t y  = isaacIndirect(x) + a + b;
            // The new word is stored before the next lookup, which may land on this very index and
            // must then see the new value.
            isaac.memory[base + i] = y;
            b                      = isaacIndirect(y >> IsaacSizeLog2) + x;
            isaac.results[r++]     = b;
        }
    }
    isaac.a = a;
    isaac.b = b;
}

// Stirs eight words so that each affects the others, relying on unsigned wraparound. The steps
// feed one another; reordering any of them changes every key drawn later.
void isaacMix(std::uint64_t (&v)[8]) {
    v[0] -= v[4];
    v[5] ^= v[7] >> 9;
    v[7] += v[0];
    v[1] -= v[5];
    v[6] ^= v[0] << 9;
    v[0] += v[1];
    v[2] -= v[6];
    v[7] ^= v[1] >> 23;
    v[1] += v[2];
    v[3] -= v[7];
    v[0] ^= v[2] << 15;
    v[2] += v[3];
    v[4] -= v[0];
    v[1] ^= v[3] >> 14;
    v[3] += v[4];
    v[5] -= v[1];
    v[2] ^= v[4] << 20;
    v[4] += v[5];
    v[6] -= v[2];
    v[3] ^= v[5] >> 17;
    v[5] += v[6];
    v[7] -= v[3];
    v[4] ^= v[6] << 14;
    v[6] += v[7];
}

void isaacInit() {
    isaac.a = isaac.b = isaac.c = 0;
    for (int i = 0; i < IsaacSize; i++)
        isaac.results[i] = 0;
    std::uint64_t v[8];
    for (std::uint64_t& x : v)
        x = 0x9E3779B97F4A7C13ull;
    // Scrambles the equal starting words apart before they touch the state.
    for (int i = 0; i < 4; i++)
        isaacMix(v);
    // Two passes over the state: first the (zero) seed, then the state itself.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < IsaacSize; i += 8) {
            for (int j = 0; j < 8; j++)
                v[j] += pass == 0 ? isaac.results[i + j] : isaac.memory[i + j];
            // v carries over from one group of eight to the next, and from the first pass into the
            // second, so later groups depend on all the earlier ones.
            isaacMix(v);
            for (int j = 0; j < 8; j++)
                isaac.memory[i + j] = v[j];
        }
    }
    // The first block is produced here, so isaacNext starts by reading the last word of a full
    // block.
    isaacGenerate();
    isaac.count = IsaacSize;
}

// Each block is consumed from its last word down.
std::uint64_t isaacNext() {
    // An exhausted block is replaced and its last word returned at once, which is why the count
    // becomes 255 and not 256.
    if (isaac.count == 0) {
        isaacGenerate();
        isaac.count = IsaacSize - 1;
        return isaac.results[isaac.count];
    }
    return isaac.results[--isaac.count];
}

// Attacks along one line of `length` squares from position `pos`, given the line's occupancy
// bits; returns the reached positions as bits, the first blocker included in each direction.
unsigned lineAttacks(int pos, unsigned occupancy, int length) {
    unsigned reached = 0;
    // The walk stops after adding a blocker, and the starting square's own bit is never tested or
    // returned. Position 3 with blockers at 1 and 6 on a line of 8 reaches 4, 5, 6 and 2, 1,
    // giving 0x76.
    for (int p = pos + 1; p < length; p++) {
        reached |= 1u << p;
        if (occupancy & (1u << p))
            break;
    }
    for (int p = pos - 1; p >= 0; p--) {
        reached |= 1u << p;
        if (occupancy & (1u << p))
            break;
    }
    return reached;
}

// Lengths rise from 1 to 8 at diagonal 7 and fall back to 1 at diagonal 14.
int diagonalLength(int diagonal) {
    return diagonal < 8 ? diagonal + 1 : 15 - diagonal;
}

void initRotationMaps() {
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++)
            rot90Map[8 * f + r] = 56 - 8 * r + f;
    // a1-h8 diagonals are numbered by row + file (a8 first), walked from their lower-left end;
    // a8-h1 diagonals by 7 - file + row (h8 first), walked from their upper-left end.
    int bit1 = 0, bit2 = 0;
    // Each diagonal's squares take the next free bits, so a line is contiguous. For a1-h8, bit 0
    // is square 0, then diagonal 1 gives bit 1 to square 8 and bit 2 to square 1.
    for (int d = 0; d < 15; d++) {
        for (int f = 0; f < 8; f++) {
            const int row = d - f;
            if (row >= 0 && row < 8)
                diagA1H8Map[bit1++] = 8 * row + f;
        }
        for (int row = 0; row < 8; row++) {
            const int f = 7 - d + row;
            if (f >= 0 && f < 8)
                diagA8H1Map[bit2++] = 8 * row + f;
        }
    }
    // Running sums of the lengths give each diagonal's first bit: 0, 1, 3, 6, 10 and so on. Both
    // families have the same lengths in the same order, so one array serves both.
    int start = 0;
    int starts[15];
    for (int d = 0; d < 15; d++) {
        starts[d] = start;
        start += diagonalLength(d);
    }
    for (int sq = 0; sq < 64; sq++) {
        const int d1 = rowOf(sq) + fileOf(sq), d2 = 7 - fileOf(sq) + rowOf(sq);
        diagA1H8Length[sq] = diagonalLength(d1);
        diagA8H1Length[sq] = diagonalLength(d2);
        diagA1H8Start[sq]  = starts[d1];
        diagA8H1Start[sq]  = starts[d2];
    }
}

void initMasks() {
    for (int i = 0; i < 8; i++) {
        rowMask[i]  = 0xFFull << (8 * i);
        fileMask[i] = 0x0101010101010101ull << i;
    }
    lightSquares = darkSquares = 0;
    for (int sq = 0; sq < 64; sq++) {
        if ((fileOf(sq) + rowOf(sq)) % 2 == 0)
            lightSquares |= 1ull << sq;
        else
            darkSquares |= 1ull << sq;
        squareMask[sq]      = 1ull << sq;
        squareClearMask[sq] = ~squareMask[sq];
    }
    for (int sq = 0; sq < 64; sq++) {
        const int row = rowOf(sq), f = fileOf(sq);
        diagA1H8Mask[sq] = diagA8H1Mask[sq] = 0;
        // A step of +7 goes one row down and one file left; the smaller distance to the edge
        // limits it. Square 27 takes three steps to 48, and its diagonal runs 48, 41, 34, 27, 20,
        // 13, 6.
        const int lowerLeft                 = sq + 7 * std::min(7 - row, f);
        for (int i = 0; i < diagA1H8Length[sq]; i++)
            diagA1H8Mask[sq] |= squareMask[lowerLeft - 7 * i];
        const int upperLeft = sq - 9 * std::min(f, row);
        for (int i = 0; i < diagA8H1Length[sq]; i++)
            diagA8H1Mask[sq] |= squareMask[upperLeft + 9 * i];
    }
    // Inverts the three maps. Each map holds every square once, so every index gets a value.
    for (int bit = 0; bit < 64; bit++) {
        rot90Index[rot90Map[bit]]       = bit;
        diagA1H8Index[diagA1H8Map[bit]] = bit;
        diagA8H1Index[diagA8H1Map[bit]] = bit;
    }
    for (int sq = 0; sq < 64; sq++) {
        diagA1H8LengthMask[sq] = (1 << diagA1H8Length[sq]) - 1;
        diagA8H1LengthMask[sq] = (1 << diagA8H1Length[sq]) - 1;
    }
    // The squares whose occupancy castling changes: the king's and the rook's start and end. B1
    // and B8 are absent because the rook only passes over them, so one XOR with the mask moves
    // both pieces.
    const int castleSquares[4][4] = {
        {E1, F1, G1, H1}, {E1, D1, C1, A1}, {E8, F8, G8, H8}, {E8, D8, C8, A8}};
    for (int c = 0; c < 4; c++) {
        Bitboard masks[3] = {0, 0, 0};
        for (int sq : castleSquares[c]) {
            masks[0] ^= 1ull << rot90Index[sq];
            masks[1] ^= 1ull << diagA1H8Index[sq];
            masks[2] ^= 1ull << diagA8H1Index[sq];
        }
        for (int r = 0; r < 3; r++)
            castleRotationMasks[r][c] = masks[r];
    }
    for (int sq = 0; sq < 64; sq++) {
        filesSetMask[sq]      = 1ull << rot90Index[sq];
        filesClearMask[sq]    = ~filesSetMask[sq];
        diagA1H8SetMask[sq]   = 1ull << diagA1H8Index[sq];
        diagA1H8ClearMask[sq] = ~diagA1H8SetMask[sq];
        diagA8H1SetMask[sq]   = 1ull << diagA8H1Index[sq];
        diagA8H1ClearMask[sq] = ~diagA8H1SetMask[sq];
        flipSquare[sq]        = sq ^ 56;
        // Numbers a board 12 squares wide with a border two deep: a8 becomes 26 and h1 becomes
        // 117.
        mailboxIndex[sq]      = 26 + 12 * rowOf(sq) + fileOf(sq);
    }
}

// Draws 832 piece keys and then 16 castling keys from one stream. Changing the order or an array
// size shifts the later draws and so changes those keys.
void initKeys() {
    for (int sq = 0; sq < 64; sq++)
        for (int i = 0; i < 13; i++)
            pieceSquareKeys[sq][i] = isaacNext();
    for (std::uint64_t& key : castleKeys)
        key = isaacNext();
}

Bitboard stepAttacks(int sq, const int (*steps)[2], int count) {
    Bitboard set = 0;
    for (int i = 0; i < count; i++) {
        // Row and file are tested separately because a bare square offset would wrap round the
        // board edge. A knight on square 0 keeps only squares 10 and 17.
        const int row = rowOf(sq) + steps[i][0], f = fileOf(sq) + steps[i][1];
        if (row >= 0 && row < 8 && f >= 0 && f < 8)
            set |= 1ull << (8 * row + f);
    }
    return set;
}

void initStepAttacks() {
    const int kingSteps[8][2]   = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                   {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    const int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                   {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    // White pawns move toward lower rows. The sets are what a pawn on the square attacks, so
    // finding the white pawns that attack a square takes the black set.
    const int whitePawn[2][2]   = {{-1, -1}, {-1, 1}};
    const int blackPawn[2][2]   = {{1, -1}, {1, 1}};
    for (int sq = 0; sq < 64; sq++) {
        kingAttacks[sq]      = stepAttacks(sq, kingSteps, 8);
        knightAttacks[sq]    = stepAttacks(sq, knightSteps, 8);
        whitePawnAttacks[sq] = stepAttacks(sq, whitePawn, 2);
        blackPawnAttacks[sq] = stepAttacks(sq, blackPawn, 2);
    }
}

// Every pattern is filled, also beyond 2^length on short diagonals, where the extra bits are
// simply ignored; the lookups mask them off anyway.
void initSliderAttacks() {
    for (int sq = 0; sq < 64; sq++) {
        const int row = rowOf(sq), f = fileOf(sq);
        const int lowerLeft = sq + 7 * std::min(7 - row, f);
        const int upperLeft = sq - 9 * std::min(f, row);
        // The square's place within its own diagonal, counted from the lower-left end; it must
        // match the order in which the map was filled.
        const int posA1H8   = diagA1H8Index[sq] - diagA1H8Start[sq];
        const int posA8H1   = diagA8H1Index[sq] - diagA8H1Start[sq];
        for (unsigned occupancy = 0; occupancy < 256; occupancy++) {
            Bitboard       rank = 0, file = 0, a1h8 = 0, a8h1 = 0;
            const unsigned byRank = lineAttacks(f, occupancy, 8);
            // Rotated files begin at the first rank, so the position counts up from row 7, and bit
            // p turns back into square 56 - 8p + f below.
            const unsigned byFile = lineAttacks(7 - row, occupancy, 8);
            const unsigned byA1H8 = lineAttacks(posA1H8, occupancy, diagA1H8Length[sq]);
            const unsigned byA8H1 = lineAttacks(posA8H1, occupancy, diagA8H1Length[sq]);
            for (int p = 0; p < 8; p++) {
                if (byRank & (1u << p))
                    rank |= squareMask[8 * row + p];
                if (byFile & (1u << p))
                    file |= squareMask[56 - 8 * p + f];
                if (byA1H8 & (1u << p))
                    a1h8 |= squareMask[lowerLeft - 7 * p];
                if (byA8H1 & (1u << p))
                    a8h1 |= squareMask[upperLeft + 9 * p];
            }
            rankAttacks[sq][occupancy]     = rank;
            fileAttacks[sq][occupancy]     = file;
            diagA1H8Attacks[sq][occupancy] = a1h8;
            diagA8H1Attacks[sq][occupancy] = a8h1;
        }
        // Occupancy 0 has no blockers, so these entries already hold the full rays.
        rookRays[sq]   = rankAttacks[sq][0] | fileAttacks[sq][0];
        bishopRays[sq] = diagA1H8Attacks[sq][0] | diagA8H1Attacks[sq][0];
        queenRays[sq]  = rookRays[sq] | bishopRays[sq];
    }
}

// Row and file steps of the directions: east, south-west, south, south-east (square numbers
// grow), then west, north-east, north, north-west.
void initDirections() {
    // The order is relied on elsewhere: directions below 4 raise the square number, even ones are
    // ranks and files, odd ones diagonals, and d + 4 is the opposite of d.
    const int steps[DirectionCount][2] = {{0, 1},  {1, -1}, {1, 0},  {1, 1},
                                          {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (int from = 0; from < 64; from++) {
        for (int to = 0; to < 64; to++)
            directionTo[from][to] = -1;
        for (int d = 0; d < DirectionCount; d++) {
            raysBeyond[d][from] = 0;
            for (int row = rowOf(from) + steps[d][0], f = fileOf(from) + steps[d][1];
                 row >= 0 && row < 8 && f >= 0 && f < 8; row += steps[d][0], f += steps[d][1]) {
                raysBeyond[d][from] |= squareMask[8 * row + f];
                directionTo[from][8 * row + f] = static_cast<std::int8_t>(d);
            }
        }
    }
}

}  // namespace

// Must run before any table is read. Keys need the seeded generator, masks need the maps and
// lengths, and sliders and directions need squareMask. Running it again rebuilds the same values.
void initTables() {
    isaacInit();
    initRotationMaps();
    initMasks();
    initKeys();
    initStepAttacks();
    initSliderAttacks();
    initDirections();
}

namespace {
// Collects, for each rotated bit, the occupancy of the square that the map assigns to it. With the
// file map, a piece on a1 (square 56) ends up at bit 0.
Bitboard rotate(Bitboard b, const int* map) {
    Bitboard rotated = 0;
    for (int bit = 0; bit < 64; bit++)
        if (b & (1ull << map[bit]))
            rotated |= 1ull << bit;
    return rotated;
}
}  // namespace

Bitboard rotateFiles(Bitboard b) {
    return rotate(b, rot90Map);
}
Bitboard rotateDiagA1H8(Bitboard b) {
    return rotate(b, diagA1H8Map);
}
Bitboard rotateDiagA8H1(Bitboard b) {
    return rotate(b, diagA8H1Map);
}
