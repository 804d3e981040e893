// Interpreter state that transcripts cannot show: the mode flags, the record limit, the number
// reading and the game record's start position.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

// Runs single command lines through executeCommand and checks the engine's global state
// afterwards, along with the text printed. The fixture puts mode flags, sides, board and game
// record back to a known start around each test, and its run helper checks the result code and
// returns the captured stdout. Because the state is global, the commands within one test build on
// each other and their order matters. Settings that the fixture does not reset, such as the search
// time, are put back by the tests that change them.
class Interpreter : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        protocolMode = uciMode = protocolMoveReading = 0;
        chooseSearchOutput();
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
        resetBoard(gameBoard);
        clearGameHistory();
    }
    // The same reset runs again afterwards, so that a test ending in protocol or UCI mode does not
    // pass that mode on to later tests in the process.
    void               TearDown() override { SetUp(); }
    // A wrong result code is reported with the line but does not end the test. Only stdout is
    // captured, so a command that complains on stderr needs a capture of its own around the call.
    static std::string run(const char* line, int expected = CommandDone) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(executeCommand(line), expected) << line;
        return testing::internal::GetCapturedStdout();
    }
};

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and a text without digits gives 0. Values beyond int stop at its limits: 99999999999 becomes
// INT_MAX instead of wrapping.
TEST_F(Interpreter, NumbersReadLikeTheDecimalConversion) {
    const struct {
        const char* text;
        int         value;
    } cases[] = {{"12", 12},
                 {"  -5", -5},
                 {"+7", 7},
                 {"x", 0},
                 {"12abc", 12},
                 {"", 0},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(readNumber(c.text), c.value) << c.text;
}

// A word longer than a word buffer is refused with the line, whether it is the first or not.
TEST_F(Interpreter, WordsLongerThanTheirBufferAreIllegalInput) {
    const std::string longWord(LineSize, 'x');
    // The long word stands alone, as an argument, and before an argument. The failure message
    // shows only the first eight characters of the line.
    for (const std::string& line : {longWord, "sd " + longWord, longWord + " 3"})
        EXPECT_EQ(run(line.c_str()), "Error - Illegal Input!\n") << line.substr(0, 8);
}

TEST_F(Interpreter, FullRecordRefusesEveryNewPly) {
    // Kings and rooks stand on open lines with all castling rights, so O-O and a1a2 would be legal
    // here and only the full record can be the reason for refusing them.
    ASSERT_TRUE(setGamePosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
    // The counter is set directly to the limit instead of playing that many moves.
    gameHistory.ply                   = MaxRecordedPly;
    // The entry at the limit gets a move, so that REDO is not refused merely for finding nothing
    // there.
    gameHistory.moves[MaxRecordedPly] = makeMoveValue(A1, A1 - 8);
    const Board before                = gameBoard;
    // The two look-alike texts stay distinct: capital O for castling, lower case for REDO.
    EXPECT_EQ(run("O-O"), "Error - Already On Last Move!\n");
    EXPECT_EQ(run("REDO"), "Error - Already on Last Move!\n");
    // A coordinate move is refused without a message. That run expects CommandDone and not
    // CommandMoved is part of the check.
    EXPECT_EQ(run("a1a2"), "");
    EXPECT_EQ(gameHistory.ply, MaxRecordedPly);
    EXPECT_EQ(std::memcmp(before.squares, gameBoard.squares, sizeof before.squares), 0);
}

TEST_F(Interpreter, ProtocolEntrySetsItsFlags) {
    // After e2e4 it is Black's turn, and the checks after XBOARD expect the computer to hold Black
    // with the clock running.
    run("e2e4", CommandMoved);
    EXPECT_EQ(run("XBOARD"), "\n");
    EXPECT_EQ(protocolMode, 1);
    EXPECT_EQ(protocolMoveReading, 1);
    EXPECT_EQ(uciMode, 0);
    EXPECT_EQ(clockRunning, 1);
    EXPECT_EQ(computerPlays[Black], 1);
    EXPECT_EQ(computerPlays[White], 0);
    EXPECT_EQ(postEnabled, 0);
    EXPECT_EQ(defaultDepth, 2);
    EXPECT_EQ(searchTime, 0.0f);

    protocolMoveReading = 0;  // UCI sets it on its own
    // The whole answer is compared, so any change to an option's name, order, default or range
    // shows up here. The thread limit is asked for at run time instead of being written into the
    // text.
    EXPECT_EQ(
        run("uci"),
        "id name Tarsier v2.4a QV\nid author Quelbrin\n"
        "option name Hash type spin default 16 min 1 max 1024\n"
        "option name Threads type spin default 1 min 1 max " +
            std::to_string(maxSearchThreads()) +
            "\noption name Ponder type check "
            "default false\noption name OwnBook type check default true\noption name Clear Hash "
            "type button\noption name Skill type spin default 10 min 1 max 10\n"
            "option name MultiPV type spin default 1 min 1 max 500\n"
            "option name Personality type string default default.per\n"
            "option name Move Overhead type spin default 50 min 0 max 5000\n"
            "option name UCI_LimitStrength type check default false\n"
            "option name UCI_Elo type spin default 2000 min 1680 max 2000\n"
            "uciok\n");
    // UCI undoes what XBOARD had set up: force mode goes on, the clock stops and the computer
    // gives up Black. The later "new" turns these three round again.
    EXPECT_EQ(uciMode, 1);
    EXPECT_EQ(protocolMoveReading, 1);
    EXPECT_EQ(forceMode, 1);
    EXPECT_EQ(clockRunning, 0);
    EXPECT_EQ(computerPlays[Black], 0);
    EXPECT_EQ(run("xboard"), "");  // nothing but UCI in UCI mode
    EXPECT_EQ(uciMode, 1);         // and nothing leaves it

    EXPECT_EQ(run("new"), "");  // no board in protocol mode
    EXPECT_EQ(computerPlays[Black], 1);
    EXPECT_EQ(clockRunning, 1);
    EXPECT_EQ(forceMode, 0);
    // XBOARD changed these three to 0, 2 and 0, and the fixture's reset does not touch them.
    postEnabled  = 1;
    defaultDepth = 5;
    searchTime   = 10.0f;
}

TEST_F(Interpreter, GameFlagsFollowTheCommands) {
    run("e2e4", CommandMoved);
    run("go");
    EXPECT_EQ(clockRunning, 1);
    EXPECT_EQ(computerPlays[Black], 1);
    EXPECT_EQ(computerPlays[White], 0);
    run("force");
    EXPECT_EQ(forceMode, 1);
    EXPECT_EQ(computerPlays[Black], 0);
    // The computer is given its side again first, so that the result command has a running clock
    // and a side to clear.
    run("go");
    run("result 1-0 {White wins}");
    EXPECT_EQ(clockRunning, 0);
    EXPECT_EQ(computerPlays[Black], 0);
    // Of the three numbers, the first must arrive as the move count and the last as the increment;
    // the middle one is not checked here.
    run("level 40 5 3");
    EXPECT_EQ(levelMoves, 40);
    EXPECT_EQ(levelIncrement, 3);
    run("time 6000");
    EXPECT_EQ(engineClock, 6000);
    EXPECT_EQ(searchTime, 6000.0f);
    // AUTO and COMP answer with their own result codes, and the captured text holds no search
    // output: the command stores what is wanted and leaves the thinking to the caller.
    EXPECT_EQ(run("auto 4", CommandAuto), "Doing Automoves for 4 ply\n");
    EXPECT_EQ(autoPlies, 4);
    EXPECT_EQ(run("comp", CommandThink), "");
    // These values lie outside the fixture's reset and would otherwise carry over into later
    // tests.
    levelMoves = levelIncrement = autoPlies = 0;
    engineClock                             = 30000;
    searchTime                              = 10.0f;
}

TEST_F(Interpreter, RecordRemembersWhereItStarts) {
    run("setboard 4k3/8/8/8/8/8/8/4K2R w K - 5 40");
    char fen[FenBufferSize];
    // The start position is kept in the record apart from gameBoard. The counters 5 and 40 were
    // accepted on input but do not appear in the text written by boardToFen.
    boardToFen(gameHistory.start, fen);
    EXPECT_STREQ(fen, "4k3/8/8/8/8/8/8/4K2R w K -");
    run("O-O", CommandMoved);
    run("e8d8", CommandMoved);
    EXPECT_EQ(gameHistory.ply, 2);
    // A refused FEN keeps both the position and its record.
    testing::internal::CaptureStderr();
    // A board without kings is refused. The line still returns CommandDone, and the complaint goes
    // to stderr, which is why that stream is captured here.
    run("setboard 8/8/8/8/8/8/8/8 w - -");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gameHistory.ply, 2);
    boardToFen(gameBoard, fen);
    // This is the position after both moves: castling put the king on g1 and the rook on f1, the
    // black king went to d8, and White is to move with no castling right left.
    EXPECT_STREQ(fen, "3k4/8/8/8/8/8/8/5RK1 w - -");
}

}  // namespace
