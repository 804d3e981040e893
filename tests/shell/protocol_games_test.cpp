// Whole games as a front-end plays them: tarsier runs as a child process and a scripted
// front-end speaks XBoard or UCI to it over pipes, keeps its own record and clocks, and plays
// random legal moves for the other side. Every move the engine sends must be legal in the
// front-end's position and come within the engine's clock, and the engine must end when told.
// Games are short (a few seconds each); the long matches against other engines are a script.
// The clocks are the front-end's wall time, so they allow for a machine with every core busy:
// its pipes and scheduler, not the engine's time control, decide the last tenth of a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "search/search.h"
#include "support/frontend.h"
#include "support/test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARSIER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARSIER_SANITIZED 1
#endif

namespace {

using namespace frontend;

#ifdef TARSIER_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

constexpr int PlyCap = 120;  // a longer game is adjudicated a draw

// What the front-end does not charge to the engine's clock for each move: the round trip
// through the pipes and the wait for a core. A low clock with no increment falls to that alone
// on a loaded machine, however little the engine spends.
constexpr long long LagAllowanceMs = 50;

// Ten seconds for 40 moves (XBoard) or ten seconds and a tenth per move (UCI).
struct Clocks {
    long long engineMs = 10000, opponentMs = 10000;
};

class Frontend : public ::testing::Test {
   public:
    Engine       engine;
    Game         game;
    std::string  dir;
    std::mt19937 rng{12345};

    void SetUp() override {
        ensureEngineInitialised();
        dir = makeWorkDir(std::string(TARSIER_SOURCE_DIR) + "/data");
        ASSERT_FALSE(dir.empty());
        // No book, so that every move is searched: the engine run from its build folder would
        // find the shipped one for a name its working directory lacks.
        ASSERT_TRUE(startEngine(engine, {TARSIER_BINARY, "book=" + dir + "/book.dat"}, dir,
                                dir + "/engine.err"));
    }
    void TearDown() override {
        killEngine(engine);
        removeWorkDir(dir);
    }
    void report(const std::string& what) {
        ADD_FAILURE() << what << "\nposition moves: " << movesText(game)
                      << "\n--- dialogue tail ---\n"
                      << engine.log.substr(engine.log.size() > 4000 ? engine.log.size() - 4000 : 0);
    }
    Move randomMove() {
        const std::vector<Move> legal = legalMoves(game.board);
        return legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
    }
    // The line that answers a search: a move (prefix "move " or "bestmove "), or a resignation.
    // Any error the engine prints about the front-end's lines is a fault: they are all legal.
    bool awaitMove(const std::string& prefix, std::string& text, long long timeoutMs) {
        const long long deadline = nowMillis() + timeoutMs;
        std::string     line;
        while (nowMillis() < deadline &&
               readLine(engine, line, static_cast<int>(std::max(1LL, deadline - nowMillis())))) {
            if (line.rfind("Error", 0) == 0 || line.rfind("Illegal", 0) == 0) {
                report("engine refused a legal line: " + line);
                return false;
            }
            if (line == "resign") {
                text = "resign";
                return true;
            }
            if (line.rfind(prefix, 0) == 0) {
                text = line.substr(prefix.size());
                text = text.substr(0, text.find(' '));
                return true;
            }
        }
        report("no " + prefix + "line within " + std::to_string(timeoutMs) + " ms");
        return false;
    }
    // Judges and plays the engine's move; false when the game cannot go on.
    bool acceptEngineMove(const std::string& text, bool castlingWords) {
        const Move m = findMove(game.board, text, castlingWords);
        if (m == NoMove) {
            report("illegal engine move: " + text);
            return false;
        }
        playMove(game, m);
        return true;
    }
    bool spendTime(Clocks& c, long long usedMs, long long incrementMs) {
        c.engineMs -= std::max(0LL, usedMs - LagAllowanceMs);
        if (c.engineMs < 0) {
            report("engine lost on time (" + std::to_string(usedMs) + " ms for the last move)");
            return false;
        }
        c.engineMs += incrementMs;
        return true;
    }
};

// XBoard: by default level 40 moves in 10 seconds, time and otim before every move of the
// front-end's. Events on the way: a retraction (remove), a move-now request (?), and
// force/undo/move/go.
struct XboardEvents {
    int removeAt = -1, moveNowAt = -1, forceUndoAt = -1;  // plies at which they happen
};

// The time control of an XBoard game: a clock of baseMs (per control of movesPerControl moves,
// 0 for the whole game) with an increment, or with fixedMove the front-end's st: baseMs for every
// move, and no clock sent.
struct XboardControl {
    std::string command         = "level 40 0:10 0";
    long long   baseMs          = 10000;
    int         movesPerControl = 40;
    long long   incrementMs     = 0;
    bool        fixedMove       = false;
    std::size_t plyCap          = PlyCap;
    long long   engineStartMs   = -1;  // the engine's clock at the start, if not baseMs
};

// A fixed time a move may be overrun by this much: the pipes and the scheduler of a machine with
// every core busy (a tenth of a second has been seen), far below a search that ignores st.
constexpr long long FixedMoveMarginMs = 500;

void playXboardGame(Frontend& f, bool engineWhite, XboardEvents ev, bool* finished,
                    const XboardControl& tc = XboardControl()) {
    *finished = false;
    Clocks c;
    c.engineMs = c.opponentMs = tc.baseMs;
    if (tc.engineStartMs >= 0)
        c.engineMs = tc.engineStartMs;
    newGame(f.game);
    sendLine(f.engine, "new");
    sendLine(f.engine, tc.command);
    const auto sendClocks = [&] {
        if (!tc.fixedMove) {
            sendLine(f.engine, "time " + std::to_string(c.engineMs / 10));
            sendLine(f.engine, "otim " + std::to_string(c.opponentMs / 10));
        }
    };
    if (engineWhite) {
        sendClocks();
        sendLine(f.engine, "go");
    }
    int engineMoves = 0;
    for (;;) {
        std::string reason, result = gameResult(f.game, reason);
        if (result.empty() && f.game.moves.size() >= tc.plyCap)
            result = "1/2-1/2", reason = "adjudicated";
        if (!result.empty()) {
            sendLine(f.engine, "result " + result + " {" + reason + "}");
            std::printf("[xboard game] engine %s: %s {%s} after %zu plies\n",
                        engineWhite ? "White" : "Black", result.c_str(), reason.c_str(),
                        f.game.moves.size());
            *finished = true;
            return;
        }
        const int ply = static_cast<int>(f.game.moves.size());
        if ((f.game.board.side == White) == engineWhite) {
            const long long start = nowMillis();
            std::string     text;
            if (tc.fixedMove)
                c.engineMs = tc.baseMs + FixedMoveMarginMs;
            if (!f.awaitMove("move ", text, c.engineMs + 3000))
                return;
            if (text == "resign") {
                sendLine(f.engine,
                         "result " + std::string(engineWhite ? "0-1" : "1-0") + " {resigns}");
                *finished = true;
                return;
            }
            if (!f.acceptEngineMove(text, true) ||
                !f.spendTime(c, nowMillis() - start, tc.incrementMs))
                return;
            if (tc.movesPerControl > 0 && ++engineMoves % tc.movesPerControl == 0)
                c.engineMs += tc.baseMs;  // the next control
            continue;
        }
        if (ply == ev.removeAt && ply >= 2) {
            // The user takes back the last move: both plies go, the same colour moves again.
            ev.removeAt = -1;
            sendLine(f.engine, "remove");
            takeBack(f.game);
            takeBack(f.game);
            continue;
        }
        if (ply == ev.forceUndoAt && ply >= 2) {
            ev.forceUndoAt = -1;
            sendLine(f.engine, "force");
            sendLine(f.engine, "undo");
            sendLine(f.engine, "undo");
            takeBack(f.game);
            takeBack(f.game);
            const Move m = f.randomMove();
            sendLine(f.engine, coordinateText(m));
            playMove(f.game, m);
            sendClocks();
            sendLine(f.engine, "go");  // the engine plays the side to move: its own colour
            continue;
        }
        const Move m = f.randomMove();
        sendClocks();
        sendLine(f.engine, coordinateText(m));
        playMove(f.game, m);
        if (ply == ev.moveNowAt) {
            ev.moveNowAt = -1;
            usleep(30000);
            sendLine(f.engine, "?");
        }
    }
}

// The engine's virtual memory in KB (0 when it cannot be read): the hash table is one block.
long long virtualMemoryKb(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f)
        return 0;
    char      row[256];
    long long kb = 0;
    while (std::fgets(row, sizeof row, f))
        if (std::sscanf(row, "VmSize: %lld", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

// UCI: position startpos with the moves so far, go with both clocks and increments.
void playUciGame(Frontend& f, bool engineWhite, int stopAt, bool* finished) {
    *finished = false;
    Clocks c;
    newGame(f.game);
    sendLine(f.engine, "ucinewgame");
    sendLine(f.engine, "isready");
    std::string line;
    if (!readUntil(f.engine, "readyok", line, 5000))
        return f.report("no readyok after ucinewgame");
    for (;;) {
        std::string       reason;
        const std::string result = gameResult(f.game, reason);
        if (!result.empty() || f.game.moves.size() >= PlyCap) {
            std::printf("[uci game] engine %s: %s {%s} after %zu plies\n",
                        engineWhite ? "White" : "Black",
                        result.empty() ? "1/2-1/2" : result.c_str(),
                        result.empty() ? "adjudicated" : reason.c_str(), f.game.moves.size());
            *finished = true;
            return;
        }
        const int ply = static_cast<int>(f.game.moves.size());
        if ((f.game.board.side == White) != engineWhite) {
            playMove(f.game, f.randomMove());
            continue;
        }
        sendLine(f.engine,
                 "position startpos" + std::string(ply ? " moves " + movesText(f.game) : ""));
        const long long start = nowMillis();
        std::string     text;
        if (ply == stopAt || ply == stopAt + 1) {
            // An infinite search answers isready at once, sends nothing until stop, then one move.
            sendLine(f.engine, "go infinite");
            usleep(200000);
            sendLine(f.engine, "isready");
            if (!readUntil(f.engine, "readyok", line, 5000))
                return f.report("isready not answered during a search");
            if (f.engine.log.find("bestmove", f.engine.log.rfind("> go infinite")) !=
                std::string::npos)
                return f.report("bestmove before stop");
            sendLine(f.engine, "stop");
            if (!f.awaitMove("bestmove ", text, 5000))
                return;
        } else {
            const long long w = engineWhite ? c.engineMs : c.opponentMs,
                            b = engineWhite ? c.opponentMs : c.engineMs;
            sendLine(f.engine, "go wtime " + std::to_string(w) + " btime " + std::to_string(b) +
                                   " winc 100 binc 100");
            if (!f.awaitMove("bestmove ", text, c.engineMs + 3000))
                return;
            if (!f.spendTime(c, nowMillis() - start, 100))
                return;
        }
        if (!f.acceptEngineMove(text, false))
            return;
        // Exactly one bestmove per go: nothing more arrives before the next command's answer.
        sendLine(f.engine, "isready");
        while (readLine(f.engine, line, 5000) && line != "readyok")
            if (line.rfind("bestmove", 0) == 0)
                return f.report("a second bestmove for one go: " + line);
        if (line != "readyok")
            return f.report("no readyok after a move");
    }
}

TEST_F(Frontend, XboardGamesAsBlackAndAsWhite) {
    sendLine(engine, "xboard");
    XboardEvents first;
    first.removeAt    = 10;
    first.moveNowAt   = 14;
    first.forceUndoAt = 20;
    bool finished     = false;
    playXboardGame(*this, false, first, &finished);
    ASSERT_TRUE(finished);
    XboardEvents second;
    second.removeAt  = 11;
    second.moveNowAt = 7;
    playXboardGame(*this, true, second, &finished);
    ASSERT_TRUE(finished);
    // Quit while the engine ponders on the front-end's time: the ponder search stops, the
    // program ends.
    sendLine(engine, "new");
    sendLine(engine, "hard");
    sendLine(engine, "e2e4");
    std::string line;
    ASSERT_TRUE(readUntil(engine, "move ", line, 15000)) << engine.log;
    ASSERT_TRUE(readUntil(engine, "Initiating Pondering", line, 5000)) << engine.log;
    usleep(100000);
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0)
        << engine.log.substr(engine.log.size() > 2000 ? engine.log.size() - 2000 : 0);
}

// Short clocks: the move comes within the front-end's fixed time for it (st, with the margin
// above), and the clock never runs out, whether an increment refills it or not.
TEST_F(Frontend, XboardFixedTimeAndShortClocks) {
    sendLine(engine, "xboard");
    sendLine(engine, "easy");
    XboardControl fixed;
    fixed.command   = "st 1";
    fixed.baseMs    = 1000;
    fixed.fixedMove = true;
    fixed.plyCap    = 16;
    bool finished   = false;
    playXboardGame(*this, false, XboardEvents(), &finished, fixed);
    ASSERT_TRUE(finished);
    // A sanitized engine is several times slower and shares the machine with the fuzzers: on
    // clocks of a second or two it is the machine, not the time control, that is tested.
    if (Sanitized) {
        std::printf("[xboard games] skipped in this build: clocks of 1 s + 0.01 s and 2 s\n");
        return;
    }
    XboardControl increment;
    increment.command         = "level 0 0:01 0.01";
    increment.baseMs          = 1000;
    increment.movesPerControl = 0;
    increment.incrementMs     = 10;
    playXboardGame(*this, true, XboardEvents(), &finished, increment);
    ASSERT_TRUE(finished);
    XboardControl suddenDeath;
    suddenDeath.command         = "level 0 0:02 0";
    suddenDeath.baseMs          = 2000;
    suddenDeath.movesPerControl = 0;
    for (const bool white : {false, true}) {
        playXboardGame(*this, white, XboardEvents(), &finished, suddenDeath);
        ASSERT_TRUE(finished);
    }
    // The clock low from the start, as late in a long game: the next twelve moves must fit into
    // what is left. (Played on without end, a clock with no increment falls to the pipe's
    // latency alone on a loaded machine, whatever the engine spends.)
    suddenDeath.engineStartMs = 400;
    suddenDeath.plyCap        = 24;
    playXboardGame(*this, false, XboardEvents(), &finished, suddenDeath);
    ASSERT_TRUE(finished);
}

// XBoard protocol 2 as xboard speaks it: the features come at once, the front-end's answers to
// them are silent, refusals come in the forms xboard reads, pong follows the engine's move when
// ping arrives while it thinks, memory sizes the table, and mate scores are 100000 + N.
TEST_F(Frontend, XboardProtocol2) {
    std::string line;
    sendLine(engine, "xboard");
    sendLine(engine, "name Frontend");  // answered once start-up is over
    ASSERT_TRUE(readUntil(engine, "tellics say Hello Frontend", line, 20000)) << engine.log;
    const long long asked = nowMillis();
    sendLine(engine, "protover 2");
    ASSERT_TRUE(readLine(engine, line, 2000)) << engine.log;
    const long long answerMs = nowMillis() - asked;
    std::printf("[xboard protocol 2] features %lld ms after protover\n", answerMs);
    EXPECT_LT(answerMs, 1000) << "xboard waits two seconds for them, then starts without";
    ASSERT_EQ(line.rfind("feature ", 0), 0u) << engine.log;
    for (const char* feature :
         {" myname=\"Tarsier v2.4a QV\"", " setboard=1", " ping=1", " usermove=1", " san=0",
          " colors=0", " time=1", " sigint=0", " reuse=1", " analyze=1", " memory=1", " smp=1",
          " variants=\"normal\""})
        EXPECT_NE(line.find(feature), std::string::npos) << feature << " missing from " << line;
    EXPECT_EQ(line.substr(line.size() - 7), " done=1") << "done=1 must come last";

    // Each refusal in its form, nothing else said, and pong after all of them.
    for (const char* l :
         {"accepted setboard", "rejected san", "new", "force", "usermove e2e5", "usermove e2e4",
          "frobnicate", "usermove e2e4", "setboard 9/8 w - -", "ping 1"})
        sendLine(engine, l);
    for (const char* expected :
         {"Illegal move: e2e5", "Error (unknown command): frobnicate", "Illegal move: e2e4",
          "tellusererror Illegal position: 9/8 w - -", "pong 1"}) {
        while (readLine(engine, line, 5000) && line.rfind("BAD FEN", 0) == 0) {
        }
        EXPECT_EQ(line, expected) << engine.log;
    }

    // ping while the engine thinks on its move: the move first, then pong.
    sendLine(engine, "new");
    sendLine(engine, "st 1");
    sendLine(engine, "setboard r3k2r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPP1QPPP/R3K2R w KQkq - 0 1");
    sendLine(engine, "usermove d4e5");
    sendLine(engine, "ping 2");
    const long long sent  = nowMillis();
    bool            moved = false;
    while (readLine(engine, line, 10000) && line != "pong 2")
        moved = moved || line.rfind("move ", 0) == 0;
    EXPECT_EQ(line, "pong 2") << engine.log;
    EXPECT_TRUE(moved) << "pong came before the move\n" << engine.log;
    EXPECT_GT(nowMillis() - sent, 500) << "the search was cut short by ping";

    // memory: the table allocated at the next search has the size asked for.
    long long kb[2];
    const int megabytes[2] = {1, 256};
    for (int i = 0; i < 2; i++) {
        sendLine(engine, "force");
        sendLine(engine, "memory " + std::to_string(megabytes[i]));
        sendLine(engine, "go");
        ASSERT_TRUE(readUntil(engine, "move ", line, 10000)) << engine.log;
        kb[i] = virtualMemoryKb(engine.pid);
    }
    EXPECT_GT(kb[1] - kb[0], 200 * 1024) << kb[0] << " KB with memory 1, " << kb[1] << " with 256";

    // Mate scores: mate in one for the engine, mated in one against it.
    sendLine(engine, "memory 16");
    sendLine(engine, "post");
    struct Mate {
        const char* fen;
        const char* score;
    };
    for (const Mate& m : {Mate{"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "100001"},
                          Mate{"k7/7p/1K6/8/8/8/7P/2Q5 b - - 0 1", "-100001"}}) {
        sendLine(engine, "force");
        sendLine(engine, std::string("setboard ") + m.fen);
        sendLine(engine, "go");
        bool shown = false;
        while (readLine(engine, line, 10000) && line.rfind("move ", 0) != 0) {
            char score[32] = "";
            if (std::sscanf(line.c_str(), "%*d %31s", score) == 1 && std::string(score) == m.score)
                shown = true;
        }
        EXPECT_EQ(line.rfind("move ", 0), 0u) << engine.log;
        EXPECT_TRUE(shown) << "no thinking line with " << m.score << "\n" << engine.log;
    }

    // Analysis: usermove plays into the analysed game, ping is answered at once.
    sendLine(engine, "nopost");
    sendLine(engine, "new");
    sendLine(engine, "force");
    sendLine(engine, "analyze");
    sendLine(engine, "usermove e2e4");
    sendLine(engine, "ping 3");
    EXPECT_TRUE(readUntil(engine, "pong 3", line, 3000)) << engine.log;
    sendLine(engine, "exit");
    sendLine(engine, "usermove e7e5");  // legal only after e2e4
    sendLine(engine, "ping 4");
    while (readLine(engine, line, 5000) && line != "pong 4")
        EXPECT_EQ(line.find("llegal"), std::string::npos)
            << "e2e4 was not played in the analysis: " << line;
    EXPECT_EQ(line, "pong 4");
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log;
}

TEST_F(Frontend, UciGamesBothColours) {
    sendLine(engine, "uci");
    std::string line;
    bool        named = false;
    while (readLine(engine, line, 5000) && line != "uciok")
        named = named || line == "id name Tarsier v2.4a QV";
    ASSERT_EQ(line, "uciok");
    EXPECT_TRUE(named) << "the name must stand on a line of its own\n" << engine.log;
    sendLine(engine, "setoption name Hash value 16");
    bool finished = false;
    playUciGame(*this, true, 12, &finished);
    ASSERT_TRUE(finished);
    playUciGame(*this, false, 9, &finished);
    ASSERT_TRUE(finished);
    // Quit during a search.
    sendLine(engine, "position startpos moves e2e4");
    sendLine(engine, "go wtime 60000 btime 60000");
    usleep(50000);
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0)
        << engine.log.substr(engine.log.size() > 2000 ? engine.log.size() - 2000 : 0);
}

// The modern search's reductions and prunings answer every position with a legal move too.
TEST_F(Frontend, UciGamesWithTheStrongPersonality) {
    sendLine(engine, "uci");
    std::string line;
    ASSERT_TRUE(readUntil(engine, "uciok", line, 5000));
    sendLine(engine, "setoption name Personality value " + std::string(TARSIER_SOURCE_DIR) +
                         "/data/strong.per");
    sendLine(engine, "setoption name Hash value 16");
    bool finished = false;
    playUciGame(*this, true, 10, &finished);
    ASSERT_TRUE(finished);
    playUciGame(*this, false, 7, &finished);
    ASSERT_TRUE(finished);
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0);
    EXPECT_NE(engine.log.find("/data/strong.per loaded"), std::string::npos) << engine.log;
    EXPECT_EQ(engine.log.find("ERROR"), std::string::npos) << engine.log;
}

// The same games with helper threads: every move and every answer as with one thread.
TEST_F(Frontend, ThreadedUciGamesBothColours) {
    sendLine(engine, "uci");
    std::string line;
    while (readLine(engine, line, 5000) && line != "uciok") {
    }
    ASSERT_EQ(line, "uciok");
    sendLine(engine,
             "setoption name Threads value " + std::to_string(std::min(3, maxSearchThreads())));
    bool finished = false;
    playUciGame(*this, true, 6, &finished);
    ASSERT_TRUE(finished);
    playUciGame(*this, false, 5, &finished);
    ASSERT_TRUE(finished);
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log;
}

// What a UCI search sends up to its bestmove, each line with the milliseconds since the go.
struct UciAnswer {
    std::vector<std::pair<std::string, long long>> lines;
    std::string                                    bestmove;  // the whole line, "" on timeout
    long long                                      atMs = -1;
};

UciAnswer readUciAnswer(Engine& e, long long start, int timeoutMs) {
    UciAnswer       a;
    std::string     line;
    const long long deadline = nowMillis() + timeoutMs;
    while (readLine(e, line, static_cast<int>(std::max(1LL, deadline - nowMillis())))) {
        if (line.rfind("bestmove ", 0) == 0) {
            a.bestmove = line;
            a.atMs     = nowMillis() - start;
            break;
        }
        a.lines.emplace_back(line, nowMillis() - start);
    }
    return a;
}

// The number after the word in a line; -1 when it is missing.
long long fieldOf(const std::string& line, const std::string& word) {
    const auto at = line.find(" " + word + " ");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + word.size() + 2);
}

// The last info line that carries a node count.
long long lastNodes(const UciAnswer& a) {
    long long nodes = -1;
    for (const auto& l : a.lines)
        if (l.first.rfind("info", 0) == 0 && fieldOf(l.first, "nodes") >= 0)
            nodes = fieldOf(l.first, "nodes");
    return nodes;
}

class UciFrontend : public Frontend {
   public:
    void SetUp() override {
        Frontend::SetUp();
        // Started again with the shipped opening book beside it.
        killEngine(engine);
        std::FILE* in =
            std::fopen((std::string(TARSIER_SOURCE_DIR) + "/data/book.dat").c_str(), "rb");
        std::FILE* out = std::fopen((dir + "/book.dat").c_str(), "wb");
        ASSERT_TRUE(in && out);
        char        buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, out);
        std::fclose(in);
        std::fclose(out);
        ASSERT_TRUE(startEngine(engine, {TARSIER_BINARY}, dir, dir + "/engine.err"));
        sendLine(engine, "uci");
        std::string line;
        while (readLine(engine, line, 5000) && line != "uciok")
            if (line.rfind("option name ", 0) == 0)
                options.push_back(line);
        ASSERT_EQ(line, "uciok");
    }
    void ready() {
        sendLine(engine, "isready");
        std::string line;
        while (readLine(engine, line, 5000) && line != "readyok")
            if (line.rfind("bestmove", 0) == 0)
                report("a bestmove no go asked for: " + line);
        ASSERT_EQ(line, "readyok");
    }
    UciAnswer go(const std::string& position, const std::string& parameters,
                 int timeoutMs = 20000) {
        sendLine(engine, position);
        sendLine(engine, "go " + parameters);
        return readUciAnswer(engine, nowMillis(), timeoutMs);
    }
    std::vector<std::string> options;
};

TEST_F(UciFrontend, OptionsAreAnnouncedAndOwnBookFalsePlaysNoBookMove) {
    const std::vector<std::string> expected = {
        "option name Hash type spin default 16 min 1 max 1024",
        "option name Threads type spin default 1 min 1 max " + std::to_string(maxSearchThreads()),
        "option name Ponder type check default false",
        "option name OwnBook type check default true",
        "option name Clear Hash type button",
        "option name Skill type spin default 10 min 1 max 10",
        "option name MultiPV type spin default 1 min 1 max 500",
        "option name Personality type string default default.per",
        "option name Move Overhead type spin default 50 min 0 max 5000",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2000 min 1680 max 2000"};
    EXPECT_EQ(options, expected);
    // The shipped book knows the start position: a book move comes at once, announced.
    UciAnswer a = go("position startpos", "depth 3");
    ASSERT_FALSE(a.bestmove.empty()) << engine.log;
    ASSERT_FALSE(a.lines.empty());
    EXPECT_EQ(a.lines.back().first.rfind("info string <Book", 0), 0u) << engine.log;
    sendLine(engine, "setoption name OwnBook value false");
    a = go("position startpos", "depth 3");
    for (const auto& l : a.lines)
        EXPECT_EQ(l.first.find("Book"), std::string::npos) << l.first;
    EXPECT_EQ(fieldOf(a.lines.back().first, "depth"), 3) << engine.log;
    sendLine(engine, "setoption name Nonsense value 3");
    std::string line;
    ASSERT_TRUE(readLine(engine, line, 5000));
    EXPECT_EQ(line, "info string Unknown option or value: Nonsense = 3");
}

TEST_F(UciFrontend, InfoLinesArriveWhileSearching) {
    sendLine(engine, "setoption name OwnBook value false");
    // Three seconds of an infinite search, then stop.
    sendLine(engine, "position startpos moves e2e4");
    const long long start = nowMillis();
    sendLine(engine, "go infinite");
    UciAnswer a = readUciAnswer(engine, start, 3000);
    ASSERT_TRUE(a.bestmove.empty()) << "a bestmove before stop: " << a.bestmove;
    sendLine(engine, "stop");
    const UciAnswer end = readUciAnswer(engine, start, 5000);
    a.lines.insert(a.lines.end(), end.lines.begin(), end.lines.end());
    a.bestmove = end.bestmove;
    a.atMs     = end.atMs;
    ASSERT_FALSE(a.bestmove.empty()) << engine.log;
    EXPECT_GE(a.atMs, 3000);
    long long previous = 0, lastTime = -1, lastDepthNodes = -1;
    int       progress = 0, thinking = 0;
    for (const auto& [line, at] : a.lines) {
        if (line.rfind("info string", 0) == 0)
            continue;
        ASSERT_EQ(line.rfind("info ", 0), 0u) << "a console line in UCI mode: " << line;
        // No silence longer than the progress line's second and a second for a busy machine.
        EXPECT_LE(at - previous, 2000) << line;
        previous             = at;
        const long long time = fieldOf(line, "time"), nodes = fieldOf(line, "nodes");
        EXPECT_GE(time, lastTime) << line;
        lastTime = time;
        EXPECT_GE(nodes, 0) << line;
        EXPECT_GE(fieldOf(line, "nps"), 0) << line;
        EXPECT_GE(fieldOf(line, "hashfull"), 0) << line;
        if (line.rfind("info depth ", 0) == 0) {
            thinking++;
            EXPECT_GE(fieldOf(line, "seldepth"), fieldOf(line, "depth")) << line;
            EXPECT_NE(line.find(" score "), std::string::npos) << line;
            lastDepthNodes = nodes;
        } else {
            progress++;
            EXPECT_EQ(line.rfind("info nodes ", 0), 0u) << line;
        }
    }
    std::printf("[uci info] %d thinking lines, %d progress lines in %lld ms\n", thinking, progress,
                a.atMs);
    EXPECT_GE(thinking, 5);
    EXPECT_EQ(lastNodes(a), lastDepthNodes) << "the search's last line carries its final count";
    EXPECT_LE(a.atMs - previous, 2000);
    // The predicted reply is legal after the move.
    Game g;
    newGame(g);
    playMove(g, findMove(g.board, "e2e4", false));
    const auto ponderAt = a.bestmove.find(" ponder ");
    ASSERT_NE(ponderAt, std::string::npos) << a.bestmove;
    const Move best = findMove(g.board, a.bestmove.substr(9, ponderAt - 9), false);
    ASSERT_NE(best, NoMove) << a.bestmove;
    playMove(g, best);
    EXPECT_NE(findMove(g.board, a.bestmove.substr(ponderAt + 8), false), NoMove) << a.bestmove;
}

TEST_F(UciFrontend, PonderhitAndStopEachGetOneBestmove) {
    sendLine(engine, "setoption name Ponder value true");
    sendLine(engine, "setoption name OwnBook value false");
    ready();
    const std::string predicted = "position startpos moves e2e4 e7e5";
    // Pondering sends no move, however long; ponderhit makes it the timed search of the move.
    for (const char* end : {"ponderhit", "stop"}) {
        sendLine(engine, predicted);
        const long long start = nowMillis();
        sendLine(engine, "go ponder wtime 4000 btime 4000 winc 0 binc 0");
        UciAnswer a = readUciAnswer(engine, start, 1500);
        EXPECT_TRUE(a.bestmove.empty()) << "a bestmove while pondering: " << a.bestmove;
        sendLine(engine, end);
        const long long sent = nowMillis();
        a                    = readUciAnswer(engine, sent, 5000);
        ASSERT_FALSE(a.bestmove.empty()) << end << "\n" << engine.log;
        // Bounds with a second for a busy machine: stop answers at once, and a move takes at
        // most half of a 4-second clock.
        if (std::string(end) == "stop")
            EXPECT_LE(a.atMs, 1000) << "stop answers at once";
        else
            EXPECT_LE(a.atMs, 3000) << "a 4-second clock gives the move less than that";
        ready();  // exactly one bestmove
    }
    // A ponder search that ends on its own (a mate found) waits for the ponderhit.
    sendLine(engine, "position fen k7/ppP5/8/8/8/8/8/7K w - - 0 1");
    sendLine(engine, "go ponder wtime 4000 btime 4000");
    UciAnswer a = readUciAnswer(engine, nowMillis(), 800);
    EXPECT_TRUE(a.bestmove.empty()) << a.bestmove;
    sendLine(engine, "ponderhit");
    a = readUciAnswer(engine, nowMillis(), 5000);
    EXPECT_EQ(a.bestmove, "bestmove c7c8q");
    ready();
    // A ponderhit that comes after the search is passed over.
    sendLine(engine, "ponderhit");
    ready();
}

// With helper threads every limit is still the main thread's: depth, time, nodes (every
// thread's), stop and ponderhit; each go gets one bestmove.
// How long a threaded search may take to answer before the test gives up on it: only a guard
// against a hang, as the ThreadSanitizer build on a busy machine runs many times slower.
constexpr int ThreadedTimeout = 120000;

TEST_F(UciFrontend, ThreadedSearchesEndAsTheirLimitsSay) {
    sendLine(engine,
             "setoption name Threads value " + std::to_string(std::min(4, maxSearchThreads())));
    sendLine(engine, "setoption name OwnBook value false");
    ready();
    const std::string position = "position startpos moves d2d4 g8f6 c2c4 e7e6 b1c3";
    UciAnswer         a        = go(position, "depth 7", ThreadedTimeout);
    ASSERT_FALSE(a.bestmove.empty()) << engine.log;
    long long depth = -1;
    for (const auto& l : a.lines)
        if (fieldOf(l.first, "depth") >= 0)
            depth = fieldOf(l.first, "depth");
    EXPECT_EQ(depth, 7);
    ready();
    a = go(position, "movetime 300", ThreadedTimeout);
    ASSERT_FALSE(a.bestmove.empty()) << engine.log;
    ready();
    a = go(position, "nodes 100000", ThreadedTimeout);
    ASSERT_FALSE(a.bestmove.empty()) << engine.log;
    EXPECT_GE(lastNodes(a), 100000);
    EXPECT_LE(lastNodes(a), 120000) << "every thread's nodes count";
    ready();
    for (const char* end : {"stop", "ponderhit"}) {
        sendLine(engine, position);
        sendLine(engine, std::string("go ") +
                             (end[0] == 's' ? "infinite" : "ponder wtime 4000 btime 4000"));
        a = readUciAnswer(engine, nowMillis(), 400);
        EXPECT_TRUE(a.bestmove.empty()) << a.bestmove;
        sendLine(engine, end);
        a = readUciAnswer(engine, nowMillis(), ThreadedTimeout);
        ASSERT_FALSE(a.bestmove.empty()) << end << "\n" << engine.log;
        ready();
    }
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log;
}

// With helper threads a searchmoves list still decides the move (here not the queen's capture,
// which every thread sees at once), and each MultiPV line of every depth has its own first move.
// The helpers search only the listed moves and leave the root's entry to the main thread while
// it searches several lines; that the main thread reads a helper's entry in between is a race
// these searches seldom meet, so they show the whole only.
TEST_F(UciFrontend, ThreadedRootsKeepTheirMovesAndLines) {
    sendLine(engine,
             "setoption name Threads value " + std::to_string(std::min(4, maxSearchThreads())));
    sendLine(engine, "setoption name OwnBook value false");
    ready();
    const std::string hanging =
        "position fen rnb1kbnr/pppp1ppp/8/4p1q1/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq - 0 1";
    for (int i = 0; i < 2; i++) {
        sendLine(engine, "ucinewgame");
        ready();
        const UciAnswer a = go(hanging, "depth 7 searchmoves a2a3 h2h3", ThreadedTimeout);
        EXPECT_TRUE(a.bestmove.rfind("bestmove a2a3", 0) == 0 ||
                    a.bestmove.rfind("bestmove h2h3", 0) == 0)
            << a.bestmove;
    }
    sendLine(engine, "setoption name MultiPV value 3");
    for (int i = 0; i < 2; i++) {
        sendLine(engine, "ucinewgame");
        ready();
        const UciAnswer a = go(hanging, "depth 7", ThreadedTimeout);
        for (int depth = 3; depth <= 7; depth++) {
            std::set<std::string> firstMoves;
            const std::string     prefix = "info depth " + std::to_string(depth) + " ";
            for (const auto& l : a.lines)
                if (l.first.rfind(prefix, 0) == 0 && l.first.find(" multipv ") != std::string::npos)
                    firstMoves.insert(l.first.substr(l.first.find(" pv ") + 4, 4));
            EXPECT_EQ(firstMoves.size(), 3u) << "depth " << depth << "\n" << engine.log;
        }
        EXPECT_EQ(a.bestmove.rfind("bestmove c1g5", 0), 0u) << a.bestmove;
    }
    sendLine(engine, "quit");
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log;
}

TEST_F(UciFrontend, GoNodesStopsAtTheCountAndRepeats) {
    sendLine(engine, "setoption name OwnBook value false");
    const std::string position = "position startpos moves d2d4 g8f6 c2c4";
    long long         nodes[2] = {0, 0};
    std::string       moves[2];
    for (int i = 0; i < 2; i++) {
        sendLine(engine, "ucinewgame");
        const UciAnswer a = go(position, "nodes 30000");
        ASSERT_FALSE(a.bestmove.empty()) << engine.log;
        nodes[i] = lastNodes(a);
        moves[i] = a.bestmove;
    }
    EXPECT_GE(nodes[0], 30000);
    EXPECT_LE(nodes[0], 31000) << "stopped within a move of the count";
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(moves[0], moves[1]);
    // go mate 1 is a search to one ply's depth: the mate is found.
    const UciAnswer a = go("position fen k7/ppP5/8/8/8/8/8/7K w - - 0 1", "mate 1");
    EXPECT_EQ(a.bestmove, "bestmove c7c8q");
}

}  // namespace
