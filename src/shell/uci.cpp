// UCI mode: the handshake and the lines a UCI front-end sends that the word table cannot hold
// (position with its moves, go with its parameters, ucinewgame, setoption). STOP, QUIT and
// ISREADY are words of the command table; ISREADY during a search is answered by the poll.
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/shell.h"

namespace {

// The tokens of a line, split at blanks and tabs (front-ends may send either); they point
// into `storage`.
struct Tokens {
    char               storage[LineSize];
    std::vector<char*> words;
};

void splitTokens(const char* line, Tokens& t) {
    std::snprintf(t.storage, sizeof t.storage, "%s", line);
    t.words.clear();
    for (char* p = t.storage; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            *p++ = '\0';
        if (!*p)
            break;
        t.words.push_back(p);
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            p++;
    }
}

bool sameWord(const char* text, const char* upperWord) {
    for (; *text && *upperWord; text++, upperWord++)
        if (std::toupper(static_cast<unsigned char>(*text)) != *upperWord)
            return false;
    return *text == '\0' && *upperWord == '\0';
}

// A decimal number with an optional sign and nothing else.
bool isNumber(const char* text) {
    if (*text == '+' || *text == '-')
        text++;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    while (std::isdigit(static_cast<unsigned char>(*text)))
        text++;
    return *text == '\0';
}

// The position and its moves are set up in full or not at all.
int setUciPosition(const Tokens& t) {
    const std::vector<char*>& w = t.words;
    if (w.size() < 2) {
        reportError(ErrorIllegalInput);
        return CommandDone;
    }
    std::size_t next = 1;
    char        fen[LineSize] = "";
    if (std::strcmp(w[1], "startpos") == 0) {
        next = 2;
    } else {
        // "fen" and up to six fields, or the FEN fields straight after the command word; only
        // the four position fields are read.
        if (std::strcmp(w[1], "fen") == 0)
            next = 2;
        std::size_t used = 0;
        for (; next < w.size() && std::strcmp(w[next], "moves") != 0 && used < 6; next++, used++)
            if (used < 4)
                std::snprintf(fen + std::strlen(fen), sizeof fen - std::strlen(fen), "%s%s",
                              used ? " " : "", w[next]);
        if (used == 0) {
            reportError(ErrorIllegalInput);
            return CommandDone;
        }
    }
    while (next < w.size() && std::strcmp(w[next], "moves") != 0)
        next++;  // words before the move list are not read

    static GameHistory savedHistory;
    const Board        savedBoard = gameBoard;
    savedHistory                  = gameHistory;
    if (fen[0]) {
        if (!setGamePosition(fen))
            return CommandDone;  // the FEN reader has said why
    } else {
        resetBoard(gameBoard);
        clearGameHistory();
    }
    for (std::size_t i = next + 1; i < w.size(); i++) {
        const Move move = gameHistory.ply < MaxRecordedPly ? parseMove(w[i], 0, gameBoard) : NoMove;
        if (move == NoMove) {
            if (gameHistory.ply >= MaxRecordedPly)
                std::printf("Error - Already On Last Move!\n");
            else
                reportError(ErrorIllegalMove);
            gameBoard   = savedBoard;
            gameHistory = savedHistory;
            return CommandDone;
        }
        recordPly(move);
    }
    return CommandDone;
}

// Sets the limits of the one search a go asks for. Every go is answered by a search, so a
// front-end always gets its one bestmove: unknown words are passed over, and a parameter
// without a number, or with one below the smallest search, counts as not given.
int startUciSearch(const Tokens& t) {
    const std::vector<char*>& w = t.words;
    struct Parameter {
        const char* name;
        int         smallest;  // values below this are not a search limit
        int         value;
        bool        given;
    } params[] = {{"WTIME", INT_MIN, 0, false}, {"BTIME", INT_MIN, 0, false},
                  {"WINC", INT_MIN, 0, false},  {"BINC", INT_MIN, 0, false},
                  {"MOVESTOGO", INT_MIN, 0, false}, {"MOVETIME", 1, 0, false},
                  {"DEPTH", 1, 0, false},       {"NODES", 1, 0, false},
                  {"MATE", 1, 0, false}};
    enum { WTime, BTime, WInc, BInc, MovesToGo, MoveTime, Depth };
    bool infinite = false, anyClock = false;
    for (std::size_t i = 1; i < w.size(); i++) {
        if (sameWord(w[i], "INFINITE")) {
            infinite = true;
            continue;
        }
        if (sameWord(w[i], "PONDER"))
            continue;  // no ponder option is announced: searched as a normal move
        if (sameWord(w[i], "SEARCHMOVES")) {
            while (i + 1 < w.size() && parseMove(w[i + 1], 0, gameBoard) != NoMove)
                i++;  // not restricted: the search looks at every move
            continue;
        }
        Parameter* p = nullptr;
        for (Parameter& q : params)
            if (sameWord(w[i], q.name))
                p = &q;
        if (!p || i + 1 >= w.size() || !isNumber(w[i + 1]))
            continue;  // a word of no parameter, or a parameter whose number is missing
        const int value = readNumber(w[++i]);
        if (value < p->smallest)
            continue;
        p->value = value;
        p->given = true;
        anyClock = anyClock || p <= &params[MovesToGo];
    }

    const int us = gameBoard.side;
    const Parameter& ownTime = params[us == White ? WTime : BTime];
    const Parameter& oppTime = params[us == White ? BTime : WTime];
    const Parameter& ownInc  = params[us == White ? WInc : BInc];
    if (ownTime.given)
        engineClock = ownTime.value / 10;
    if (oppTime.given)
        opponentClock = oppTime.value / 10;
    if (anyClock) {
        levelIncrement = ownInc.given && ownInc.value > 0 ? ownInc.value / 1000.0f : 0.0f;
        // The clock counts the moves left from the moves per control and the moves played: a
        // control ending movestogo moves from here gives exactly that count.
        const int toGo = params[MovesToGo].value;
        levelMoves     = params[MovesToGo].given && toGo > 0
                             ? (toGo < MaxGameMoves ? toGo : MaxGameMoves) + gameHistory.ply / 2
                             : 0;
    }
    if (params[MoveTime].given) {
        fixedMoveTime = params[MoveTime].value / 1000.0f;
        if (!ownTime.given)  // the clock's last-second guard must not cut the fixed time short
            engineClock = opponentClock = params[MoveTime].value / 10 + 200;
    }
    if (params[Depth].given)
        fixedDepth = params[Depth].value < MaxSearchPly ? params[Depth].value : MaxSearchPly;
    if (infinite)
        analyzeMode = 1;  // searches until stop
    return CommandThink;
}

}  // namespace

void enterUciMode() {
    // The console prompt is still open on its line: the reply must start on a line of its own.
    if (!protocolMode)
        std::printf("\n");
    defaultDepth        = 2;
    protocolMode        = 1;
    protocolMoveReading = 1;
    uciMode             = 1;
    searchTime          = 0;
    clockRunning        = 0;
    std::signal(SIGINT, SIG_IGN);
    forceMode            = 1;
    computerPlays[White] = computerPlays[Black] = 0;
    postEnabled                                 = 0;
    std::printf("id name Tarsier v2.4a QV\n");
    std::printf("id author Quelbrin\n");
    std::printf("uciok\n");
}

int executeUciLine(const char* line) {
    static Tokens t;
    splitTokens(line, t);
    if (t.words.empty())
        return -2;
    const char* word = t.words[0];
    if (sameWord(word, "POSITION"))
        return setUciPosition(t);
    if (sameWord(word, "GO"))
        return startUciSearch(t);
    if (sameWord(word, "UCINEWGAME")) {
        resetBoard(gameBoard);
        clearGameHistory();
        freeTransTable();
        return CommandDone;
    }
    if (sameWord(word, "SETOPTION"))
        return CommandDone;  // no options: accepted and ignored
    return -2;
}
