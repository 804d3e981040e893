// The UCI options as a front-end sets them, on the engine as a child process: the range of a
// spin at both its ends, and a personality chosen by option searching exactly as one loaded at
// start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/frontend.h"
#include "support/test_support.h"

namespace {

using namespace frontend;

const std::string dataDir = std::string(TARSIER_SOURCE_DIR) + "/data";

void writeFile(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// One engine in UCI mode, started in a folder of its own with the shipped configuration and
// personality (or the given parameters as its default.per) and no book.
class UciOptions : public ::testing::Test {
   public:
    Engine      engine;
    std::string dir;

    void SetUp() override { ensureEngineInitialised(); }
    void TearDown() override { stop(); }
    void start(const std::string& personality = "") {
        dir = makeWorkDir(dataDir);
        ASSERT_FALSE(dir.empty());
        if (!personality.empty())
            writeFile(dir + "/default.per", personality);
        ASSERT_TRUE(startEngine(engine, {TARSIER_BINARY}, dir, dir + "/engine.err"));
        say("uci");
        std::string line;
        ASSERT_TRUE(readUntil(engine, "uciok", line, 20000)) << engine.log;
    }
    void stop() {
        killEngine(engine);
        if (!dir.empty()) {
            std::remove((dir + "/chosen.per").c_str());
            removeWorkDir(dir);
        }
        dir.clear();
    }
    void say(const std::string& line) { sendLine(engine, line); }
    // Everything the engine answers to a line, up to the readyok of an isready after it.
    std::string answer(const std::string& sent) {
        std::string text;
        EXPECT_TRUE(answerUpToReady(engine, sent, text)) << engine.log;
        return text;
    }
    // The final count and the move of a search of fixed depth, by default without a table of
    // earlier searches.
    std::string search(const std::string& position, bool clearHash = true) {
        if (clearHash)
            say("setoption name Clear Hash");
        say(position);
        say("go depth 6");
        std::string line, last;
        while (readLine(engine, line, 60000) && line.rfind("bestmove ", 0) != 0)
            if (line.rfind("info depth ", 0) == 0)
                last = line;
        EXPECT_EQ(line.rfind("bestmove ", 0), 0u) << engine.log;
        const std::size_t nodes = last.find(" nodes "), end = last.find(" nps ");
        if (nodes == std::string::npos || end == std::string::npos)
            return "no count before " + line;
        return last.substr(nodes, end - nodes) + " " + line;
    }
};

TEST_F(UciOptions, SkillTakesOneToTenForBothSides) {
    start();
    const struct {
        const char* value;
        bool        accepted;
    } cases[] = {{"0", false}, {"1", true}, {"7", true}, {"10", true}, {"11", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        answer("setoption name Skill value 4");
        const std::string reply  = answer(std::string("setoption name Skill value ") + c.value);
        const std::string shown  = answer("skill");
        const std::string levels = c.accepted ? c.value : "4";
        EXPECT_EQ(reply, c.accepted ? ""
                                    : std::string("info string Unknown option or value: Skill = ") +
                                          c.value + "\n");
        EXPECT_EQ(shown, "info string Skill Levels : White " + levels + "  Black " + levels + "\n");
    }
}

// The handshake shows every option at the value in force.
TEST_F(UciOptions, MoveOverheadTakesZeroToFiveThousandMilliseconds) {
    start();
    const struct {
        const char* value;
        bool        accepted;
    } cases[] = {{"0", true},   {"5000", true}, {"5001", false},
                 {"-1", false}, {"abc", false}, {"12x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        answer("setoption name Move Overhead value 300");
        const std::string reply =
            answer(std::string("setoption name Move Overhead value ") + c.value);
        EXPECT_EQ(reply, c.accepted
                             ? ""
                             : std::string("info string Move Overhead must be a whole number "
                                           "from 0 to 5000, not ") +
                                   c.value + ": it stays 300\n");
        const std::string shown = answer("uci");
        EXPECT_NE(shown.find(std::string("option name Move Overhead type spin default ") +
                             (c.accepted ? c.value : "300") + " min 0 max 5000\n"),
                  std::string::npos)
            << shown;
    }
}

TEST(UciElo, MapsTheRangeMonotonicallyOntoTheMeasuredSteps) {
    EXPECT_EQ(skillForElo(UciEloMin), 1);
    EXPECT_EQ(skillForElo(UciEloMax), 10);
    int last = 1;
    for (int elo = UciEloMin; elo <= UciEloMax; elo++) {
        const int level = skillForElo(elo);
        EXPECT_GE(level, last) << elo;
        // The steps' bounds: 1-4 below 1786, 5-8 below 1936, 9-10 from there.
        EXPECT_EQ(level <= 4, elo < 1786) << elo;
        EXPECT_EQ(level <= 8, elo < 1936) << elo;
        last = level;
    }
}

TEST_F(UciOptions, UciEloChoosesTheSkillWhileStrengthIsLimited) {
    start();
    const auto skills = [this] { return answer("skill"); };
    const auto level  = [](int n) {
        return "info string Skill Levels : White " + std::to_string(n) + "  Black " +
               std::to_string(n) + "\n";
    };
    answer("setoption name Skill value 7");
    EXPECT_EQ(answer("setoption name UCI_Elo value 1700"), "");  // kept for the limit
    EXPECT_EQ(skills(), level(7));
    EXPECT_EQ(answer("setoption name UCI_LimitStrength value true"),
              "info string UCI_Elo 1700 plays at Skill 1\n");
    EXPECT_EQ(skills(), level(1));
    const struct {
        int elo, skill;
    } cases[] = {{1680, 1}, {1733, 3}, {1785, 4},  {1786, 5}, {1935, 8},
                 {1936, 9}, {1968, 9}, {1969, 10}, {2000, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elo);
        EXPECT_EQ(answer("setoption name UCI_Elo value " + std::to_string(c.elo)),
                  "info string UCI_Elo " + std::to_string(c.elo) + " plays at Skill " +
                      std::to_string(c.skill) + "\n");
        EXPECT_EQ(skills(), level(c.skill));
    }
    for (const char* bad : {"1679", "2001", "abc", "1800.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(
            answer(std::string("setoption name UCI_Elo value ") + bad),
            std::string("info string UCI_Elo must be a whole number from 1680 to 2000, not ") +
                bad + ": it stays 2000\n");
        EXPECT_EQ(skills(), level(10));
    }
    // Skill waits while the limit is on, and rules again once it is off.
    EXPECT_EQ(answer("setoption name Skill value 4"),
              "info string Skill 4 applies once UCI_LimitStrength is false\n");
    EXPECT_EQ(skills(), level(10));
    EXPECT_EQ(answer("setoption name UCI_LimitStrength value false"), "");
    EXPECT_EQ(skills(), level(4));
    const std::string shown = answer("uci");
    EXPECT_NE(shown.find("option name UCI_LimitStrength type check default false\n"
                         "option name UCI_Elo type spin default 2000 min 1680 max 2000\n"),
              std::string::npos)
        << shown;
}

// The option reads the file over the defaults and rebuilds every table derived from the
// parameters, as start-up does: its searches are those of an engine that started with the file.
// The tuned parameters, with the captures ordered by piece values instead of the exchange, so
// that the piece values reach every table built from them.
TEST_F(UciOptions, PersonalitySearchesAsTheFileLoadedAtStartUp) {
    const std::string chosen      = readTextFile(dataDir + "/tuned.per") + "0;person.use_see\n";
    const std::string positions[] = {
        "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "position fen r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10",
        "position fen 8/5pk1/6p1/3R4/5P2/6K1/r5P1/8 b - - 0 40"};
    std::vector<std::string> atStartUp, byDefault, byOption;
    start(chosen);
    say("setoption name OwnBook value false");
    for (const std::string& p : positions)
        atStartUp.push_back(search(p));
    stop();

    start();
    say("setoption name OwnBook value false");
    // Backwards, so that the table holds the default parameters' scores of the first position.
    for (int i = 2; i >= 0; i--)
        byDefault.insert(byDefault.begin(), search(positions[i]));
    const std::string file = dir + "/chosen.per";
    writeFile(file, chosen);
    const std::string reply = answer("setoption name Personality value " + file);
    EXPECT_NE(reply.find("info string Personality File " + file + " loaded"), std::string::npos)
        << reply;
    // The first search right after the option: the old scores are gone from the table too.
    for (const std::string& p : positions)
        byOption.push_back(search(p, !byOption.empty()));
    EXPECT_NE(byDefault, atStartUp) << "the positions must tell the two personalities apart";
    EXPECT_EQ(byOption, atStartUp);
}

}  // namespace
