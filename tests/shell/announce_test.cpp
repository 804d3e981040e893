// What the search says in each interface, through the table the shell makes the one in use where
// the interface changes: the driver's announcements, the score fields of the thinking lines, and
// the tables that the batch jobs put in place and take away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

class Announcements : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        protocolMode = uciMode = protocolMoveReading = analyzeMode = 0;
        xboardProtocol                                             = 1;
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
        postEnabled                                 = 1;
        defaultDepth                                = 5;
        searchTime                                  = 10.0f;
        chooseSearchOutput();
        resetBoard(gameBoard);
        clearGameHistory();
        setInputText("", 0);
    }
    void TearDown() override {
        SetUp();
        freeTransTable();
    }
    // The commands that enter the interface, their own replies dropped.
    static void enter(const std::vector<const char*>& commands) {
        testing::internal::CaptureStdout();
        for (const char* command : commands)
            executeCommand(command);
        testing::internal::GetCapturedStdout();
    }
    static Move move(const char* text) { return parseMove(text, 0, gameBoard); }
};

struct Interface {
    const char*              name;
    std::vector<const char*> entry;  // the commands that enter it
};
const Interface console = {"console", {}}, xboard1 = {"xboard 1", {"xboard"}},
                xboard2 = {"xboard 2", {"xboard", "protover 2"}}, uci = {"uci", {"uci"}};

// The driver's announcements one after another, as each interface says them: the book's move,
// the root position, a mate at the root, resignation, the move the search answers with and the
// one it plays, and a note.
TEST_F(Announcements, EachInterfaceSaysItsOwnTexts) {
    const struct {
        Interface   in;
        const char* said;
    } cases[] = {
        {console,
         "e2e4   <Book 42%>\nCurrent Position = 0.37\nNumber of Possible Moves = 20\n\n"
         "You are in Checkmate!\nI Resign!\nnote 5\n"},
        {xboard1,
         "move e2e4   <Book 42%>\nCurrent Position = 0.37\nYou are in Checkmate!\nresign\n"
         "move e2e4\nnote 5\n"},
        {xboard2,
         "# <Book 42%>\nmove e2e4\n# Current Position = 0.37\n# You are in Checkmate!\n"
         "resign\nmove e2e4\n# note 5\n"},
        {uci,
         "info string <Book 42%>\nbestmove e2e4\ninfo string Current Position = 0.37\n"
         "info string You are in Checkmate!\ninfo string I Resign!\nbestmove e2e4\n"
         "info string note 5\n"},
        // A later xboard leaves UCI in force; protover 1 is no protocol 2.
        {{"uci, then xboard", {"uci", "xboard"}},
         "info string <Book 42%>\nbestmove e2e4\ninfo string Current Position = 0.37\n"
         "info string You are in Checkmate!\ninfo string I Resign!\nbestmove e2e4\n"
         "info string note 5\n"},
        {{"protover 1", {"xboard", "protover 1"}},
         "move e2e4   <Book 42%>\nCurrent Position = 0.37\nYou are in Checkmate!\nresign\n"
         "move e2e4\nnote 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.name);
        SetUp();
        enter(c.in.entry);
        freeTransTable();  // no reply to ponder on
        const Move e2e4 = move("e2e4");
        testing::internal::CaptureStdout();
        announceBookMove(e2e4, 42);
        announceRootPosition(37, 20);
        announceNoLegalMove(1);
        announceResignation();
        announceBestMove(e2e4, gameBoard);
        announcePlayedMove(e2e4);
        printNote("note %d\n", 5);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        // The console's report at the end of a search, and no front-end's.
        testing::internal::CaptureStdout();
        announceSearchStatistics(0);
        const bool report =
            testing::internal::GetCapturedStdout().find("Move Score = 0") != std::string::npos;
        EXPECT_EQ(report, c.in.entry.empty());
    }
}

// A thinking line's score field, from the depth on, and what ends it: mates in plies in the
// console, as plain numbers under protocol 1, as 100000 and more under protocol 2 with the
// bound's mark after the variation, in moves under UCI.
TEST_F(Announcements, ThinkingLinesScoreAsTheInterfaceReadsThem) {
    const struct {
        Interface   in;
        int         score;
        const char* start;  // the line from its start (UCI: the text after "seldepth 7 ")
        const char* end;
    } cases[] = {
        {console, 25, "  7     25 ", "   \n"},
        {console, 150, "  7    150!", "   \n"},
        {console, MateValue - 1, "  7  Mate2 ", "   \n"},
        {console, -(MateValue - 1), "  7  Lost2 ", "   \n"},
        {console, MateMaterialScore, "  7    Won ", "   \n"},
        {xboard1, 150, "  7    150!", "   \n"},
        {xboard1, MateValue - 1, "  7  32765!", "   \n"},
        {xboard1, -(MateValue - 1), "  7 -32765?", "   \n"},
        {xboard2, 150, "  7    150 ", "   !\n"},
        {xboard2, -150, "  7   -150 ", "   ?\n"},
        {xboard2, MateValue - 1, "  7 100001 ", "   \n"},
        {xboard2, -(MateValue - 3), "  7 -100002 ", "   \n"},
        {uci, 25, "score cp 25 nodes ", " tbhits 0\n"},
        {uci, 150, "score cp 150 lowerbound nodes ", " tbhits 0\n"},
        {uci, MateValue - 1, "score mate 1 lowerbound nodes ", " tbhits 0\n"},
        {uci, -(MateValue - 3), "score mate -2 upperbound nodes ", " tbhits 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in.name) + " " + std::to_string(c.score));
        SetUp();
        enter(c.in.entry);
        freeTransTable();  // no variation
        mainContext().iterationDepth = 7;
        rootAlpha                    = -100;
        rootBeta                     = 100;
        resetSearchProgress();
        pvPrinted = 1;  // past the console's first moments
        startTimer();
        testing::internal::CaptureStdout();
        printThinking(c.score, gameBoard);
        std::string line = testing::internal::GetCapturedStdout();
        if (c.in.entry == uci.entry) {
            const std::string head = "info depth 7 seldepth 7 ";
            ASSERT_EQ(line.rfind(head, 0), 0u) << line;
            line.erase(0, head.size());
        }
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
        ASSERT_GE(line.size(), std::string(c.end).size()) << line;
        EXPECT_EQ(line.substr(line.size() - std::string(c.end).size()), c.end) << line;
    }
}

// A front-end's searches show every line; the console's hold back those of their first moments,
// unless a mate is found.
TEST_F(Announcements, OnlyTheConsoleHoldsBackItsFirstLines) {
    for (const Interface& in : {console, xboard1, xboard2, uci}) {
        SCOPED_TRACE(in.name);
        SetUp();
        enter(in.entry);
        searchTime = 10.0f;
        for (const int score : {25, MateValue - 1}) {
            resetSearchProgress();
            pvPrinted = 0;
            startTimer();
            timerStart.seconds += 60;  // however busy the machine, the search has just begun
            testing::internal::CaptureStdout();
            printThinking(score, gameBoard);
            const bool shown = !testing::internal::GetCapturedStdout().empty();
            EXPECT_EQ(shown, !in.entry.empty() || score > MateThreshold) << score;
            EXPECT_EQ(pvPrinted, shown ? 1 : 0) << score;
        }
    }
}

// A batch job speaks as the console while it runs and leaves the front-end's table in place.
TEST_F(Announcements, BatchJobsGiveTheInterfaceBack) {
    enter(xboard2.entry);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // the listing of the folder's suites
    executeCommand("test");  // asks for a file: the input has ended, so the job ends there
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    printNote("after\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "# after\n");
}

}  // namespace
