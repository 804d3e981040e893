// UCI mode: the handshake and the handlers of the lines a UCI front-end sends that the word split
// cannot hold (position with its moves, go with its parameters, ucinewgame, setoption, debug);
// the command table reads them whole. STOP, QUIT and ISREADY are words of the table as well;
// the lines that come during a search are the poll's. Here too the info lines that carry every
// other text of the engine in UCI mode.
#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace {

// The UCI line last split; made on first use.
LineWords& uciLine() {
    static LineWords words;
    return words;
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

// The parameters of go; MATE N is searched to the depth of a mate in N.
enum GoLimit { WTime, BTime, WInc, BInc, MovesToGo, MoveTime, Depth, Nodes, Mate, GoLimits };
struct GoParameter {
    const char* name;
    GoLimit     limit;
    int         smallest;  // values below this are not a search limit
    bool        isClock;   // a clock setting: any of them sets increment and moves to go afresh
};
constexpr GoParameter goParameters[] = {
    {"WTIME", WTime, INT_MIN, true},
    {"BTIME", BTime, INT_MIN, true},
    {"WINC", WInc, INT_MIN, true},
    {"BINC", BInc, INT_MIN, true},
    {"MOVESTOGO", MovesToGo, INT_MIN, true},
    {"MOVETIME", MoveTime, 1, false},
    {"DEPTH", Depth, 1, false},
    {"NODES", Nodes, 1, false},
    {"MATE", Mate, 1, false},
};

const GoParameter* goParameterNamed(const char* word) {
    for (const GoParameter& parameter : goParameters)
        if (sameWord(word, parameter.name))
            return &parameter;
    return nullptr;
}

// A word of go itself, which ends a searchmoves list.
bool isGoWord(const char* word) {
    return goParameterNamed(word) || sameWord(word, "INFINITE") || sameWord(word, "PONDER") ||
           sameWord(word, "SEARCHMOVES");
}

constexpr int MegabyteLog2 = 10;  // the HASH size is 2^n kilobytes

// Whether the front-end lets the engine ponder; it sends go ponder itself, so this changes no
// search of the engine.
bool uciPonderOption = false;

// UCI_LimitStrength on: UCI_Elo chooses both sides' skill, and the skills the Skill option (or
// the configuration) gave wait for it to go off.
bool uciLimitStrength  = false;
int  uciElo            = UciEloMax;
int  unlimitedSkill[2] = {10, 10};

// The measured levels fall in three steps (tools/results/skill-10s.txt): 1-4 about 310 below
// level 10, 5-8 about 118 below, 9-10 about 11 below. An Elo falls to the step whose figure is
// nearest, the midpoints between the figures being the bounds, and within its step onto the
// step's levels spread evenly over its span: the level never falls as the Elo rises, and the
// range's ends are levels 1 and 10.
struct SkillStep {
    int fromElo;
    int firstLevel, lastLevel;
};
constexpr SkillStep skillSteps[] = {{UciEloMin, 1, 4}, {1786, 5, 8}, {1936, 9, 10}};

void useEloSkill() {
    whiteSkill = blackSkill = skillForElo(uciElo);
    std::printf("info string UCI_Elo %d plays at Skill %d\n", uciElo, whiteSkill);
}

// A spin's value: a whole number within its range, else the front-end is told and the option
// keeps its value.
bool spinValue(const char* option, const char* value, int smallest, int largest, int current,
               int& number) {
    if (isNumber(value)) {
        const long long n = std::strtoll(value, nullptr, 10);
        if (n >= smallest && n <= largest) {
            number = static_cast<int>(n);
            return true;
        }
    }
    std::printf("info string %s must be a whole number from %d to %d, not %s: it stays %d\n",
                option, smallest, largest, value, current);
    return false;
}

// The last position line set no position (its FEN was refused, or it had none): until a
// position line sets one, a go has nothing to search, and a move for the position before
// would be one the front-end's game may not allow.
bool positionMissing = false;

// A go with nothing to search answers the null move; one that searches until told waits for
// that as its search would, with the same rules for the lines that come meanwhile.
int answerWithoutPosition(bool untilTold, bool ponderSearch) {
    std::printf("info string No position to search: the last position line was refused\n");
    if (untilTold) {
        SearchLimits limits = limitsOfSettings();
        limits.infinite     = true;
        limits.ponder       = ponderSearch;
        waitWithoutSearch(limits);
    }
    std::printf("bestmove 0000\n");
    return CommandDone;
}

// The text written by the engine while info lines are on, line by line: a line that is blank
// is dropped, one that is an info line already goes out as it is, any other as an info
// string. A line goes out as it is written once its start tells which; the real standard
// output is unbuffered, so nothing waits.
struct InfoLines {
    std::FILE*  output  = nullptr;  // the real standard output while info lines are on
    std::FILE*  stream  = nullptr;  // what standard output is meanwhile
    int         nesting = 0;
    std::string head;             // the start of a line not yet known to be blank or info
    bool        started = false;  // the current line has gone out
};
InfoLines infoLines;

constexpr std::size_t InfoWordLength = 5;  // "info "

void startInfoLine() {
    if (infoLines.head.compare(0, InfoWordLength, "info ") != 0)
        std::fputs("info string ", infoLines.output);
    std::fputs(infoLines.head.c_str(), infoLines.output);
    infoLines.head.clear();
    infoLines.started = true;
}

bool blank(const std::string& text) {
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

ssize_t writeInfoLines(void*, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; i++) {
        const char c = data[i];
        if (c == '\n') {
            if (!infoLines.started && !blank(infoLines.head))
                startInfoLine();
            if (infoLines.started)
                std::fputc('\n', infoLines.output);
            infoLines.head.clear();
            infoLines.started = false;
        } else if (infoLines.started) {
            std::fputc(c, infoLines.output);
        } else {
            infoLines.head += c;
            if (infoLines.head.size() >= InfoWordLength && !blank(infoLines.head))
                startInfoLine();
        }
    }
    std::fflush(infoLines.output);
    return static_cast<ssize_t>(size);
}

}  // namespace

void beginInfoLines() {
    if (infoLines.nesting++ > 0 || !uciMode)
        return;
    if (!infoLines.stream) {
        infoLines.stream = fopencookie(nullptr, "w", {nullptr, writeInfoLines, nullptr, nullptr});
        if (!infoLines.stream)
            return;
        std::setvbuf(infoLines.stream, nullptr, _IONBF, 0);
    }
    std::fflush(stdout);
    infoLines.output = stdout;
    stdout           = infoLines.stream;
}

void endInfoLines() {
    if (--infoLines.nesting > 0 || !infoLines.output)
        return;
    // A text left without its newline still ends its line, so the next reply has one of its own.
    if (!infoLines.started && !blank(infoLines.head))
        startInfoLine();
    if (infoLines.started)
        std::fputc('\n', infoLines.output);
    infoLines.head.clear();
    infoLines.started = false;
    stdout            = infoLines.output;
    infoLines.output  = nullptr;
}

// The legal moves of the list are played up to the first that is not (as the engines most
// front-ends are used with do), and the front-end is told where the list was cut. A FEN the
// reader refuses leaves no position at all.
int setUciPosition() {
    const std::vector<char*>& w             = uciLine().words;
    std::size_t               next          = 1;
    char                      fen[LineSize] = "";
    if (w.size() >= 2 && std::strcmp(w[1], "startpos") == 0) {
        next = 2;
    } else {
        // "fen" and up to six fields, or the FEN fields straight after the command word; only
        // the four position fields are read.
        if (w.size() >= 2 && std::strcmp(w[1], "fen") == 0)
            next = 2;
        std::size_t used = 0;
        for (; next < w.size() && std::strcmp(w[next], "moves") != 0 && used < 6; next++, used++)
            if (used < 4)
                std::snprintf(fen + std::strlen(fen), sizeof fen - std::strlen(fen), "%s%s",
                              used ? " " : "", w[next]);
        if (used == 0) {
            std::printf("info string No position in the position line: none is set\n");
            positionMissing = true;
            return CommandDone;
        }
    }
    while (next < w.size() && std::strcmp(w[next], "moves") != 0)
        next++;  // words before the move list are not read

    if (fen[0]) {
        if (!setGamePosition(fen)) {  // the FEN reader has said why on standard error
            std::printf("info string Illegal FEN, no position is set: %s\n", fen);
            positionMissing = true;
            return CommandDone;
        }
    } else {
        resetBoard(gameBoard);
        clearGameHistory();
    }
    positionMissing = false;
    for (std::size_t i = next + 1; i < w.size(); i++) {
        // A record that is full starts again from the position reached: the position is what
        // the search needs, and repetitions that old hardly matter.
        if (gameHistory.ply >= MaxRecordedPly)
            clearGameHistory();
        const Move move = parseMove(w[i], 0, gameBoard);
        if (move == NoMove) {
            std::printf(
                "info string Illegal move %s: the %d moves before it are played, the rest "
                "is not\n",
                w[i], static_cast<int>(i - next - 1));
            break;
        }
        recordPly(move);
    }
    return CommandDone;
}

int skillForElo(int elo) {
    elo                 = std::min(std::max(elo, UciEloMin), UciEloMax);
    const int stepCount = static_cast<int>(sizeof skillSteps / sizeof skillSteps[0]);
    int       step      = stepCount - 1;
    while (step > 0 && elo < skillSteps[step].fromElo)
        step--;
    const SkillStep& s    = skillSteps[step];
    const int        to   = step + 1 < stepCount ? skillSteps[step + 1].fromElo : UciEloMax + 1;
    const int        span = s.lastLevel - s.firstLevel + 1;
    return s.firstLevel + (elo - s.fromElo) * span / (to - s.fromElo);
}

// Asks for the one search a go sets the limits of. Every go is answered by a search, so a
// front-end always gets its one bestmove: unknown words are passed over, and a parameter
// without a number, or with one below the smallest search, counts as not given. The clocks
// stay set for later searches, as XBoard's TIME and OTIM do.
int startUciSearch() {
    const std::vector<char*>& w = uciLine().words;
    struct Limit {
        int  value;
        bool given;
    } limits[GoLimits] = {};
    bool infinite = false, anyClock = false, ponderSearch = false;
    Move searchMoves[MaxMoves];
    int  searchMoveCount = 0;

    // The searchmoves words the position refuses, and those of a move listed before.
    bool                     searchMovesGiven = false;
    std::vector<const char*> refusedMoves, repeatedMoves;
    for (std::size_t i = 1; i < w.size(); i++) {
        if (sameWord(w[i], "INFINITE")) {
            infinite = true;
            continue;
        }
        if (sameWord(w[i], "PONDER")) {
            ponderSearch = true;
            continue;
        }
        if (sameWord(w[i], "SEARCHMOVES")) {
            // The moves run to the next word of go; those the position refuses are named later.
            searchMovesGiven = true;
            for (; i + 1 < w.size() && !isGoWord(w[i + 1]); i++) {
                const Move m = parseMove(w[i + 1], 0, gameBoard);
                if (m == NoMove)
                    refusedMoves.push_back(w[i + 1]);
                else if (std::find(searchMoves, searchMoves + searchMoveCount, m) !=
                         searchMoves + searchMoveCount)
                    repeatedMoves.push_back(w[i + 1]);
                else if (searchMoveCount < MaxMoves)
                    searchMoves[searchMoveCount++] = m;
            }
            continue;
        }
        const GoParameter* p = goParameterNamed(w[i]);
        if (!p || i + 1 >= w.size() || !isNumber(w[i + 1]))
            continue;  // a word of no parameter, or a parameter whose number is missing
        const int value = readNumber(w[++i]);
        if (value < p->smallest)
            continue;
        limits[p->limit] = {value, true};
        anyClock         = anyClock || p->isClock;
    }
    if (positionMissing)
        return answerWithoutPosition(infinite || ponderSearch, ponderSearch);
    for (const char* move : refusedMoves)
        std::printf("info string Illegal move %s in searchmoves: not searched\n", move);
    for (const char* move : repeatedMoves)
        std::printf("info string Move %s repeated in searchmoves: searched once\n", move);
    if (searchMovesGiven && searchMoveCount == 0)
        std::printf("info string No legal move in searchmoves: every move is searched\n");

    const int    us      = gameBoard.side;
    const Limit& ownTime = limits[us == White ? WTime : BTime];
    const Limit& oppTime = limits[us == White ? BTime : WTime];
    const Limit& ownInc  = limits[us == White ? WInc : BInc];
    if (ownTime.given)
        engineClock = ownTime.value / 10;
    if (oppTime.given)
        opponentClock = oppTime.value / 10;
    if (anyClock) {
        levelIncrement = ownInc.given && ownInc.value > 0 ? ownInc.value / 1000.0f : 0.0f;
        // The clock counts the moves left from the moves per control and the moves played: a
        // control ending movestogo moves from here gives exactly that count.
        const int toGo = limits[MovesToGo].value;
        levelMoves     = limits[MovesToGo].given && toGo > 0
                             ? (toGo < MaxGameMoves ? toGo : MaxGameMoves) + gameHistory.ply / 2
                             : 0;
    }
    // The clock's last-second guard must not cut a fixed time short.
    if (limits[MoveTime].given && !ownTime.given)
        engineClock = opponentClock = limits[MoveTime].value / 10 + 200;

    SearchLimits search = limitsOfSettings();
    if (limits[MoveTime].given)
        search.moveTime = limits[MoveTime].value / 1000.0f;
    search.depth = limits[Depth].value;  // 0 where not given
    search.mate  = limits[Mate].value;
    search.nodes = limits[Nodes].value;
    // Searched until stop (or, pondering, ponderhit).
    search.infinite = search.infinite || infinite || ponderSearch;
    search.ponder   = ponderSearch;
    std::copy(searchMoves, searchMoves + searchMoveCount, search.searchMoves);
    search.searchMoveCount = searchMoveCount;
    requestSearch(search);
    return CommandThink;
}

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
    chooseSearchOutput();
    std::signal(SIGINT, SIG_IGN);
    forceMode            = 1;
    computerPlays[White] = computerPlays[Black] = 0;
    postEnabled                                 = 1;  // a front-end shows the search as it goes
    std::printf("id name %s v%s\n", EngineName, EngineVersion);
    std::printf("id author Quelbrin\n");
    // The defaults are the settings in force (the configuration file's).
    std::printf("option name Hash type spin default %d min 1 max %d\n",
                hashSizeLog2 >= MegabyteLog2 ? 1 << (hashSizeLog2 - MegabyteLog2) : 1,
                1 << (MaxHashSizeLog2 - MegabyteLog2));
    std::printf("option name Threads type spin default %d min 1 max %d\n", searchThreads,
                maxSearchThreads());
    std::printf("option name Ponder type check default %s\n", uciPonderOption ? "true" : "false");
    std::printf("option name OwnBook type check default %s\n", bookEnabled ? "true" : "false");
    std::printf("option name Clear Hash type button\n");
    std::printf("option name Skill type spin default %d min 1 max 10\n", whiteSkill);
    std::printf("option name MultiPV type spin default %d min 1 max %d\n", multiPvLines,
                MaxMultiPv);
    std::printf("option name Personality type string default %s\n", personalityFile);
    std::printf("option name Move Overhead type spin default %d min 0 max %d\n", moveOverhead,
                MaxMoveOverhead);
    std::printf("option name UCI_LimitStrength type check default %s\n",
                uciLimitStrength ? "true" : "false");
    std::printf("option name UCI_Elo type spin default %d min %d max %d\n", uciElo, UciEloMin,
                UciEloMax);
    allocTransTable();  // the front-end waits for uciok; its first go need not
    std::printf("uciok\n");
}

// In UCI mode, where the handlers run, the words are split at any white space.
const char* splitUciLine(const char* text) {
    LineWords& split = uciLine();
    splitWords(text, split);
    return split.words.empty() ? "" : split.words[0];
}

int startUciGame() {
    resetBoard(gameBoard);
    clearGameHistory();
    positionMissing = false;
    clearTransTable();
    return CommandDone;
}

// debug, on or off: the engine has nothing more to say in either.
int acceptUciDebug() {
    const std::vector<char*>& w = uciLine().words;
    if (w.size() > 2 || (w.size() == 2 && !sameWord(w[1], "ON") && !sameWord(w[1], "OFF")))
        std::printf("info string debug takes on or off\n");
    return CommandDone;
}

// setoption name NAME [value VALUE]: the name and the value may hold blanks. An unknown name
// or a value out of range is reported as an info string and changes nothing.
int acceptUciOption() {
    const std::vector<char*>& w              = uciLine().words;
    char                      name[LineSize] = "", value[LineSize] = "";
    char*                     into = nullptr;
    for (std::size_t i = 1; i < w.size(); i++) {
        if (into != value && sameWord(w[i], "NAME")) {
            into = name;
            continue;
        }
        if (into == name && sameWord(w[i], "VALUE")) {
            into = value;
            continue;
        }
        if (into)
            std::snprintf(into + std::strlen(into), LineSize - std::strlen(into), "%s%s",
                          into[0] ? " " : "", w[i]);
    }
    const bool yes = sameWord(value, "TRUE"), no = sameWord(value, "FALSE");
    // A spin's number is the value's first word.
    const int number = std::isdigit(static_cast<unsigned char>(value[0])) ? readNumber(value) : 0;
    if (sameWord(name, "HASH") && number >= 1) {
        hashSizeLog2 = hashSizeLog2Within(number);
        resizeTransTable();
    } else if (sameWord(name, "THREADS")) {
        // A front-end sets options between searches; a line that comes during one waits for
        // its end, so a search always keeps the threads it began with.
        if (const int n = threadCountOf(value))
            searchThreads = n;
        else
            std::printf("info string Threads takes 1 to %d, not '%s': still %d\n",
                        maxSearchThreads(), value, searchThreads);
    } else if (sameWord(name, "CLEAR HASH")) {
        clearTransTable();
    } else if (sameWord(name, "OWNBOOK") && (yes || no)) {
        bookEnabled = yes;
    } else if (sameWord(name, "PONDER") && (yes || no)) {
        uciPonderOption = yes;
    } else if (sameWord(name, "SKILL") && number >= 1 && number <= 10) {
        if (uciLimitStrength) {
            unlimitedSkill[White] = unlimitedSkill[Black] = number;
            std::printf("info string Skill %d applies once UCI_LimitStrength is false\n", number);
        } else {
            whiteSkill = blackSkill = number;
        }
    } else if (sameWord(name, "MOVE OVERHEAD")) {
        spinValue("Move Overhead", value, 0, MaxMoveOverhead, moveOverhead, moveOverhead);
    } else if (sameWord(name, "UCI_LIMITSTRENGTH") && (yes || no)) {
        if (yes && !uciLimitStrength) {
            unlimitedSkill[White] = whiteSkill;
            unlimitedSkill[Black] = blackSkill;
        } else if (no && uciLimitStrength) {
            whiteSkill = unlimitedSkill[White];
            blackSkill = unlimitedSkill[Black];
        }
        uciLimitStrength = yes;
        if (uciLimitStrength)
            useEloSkill();
    } else if (sameWord(name, "UCI_ELO")) {
        if (spinValue("UCI_Elo", value, UciEloMin, UciEloMax, uciElo, uciElo) && uciLimitStrength)
            useEloSkill();
    } else if (sameWord(name, "MULTIPV") && isNumber(value) && number >= 1 &&
               number <= MaxMultiPv) {
        multiPvLines = number;
    } else if (sameWord(name, "PERSONALITY") && value[0]) {
        // As at start-up: the defaults, then the file, and every table built from them; the
        // stored scores were made by the old parameters. A file refused changes nothing.
        beginInfoLines();
        const bool switched = switchPersonality(value);
        endInfoLines();
        if (switched) {
            initEval();
            initCaptureValues();
            clearTransTable();
        }
    } else {
        std::printf("info string Unknown option or value: %s%s%s\n", name, value[0] ? " = " : "",
                    value);
    }
    return CommandDone;
}
