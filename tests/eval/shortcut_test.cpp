// The evaluation's shortcuts (rules decided over sets, exchanges skipped where their outcome is
// known) agree with the plain rule over many positions reached by random play.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/eval_internal.h"
#include "search/search.h"

namespace {

// Positions along seeded random games from crowded and thinned-out starts.
std::vector<Board> playedPositions() {
    const char* const starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - -",
        "r2q1rk1/pp1b1ppp/2n1pn2/2ppP3/3P4/2PB1N2/PP1N1PPP/R2QK2R w KQ -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "2r1r1k1/1p3ppp/p1n1b3/q2pP3/3P4/P1NQBN2/1P3PPP/2RR2K1 w - -",
        "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - -",
    };
    std::mt19937       random(20261221);
    std::vector<Board> list;
    for (const char* fen : starts) {
        for (int game = 0; game < 12; game++) {
            Board board = positionFrom(fen);
            for (int ply = 0; ply < 60; ply++) {
                Move              moves[MaxMoves];
                const Move*       end = generateMoves(board, board.side, moves);
                std::vector<Move> legal;
                for (const Move* m = moves; m != end; m++) {
                    UndoInfo  undo;
                    const int mover = board.side;
                    makeMove(board, *m, undo);
                    if (inCheck(board, mover) == NoCheck)
                        legal.push_back(*m);
                    unmakeMove(board, *m, undo);
                }
                if (legal.empty())
                    break;
                UndoInfo undo;
                makeMove(board, legal[random() % legal.size()], undo);
                list.push_back(board);
            }
        }
    }
    return list;
}

// The board as the terms see it: base pass done, attack maps built (they are global, so only
// the board prepared last may be read).
Board prepared(const Board& position) {
    Board board = position;
    baseEvaluation(board);
    buildAttackCounts(board);
    return board;
}

std::string fenOf(const Board& board) {
    char text[FenBufferSize];
    boardToFen(board, text);
    return text;
}

}  // namespace

// A knight has a safe square when some destination not held by its own side loses nothing in
// the exchange there.
TEST_F(EvalTest, KnightSafeSquareAgreesWithTheExchanges) {
    int trapped = 0, escaping = 0;
    for (const Board& position : playedPositions()) {
        const Board board = prepared(position);
        for (int side = White; side <= Black; side++) {
            const Bitboard own = side == White ? board.whitePieces : board.blackPieces;
            for (Bitboard knights = side == White ? board.whiteKnights : board.blackKnights;
                 knights; knights &= knights - 1) {
                const int sq       = __builtin_ctzll(knights);
                bool      expected = false;
                for (Bitboard to = knightAttacks[sq] & ~own; to && !expected; to &= to - 1)
                    expected = staticExchange(board, sq, __builtin_ctzll(to), 0) >= 0;
                ASSERT_EQ(knightHasSafeSquare(board, sq, side), expected)
                    << fenOf(board) << " knight on " << sq;
                (expected ? escaping : trapped)++;
            }
        }
    }
    // Both answers must occur, or the comparison proves nothing.
    EXPECT_GT(trapped, 0);
    EXPECT_GT(escaping, 0);
}

// The bit-sliced attack counts, in total and per class of unit, give on every square the number
// of the side's units attacking it.
TEST_F(EvalTest, AttackCountsCountTheAttackers) {
    auto planeCount = [](const Bitboard* planes, int count, int sq) {
        int n = 0;
        for (int i = 0; i < count; i++)
            n += static_cast<int>((planes[i] >> sq) & 1) << i;
        return n;
    };
    // Promoted pieces crowd a square past what play reaches: four and eight knights on d4.
    std::vector<Board> positions = playedPositions();
    for (const char* fen :
         {"4k3/8/2N5/1N6/8/1N6/2N5/4K3 w - -", "4k3/8/2N1N3/1N3N2/8/1N3N2/2N1N3/4K3 b - -",
          "1k6/8/3n1n2/2nB1Bn1/8/2n1B1n1/3n1n2/B3K3 w - -"})
        positions.push_back(positionFrom(fen));
    for (const Board& position : positions) {
        const Board board = prepared(position);
        for (int side = White; side <= Black; side++) {
            const bool     white  = side == White;
            const Bitboard minors = white ? board.whiteKnights | board.whiteBishops
                                          : board.blackKnights | board.blackBishops;
            const Bitboard rooks  = white ? board.whiteRooks : board.blackRooks;
            const Bitboard queens = white ? board.whiteQueens : board.blackQueens;
            const Bitboard own    = white ? board.whitePieces : board.blackPieces;
            for (int sq = 0; sq < 64; sq++) {
                const Bitboard attackers = attackersOf(board, sq);
                ASSERT_EQ(attackCount(side, sq), popCount(attackers & own))
                    << fenOf(board) << " side " << side << " square " << sq;
                ASSERT_EQ(planeCount(attackMaps.minors[side], CountPlanes, sq),
                          popCount(attackers & minors))
                    << fenOf(board) << " side " << side << " square " << sq;
                ASSERT_EQ(planeCount(attackMaps.rooks[side], CountPlanes, sq),
                          popCount(attackers & rooks))
                    << fenOf(board) << " side " << side << " square " << sq;
                ASSERT_EQ(planeCount(attackMaps.queens[side], CountPlanes, sq),
                          popCount(attackers & queens))
                    << fenOf(board) << " side " << side << " square " << sq;
            }
        }
    }
}

// The pawns' material and square values summed from the bit planes, for every stage, over
// random sets of pawn squares and Black's flipped view of them.
TEST_F(EvalTest, PawnSquareSumMatchesTheTable) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 2000; round++) {
        const Bitboard pawns = random() & random() & 0x00FFFFFFFFFFFF00ull;
        for (const Bitboard view : {pawns, __builtin_bswap64(pawns)}) {
            for (int stage = 0; stage < 6; stage++) {
                int expected = 0;
                for (Bitboard set = view; set; set &= set - 1)
                    expected += 100 + pawnSquareTable[stage][__builtin_ctzll(set)];
                ASSERT_EQ(pawnSquareSum(stage, view), expected) << view << " stage " << stage;
            }
        }
    }
}

// Sums over bit planes of a table give the square-by-square sum: the space tables of every
// stage under the default and the widest space weights, a table with negative values and one
// too wide for the planes.
TEST_F(EvalTest, TablePlaneSumsMatchTheTable) {
    std::vector<std::vector<int>> tables;
    auto                          addSpaceTables = [&] {
        initEval();
        for (int stage = 0; stage < 6; stage++) {
            tables.emplace_back(spaceWonTable[stage], spaceWonTable[stage] + 64);
            tables.emplace_back(spaceDefendedTable[stage], spaceDefendedTable[stage] + 64);
        }
    };
    addSpaceTables();
    setParameter(*findParameter("space_won"), 8);
    setParameter(*findParameter("space_defended"), 16);
    addSpaceTables();
    std::vector<int> negative(64), wide(64);
    for (int sq = 0; sq < 64; sq++) {
        negative[sq] = (sq * 37) % 23 - 15;
        wide[sq]     = sq % 2 ? 70000 + sq : -sq;
    }
    tables.push_back(negative);
    tables.push_back(wide);

    std::mt19937_64 random(11);
    for (const std::vector<int>& table : tables) {
        TablePlanes planes;
        buildTablePlanes(planes, table.data());
        for (int round = 0; round < 300; round++) {
            const Bitboard squares  = round == 0 ? ~0ull : random() & random();
            int            expected = 0;
            for (Bitboard set = squares; set; set &= set - 1)
                expected += table[__builtin_ctzll(set)];
            ASSERT_EQ(sumOverPlanes(planes, squares), expected) << squares;
        }
    }
}
