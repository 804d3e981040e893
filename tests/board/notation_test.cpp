// Move notation: the parser's forms and ambiguity rules, algebraic and coordinate output.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board_test_support.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Reading modes: the console, a front end, or a game file.
enum Mode { Console, Protocol, GameFile };

// One text read in one position. Each row is parsed twice, verbosely and quietly, and both
// readings must give the same move.
struct ParseCase {
    const char* fen;
    const char* text;
    Mode        mode;
    const char* expected;  // coordinates of the move, or "none"
    const char* output;    // what verbose parsing prints
};

// Printed once for each match after the first: two knights that reach d2 give one line, and a bare
// e8 that fits four promotions gives three.
const char* const Ambiguous = "Error - Ambiguous Move!\n";
// Printed when the text has a readable shape but no legal move fits it. A text of the wrong shape
// also yields no move, but prints nothing.
const char* const Illegal   = "Error - Illegal Move!\n";

// The mode decides what a leading b means. With a pawn on b2 and a bishop on d2, bxc3 is ambiguous
// at the console, where case is ignored, but is the pawn's move in the other two modes. A game
// file reads Bxc3 as the bishop's move, and refuses it when only the pawn could capture.
const ParseCase parseCases[] = {
    {StartFen, "e4", Console, "e2e4", ""},
    {StartFen, "E4", Console, "e2e4", ""},
    {StartFen, "e2e4", Console, "e2e4", ""},
    {StartFen, "Pe4", Console, "e2e4", ""},
    {StartFen, "e3", Console, "e2e3", ""},
    {StartFen, "e2-e4", Console, "none", Illegal},
    {StartFen, "e5", Console, "none", Illegal},
    {StartFen, "Nf3", Console, "g1f3", ""},
    {StartFen, "nf3", Console, "g1f3", ""},
    {StartFen, "Ngf3", Console, "g1f3", ""},
    {StartFen, "N1f3", Console, "g1f3", ""},
    {StartFen, "g1f3", Console, "g1f3", ""},
    {StartFen, "Nf3+", Console, "g1f3", ""},
    {StartFen, "Ng1f3", Console, "none", Illegal},
    {StartFen, "b1c3", Console, "b1c3", ""},
    {StartFen, "b1c3", Protocol, "b1c3", ""},
    {StartFen, "Nxf3", Console, "g1f3", ""},
    // Wrong shapes are refused silently.
    {StartFen, "e", Console, "none", ""},
    {StartFen, "e9", Console, "none", ""},
    {StartFen, "i4", Console, "none", ""},
    {StartFen, "Ze4", Console, "none", ""},
    {StartFen, "e2e4e4e", Console, "none", ""},
    {StartFen, "Nxi8", Console, "none", Illegal},
    // A mark is taken to be last; elsewhere it shortens the wrong end.
    {StartFen, "Nf3#", Console, "g1f3", ""},
    {StartFen, "N+f3", Console, "none", ""},
    // A letter second names a from file, so the first must be a piece letter.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "ebd2", Console, "none", Illegal},
    // Two knights reach d2.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nd2", Console, "none", Ambiguous},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nbd2", Console, "b1d2", ""},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "N3d2", Console, "f3d2", ""},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nfxd2", Console, "f3d2", ""},
    // Promotions: without a letter all four match.
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e8", Console, "none",
     "Error - Ambiguous Move!\nError - Ambiguous Move!\nError - Ambiguous Move!\n"},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e8Q", Console, "e7e8q", ""},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e8=Q", Console, "e7e8q", ""},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", Console, "e7e8q", ""},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e8n", Console, "e7e8n", ""},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8=Q", Console, "none", Illegal},
    {"3r4/4P3/8/8/8/8/k7/4K3 w - -", "exd8=R", Console, "e7d8r", ""},
    {"3r4/4P3/8/8/8/8/k7/4K3 w - -", "exd8N", Console, "e7d8n", ""},
    {"3r4/4P3/8/8/8/8/k7/4K3 w - -", "e7xd8B", Console, "e7d8b", ""},
    // Pawn captures in every spelling, en passant included.
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "exd5", Console, "e4d5", ""},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "EXD5", Console, "e4d5", ""},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4xd5", Console, "e4d5", ""},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e*d5", Console, "e4d5", ""},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", Console, "e5d6", ""},
    // A leading B: bishop or b-file pawn.
    {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "bxc3", Console, "none", Ambiguous},
    {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "Bxc3", Console, "none", Ambiguous},
    {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "bxc3", Protocol, "b2c3", ""},
    {"4k3/8/8/8/8/2p5/1P6/2B1K3 w - -", "bxc3", Console, "b2c3", ""},
    {"4k3/8/8/8/8/2p5/1P6/2B1K3 w - -", "bxc3", GameFile, "b2c3", ""},
    {"4k3/8/8/8/8/2p5/1P6/2B1K3 w - -", "Bxc3", GameFile, "none", Illegal},
    {"4k3/8/8/8/8/2p5/3B4/4K3 w - -", "Bxc3", GameFile, "d2c3", ""},
    {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "Bxc3", GameFile, "d2c3", ""},
    {"4k3/8/8/8/8/2p5/1P1B4/4K3 w - -", "bxc3", GameFile, "b2c3", ""},
    {"4k3/8/8/8/8/8/1P6/2B1K3 w - -", "b2b4", Protocol, "b2b4", ""},
    {"4k3/8/8/8/8/8/1P6/2B1K3 w - -", "b4", Console, "b2b4", ""},
    // Two bishops on one file: the from row tells them apart (from a game file the row reads
    // like every other rank).
    {"4k3/8/8/2B5/8/2B5/8/4K3 w - -", "B3d4", GameFile, "c3d4", ""},
    {"4k3/8/8/2B5/8/2B5/8/4K3 w - -", "B5d4", GameFile, "c5d4", ""},
    {"4k3/8/8/2B5/8/2B5/8/4K3 w - -", "B3d4", Console, "c3d4", ""},
    {"4k3/8/8/2B5/8/2B5/8/4K3 w - -", "Bd4", Console, "none", Ambiguous},
    // A lone bishop off the b-file: typed with a from row it is read as the b-file square's
    // piece, from a game file as the bishop, from a front end as a move from b3.
    {"4k3/8/8/8/8/2B5/8/4K3 w - -", "B3d4", Console, "none", Illegal},
    {"4k3/8/8/8/8/2B5/8/4K3 w - -", "B3d4", GameFile, "c3d4", ""},
    {"4k3/8/8/8/8/2B5/8/4K3 w - -", "B3d4", Protocol, "none", Illegal},
    {"4k3/8/8/8/8/1N6/8/4K3 w - -", "B3d4", Console, "b3d4", ""},
    // Castling by word and by the king's coordinates, only where it is legal.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", Console, "O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "0-0+", Console, "O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O-O", Console, "O-O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", Protocol, "O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", Protocol, "O-O-O", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e1g1", Protocol, "none", Illegal},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - -", "O-O", Console, "none", Illegal},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Kk -", "O-O-O", Console, "none", Illegal},
    {"r3kr2/8/8/8/8/8/8/R3K2R w KQ -", "O-O", Console, "none", Illegal},
    // Moves that leave the king attacked never match.
    {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", "Bd3", Console, "none", Illegal},
};

std::string moveName(Move move) {
    // NoMove is kept away from the castling test and goes to coordinates, which has to give the
    // "none" of the table. For castling, a target above the from square lies towards the h-file,
    // so 60 to 62 is the king side.
    if (move != NoMove && moveIsCastling(move))
        return moveTo(move) > moveFrom(move) ? "O-O" : "O-O-O";
    return coordinates(move);
}

TEST(ParseMove, ReadsEveryForm) {
    ensureEngineInitialised();
    // parseMove refuses every text once the game record is full, so a record left behind by
    // another test could spoil all the rows.
    clearGameHistory();
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(std::string(c.fen) + " \"" + c.text + "\" mode " + std::to_string(c.mode));
        const Board board   = boardFromFen(c.fen);
        // Both reading switches are global and are set afresh for each row; with both at zero the
        // console rules apply.
        protocolMoveReading = c.mode == Protocol;
        caseSensitiveMoves  = c.mode == GameFile;
        testing::internal::CaptureStdout();
        const Move verbose = parseMove(c.text, 1, board);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        testing::internal::CaptureStdout();
        const Move quiet = parseMove(c.text, 0, board);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Reset before the comparisons, so the switches do not leak into other tests.
        protocolMoveReading = 0;
        caseSensitiveMoves  = 0;
        EXPECT_EQ(moveName(verbose), c.expected);
        EXPECT_EQ(quiet, verbose);
    }
}

TEST(ParseMove, RefusesEverythingOnceTheGameRecordIsFull) {
    const Board board = boardFromFen(StartFen);
    clearGameHistory();
    // Sets the count directly instead of playing that many moves. The text e4 is legal in this
    // position, so the refusal can come only from the full record, and it is silent even in
    // verbose mode.
    gameHistory.ply = MaxRecordedPly;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parseMove("e4", 1, board), NoMove);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The record is global; left full, it would make later parses fail.
    clearGameHistory();
}

struct SanCase {
    const char* fen;
    const char* move;  // coordinates, or a castling word
    const char* san;
};

// A rival that reaches the same square adds the from file, as in Nbd2. If both stand on one file
// the from row is used instead, as in R1a3. A rival behind another piece does not count: the king
// on e1 cuts the h1 rook off from d1, so Rd1 is enough. In Nbd2 with a bishop on e4 the other
// knight is pinned to h1 and still counts.
const SanCase sanCases[] = {
    {StartFen, "e2e4", "e4"},
    {StartFen, "g1f3", "Nf3"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", "exd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6"},
    {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", "e8=q"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R2K3R b kq -", "O-O-O", "O-O-O+"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "f3d2", "Nfd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - -", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - -", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/8/4K3/R6R w - -", "a1d1", "Rad1"},
    {"4k3/8/8/8/8/8/4K3/R6R w - -", "h1d1", "Rhd1"},
    {"4k3/8/8/8/8/8/4K3/R6R w - -", "a1a2", "Ra2"},
    // Rivals are counted from the target with the board's occupancy, pins disregarded.
    {"4k3/8/8/8/8/8/8/R3K2R w - -", "a1d1", "Rd1"},
    {"4k3/8/8/8/4b3/5N2/8/1N5K w - -", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/8/4K3/R6R w - -", "a1a8", "Ra8+"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", "Ra8#"},
    {"4k3/8/8/8/8/3n4/8/3QK3 w - -", "d1d3", "Qxd3"},
    {"6k1/5ppp/8/8/8/8/8/4K2R w K -", "O-O", "O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K -", "O-O", "O-O+"},
};

TEST(MoveToSan, WritesAlgebraicNotation) {
    clearGameHistory();
    for (const SanCase& c : sanCases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Board      board = boardFromFen(c.fen);
        const Move move  = parseMove(c.move, 0, board);
        ASSERT_NE(move, NoMove);
        const Board before = board;
        char        text[16];
        char* const end = moveToSan(text, move, board);
        EXPECT_STREQ(text, c.san);
        // The returned pointer marks the terminating zero, so a caller can append more text there.
        EXPECT_EQ(end, text + std::strlen(c.san));
        // The board is passed as changeable, so the position fields are compared to show that
        // writing a move leaves them as they were.
        EXPECT_EQ(std::memcmp(&before, &board, offsetof(Board, gameStage)), 0);
    }
    // Filled with letters first, so that the empty string can come only from moveToSan writing a
    // terminator.
    char  text[4] = "xyz";
    Board board   = boardFromFen(StartFen);
    EXPECT_EQ(moveToSan(text, NoMove, board), text);
    EXPECT_STREQ(text, "");
}

// Every legal move of varied positions reads back from its own algebraic and coordinate text.
TEST(MoveToSan, ReadsBackThroughTheParser) {
    clearGameHistory();
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Board board = boardFromFen(fen);
        for (Move move : legalMoves(board)) {
            char san[16];
            moveToSan(san, move, board);
            SCOPED_TRACE(san);
            // Algebraic text is read with case significant, because a pawn's bxc3 and a bishop's
            // Bxc3 could otherwise be confused.
            caseSensitiveMoves = 1;
            EXPECT_EQ(parseMove(san, 0, board), move);
            caseSensitiveMoves  = 0;
            protocolMoveReading = 1;
            // The move values must be equal in full, including promotion and special flag.
            // Castling is written here by the king's squares, such as e1g1, so the parser has to
            // put the flag back.
            EXPECT_EQ(parseMove(coordinates(move).c_str(), 0, board), move);
            protocolMoveReading = 0;
        }
    }
}

TEST(MoveToText, WritesCoordinates) {
    struct Case {
        Move        move;
        int         pad;
        const char* text;
    };
    // With pad set, a castling word and a plain move get different fill: O-O takes two spaces and
    // so reaches the five characters of e2e4 with its one space, while O-O-O with one space takes
    // six. NoMove prints nothing, not even the fill.
    const Case cases[] = {
        {makeMoveValue(E1, G1, 0, true), 1, "O-O  "},
        {makeMoveValue(E1, G1, 0, true), 0, "O-O"},
        {makeMoveValue(E8, C8, 0, true), 1, "O-O-O "},
        {makeMoveValue(squareFromText('e', '7'), E8, PromoteKnight), 0, "e7e8n"},
        {makeMoveValue(squareFromText('e', '2'), squareFromText('e', '4')), 1, "e2e4 "},
        {NoMove, 1, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        moveToText(c.move, c.pad, stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
    EXPECT_EQ(squareFromText('a', '8'), A8);
    EXPECT_EQ(squareFromText('H', '1'), H1);
    // There is no range check: file 25 and row -1 give 25 - 8 = 17, which is also the number of
    // b6. Callers have to check the characters before they trust the result.
    EXPECT_EQ(squareFromText('z', '9'), 25 - 8);
}

TEST(MoveMatchesText, ComparesInTheGamePosition) {
    clearGameHistory();
    // moveMatchesText has no board argument and reads the text in the global gameBoard, so the
    // position must be set before the calls.
    gameBoard         = boardFromFen("r3k2r/8/8/8/8/2p5/1P1B4/R3K2R w KQkq -");
    const Move castle = makeMoveValue(E1, G1, 0, true);
    EXPECT_EQ(moveMatchesText(castle, "O-O"), 1);
    EXPECT_EQ(moveMatchesText(castle, "0-0"), 1);
    EXPECT_EQ(moveMatchesText(castle, "O-O+"), 1);
    // The king side word is the beginning of the queen side one, so a comparison of the first
    // letters alone would wrongly match here.
    EXPECT_EQ(moveMatchesText(castle, "O-O-O"), 0);
    EXPECT_EQ(moveMatchesText(makeMoveValue(E1, C1, 0, true), "O-O-O"), 1);
    const Move pawnTakes   = makeMoveValue(squareFromText('b', '2'), squareFromText('c', '3'));
    const Move bishopTakes = makeMoveValue(squareFromText('d', '2'), squareFromText('c', '3'));
    EXPECT_EQ(moveMatchesText(pawnTakes, "bxc3"), 1);
    EXPECT_EQ(moveMatchesText(bishopTakes, "Bxc3"), 1);
    // Upper and lower case are told apart although caseSensitiveMoves is zero before the call;
    // under console rules this text would fit the bishop as well.
    EXPECT_EQ(moveMatchesText(bishopTakes, "bxc3"), 0);
    EXPECT_EQ(moveMatchesText(NoMove, "e4"), 0);
    EXPECT_EQ(moveMatchesText(pawnTakes, "b"), 0);
    // Seven characters are too many and the single letter above is too few. Both give 0, the
    // answer for a text that names another move.
    EXPECT_EQ(moveMatchesText(pawnTakes, "b2xc3xx"), 0);
    // The switch must be zero again after the calls, or later console input would be read by the
    // rules for game files.
    EXPECT_EQ(caseSensitiveMoves, 0);
    resetBoard(gameBoard);
}

}  // namespace
