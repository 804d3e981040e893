// The tuning tools' readers and writer: malformed games are refused one by one and counted,
// SAN moves are matched exactly, and personality files are written whole and in range.
#include "tune_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"

namespace {

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "tarsier_tune_" + std::to_string(getpid()) + "_" + name;
}

void writeText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

class TuneSupportTest : public ::testing::Test {
   protected:
    void SetUp() override { tune::initEngineForTools(); }
    void TearDown() override {
        loadPersonalityDefaults();
        tune::personalityChanged();
    }
};

TEST_F(TuneSupportTest, MalformedGamesAreRefusedAndCountedWhileTheRestIsRead) {
    const std::string path = tempPath("games.pgn");
    writeText(path,
              "[Event \"good\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 {a comment [%clk 1:00]\n[Note "
              "x]} Nc6 "
              "(2... d6 3. d4) 3. Bb5 a6 $1 1-0\n\n"
              "[Event \"illegal move\"]\n[Result \"0-1\"]\n\n1. e4 e5 2. Ke3 Nc6 0-1\n\n"
              "[Event \"unbalanced\"]\n[Result \"1/2-1/2\"]\n\n1. d4 (1. e4 d5 1/2-1/2\n\n"
              "[Event \"no result\"]\n[Result \"*\"]\n\n1. c4 *\n\n"
              "[Event \"good, from a position\"]\n[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n"
              "[FEN \"4k3/P7/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. a8=Q+ Kd7 1/2-1/2\n");
    tune::PgnStats                   stats;
    const std::vector<tune::PgnGame> games = tune::readPgnFile(path, stats);
    std::remove(path.c_str());
    EXPECT_EQ(stats.read, 2);
    EXPECT_EQ(stats.refused, 2);
    EXPECT_EQ(stats.unfinished, 1);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].moves.size(), 6u);  // the variation and the comment skipped
    EXPECT_EQ(games[0].result, 1.0);
    EXPECT_EQ(tune::coordinateText(games[1].moves[0]), "a7a8q");
    EXPECT_EQ(games[1].result, 0.5);
}

TEST_F(TuneSupportTest, SanMovesNameExactlyOneLegalMove) {
    Board board;
    resetBoard(board);
    ASSERT_TRUE(parseFen(board, "r3k2r/8/8/8/8/2N3N1/1P6/R3K2R w KQkq - 0 1"));
    const struct {
        const char* san;
        const char* move;  // "" when the token names no move or several
    } cases[] = {
        {"O-O", "e1g1"}, {"0-0-0", "e1c1"}, {"Nge4", "g3e4"}, {"Nce4", "c3e4"},  {"Ne4", ""},
        {"N3e4", ""},    {"b4", "b2b4"},    {"bxc3", ""},     {"Rxa8+", "a1a8"}, {"Kf3", ""},
        {"e2e4", ""},    {"b2b3", "b2b3"},  {"Qd1", ""},
    };
    for (const auto& c : cases) {
        const Move m = tune::sanMove(board, c.san);
        EXPECT_EQ(m == NoMove ? "" : tune::coordinateText(m), c.move) << c.san;
    }
}

TEST_F(TuneSupportTest, PersonalityFilesAreWrittenWholeAndInRange) {
    const std::string path = tempPath("out.per");
    writeText(path, "old text\n");
    setParameter(*findParameter("window"), 500);  // beyond its range: written at the top
    setParameter(*findParameter("rook_score"), 520);
    ASSERT_TRUE(tune::writePersonality(path, "a header; with a semicolon"));
    const std::string text = readTextFile(path);
    EXPECT_EQ(text.rfind("# a header, with a semicolon\n", 0), 0u);
    EXPECT_NE(text.find("\n80;person.window\n"), std::string::npos);
    EXPECT_NE(text.find("\n520;person.rook_score\n"), std::string::npos);
    EXPECT_EQ(readLines(path).size(), static_cast<std::size_t>(PersonalityRows) + 1);

    // The file loads back without a message and with the values written.
    loadPersonalityDefaults();
    std::snprintf(personalityFile, sizeof personalityFile, "%s", path.c_str());
    testing::internal::CaptureStdout();
    loadPersonalityFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading Personality File " + path + " ... OK\n");
    std::snprintf(personalityFile, sizeof personalityFile, "default.per");
    EXPECT_EQ(getParameter(*findParameter("rook_score")), 520);

    // A target that cannot be replaced keeps its old content and leaves no temporary file.
    const std::string folder = tempPath("folder.per");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_FALSE(tune::writePersonality(folder, ""));
    EXPECT_EQ(rmdir(folder.c_str()), 0);  // still empty, so removable
    std::remove(path.c_str());
}

}  // namespace
