// What a line that arrives while the engine searches does, interface by interface: the rules of
// the command table's rows as the poll carries them out (the search's code, what is answered at
// once, the line kept for after the search, the move an analysis plays).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

enum class In { Console, Xboard1, Xboard2, Uci };
enum class Search { Game, Analysis };  // under UCI: a go with a clock, or go infinite

class SearchLines : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        setInterface(In::Console, Search::Game);
        chooseSearchOutput();
        resetBoard(gameBoard);
        clearGameHistory();
        setInputText("", 0);
    }
    void        TearDown() override { SetUp(); }
    static void setInterface(In in, Search search) {
        protocolMode                  = in != In::Console;
        uciMode                       = in == In::Uci;
        xboardProtocol                = in == In::Xboard2 ? 2 : 1;
        analyzeMode                   = search == Search::Analysis;
        mainContext().limits          = {};
        mainContext().limits.infinite = search == Search::Analysis;
        pendingMove                   = NoMove;
    }
    // The line arrives during the search; answers the search's code, with what was said.
    static int poll(const std::string& line, std::string& said) {
        const std::string text = line + "\n";
        setInputText(text.data(), text.size());
        testing::internal::CaptureStdout();
        const int code = pollInput();
        said           = testing::internal::GetCapturedStdout();
        return code;
    }
};

constexpr const char* Dropped = nullptr;

TEST_F(SearchLines, EachRuleOfEachInterface) {
    const std::string ignored = "info string Ignored during the search: ";
    const struct {
        In          in;
        Search      search;
        const char* line;
        int         code;
        std::string said;
        const char* kept;  // the line carried out after the search; Dropped for none
        const char* move;  // the move an analysis plays
    } cases[] = {
        // The console's game search: a line beginning with Q stops it, QUIT and Q are then
        // carried out; FORCE, STOP, EXIT and RESULT stop it by their start; RESIGN anywhere;
        // ? moves now; the strongest answer wins; any other line waits for the search's end.
        {In::Console, Search::Game, "quit", InterruptStop, "", "quit", nullptr},
        {In::Console, Search::Game, "Q", InterruptStop, "", "Q", nullptr},
        {In::Console, Search::Game, "quit now", InterruptStop, "", "quit now", nullptr},
        {In::Console, Search::Game, "question", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, " quit", InterruptNone, "", " quit", nullptr},
        {In::Console, Search::Game, "forceful", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "STOP", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "exit now", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "result 1-0", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "coff", InterruptNone, "", "coff", nullptr},
        {In::Console, Search::Game, "i Resign", InterruptResign, "", Dropped, nullptr},
        {In::Console, Search::Game, "?", InterruptMoveNow, "", Dropped, nullptr},
        {In::Console, Search::Game, "?resign", InterruptResign, "", Dropped, nullptr},
        {In::Console, Search::Game, "quit resign", InterruptStop, "", "quit resign", nullptr},
        {In::Console, Search::Game, "qresign", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "force resign", InterruptStop, "", Dropped, nullptr},
        {In::Console, Search::Game, "new", InterruptNone, "", "new", nullptr},
        {In::Console, Search::Game, "undo", InterruptNone, "", "undo", nullptr},
        {In::Console, Search::Game, "e2e4", InterruptNone, "", "e2e4", nullptr},
        {In::Console, Search::Game, "isready", InterruptNone, "", "isready", nullptr},
        // The console's analysis: UNDO and NEW by their start, a move as typed; other lines are
        // dropped.
        {In::Console, Search::Analysis, "undoing", InterruptUndo, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "retake", InterruptNone, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "newer", InterruptNew, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "undo resign", InterruptResign, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "e2e4", InterruptMove, "", Dropped, "e2e4"},
        {In::Console, Search::Analysis, "\te2e4", InterruptNone, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "ping 7", InterruptNone, "", Dropped, nullptr},
        {In::Console, Search::Analysis, "quit", InterruptStop, "", "quit", nullptr},
        // XBoard: white space before the command; NEW stops a game search and is carried out.
        {In::Xboard1, Search::Game, "\tquit", InterruptStop, "", "\tquit", nullptr},
        {In::Xboard1, Search::Game, "new", InterruptStop, "", "new", nullptr},
        {In::Xboard1, Search::Game, "new game", InterruptStop, "", "new game", nullptr},
        {In::Xboard1, Search::Game, "newer", InterruptNone, "", "newer", nullptr},
        {In::Xboard1, Search::Game, "new resign", InterruptStop, "", "new resign", nullptr},
        {In::Xboard1, Search::Game, " ?", InterruptMoveNow, "", Dropped, nullptr},
        {In::Xboard1, Search::Game, "ping 7", InterruptNone, "", "ping 7", nullptr},
        {In::Xboard1, Search::Analysis, "new", InterruptNew, "", Dropped, nullptr},
        {In::Xboard1, Search::Analysis, "e2e4 e7e5", InterruptMove, "", Dropped, "e2e4"},
        {In::Xboard1, Search::Analysis, "ping 7", InterruptNone, "", Dropped, nullptr},
        {In::Xboard1, Search::Analysis, "usermove e2e4", InterruptNone, "", Dropped, nullptr},
        // Protocol 2's words in analysis: ping is answered at once, usermove gives the move.
        {In::Xboard2, Search::Game, "ping 7", InterruptNone, "", "ping 7", nullptr},
        {In::Xboard2, Search::Analysis, "ping 7", InterruptNone, "pong 7\n", Dropped, nullptr},
        {In::Xboard2, Search::Analysis, "ping", InterruptNone, "pong\n", Dropped, nullptr},
        {In::Xboard2, Search::Analysis, "ping 7 8", InterruptNone, "pong 7 8\n", Dropped, nullptr},
        {In::Xboard2, Search::Analysis, "usermove e2e4", InterruptMove, "", Dropped, "e2e4"},
        {In::Xboard2, Search::Analysis, "usermove xx", InterruptNone, "", Dropped, nullptr},
        // UCI: the whole first word picks the row; none of the console's or XBoard's rules hold.
        {In::Uci, Search::Game, "stop", InterruptStop, "", Dropped, nullptr},
        {In::Uci, Search::Game, "stopping", InterruptNone, ignored + "stopping\n", Dropped,
         nullptr},
        {In::Uci, Search::Game, "quit", InterruptStop, "", "quit", nullptr},
        {In::Uci, Search::Game, "q", InterruptNone, ignored + "q\n", Dropped, nullptr},
        {In::Uci, Search::Game, "force", InterruptNone, ignored + "force\n", Dropped, nullptr},
        {In::Uci, Search::Game, "ISREADY", InterruptNone, "readyok\n", Dropped, nullptr},
        {In::Uci, Search::Game, "uci", InterruptNone, "", "uci", nullptr},
        {In::Uci, Search::Game, "register later", InterruptNone, "", Dropped, nullptr},
        {In::Uci, Search::Analysis, "e2e4", InterruptNone, ignored + "e2e4\n", Dropped, nullptr},
        {In::Uci, Search::Analysis, "undo", InterruptNone, ignored + "undo\n", Dropped, nullptr},
        {In::Uci, Search::Analysis, "new", InterruptNone, ignored + "new\n", Dropped, nullptr},
    };
    static const char* const names[] = {"console", "xboard 1", "xboard 2", "uci"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(names[static_cast<int>(c.in)]) +
                     (c.search == Search::Analysis ? " analysis: " : ": ") + c.line);
        setInterface(c.in, c.search);
        std::string said;
        EXPECT_EQ(poll(c.line, said), c.code);
        EXPECT_EQ(said, c.said);
        ASSERT_EQ(keptLinesPending(), c.kept != Dropped);
        if (c.kept) {
            char line[CommandLineSize];
            ASSERT_TRUE(readInputLine(line, CommandLineSize));
            EXPECT_STREQ(line, c.kept);
        }
        EXPECT_EQ(pendingMove, c.move ? parseMove(c.move, 0, gameBoard) : NoMove);
    }
}

// The status line a full stop asks for in analysis, from its first character: elsewhere it is
// a line like any other.
TEST_F(SearchLines, FullStopAsksForTheStatusInAnalysisOnly) {
    for (const In in : {In::Console, In::Xboard1, In::Xboard2}) {
        setInterface(in, Search::Analysis);
        std::string said;
        EXPECT_EQ(poll(".", said), InterruptNone);
        EXPECT_EQ(said.rfind("stat01: ", 0), 0u) << said;
        EXPECT_FALSE(keptLinesPending());
    }
    setInterface(In::Xboard1, Search::Game);
    std::string said;
    EXPECT_EQ(poll(".", said), InterruptNone);
    EXPECT_EQ(said, "");
    EXPECT_TRUE(keptLinesPending());
    setInterface(In::Uci, Search::Analysis);
    EXPECT_EQ(poll(".", said), InterruptNone);
    EXPECT_EQ(said, "info string Ignored during the search: .\n");
}

// The rows that only a search answers are no commands between searches: protocol 2 hears an
// unknown command.
TEST_F(SearchLines, SearchOnlyRowsAnswerNoCommand) {
    testing::internal::CaptureStdout();
    executeCommand("xboard");
    executeCommand("protover 2");
    testing::internal::GetCapturedStdout();
    for (const char* line : {"?", "."}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(executeCommand(line), CommandDone);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Error (unknown command): ") + line + "\n");
    }
    protocolMoveReading = forceMode = clockRunning = 0;
    computerPlays[Black]                           = 0;
    postEnabled                                    = 1;
    chooseSearchOutput();
}

}  // namespace
