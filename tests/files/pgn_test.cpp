// The PGN reader: tags, move text with comments, variations, glyphs and results, refusals, and
// every game of the public PGN collections.
#include "files/pgn.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

std::FILE* streamOf(const std::string& text) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

struct Game {
    bool              read = false;
    std::vector<Move> moves;
    int               result = -1, elo = -1;
    std::string       white, black, out, err;
};

Game readOne(std::FILE* file, int nameSize = 64) {
    Game g;
    char white[4096] = "stale", black[4096] = "stale";
    int  count = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Move* const moves = readPgnGame(file, g.result, count, g.elo, white, black, nameSize);
    g.out             = testing::internal::GetCapturedStdout();
    g.err             = testing::internal::GetCapturedStderr();
    g.read            = moves != nullptr;
    if (moves)
        g.moves.assign(moves, moves + count);
    else
        EXPECT_EQ(count, 0);
    freePgnMoves(moves);
    g.white = white;
    g.black = black;
    return g;
}

Game readText(const std::string& text) {
    std::FILE* file = streamOf(text);
    Game       g    = readOne(file);
    std::fclose(file);
    return g;
}

class PgnReader : public ::testing::Test {
   protected:
    void SetUp() override { ensureEngineInitialised(); }
};

TEST_F(PgnReader, MoveText) {
    const struct {
        const char* text;
        int         plies;  // -1: no game
    } cases[] = {
        {"1. e4 {best by test} e5 (1... c5 2. Nf3) 2. Nf3 *", 3},
        {"1. e4! e5?? 2. Qh5+ *", 3},
        {"1. e4 !? e5 ?? 2. Nf3 !! *", 3},  // glyphs standing apart
        {"1.e4 e5 2.Nf3 Nc6 3.Bb5 1-0", 5},
        {"1. e4 e5 2. Nf3 $1 Nc6 $14 1/2-1/2", 4},  // NAGs are passed over
        {"1. e4 { a ( b } c ) e5 *", 2},            // one depth for both kinds of bracket
        {"1. e4 (1. d4 (1. c4 {x}) d5) e5\n{over\nseveral (lines}\n)2. Nf3", 3},
        {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0", 7},
        {"1. e4 e5 # 2. Nf3", 2},                    // a lone "#" ends the game
        {"1. g1f3 g8f6 2. b1c3 b8c6 3. e2e4 *", 5},  // coordinate text, b-file pieces too
        {"1. e4 e5 2. Ke3", -1},
        {"1. e4{Best} e5", -1},  // the brace ends the token; the comment is read as moves
        {"1. e4 ) e5", -1},
        {"1. e4 e5 } 2. Nf3", -1},
        {"1. *", -1},
        {"", -1},
        {"[Event \"x\"] 1. e4 e5 *", -1},  // move text on the tag line is not found
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Game g = readText(std::string("[Result \"1-0\"]\n\n") + c.text + "\n");
        EXPECT_EQ(g.read, c.plies >= 0);
        if (c.plies >= 0) {
            EXPECT_EQ(static_cast<int>(g.moves.size()), c.plies);
        }
    }
}

// A file's moves read alike whether or not a front-end has spoken: its way of reading a capital
// B ("Bxc6" as a b-pawn capture) never applies to a file.
TEST_F(PgnReader, MovesReadAlikeInEveryInterface) {
    const std::string text    = "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. b4 Bxb4 6. c3 *\n";
    const Game        console = readText(text);
    ASSERT_EQ(console.moves.size(), 11u);
    EXPECT_EQ(console.moves[6], makeMoveValue(25, 18));  // the bishop b5-c6
    protocolMoveReading = 1;
    const Game frontEnd = readText(text);
    protocolMoveReading = 0;
    EXPECT_EQ(frontEnd.moves, console.moves);
    EXPECT_EQ(frontEnd.err, "");
}

TEST_F(PgnReader, RefusalMessages) {
    Game g = readText("\n1. e4 e5 2. Ke3 Nc6\n");
    EXPECT_FALSE(g.read);
    EXPECT_EQ(g.err, "\nIllegal Move {No. 2}\"Ke3\"\n");
    EXPECT_NE(g.out.find("r n b q k b n r"), std::string::npos);  // the board as far as it got
    EXPECT_NE(g.out.find(". . . . P . . ."), std::string::npos);

    g = readText("\n1. e4{Best} e5\n");
    EXPECT_EQ(g.err, "\nIllegal Move {No. 1}\"Best\"\n");

    g = readText("\n1. e4 (e5)) d5\n");
    EXPECT_EQ(g.out, "Bad Bracket Formation in PGN!\n");
    EXPECT_EQ(g.err, "");
}

TEST_F(PgnReader, SpecialMovesCarryTheirFlag) {
    const Game g = readText(
        "\n1. e4 Nf6 2. e5 d5 3. exd6 e6 4. Nf3 Be7 5. Bc4 O-O 6. O-O a5 "
        "7. dxc7 a4 8. cxb8=N *\n");
    ASSERT_EQ(g.moves.size(), 15u);
    EXPECT_EQ(g.moves[4], makeMoveValue(28, 19, 0, true));
    EXPECT_EQ(g.moves[9], makeMoveValue(E8, G8, 0, true));
    EXPECT_EQ(g.moves[10], makeMoveValue(E1, G1, 0, true));
    EXPECT_EQ(g.moves[14], makeMoveValue(10, 1, PromoteKnight));
}

TEST_F(PgnReader, TagsGiveResultRatingAndNames) {
    const struct {
        const char* tags;
        int         result, elo;
        const char *white, *black;
    } cases[] = {
        {"[Result \"1-0\"]\n[WhiteElo \"2600\"]\n[BlackElo \"2500\"]\n", PgnWhiteWins, 2600, "",
         ""},
        // The number after the line's first double quote, which here is the result's.
        {"[Result \"1-0\"] [WhiteElo \"2600\"]\n", PgnWhiteWins, 1, "", ""},
        {"[Result \"0-1\"]\n[WhiteElo \"2600\"]\n[BlackElo \"2500\"]\n", PgnBlackWins, 2500, "",
         ""},
        {"[Result \"1/2-1/2\"]\n[WhiteElo \"2600\"]\n[BlackElo \"2500\"]\n", PgnDraw, 2500, "", ""},
        // An unfinished game is no draw; its rating is the lower one, as for a draw.
        {"[Result \"*\"]\n[WhiteElo \"2600\"]\n", PgnUnfinished, 0, "", ""},
        {"[WhiteElo \"2600\"]\n[BlackElo \"2700\"]\n", PgnUnfinished, 2600, "", ""},
        {"[Result \"1-\"]\n[Result \"1/2\"]\n", PgnDraw, 0, "", ""},  // the last Result tag wins
        {"[Result \"?\"]\n", PgnUnfinished, 0, "", ""},
        {"[Result \"1-0\"]\n[WhiteElo \"\"]\n", PgnWhiteWins, 0, "", ""},
        {"[Result 1-0]\n[WhiteElo 2600]\n[White Smith]\n", PgnUnfinished, 0, "", ""},  // no quotes
        {"[White \"Smith, John\"]\n[Black \"de la Cruz\"]\n", PgnUnfinished, 0, "SMITH, JOHN",
         "DE LA CRUZ"},
        {"[White \"Unclosed\n", PgnUnfinished, 0, "UNCLOSED", ""},
        // Names come from their own tags only, never from a word in another tag's value or name.
        {"[Black \"Second, B\"]\n[Opening \"Black Knights Tango\"]\n", PgnUnfinished, 0, "",
         "SECOND, B"},
        {"[White \"Real, R\"]\n[Site \"White Plains\"]\n[WhiteTeam \"Club\"]\n", PgnUnfinished, 0,
         "REAL, R", ""},
        {"[Event \"A \\\"[Black \\\"x\"]\n[WhiteTitle \"GM\"]\n", PgnUnfinished, 0, "", ""},
        {"[Event \"Two on a line\"] [white  \"Low, L\"]\n", PgnUnfinished, 0, "LOW, L", ""},
        {"[White Smith] [Black \"X\"]\n", PgnUnfinished, 0, "", "X"},
        {"\xEF\xBB\xBF[Event \"BOM\"]\n\n[Black \"X\"]\r\n\r\n", PgnUnfinished, 0, "", "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        const Game g = readText(std::string(c.tags) + "\n1. e4 e5 *\n");
        ASSERT_TRUE(g.read);
        EXPECT_EQ(g.result, c.result);
        EXPECT_EQ(g.elo, c.elo);
        EXPECT_EQ(g.white, c.white);
        EXPECT_EQ(g.black, c.black);
    }
}

TEST_F(PgnReader, NamesAreCutToTheirBuffers) {
    std::FILE* file = streamOf("[White \"" + std::string(3000, 'a') + "\"]\n\n1. e4 *\n");
    const Game g    = readOne(file, 10);
    std::fclose(file);
    EXPECT_EQ(g.white, std::string(9, 'A'));
}

TEST_F(PgnReader, GamesFollowOneAnother) {
    // The second game's first tag is its Result: the first game must leave it to the second.
    std::FILE* file = streamOf(
        "[White \"One\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n"
        "[Result \"0-1\"]\n[Black \"Two\"]\n\n1. d4 d5 2. c4 0-1\n\n"
        "[Result \"1/2-1/2\"]\n\n1.\nNf3\n");
    Game g = readOne(file);
    EXPECT_EQ(g.moves.size(), 2u);
    EXPECT_EQ(g.result, 0);
    EXPECT_EQ(g.white, "ONE");
    g = readOne(file);
    EXPECT_EQ(g.moves.size(), 3u);
    EXPECT_EQ(g.result, 1);
    EXPECT_EQ(g.white, "");
    EXPECT_EQ(g.black, "TWO");
    g = readOne(file);
    EXPECT_EQ(g.moves.size(), 1u);
    EXPECT_EQ(g.result, PgnDraw);
    EXPECT_TRUE(std::feof(file));
    g = readOne(file);
    EXPECT_FALSE(g.read);
    std::fclose(file);
}

TEST_F(PgnReader, AVeryLongGameKeepsItsFirstPlies) {
    std::string text = "\n1.";
    for (int i = 0; i < 300; i++)
        text += " Nf3 Nf6 Ng1 Ng8";
    text += " e4 ThisWouldBeIllegal *\n[Result \"0-1\"]\n\n1. d4 *\n";
    std::FILE* file = streamOf(text);
    Game       g    = readOne(file);
    EXPECT_TRUE(g.read);
    EXPECT_EQ(static_cast<int>(g.moves.size()), MaxPgnPlies);
    g = readOne(file);
    EXPECT_EQ(g.moves.size(), 1u);
    EXPECT_EQ(g.result, 1);
    std::fclose(file);
}

std::vector<std::string> pgnFiles(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            if (name[0] == '.')
                continue;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pgn") == 0)
                files.push_back(dir + "/" + name);
            else
                for (const std::string& inner : pgnFiles(dir + "/" + name))
                    files.push_back(inner);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads every game of the public collections, going on after a refused game to count them all.
TEST_F(PgnReader, PublicCollections) {
    REQUIRE_SHARED_DATA(data);
    const std::vector<std::string> files = pgnFiles(data + "/pgn");
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        std::FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr) << path;
        int read = 0, refused = 0, plies = 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        for (int calls = 0; calls < 100000 && !std::feof(file); calls++) {
            int         result, count, elo;
            Move* const moves = readPgnGame(file, result, count, elo, nullptr, nullptr, 0);
            if (moves) {
                read++;
                plies += count;
            } else if (!std::feof(file)) {
                refused++;
            }
            freePgnMoves(moves);
        }
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        std::fclose(file);
        std::printf("%-60s %5d games read, %4d refused, %7d plies\n",
                    path.substr(data.size() + 1).c_str(), read, refused, plies);
        if (path.find("twic944.pgn") != std::string::npos) {
            // Six forfeits without moves run into the game after them.
            EXPECT_EQ(read, 2947);
            EXPECT_EQ(refused, 0);
        }
    }
}

}  // namespace
