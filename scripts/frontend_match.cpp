// A match between two engines run the way a front-end runs them: each engine is a child
// process spoken to over pipes in XBoard or UCI, the referee keeps the game and both clocks
// and judges every move. Reports each game and the totals: score, illegal moves, losses on
// time, crashes and hangs.
//
//   frontend_match --games N --base SECONDS --inc SECONDS
//                  --first  PROTOCOL WORKDIR COMMAND [ARGS...] --
//                  --second PROTOCOL WORKDIR COMMAND [ARGS...] --
//                  [--option1 NAME=VALUE]... [--option2 NAME=VALUE]...   (UCI options)
//                  [--ponder]
//
// With --ponder every UCI engine whose option list sets Ponder=true ponders: after its
// "bestmove X ponder Y" it is sent the position after Y and "go ponder" while the opponent
// thinks, then "ponderhit" when the opponent plays Y (its clock runs from then on) or "stop"
// otherwise (the bestmove of the stopped search is read and dropped before the real go).
//
// PROTOCOL is xboard or uci. The first engine is the one under test; colours alternate,
// the first engine playing White in game 1.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/frontend.h"

namespace {

using namespace frontend;

struct Player {
    std::string              protocol, workDir, errPath, name;
    std::vector<std::string> command, options;
    Engine                   engine;
    bool                     running = false;
    int                      wins = 0, draws = 0, losses = 0, illegal = 0, timeLosses = 0, crashes = 0;
    bool                     ponders = false;  // sent go ponder after its moves
    std::string              pondering;        // the move it ponders on, "" when it does not
    int                      ponderHits = 0, ponderMisses = 0, desyncs = 0;
};

// Ends a ponder search with stop and drops its bestmove; false when none comes.
bool stopPondering(Player& p) {
    if (p.pondering.empty())
        return true;
    p.pondering.clear();
    sendLine(p.engine, "stop");
    std::string line;
    return readUntil(p.engine, "bestmove", line, 5000);
}

bool isXboard(const Player& p) { return p.protocol == "xboard"; }

// Starts (or restarts) an engine and performs its handshake.
bool launch(Player& p) {
    killEngine(p.engine);  // a hung or crashed one
    p.running = false;
    if (!startEngine(p.engine, p.command, p.workDir, p.errPath))
        return false;
    std::string line;
    if (isXboard(p)) {
        sendLine(p.engine, "xboard");
        sendLine(p.engine, "protover 2");
        // Protocol-2 engines list their features; protocol-1 engines say nothing. Either way
        // a front-end waits a moment, then goes on.
        const long long until = nowMillis() + 1500;
        while (nowMillis() < until && readLine(p.engine, line, static_cast<int>(until - nowMillis())))
            if (line.find("done=1") != std::string::npos)
                break;
        sendLine(p.engine, "easy");
        sendLine(p.engine, "nopost");
    } else {
        sendLine(p.engine, "uci");
        if (!readUntil(p.engine, "uciok", line, 10000))
            return false;
        for (const std::string& o : p.options) {
            const std::size_t eq = o.find('=');
            sendLine(p.engine, "setoption name " + o.substr(0, eq) + " value " + o.substr(eq + 1));
        }
        sendLine(p.engine, "isready");
        if (!readUntil(p.engine, "readyok", line, 10000))
            return false;
    }
    p.running = true;
    return true;
}

bool alive(Player& p) {
    if (!p.running)
        return false;
    int status;
    return waitpid(p.engine.pid, &status, WNOHANG) == 0;
}

// The clocks and increments of a UCI go.
std::string uciClocks(const long long clock[2], long long incMs) {
    return "wtime " + std::to_string(clock[White]) + " btime " + std::to_string(clock[Black]) +
           " winc " + std::to_string(incMs) + " binc " + std::to_string(incMs);
}

std::string timeWord(long long ms) { return std::to_string(ms / 10 > 0 ? ms / 10 : 0); }

struct Outcome {
    std::string result, reason;
    int         loser = -1;  // 0 White, 1 Black, for faults
    std::string fault;       // "illegal", "time", "crash" for the loser
};

// A bestmove line's ponder move, "" without one.
std::string ponderMoveOf(const std::string& line) {
    const std::size_t at = line.find(" ponder ");
    if (at == std::string::npos)
        return "";
    const std::string rest = line.substr(at + 8);
    return rest.substr(0, rest.find(' '));
}

// Plays one game; players[0] has White.
Outcome playGame(Player* players[2], long long baseMs, long long incMs, std::FILE* log) {
    Game game;
    newGame(game);
    long long clock[2] = {baseMs, baseMs};
    for (int s = 0; s < 2; s++) {
        Player& p = *players[s];
        if (isXboard(p)) {
            sendLine(p.engine, "new");
            char level[64];
            std::snprintf(level, sizeof level, "level 0 %lld:%02lld %g", baseMs / 60000, baseMs / 1000 % 60,
                          incMs / 1000.0);
            sendLine(p.engine, level);
            sendLine(p.engine, "easy");
        } else {
            sendLine(p.engine, "ucinewgame");
            sendLine(p.engine, "isready");
            std::string line;
            readUntil(p.engine, "readyok", line, 10000);
        }
    }
    bool started[2] = {false, false};  // an XBoard engine told to play
    Move last       = NoMove;
    for (;;) {
        Outcome o;
        o.result = gameResult(game, o.reason);
        if (o.result.empty() && game.moves.size() >= 600)
            o.result = "1/2-1/2", o.reason = "adjudicated after 600 plies";
        if (!o.result.empty())
            return o;
        const int side = game.board.side;
        Player&   p    = *players[side];
        if (!alive(p)) {
            o.result = side == White ? "0-1" : "1-0";
            o.reason = p.name + " crashed", o.loser = side, o.fault = "crash";
            return o;
        }
        const long long start = nowMillis();
        std::string     text, line;
        bool            got = false;
        if (isXboard(p)) {
            sendLine(p.engine, "time " + timeWord(clock[side]));
            sendLine(p.engine, "otim " + timeWord(clock[1 - side]));
            if (!started[side]) {
                if (last != NoMove)
                    sendLine(p.engine, coordinateText(last));
                else
                    sendLine(p.engine, "go");
                started[side] = true;
            } else {
                sendLine(p.engine, coordinateText(last));
            }
            while (readLine(p.engine, line, static_cast<int>(clock[side] + 5000 - (nowMillis() - start)))) {
                if (line == "resign" || line.rfind("tellics resign", 0) == 0) {
                    o.result = side == White ? "0-1" : "1-0";
                    o.reason = p.name + " resigns";
                    return o;
                }
                if (line.rfind("move ", 0) == 0) {
                    text = line.substr(5);
                    text = text.substr(0, text.find(' '));  // a book move carries a note after it
                    got  = true;
                    break;
                }
                if (line.rfind("Illegal move", 0) == 0 || line.rfind("Error", 0) == 0)
                    std::fprintf(log, "  %s complains: %s\n", p.name.c_str(), line.c_str());
                if (nowMillis() - start > clock[side] + 5000)
                    break;
            }
        } else {
            bool searching = false;
            if (!p.pondering.empty() && last != NoMove && coordinateText(last) == p.pondering) {
                p.pondering.clear();
                p.ponderHits++;
                sendLine(p.engine, "ponderhit");
                searching = true;
            } else if (!p.pondering.empty()) {
                p.ponderMisses++;
                if (!stopPondering(p))
                    p.desyncs++;
            }
            if (!searching) {
                sendLine(p.engine,
                         "position startpos" +
                             std::string(game.moves.empty() ? "" : " moves " + movesText(game)));
                sendLine(p.engine, "go " + uciClocks(clock, incMs));
            }
            if (readUntil(p.engine, "bestmove ", line, static_cast<int>(clock[side] + 5000))) {
                text = line.substr(9);
                text = text.substr(0, text.find(' '));
                got  = true;
            }
        }
        const long long used = nowMillis() - start;
        if (!got) {
            o.result = side == White ? "0-1" : "1-0";
            o.loser  = side;
            if (!alive(p))
                o.reason = p.name + " crashed", o.fault = "crash";
            else
                o.reason = p.name + " sent no move (hang)", o.fault = "time";
            return o;
        }
        clock[side] -= used;
        if (clock[side] < 0) {
            o.result = side == White ? "0-1" : "1-0";
            o.reason = p.name + " lost on time", o.loser = side, o.fault = "time";
            return o;
        }
        clock[side] += incMs;
        const Move m = findMove(game.board, text, isXboard(p));
        if (m == NoMove) {
            o.result = side == White ? "0-1" : "1-0";
            o.reason = p.name + " played the illegal move " + text + " after " + movesText(game);
            o.loser = side, o.fault = "illegal";
            return o;
        }
        playMove(game, m);
        last = m;
        // The engine ponders on its predicted reply while the opponent thinks.
        std::string ongoing;
        if (!isXboard(p) && p.ponders && gameResult(game, ongoing).empty()) {
            const std::string predicted = ponderMoveOf(line);
            if (!predicted.empty() && findMove(game.board, predicted, false) != NoMove) {
                p.pondering = predicted;
                sendLine(p.engine, "position startpos moves " + movesText(game) + " " + predicted);
                sendLine(p.engine, "go ponder " + uciClocks(clock, incMs));
            }
        }
        // The XBoard engine that is not to move learns the move when its turn comes.
    }
}

void tell(Player* players[2], const Outcome& o) {
    for (int s = 0; s < 2; s++)
        if (!stopPondering(*players[s]))
            players[s]->desyncs++;
    for (int s = 0; s < 2; s++)
        if (isXboard(*players[s]) && alive(*players[s])) {
            sendLine(players[s]->engine, "result " + o.result + " {" + o.reason + "}");
            sendLine(players[s]->engine, "force");
        }
}

bool parsePlayer(int& i, int argc, char** argv, Player& p) {
    if (i + 3 >= argc)
        return false;
    p.protocol = argv[++i];
    p.workDir  = argv[++i];
    while (++i < argc && std::string(argv[i]) != "--")
        p.command.push_back(argv[i]);
    const std::string base = p.command.empty() ? "" : p.command[0];
    p.name                 = base.substr(base.rfind('/') + 1);
    return !p.command.empty();
}

}  // namespace

int main(int argc, char** argv) {
    initTables();
    int       games  = 2;
    double    base   = 10, inc = 0.1;
    Player    first, second;
    std::string logPath;
    bool        ponder = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc)
            games = std::atoi(argv[++i]);
        else if (a == "--base" && i + 1 < argc)
            base = std::atof(argv[++i]);
        else if (a == "--inc" && i + 1 < argc)
            inc = std::atof(argv[++i]);
        else if (a == "--log" && i + 1 < argc)
            logPath = argv[++i];
        else if (a == "--first" && parsePlayer(i, argc, argv, first))
            continue;
        else if (a == "--second" && parsePlayer(i, argc, argv, second))
            continue;
        else if (a == "--option2" && i + 1 < argc)
            second.options.push_back(argv[++i]);
        else if (a == "--option1" && i + 1 < argc)
            first.options.push_back(argv[++i]);
        else if (a == "--ponder")
            ponder = true;
        else {
            std::fprintf(stderr, "frontend_match: bad argument %s\n", a.c_str());
            return 2;
        }
    }
    if (first.command.empty() || second.command.empty()) {
        std::fprintf(stderr, "frontend_match: both --first and --second are needed\n");
        return 2;
    }
    std::FILE* log = logPath.empty() ? stdout : std::fopen(logPath.c_str(), "w");
    if (!log)
        log = stdout;
    for (Player* p : {&first, &second})
        for (const std::string& o : p->options)
            p->ponders = p->ponders || (ponder && o == "Ponder=true");
    first.errPath  = first.workDir + "/engine.err";
    second.errPath = second.workDir + "/engine.err";
    const long long baseMs = static_cast<long long>(base * 1000), incMs = static_cast<long long>(inc * 1000);
    for (int g = 0; g < games; g++) {
        for (Player* p : {&first, &second})
            if (!alive(*p)) {
                if (p->running)
                    p->crashes++;
                if (!launch(*p)) {
                    std::fprintf(log, "could not start %s\n", p->name.c_str());
                    return 1;
                }
            }
        Player* players[2] = {g % 2 == 0 ? &first : &second, g % 2 == 0 ? &second : &first};
        const Outcome o    = playGame(players, baseMs, incMs, log);
        tell(players, o);
        const int firstSide = g % 2 == 0 ? White : Black;
        const int score     = o.result == "1/2-1/2" ? 0 : ((o.result == "1-0") == (firstSide == White) ? 1 : -1);
        (score > 0 ? first.wins : score < 0 ? first.losses : first.draws)++;
        if (o.loser >= 0) {
            Player& faulty = *players[o.loser];
            if (o.fault == "illegal")
                faulty.illegal++;
            else if (o.fault == "time")
                faulty.timeLosses++;
            else if (o.fault == "crash")
                faulty.crashes++;
            if (o.fault != "illegal")
                faulty.running = alive(faulty) && o.fault != "time";  // restart a hung engine
        }
        std::fprintf(log, "game %d: %s (White) - %s (Black): %s {%s}\n", g + 1, players[0]->name.c_str(),
                     players[1]->name.c_str(), o.result.c_str(), o.reason.c_str());
        std::fflush(log);
    }
    for (Player* p : {&first, &second})
        if (p->running) {
            sendLine(p->engine, "quit");
            if (waitForExit(p->engine, 5000) != 0) {
                std::fprintf(log, "%s did not exit cleanly after quit\n", p->name.c_str());
                p->crashes++;
            }
        }
    for (Player* p : {&first, &second})
        if (p->ponders)
            std::fprintf(log, "%s pondered: %d ponderhits, %d stopped, %d without their bestmove\n",
                         p->name.c_str(), p->ponderHits, p->ponderMisses, p->desyncs);
    std::fprintf(log,
                 "%s against %s, %d games: +%d =%d -%d (score %.1f/%d); illegal moves %d, losses on "
                 "time %d, crashes or hangs %d; opponent: illegal %d, time %d, crashes %d\n",
                 first.name.c_str(), second.name.c_str(), games, first.wins, first.draws, first.losses,
                 first.wins + first.draws / 2.0, games, first.illegal, first.timeLosses, first.crashes,
                 second.illegal, second.timeLosses, second.crashes);
    if (log != stdout)
        std::fclose(log);
    return first.illegal + first.timeLosses + first.crashes + first.desyncs == 0 ? 0 : 1;
}
