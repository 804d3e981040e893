// Game annotation: which plies are analysed, book moves, the annotated PGN with its tags,
// wrapping and comments, the log, the restored game, and the questions' end of input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/batch_test_support.h"
#include "files/files.h"

namespace {

// Every position of this game is in the shipped book with the game's move, so annotating it
// searches nothing.
const char* const bookGame =
    "[Event \"Club game\"]\n"
    "[White \"Smith, Ann\"]\n"
    "[Black \"Jones, Tom\"]\n"
    "[Result \"1/2-1/2\"]\n"
    "\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1/2-1/2\n";

// White's third move leaves a queen en prise; the replies after the range are not searched.
const char* const blunderGame =
    "[Event \"Casual\"]\n"
    "[White \"Hasty, Hal\"]\n"
    "[Black \"Greedy, Gil\"]\n"
    "[Result \"1-0\"]\n"
    "\n"
    "1. e4 e5 2. Nf3 Qg5 3. d4 Qg4 4. Nxe5 Qxe4+ 5. Be2 Qxg2 6. Bf3 Qh3 7. Nc3 Nc6\n"
    "8. Nxc6 dxc6 9. Bf4 Bb4 10. Qe2+ Be6 11. O-O-O Bxc3 12. bxc3 O-O-O 1-0\n";

class Annotate : public BatchTest {
   protected:
    void SetUp() override {
        BatchTest::SetUp();
        loadBook((std::string(TARSIER_SOURCE_DIR) + "/data/book.dat").c_str());
    }
    void TearDown() override {
        freeBook();
        BatchTest::TearDown();
    }
    std::string annotate(const std::string& answers) {
        return run(answers, [] { annotateGames(limitsOfSettings()); });
    }
};

// For each ply of the printed report: 'A' analysed (a book move here), 'W' or 'B' skipped with
// that side named.
std::string pliesOf(const std::string& out) {
    std::string plies;
    for (std::size_t at = out.find("] Move Played: "); at != std::string::npos;
         at             = out.find("] Move Played: ", at + 1)) {
        const std::size_t next = out.find('\n', at) + 1;
        if (out.compare(next, 17, "Move Found in Ope") == 0)
            plies += 'A';
        else if (out.compare(next, 22, "Skipping Move by White") == 0)
            plies += 'W';
        else if (out.compare(next, 22, "Skipping Move by Black") == 0)
            plies += 'B';
        else
            plies += '?';
    }
    return plies;
}

TEST_F(Annotate, SideNameAndRangeChooseThePlies) {
    writeFile("game.pgn", bookGame);
    struct Case {
        const char* answers;  // side, name, range
        const char* plies;
    };
    const Case cases[] = {
        {"a\n1-5\n", "AAAAAAAAAA"},
        {"w\n1\n", "ABABABABAB"},
        {"b\n2-3\n", "WBWAWAWBWB"},  // Black's second and third moves
        {"a\n5\n", "WBWBWBWBAA"},    // from White's fifth move to the end
        {"a\n2-3\n", "WBAAAAWBWB"},
        {"n\njones\n1\n", "WAWAWAWAWA"},
        {"N\nSMITH, ANN\n1-1\n", "ABWBWBWBWB"},
        {"n\nnobody\n1\n", "WBWBWBWBWB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        const std::string out = annotate(std::string("game\n1\n") + c.answers + "0\n.\n.\n");
        EXPECT_EQ(pliesOf(out), c.plies);
        EXPECT_NE(out.find("\nFile game.pgn Studied\nTotal Games Annotated : 1\n"),
                  std::string::npos);
    }
}

TEST_F(Annotate, BookGameGivesTagsMovesAndResultWithoutComments) {
    writeFile("game.pgn", bookGame);
    writeFile("out.pgn", "earlier run\n");
    const std::string out = annotate("game\n7\nn\nsmith\n1-5\n0\n.\nout.pgn\n");
    EXPECT_NE(out.find("Output PGN File ('.' for none) : out.pgn Opened OK!\n"), std::string::npos);
    EXPECT_NE(out.find("\nLoaded Game Number 1  :  10 Moves, Winner = Drawn  \n"),
              std::string::npos);
    EXPECT_NE(out.find("[1W] Move Played: e4\nMove Found in Opening Book.  Weighting 37%\n\n"
                       "**  Tarsier Agrees with the Move Played in the Game\n\n"),
              std::string::npos);
    EXPECT_EQ(readTextFile(path("out.pgn")),
              "earlier run\n"
              "[Event \"Annotated Game\"]\n"
              "[Number \"1\"]\n"
              "[White \"SMITH, ANN\"]\n"
              "[Black \"JONES, TOM\"]\n"
              "[Result \"1/2-1/2\"]\n"
              "[Annotator \"Tarsier V2.4a QV\"]\n"
              "{Annotating for Player \"SMITH\"}\n"
              "{Time per Position = 7 Second(s)}\n"
              "\n"
              "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 \n"
              " 1/2-1/2\n\n");
    EXPECT_EQ(searchTime, 7.0f);
    EXPECT_EQ(defaultDepth, 2);
}

TEST_F(Annotate, BlunderIsCommentedWithTheEngineMoveAndLogged) {
    writeFile("game.pgn", blunderGame);
    writeFile("log.txt", "earlier run\n");
    // A game in progress, to be found as it was.
    recordPly(makeMoveValue(51, 35));  // d2-d4
    const Board       boardBefore   = gameBoard;
    const GameHistory historyBefore = gameHistory;
    bookEnabled                     = 1;

    const std::string out = annotate("game\n1\nw\n1-3\n300\nlog.txt\nout.pgn\n");
    EXPECT_NE(out.find("[3W] Move Played: d4\nCurrent Position = "), std::string::npos);
    EXPECT_NE(out.find("\n!!  Tarsier Disagrees! Analysing the Move Played in the Game\n\n"),
              std::string::npos);
    EXPECT_EQ(countOf(out, "Search Time : "), 2);  // the position and the one after the game move

    expectLines(
        {
            "[Event \"Annotated Game\"]",
            "[Number \"1\"]",
            "[White \"HASTY, HAL\"]",
            "[Black \"GREEDY, GIL\"]",
            "[Result \"1-0\"]",
            "[Annotator \"Tarsier V2.4a QV\"]",
            "{Annotating for White Only}",
            "{Time per Position = 1 Second(s)}",
            "",
            "1. e4 e5 2. Nf3 Qg5 3. d4 {d4 <#>, Nxg5 <#>} Qg4 ",
            "4. Nxe5 Qxe4+ 5. Be2 Qxg2 6. Bf3 Qh3 7. Nc3 Nc6 8. Nxc6 ",
            "dxc6 9. Bf4 Bb4 10. Qe2+ Be6 11. O-O-O Bxc3 12. bxc3 ",
            "O-O-O  1-0",
            "",
        },
        readTextFile(path("out.pgn")));

    std::vector<std::string> log = {
        "earlier run",
        "Annotation by Tarsier V2.4a QV",
        "Time per Position = 1 Second(s)",
        "",
        "Loaded Game Number 1  :  24 Moves",
        "",
        "[1W] Move Played: e4",
        "Move Found in Opening Book.  Weighting 37%",
        "",
        "[1B] Move Played: e5",
        "Skipping Move by Black",
        "",
        "[2W] Move Played: Nf3",
        "Move Found in Opening Book.  Weighting 98%",
        "",
        "[2B] Move Played: Qg5",
        "Skipping Move by Black",
        "",
        "[3W] Move Played: d4",
        "rnb1kbnr/pppp1ppp/8/4p1q1/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - acd <#>; acn <#>; acs <#>; "
        "ce <#>; pv Nxg5<*>",
        "!!  Tarsier Disagrees with the Move Played",
        "Analysing the Move Played in the Game",
        "acd <#>; acn <#>; acs <#>; ce <#>",
        "Estimated Loss : <#> centipawn(s)",
    };
    const char* const rest[] = {"Qg4", "Nxe5",  "Qxe4+", "Be2",  "Qxg2", "Bf3", "Qh3",
                                "Nc3", "Nc6",   "Nxc6",  "dxc6", "Bf4",  "Bb4", "Qe2+",
                                "Be6", "O-O-O", "Bxc3",  "bxc3", "O-O-O"};
    for (int i = 0; i < 19; i++) {
        const int ply = i + 5;
        log.push_back("");
        log.push_back("[" + std::to_string(ply / 2 + 1) + (ply % 2 ? "B" : "W") +
                      "] Move Played: " + rest[i]);
        log.push_back(ply % 2 ? "Skipping Move by Black" : "Skipping Move by White");
    }
    for (const char* line : {"", "----------------", "End Of Game", "----------------", ""})
        log.push_back(line);
    expectLines(log, readTextFile(path("log.txt")));

    // The loss is the difference of the two scores in the comment.
    const std::string pgn    = readTextFile(path("out.pgn"));
    double            played = 0, best = 0;
    ASSERT_EQ(std::sscanf(pgn.c_str() + pgn.find("{d4 "), "{d4 %lf, Nxg5 %lf}", &played, &best), 2);
    const std::string logText = readTextFile(path("log.txt"));
    int               loss    = 0;
    ASSERT_EQ(std::sscanf(logText.c_str() + logText.find("Estimated Loss : "),
                          "Estimated Loss : %d", &loss),
              1);
    EXPECT_NEAR(best - played, loss / 100.0, 0.005);
    EXPECT_GT(loss, 300);

    EXPECT_EQ(std::memcmp(&gameBoard, &boardBefore, sizeof gameBoard), 0);
    EXPECT_EQ(gameHistory.ply, historyBefore.ply);
    EXPECT_EQ(std::memcmp(gameHistory.moves, historyBefore.moves, sizeof gameHistory.moves), 0);
    EXPECT_EQ(bookEnabled, 1);
    EXPECT_EQ(resignEnabled, 1);
    EXPECT_TRUE(takeBackPly());
}

// The annotated copy keeps the game's result; an unfinished game stays unfinished.
TEST_F(Annotate, ResultIsWrittenAsTheGameGaveIt) {
    const struct {
        const char* tag;  // "" for none
        const char* written;
    } cases[] = {{"1-0", "1-0"}, {"0-1", "0-1"}, {"1/2-1/2", "1/2-1/2"}, {"*", "*"}, {"", "*"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::string game = "[White \"A\"]\n";
        if (c.tag[0])
            game += std::string("[Result \"") + c.tag + "\"]\n";
        writeFile("game.pgn", game + "\n1. e4 e5 *\n");
        std::remove(path("out.pgn").c_str());
        annotate("game\n1\na\n9\n0\n.\nout.pgn\n");  // every ply skipped
        const std::string pgn = readTextFile(path("out.pgn"));
        EXPECT_NE(pgn.find(std::string("\n[Result \"") + c.written + "\"]\n"), std::string::npos)
            << pgn;
        EXPECT_NE(pgn.find(std::string("\n1. e4 e5  ") + c.written + "\n\n"), std::string::npos)
            << pgn;
    }
}

// Promotions are written with the capital piece letter that readers of PGN expect.
TEST_F(Annotate, PromotionsAreWrittenInUpperCase) {
    writeFile("game.pgn",
              "[Result \"1-0\"]\n\n1. h4 g5 2. hxg5 h6 3. gxh6 Bg7 4. hxg7 Nf6 5. gxh8=Q+ 1-0\n");
    const std::string out = annotate("game\n1\na\n9\n0\nlog.txt\nout.pgn\n");  // all skipped
    EXPECT_NE(out.find("[5W] Move Played: gxh8=Q+\n"), std::string::npos);
    EXPECT_NE(readTextFile(path("out.pgn")).find(" gxh8=Q+ "), std::string::npos);
    EXPECT_NE(readTextFile(path("log.txt")).find("[5W] Move Played: gxh8=Q+\n"), std::string::npos);
}

// ANNOTATE typed after a front-end entered its mode reads the game as a file's moves ("Bxc6"
// is the bishop's, not a b-pawn capture) and leaves the front-end's mode as it was.
TEST_F(Annotate, AfterAFrontEndEnteredItsModeTheGameIsReadAsAFile) {
    writeFile("game.pgn", "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 1-0\n");
    for (const char* mode : {"xboard", "uci"}) {
        SCOPED_TRACE(mode);
        resetInterface();
        std::remove(path("out.pgn").c_str());
        // From White's ninth move: every ply is skipped, nothing is searched.
        const std::string out = run("game\n1\na\n9\n0\n.\nout.pgn\n", [&] {
            executeLines({mode});
            executeCommand("annotate");
        });
        // Under UCI every line of the job is an info string.
        const std::string loaded = "Loaded Game Number 1  :  8 Moves, Winner = White  \n";
        EXPECT_NE(out.find(mode[0] == 'u' ? "\ninfo string " + loaded : "\n" + loaded),
                  std::string::npos);
        EXPECT_NE(
            readTextFile(path("out.pgn")).find("\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 "),
            std::string::npos);
        EXPECT_EQ(protocolMode, 1);
        EXPECT_EQ(uciMode, mode[0] == 'u' ? 1 : 0);
        EXPECT_EQ(protocolMoveReading, 1);
    }
}

// Only a regular file is read as games: anything else gets the cannot-open message and the job
// ends before its questions.
TEST_F(Annotate, WhatIsNoRegularFileIsNotOpened) {
    for (const std::string& name : unreadableFiles(".pgn")) {
        SCOPED_TRACE(name);
        const std::string out = annotate(name + "\n1\na\n1\n0\n.\n.\n");
        const std::size_t at  = out.find("Please Choose : ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(out.substr(at), "Please Choose : Can't Open File " + name + "!\n");
        EXPECT_EQ(searchTime, 10.0f);
    }
}

// A log or annotated PGN that cannot be written (a full disk) is named once; the job and the
// other file go on.
TEST_F(Annotate, AFileThatCannotBeWrittenIsReportedAndTheRestGoesOn) {
    const char* const full = fullDevice();
    if (!full)
        GTEST_SKIP() << "/dev/full not available; test skipped";
    writeFile("game.pgn", bookGame);
    for (const bool fullLog : {true, false}) {
        SCOPED_TRACE(fullLog ? "log" : "annotated PGN");
        const std::string written = path(fullLog ? "out.pgn" : "log.txt");
        std::remove(written.c_str());
        const std::string out =
            annotate(std::string("game\n1\na\n9\n0\n") + (fullLog ? full : written) + "\n" +
                     (fullLog ? written : full) + "\n");
        EXPECT_EQ(countOf(out, "Error Writing Output File"), 1);
        EXPECT_NE(out.find(std::string("Error Writing Output File ") + full + "!\n"),
                  std::string::npos);
        EXPECT_NE(out.find("\nTotal Games Annotated : 1\n"), std::string::npos);
        EXPECT_NE(readTextFile(written).find(fullLog ? " 1/2-1/2\n\n" : "End Of Game\n"),
                  std::string::npos);
    }
}

TEST_F(Annotate, EndOfInputAtAQuestionChangesNothing) {
    writeFile("game.pgn", bookGame);
    const char* const cases[] = {
        "",                       // the file
        "game\n",                 // the time
        "game\n0\n1\n",           // the side
        "game\n1\nq\nn\n",        // the name
        "game\n1\na\n0\n4-3\n",   // the moves
        "game\n1\na\n1\n1001\n",  // the margin
        "game\n1\na\n1\n0\n",     // the log
        "game\n1\na\n1\n0\n.\n",  // the output
    };
    for (const char* answers : cases) {
        SCOPED_TRACE(answers);
        const std::string out = annotate(answers);
        EXPECT_EQ(out.find("Loaded Game Number"), std::string::npos);
        EXPECT_EQ(searchTime, 10.0f);
        EXPECT_EQ(defaultDepth, 5);
    }
}

}  // namespace
