// Whole games as a front-end plays them: tarsier runs as a child process and a scripted
// front-end speaks XBoard or UCI to it over pipes, keeps its own record and clocks, and plays
// random legal moves for the other side. Every move the engine sends must be legal in the
// front-end's position and come within the engine's clock, and the engine must end when told.
// Games are short (a few seconds each); the long matches against other engines are a script.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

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

// Ten seconds for 40 moves (XBoard) or ten seconds and a tenth per move (UCI).
struct Clocks {
    long long engineMs = 10000, opponentMs = 10000;
};

class Frontend : public ::testing::Test {
   public:
    Engine      engine;
    Game        game;
    std::string dir;
    std::mt19937 rng{12345};

    void SetUp() override {
        ensureEngineInitialised();
        dir = makeWorkDir(std::string(TARSIER_SOURCE_DIR) + "/data");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(startEngine(engine, {TARSIER_BINARY}, dir, dir + "/engine.err"));
    }
    void TearDown() override {
        killEngine(engine);
        removeWorkDir(dir);
    }
    void report(const std::string& what) {
        ADD_FAILURE() << what << "\nposition moves: " << movesText(game) << "\n--- dialogue tail ---\n"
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
        while (nowMillis() < deadline && readLine(engine, line, static_cast<int>(std::max(1LL, deadline - nowMillis())))) {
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
        c.engineMs -= usedMs;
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
    std::string command        = "level 40 0:10 0";
    long long   baseMs         = 10000;
    int         movesPerControl = 40;
    long long   incrementMs    = 0;
    bool        fixedMove      = false;
    std::size_t plyCap         = PlyCap;
    long long   engineStartMs  = -1;  // the engine's clock at the start, if not baseMs
};

// A fixed time a move may be overrun by this much: the pipes and the scheduler of a busy machine.
constexpr long long FixedMoveMarginMs = 100;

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
            std::printf("[xboard game] engine %s: %s {%s} after %zu plies\n", engineWhite ? "White" : "Black",
                        result.c_str(), reason.c_str(), f.game.moves.size());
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
                sendLine(f.engine, "result " + std::string(engineWhite ? "0-1" : "1-0") + " {resigns}");
                *finished = true;
                return;
            }
            if (!f.acceptEngineMove(text, true) || !f.spendTime(c, nowMillis() - start, tc.incrementMs))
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
        std::string reason;
        const std::string result = gameResult(f.game, reason);
        if (!result.empty() || f.game.moves.size() >= PlyCap) {
            std::printf("[uci game] engine %s: %s {%s} after %zu plies\n", engineWhite ? "White" : "Black",
                        result.empty() ? "1/2-1/2" : result.c_str(), result.empty() ? "adjudicated" : reason.c_str(),
                        f.game.moves.size());
            *finished = true;
            return;
        }
        const int ply = static_cast<int>(f.game.moves.size());
        if ((f.game.board.side == White) != engineWhite) {
            playMove(f.game, f.randomMove());
            continue;
        }
        sendLine(f.engine, "position startpos" + std::string(ply ? " moves " + movesText(f.game) : ""));
        const long long start = nowMillis();
        std::string     text;
        if (ply == stopAt || ply == stopAt + 1) {
            // An infinite search answers isready at once, sends nothing until stop, then one move.
            sendLine(f.engine, "go infinite");
            usleep(200000);
            sendLine(f.engine, "isready");
            if (!readUntil(f.engine, "readyok", line, 5000))
                return f.report("isready not answered during a search");
            if (f.engine.log.find("bestmove", f.engine.log.rfind("> go infinite")) != std::string::npos)
                return f.report("bestmove before stop");
            sendLine(f.engine, "stop");
            if (!f.awaitMove("bestmove ", text, 5000))
                return;
        } else {
            const long long w = engineWhite ? c.engineMs : c.opponentMs, b = engineWhite ? c.opponentMs : c.engineMs;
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
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log.substr(engine.log.size() > 2000 ? engine.log.size() - 2000 : 0);
}

// Short clocks: the move comes within the front-end's fixed time for it (st), and the clock
// never runs out, whether an increment refills it or not.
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
    // The clock low from the start, as late in a long game: every move must fit into what is
    // left. A sanitized engine needs more than that for its first iteration alone.
    if (Sanitized) {
        std::printf("[xboard game] skipped in this build: a 0.4 s clock\n");
        return;
    }
    suddenDeath.engineStartMs = 400;
    playXboardGame(*this, false, XboardEvents(), &finished, suddenDeath);
    ASSERT_TRUE(finished);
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
    EXPECT_EQ(waitForExit(engine, 5000), 0) << engine.log.substr(engine.log.size() > 2000 ? engine.log.size() - 2000 : 0);
}

}  // namespace
