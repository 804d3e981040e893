// What a front-end's lines do, reader by reader: the poll during a search and the main loop
// between searches, under UCI, XBoard and the console; what UCI mode lets out on standard
// output; the position line's moves; where the transposition table is made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

class FrontEndLines : public ::testing::Test {
   protected:
    int toEngine = -1;

    void SetUp() override {
        ensureEngineInitialised();
        static const int hash = hashSizeLog2;
        hashSizeLog2          = hash;
        protocolMode = uciMode = protocolMoveReading = analyzeMode = 0;
        xboardProtocol                                             = 1;
        chooseSearchOutput();
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
        mainContext().limits                        = {};  // no search runs
        nextSearchLimits();                                // nor is one asked for
        engineClock = opponentClock = 30000;
        defaultDepth                = 5;
        searchTime                  = 10.0f;
        globalAlpha                 = -Infinity;
        globalBeta                  = Infinity;
        whiteSkill = blackSkill = 10;
        bookEnabled             = 0;
        postEnabled             = 1;
        resetBoard(gameBoard);
        clearGameHistory();
        setInputText("", 0);
    }
    void TearDown() override {
        if (toEngine >= 0)
            close(toEngine);
        SetUp();
        bookEnabled = 1;
        setInputDescriptor(0);
    }
    // Standard input becomes a pipe that stays open: a search that only input ends goes on.
    void openPipe() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        setInputDescriptor(fds[0]);
        toEngine = fds[1];
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(toEngine, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    static std::string run(const std::string& line, int expected = CommandDone) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(executeCommand(line.c_str()), expected) << line;
        return testing::internal::GetCapturedStdout();
    }
    static std::string say(const char* line) {
        testing::internal::CaptureStdout();
        executeCommand(line);
        return testing::internal::GetCapturedStdout();
    }
    static std::string poll(int expected) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(pollInput(), expected);
        return testing::internal::GetCapturedStdout();
    }
    // A whole session through the main loop, as a front-end would have it.
    static std::string session(const std::string& input) {
        setInputText(input.data(), input.size());
        testing::internal::CaptureStdout();
        runMainLoop();
        return testing::internal::GetCapturedStdout();
    }
    static void enter(const char* mode) {
        testing::internal::CaptureStdout();
        executeCommand(mode);
        testing::internal::GetCapturedStdout();
    }
    // An interface by a case's name: "protover" for XBoard protocol 2, "" for the console.
    static void enterMode(const char* mode) {
        if (std::strcmp(mode, "protover") == 0) {
            enter("xboard");
            enter("protover 2");
        } else if (mode[0]) {
            enter(mode);
        }
    }
    static std::string fen() {
        char text[FenBufferSize];
        boardToFen(gameBoard, text);
        return text;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
        return n;
    }
};

// The search kinds a UCI go starts, as the poll sees them.
enum class Go { Clock, Infinite, Ponder };

// A UCI front-end's lines while a search of each kind runs. Every line is answered as the
// protocol says and the search goes on, unless the line is stop or quit; lines the protocol
// sends only to an idle engine wait until the search has ended.
TEST_F(FrontEndLines, UciLinesDuringASearch) {
    enter("uci");
    const struct {
        const char* line;
        int         code;
        const char* said;
        const char* kept;  // the line carried out after the search, if any
    } cases[] = {
        {"isready", InterruptNone, "readyok\n", nullptr},
        {"isready\t", InterruptNone, "readyok\n", nullptr},
        {"\tisready", InterruptNone, "readyok\n", nullptr},
        {"debug on", InterruptNone, "", nullptr},
        {"debug\toff", InterruptNone, "", nullptr},
        {"", InterruptNone, "", nullptr},
        {" \t ", InterruptNone, "", nullptr},
        {"foo bar", InterruptNone, "info string Ignored during the search: foo bar\n", nullptr},
        {"quux", InterruptNone, "info string Ignored during the search: quux\n", nullptr},
        {"resign", InterruptNone, "info string Ignored during the search: resign\n", nullptr},
        {"?", InterruptNone, "info string Ignored during the search: ?\n", nullptr},
        {"stop", InterruptStop, "", nullptr},
        {"\tstop", InterruptStop, "", nullptr},
        {"quit", InterruptStop, "", "quit"},
        {"position startpos moves e2e4", InterruptNone, "", "position startpos moves e2e4"},
        {"go infinite", InterruptNone, "", "go infinite"},
        {"ucinewgame", InterruptNone, "", "ucinewgame"},
        {"setoption name Hash value 1", InterruptNone, "", "setoption name Hash value 1"},
    };
    for (const Go go : {Go::Clock, Go::Infinite, Go::Ponder}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (go == Go::Clock      ? " (go wtime)"
                                                : go == Go::Infinite ? " (go infinite)"
                                                                     : " (go ponder)"));
            openPipe();
            SearchLimits& running = mainContext().limits;
            running               = limitsOfSettings();
            running.infinite      = go != Go::Clock;
            running.ponder        = go == Go::Ponder;
            send(c.line);
            EXPECT_EQ(poll(c.code), c.said);
            if (c.code == InterruptNone) {
                EXPECT_EQ(poll(InterruptNone), "") << "the search goes on";
            }
            EXPECT_EQ(running.infinite, go != Go::Clock);
            ASSERT_EQ(keptLinesPending(), c.kept != nullptr);
            if (c.kept) {
                char line[CommandLineSize];
                ASSERT_TRUE(readInputLine(line, CommandLineSize));
                EXPECT_STREQ(line, c.kept);
            }
            close(toEngine);
            toEngine = -1;
        }
    }
    // The predicted move was played: the ponder search goes on as the timed search of the move.
    openPipe();
    SearchLimits& running = mainContext().limits;
    running.infinite = running.ponder = true;
    send("ponderhit");
    EXPECT_EQ(poll(InterruptNone), "");
    EXPECT_FALSE(running.infinite);
    EXPECT_FALSE(running.ponder);
}

// An XBoard front-end's lines may carry white space around the command; the console reads a
// tab as part of the word, as typed.
TEST_F(FrontEndLines, XboardAndConsoleLinesDuringASearch) {
    const struct {
        bool        xboard, analysis;
        const char* line;
        int         code;
        const char* said;
        const char* kept;
    } cases[] = {
        {true, false, "\tforce", InterruptStop, "", nullptr},
        {true, false, "\t?", InterruptMoveNow, "", nullptr},
        {true, false, "\tquit", InterruptStop, "", "\tquit"},
        {true, false, "\tnew", InterruptStop, "", "\tnew"},
        {true, false, "time\t100", InterruptNone, "", "time\t100"},
        {true, true, "\tundo", InterruptUndo, "", nullptr},
        {true, true, "\texit", InterruptStop, "", nullptr},
        {true, true, "e2e4\t", InterruptMove, "", nullptr},
        {true, true, "\te2e4", InterruptMove, "", nullptr},
        {false, false, "\tforce", InterruptNone, "", "\tforce"},
        {false, false, "force\tnow", InterruptStop, "", nullptr},
        {false, true, "\te2e4", InterruptNone, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xboard ? "xboard: " : "console: ") + c.line +
                     (c.analysis ? " (analysis)" : ""));
        protocolMode                  = c.xboard;
        mainContext().limits.infinite = c.analysis;
        openPipe();
        send(c.line);
        EXPECT_EQ(poll(c.code), c.said);
        ASSERT_EQ(keptLinesPending(), c.kept != nullptr);
        if (c.kept) {
            char line[CommandLineSize];
            ASSERT_TRUE(readInputLine(line, CommandLineSize));
            EXPECT_STREQ(line, c.kept);
        }
        close(toEngine);
        toEngine = -1;
    }
    // Protocol 2's words in analysis.
    protocolMode = mainContext().limits.infinite = 1;
    xboardProtocol                               = 2;
    openPipe();
    send("ping\t7");
    EXPECT_EQ(poll(InterruptNone), "pong 7\n");
    send("usermove\te2e4");
    EXPECT_EQ(poll(InterruptMove), "");
    EXPECT_EQ(pendingMove, makeMoveValue(E1 - 8, E1 - 24));
}

// The thread count in each interface: a count from 1 to the processors is taken, anything else
// refused with the count kept; a line that comes during a search waits for its end.
TEST_F(FrontEndLines, ThreadCountInEveryInterface) {
    const std::string most = std::to_string(maxSearchThreads());
    const struct {
        const char* mode;
        std::string line;
        std::string said;
        int         threads;
    } cases[] = {
        {"", "threads 1", "Search threads set to 1\n", 1},
        {"", "threads 0", "Threads must be between 1-" + most + "!\n", 3},
        {"", "threads two", "Threads must be between 1-" + most + "!\n", 3},
        {"", "threads " + std::to_string(maxSearchThreads() + 1),
         "Threads must be between 1-" + most + "!\n", 3},
        {"protover", "cores 1", "", 1},
        {"protover", "cores 0", "# cores takes 1 to " + most + ", not '0': still 3\n", 3},
        {"protover", "cores 2x", "# cores takes 1 to " + most + ", not '2x': still 3\n", 3},
        {"uci", "setoption name Threads value 1", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.line);
        SetUp();
        enterMode(c.mode);
        searchThreads = 3;
        EXPECT_EQ(run(c.line), c.said);
        EXPECT_EQ(searchThreads, c.threads);
    }
    // During a game's search: kept for after it, the search's count unchanged meanwhile.
    for (const char* line : {"setoption name Threads value 1", "cores 1"}) {
        SCOPED_TRACE(line);
        SetUp();
        enter(line[0] == 's' ? "uci" : "xboard");
        if (line[0] == 'c')
            enter("protover 2");
        searchThreads               = 3;
        mainContext().limits.clocks = true;
        openPipe();
        send(line);
        EXPECT_EQ(poll(InterruptNone), "");
        EXPECT_TRUE(keptLinesPending());
        EXPECT_EQ(searchThreads, 3);
        close(toEngine);
        toEngine = -1;
    }
    searchThreads = 1;
}

// The same lines between searches, read by the main loop.
TEST_F(FrontEndLines, LinesBetweenSearchesInEachInterface) {
    const struct {
        const char* mode;  // entered first
        const char* line;
        const char* said;
    } cases[] = {
        {"uci", "isready\t", "readyok\n"},
        {"uci", "\tisready", "readyok\n"},
        {"uci", "debug on", ""},
        {"uci", "debug\toff", ""},
        {"uci", "debug", ""},
        {"uci", "ponderhit", ""},
        {"uci", "", ""},
        {"uci", " \t", ""},
        {"uci", "foo bar", "info string Unknown command: foo bar\n"},
        {"uci", "debug sideways", "info string debug takes on or off\n"},
        {"uci", "setoption\tname\tOwnBook\tvalue\ttrue", ""},
        {"xboard", "sd\t3", "Default Search Depth set to 3 Ply\n"},
        {"xboard", "\tst 4\t", "Default Search Time set to 4 seconds\n"},
        {"protover", "sd\t3", "# Default Search Depth set to 3 Ply\n"},
        {"", "sd\t3", "Error - Illegal Move!\n"},  // one word on the console, and no move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.line);
        SetUp();
        enterMode(c.mode);
        EXPECT_EQ(run(c.line), c.said);
    }
    EXPECT_EQ(bookEnabled, 0) << "the last set-up undid the option";
    enter("uci");
    run("setoption\tname\tOwnBook\tvalue\ttrue");
    EXPECT_EQ(bookEnabled, 1);
}

// After uci only the protocol reaches standard output: whatever else a command says goes out
// as info strings, one line each, and blank lines not at all.
TEST_F(FrontEndLines, UciModeSaysNothingButUci) {
    enter("uci");
    const char* lines[] = {"board",
                           "fen",
                           "help",
                           "book",
                           "book",
                           "tb",
                           "tb",
                           "eval",
                           "undo",
                           "redo",
                           "hint",
                           "ponder",
                           "ponder",
                           "skill",
                           "skill 7",
                           "sd 3",
                           "st 2",
                           "hash 10",
                           "alpha -30",
                           "beta 30",
                           "name x",
                           "moves 1 2",
                           "goto 1 w",
                           "perft 2",
                           "new",
                           "xboard",
                           "e2e4",
                           "undo",
                           "e2e5",
                           "moves",
                           "a b c d e f g h i j k"};
    std::string all;
    for (const char* line : lines) {
        const std::string said = say(line);
        all += said;
        std::size_t start = 0;
        while (start < said.size()) {
            const std::size_t end = said.find('\n', start);
            ASSERT_NE(end, std::string::npos) << line << ": a line left open";
            const std::string text = said.substr(start, end - start);
            EXPECT_EQ(text.rfind("info string ", 0), 0u) << line << ": [" << text << "]";
            EXPECT_GT(text.size(), std::strlen("info string ")) << line;
            start = end + 1;
        }
    }
    EXPECT_NE(all.find("info string FEN is : "), std::string::npos);
    EXPECT_NE(all.find("info string r n b q k b n r"), std::string::npos);
    // The game-end test after a move speaks in info strings too.
    run("position fen 7k/8/6K1/8/8/8/8/5Q2 w - -");
    testing::internal::CaptureStdout();
    EXPECT_EQ(executeCommand("f1f8"), CommandMoved);
    checkGameEnd();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string 1-0 {White Mates}\n");
    hashSizeLog2 = 14;
    resizeTransTable();
}

// A position line sets what it can, as the engines front-ends are mostly used with do: its
// legal moves up to the first that is not. A position that cannot be read leaves none, and a
// go then has nothing to search: its answer is the null move, never a move of an older game.
TEST_F(FrontEndLines, PositionLinePlaysItsLegalMovesAndNeverAnOldGame) {
    enter("uci");
    const struct {
        const char* line;
        const char* fen;  // nullptr: no position
        int         plies;
        const char* said;
    } cases[] = {
        {"position startpos moves e2e4 e7e5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 2, ""},
        {"position startpos moves e2e4 e7e5 e4e5 d7d5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 2,
         "info string Illegal move e4e5: the 2 moves before it are played, the rest is not\n"},
        {"position startpos moves zz e2e4", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
         0, "info string Illegal move zz: the 0 moves before it are played, the rest is not\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e9", "4k3/8/8/8/8/8/4K3/8 b - -",
         1, "info string Illegal move e8e9: the 1 moves before it are played, the rest is not\n"},
        {"position fen 8/8/8/8/8/8/8/8 w - - moves e2e4", nullptr, 0,
         "info string Illegal FEN, no position is set: 8/8/8/8/8/8/8/8 w - -\n"},
        {"position fen", nullptr, 0, "info string No position in the position line: none is set\n"},
        {"position", nullptr, 0, "info string No position in the position line: none is set\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        run("position startpos moves d2d4 d7d5");
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.line), c.said);
        testing::internal::GetCapturedStderr();
        if (c.fen) {
            EXPECT_EQ(fen(), c.fen);
            EXPECT_EQ(gameHistory.ply, c.plies);
            EXPECT_EQ(run("go depth 1", CommandThink), "");
            EXPECT_EQ(nextSearchLimits().depth, 1);
        } else {
            EXPECT_EQ(run("go depth 1"),
                      "info string No position to search: the last position line was refused\n"
                      "bestmove 0000\n");
            EXPECT_EQ(nextSearchLimits().depth, 0)
                << "the go's limits are not left for a later one";
        }
    }
    // One that searches until told waits for stop, answering the lines meanwhile as a search.
    testing::internal::CaptureStderr();
    run("position fen 8/8/8/8/8/8/8/8 w - -");
    testing::internal::GetCapturedStderr();
    openPipe();
    send("isready");
    send("stop");
    EXPECT_EQ(run("go infinite"),
              "info string No position to search: the last position line was refused\n"
              "readyok\nbestmove 0000\n");
    EXPECT_EQ(analyzeMode, 0);
    run("ucinewgame");
    EXPECT_EQ(run("go depth 1", CommandThink), "");
    EXPECT_EQ(nextSearchLimits().depth, 1);

    // A whole game's moves, beyond what the record holds: the position is the one they reach.
    std::string line = "position startpos moves";
    Board       expected;
    resetBoard(expected);
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 1201; ply++) {
        line += std::string(" ") + shuffle[ply % 4];
        UndoInfo undo;
        makeMove(expected, parseMove(shuffle[ply % 4], 0, expected), undo);
    }
    EXPECT_EQ(run(line), "");
    char expectedFen[FenBufferSize];
    boardToFen(expected, expectedFen);
    EXPECT_EQ(fen(), expectedFen);
}

// Lines of any length a front-end sends are read whole, by the main loop and by the poll: a
// position line of a long game sets that game, and a line too long for any use is refused with
// one message and nothing of it runs.
TEST_F(FrontEndLines, LongLinesAreReadWholeOrRefusedWhole) {
    std::string moves;
    const char* shuffle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int ply = 0; moves.size() < 4200; ply++)
        moves += shuffle[ply % 4];
    moves += " e2e4";  // after the cut a 4096-byte read made, so only a whole line plays it
    const std::string position = "position startpos moves" + moves;
    ASSERT_GT(position.size(), std::size_t(LineSize));
    const std::string huge(1 << 20, 'g'), gos = [] {
        std::string text;
        while (text.size() < (1 << 20))
            text += "go ";
        return text;
    }();
    const std::string stalemate = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - -\n";
    const struct {
        const char* mode;
        std::string input;
        const char* refusal;
        int         bestmoves;
    } cases[] = {
        {"uci", position + "\nfen\n", nullptr, 0},
        {"uci", gos + "\nisready\n", "info string Refused a line of 1048578 characters", 0},
        {"uci", stalemate + "go infinite\n" + gos + "\nisready\nstop\n",
         "info string Refused a line of 1048578 characters", 1},
        {"xboard", "force\n" + huge + "\nsd 3\n", "Error - Line Too Long!", 0},
        {"", huge + "\nsd 3\n", "Error - Line Too Long!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", " + std::to_string(c.input.size()) + " characters");
        SetUp();
        const std::string said = session(std::string(c.mode) + "\n" + c.input);
        if (c.refusal) {
            EXPECT_EQ(count(said, c.refusal), 1) << said.substr(0, 2000);
        } else {
            EXPECT_NE(said.find("info string FEN is : rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"
                                " b KQkq e3"),
                      std::string::npos)
                << said.substr(0, 2000);
        }
        EXPECT_EQ(count(said, "bestmove"), c.bestmoves);
        if (c.mode[0] == 'u') {
            EXPECT_EQ(count(said, "readyok"), c.input.find("isready") != std::string::npos ? 1 : 0);
        } else {
            EXPECT_NE(said.find("Default Search Depth set to 3 Ply"), std::string::npos);
        }
    }
}

// The table is made when its size is set or a game begins, where a front-end waits, so that no
// timed search pays for it: the search that follows finds it allocated, empty, and keeps it.
TEST_F(FrontEndLines, TableIsMadeBeforeTheSearchThatNeedsIt) {
    const struct {
        const char* mode;
        const char* line;
        bool        fromNone;  // no table before the line; else one with an entry
        int         log2;      // the size in force after the line
    } cases[] = {
        {"", "uci", true, 14},
        {"uci", "isready", true, 14},
        {"uci", "setoption name Hash value 2", false, 11},
        {"uci", "setoption name Clear Hash", false, 14},
        {"uci", "ucinewgame", false, 14},
        {"uci", "ucinewgame", true, 14},
        {"protover", "memory 3", false, 11},
        {"xboard", "new", false, 14},
        {"xboard", "new", true, 14},
        {"", "hash 12", false, 12},
        {"", "new", false, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.line + (c.fromNone ? " (no table)" : ""));
        SetUp();
        hashSizeLog2 = 14;
        enterMode(c.mode);
        freeTransTable();
        if (!c.fromNone) {
            allocTransTable();
            SearchStats stats{};
            storeHash(stats, gameBoard, 17, NoMove, 3 * OnePly, BoundExact, 0, 0);
        }
        run(c.line);
        EXPECT_EQ(transTable.entryCount,
                  largestPrimeAtMost((std::int64_t(1) << (c.log2 + 9)) / 24));
        EXPECT_FALSE(probeHash(mainContext().stats, gameBoard));
        const HashSlot* const table  = transTable.whiteEntries;
        SearchLimits          limits = limitsOfSettings();
        limits.depth                 = 2;
        testing::internal::CaptureStdout();
        think(limits);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(transTable.whiteEntries, table) << "the search made no table of its own";
    }
    // A batch search leaves an empty table of the size in force behind, for the next.
    SetUp();
    hashSizeLog2 = 14;
    clearTransTable();
    const HashSlot* const table = transTable.whiteEntries;
    SearchLimits          batch = limitsOfSettings();
    batch.minimumDepth          = 3;
    batch.fixedTime             = 0.0f;
    batch.batch                 = true;
    testing::internal::CaptureStdout();
    think(batch);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(transTable.whiteEntries, table);
    EXPECT_FALSE(probeHash(mainContext().stats, gameBoard));
}

// A line arriving at any moment during an infinite search is answered without ending it: the
// poll must not see nothing waiting and then, a moment later, something waiting that it has not
// read. Lines arrive from another thread at random moments between polls.
TEST_F(FrontEndLines, InfiniteSearchOutlivesIsreadyAtAnyMoment) {
    enter("uci");
    mainContext().limits.infinite = true;  // a go infinite
    for (int round = 0; round < 300; round++) {
        SCOPED_TRACE(round);
        openPipe();
        std::atomic<bool> sent{false};
        std::thread       frontEnd([&] {
            usleep(static_cast<useconds_t>(round % 17) * 20);
            const char text[] = "isready\n";
            ASSERT_EQ(write(toEngine, text, sizeof text - 1),
                            static_cast<ssize_t>(sizeof text - 1));
            sent = true;
        });
        testing::internal::CaptureStdout();
        int stops = 0;
        for (int polls = 0; polls < 1000000; polls++) {
            stops += pollInput() != InterruptNone;
            if (sent && !unreadInputPending() && !keptLinesPending())
                break;
        }
        frontEnd.join();
        stops += pollInput() != InterruptNone;
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stops, 0);
        EXPECT_EQ(said, "readyok\n");
        close(toEngine);
        toEngine = -1;
        if (stops != 0)
            break;
    }
}

}  // namespace
