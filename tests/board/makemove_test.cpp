// Make/unmake round trips, incremental keys, the check tests and checkmate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "board/board_test_support.h"

namespace {

// The fields that carry position information, everything before the evaluation work area.
constexpr std::size_t PositionBytes = offsetof(Board, gameStage);

// Takes a file letter, then a rank digit, and reads only those two characters. Squares count from
// a8 = 0 along each rank down to h1 = 63, so "e3" is 5 * 8 + 4 = 44.
int sq(const char* name) {
    return squareFromText(name[0], name[1]);
}

// Every generated move of the position (castling only when legal), made and unmade, two plies
// deep: the board must come back byte for byte and the key must match a full recomputation.
void checkRoundTrips(Board& board, int depth) {
    // Each level of the recursion needs its own move list, because the deeper call generates its
    // moves while this loop is still walking.
    Move        moves[MaxMoves];
    Move* const end = generateMoves(board, board.side, moves);
    for (const Move* m = moves; m != end; m++) {
        // Castling has to be judged before it is made: the check test after the move sees only the
        // king's final square, not the squares it crossed.
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        SCOPED_TRACE(coordinates(*m));
        const Board before = board;
        UndoInfo    undo;
        makeMove(board, *m, undo);
        ASSERT_TRUE(isBoardConsistent(board));
        // The key is recomputed on a copy, so the board under test keeps the key that makeMove
        // updated step by step and the two can be compared.
        Board fresh = board;
        computeHashKey(fresh);
        ASSERT_EQ(fresh.hashKey, board.hashKey);
        // makeMove has already passed the turn, so the side that just moved is the opposite of
        // board.side. A move that leaves its own king attacked is still unmade and compared below,
        // but no replies are tried from it.
        const bool legal = inCheck(board, opposite(board.side)) == NoCheck;
        if (legal) {
            // The quick check test agrees with the full one after every legal move.
            EXPECT_EQ(givesCheck(board, *m) != NoCheck, inCheck(board, board.side) != NoCheck);
            // A depth of 2 covers each move and each reply to it; the reply must be fully unmade
            // before this level unmakes its own move.
            if (depth > 1)
                checkRoundTrips(board, depth - 1);
        }
        unmakeMove(board, *m, undo);
        ASSERT_EQ(std::memcmp(&before, &board, PositionBytes), 0);
        ASSERT_EQ(before.hashKey, board.hashKey);
    }
}

// The positions bring together castling for both sides, pins, promotions with and without capture,
// and en passant for White (d6) and for Black (d3), the moves that change more than one piece or
// square.
TEST(MakeMove, RoundTripsRestoreTheWholeBoard) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
        "4k3/8/8/8/2pPp3/8/8/4K3 b - d3",
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq -",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Board board = boardFromFen(fen);
        ASSERT_TRUE(isBoardConsistent(board));
        checkRoundTrips(board, 2);
    }
}

TEST(MakeMove, RoundTripsOverASuite) {
    // This has to come first, since it provides the dir used below.
    REQUIRE_SHARED_DATA(dir);
    int positions = 0;
    for (const std::string& line : readLines(dir + "/epd/perftsuite.epd")) {
        if (line.empty())
            continue;
        SCOPED_TRACE(line);
        // The FEN is the text before the first semicolon. On a line without one, find returns npos
        // and substr keeps the whole line.
        Board board = boardFromFen(line.substr(0, line.find(';')).c_str());
        checkRoundTrips(board, 2);
        positions++;
    }
    // The exact count keeps the test from passing on an empty or shortened suite, where the loop
    // would check little or nothing.
    EXPECT_EQ(positions, 128);
}

// The square recorded is the one the pawn passed over: e2 to e4 gives e3, number 44. It is set
// although no black pawn could capture there, and the next move, a knight's, resets it to -1.
TEST(MakeMove, EnPassantSquareFollowsEveryDoubleStep) {
    Board    board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    UndoInfo first, second;
    makeMove(board, makeMoveValue(sq("e2"), sq("e4")), first);
    EXPECT_EQ(board.epSquare, 44);
    EXPECT_EQ(board.side, Black);
    makeMove(board, makeMoveValue(sq("g8"), sq("f6")), second);
    EXPECT_EQ(board.epSquare, -1);
}

// Rights are a four-bit mask: 1 and 2 for White's king and queen side, 4 and 8 for Black's, 15 for
// all. A right goes when its king or rook square is left or captured on: the rook going from h1 to
// h8 clears 1 and 4 and leaves 10, and b7 taking a8 clears 8 and leaves 7.
TEST(MakeMove, CastlingRightsShrinkByTheSquaresTouched) {
    struct Case {
        const char* fen;
        Move        move;
        // The whole mask expected after the move, not the rights lost.
        int         rights;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(E1, G1, 0, true), 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(E1, C1, 0, true), 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", makeMoveValue(E8, C8, 0, true), 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(H1, H8), 14 & ~BlackKingSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(A1, sq("a2")), 13},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(E1, sq("e2")), 12},
        {"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq -", makeMoveValue(sq("b7"), A8, PromoteQueen), 7},
        {"r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq -", makeMoveValue(sq("g2"), H1, PromoteKnight), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board       board  = boardFromFen(c.fen);
        const Board before = board;
        UndoInfo    undo;
        makeMove(board, c.move, undo);
        EXPECT_EQ(board.castling, c.rights);
        EXPECT_TRUE(isBoardConsistent(board));
        // The move alone cannot tell which rights were held before it, so the byte comparison also
        // proves that they come back.
        unmakeMove(board, c.move, undo);
        EXPECT_EQ(std::memcmp(&before, &board, PositionBytes), 0);
    }
}

// The move value names only the king's two squares, so makeMove must place the rook itself: h1 to
// f1 for White, a8 to d8 for Black. Each castling also removes both rights of its own side and
// leaves the other side's alone.
TEST(MakeMove, CastlingMovesKingAndRookTogether) {
    Board    board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    UndoInfo undo;
    makeMove(board, makeMoveValue(E1, G1, 0, true), undo);
    EXPECT_EQ(fenOf(board), "r3k2r/8/8/8/8/8/8/R4RK1 b kq -");
    EXPECT_EQ(board.whiteKing, G1);
    UndoInfo reply;
    makeMove(board, makeMoveValue(E8, C8, 0, true), reply);
    EXPECT_EQ(fenOf(board), "2kr3r/8/8/8/8/8/8/R4RK1 w - -");
    EXPECT_TRUE(isBoardConsistent(board));
}

// Pawn moves and captures are irreversible, other moves are not. Castling counts as reversible
// although it gives up rights and carries the same flag as en passant, so the flag alone cannot
// decide. Knight g1 to f3 appears twice, quiet and as a capture, with opposite answers.
TEST(MakeMove, IrreversiblePliesRestartTheFiftyMoveCount) {
    struct Case {
        const char* fen;
        Move        move;
        bool        irreversible;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - -", makeMoveValue(sq("e2"), sq("e4")), true},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - -", makeMoveValue(sq("e2"), sq("e3")), true},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - -", makeMoveValue(sq("g1"), sq("f3")), false},
        {"4k3/8/8/8/8/8/4P3/4K1N1 w - -", makeMoveValue(E1, sq("d1")), false},
        {"4k3/8/8/8/8/5r2/8/4K1N1 w - -", makeMoveValue(sq("g1"), sq("f3")), true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", makeMoveValue(sq("e5"), sq("d6"), 0, true), true},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", makeMoveValue(sq("b7"), sq("b8"), PromoteKnight), true},
        {"r3k3/8/8/8/8/8/8/4K2R w K -", makeMoveValue(E1, G1, 0, true), false},
        {"r3k3/8/8/8/8/8/8/4K2R b q -", makeMoveValue(E8, C8, 0, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board    board = boardFromFen(c.fen);
        UndoInfo undo;
        makeMove(board, c.move, undo);
        // The question is asked after the move is made, with the undo record that makeMove filled
        // and the board it produced.
        EXPECT_EQ(isIrreversiblePly(c.move, undo, board), c.irreversible);
    }
}

TEST(MakeMove, NullMovePassesTheTurnAndTheEnPassantRight) {
    for (const char* fen : {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
                            "4k3/8/8/8/2pPp3/8/8/4K3 b - d3"}) {
        SCOPED_TRACE(fen);
        Board       board  = boardFromFen(fen);
        const Board before = board;
        // Each null move needs its own record: the first holds the en passant square of the start,
        // the second only -1.
        UndoInfo    undo, back;
        makeNullMove(board, undo);
        EXPECT_EQ(board.side, opposite(before.side));
        EXPECT_EQ(board.epSquare, -1);
        // The key is expected to stay the same although the turn and the en passant square change,
        // so it does not tell apart two positions that differ only in these.
        EXPECT_EQ(board.hashKey, before.hashKey);
        EXPECT_TRUE(isBoardConsistent(board));
        makeNullMove(board, back);  // passed back: the right does not come back with the turn
        EXPECT_EQ(board.side, before.side);
        EXPECT_EQ(board.epSquare, -1);
        // Records are undone in reverse order; the last step is the one that brings the en passant
        // square back.
        unmakeNullMove(board, back);
        unmakeNullMove(board, undo);
        EXPECT_EQ(std::memcmp(&before, &board, PositionBytes), 0);
    }
}

// When several pieces attack, the answer depends on the search order: a rook is named before a
// bishop (first row) and a pawn before a knight (fifth row).
TEST(Check, InCheckNamesTheFirstAttackerFound) {
    struct Case {
        const char* fen;
        int         side;
        // The kind of piece expected, or NoCheck; it is not a square.
        int         attacker;
    };
    const Case cases[] = {
        {"4r2k/8/8/8/1b6/8/8/4K3 w - -", White, RookCheck},
        {"7k/8/8/8/1b6/8/8/4K3 w - -", White, BishopCheck},
        {"7k/8/8/8/1q6/8/8/4K3 w - -", White, QueenCheck},
        {"7k/8/8/8/4q3/8/8/4K3 w - -", White, QueenCheck},
        {"7k/8/8/8/8/3n4/5p2/4K3 w - -", White, PawnCheck},
        {"7k/8/8/8/8/3n4/8/4K3 w - -", White, KnightCheck},
        {"7k/8/8/8/8/8/8/r3K3 w - -", White, RookCheck},
        {"7k/8/8/8/4p3/8/8/r2NK3 w - -", White, NoCheck},
        {"4k3/3P4/8/8/8/8/8/4K3 b - -", Black, PawnCheck},
        {"4k3/8/8/8/8/8/8/4K2B b - -", Black, NoCheck},
        {"7k/8/8/8/8/8/8/B3K3 b - -", Black, BishopCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board board = boardFromFen(c.fen);
        EXPECT_EQ(inCheck(board, c.side), c.attacker);
    }
    // Kings side by side come first, for either side, whatever else attacks.
    Board    board = boardFromFen("8/8/8/4k3/8/4K3/8/7q w - -");
    // The kings are brought together by a move. On e4 the white king is also on the diagonal of
    // the queen on h1, yet both sides must get AdjacentKings and not QueenCheck.
    UndoInfo undo;
    makeMove(board, makeMoveValue(sq("e3"), sq("e4")), undo);
    EXPECT_EQ(inCheck(board, White), AdjacentKings);
    EXPECT_EQ(inCheck(board, Black), AdjacentKings);
}

// The king may not start on, cross or reach an attacked square. On the queen side that means e1,
// d1 and c1; b1 is crossed by the rook alone, so an attack on it does not matter.
TEST(Check, CastlingIsLegalTestsTheKingsPath) {
    struct Case {
        const char* fen;
        Move        move;
        int         legal;
    };
    const Move queenSide = makeMoveValue(E1, C1, 0, true),
               kingSide  = makeMoveValue(E1, G1, 0, true);

    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", queenSide, 1},
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", queenSide, 1},  // only b1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ -", queenSide, 0},
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ -", queenSide, 0},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", kingSide, 1},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ -", kingSide, 0},
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ -", kingSide, 0},
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", kingSide, 0},  // in check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board       board  = boardFromFen(c.fen);
        const Board before = board;
        EXPECT_EQ(castlingIsLegal(board, c.move), c.legal);
        // The test may try things out on the board, but must hand it back unchanged, since callers
        // go on to make the move on it.
        EXPECT_EQ(std::memcmp(&before, &board, PositionBytes), 0);
    }
}

// givesCheck is asked after the move is made and names the piece that checks, which need not be
// the one that moved: a knight leaving e2 uncovers the rook on e1, so the answer is RookCheck.
TEST(Check, GivesCheckFindsDirectAndDiscoveredChecks) {
    struct Case {
        const char* fen;
        const char* move;
        int         check;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - -", "a1a8", RookCheck},
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", "b1d2", NoCheck},
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", "b1c3", NoCheck},
        {"4k3/8/8/8/8/2N5/8/4K3 w - -", "c3d5", NoCheck},
        {"4k3/8/8/8/8/8/2N5/4K3 w - -", "c2d4", NoCheck},
        {"4k3/8/8/5N2/8/8/8/4K3 w - -", "f5d6", KnightCheck},
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - -", "e2c3", RookCheck},  // discovered along the file
        {"4k3/8/8/8/8/8/5N2/3K2B1 w - -", "f2d3", NoCheck},
        {"4k3/8/8/8/8/1B6/8/3K4 w - -", "b3a4", BishopCheck},
        {"7k/8/5N2/8/3B4/8/8/3K4 w - -", "f6d5", BishopCheck},  // discovered along the diagonal
        {"7k/8/5N2/8/3Q4/8/8/3K4 w - -", "f6d5", QueenCheck},
        {"8/8/8/8/R2K3k/8/8/8 w - -", "d4c5", RookCheck},  // the king itself uncovers the rook
        {"8/8/8/8/R2K3k/8/8/8 w - -", "d4e4", NoCheck},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", QueenCheck},
        {"5k2/8/8/8/8/8/8/4K2R w K -", "O-O", RookCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Board      board = boardFromFen(c.fen);
        // The text is read against the board before the move, because the same text can mean
        // different moves in different positions.
        const Move move  = parseMove(c.move, 0, board);
        ASSERT_NE(move, NoMove);
        UndoInfo undo;
        makeMove(board, move, undo);
        // In the castling row the move's target is g1, but the check comes from the rook on f1, so
        // looking only from the target square would miss it.
        EXPECT_EQ(givesCheck(board, move), c.check);
    }
}

// Mate needs every way out to fail: moving the king, taking the checker and putting a piece in
// between. Several rows repeat a mate with one defender added, such as the bishop on d2 that can
// take the rook on e1.
TEST(Check, IsCheckmatedSearchesEveryEscape) {
    struct Case {
        const char* fen;
        // Passed to isCheckmated as its second argument, in the form inCheck returns it. With
        // NoCheck the answer must be 0.
        int         checker;
        int         mated;
    };
    const Case cases[] = {
        {"6k1/8/8/8/8/8/5PPP/4r1K1 w - -", RookCheck, 1},
        {"6k1/8/8/8/8/8/3B1PPP/4r1K1 w - -", RookCheck, 0},  // the bishop takes the rook
        {"6k1/8/8/8/8/8/5PPP/r5K1 w - -", RookCheck, 1},
        {"6k1/8/8/8/8/8/5PPP/r3N1K1 w - -", NoCheck, 0},
        {"6k1/8/8/8/8/3N4/5PPP/r5K1 w - -", RookCheck, 0},  // the knight interposes
        {"k7/8/1K6/8/8/8/8/1R6 w - -", NoCheck, 0},
        {"R6k/8/7K/8/8/8/8/8 b - -", RookCheck, 1},
        {"kR6/8/1K6/8/8/8/8/8 b - -", RookCheck, 0},  // the king takes the rook
        {"k7/1Q6/1K6/8/8/8/8/8 b - -", QueenCheck, 1},
        {"7k/6Q1/6K1/8/8/8/8/8 b - -", QueenCheck, 1},
        {"7k/5N2/8/8/8/8/8/6K1 b - -", KnightCheck, 0},
        {"6rk/5Npp/8/8/8/8/8/6K1 b - -", KnightCheck, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Board       board  = boardFromFen(c.fen);
        const Board before = board;
        // The rows with a check first confirm that the checker they state is the one inCheck
        // finds, so a wrong row is not mistaken for a wrong mate test.
        if (c.checker != NoCheck) {
            ASSERT_EQ(inCheck(board, board.side), c.checker);
        }
        EXPECT_EQ(isCheckmated(board, c.checker), c.mated);
        EXPECT_EQ(std::memcmp(&before, &board, PositionBytes), 0);
    }
}

// The make/inCheck/unmake filter, the reference for the quick legality tests.
std::vector<Move> safeByMaking(Board& board, const Move* moves, const Move* end) {
    // Saved before the loop, because makeMove passes the turn and board.side then names the
    // opponent.
    const int         mover = board.side;
    std::vector<Move> safe;
    for (const Move* m = moves; m != end; m++) {
        UndoInfo undo;
        makeMove(board, *m, undo);
        // Only the final position is judged. For castling this says nothing about the squares
        // crossed, which castlingByMaking tests.
        if (inCheck(board, mover) == NoCheck)
            safe.push_back(*m);
        unmakeMove(board, *m, undo);
    }
    return safe;
}

// Castling the reference way: each square of the king's path tried as a king move, made.
int castlingByMaking(Board& board, Move move) {
    // Castling out of check is refused here, since the loop below starts one square beyond the
    // king's own.
    if (inCheck(board, board.side) != NoCheck)
        return 0;
    // Squares of a rank are numbered from left to right, so the king side steps by +1 (60 to 62)
    // and the queen side by -1 (60 to 58).
    const int from = moveFrom(move), to = moveTo(move), step = to > from ? 1 : -1;
    // The loop has no condition of its own: it ends at the first unsafe square or on reaching the
    // target. For the queen side it tries 59 and 58, never b1 at 57.
    for (int sq = from + step;; sq += step) {
        // A plain king move straight from the starting square, without the castling flag, so the
        // rook stays put. safeByMaking unmakes it, and each trial starts from the same board.
        const Move trial = makeMoveValue(from, sq);
        if (safeByMaking(board, &trial, &trial + 1).empty())
            return 0;
        if (sq == to)
            return 1;
    }
}

// Random games from positions full of checks, pins, x-rays along the checking line, double
// checks, castling and en passant (which can also meet a check or uncover a rank). In every
// position the quick tests agree with making the moves: the filter keeps exactly the moves the
// reference keeps, in their order, from every generator's list; out of check a move that
// pinLines does not flag never exposes the king; castling and checkmate come out the same.
TEST(Check, QuickLegalityTestsAgreeWithMakingEachMove) {
    const char* starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3",        // en passant takes the checker
        "8/8/8/K1pP3q/8/8/8/7k w - c6",         // en passant would open the rank
        "4r1k1/8/8/8/8/8/4K3/8 w - -",          // stepping back along the checking file
        "4k3/8/8/8/8/5n2/6B1/r3K3 w - -",       // double check
        "4k3/4r3/8/1b6/8/3B1N2/4R3/4K3 w - -",  // pinned defenders
        "3qk3/3p4/8/8/Q6b/8/3PPP2/3RK1Nr w - -",
    };
    // The seed is fixed and the standard defines the generator's output, so a failure can be
    // repeated as long as the moves are generated in the same order.
    std::mt19937 random(12345);
    int          positions = 0, inCheckCount = 0, doubleChecks = 0, castlings = 0, mates = 0;
    for (const char* fen : starts)
        for (int game = 0; game < 30; game++) {
            Board board = boardFromFen(fen);
            // A game ends after 60 plies or when no legal move is left. Eleven starts with 30
            // games each give at most 19800 positions, against the 10000 demanded at the end.
            for (int ply = 0; ply < 60; ply++) {
                SCOPED_TRACE(fenOf(board));
                const int   us      = board.side;
                const int   checker = inCheck(board, us);
                Move        moves[MaxMoves], kept[MaxMoves];
                const Move* ends[3] = {generateMoves(board, us, moves), nullptr, nullptr};
                Move        captures[MaxMoves], evasions[MaxMoves];
                ends[1] = generateCaptures(board, us, captures);
                // Evasions are generated only in check. Otherwise the end equals the beginning,
                // which makes an empty list, and the unfilled array is never read.
                ends[2] = checker ? generateEvasions(board, us, evasions, checker) : evasions;
                const Move* begins[3] = {moves, captures, evasions};
                for (int list = 0; list < 3; list++) {
                    // The same output array serves all three lists in turn, so each result must be
                    // compared before the next call overwrites it.
                    const Move* keptEnd = keepKingSafeMoves(board, begins[list], ends[list], kept);
                    // The cast gives both ends the same pointer type, as the vector constructor
                    // requires. Comparing whole vectors checks the order too. Castling moves in
                    // the first list are judged here by the king's final square only; their path
                    // is tested below.
                    ASSERT_EQ(std::vector<Move>(static_cast<const Move*>(kept), keptEnd),
                              safeByMaking(board, begins[list], ends[list]))
                        << "list " << list;
                }
                // Castling moves come last in the list.
                const Move* lastPlain = ends[0];
                // Walks back over the castling moves at the end of the list; the first condition
                // stops it at the beginning when nothing else remains.
                while (lastPlain != moves && moveIsCastling(lastPlain[-1])) {
                    lastPlain--;
                    EXPECT_EQ(castlingIsLegal(board, *lastPlain),
                              castlingByMaking(board, *lastPlain))
                        << coordinates(*lastPlain);
                    castlings++;
                }
                // Leaving castling out does not disturb the mate test below, as castling is never
                // a way out of check.
                const std::vector<Move> safe = safeByMaking(board, moves, lastPlain);
                if (checker == NoCheck) {
                    // The promise goes one way only: a piece on a flagged square may still move
                    // safely, for example along the line of its pin, so nothing is asserted about
                    // flagged moves.
                    const Bitboard lines = pinLines(board, us);
                    for (const Move* m = moves; m != lastPlain; m++) {
                        // King moves are left out because their danger lies on the target square.
                        // Special moves are left out because en passant takes two pawns off a rank
                        // at once, which can expose a king though neither pawn is pinned alone.
                        if (moveFrom(*m) != kingSquare(board, us) && !moveIsSpecial(*m) &&
                            !(lines & squareMask[moveFrom(*m)])) {
                            EXPECT_NE(std::find(safe.begin(), safe.end(), *m), safe.end())
                                << coordinates(*m);
                        }
                    }
                } else {
                    EXPECT_EQ(isCheckmated(board, checker), safe.empty() ? 1 : 0);
                    inCheckCount++;
                    mates += safe.empty();
                    // attackersOf reports pieces of both colours, so the mask keeps only the
                    // opponent's.
                    const Bitboard checkers = attackersOf(board, kingSquare(board, us)) &
                                              (us == White ? board.blackPieces : board.whitePieces);
                    doubleChecks += popCount(checkers) > 1;
                }
                positions++;
                // Unlike safe, this list includes legal castling, so the walks can castle as well.
                // An empty list means mate or stalemate and ends the game.
                const std::vector<Move> legal = legalMoves(board);
                if (legal.empty())
                    break;
                const Move move = legal[random() % legal.size()];
                UndoInfo   undo;
                // The undo record is dropped because a walk only goes forward; the next game reads
                // its start from FEN again.
                makeMove(board, move, undo);
            }
        }
    // The walks met what the tests must judge.
    EXPECT_GT(positions, 10000);
    EXPECT_GT(inCheckCount, 500);
    EXPECT_GT(doubleChecks, 20);
    EXPECT_GT(castlings, 500);
    // Mates are rare in random play, hence the low threshold; it only makes sure that the answer 1
    // of isCheckmated was tested too.
    EXPECT_GE(mates, 5);
}

// The check test before a move against the one after it, over every plain move (neither special
// nor a promotion) of the positions three plies deep below a set of positions rich in lines,
// pins and discoveries.
void compareCheckTests(Board& board, int plies, const char* root, int& compared) {
    for (const Move move : legalMoves(board)) {
        // Must run before makeMove, as moveGivesCheck predicts from the position in which the move
        // is still to be played. The false given for special moves and promotions is a filler that
        // is never compared.
        const bool before =
            !moveIsSpecial(move) && !movePromotion(move) ? moveGivesCheck(board, move) : false;
        UndoInfo undo;
        makeMove(board, move, undo);
        if (!moveIsSpecial(move) && !movePromotion(move)) {
            ASSERT_EQ(before, givesCheck(board, move) != NoCheck)
                << root << " then " << coordinates(move) << " reaching " << fenOf(board);
            // The counter is shared by the whole recursion through the reference, so it sums the
            // comparisons at every depth and for every root.
            compared++;
        }
        // Special moves and promotions are followed as well, though not compared themselves, so
        // the positions they lead to are covered.
        if (plies > 1)
            compareCheckTests(board, plies - 1, root, compared);
        unmakeMove(board, move, undo);
    }
}

TEST(Check, BeforeTheMoveAgreesWithAfterIt) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "6k1/8/8/3N1R2/8/1B1Q4/8/4K3 w - - 0 1",
        "3r3k/8/8/3N4/3K4/8/8/3R4 b - - 0 1",
        "1k6/8/1P6/3N4/4B3/5Q2/8/K3R3 w - - 0 1",
    };
    int compared = 0;
    for (const char* fen : fens) {
        Board board = boardFromFen(fen);
        // Three plies means that the moves of the root, the replies and the answers to those are
        // all compared.
        compareCheckTests(board, 3, fen, compared);
    }
    // Guards against a run that compares almost nothing, for example if the move filter above left
    // out too much.
    EXPECT_GT(compared, 100000);
}

}  // namespace
