// What the XBoard and UCI lines set, which transcripts cannot show: the clocks and limits a go
// gives the search, the record a position line builds, what the poll does with a front-end's
// lines during a search, and the time control the protocols lead to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

class Protocol : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        // The settings the UCI options change, as start-up left them.
        static const int hash = hashSizeLog2, book = bookEnabled, white = whiteSkill,
                         black = blackSkill;
        hashSizeLog2           = hash;
        bookEnabled            = book;
        whiteSkill             = white;
        blackSkill             = black;
        protocolMode = uciMode = protocolMoveReading = analyzeMode = 0;
        chooseSearchOutput();
        forceMode = clockRunning = 0;
        computerPlays[White] = computerPlays[Black] = 0;
        engineClock = opponentClock = 30000;
        levelMoves                  = 0;
        levelIncrement              = 0.0f;
        xboardMoveTime              = 0.0f;
        xboardDepthLimit            = 0;
        searchTime                  = 10.0f;
        defaultDepth                = 5;
        postEnabled                 = 1;
        mainContext().limits        = {};  // no search runs
        nextSearchLimits();                // nor is one asked for
        resetBoard(gameBoard);
        clearGameHistory();
        setInputText("", 0);
    }
    void TearDown() override {
        SetUp();
        setInputDescriptor(0);
    }
    static std::string run(const char* line, int expected = CommandDone) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(executeCommand(line), expected) << line;
        return testing::internal::GetCapturedStdout();
    }
    static void enterUci() {
        testing::internal::CaptureStdout();
        executeCommand("uci");
        testing::internal::GetCapturedStdout();
    }
    static std::string fen() {
        char text[FenBufferSize];
        boardToFen(gameBoard, text);
        return text;
    }
    static std::string poll(int expected) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(pollInput(), expected);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Protocol, UciMoveTextIsCoordinatesWithTheKingsCastlingMove) {
    const struct {
        Move        move;
        const char* text;
    } cases[] = {{makeMoveValue(E1, G1, 0, true), "e1g1"},
                 {makeMoveValue(E8, C8, 0, true), "e8c8"},
                 {makeMoveValue(E8 + 8, E8, PromoteQueen), "e7e8q"},
                 {makeMoveValue(B1 - 8, A1, PromoteKnight), "b2a1n"},
                 {makeMoveValue(E1 - 8, E1 - 24), "e2e4"},
                 {NoMove, "0000"}};
    for (const auto& c : cases) {
        char        text[8];
        const char* end = uciMoveText(text, c.move);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(end, text + std::strlen(c.text));
    }
}

TEST_F(Protocol, InfoLineGivesMateInMovesAndCentipawns) {
    enterUci();
    mainContext().iterationDepth = 7;
    startTimer();
    freeTransTable();  // no table, no variation
    const struct {
        int         score;
        const char* text;
    } cases[] = {{-25, "score cp -25 "},
                 {MateValue, "score mate 1 "},
                 {MateValue - 2, "score mate 2 "},
                 {-(MateValue - 1), "score mate -1 "},
                 {-(MateValue - 3), "score mate -2 "},
                 {-10000, "score cp -10000 "}};
    for (const auto& c : cases) {
        pvPrinted = 0;
        testing::internal::CaptureStdout();
        printThinking(c.score, gameBoard);
        const std::string out  = testing::internal::GetCapturedStdout();
        const std::string info = out.substr(0, out.find('\n'));
        EXPECT_EQ(info.rfind(std::string("info depth 7 seldepth 7 ") + c.text, 0), 0u) << info;
        EXPECT_NE(info.find(" tbhits 0"), std::string::npos) << info;
        EXPECT_EQ(info.find(" pv"), std::string::npos) << info;
    }
}

TEST_F(Protocol, GoReadsTheClocksOfTheSideToMove) {
    enterUci();
    run("position startpos moves e2e4 e7e5 g1f3", CommandDone);
    EXPECT_EQ(run("go wtime 60000 btime 30250 winc 500 binc 100 movestogo 20", CommandThink), "");
    // Black to move: its clock is the engine's; the moves to go count from here.
    EXPECT_EQ(engineClock, 3025);
    EXPECT_EQ(opponentClock, 6000);
    EXPECT_FLOAT_EQ(levelIncrement, 0.1f);
    EXPECT_EQ(levelMoves, 20 + 3 / 2);
    SearchLimits limits = nextSearchLimits();
    EXPECT_TRUE(limits.clocks);
    EXPECT_EQ(limits.clock, 3025);
    EXPECT_EQ(limits.opponentClock, 6000);
    EXPECT_FLOAT_EQ(limits.increment, 0.1f);
    EXPECT_EQ(limits.movesPerControl, 20 + 3 / 2);
    EXPECT_EQ(fixedSearchDepth(limits), 0);
    EXPECT_EQ(limits.moveTime, 0.0f);
    EXPECT_FALSE(limits.infinite);
    EXPECT_EQ(nextSearchLimits().movesPerControl, 20 + 3 / 2) << "the settings keep the clock";

    run("position startpos");
    run("go wtime 1000 btime 2000", CommandThink);
    EXPECT_EQ(engineClock, 100);
    EXPECT_EQ(opponentClock, 200);
    EXPECT_EQ(levelIncrement, 0.0f);  // every go states the increment
    EXPECT_EQ(levelMoves, 0);

    run("go movetime 1500", CommandThink);
    EXPECT_FLOAT_EQ(nextSearchLimits().moveTime, 1.5f);
    EXPECT_GT(engineClock, 150);  // the last-second guard does not cut it short
    EXPECT_EQ(nextSearchLimits().moveTime, 0.0f) << "a go's limits are for its one search";

    run("go depth 7", CommandThink);
    EXPECT_EQ(fixedSearchDepth(nextSearchLimits()), 7);

    run("go infinite", CommandThink);
    limits = nextSearchLimits();
    EXPECT_TRUE(limits.infinite);
    EXPECT_FALSE(limits.ponder);
    EXPECT_EQ(analyzeMode, 0) << "the analysis mode is the console's and XBoard's";

    // go ponder searches until ponderhit or stop; nodes is a node limit; mate N the depth of a
    // mate in N moves, unless a depth is given too; searchmoves lists the moves to search.
    run("go ponder wtime 1000 btime 1000", CommandThink);
    limits = nextSearchLimits();
    EXPECT_TRUE(limits.infinite);
    EXPECT_TRUE(limits.ponder);
    run("go nodes 123456", CommandThink);
    EXPECT_EQ(nextSearchLimits().nodes, 123456);
    run("go mate 3", CommandThink);
    EXPECT_EQ(fixedSearchDepth(nextSearchLimits()), 5);
    run("go mate 3 depth 2", CommandThink);
    EXPECT_EQ(fixedSearchDepth(nextSearchLimits()), 2);
    run("go depth 999", CommandThink);
    EXPECT_EQ(fixedSearchDepth(nextSearchLimits()), MaxSearchPly);
    run("go searchmoves e2e4 g1f3 depth 3", CommandThink);
    limits = nextSearchLimits();
    ASSERT_EQ(limits.searchMoveCount, 2);
    EXPECT_EQ(limits.searchMoves[0], makeMoveValue(E1 - 8, E1 - 24));
    EXPECT_EQ(limits.searchMoves[1], makeMoveValue(G1, F1 - 16));
    EXPECT_EQ(limits.depth, 3);

    // Plain go: one search with the settings as they are.
    engineClock = 4321;
    EXPECT_EQ(run("go", CommandThink), "");
    EXPECT_EQ(nextSearchLimits().clock, 4321);
    EXPECT_EQ(engineClock, 4321);
    EXPECT_EQ(computerPlays[White], 0);  // no repeated searches
    EXPECT_EQ(clockRunning, 0);
}

TEST_F(Protocol, AnyClockWordOfGoStatesTheWholeControl) {
    // One clock word is enough for the increment and the moves to go to be set afresh (White's
    // own increment here); the limits of one search leave the control of the game, 0.5 s and 40
    // moves, alone.
    enterUci();
    const struct {
        const char* line;
        float       increment;
        int         moves;
    } cases[] = {{"go wtime 5000", 0.0f, 0},  {"go btime 5000", 0.0f, 0},
                 {"go winc 2000", 2.0f, 0},   {"go binc 2000", 0.0f, 0},
                 {"go movestogo 9", 0.0f, 9}, {"go movetime 100", 0.5f, 40},
                 {"go depth 3", 0.5f, 40},    {"go nodes 1000", 0.5f, 40},
                 {"go mate 2", 0.5f, 40},     {"go wtime x", 0.5f, 40}};
    for (const auto& c : cases) {
        levelIncrement = 0.5f;
        levelMoves     = 40;
        run(c.line, CommandThink);
        EXPECT_FLOAT_EQ(levelIncrement, c.increment) << c.line;
        EXPECT_EQ(levelMoves, c.moves) << c.line;
        nextSearchLimits();
    }
}

TEST_F(Protocol, MalformedGoStillSearchesWithoutTheBadParameter) {
    enterUci();
    // Every go starts one search, so the front-end gets its bestmove; what cannot be read is
    // left out and the rest of the line still counts.
    const struct {
        const char* line;
        int         depth;
        float       moveTime;
        int         clock;
    } cases[] = {
        {"go depth 0", 0, 0.0f, 1234},
        {"go depth -3", 0, 0.0f, 1234},
        {"go movetime 0", 0, 0.0f, 1234},
        {"go movetime -100", 0, 0.0f, 1234},
        {"go foo", 0, 0.0f, 1234},
        {"go sideways 3", 0, 0.0f, 1234},
        {"go wtime", 0, 0.0f, 1234},
        {"go wtime soon", 0, 0.0f, 1234},
        {"go wtime depth 4", 4, 0.0f, 1234},
        {"go depth 0 wtime 5000", 0, 0.0f, 500},
        {"go foo movetime 300 btime", 0, 0.3f, 230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engineClock = 1234;
        EXPECT_EQ(run(c.line, CommandThink), "");
        const SearchLimits limits = nextSearchLimits();
        EXPECT_EQ(limits.depth, c.depth);
        EXPECT_FLOAT_EQ(limits.moveTime, c.moveTime);
        EXPECT_EQ(limits.clock, c.clock);
        EXPECT_EQ(engineClock, c.clock);
        EXPECT_FALSE(limits.infinite);
    }
    // A searchmoves entry the position refuses is named, and the go still searches the rest.
    EXPECT_EQ(run("go searchmoves e2e4 zz", CommandThink),
              "info string Illegal move zz in searchmoves: not searched\n");
    EXPECT_EQ(nextSearchLimits().searchMoveCount, 1);
    // Huge numbers saturate instead of wrapping.
    run("go wtime 99999999999999 btime -99999999999999", CommandThink);
    EXPECT_GT(engineClock, 0);
    EXPECT_LT(opponentClock, 0);
    run("go movestogo 99999999999", CommandThink);
    EXPECT_GT(levelMoves, 0);
}

TEST_F(Protocol, PositionRecordsItsMovesInTheGame) {
    enterUci();
    // More than ten words, a repetition the game-end test sees.
    run("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3");
    EXPECT_EQ(gameHistory.ply, 9);
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkGameEnd(), GameRepetition);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string 1/2-1/2 {Draw by Repetition}\n");

    run("position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 4 20 moves e8c8 e1g1");
    EXPECT_EQ(fen(), "2kr3r/8/8/8/8/8/8/R4RK1 b - -");
    EXPECT_EQ(gameHistory.ply, 2);
    char start[FenBufferSize];
    boardToFen(gameHistory.start, start);
    EXPECT_STREQ(start, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -");

    // UNDO does not reach into the game before the position line.
    run("position startpos moves e2e4");
    run("undo");
    EXPECT_EQ(gameHistory.ply, 0);
    EXPECT_EQ(run("undo"), "info string Error - Already on First Move!\n");
}

TEST_F(Protocol, UciHandshakeAndItsSilentWords) {
    // The console prompt is open on its line when UCI arrives: the reply starts on a new one.
    const std::string handshake =
        "id name Tarsier v2.4a QV\nid author Quelbrin\n"
        "option name Hash type spin default 16 min 1 max 1024\n"
        "option name Threads type spin default 1 min 1 max " +
        std::to_string(maxSearchThreads()) +
        "\noption name Ponder type check "
        "default false\noption name OwnBook type check default true\noption name Clear Hash type "
        "button\noption name Skill type spin default 10 min 1 max 10\n"
        "option name MultiPV type spin default 1 min 1 max 500\n"
        "option name Personality type string default default.per\n"
        "option name Move Overhead type spin default 50 min 0 max 5000\n"
        "option name UCI_LimitStrength type check default false\n"
        "option name UCI_Elo type spin default 2000 min 1680 max 2000\n"
        "uciok\n";
    EXPECT_EQ(run("uci"), "\n" + handshake);
    EXPECT_EQ(run("uci"), handshake);
    // A spin's number is the value's first word; 128 MB is 2^17 kilobytes.
    EXPECT_EQ(run("setoption name Hash value 128 and a long tail of words past the limit"), "");
    EXPECT_EQ(hashSizeLog2, 17);
    run("position startpos moves e2e4");
    EXPECT_EQ(run("ucinewgame"), "");
    EXPECT_EQ(gameHistory.ply, 0);
    EXPECT_EQ(run("isready"), "readyok\n");
}

TEST_F(Protocol, RemoveTakesBackTwoPliesSilently) {
    run("xboard");
    run("force");
    run("e2e4", CommandMoved);
    EXPECT_EQ(run("remove"), "");  // one ply only: refused without a word
    EXPECT_EQ(gameHistory.ply, 1);
    run("e7e5", CommandMoved);
    run("g1f3", CommandMoved);
    EXPECT_EQ(run("remove"), "");
    EXPECT_EQ(gameHistory.ply, 1);
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
    EXPECT_EQ(gameHistory.moves[1], makeMoveValue(E8 + 8, E8 + 24));  // the redo line stays
}

TEST_F(Protocol, LevelKeepsFractionsOfASecond) {
    const struct {
        const char* line;
        int         moves;
        float       increment;
    } cases[] = {{"level 40 5 0", 40, 0.0f}, {"level 0 0:10 0.1", 0, 0.1f},
                 {"level 0 2 12", 0, 12.0f}, {"level 0 1 -3", 0, 0.0f},
                 {"level 0 1 nan", 0, 0.0f}, {"level 0 1 1e30", 0, 0.0f}};
    for (const auto& c : cases) {
        run(c.line);
        EXPECT_EQ(levelMoves, c.moves) << c.line;
        EXPECT_FLOAT_EQ(levelIncrement, c.increment) << c.line;
    }
}

TEST_F(Protocol, TimeControlHonoursIncrementsAndLimits) {
    protocolMode = 1;
    // Sudden death with 5 seconds left: panic without an increment, none with a tenth.
    engineClock          = 500;
    SearchLimits& limits = mainContext().limits;
    limits               = limitsOfSettings();
    allocateMoveTime(limits);
    EXPECT_EQ(panicMode, 1);
    limits.increment = 0.1f;
    allocateMoveTime(limits);
    EXPECT_EQ(panicMode, 0);
    // 50 moves left, one more as the opponent has more time, one fewer for the material.
    EXPECT_NEAR(allottedTime, 500.0f / (50 * 100.0f) + 0.1f, 1e-4);
    limits.increment = 0.0f;
    // Searches that only input ends never panic: they must keep reading it.
    limits.infinite = true;
    allocateMoveTime(limits);
    EXPECT_EQ(panicMode, 0);
    limits.infinite = false;
    // Nor do those a depth ends: a depth, or that of a mate.
    for (const int mate : {0, 3}) {
        limits.depth = mate ? 0 : 9;
        limits.mate  = mate;
        allocateMoveTime(limits);
        EXPECT_EQ(panicMode, 0) << mate;
        startTimer();
        timeTarget = 0.0f;
        EXPECT_EQ(checkTime(mainContext(), 1, 0), 0) << "a fixed depth does not read the clock";
    }
    limits.mate = 0;
    EXPECT_EQ(checkTime(mainContext(), 1, 0), 1);
    // A fixed time per move replaces the clocks, and the score does not stretch it.
    limits.moveTime = 2.5f;
    limits.clock    = 100000;
    allocateMoveTime(limits);
    EXPECT_FLOAT_EQ(allottedTime, 2.5f);
    lastScore = 300;
    adjustTimeTarget(mainContext(), -300);
    EXPECT_FLOAT_EQ(timeTarget, 2.5f);
    limits = {};
}

TEST_F(Protocol, DepthIsAMinimumInTheConsoleAndALimitUnderAFrontEnd) {
    EXPECT_EQ(run("sd 99999999999"), "Default Search Depth set to 199 Ply\n");
    EXPECT_EQ(defaultDepth, MaxSearchDepth);
    run("sd 4");
    run("xboard");
    EXPECT_EQ(run("sd 3"), "Default Search Depth set to 3 Ply\n");
    EXPECT_EQ(defaultDepth, 2);  // the clock still decides below the limit
    EXPECT_EQ(xboardDepthLimit, 3);
    // Five minutes on the clock: only the limit ends the search this soon.
    const int book = bookEnabled;
    bookEnabled    = 0;
    run("force");
    testing::internal::CaptureStdout();
    const SearchResult result = think(limitsOfSettings());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.depth, 3);
    bookEnabled = book;
}

TEST_F(Protocol, PollAnswersReadyAndKeepsTheRestInOrder) {
    enterUci();
    const char text[] = "isready\nposition startpos\ngo\nstop\n";
    setInputText(text, sizeof text - 1);
    EXPECT_EQ(poll(InterruptNone), "readyok\n");
    EXPECT_EQ(poll(InterruptNone), "");  // kept for after the search
    EXPECT_EQ(poll(InterruptNone), "");
    EXPECT_EQ(poll(InterruptStop), "");  // consumed: it ends the search
    char line[LineSize];
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "position startpos");
    // The search this line would start sees the lines kept behind it first, once each.
    EXPECT_EQ(unreadInputPending(), 1);
    EXPECT_EQ(poll(InterruptNone), "");
    EXPECT_EQ(unreadInputPending(), 0);
    EXPECT_EQ(inputPending(), 1);
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "go");
    EXPECT_FALSE(readInputLine(line, LineSize));
}

TEST_F(Protocol, PollStopsForQuitAndXboardNewAndKeepsThem) {
    run("xboard");
    const struct {
        const char* text;
        int         code;
        const char* kept;
    } cases[] = {{"quit\n", InterruptStop, "quit"},         {"new\n", InterruptStop, "new"},
                 {"force\n", InterruptStop, nullptr},       {"?\n", InterruptMoveNow, nullptr},
                 {"time 100\n", InterruptNone, "time 100"}, {"\n", InterruptNone, ""},
                 {"question\n", InterruptStop, nullptr}};
    for (const auto& c : cases) {
        setInputText(c.text, std::strlen(c.text));
        EXPECT_EQ(poll(c.code), "") << c.text;
        char line[LineSize];
        if (c.kept) {
            ASSERT_TRUE(readInputLine(line, LineSize)) << c.text;
            EXPECT_STREQ(line, c.kept);
        }
        EXPECT_FALSE(readInputLine(line, LineSize)) << c.text;
    }
    // During analysis NEW is the analysis's own word.
    mainContext().limits.infinite = true;
    setInputText("new\n", 4);
    EXPECT_EQ(poll(InterruptNew), "");
}

TEST_F(Protocol, AnalysisStopsForKeptLinesInsteadOfSpinning) {
    enterUci();
    mainContext().limits.infinite = true;  // go infinite
    setInputText("position startpos\n", 18);
    EXPECT_EQ(poll(InterruptNone), "");  // a front-end's line is kept, not lost
    EXPECT_EQ(poll(InterruptStop), "");  // and it ends the search
    char line[LineSize];
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "position startpos");
    // At the end of input the search ends too.
    EXPECT_EQ(poll(InterruptStop), "");
}

}  // namespace

namespace {

// Every legal move in the coordinate text a front-end sends reads back as itself, in random
// games that reach castling, en passant, promotions and b-file moves of every kind.
TEST_F(Protocol, FrontEndCoordinatesReadBackAsTheSameMove) {
    run("xboard");
    unsigned seed = 7;
    for (int gameNumber = 0; gameNumber < 100; gameNumber++) {
        resetBoard(gameBoard);
        clearGameHistory();
        for (int ply = 0; ply < 200; ply++) {
            Move              list[MaxMoves];
            const Move*       end = generateMoves(gameBoard, gameBoard.side, list);
            std::vector<Move> legal;
            for (const Move* m = list; m != end; m++) {
                Board    trial = gameBoard;
                UndoInfo undo;
                if (moveIsCastling(*m) && !castlingIsLegal(trial, *m))
                    continue;
                makeMove(trial, *m, undo);
                if (inCheck(trial, gameBoard.side) == NoCheck)
                    legal.push_back(*m);
            }
            if (legal.empty())
                break;
            for (Move m : legal) {
                char text[8];
                uciMoveText(text, m);
                ASSERT_EQ(parseMove(text, 0, gameBoard), m) << text << " in " << fen();
            }
            seed = seed * 1103515245u + 12345u;
            recordPly(legal[(seed >> 8) % legal.size()]);
        }
    }
}

// A UCI search to a fixed depth: its output, and the node count of the search itself.
struct UciSearch {
    std::string  output;
    std::int64_t nodes;
    std::string  bestmove;
};

UciSearch uciSearch(const char* go) {
    testing::internal::CaptureStdout();
    executeCommand(go);
    think(nextSearchLimits());
    UciSearch r;
    r.output      = testing::internal::GetCapturedStdout();
    r.nodes       = mainContext().stats.nodes + mainContext().stats.quiescenceNodes;
    const auto at = r.output.rfind("bestmove ");
    r.bestmove = at == std::string::npos ? "" : r.output.substr(at, r.output.find('\n', at) - at);
    return r;
}

// The node count of the last info line.
long long lastInfoNodes(const std::string& output) {
    const auto at = output.rfind(" nodes ");
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + 7);
}

TEST_F(Protocol, UciInfoCountsEveryNodeTheSearchVisited) {
    enterUci();
    bookEnabled = 0;
    run("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const UciSearch s = uciSearch("go depth 5");
    EXPECT_GT(mainContext().stats.quiescenceNodes, 0);
    EXPECT_EQ(lastInfoNodes(s.output), s.nodes) << s.output;
    // Every line a front-end reads: info lines, then the one bestmove.
    std::size_t start  = 0;
    int         depths = 0;
    while (start < s.output.size()) {
        const std::string line = s.output.substr(start, s.output.find('\n', start) - start);
        start += line.size() + 1;
        EXPECT_TRUE(line.rfind("info ", 0) == 0 || line.rfind("bestmove ", 0) == 0) << line;
        depths += line.rfind("info depth 5 seldepth ", 0) == 0;
    }
    EXPECT_GE(depths, 1);
    EXPECT_EQ(s.output.find("bestmove"), s.output.rfind("bestmove"));
}

TEST_F(Protocol, UciProgressLineAboutOnceASecond) {
    enterUci();
    allocTransTable();
    resetSearchProgress();
    ponderedCentis = 0;
    startTimer();
    timerStart.seconds -= 2;  // two seconds into the search
    mainContext().stats.nodes           = 1500000;
    mainContext().stats.quiescenceNodes = 500000;
    testing::internal::CaptureStdout();
    reportSearchProgress();
    reportSearchProgress();  // not again within the second
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex("info nodes 2000000 nps (99[0-9]{4}|100[0-9]{4}) "
                                                 "time 20[0-9]{2} hashfull 0\n")))
        << out;
    timerStart.seconds -= 1;
    testing::internal::CaptureStdout();
    reportSearchProgress();
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("info nodes 2000000 ", 0), 0u);
    freeTransTable();
}

TEST_F(Protocol, UciOptionsAct) {
    enterUci();
    bookEnabled = 0;
    // Hash: the largest table the HASH rule allows at or below the megabytes, allocated at
    // once.
    const struct {
        const char* value;
        int         log2;
    } sizes[] = {{"1", 10}, {"3", 11}, {"16", 14}, {"1024", 20}, {"5000", 20}};
    for (const auto& c : sizes) {
        run((std::string("setoption name Hash value ") + c.value).c_str());
        EXPECT_EQ(hashSizeLog2, c.log2) << c.value;
        EXPECT_EQ(transTable.entryCount, largestPrimeAtMost((std::int64_t(1) << (c.log2 + 9)) / 24))
            << c.value;
    }
    run("setoption name Hash value 1");
    run("position startpos");
    uciSearch("go depth 3");
    EXPECT_EQ(transTable.entryCount, largestPrimeAtMost((std::int64_t(1) << 19) / 24));
    for (const char* refused : {"setoption name Hash value 0", "setoption name Hash value x",
                                "setoption name Skill value 11", "setoption name OwnBook value 1"})
        EXPECT_EQ(run(refused).rfind("info string Unknown option or value: ", 0), 0u) << refused;
    EXPECT_EQ(hashSizeLog2, 10);

    // Threads: from 1 to the processors; anything else is refused and named, the count kept.
    run("setoption name Threads value 3");
    EXPECT_EQ(searchThreads, std::min(3, maxSearchThreads()));
    const int kept = searchThreads;
    for (const std::string& refused : {std::string("0"), std::string("-2"), std::string("x"),
                                       std::string("2x"), std::to_string(maxSearchThreads() + 1)})
        EXPECT_EQ(run(("setoption name Threads value " + refused).c_str()),
                  "info string Threads takes 1 to " + std::to_string(maxSearchThreads()) +
                      ", not '" + refused + "': still " + std::to_string(kept) + "\n");
    EXPECT_EQ(searchThreads, kept);
    run("setoption name Threads value 1");

    // Clear Hash: the next search counts the nodes of a fresh table.
    run("setoption name Hash value 16");
    run("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    const std::int64_t fresh = uciSearch("go depth 5").nodes;
    EXPECT_NE(uciSearch("go depth 5").nodes, fresh);
    run("setoption name Clear Hash");
    EXPECT_EQ(uciSearch("go depth 5").nodes, fresh);

    // OwnBook and Ponder are checks.
    run("setoption name OwnBook value true");
    EXPECT_EQ(bookEnabled, 1);
    run("setoption name OwnBook value false");
    EXPECT_EQ(bookEnabled, 0);

    // Skill: both sides; at 1 the noise and the switched-off extensions change the choice.
    run("setoption name Clear Hash");
    run("position startpos");
    const std::string strong = uciSearch("go depth 5").bestmove;
    run("setoption name Skill value 1");
    EXPECT_EQ(whiteSkill, 1);
    EXPECT_EQ(blackSkill, 1);
    int changed = 0;
    for (unsigned seed = 1; seed <= 6; seed++) {
        std::srand(seed);
        run("setoption name Clear Hash");
        changed += uciSearch("go depth 5").bestmove != strong;
    }
    EXPECT_GE(changed, 2) << strong;
}

TEST_F(Protocol, UciPersonalityOptionReloadsTheParameters) {
    enterUci();
    bookEnabled = 0;
    run("setoption name Skill value 10");
    const std::string fen =
        "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    const std::string dataDir    = std::string(TARSIER_SOURCE_DIR) + "/data/";
    const auto        searchWith = [&](const std::string& file) {
        const std::string answer =
            run(("setoption name Personality value " + dataDir + file).c_str());
        EXPECT_EQ(answer, "info string Personality File " + dataDir + file + " loaded\n");
        run(fen.c_str());
        return uciSearch("go depth 5").nodes;
    };
    const std::int64_t standard = searchWith("default.per");
    EXPECT_EQ(personality.eval_futility, 150);
    const std::int64_t tuned = searchWith("tuned.per");
    EXPECT_NE(tuned, standard) << "the tuned parameters are searched with";
    // A file refused is said in UCI form and the tuned personality stays, tables and all.
    EXPECT_EQ(run("setoption name Personality value /dev/null"),
              "info string Could not find Personality File /dev/null.  Personality unchanged\n");
    run("setoption name Clear Hash");
    run(fen.c_str());
    EXPECT_EQ(uciSearch("go depth 5").nodes, tuned);
    EXPECT_EQ(std::string(personalityFile), dataDir + "tuned.per");
    EXPECT_EQ(searchWith("default.per"), standard) << "and the defaults come back whole";
    loadPersonalityDefaults();
    initEval();
    initCaptureValues();
}

}  // namespace
