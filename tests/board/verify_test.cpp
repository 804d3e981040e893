// The board consistency check: silent on every position make and unmake reach, and naming the
// fault of a board corrupted by hand; in the checking builds it stops the program.
#include <gtest/gtest.h>

#include <string>

#include "board/board_test_support.h"

namespace {

const char* const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
// Castling rights both sides and an en-passant square: every field in use.
const char* const OpenGame = "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6";

int sq(const char* name) {
    return squareFromText(name[0], name[1]);
}

std::string faultOf(const Board& board) {
    const char* fault = boardInconsistency(board);
    return fault ? fault : "";
}

// Every generated move, illegal ones included as the search makes them: the check holds after
// each make and each unmake. Answers the legal leaf count, so the walk is a perft.
std::uint64_t checkedWalk(Board& board, int depth) {
    if (depth == 0)
        return 1;
    Move          moves[MaxMoves];
    Move* const   end   = generateMoves(board, board.side, moves);
    std::uint64_t nodes = 0;
    for (const Move* m = moves; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(board, *m))
            continue;
        UndoInfo undo;
        makeMove(board, *m, undo);
        EXPECT_EQ(faultOf(board), "") << "after " << coordinates(*m) << " in " << fenOf(board);
        if (inCheck(board, opposite(board.side)) == NoCheck)
            nodes += checkedWalk(board, depth - 1);
        unmakeMove(board, *m, undo);
        EXPECT_EQ(faultOf(board), "") << "after taking back " << coordinates(*m);
    }
    return nodes;
}

TEST(BoardCheck, HoldsThroughoutPerftWalks) {
    struct Walk {
        const char*   fen;
        int           depth;
        std::uint64_t nodes;
    };
    const Walk walks[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
        {Kiwipete, 3, 97862},
        // En passant along the king's rank; promotions and corner captures.
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", 3, 9483},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.fen);
        Board board = boardFromFen(w.fen);
        computeHashKey(board);
        ASSERT_EQ(faultOf(board), "");
        EXPECT_EQ(checkedWalk(board, w.depth), w.nodes);
    }
}

// Each row spoils one field of a consistent board the way a faulty update would.
struct Corruption {
    const char* name;
    const char* fen;  // nullptr: OpenGame
    void (*spoil)(Board&);
    const char* fault;  // a word of the expected report
};
const Corruption corruptions[] = {
    {"pawn bit flipped", nullptr, [](Board& b) { b.whitePawns ^= squareMask[sq("e2")]; },
     "piece bitboard"},
    {"rook bit moved", Kiwipete, [](Board& b) { b.blackRooks ^= squareMask[A8] | squareMask[B8]; },
     "piece bitboard"},
    {"queen bit lost", nullptr, [](Board& b) { b.blackQueens = 0; }, "piece bitboard"},
    {"colour bit flipped", nullptr, [](Board& b) { b.blackPieces ^= squareMask[A8]; },
     "colour set"},
    {"occupied bit flipped", nullptr, [](Board& b) { b.occupied ^= squareMask[sq("e3")]; },
     "occupied"},
    {"file board bit", nullptr, [](Board& b) { b.occupiedFiles ^= 1; }, "rotated"},
    {"a1-h8 board bit", nullptr, [](Board& b) { b.occupiedDiagA1H8 ^= Bitboard(1) << 40; },
     "rotated"},
    {"a8-h1 board bit", nullptr, [](Board& b) { b.occupiedDiagA8H1 ^= Bitboard(1) << 63; },
     "rotated"},
    {"square emptied behind the bitboards", nullptr, [](Board& b) { b.squares[sq("d5")] = Empty; },
     "bitboard"},
    {"piece changed in the squares only", nullptr, [](Board& b) { b.squares[B1] = Bishop; },
     "bitboard"},
    {"white king square", nullptr, [](Board& b) { b.whiteKing = sq("e2"); }, "king square"},
    {"black king square", Kiwipete, [](Board& b) { b.blackKing = -1; }, "king square"},
    {"white material", nullptr, [](Board& b) { b.whiteMaterial++; }, "material"},
    {"black material", Kiwipete, [](Board& b) { b.blackMaterial -= 9; }, "material"},
    {"key bit flipped", nullptr, [](Board& b) { b.hashKey ^= Bitboard(1) << 40; }, "key"},
    {"rights changed without the key", nullptr, [](Board& b) { b.castling &= ~BlackQueenSide; },
     "key"},
    {"missing king", nullptr, [](Board& b) { b.squares[E8] = Empty; }, "king"},
    {"second king", nullptr, [](Board& b) { b.squares[sq("e4")] = King; }, "king"},
    {"piece code out of range", nullptr, [](Board& b) { b.squares[sq("c4")] = 7; }, "code"},
    {"pawn on the last rank", "4k3/8/8/8/8/8/8/4K3 w - -", [](Board& b) { b.squares[A8] = Pawn; },
     "rank"},
    {"side to move", nullptr, [](Board& b) { b.side = 2; }, "side"},
    {"rights beyond four bits", nullptr, [](Board& b) { b.castling = 16; }, "four bits"},
    {"right without its rook", "r3k3/8/8/8/8/8/8/R3K2R w KQq -",
     [](Board& b) {
         b.castling |= BlackKingSide;
         computeHashKey(b);
     },
     "castling"},
    {"right without its king", "r3k2r/8/8/8/8/8/8/R4K1R w kq -",
     [](Board& b) {
         b.castling |= WhiteQueenSide;
         computeHashKey(b);
     },
     "castling"},
    {"en passant off the board", nullptr, [](Board& b) { b.epSquare = 64; }, "off the board"},
    {"en passant for the wrong side", nullptr, [](Board& b) { b.side = Black; }, "wrong row"},
    {"en passant without the pawn", "4k3/8/8/8/8/8/8/4K3 w - -",
     [](Board& b) { b.epSquare = sq("d6"); }, "no enemy pawn"},
    {"en passant with the start square taken", "4k3/8/8/8/4P3/8/4P3/4K3 b - -",
     [](Board& b) { b.epSquare = sq("e3"); }, "occupied"},
};

TEST(BoardCheck, NamesEachHandMadeCorruption) {
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.name);
        Board board = boardFromFen(c.fen ? c.fen : OpenGame);
        computeHashKey(board);
        ASSERT_EQ(faultOf(board), "");
        c.spoil(board);
        const std::string fault = faultOf(board);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << "reported: \"" << fault << "\"";
    }
}

// In the checking builds a spoilt board stops the program at the next make or unmake, and an
// illegal move at the door of the game record; in Release both calls compile to nothing.
TEST(BoardCheck, StopsTheCheckingBuildsOnly) {
    Board board = boardFromFen(OpenGame);
    computeHashKey(board);
    board.hashKey ^= 1;
    const Move pawnStep  = makeMoveValue(sq("e5"), sq("e6"));
    const Move kingLeaps = makeMoveValue(sq("e1"), sq("e4"));
    if (BoardChecksLive) {
        EXPECT_DEATH(
            {
                UndoInfo undo;
                makeMove(board, pawnStep, undo);
            },
            "board check failed: key differs");
        gameBoard = boardFromFen(OpenGame);
        computeHashKey(gameBoard);
        clearGameHistory();
        EXPECT_DEATH(recordPly(kingLeaps), "board check failed: the move is not legal");
    } else {
        UndoInfo undo;
        makeMove(board, pawnStep, undo);
        unmakeMove(board, pawnStep, undo);
        EXPECT_NE(faultOf(board), "");
        checkMoveIsLegal(board, kingLeaps);
    }
}

}  // namespace
