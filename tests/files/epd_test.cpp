// EPD test suites: the line reader, the answer check, a whole run with its log, missed file and
// restored game, the questions' end of input, the public suites, and a timed WAC sample.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/batch_test_support.h"
#include "files/files.h"

namespace {

struct ParseCase {
    const char*              line;
    bool                     accepted;
    const char*              fen;
    std::vector<std::string> answers;
    const char*              id;
};

TEST(EpdLine, ReadsFenAnswersAndId) {
    const std::string eleven   = "8/8/8/8/8/8/8/K6k w - - bm a1 b1 c1 d1 e1 f1 g1 h1 a2 b2 c2;";
    const std::string longMove = "8/8/8/8/8/8/8/K6k w - - bm abcdefghijklmnopqrstuvwxyz; id x;";

    const ParseCase cases[] = {
        // a WAC line with its CR line end
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";\r\n",
         true,
         "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - ",
         {"Qg6"},
         "\"WAC.001\""},
        // two best moves, check signs kept; further operations ignored
        {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - bm Qg6+ Qe4; c0 \"x\"; id \"t\";",
         true,
         "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - ",
         {"Qg6+", "Qe4"},
         "\"t\""},
        // blanks before the FEN stay in its text; the id is trimmed
        {"  4k3/8/8/8/8/8/8/4K2R w K - bm O-O; id  sbd.003 ;",
         true,
         "  4k3/8/8/8/8/8/8/4K2R w K - ",
         {"O-O"},
         "sbd.003"},
        // move counters and a blank before the semicolon; no id; the line ends at its NUL
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1 ; bm Kd2\0; id \"hidden\";",
         true,
         "4k3/8/8/8/8/8/8/4K2R w K - ",
         {"Kd2"},
         ""},
        // runs of blanks give no empty moves; "id " inside a word is no id
        {"4k3/8/8/8/8/8/8/4K2R w K - bm  Kd2   Kf2 ; c0 \"avoid \";",
         true,
         "4k3/8/8/8/8/8/8/4K2R w K - ",
         {"Kd2", "Kf2"},
         ""},
        // extra blanks between the fields stay in the FEN text
        {"4k3/8/8/8/8/8/8/4K2R  w  K - bm Rh8+; id 1;",
         true,
         "4k3/8/8/8/8/8/8/4K2R  w  K - ",
         {"Rh8+"},
         "1"},
        // at most ten moves, each cut to nineteen characters
        {eleven.c_str(),
         true,
         "8/8/8/8/8/8/8/K6k w - - ",
         {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2"},
         ""},
        {longMove.c_str(), true, "8/8/8/8/8/8/8/K6k w - - ", {"abcdefghijklmnopqrs"}, "x"},
        // refused: only an avoid move, no best move at all, a bm naming none, a short line,
        // fewer than four fields, a "bm" that is part of another word
        {"r3k3/8/8/3q4/8/8/3R4/4K3 w - - am Ke2; id \"a\";", false, "", {}, ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1; startpos", false, "", {}, ""},
        {"4k3/8/8/8/8/8/8/4K2R w K - bm ; id \"none\";", false, "", {}, ""},
        {"8/8/8 w - bm e4;", false, "", {}, ""},
        {"4k3/8/8/8/8/8/8/4K2R bm Kd2; id \"short\"", false, "", {}, ""},
        {"4k3/8/8/8/8/8/8/4K2R w K - xbm Kd2;", false, "", {}, ""},
        {"", false, "", {}, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        EpdRecord record;
        ASSERT_EQ(parseEpdLine(c.line, record), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_STREQ(record.fen, c.fen);
        ASSERT_EQ(record.answerCount, static_cast<int>(c.answers.size()));
        for (int i = 0; i < record.answerCount; i++)
            EXPECT_EQ(record.answers[i], c.answers[i]);
        EXPECT_STREQ(record.id, c.id);
    }
}

TEST(EpdLine, LongestLineStaysInItsBuffers) {
    std::string line = "4k3/8/8/8/8/8/8/4K2R w K - bm Kd2; id ";
    line += std::string(EpdLineSize - 1 - line.size(), 'x');
    EpdRecord record;
    ASSERT_TRUE(parseEpdLine(line.c_str(), record));
    EXPECT_EQ(std::strlen(record.id),
              EpdLineSize - 1 - std::strlen("4k3/8/8/8/8/8/8/4K2R w K - bm Kd2; id "));
}

class EpdRun : public BatchTest {};

TEST_F(EpdRun, CheckAnswerPrintsTheAnswersAndMatchesAnyOfThem) {
    ASSERT_TRUE(parseFen(gameBoard, "4k3/8/8/8/8/8/8/R3K2R w KQ -"));
    EpdRecord two, one;
    ASSERT_TRUE(parseEpdLine("4k3/8/8/8/8/8/8/R3K2R w KQ - bm Ra8+ O-O; id \"t\";", two));
    ASSERT_TRUE(parseEpdLine("4k3/8/8/8/8/8/8/R3K2R w KQ - bm Kd2; id \"t\";", one));
    int        answer = -1;
    const Move castle = makeMoveValue(E1, G1, 0, true), rookCheck = makeMoveValue(A1, A8);
    EXPECT_EQ(run("", [&] { answer = checkAnswer(castle, two); }), "--Answers: Ra8+ O-O   ");
    EXPECT_EQ(answer, 1);
    run("", [&] { answer = checkAnswer(rookCheck, two); });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(run("", [&] { answer = checkAnswer(rookCheck, one); }), "--Answer: Kd2   ");
    EXPECT_EQ(answer, 0);
    run("", [&] { answer = checkAnswer(NoMove, one); });
    EXPECT_EQ(answer, 0);
}

// Some suites end their lines with a NUL byte, some with CR LF; a missed line is kept as read.
const std::string missedLine =
    std::string("7k/8/8/8/8/8/6q1/7K w - - bm Kh2; id \"forced\";") + '\0' + "\r\n";

// Every verdict once: a mate found, a mate with a move the file does not list, and a miss (a
// forced reply, so the search ends at once). Lines the test skips are not counted.
const std::string suite = std::string() +
                          "# comment\n"
                          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n" +
                          "r3k3/8/8/3q4/8/8/3R4/4K3 w - - am Ke2; id \"avoid only\";\n" +
                          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Kf1; id \"alternative\";\r\n" +
                          "8/8/8/8/8/8/8/8 w - - bm e4; id \"no kings\";\n" + missedLine;

TEST_F(EpdRun, LogsEveryPositionAndKeepsTheMissedLineAsRead) {
    writeFile("suite.epd", suite);
    // A game in progress, to be found as it was.
    recordPly(makeMoveValue(52, 36));  // e2-e4
    recordPly(makeMoveValue(12, 28));  // e7-e5
    const Board       boardBefore   = gameBoard;
    const GameHistory historyBefore = gameHistory;
    bookEnabled                     = 1;

    const std::string answers =
        path("suite") + "\n" + path("log.txt") + "\n" + path("missed.txt") + "\n1\n";
    testing::internal::CaptureStderr();
    bool              ran = false;
    const std::string out = run(answers, [&] { ran = runEpdTest("", 0, limitsOfSettings()); });
    EXPECT_TRUE(ran);  // whatever the score
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BAD FEN - missing king!\n");

    EXPECT_EQ(countOf(out, "\n\nPosition "), 3);
    EXPECT_EQ(
        out.find("Directory of EPD Files\n\nsuite.epd\n\nPlease Choose : " + path("suite.epd") +
                 " Loaded OK!\nOutput Log File ('.' for none) : " + path("log.txt") +
                 " Opened OK!\nMissed Positions File ('.' for none) : " + path("missed.txt") +
                 " Opened OK!\nSet Time Limit [1-3600s] : \n\nPosition 1 - White to play\n"),
        0u);
    EXPECT_NE(out.find("--Answer: Rd8#    ** Correct **\nTime To Solution = "), std::string::npos);
    EXPECT_NE(out.find("--Answer: Kf1    ** Alternative CM Found **\nTime To Solution "),
              std::string::npos);
    EXPECT_NE(out.find("--Answer: Kh2    !! Incorrect !!\nCorrect So Far : 2/3\n"),
              std::string::npos);
    EXPECT_NE(out.find("\n\nTest Completed.\nResults;\nCorrect : 2/3\nAverage Time To Solution = "),
              std::string::npos);

    expectLines(
        {
            "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -  acd 2; acn <#>; acs <#>; bm Rd8#; ce 32766; "
            "id \"back rank\"; pv Rd8#; c0 \"Correct\"; c1 \"tts = <#>\"",
            "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -  acd 2; acn <#>; acs <#>; bm Kf1; ce 32766; "
            "id \"alternative\"; pv Rd8#; c0 \"Alternative Mate\"; c1 \"tts = <#>\"",
            "7k/8/8/8/8/8/6q1/7K w - -  acd 2; acn <#>; acs <#>; bm Kh2; ce <#>; id \"forced\"; "
            "pv Kxg2; c0 \"Incorrect\"",
            "Test Summary;",
            "Correct : 2/3",
            "Average Time To Solution = <#> sec",
            "---END LOG---",
        },
        readTextFile(path("log.txt")));
    EXPECT_EQ(readTextFile(path("missed.txt")), missedLine);

    // The game is back; the test's time and depth stay.
    EXPECT_EQ(std::memcmp(&gameBoard, &boardBefore, sizeof gameBoard), 0);
    EXPECT_EQ(gameHistory.ply, historyBefore.ply);
    EXPECT_EQ(std::memcmp(gameHistory.moves, historyBefore.moves, sizeof gameHistory.moves), 0);
    EXPECT_EQ(bookEnabled, 1);
    EXPECT_EQ(searchTime, 1.0f);
    EXPECT_EQ(defaultDepth, 2);
    EXPECT_TRUE(takeBackPly());
    EXPECT_TRUE(takeBackPly());
}

// The log's variation writes promotions with the capital piece letter EPD readers expect.
TEST_F(EpdRun, LoggedPromotionsAreInUpperCase) {
    writeFile("promotion.epd", "r6k/1P6/8/8/8/8/8/K7 w - - bm bxa8=Q; id \"promote\";\n");
    const std::string out = run(path("promotion") + "\n" + path("log.txt") + "\n.\n1\n",
                                [] { runEpdTest("", 0, limitsOfSettings()); });
    EXPECT_NE(out.find("--Answer: bxa8=Q    ** Correct **\n"), std::string::npos);
    const std::string log = readTextFile(path("log.txt"));
    EXPECT_NE(log.find("; pv bxa8=Q"), std::string::npos) << log;
    EXPECT_EQ(log.find("=q"), std::string::npos) << log;
}

// TEST typed after a front-end entered its mode: the searches are the console's (a clock this
// short would set a panic time, and a protocol search would play into the game), the answers
// are read as a file's ("Bxc3" is the bishop's, not a b-pawn capture), and the front-end's
// mode is back afterwards.
TEST_F(EpdRun, AfterAFrontEndEnteredItsModeTheTestRunsAsOnTheConsole) {
    writeFile("two.epd",
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n"
              "4k3/p7/8/8/8/2q5/P6P/4B2K w - - bm Bxc3; id \"bishop takes\";\n");
    for (const char* mode : {"xboard", "uci"}) {
        SCOPED_TRACE(mode);
        resetInterface();
        const std::string out = run(path("two") + "\n.\n.\n1\n", [&] {
            executeLines({mode, "time 50"});
            executeCommand("test");
        });
        EXPECT_NE(out.find("--Answer: Bxc3    ** Correct **\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Correct : 2/2\n"), std::string::npos);
        EXPECT_EQ(protocolMode, 1);
        EXPECT_EQ(uciMode, mode[0] == 'u' ? 1 : 0);
        EXPECT_EQ(protocolMoveReading, 1);
        EXPECT_EQ(gameHistory.ply, 0);
        engineClock = 30000;
    }
}

// A log or missed file that cannot be written (a full disk) is named once; the test and the
// other file go on.
TEST_F(EpdRun, AFileThatCannotBeWrittenIsReportedAndTheRestGoesOn) {
    const char* const full = fullDevice();
    if (!full)
        GTEST_SKIP() << "/dev/full not available; test skipped";
    writeFile("two.epd",
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n" + missedLine);
    for (const bool fullLog : {true, false}) {
        SCOPED_TRACE(fullLog ? "log" : "missed file");
        const std::string written = path(fullLog ? "missed.txt" : "log.txt");
        const std::string out     = run(path("two") + "\n" + (fullLog ? full : written) + "\n" +
                                            (fullLog ? written : full) + "\n1\n",
                                        [] { runEpdTest("", 0, limitsOfSettings()); });
        EXPECT_EQ(countOf(out, "Error Writing Output File"), 1);
        EXPECT_NE(out.find(std::string("Error Writing Output File ") + full + "!\n"),
                  std::string::npos);
        EXPECT_NE(out.find("\n\nTest Completed.\nResults;\nCorrect : 1/2\n"), std::string::npos);
        if (fullLog)
            EXPECT_EQ(readTextFile(written), missedLine);
        else
            EXPECT_NE(readTextFile(written).find("\nCorrect : 1/2\n"), std::string::npos);
    }
}

TEST_F(EpdRun, EndOfInputAtAQuestionChangesNothing) {
    writeFile("one.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"back rank\";\n");
    const std::string fileName = path("one");
    struct Case {
        std::string input;
        bool        asked;
    };
    const Case cases[] = {
        {"", true},                               // the file name
        {fileName + "\n", true},                  // the log
        {fileName + "\n.\n", true},               // the missed file
        {fileName + "\n.\n.\n0\n99999\n", true},  // the time, asked again and again
        {"", false},                              // the time, from the command line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        bool              ran = true;
        const std::string out = run(c.input, [&] {
            ran = runEpdTest(c.asked ? "" : path("one.epd").c_str(), 0, limitsOfSettings());
        });
        EXPECT_FALSE(ran);
        EXPECT_EQ(out.find("Position 1"), std::string::npos);
        EXPECT_EQ(searchTime, 10.0f);
        EXPECT_EQ(defaultDepth, 5);
    }
}

// Only a regular file is read as a suite, named on the command line or chosen at TEST; the
// test does not start and nothing changes.
TEST_F(EpdRun, WhatIsNoRegularFileIsNotOpened) {
    for (const std::string& name : unreadableFiles(".epd")) {
        for (const bool asked : {false, true}) {
            SCOPED_TRACE(name + (asked ? " asked" : " given"));
            bool              ran = true;
            const std::string out = run(asked ? name + "\n" : "", [&] {
                ran = runEpdTest(asked ? "" : name.c_str(), 1, limitsOfSettings());
            });
            EXPECT_FALSE(ran);
            const std::size_t at = out.find("Can't Open File " + name + "!\n");
            ASSERT_NE(at, std::string::npos) << out;
            EXPECT_EQ(out.substr(at), "Can't Open File " + name + "!\n");
            EXPECT_EQ(searchTime, 10.0f);
        }
    }
}

// The suites of the public data folder: every line is read or refused, and the positions of
// the well-formed suites are all accepted by the FEN reader.
TEST(EpdSuites, PublicSuitesAreRead) {
    REQUIRE_SHARED_DATA(data);
    ensureEngineInitialised();
    struct Suite {
        const char* name;
        int         accepted;
        bool        wellFormed;
    };
    const Suite suites[] = {
        {"wac.epd", 300, true},
        {"bk.epd", 24, true},
        {"lct2.epd", 35, true},
        {"silent-but-deadly.epd", 134, true},
        {"STS1-STS15_LAN_v3.epd", 1500, true},
        {"kaufman.epd", 18, false},
        {"destruction-test.epd", 16, false},
        {"perft.epd", 0, false},
        {"perftsuite.epd", 0, false},
    };
    for (const Suite& s : suites) {
        SCOPED_TRACE(s.name);
        const std::string text     = readTextFile(data + "/epd/" + s.name);
        int               accepted = 0, withId = 0;
        testing::internal::CaptureStderr();
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end        = text.find('\n', start);
            end                    = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(start, end - start);
            start                  = end;
            EpdRecord record;
            if (!parseEpdLine(line.c_str(), record))
                continue;
            accepted++;
            withId += record.id[0] != '\0';
            Board board;
            resetBoard(board);
            if (s.wellFormed) {
                char fen[EpdLineSize];
                std::snprintf(fen, sizeof fen, "%s", record.fen);
                EXPECT_TRUE(parseFen(board, fen)) << line;
                EXPECT_GE(record.answerCount, 1);
            }
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(accepted, s.accepted);
        if (s.wellFormed) {
            EXPECT_EQ(withId, accepted);
        }
    }
}

// The first twenty WAC positions at one second each, from the command line as a user runs
// them. The score is printed for the record; strength is measured by the bench script.
TEST(EpdSuites, WinAtChessSample) {
    REQUIRE_SHARED_DATA(data);
    char pattern[] = "/tmp/tarsier-wac-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, sample = dir + "/wac20.epd";
    std::string       lines;
    int               count = 0;
    for (const std::string& line : readLines(data + "/epd/wac.epd"))
        if (count < 20 && line.find("bm ") != std::string::npos) {
            lines += line + "\n";
            count++;
        }
    ASSERT_EQ(count, 20);
    {
        std::FILE* f = std::fopen(sample.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(lines.data(), 1, lines.size(), f);
        std::fclose(f);
    }
    // Run where the shipped configuration and personality are.
    const std::string command = "cd '" + std::string(TARSIER_SOURCE_DIR) + "/data' && '" +
                                TARSIER_BINARY + "' epdtest=" + sample + " st1 </dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char        buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    std::remove(sample.c_str());
    rmdir(dir.c_str());

    EXPECT_EQ(status, 0);
    EXPECT_EQ(countOf(out, "\n\nPosition "), 20);
    const std::size_t at = out.find("\nCorrect : ");
    ASSERT_NE(at, std::string::npos);
    const std::string score = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    std::printf("WAC 1-20 at 1 s: %s\n", score.c_str());
    int correct = -1, total = -1;
    ASSERT_EQ(std::sscanf(score.c_str(), "Correct : %d/%d", &correct, &total), 2);
    EXPECT_EQ(total, 20);
    EXPECT_GE(correct, 0);
    EXPECT_LE(correct, 20);
    EXPECT_EQ(out.find("\n[1]W > "), std::string::npos);  // no board, no prompt
}

}  // namespace
