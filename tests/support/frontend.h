// A scripted front-end: runs an engine as a child process, speaks to it over pipes, and keeps
// its own record of the game to judge every move the engine sends. Used by the protocol game
// tests (tarsier against a random mover) and by the match runner (tarsier against other
// engines). Header-only so that both link it without a library of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"

namespace frontend {

// ---------------------------------------------------------------------------------------------
// The engine process

struct Engine {
    pid_t       pid      = -1;
    int         toEngine = -1, fromEngine = -1;
    std::string pending;  // read but not yet split into lines
    std::string log;      // everything said both ways, for failure reports
    bool        ended = false;
};

inline long long nowMillis() {
    timeval t;
    gettimeofday(&t, nullptr);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000;
}

// Starts argv[0] (searched in PATH when it holds no slash) in workDir, its standard error
// going to errPath.
inline bool startEngine(Engine& e, const std::vector<std::string>& argv, const std::string& workDir,
                        const std::string& errPath = "/dev/null") {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return false;
    signal(SIGPIPE, SIG_IGN);  // an engine that dies must not take the front-end with it
    e.pid = fork();
    if (e.pid < 0)
        return false;
    if (e.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0)
            dup2(err, 2);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    e.toEngine   = in[1];
    e.fromEngine = out[0];
    e.pending.clear();
    e.log.clear();
    e.ended = false;
    return true;
}

inline void sendLine(Engine& e, const std::string& line) {
    e.log += "> " + line + "\n";
    const std::string text = line + "\n";
    std::size_t       sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(e.toEngine, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// The next line the engine prints, waiting at most timeoutMs; false on timeout or when the
// engine has closed its output.
inline bool readLine(Engine& e, std::string& line, int timeoutMs) {
    const long long deadline = nowMillis() + timeoutMs;
    for (;;) {
        const std::size_t newline = e.pending.find('\n');
        if (newline != std::string::npos) {
            line = e.pending.substr(0, newline);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            e.pending.erase(0, newline + 1);
            e.log += "< " + line + "\n";
            return true;
        }
        if (e.ended)
            return false;
        const long long left = deadline - nowMillis();
        if (left <= 0)
            return false;
        pollfd    p     = {e.fromEngine, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char          chunk[4096];
        const ssize_t n = read(e.fromEngine, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            e.ended = true;
            continue;
        }
        e.pending.append(chunk, static_cast<std::size_t>(n));
    }
}

// Reads lines until one starts with prefix; false on timeout or end of output.
inline bool readUntil(Engine& e, const std::string& prefix, std::string& line, int timeoutMs) {
    const long long deadline = nowMillis() + timeoutMs;
    for (;;) {
        const long long left = deadline - nowMillis();
        if (left <= 0 || !readLine(e, line, static_cast<int>(left)))
            return false;
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
}

// The exit status once the engine has ended within timeoutMs, else -1 (and it is killed).
// Everything the engine answers to a line, up to the readyok of an isready sent after it, into
// text; false when no readyok came.
inline bool answerUpToReady(Engine& e, const std::string& sent, std::string& text) {
    sendLine(e, sent);
    sendLine(e, "isready");
    std::string line;
    text.clear();
    while (readLine(e, line, 20000) && line != "readyok")
        text += line + "\n";
    return line == "readyok";
}

inline int waitForExit(Engine& e, int timeoutMs) {
    if (e.pid <= 0)
        return -1;
    close(e.toEngine);
    const long long deadline = nowMillis() + timeoutMs;
    int             status   = 0;
    for (;;) {
        const pid_t done = waitpid(e.pid, &status, WNOHANG);
        if (done == e.pid)
            break;
        if (nowMillis() > deadline) {
            kill(e.pid, SIGKILL);
            waitpid(e.pid, &status, 0);
            close(e.fromEngine);
            e.pid = -1;
            return -1;
        }
        usleep(10000);
    }
    close(e.fromEngine);
    e.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline void killEngine(Engine& e) {
    if (e.pid > 0) {
        kill(e.pid, SIGKILL);
        waitpid(e.pid, nullptr, 0);
        close(e.toEngine);
        close(e.fromEngine);
        e.pid = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// The front-end's own game record

struct Game {
    Board                    board;
    std::vector<Move>        moves;
    std::vector<UndoInfo>    undo;
    std::vector<std::string> keys;       // position keys after each ply, the start first
    std::vector<int>         halfmoves;  // plies since a capture or pawn move, per position
    std::string              startFen;   // empty for the initial position
};

// Placement, side, castling and en-passant square: what makes positions the same.
inline std::string positionKey(const Board& b) {
    char fen[FenBufferSize];
    boardToFen(b, fen);
    return fen;
}

inline void newGame(Game& g, const char* fen = nullptr) {
    resetBoard(g.board);
    g.startFen.clear();
    if (fen && parseFen(g.board, fen))
        g.startFen = fen;
    g.moves.clear();
    g.undo.clear();
    g.keys      = {positionKey(g.board)};
    g.halfmoves = {0};
}

inline std::vector<Move> legalMoves(const Board& board) {
    Board             b = board;
    Move              list[MaxMoves];
    const Move*       end = generateMoves(b, b.side, list);
    std::vector<Move> legal;
    for (const Move* m = list; m != end; m++) {
        if (moveIsCastling(*m) && !castlingIsLegal(b, *m))
            continue;
        UndoInfo undo;
        makeMove(b, *m, undo);
        if (inCheck(b, opposite(b.side)) == NoCheck)
            legal.push_back(*m);
        unmakeMove(b, *m, undo);
    }
    return legal;
}

// Coordinates as UCI writes them: castling as the king's move, promotion in lower case.
inline std::string coordinateText(Move m) {
    std::string s;
    s += static_cast<char>('a' + fileOf(moveFrom(m)));
    s += static_cast<char>('0' + rankOf(moveFrom(m)));
    s += static_cast<char>('a' + fileOf(moveTo(m)));
    s += static_cast<char>('0' + rankOf(moveTo(m)));
    if (movePromotion(m))
        s += " qrnb"[movePromotion(m)];
    return s;
}

// The legal move the text names, or NoMove. XBoard engines may write castling as O-O / O-O-O;
// UCI allows the coordinate form only.
inline Move findMove(const Board& board, const std::string& text, bool allowCastlingWords) {
    for (Move m : legalMoves(board)) {
        if (coordinateText(m) == text)
            return m;
        if (allowCastlingWords && moveIsCastling(m) &&
            text == (moveTo(m) > moveFrom(m) ? "O-O" : "O-O-O"))
            return m;
    }
    return NoMove;
}

inline void playMove(Game& g, Move m) {
    const bool pawn    = std::abs(g.board.squares[moveFrom(m)]) == Pawn;
    const bool capture = g.board.squares[moveTo(m)] != Empty || moveIsEnPassant(m);
    UndoInfo   undo;
    makeMove(g.board, m, undo);
    g.moves.push_back(m);
    g.undo.push_back(undo);
    g.keys.push_back(positionKey(g.board));
    g.halfmoves.push_back(pawn || capture ? 0 : g.halfmoves.back() + 1);
}

inline bool takeBack(Game& g) {
    if (g.moves.empty())
        return false;
    unmakeMove(g.board, g.moves.back(), g.undo.back());
    g.moves.pop_back();
    g.undo.pop_back();
    g.keys.pop_back();
    g.halfmoves.pop_back();
    return true;
}

inline std::string movesText(const Game& g) {
    std::string s;
    for (Move m : g.moves)
        s += (s.empty() ? "" : " ") + coordinateText(m);
    return s;
}

// Neither side can mate: bare kings, or one minor piece against a bare king.
inline bool lackOfForce(const Board& b) {
    int minors = 0;
    for (int sq = 0; sq < 64; sq++) {
        const int p = std::abs(b.squares[sq]);
        if (p == Pawn || p == Rook || p == Queen)
            return false;
        if (p == Knight || p == Bishop)
            minors++;
    }
    return minors <= 1;
}

// The result text ("1-0", "0-1", "1/2-1/2") and why, or "" while the game goes on.
inline std::string gameResult(const Game& g, std::string& reason) {
    if (legalMoves(g.board).empty()) {
        if (inCheck(g.board, g.board.side) != NoCheck) {
            reason = g.board.side == White ? "Black mates" : "White mates";
            return g.board.side == White ? "0-1" : "1-0";
        }
        reason = "Stalemate";
        return "1/2-1/2";
    }
    if (lackOfForce(g.board)) {
        reason = "Insufficient material";
        return "1/2-1/2";
    }
    if (g.halfmoves.back() >= 100) {
        reason = "Fifty move rule";
        return "1/2-1/2";
    }
    // Only the positions since the last capture or pawn move can repeat.
    const std::size_t last   = g.keys.size() - 1,
                      window = static_cast<std::size_t>(g.halfmoves.back());
    int seen                 = 0;
    for (std::size_t k = 0; k <= window && k <= last; k++)
        if (g.keys[last - k] == g.keys[last])
            seen++;
    if (seen >= 3) {
        reason = "Threefold repetition";
        return "1/2-1/2";
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// A working folder holding the files the engine reads at start-up

inline std::string makeWorkDir(const std::string& dataDir) {
    char pattern[] = "/tmp/tarsier-frontend-XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    const std::string dir = pattern;
    for (const char* name : {"default.per", "tarsier.cfg"}) {
        std::FILE* in = std::fopen((dataDir + "/" + name).c_str(), "rb");
        if (!in)
            continue;
        std::FILE*  out = std::fopen((dir + "/" + name).c_str(), "wb");
        char        buffer[4096];
        std::size_t n;
        while (out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, out);
        if (out)
            std::fclose(out);
        std::fclose(in);
    }
    return dir;
}

inline void removeWorkDir(const std::string& dir) {
    for (const char* name : {"default.per", "tarsier.cfg", "engine.err"})
        std::remove((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

}  // namespace frontend
