// FEN reading and writing, the start position and the text diagram.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board_test_support.h"

namespace {

// Checks the FEN reader and writer against each other and against known texts, with the board's
// derived data checked along the way. Accepted texts go through boardFromFen and return through
// fenOf, so a case fails if either direction disagrees. Refused texts go straight to parseFen, on
// a board that already holds a position, to show that nothing in it changes. Messages are compared
// by capturing the standard streams around the call under test.
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Compares every field that carries position information.
bool samePosition(const Board& a, const Board& b) {
    // Relies on the field order of Board: the bytes before gameStage are compared as one block,
    // and of what follows only hashKey. A position field added after gameStage would go unnoticed
    // here.
    return std::memcmp(&a, &b, offsetof(Board, gameStage)) == 0 && a.hashKey == b.hashKey;
}

TEST(Fen, StartPositionAndWriteBack) {
    // This test fills its board without boardFromFen, which otherwise does the initialising, so it
    // has to ask for it first.
    ensureEngineInitialised();
    Board board{};
    resetBoard(board);
    EXPECT_EQ(fenOf(board), StartFen);
    EXPECT_TRUE(isBoardConsistent(board));
    // Pawns count 1, knights and bishops 3, rooks 5, queens 9 and kings nothing: 8 + 6 + 6 + 10 +
    // 9 = 39.
    EXPECT_EQ(board.whiteMaterial, 39);
    EXPECT_EQ(board.blackMaterial, 39);
    EXPECT_EQ(board.whiteKing, E1);
    EXPECT_EQ(board.blackKing, E8);
    Board parsed = boardFromFen(StartFen);
    EXPECT_TRUE(samePosition(board, parsed));
}

TEST(Fen, FourFieldsReadBackCanonically) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The writer emits four fields, so move counters in the input vanish. Side letters are read in
    // either case, castling letters in any order, and fields left out after the side come back as
    // "-".
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"},
        {"r3k2r/8/8/8/8/8/8/R3K2R W qkQK -", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"},
        {"r3k2r/8/8/8/8/8/8/R3K2R B Kq -", "r3k2r/8/8/8/8/8/8/R3K2R b Kq -"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - -", "r3k2r/8/8/8/8/8/8/R3K2R b - -"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w", "r3k2r/8/8/8/8/8/8/R3K2R w - -"},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
         "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6"},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3",
         "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3"},
        // A square off the board after the castling field means no en-passant square.
        {"4k3/8/8/8/8/8/8/4K3 w - e9", "4k3/8/8/8/8/8/8/4K3 w - -"},
        // A final digit that overshoots the row simply ends it.
        {"4k3/p8/8/8/8/8/8/4K3 w - -", "4k3/p7/8/8/8/8/8/4K3 w - -"},
        // Rights whose king or rook is away from home are dropped.
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq -", "r3k3/8/8/8/8/8/8/4K2R w Kq -"},
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", "r3k2r/8/8/8/8/8/8/R4K1R w kq -"},
        // A repeated letter grants its right once.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KKqq -", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Capturing starts before the read because an accepted text must also be silent, even
        // where rights or an en-passant square were dropped.
        testing::internal::CaptureStderr();
        Board board = boardFromFen(c.in);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fenOf(board), c.out);
        EXPECT_TRUE(isBoardConsistent(board));
        // The key is recomputed on a copy, so the one left by the reader stays available for the
        // comparison.
        Board key = board;
        computeHashKey(key);
        EXPECT_EQ(key.hashKey, board.hashKey);
    }
}

TEST(Fen, MaterialAndRotatedBoardsAreRebuilt) {
    Board board = boardFromFen("4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(board.whiteMaterial, 0);
    EXPECT_EQ(board.blackMaterial, 0);
    board = boardFromFen("r3k3/1q6/8/8/8/8/3NB3/4K3 b - -");
    // Knight and bishop give White 3 + 3 = 6; rook and queen give Black 5 + 9 = 14.
    EXPECT_EQ(board.whiteMaterial, 6);
    EXPECT_EQ(board.blackMaterial, 14);
    EXPECT_EQ(board.side, Black);
    // The three rotated boards must equal what the rotate functions derive from occupied.
    EXPECT_EQ(board.occupiedFiles, rotateFiles(board.occupied));
    EXPECT_EQ(board.occupiedDiagA1H8, rotateDiagA1H8(board.occupied));
    EXPECT_EQ(board.occupiedDiagA8H1, rotateDiagA8H1(board.occupied));
}

// Every rejection names its reason on standard error and leaves the position untouched.
TEST(Fen, RejectionsReportAndLeaveThePositionAlone) {
    struct Case {
        const char* fen;
        const char* message;
    };
    // An en-passant file beyond h is refused, unlike the rank 9 accepted above. Adjacent kings get
    // the same message as a checking rook, since each attacks the other.
    const Case cases[] = {
        {"8/8/8/8/8/8/8/8/8 w - -", "BAD FEN - too many ranks!\n"},
        {"ppppppppp/8/8/8/8/8/8/8 w - -", "BAD FEN - too many files!\n"},
        {"4k3/8/8/8/8/8/8/4K3 x - -", "BAD FEN - strange side to move \"x\"!\n"},
        {"4k3/8/8/8/8/8/8/4K3 ", "BAD FEN - missing side to move!\n"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KX -", "BAD FEN - strange castling permission \"X\"!\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3", "BAD FEN - strange EP square \"e3\"!\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - e6", "BAD FEN - strange EP square \"e6\"!\n"},
        {"4k3/4p3/8/4p3/8/8/8/4K3 w - e6", "BAD FEN - strange EP square \"e6\"!\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - i6", "BAD FEN - strange EP square \"i6\"!\n"},
        {"4k3/8/8/8/8/8/8/4K3 b - e3", "BAD FEN - strange EP square \"e3\"!\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - e", "BAD FEN - strange EP square \"e\"!\n"},
        {"4k3/8/8/8", "BAD FEN - text ends inside the piece placement!\n"},
        {"", "BAD FEN - text ends inside the piece placement!\n"},
        {"4k3/8/8/8/8/8/8/4K3", "BAD FEN - missing side to move!\n"},
        {"4k3/8/8/8/8/8/8/", "BAD FEN - text ends inside the piece placement!\n"},
        {"4k3/8/8/0/8/8/8/4K3 w - -", "BAD FEN - strange character in the piece placement!\n"},
        {"4k3/8/8/9/8/8/8/4K3 w - -", "BAD FEN - strange character in the piece placement!\n"},
        {"4k3/8/8/8/8/8/8/8 w - -", "BAD FEN - missing king!\n"},
        {"4k3/8/8/8/8/8/8/4KK2 w - -", "BAD FEN - too many kings!\n"},
        {"4k3/8/8/8/8/8/8/3PK3 w - -", "BAD FEN - pawn on first or last rank!\n"},
        {"3pk3/8/8/8/8/8/8/4K3 w - -", "BAD FEN - pawn on first or last rank!\n"},
        {"4k2R/8/8/8/8/8/8/4K3 w - -", "BAD FEN - side not to move is in check!\n"},
        {"8/8/8/3kK3/8/8/8/8 w - -", "BAD FEN - side not to move is in check!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        // The starting position has Black to move and partial castling rights, so a reader that
        // reset the board or stored some fields before refusing would show up below.
        Board board =
            boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq -");
        const Board before = board;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parseFen(board, c.fen));
        // Equality, not a substring match, so a second message for the same text fails too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // The whole structure is compared here, including what samePosition leaves out.
        EXPECT_EQ(std::memcmp(&before, &board, sizeof(Board)), 0);
    }
}

TEST(Fen, PrintBoardDrawsTheDiagram) {
    Board board = boardFromFen(StartFen);
    testing::internal::CaptureStdout();
    printBoard(board);
    // Rank 8 comes first, a space follows each square, and a blank line stands before and after
    // the diagram.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nr n b q k b n r \np p p p p p p p \n. . . . . . . . \n. . . . . . . . \n"
              ". . . . . . . . \n. . . . . . . . \nP P P P P P P P \nR N B Q K B N R \n\n");
}

TEST(Fen, PieceLettersAndMaterial) {
    const char letters[] = "PRNBQKprnbqk";
    // Runs parallel to letters: White's capitals are positive, and Black's letters have the same
    // codes negated. A new entry needs both arrays and the loop bound changed.
    const int  codes[]   = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(pieceFromLetter(letters[i]), codes[i]) << letters[i];
    // Zero means no piece, and digits get it as well.
    EXPECT_EQ(pieceFromLetter('x'), 0);
    EXPECT_EQ(pieceFromLetter('1'), 0);
    Board board = boardFromFen("4k3/8/8/8/8/8/8/QRNBK3 w - -");
    // 9 + 5 + 3 + 3 = 20 for queen, rook, knight and bishop.
    EXPECT_EQ(sideMaterial(White, board), 20);
    EXPECT_EQ(sideMaterial(Black, board), 0);
}

// Every line of a suite of hostile FENs, read on a sound board: accepted or refused, the
// board must stay consistent.
TEST(Fen, DestructionSuiteKeepsTheBoardSound) {
    REQUIRE_SHARED_DATA(dir);
    for (const std::string& line : readLines(dir + "/epd/destruction-test.epd")) {
        SCOPED_TRACE(line);
        // A fresh board per line keeps an accepted position from influencing the next line.
        Board board = boardFromFen(StartFen);
        testing::internal::CaptureStderr();
        // The result is ignored on purpose, as both outcomes are allowed.
        parseFen(board, line.c_str());
        // The text is discarded, but the call is needed: GoogleTest permits one stderr capture at
        // a time, and the next round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(isBoardConsistent(board));
    }
}

}  // namespace
