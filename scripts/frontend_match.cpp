// A match between two engines run the way a front-end runs them: each engine is a child
// process spoken to over pipes in XBoard or UCI, the referee keeps the game and both clocks
// and judges every move. Reports each game and the totals: score, Elo with its error bar, the
// same over game pairs, illegal moves, losses on time, crashes and hangs.
//
//   frontend_match --games N --base SECONDS --inc SECONDS
//                  --first  PROTOCOL WORKDIR COMMAND [ARGS...] --
//                  --second PROTOCOL WORKDIR COMMAND [ARGS...] --
//                  [--option1 NAME=VALUE]... [--option2 NAME=VALUE]...  (UCI options)
//                  [--name1 NAME] [--name2 NAME]      (names in the log and the PGN)
//                  [--concurrency N]                  (games played at once, default 1)
//                  [--openings FILE]                  (each line a start, played with both colours)
//                  [--pgn FILE] [--log FILE] [--summary FILE]
//                  [--sprt ELO0 ELO1 ALPHA BETA]      (test on game pairs; stop once it decides)
//                  [--resign MOVES CP]                (adjudicate on UCI scores, below)
//                  [--draw MOVENUMBER MOVES CP]
//                  [--ponder]                         (UCI engines with Ponder=true ponder)
//
// PROTOCOL is xboard or uci. The first engine is the one under test; colours alternate, the
// first engine playing White in the odd-numbered games. An openings line holds moves in
// coordinate form ("e2e4 c7c5 g1f3"); blank lines and lines starting with '#' are skipped,
// and a line with a move that is not legal is refused and counted. Opening k is played by
// games 2k + 1 and 2k + 2; with more game pairs than openings the file starts over.
//
// Those two games are a pair, counted once both have ended (a loss by a fault counts as any
// loss) by the first engine's score in it: the pentanomial counts, the Elo and its error bar
// from the variance of the pair scores, and the SPRT on them (match_stats.h) are over pairs.
// A pair with one game unplayed or still running when the match ends is left out of them.
//
// Each game runs in a child process of its own with fresh engine processes, started in a
// fresh copy of the player's WORKDIR (its regular files), so that concurrent games share no
// state and no file the engines write.
#include <dirent.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match_stats.h"
#include "support/frontend.h"

namespace {

using namespace frontend;
using namespace match;

struct Player {
    std::string              protocol, workDir, name;
    std::vector<std::string> command, options;
    Engine                   engine;
    bool                     running  = false;
    bool                     usermove = false;  // XBoard feature usermove=1
    std::size_t              sent     = 0;      // game plies the engine has been told
    bool                     ponders  = false;  // UCI, with --ponder and Ponder=true
    std::string              pondering;         // the reply it ponders on, "" when it does not
};

// With --ponder a UCI engine whose options set Ponder=true is sent the position after its
// predicted reply and "go ponder" while the opponent thinks, then "ponderhit" when the reply
// comes (its clock runs from then on) or "stop" (the stopped search's bestmove is read and
// dropped before the real go).
bool ponderOption = false;

std::string uciClocks(const long long clock[2], long long incMs) {
    return "wtime " + std::to_string(clock[White]) + " btime " + std::to_string(clock[Black]) +
           " winc " + std::to_string(incMs) + " binc " + std::to_string(incMs);
}

// A bestmove line's ponder move, "" without one.
std::string ponderMoveOf(const std::string& line) {
    const std::size_t at = line.find(" ponder ");
    if (at == std::string::npos)
        return "";
    const std::string rest = line.substr(at + 8);
    return rest.substr(0, rest.find(' '));
}

bool isXboard(const Player& p) { return p.protocol == "xboard"; }

// Starts an engine and performs its handshake.
bool launch(Player& p, const std::string& dir) {
    if (!startEngine(p.engine, p.command, dir, dir + "/engine.err"))
        return false;
    std::string line;
    if (isXboard(p)) {
        sendLine(p.engine, "xboard");
        sendLine(p.engine, "protover 2");
        // Protocol-2 engines list their features; protocol-1 engines say nothing. Either way
        // a front-end waits a moment, then goes on.
        const long long until = nowMillis() + 1500;
        while (nowMillis() < until && readLine(p.engine, line, static_cast<int>(until - nowMillis()))) {
            if (line.find("usermove=1") != std::string::npos)
                p.usermove = true;
            if (line.find("done=1") != std::string::npos)
                break;
        }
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

std::string timeWord(long long ms) { return std::to_string(ms / 10 > 0 ? ms / 10 : 0); }

struct Outcome {
    std::string result, reason;
    int         loser = -1;  // 0 White, 1 Black, for faults
    std::string fault;       // "illegal", "time", "crash" for the loser
};

// Tells an XBoard engine the plies it has not heard yet (in force mode or as the opponent's
// reply).
void catchUp(Player& p, const Game& game) {
    for (; p.sent < game.moves.size(); p.sent++)
        sendLine(p.engine, (p.usermove ? "usermove " : "") + coordinateText(game.moves[p.sent]));
}

// Ending a game early on the scores the engines report (UCI engines only): a side whose score
// has been below -resignScore for resignMoves of its moves in a row while its opponent's was
// above resignScore loses; after drawPly, both scores within drawScore for drawMoves moves of
// each side is a draw. Counts of 0 switch a rule off.
struct Adjudication {
    int resignMoves = 0, resignScore = 1000, drawPly = 80, drawMoves = 0, drawScore = 5;
};

struct ScoreTrack {
    bool known = false;
    int  value = 0;  // centipawns for the side to move; mates as +-100000
    int  losing = 0, winning = 0, level = 0;  // consecutive moves
};

void readScore(const std::string& line, ScoreTrack& t) {
    const std::size_t cp = line.find(" score cp "), mate = line.find(" score mate ");
    if (cp != std::string::npos) {
        t.value = std::atoi(line.c_str() + cp + 10);
        t.known = true;
    } else if (mate != std::string::npos) {
        const int n = std::atoi(line.c_str() + mate + 12);
        t.value     = n > 0 ? 100000 : -100000;
        t.known     = true;
    }
}

bool adjudicate(const Adjudication& rules, ScoreTrack scores[2], int side, std::size_t plies, Outcome& o) {
    ScoreTrack& t = scores[side];
    if (!t.known)
        return false;
    t.losing  = t.value < -rules.resignScore ? t.losing + 1 : 0;
    t.winning = t.value > rules.resignScore ? t.winning + 1 : 0;
    t.level   = std::abs(t.value) <= rules.drawScore ? t.level + 1 : 0;
    t.known   = false;
    const ScoreTrack& other = scores[1 - side];
    if (rules.resignMoves > 0 && t.losing >= rules.resignMoves && other.winning >= rules.resignMoves) {
        o.result = side == White ? "0-1" : "1-0";
        o.reason = "adjudicated: lost on the scores";
        return true;
    }
    if (rules.resignMoves > 0 && t.winning >= rules.resignMoves && other.losing >= rules.resignMoves) {
        o.result = side == White ? "1-0" : "0-1";
        o.reason = "adjudicated: won on the scores";
        return true;
    }
    if (rules.drawMoves > 0 && static_cast<int>(plies) >= rules.drawPly && t.level >= rules.drawMoves &&
        other.level >= rules.drawMoves) {
        o.result = "1/2-1/2";
        o.reason = "adjudicated: drawn on the scores";
        return true;
    }
    return false;
}

Adjudication rules;

// Plays one game from the opening's position; players[0] has White.
Outcome playGame(Player* players[2], const std::vector<Move>& opening, long long baseMs, long long incMs,
                 std::FILE* log, Game& game, std::vector<long long>& clocks) {
    ScoreTrack scores[2];
    newGame(game);
    for (Move m : opening)
        playMove(game, m);
    long long clock[2] = {baseMs, baseMs};
    for (int s = 0; s < 2; s++) {
        Player& p = *players[s];
        if (isXboard(p)) {
            sendLine(p.engine, "new");
            sendLine(p.engine, "force");
            char level[64];
            std::snprintf(level, sizeof level, "level 0 %lld:%02lld %g", baseMs / 60000, baseMs / 1000 % 60,
                          incMs / 1000.0);
            sendLine(p.engine, level);
            sendLine(p.engine, "easy");
            p.sent = 0;
            catchUp(p, game);
        } else {
            sendLine(p.engine, "ucinewgame");
            sendLine(p.engine, "isready");
            std::string line;
            readUntil(p.engine, "readyok", line, 10000);
        }
    }
    bool started[2] = {false, false};  // an XBoard engine told to play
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
                catchUp(p, game);
                sendLine(p.engine, "go");
                started[side] = true;
            } else {
                catchUp(p, game);
            }
            while (readLine(p.engine, line, static_cast<int>(clock[side] + 5000 - (nowMillis() - start)))) {
                if (line == "resign" || line.rfind("tellics resign", 0) == 0) {
                    o.result = side == White ? "0-1" : "1-0";
                    o.reason = p.name + " resigns";
                    return o;
                }
                std::size_t at = line.rfind("move ", 0) == 0 ? 5 : std::string::npos;
                // Some engines announce their move as "NUMBER. ... MOVE" (protocol 1).
                if (at == std::string::npos && line.find(" ... ") != std::string::npos &&
                    std::isdigit(static_cast<unsigned char>(line[0])))
                    at = line.find(" ... ") + 5;
                if (at != std::string::npos) {
                    text = line.substr(at);
                    text = text.substr(0, text.find(' '));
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
            if (!p.pondering.empty()) {
                if (!game.moves.empty() && coordinateText(game.moves.back()) == p.pondering) {
                    sendLine(p.engine, "ponderhit");
                    searching = true;
                } else {
                    sendLine(p.engine, "stop");
                    if (!readUntil(p.engine, "bestmove", line, 5000)) {
                        o.result = side == White ? "0-1" : "1-0";
                        o.reason = p.name + " sent no bestmove after stopping its ponder search";
                        o.loser = side, o.fault = "time";
                        return o;
                    }
                }
                p.pondering.clear();
            }
            if (!searching) {
                sendLine(p.engine, "position startpos" +
                                       std::string(game.moves.empty() ? "" : " moves " + movesText(game)));
                sendLine(p.engine, "go " + uciClocks(clock, incMs));
            }
            const long long deadline = start + clock[side] + 5000;
            while (readLine(p.engine, line, static_cast<int>(std::max(0LL, deadline - nowMillis())))) {
                if (line.rfind("info ", 0) == 0)
                    readScore(line, scores[side]);
                if (line.rfind("bestmove ", 0) == 0) {
                    text = line.substr(9);
                    text = text.substr(0, text.find(' '));
                    got  = true;
                    break;
                }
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
        clocks.push_back(clock[side]);
        const Move m = findMove(game.board, text, isXboard(p));
        if (m == NoMove) {
            o.result = side == White ? "0-1" : "1-0";
            o.reason = p.name + " played the illegal move " + text + " after " + movesText(game);
            o.loser = side, o.fault = "illegal";
            return o;
        }
        playMove(game, m);
        if (isXboard(p))
            p.sent = game.moves.size();  // it made the move itself
        std::string ongoing;
        if (p.ponders && gameResult(game, ongoing).empty()) {
            const std::string predicted = ponderMoveOf(line);
            if (!predicted.empty() && findMove(game.board, predicted, false) != NoMove) {
                p.pondering = predicted;
                sendLine(p.engine, "position startpos moves " + movesText(game) + " " + predicted);
                sendLine(p.engine, "go ponder " + uciClocks(clock, incMs));
            }
        }
        if (adjudicate(rules, scores, side, game.moves.size(), o)) {
            o.reason += " (" + p.name + " reports " + std::to_string(scores[side].value) + ")";
            return o;
        }
    }
}

void finish(Player& p, const Outcome* o) {
    if (!alive(p)) {
        killEngine(p.engine);
        return;
    }
    if (o && isXboard(p)) {
        sendLine(p.engine, "result " + o->result + " {" + o->reason + "}");
        sendLine(p.engine, "force");
    }
    sendLine(p.engine, "quit");
    if (waitForExit(p.engine, 3000) != 0)
        killEngine(p.engine);
}

bool parsePlayer(int& i, int argc, char** argv, Player& p) {
    if (i + 3 >= argc)
        return false;
    p.protocol = argv[++i];
    p.workDir  = argv[++i];
    while (++i < argc && std::string(argv[i]) != "--")
        p.command.push_back(argv[i]);
    const std::string base = p.command.empty() ? "" : p.command[0];
    if (p.name.empty())
        p.name = base.substr(base.rfind('/') + 1);
    return !p.command.empty();
}

// ---------------------------------------------------------------------------------------------
// Per-game working folders

std::string copyWorkDir(const std::string& from) {
    char pattern[] = "/tmp/tarsier-match-XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    const std::string dir = pattern;
    if (DIR* d = opendir(from.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string src = from + "/" + e->d_name;
            struct stat       st;
            if (stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            std::ifstream in(src, std::ios::binary);
            std::ofstream out(dir + "/" + e->d_name, std::ios::binary);
            out << in.rdbuf();
        }
        closedir(d);
    }
    return dir;
}

void removeTree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                std::remove((dir + "/" + e->d_name).c_str());
        closedir(d);
    }
    rmdir(dir.c_str());
}

// ---------------------------------------------------------------------------------------------
// One game in a child process: its record goes to resultPath as
//   result TAB reason TAB faulty player (0 first, 1 second, -1) TAB fault TAB plies TAB opening
//   plies TAB the mover's clock in milliseconds after each move played by an engine

int playOne(Player first, Player second, int gameIndex, const std::vector<Move>& opening, long long baseMs,
            long long incMs, const std::string& resultPath, std::FILE* log) {
    const std::string dirs[2] = {copyWorkDir(first.workDir), copyWorkDir(second.workDir)};
    Player*           byIndex[2] = {&first, &second};
    Outcome           o;
    Game              game;
    std::vector<long long> clocks;  // the mover's clock after each move played
    newGame(game);
    bool started = true;
    for (int k = 0; k < 2; k++)
        if (dirs[k].empty() || !launch(*byIndex[k], dirs[k])) {
            std::fprintf(log, "could not start %s\n", byIndex[k]->name.c_str());
            started = false;
        }
    const bool firstWhite = gameIndex % 2 == 0;
    Player*    players[2] = {firstWhite ? &first : &second, firstWhite ? &second : &first};
    int        faulty     = -1;
    if (started) {
        o = playGame(players, opening, baseMs, incMs, log, game, clocks);
        if (o.loser >= 0)
            faulty = (players[o.loser] == &first) ? 0 : 1;
    } else {
        o.result = "*", o.reason = "an engine did not start";
    }
    finish(first, &o);
    finish(second, &o);
    for (const std::string& d : dirs)
        if (!d.empty())
            removeTree(d);
    std::FILE* out = std::fopen(resultPath.c_str(), "w");
    if (!out)
        return 1;
    std::string clockText;
    for (long long c : clocks)
        clockText += (clockText.empty() ? "" : " ") + std::to_string(c);
    std::fprintf(out, "%s\t%s\t%d\t%s\t%s\t%zu\t%s\n", o.result.c_str(), o.reason.c_str(), faulty, o.fault.c_str(),
                 movesText(game).c_str(), opening.size(), clockText.c_str());
    std::fclose(out);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Summary

// The games one by one as they always were (score, Elo, its error bar as if the games were
// independent, LOS from wins and losses), then the pairs and the test on them.
std::string summaryText(const Player& first, const Player& second, const Tally& t, const Pairs& pairs,
                        double baseS, double incS, int openings, const std::string& sprtText,
                        const int faults[2][3]) {
    char         text[1280];
    const double s = t.score(), err = 1.96 * std::sqrt(t.variance() / std::max(1, t.games()));
    const double elo = eloOf(s), lo = eloOf(s - err), hi = eloOf(s + err);
    const double los =
        t.wins + t.losses ? 0.5 * (1 + std::erf((t.wins - t.losses) / std::sqrt(2.0 * (t.wins + t.losses)))) : 0.5;
    std::snprintf(text, sizeof text,
                  "%s against %s, %d games at %g s + %g s, %d openings: +%d =%d -%d (score %.1f/%d, %.1f%%); "
                  "Elo %+.1f +- %.1f (95%%: %+.1f to %+.1f), LOS %.1f%%; %s%s; faults of %s: illegal %d, time %d, "
                  "crashes %d; of %s: illegal %d, time %d, crashes %d",
                  first.name.c_str(), second.name.c_str(), t.games(), baseS, incS, openings, t.wins, t.draws,
                  t.losses, t.wins + t.draws / 2.0, t.games(), 100 * s, elo, (hi - lo) / 2, lo, hi, 100 * los,
                  pairsText(pairs).c_str(), sprtText.c_str(), first.name.c_str(), faults[0][0], faults[0][1],
                  faults[0][2], second.name.c_str(), faults[1][0], faults[1][1], faults[1][2]);
    return text;
}

// ---------------------------------------------------------------------------------------------
// PGN out

// Moves played by the engines carry the mover's clock after the move ({[%clk h:mm:ss.s]}).
std::string pgnGame(const std::string& white, const std::string& black, int round, const std::string& result,
                    const std::string& reason, const std::string& plies, int openingPlies,
                    const std::string& clockText, double baseS, double incS) {
    std::ostringstream out;
    char               tc[64];
    std::snprintf(tc, sizeof tc, "%g+%g", baseS, incS);
    out << "[Event \"frontend_match\"]\n[Site \"local\"]\n[Round \"" << round << "\"]\n[White \"" << white
        << "\"]\n[Black \"" << black << "\"]\n[Result \"" << result << "\"]\n[TimeControl \"" << tc
        << "\"]\n[Termination \"" << reason << "\"]\n\n";
    Game game;
    newGame(game);
    std::istringstream in(plies), clockWords(clockText);
    std::string        word, line;
    int                ply = 0;
    while (in >> word) {
        const Move m = findMove(game.board, word, false);
        if (m == NoMove)
            break;
        char san[32];
        moveToSan(san, m, game.board);
        if (char* eq = std::strchr(san, '='))
            eq[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(eq[1])));
        std::string item = (ply % 2 == 0 ? std::to_string(ply / 2 + 1) + ". " : "") + san;
        long long   ms   = 0;
        if (ply >= openingPlies && clockWords >> ms) {
            char comment[48];
            std::snprintf(comment, sizeof comment, " {[%%clk %lld:%02lld:%04.1f]}", ms / 3600000, ms / 60000 % 60,
                          ms % 60000 / 1000.0);
            item += comment;
        }
        if (line.size() + item.size() + 1 > 79) {
            out << line << "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + item;
        playMove(game, m);
        ply++;
    }
    if (line.size() + result.size() + 1 > 79) {
        out << line << "\n";
        line.clear();
    }
    line += (line.empty() ? "" : " ") + result;
    out << line << "\n\n";
    return out.str();
}

// Reads the openings file; answers the number of lines refused.
int readOpenings(const std::string& path, std::vector<std::vector<Move>>& openings) {
    std::ifstream in(path);
    std::string   line;
    int           refused = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        Game               game;
        std::vector<Move>  moves;
        std::istringstream words(line);
        std::string        word;
        bool               good = true;
        newGame(game);
        while (good && words >> word) {
            const Move m = findMove(game.board, word, false);
            if (m == NoMove) {
                good = false;
                break;
            }
            moves.push_back(m);
            playMove(game, m);
        }
        std::string reason;
        if (good && gameResult(game, reason).empty())
            openings.push_back(moves);
        else
            refused++;
    }
    return refused;
}

}  // namespace

int main(int argc, char** argv) {
    initTables();
    int         games = 2, concurrency = 1;
    double      base = 10, inc = 0.1;
    Player      first, second;
    std::string logPath, pgnPath, summaryPath, openingsPath;
    bool        sprt = false;
    Sprt        test;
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
        else if (a == "--pgn" && i + 1 < argc)
            pgnPath = argv[++i];
        else if (a == "--summary" && i + 1 < argc)
            summaryPath = argv[++i];
        else if (a == "--openings" && i + 1 < argc)
            openingsPath = argv[++i];
        else if (a == "--resign" && i + 2 < argc) {
            rules.resignMoves = std::atoi(argv[++i]);
            rules.resignScore = std::atoi(argv[++i]);
        } else if (a == "--draw" && i + 3 < argc) {
            rules.drawPly   = 2 * std::atoi(argv[++i]);
            rules.drawMoves = std::atoi(argv[++i]);
            rules.drawScore = std::atoi(argv[++i]);
        } else if (a == "--concurrency" && i + 1 < argc)
            concurrency = std::max(1, std::atoi(argv[++i]));
        else if (a == "--sprt" && i + 4 < argc) {
            sprt       = true;
            test.elo0  = std::atof(argv[++i]);
            test.elo1  = std::atof(argv[++i]);
            test.alpha = std::atof(argv[++i]);
            test.beta  = std::atof(argv[++i]);
        } else if (a == "--first" && parsePlayer(i, argc, argv, first))
            continue;
        else if (a == "--second" && parsePlayer(i, argc, argv, second))
            continue;
        else if (a == "--ponder")
            ponderOption = true;
        else if (a == "--option1" && i + 1 < argc)
            first.options.push_back(argv[++i]);
        else if (a == "--option2" && i + 1 < argc)
            second.options.push_back(argv[++i]);
        else if (a == "--name1" && i + 1 < argc)
            first.name = argv[++i];
        else if (a == "--name2" && i + 1 < argc)
            second.name = argv[++i];
        else {
            std::fprintf(stderr, "frontend_match: bad argument %s\n", a.c_str());
            return 2;
        }
    }
    for (Player* p : {&first, &second})
        for (const std::string& o : p->options)
            p->ponders = p->ponders || (ponderOption && !isXboard(*p) && o == "Ponder=true");
    if (first.command.empty() || second.command.empty()) {
        std::fprintf(stderr, "frontend_match: both --first and --second are needed\n");
        return 2;
    }
    if (first.name == second.name) {
        first.name += "-1";
        second.name += "-2";
    }
    std::FILE* log = logPath.empty() ? stdout : std::fopen(logPath.c_str(), "w");
    if (!log)
        log = stdout;
    std::vector<std::vector<Move>> openings;
    if (!openingsPath.empty()) {
        const int refused = readOpenings(openingsPath, openings);
        std::fprintf(log, "openings: %zu read from %s, %d lines refused\n", openings.size(), openingsPath.c_str(),
                     refused);
        if (openings.empty()) {
            std::fprintf(log, "no usable opening in %s\n", openingsPath.c_str());
            return 2;
        }
    }
    std::FILE* pgn = pgnPath.empty() ? nullptr : std::fopen(pgnPath.c_str(), "w");
    char       resultsDir[] = "/tmp/tarsier-results-XXXXXX";
    if (!mkdtemp(resultsDir)) {
        std::fprintf(stderr, "frontend_match: no temporary folder\n");
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    const long long baseMs = static_cast<long long>(base * 1000), incMs = static_cast<long long>(inc * 1000);

    Tally                 tally;
    Pairs                 pairs;
    int                   verdict = 0;  // the test's, from the first pair that decides it
    int                   faults[2][3] = {{0, 0, 0}, {0, 0, 0}};
    std::map<pid_t, int>  running;  // child process -> game index
    int                   next = 0, unfinished = 0;
    bool                  stop = false;
    std::string           sprtText;
    const std::vector<Move> noOpening;
    auto resultPath = [&](int g) { return std::string(resultsDir) + "/game-" + std::to_string(g); };
    while ((next < games && !stop) || !running.empty()) {
        while (!stop && next < games && static_cast<int>(running.size()) < concurrency) {
            const int g = next++;
            std::fflush(log);
            if (pgn)
                std::fflush(pgn);
            const pid_t pid = fork();
            if (pid == 0) {
                const std::vector<Move>& opening =
                    openings.empty() ? noOpening : openings[static_cast<std::size_t>(g / 2) % openings.size()];
                const int code = playOne(first, second, g, opening, baseMs, incMs, resultPath(g), log);
                std::fflush(log);
                _exit(code);
            }
            if (pid < 0) {
                std::fprintf(log, "could not start game %d\n", g + 1);
                stop = true;
                break;
            }
            running[pid] = g;
        }
        int         status = 0;
        const pid_t done   = waitpid(-1, &status, 0);
        if (done < 0)
            break;
        const auto it = running.find(done);
        if (it == running.end())
            continue;
        const int g = it->second;
        running.erase(it);
        std::ifstream in(resultPath(g));
        std::string   record;
        std::getline(in, record);
        std::remove(resultPath(g).c_str());
        std::vector<std::string> fields;
        std::istringstream       split(record);
        for (std::string f; std::getline(split, f, '\t');)
            fields.push_back(f);
        while (fields.size() < 7)
            fields.push_back("");
        const std::string& result = fields[0];
        const bool firstWhite = g % 2 == 0;
        const std::string white = firstWhite ? first.name : second.name, black = firstWhite ? second.name : first.name;
        if (result != "1-0" && result != "0-1" && result != "1/2-1/2") {
            unfinished++;
            std::fprintf(log, "game %d: %s (White) - %s (Black): not played {%s}\n", g + 1, white.c_str(),
                         black.c_str(), fields[1].c_str());
            if (unfinished > 2 * concurrency)
                stop = true;  // engines that cannot be started
            continue;
        }
        const int score = result == "1/2-1/2" ? 0 : ((result == "1-0") == firstWhite ? 1 : -1);
        (score > 0 ? tally.wins : score < 0 ? tally.losses : tally.draws)++;
        pairs.add(g, score + 1);
        const int faulty = std::atoi(fields[2].c_str());
        if (faulty == 0 || faulty == 1) {
            const std::string& fault = fields[3];
            faults[faulty][fault == "illegal" ? 0 : fault == "time" ? 1 : 2]++;
        }
        std::fprintf(log, "game %d: %s (White) - %s (Black): %s {%s}\n", g + 1, white.c_str(), black.c_str(),
                     result.c_str(), fields[1].c_str());
        if (pgn)
            std::fputs(pgnGame(white, black, g + 1, result, fields[1], fields[4], std::atoi(fields[5].c_str()),
                               fields[6], base, inc)
                           .c_str(),
                       pgn);
        // Games still running when the test decides are counted, but do not undo the decision.
        if (sprt) {
            const double llr = test.llr(pairs);
            if (verdict == 0)
                verdict = test.verdict(llr);
            sprtText = "; " + match::sprtText(test, llr, verdict);
            stop     = stop || verdict != 0;
        }
    }
    removeTree(resultsDir);
    const std::string summary = summaryText(first, second, tally, pairs, base, inc,
                                            static_cast<int>(openings.size()), sprtText, faults);
    std::fprintf(log, "%s\n", summary.c_str());
    if (log != stdout)
        std::fclose(log);
    if (pgn)
        std::fclose(pgn);
    if (!summaryPath.empty())
        if (std::FILE* out = std::fopen(summaryPath.c_str(), "a")) {
            std::fprintf(out, "%s\n", summary.c_str());
            std::fclose(out);
        }
    return faults[0][0] + faults[0][1] + faults[0][2] == 0 ? 0 : 1;
}
