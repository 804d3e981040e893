// The search's root as a UCI front-end narrows and widens it: searchmoves, which restricts every
// iteration to the moves listed, and MultiPV, which shows the best lines of every depth, on the
// engine as a child process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/frontend.h"
#include "support/test_support.h"

namespace {

using namespace frontend;

const std::string dataDir = std::string(TARSIER_SOURCE_DIR) + "/data";

// A quiet middle game in which many moves score close together.
const char* const middleGame =
    "position fen r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 10";
// A back-rank mate in one (d1d8) among quiet moves.
const char* const mateInOne = "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

// One info line of a search.
struct InfoLine {
    int         depth  = 0;
    int         number = 0;  // its multipv, 0 without one
    int         score  = 0;  // centipawns, or mates as +-(100000 - moves)
    std::string firstMove;
};

std::string wordAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + key.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

InfoLine readInfo(const std::string& line) {
    InfoLine info;
    info.depth          = std::atoi(wordAfter(line, "depth").c_str());
    info.number         = std::atoi(wordAfter(line, "multipv").c_str());
    const std::string m = wordAfter(line, "mate");
    info.score = !m.empty() ? (std::atoi(m.c_str()) > 0 ? 100000 : -100000) - std::atoi(m.c_str())
                            : std::atoi(wordAfter(line, "cp").c_str());
    info.firstMove = wordAfter(line + " ", "pv");
    return info;
}

// What a search said: its info strings, its thinking lines and its move.
struct Answer {
    std::vector<std::string> notes;  // the info strings' texts
    std::vector<std::string> lines;  // the info depth lines
    std::string              bestmove;
};

class RootLines : public ::testing::Test {
   public:
    Engine      engine;
    std::string dir;

    void SetUp() override {
        ensureEngineInitialised();
        dir = makeWorkDir(dataDir);
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(startEngine(engine, {TARSIER_BINARY}, dir, dir + "/engine.err"));
        say("uci");
        std::string line;
        ASSERT_TRUE(readUntil(engine, "uciok", line, 20000)) << engine.log;
        say("setoption name OwnBook value false");
    }
    void TearDown() override {
        killEngine(engine);
        removeWorkDir(dir);
    }
    void say(const std::string& line) { sendLine(engine, line); }
    // Everything the engine answers to a line, up to the readyok of an isready after it.
    std::string answer(const std::string& sent) {
        std::string text;
        EXPECT_TRUE(answerUpToReady(engine, sent, text)) << engine.log;
        return text;
    }
    // The lines up to the bestmove of a search already asked for.
    Answer readSearch() {
        Answer      a;
        std::string line;
        while (readLine(engine, line, 60000) && line.rfind("bestmove ", 0) != 0) {
            if (line.rfind("info string ", 0) == 0)
                a.notes.push_back(line.substr(12));
            else if (line.rfind("info depth ", 0) == 0)
                a.lines.push_back(line);
        }
        EXPECT_EQ(line.rfind("bestmove ", 0), 0u) << engine.log;
        a.bestmove = wordAfter(" " + line + " ", "bestmove");
        return a;
    }
    Answer search(const std::string& position, const std::string& go) {
        say("setoption name Clear Hash");
        say(position);
        say(go);
        return readSearch();
    }
};

bool has(const std::vector<std::string>& notes, const std::string& text) {
    return std::find(notes.begin(), notes.end(), text) != notes.end();
}

// Every iteration searches only the listed moves, so the move, the ponder move's line and every
// thinking line come from them; moves the position refuses and moves listed twice are named, and
// a list without a legal move searches every move.
TEST_F(RootLines, SearchmovesRestrictEveryIteration) {
    const struct {
        const char*              position;
        const char*              go;
        std::set<std::string>    playable;  // the moves searched; empty: every move
        std::vector<std::string> notes;
    } cases[] = {
        {mateInOne, "go depth 4 searchmoves h2h3 g1f1", {"h2h3", "g1f1"}, {}},
        {mateInOne,
         "go searchmoves h2h3 zz h2h3 e2e4 depth 3",
         {"h2h3"},
         {"Illegal move zz in searchmoves: not searched",
          "Illegal move e2e4 in searchmoves: not searched",
          "Move h2h3 repeated in searchmoves: searched once"}},
        {mateInOne,
         "go depth 3 searchmoves d1d9 g1g3",
         {},
         {"Illegal move d1d9 in searchmoves: not searched",
          "Illegal move g1g3 in searchmoves: not searched",
          "No legal move in searchmoves: every move is searched"}},
        // Castling and promotion as a front-end writes them.
        {"position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
         "go depth 3 searchmoves e1g1",
         {"e1g1"},
         {}},
        {"position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1",
         "go depth 3 searchmoves a7a8n a1b1",
         {"a7a8n", "a1b1"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        const Answer a = search(c.position, c.go);
        ASSERT_FALSE(a.lines.empty());
        if (c.playable.empty()) {
            EXPECT_EQ(a.bestmove, "d1d8") << engine.log;
        } else {
            EXPECT_EQ(c.playable.count(a.bestmove), 1u) << engine.log;
            for (const std::string& line : a.lines)
                EXPECT_EQ(c.playable.count(readInfo(line).firstMove), 1u) << line;
        }
        for (const std::string& note : c.notes)
            EXPECT_TRUE(has(a.notes, note)) << note << "\n" << engine.log;
        const std::size_t said =
            std::count_if(a.notes.begin(), a.notes.end(),
                          [](const std::string& n) { return n.find("searchmoves") != n.npos; });
        EXPECT_EQ(said, c.notes.size()) << engine.log;
    }
    // The book's move is not one of the list's: the list is searched.
    answer("setoption name OwnBook value true");
    const Answer book = search("position startpos", "go depth 3 searchmoves a2a3 h2h3");
    EXPECT_TRUE(book.bestmove == "a2a3" || book.bestmove == "h2h3") << engine.log;
}

// The lines each completed depth ends with: MultiPV 1 to n, each once, in order.
std::vector<std::vector<InfoLine>> linesByDepth(const Answer& a, int n) {
    std::vector<std::vector<InfoLine>> byDepth;
    std::vector<InfoLine>              run;
    for (const std::string& line : a.lines) {
        const InfoLine info = readInfo(line);
        if (info.number == 1)
            run.clear();
        if (info.number == static_cast<int>(run.size()) + 1)
            run.push_back(info);
        if (static_cast<int>(run.size()) == n) {
            byDepth.push_back(run);
            run.clear();
        }
    }
    return byDepth;
}

// At every depth the n best lines, each line's own first move, sorted by score; the move played
// is the first line's. MultiPV beyond the moves the root may play shows only those.
TEST_F(RootLines, MultiPvShowsTheBestLinesOfEveryDepth) {
    const struct {
        const char* position;
        const char* go;
        int         lines;
        int         depth;
        const char* personality = "default.per";
    } cases[] = {
        {middleGame, "go depth 5", 3, 5},
        // At depth 5 the second line's search finds a move that the first line's missed: the
        // move played is that line's.
        {"position fen r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", "go depth 5",
         3, 5, "strong.per"},
        // At depth 2 the third line's search finds a move better than the second line's.
        {"position fen r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", "go depth 3",
         3, 3},
        {middleGame, "go depth 4 searchmoves a2a3 h2h3", 2, 4},
        // Two legal moves, fewer than the lines asked for.
        {"position fen k7/8/8/8/8/1p6/pP5P/K7 w - - 0 1", "go depth 3", 2, 3},
    };
    answer("setoption name MultiPV value 3");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.go);
        answer("setoption name Personality value " + dataDir + "/" + c.personality);
        const Answer a       = search(c.position, c.go);
        const auto   byDepth = linesByDepth(a, c.lines);
        ASSERT_EQ(static_cast<int>(byDepth.size()), c.depth - 1) << engine.log;
        for (std::size_t d = 0; d < byDepth.size(); d++) {
            std::set<std::string> moves;
            for (std::size_t i = 0; i < byDepth[d].size(); i++) {
                const InfoLine& line = byDepth[d][i];
                EXPECT_EQ(line.depth, static_cast<int>(d) + 2);
                moves.insert(line.firstMove);
                if (i > 0) {
                    EXPECT_LE(line.score, byDepth[d][i - 1].score) << engine.log;
                }
            }
            EXPECT_EQ(static_cast<int>(moves.size()), c.lines) << engine.log;
        }
        for (const std::string& line : a.lines)
            EXPECT_LE(readInfo(line).number, c.lines) << line;
        EXPECT_EQ(a.bestmove, byDepth.back().front().firstMove) << engine.log;
    }
    // One line again: the lines carry no number, as without the option.
    answer("setoption name MultiPV value 1");
    const Answer one = search(middleGame, "go depth 4");
    ASSERT_FALSE(one.lines.empty());
    for (const std::string& line : one.lines)
        EXPECT_EQ(line.find(" multipv "), std::string::npos) << line;
}

// Values outside 1 to 500, or no number, are refused and leave the lines as they were; a value
// set while a search runs waits for its end, so that search keeps its own lines.
TEST_F(RootLines, MultiPvOptionRefusesBadValuesAndWaitsForTheSearch) {
    answer("setoption name MultiPV value 2");
    for (const char* refused : {"0", "501", "600", "-3", "x", "3x", ""}) {
        SCOPED_TRACE(refused);
        const std::string value = std::string("setoption name MultiPV value ") + refused;
        EXPECT_EQ(answer(value).rfind("info string Unknown option or value: MultiPV", 0), 0u);
    }
    EXPECT_EQ(linesByDepth(search(middleGame, "go depth 3"), 2).size(), 2u) << engine.log;
    EXPECT_EQ(answer("setoption name MultiPV value 500"), "");

    answer("setoption name MultiPV value 1");
    say(middleGame);
    say("go infinite");
    std::string line;
    ASSERT_TRUE(readUntil(engine, "info depth 3 ", line, 20000)) << engine.log;
    say("setoption name MultiPV value 3");
    ASSERT_TRUE(readUntil(engine, "info depth 4 ", line, 20000)) << engine.log;
    say("stop");
    const Answer during = readSearch();
    for (const std::string& shown : during.lines)
        EXPECT_EQ(shown.find(" multipv "), std::string::npos) << shown;
    EXPECT_EQ(linesByDepth(search(middleGame, "go depth 3"), 3).size(), 2u) << engine.log;
}

}  // namespace
