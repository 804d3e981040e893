// The command interpreter: one table of console, XBoard and UCI words, compared in a fixed
// order; a line that is no command is tried as a move.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "files/files.h"
#include "shell/shell.h"

namespace {

// The longest fixed time a move is given (about eleven days).
constexpr double MaxFixedSeconds = 1e6;

// Reads one input line and carries it out on the shared game state. executeCommand offers the line
// to the UCI reader in UCI mode, then splits it into the word buffers below, which the handlers
// read instead of taking arguments. A handler answers -2 when the word is not its own, and the
// line passes from the one-word commands to those with arguments and at last to the move reader.
// The other results tell the caller whether to do nothing, think, play on automatically or quit.
// Searches are not started from here, except through the batch jobs.
char commandWords[MaxWords][LineSize];
// The first word also stays in commandWords[0] as typed, because the move reader gets it with its
// letter case intact.
char commandWord[LineSize];  // word 0 upper-cased
int  wordCount = 0;

// Splits the line into the word buffers at the separators of the interface in force. Answers
// the number of words, or MaxWords + 1 when there are too many or one does not fit its buffer.
int splitLine(const char* line) {
    static LineWords split;
    splitWords(line, split);
    if (split.words.size() > MaxWords)
        return MaxWords + 1;
    const int count = static_cast<int>(split.words.size());
    for (int i = 0; i < count; i++) {
        if (std::strlen(split.words[i]) > LineSize - 1)
            return MaxWords + 1;
        std::strcpy(commandWords[i], split.words[i]);
    }
    for (int i = count; i < MaxWords; i++)
        commandWords[i][0] = '\0';
    return count;
}

int sideToMove() {
    return gameBoard.side;
}

// The recorded plies lead to the position with the other side to move, so a side change
// starts a new record here: taking back a ply across it would unmake a move of the wrong
// colour. A change that would leave the side not to move in check is refused, as the FEN
// reader refuses such a position. The en-passant square belonged to the other side and goes.
void setSideToMove(int side) {
    if (gameBoard.side == side || inCheck(gameBoard, opposite(side)))
        return;
    gameBoard.side     = side;
    gameBoard.epSquare = -1;
    clearGameHistory();
}

// The batch jobs (TEST, ANNOTATE, STUDY) run as on the console whatever interface is in force:
// a front-end's clock must not set the search time, the search must not play into the game nor
// go on analysing, and moves in files are read by letter case, not as a front-end writes them.
// The front-end's mode is back when the job returns.
void runInConsoleMode(void (*job)()) {
    const int savedProtocol = protocolMode, savedUci = uciMode;
    const int savedReading = protocolMoveReading, savedAnalysis = analyzeMode;
    protocolMode = uciMode = protocolMoveReading = analyzeMode = 0;

    const SearchOutput* const savedOutput = searchOutput;
    chooseSearchOutput();
    job();
    protocolMode        = savedProtocol;
    uciMode             = savedUci;
    protocolMoveReading = savedReading;
    analyzeMode         = savedAnalysis;
    searchOutput        = savedOutput;
}

// The jobs' searches start from the limits of the settings as console mode gives them.
void runInteractiveEpdTest() {
    runEpdTest("", 0, limitsOfSettings());
}
void annotateInConsoleMode() {
    annotateGames(limitsOfSettings());
}

// Conditions of rows.
bool inUciMode() {
    return uciMode;
}
bool inXboardMode() {
    return protocolMode && !uciMode;
}
// A front-end that announced protocol 2 or later with protover.
bool speaksXboard2() {
    return inXboardMode() && xboardProtocol >= 2;
}
// Conditions of the rules for lines that arrive during a search. The console's and XBoard's
// rules are their own; a UCI front-end's lines follow the protocol's.
bool inConsoleOrXboard() {
    return !uciMode;
}
bool inXboardGame() {  // a search of the game, not an analysis
    return inXboardMode() && !mainContext().limits.infinite;
}
// The console's or XBoard's analysis (a UCI go infinite is none of these).
bool inAnalysis() {
    return !uciMode && mainContext().limits.infinite;
}

// A line that no row answers. Protocol 2 sends its moves after usermove, so there a word
// that is no move is an unknown command, in the form the front-end reads; a UCI front-end is
// told in one info line.
int tryMove(const char* text, const char* line) {
    if (gameHistory.ply >= MaxRecordedPly)
        return CommandDone;
    const bool protocol2 = speaksXboard2();
    const Move move      = parseMove(text, protocol2 || uciMode ? 0 : 1, gameBoard);
    if (move == NoMove) {
        if (protocol2)
            std::printf("Error (unknown command): %s\n", text);
        else if (uciMode)
            std::printf("info string Unknown command: %s\n", line);
        return CommandDone;
    }
    recordPly(move);
    return CommandMoved;
}
bool whiteKingAtHome() {
    return gameBoard.side == White && gameBoard.squares[E1] == King;
}
bool blackKingAtHome() {
    return gameBoard.side == Black && gameBoard.squares[E8] == -King;
}

// Handlers of the one-word rows.
int quit() {
    return CommandQuit;
}
int done() {
    return CommandDone;
}
int showBoard() {
    printBoard(gameBoard);
    return CommandDone;
}
int showFen() {
    char fen[FenBufferSize];
    boardToFen(gameBoard, fen);
    std::printf("FEN is : %s\n", fen);
    return CommandDone;
}
int startNewGame() {
    resetBoard(gameBoard);
    clearGameHistory();
    if (protocolMode) {
        computerPlays[White] = 0;
        computerPlays[Black] = 1;
        clockRunning         = 1;
    } else {
        printBoard(gameBoard);
    }
    forceMode = 0;
    clearTransTable();
    return CommandDone;
}
int think() {
    return CommandThink;
}
int showHelp() {
    printHelp();
    return CommandDone;
}
int toggleBook() {
    std::printf(bookEnabled ? "Opening Book OFF!\n" : "Opening Book ON!\n");
    bookEnabled = !bookEnabled;
    return CommandDone;
}
int toggleTablebases() {
    std::printf(tablebasesEnabled ? "Endgame Tablebases OFF!\n" : "Endgame Tablebases ON!\n");
    tablebasesEnabled = !tablebasesEnabled;
    return CommandDone;
}
int study() {
    runInConsoleMode(studyPgn);
    return CommandDone;
}
int saveTheBook() {
    saveBook();
    return CommandDone;
}
int annotate() {
    runInConsoleMode(annotateInConsoleMode);
    return CommandDone;
}
int testSuite() {
    runInConsoleMode(runInteractiveEpdTest);
    return CommandDone;
}
int playSideToMove() {
    clockRunning                          = 1;
    computerPlays[sideToMove()]           = 1;
    computerPlays[opposite(sideToMove())] = 0;
    forceMode                             = 0;
    return CommandDone;
}
int startXboard() {
    enterXboardMode();
    return CommandDone;
}
int startUci() {
    enterUciMode();
    return CommandDone;
}
// The front-end waits for the answer: the table is made here rather than in its next search.
int answerReady() {
    allocTransTable();
    std::printf("readyok\n");
    return CommandDone;
}
int castleShort() {
    return castleByCommand(gameBoard, 1);
}
int castleLong() {
    return castleByCommand(gameBoard, 2);
}
int showAnalysis() {
    staticReport(gameBoard);
    return CommandDone;
}
int undo() {
    undoPly();
    return CommandDone;
}
int redo() {
    redoPly();
    return CommandDone;
}
int post() {
    postEnabled = 1;
    return CommandDone;
}
int noPost() {
    postEnabled = 0;
    return CommandDone;
}
// WHITE and BLACK: that side is to move and the engine plays the other.
int giveMoveTo(int side) {
    setSideToMove(side);
    computerPlays[side]           = 0;
    computerPlays[opposite(side)] = 1;
    clockRunning                  = 0;
    return CommandDone;
}
int whiteToMove() {
    return giveMoveTo(White);
}
int blackToMove() {
    return giveMoveTo(Black);
}
int force() {
    forceMode            = 1;
    computerPlays[White] = computerPlays[Black] = 0;
    return CommandDone;
}
int hint() {
    printHint();
    return CommandDone;
}
int analyze() {
    analyzeMode = 1;
    printNote("Analyse mode: 'exit' to stop\n");
    return CommandThink;
}
int easy() {
    ponderEnabled = 0;
    return CommandDone;
}
int hard() {
    ponderEnabled = 1;
    return CommandDone;
}
int togglePondering() {
    std::printf(ponderEnabled ? "Pondering Disabled\n" : "Pondering Enabled\n");
    ponderEnabled = !ponderEnabled;
    return CommandDone;
}
int showSkill() {
    std::printf("Skill Levels : White %d  Black %d\n", whiteSkill, blackSkill);
    return CommandDone;
}
int edit() {
    editPosition();
    return CommandDone;
}
int leaveAnalysis() {
    analyzeMode = 0;
    return CommandDone;
}
// A front-end's retraction of the user's last move and the engine's reply: silent, and nothing
// when there are not two plies to take back.
int removeTwoPlies() {
    if (gameHistory.ply >= 2) {
        takeBackPly();
        takeBackPly();
    }
    return CommandDone;
}
int ignoreWorkUnit() {
    std::printf("Returned work unit ignored\n");
    return CommandDone;
}

// Handlers of the rows with arguments; their word count has been checked.
int argument() {
    return readNumber(commandWords[1]);
}
int countMovePaths() {
    const int n = argument();
    std::printf("Progress : ");
    startTimer();
    const std::uint64_t count = perft(gameBoard, n, 0);
    std::printf("\nTotal: %llu Moves\n%.2f Seconds\n\n", static_cast<unsigned long long>(count),
                elapsedCentis() / 100.0);
    return CommandDone;
}
int setSearchDepth() {
    const int n = argument();
    if (n < 2)
        printNote("Depth Must be At Least 2 ply!\n");
    else {
        // No search goes deeper than the per-ply tables; a front-end's sd is a limit, where
        // the console's depth is a minimum that no clock cuts short.
        const int depth = n < MaxSearchDepth ? n : MaxSearchDepth;
        if (protocolMode && !uciMode)
            xboardDepthLimit = depth;
        else
            defaultDepth = depth;
        printNote("Default Search Depth set to %d Ply\n", depth);
    }
    return CommandDone;
}
int setMultiPv() {
    const int n = argument();
    if (n < 1 || n > MaxMultiPv)
        printNote("Lines Must Be Between 1-%d!\n", MaxMultiPv);
    else {
        multiPvLines = n;
        printNote("Search Lines set to %d\n", n);
    }
    return CommandDone;
}
int setSearchTime() {
    // Protocol 2 front-ends send fractions of a second; elsewhere the time is whole seconds.
    const bool   fractions = speaksXboard2();
    const double seconds =
        fractions ? std::min(std::strtod(commandWords[1], nullptr), MaxFixedSeconds) : argument();
    if (!(seconds >= 0)) {  // NaN too
        printNote("Time Must be At Least 0 seconds!\n");
    } else {
        searchTime = static_cast<float>(seconds);
        if (protocolMode && !uciMode)
            xboardMoveTime = searchTime;  // a front-end's time per move, in place of the clocks
        if (fractions)
            printNote("Default Search Time set to %g seconds\n", static_cast<double>(searchTime));
        else
            printNote("Default Search Time set to %d seconds\n", static_cast<int>(seconds));
    }
    return CommandDone;
}
int setEngineClock() {
    const int n = argument();
    engineClock = n;
    searchTime  = static_cast<float>(n);
    return CommandDone;
}
int setOpponentClock() {
    opponentClock = argument();
    return CommandDone;
}
int setHashSize() {
    const int n = argument();
    if (n < 0 || n > MaxHashSizeLog2)
        std::printf("Size must be between 0-20!\n");
    else {
        hashSizeLog2 = n;
        std::printf("Default Hash Size set to %d kb\n", 1 << n);
        resizeTransTable();
    }
    return CommandDone;
}
int setThreadCount() {
    const int n = threadCountOf(commandWords[1]);
    if (n == 0)
        std::printf("Threads must be between 1-%d!\n", maxSearchThreads());
    else {
        searchThreads = n;
        std::printf("Search threads set to %d\n", n);
    }
    return CommandDone;
}
int setSkill() {
    const int n = argument();
    if (n < 1 || n > 10)
        std::printf("Skill Must Be Between 1-10!\n");
    else if (gameBoard.side == White) {
        whiteSkill = n;
        std::printf("Skill Level for White Set to %d\n", n);
    } else {
        blackSkill = n;
        std::printf("Skill Level for Black Set to %d\n", n);
    }
    return CommandDone;
}
// Whole milliseconds only: a mistyped value must not pass as 0.
int setMoveOverhead() {
    const char* text = commandWords[1];
    char*       end  = nullptr;
    const long  n    = std::strtol(text, &end, 10);
    if (end == text || *end || n < 0 || n > MaxMoveOverhead) {
        printNote("Move Overhead Must Be Between 0-%d ms!\n", MaxMoveOverhead);
    } else {
        moveOverhead = static_cast<int>(n);
        printNote("Move Overhead set to %d ms\n", moveOverhead);
    }
    return CommandDone;
}
int startAutoPlay() {
    const int n = argument();
    if (n <= 0) {
        std::printf("Number of Moves Must Be > 0!\n");
        return CommandDone;
    }
    std::printf("Doing Automoves for %d ply\n", n);
    autoPlies = n;
    return CommandAuto;
}
int greet() {
    std::printf("tellics say Hello %s, I'm %s v%s\n", commandWords[1], EngineName, EngineVersion);
    return CommandDone;
}
int setAlpha() {
    const int n = argument();
    std::printf("Global Alpha set to %d\n", n);
    globalAlpha = n;
    return CommandDone;
}
int setBeta() {
    const int n = argument();
    std::printf("Global Beta set to %d\n", n);
    globalBeta = n;
    return CommandDone;
}
int setBoard() {
    // Only the four position fields are used; move counters are not kept.
    char fen[4 * LineSize];
    std::snprintf(fen, sizeof fen, "%s %s %s %s", commandWords[1], commandWords[2], commandWords[3],
                  commandWords[4]);
    if (!setGamePosition(fen) && speaksXboard2()) {
        // The FEN as sent, so that a front-end can tell which of its positions was refused.
        std::printf("tellusererror Illegal position:");
        for (int i = 1; i < wordCount; i++)
            std::printf(" %s", commandWords[i]);
        std::printf("\n");
    }
    return CommandDone;
}
int goToMove() {
    gotoMove(commandWords[1], commandWords[2]);
    return CommandDone;
}
int showMoves() {
    listMoves(commandWords[1], commandWords[2]);
    return CommandDone;
}
int saveGame() {
    saveGamePgn(commandWords[1]);
    return CommandDone;
}
int endGame() {
    computerPlays[White] = computerPlays[Black] = 0;
    clockRunning                                = 0;
    return CommandDone;
}
int setTimeControl() {
    setLevel(commandWords[1], commandWords[2], commandWords[3]);
    return CommandDone;
}
int answerProtocolVersion() {
    answerProtover(commandWords[1]);
    return CommandDone;
}
// Answered once every earlier line is done: lines arriving during a search wait for its end.
int answerPing() {
    std::printf(wordCount == 2 ? "pong %s\n" : "pong\n", commandWords[1]);
    return CommandDone;
}
// Answers to lines that arrive during a search, given the line from its first word on; every
// earlier line has been acted on by an earlier poll, so the answer is due now.
void sayReady(const char*) {
    std::printf("readyok\n");
    std::fflush(stdout);
}
void sayPong(const char* line) {
    const char* number = skipSeparators(wordEnd(line));
    std::printf(*number ? "pong %s\n" : "pong\n", number);
}
// XBoard's status line in analysis: time, nodes, depth, the root moves left and their number.
void sayAnalysisStatus(const char*) {
    const SearchContext& search = mainContext();
    const int            left   = rootLegalMoves - search.rootMoveIndex - 1;
    std::printf("stat01: %d %.0f %d %d %d\n", elapsedCentis(), static_cast<double>(searchNodes()),
                search.iterationDepth, left > 0 ? left : 0, rootLegalMoves);
}

// A front-end's move: refused in the form that makes the front-end take it back.
int userMove() {
    const char* text = commandWords[1];
    if (gameHistory.ply >= MaxRecordedPly) {
        std::printf("Illegal move (game record full): %s\n", text);
        return CommandDone;
    }
    const Move move = parseMove(text, 0, gameBoard);
    if (move == NoMove) {
        std::printf("Illegal move: %s\n", text);
        return CommandDone;
    }
    recordPly(move);
    return CommandMoved;
}
int setMemorySize() {
    setMemory(commandWords[1]);
    return CommandDone;
}
int setCoreCount() {
    setCores(commandWords[1]);
    return CommandDone;
}

// The command table. Each row names its command word and the word's other spellings, says how
// it reads the line (the argument rule) and under which condition it applies, and names its
// handler. The rows are compared in order and the first that answers decides; a line that no
// row answers is tried as a move. A row also says what its line does when it arrives while the
// engine searches (lineDuringSearch); nothing of a row is run then.

enum class Reading {
    WholeLine,  // a UCI line: split at white space, past the word limit, before the split
    Words,      // the word split: the row answers a line of `fewest` to `most` words
};

struct Spellings {
    const char* words[4];  // upper case; unused places are null
};

// What a row's line does when it arrives during a search.
enum class Searching : unsigned char {
    Unknown,      // the row has no rule: the line is one of those no row names
    Keep,         // carried out after the search; the search goes on
    Accept,       // nothing: allowed at any time and changes nothing the search depends on
    AnswerNow,    // answered at once by the row's answer; the search goes on
    Stop,         // the search ends
    StopAndKeep,  // the search ends; then the line, when it is the command itself, is carried out
    Resign,       // the search ends: the user resigns
    MoveNow,      // the search ends with the best move found so far
    PonderHit,    // a ponder search becomes the timed search of the move
    Undo,         // the analysis takes back a ply
    NewGame,      // the analysis starts from a new game
    UserMove,     // the analysis plays the move that is the line's second word
};

// Where the line holds the row's spelling, for the console's and XBoard's rules: a UCI line
// always picks its row by its first word.
enum class Match : unsigned char {
    Word,      // the first word
    Prefix,    // the line begins with it, whatever follows
    Anywhere,  // anywhere in the line
};

struct SearchRule {
    Searching action;
    Match     match;
    bool (*when)();                    // nullptr: whenever the row applies
    void (*answer)(const char* line);  // AnswerNow's, given the line from its first word on
};

struct Command {
    Spellings spellings;
    Reading   reading;
    int       fewest, most;  // words of the line, the command word among them
    // Printed with the command word for "%s" when the count is off; without one the row passes
    // the line on.
    const char* usage;
    bool (*applies)();  // nullptr: always; a row whose condition fails passes the line on
    int (*run)();       // answers a CommandResult; nullptr: a line only a search answers
    // Its text in UCI mode is the protocol's own; any other row's goes out as info lines.
    bool       speaksUci;
    SearchRule searching;  // what its line does during a search

    // The row with its rule for a line that arrives during a search.
    constexpr Command whileSearching(Searching action, Match match = Match::Word,
                                     bool (*when)() = nullptr) const {
        Command row   = *this;
        row.searching = {action, match, when, nullptr};
        return row;
    }
    constexpr Command answeredAtOnce(void (*answer)(const char*), bool (*when)() = nullptr) const {
        Command row   = *this;
        row.searching = {Searching::AnswerNow, Match::Word, when, answer};
        return row;
    }
};

// The command word alone on the line; with arguments the row passes the line on.
constexpr Command alone(Spellings spellings, int (*run)(), bool (*applies)() = nullptr) {
    return {spellings, Reading::Words, 1, 1, nullptr, applies, run, false, {}};
}
// A UCI command word alone on the line, answered in the protocol's form.
constexpr Command uciWord(Spellings spellings, int (*run)(), bool (*applies)() = nullptr) {
    return {spellings, Reading::Words, 1, 1, nullptr, applies, run, true, {}};
}
// A command with arguments: a line of another word count gets the usage text.
constexpr Command counted(Spellings spellings, int fewest, int most, const char* usage,
                          int (*run)()) {
    return {spellings, Reading::Words, fewest, most, usage, nullptr, run, false, {}};
}
// A command whose arguments, if any, are not counted.
constexpr Command anyWords(Spellings spellings, int (*run)()) {
    return {spellings, Reading::Words, 1, MaxWords, nullptr, nullptr, run, false, {}};
}
// A command of a protocol with its arguments, under a condition; a line of another word count
// is passed on.
constexpr Command protocolWord(Spellings spellings, int fewest, int most, bool (*applies)(),
                               int (*run)()) {
    return {spellings, Reading::Words, fewest, most, nullptr, applies, run, false, {}};
}
// A UCI line read whole in UCI mode.
constexpr Command uciLine(Spellings spellings, int (*run)()) {
    return {spellings, Reading::WholeLine, 0, 0, nullptr, inUciMode, run, true, {}};
}

// A line that means something only while the engine searches: no command between searches.
constexpr Command searchLine(Spellings spellings, Searching action, bool (*when)()) {
    return {spellings, Reading::Words, 1,
            MaxWords,  nullptr,        nullptr,
            nullptr,   false,          {action, Match::Prefix, when, nullptr}};
}
constexpr Command searchAnswer(Spellings spellings, void (*answer)(const char*), bool (*when)()) {
    return {spellings, Reading::Words, 1,
            MaxWords,  nullptr,        nullptr,
            nullptr,   false,          {Searching::AnswerNow, Match::Prefix, when, answer}};
}

const Command commandTable[] = {
    // UCI lines that the word split cannot hold: they are read before it. Those a front-end
    // sends only to an idle engine wait for the end of a search.
    uciLine({"POSITION"}, setUciPosition).whileSearching(Searching::Keep),
    uciLine({"GO"}, startUciSearch).whileSearching(Searching::Keep),
    uciLine({"UCINEWGAME"}, startUciGame).whileSearching(Searching::Keep),
    uciLine({"SETOPTION"}, acceptUciOption).whileSearching(Searching::Keep),
    uciLine({"DEBUG"}, acceptUciDebug).whileSearching(Searching::Accept),
    // Nothing to act on while idle.
    uciLine({"PONDERHIT"}, done).whileSearching(Searching::PonderHit),
    uciLine({"REGISTER"}, done).whileSearching(Searching::Accept),

    // The command word alone
    // Any line beginning with Q stops a search; QUIT (or Q) itself is then carried out, so a
    // front-end that says quit while the engine thinks is not left waiting.
    alone({"QUIT"}, quit).whileSearching(Searching::StopAndKeep, Match::Prefix),
    alone({"Q"}, quit).whileSearching(Searching::StopAndKeep, Match::Prefix, inConsoleOrXboard),
    alone({"RESIGN"}, quit).whileSearching(Searching::Resign, Match::Anywhere, inConsoleOrXboard),
    alone({"BOARD", "B"}, showBoard),
    alone({"DFEN", "FEN"}, showFen),
    // A new game wanted while the engine thinks about its own move: no move is sent, and the
    // new game starts once the search has ended.
    alone({"NEW"}, startNewGame).whileSearching(Searching::StopAndKeep, Match::Word, inXboardGame),
    alone({"RESET"}, startNewGame),
    alone({"COMP"}, think),
    alone({"HELP"}, showHelp),
    alone({"BOOK", "BK"}, toggleBook),
    alone({"TABLEBASES", "TB"}, toggleTablebases),
    alone({"STUDY"}, study),
    alone({"SAVEBOOK"}, saveTheBook),
    alone({"ANNOTATE"}, annotate),
    alone({"TEST"}, testSuite),
    alone({"GO"}, playSideToMove),
    alone({"XBOARD"}, startXboard),
    uciWord({"UCI"}, startUci).whileSearching(Searching::Keep, Match::Word, inUciMode),
    uciWord({"ISREADY"}, answerReady, inUciMode).answeredAtOnce(sayReady),
    // The king's own move as a castling word, when the king stands at home; else a move text.
    alone({"E1G1"}, castleShort, whiteKingAtHome),
    alone({"E1C1"}, castleLong, whiteKingAtHome),
    alone({"E8G8"}, castleShort, blackKingAtHome),
    alone({"E8C8"}, castleLong, blackKingAtHome),
    alone({"0-0", "O-O"}, castleShort),
    alone({"0-0-0", "O-O-O"}, castleLong),
    alone({"EVAL", "SCORE", "ANALY"}, showAnalysis),
    alone({"UNDO"}, undo).whileSearching(Searching::Undo, Match::Prefix, inAnalysis),
    alone({"RETAKE", "BACK", "U"}, undo),
    alone({"REDO", "FORWARD", "R"}, redo),
    alone({"POST"}, post),
    alone({"NOPOST"}, noPost),
    alone({"WHITE"}, whiteToMove),
    alone({"BLACK"}, blackToMove),
    alone({"FORCE"}, force).whileSearching(Searching::Stop, Match::Prefix, inConsoleOrXboard),
    alone({"STOP"}, force).whileSearching(Searching::Stop, Match::Prefix),
    alone({"COFF"}, force),
    alone({"HINT"}, hint),
    alone({"ANALYZE"}, analyze),
    alone({"EASY"}, easy),
    alone({"HARD"}, hard),
    alone({"PONDER"}, togglePondering),
    alone({"SKILL"}, showSkill),
    alone({"EDIT"}, edit),
    alone({"EXIT"}, leaveAnalysis)
        .whileSearching(Searching::Stop, Match::Prefix, inConsoleOrXboard),
    alone({"REMOVE"}, removeTwoPlies),
    alone({"NODE"}, ignoreWorkUnit),

    // Commands with arguments
    counted({"MOVEGEN", "PERFT"}, 2, 2, "Usage : %s <ply>\n", countMovePaths),
    counted({"DEPTH", "SD"}, 2, 2, "Usage : %s <ply>\n", setSearchDepth),
    counted({"ST", "LIMIT"}, 2, 2, "Usage : %s <time/seconds>\n", setSearchTime),
    counted({"TIME"}, 2, 2, "Usage : TIME <time/centisecs>\n", setEngineClock),
    counted({"OTIM"}, 2, 2, "Usage : OTIM <time/centisecs>\n", setOpponentClock),
    counted({"HASH"}, 2, 2, "Usage : HASH <0-20>\n", setHashSize),
    counted({"THREADS"}, 2, 2, "Usage : THREADS <threads>\n", setThreadCount),
    counted({"SKILL"}, 2, 2, "Usage : %s <skill>\n", setSkill),
    counted({"OVERHEAD"}, 2, 2, "Usage : %s <milliseconds>\n", setMoveOverhead),
    counted({"MULTIPV"}, 2, 2, "Usage : %s <lines>\n", setMultiPv),
    counted({"AUTO"}, 2, 2, "Usage : %s <moves>\n", startAutoPlay),
    anyWords({"NAME"}, greet),
    counted({"ALPHA"}, 2, 2, "Usage : %s <value>\n", setAlpha),
    counted({"BETA"}, 2, 2, "Usage : %s <value>\n", setBeta),
    counted({"SETBOARD", "SET"}, 2, MaxWords, "Usage : SETBOARD <FEN>\n", setBoard),
    counted({"GOTO"}, 3, 3, "Usage : GOTO <mvno> <W/B>\n", goToMove),
    counted({"MOVES", "MOVELIST"}, 3, 3, "Usage : %s <from> <to>\n", showMoves),
    counted({"PGNSAVE"}, 2, 2, "Usage : PGNSAVE <file>\n", saveGame),
    anyWords({"RESULT"}, endGame).whileSearching(Searching::Stop, Match::Prefix, inConsoleOrXboard),
    counted({"LEVEL"}, 4, 4, "Usage : Level <Moves> <Time> <Inc>\n", setTimeControl),
    anyWords({"DRAW", "COMPUTER", "RANDOM", "RATING"}, done),

    // XBoard protocol 2: the version announcement, and the features it answers with
    protocolWord({"PROTOVER"}, 2, 2, inXboardMode, answerProtocolVersion),
    protocolWord({"PING"}, 1, 2, speaksXboard2, answerPing).answeredAtOnce(sayPong, inAnalysis),
    protocolWord({"USERMOVE"}, 2, 2, speaksXboard2, userMove)
        .whileSearching(Searching::UserMove, Match::Word, inAnalysis),
    protocolWord({"MEMORY"}, 2, 2, speaksXboard2, setMemorySize),
    protocolWord({"CORES"}, 2, 2, speaksXboard2, setCoreCount),
    protocolWord({"ACCEPTED", "REJECTED"}, 1, MaxWords, speaksXboard2, done),

    // Lines that mean something only while the engine searches
    searchLine({"?"}, Searching::MoveNow, inConsoleOrXboard),
    searchLine({"NEW"}, Searching::NewGame, inAnalysis),  // the analysis's own new game
    searchAnswer({"."}, sayAnalysisStatus, inAnalysis),
};

bool isSpelledBy(const Command& row, const char* upperWord) {
    for (const char* word : row.spellings.words)
        if (word && std::strcmp(word, upperWord) == 0)
            return true;
    return false;
}

// Into a word buffer of LineSize; a longer word, which no row names, is cut.
void copyUpperCase(const char* text, char* upper) {
    int i = 0;
    for (; text[i] && i < LineSize - 1; i++)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    upper[i] = '\0';
}

bool countFits(const Command& row) {
    return row.reading == Reading::WholeLine || (wordCount >= row.fewest && wordCount <= row.most);
}

// The first row that answers the upper-cased command word read as the rule says, or nullptr.
const Command* findCommand(Reading reading, const char* upperWord) {
    for (const Command& row : commandTable)
        if (row.run && row.reading == reading && isSpelledBy(row, upperWord) &&
            (!row.applies || row.applies()) && (countFits(row) || row.usage))
            return &row;
    return nullptr;
}

// The rules for a line that arrives during a search, read from the rows. The console's line is
// read as typed, a front-end's from its first word on; a row holds the line when its spelling is
// where the row's rule says (in a UCI line: the first word), and of the rows that hold it the
// strongest answer wins: a stop, then resign, then move now, then the others, of which no line
// is held by two. A line that no row holds is kept for after the search, in an analysis tried as
// a move, and under UCI it is said to be ignored.

bool firstWordIs(const char* upper, const char* word) {
    const char*       p      = skipSeparators(upper);
    const std::size_t length = std::strlen(word);
    return static_cast<std::size_t>(wordEnd(p) - p) == length && std::strncmp(p, word, length) == 0;
}

// The row's spelling that the upper-cased line holds, or nullptr.
const char* spellingIn(const Command& row, const char* upper) {
    const Match match = uciMode ? Match::Word : row.searching.match;
    for (const char* word : row.spellings.words) {
        if (!word)
            continue;
        if (match == Match::Word     ? firstWordIs(upper, word)
            : match == Match::Prefix ? std::strncmp(upper, word, std::strlen(word)) == 0
                                     : std::strstr(upper, word) != nullptr)
            return word;
    }
    return nullptr;
}

// What the row makes of a line that holds its spelling: one that only begins with the command
// (QX) stops the search but is no command to carry out afterwards.
Searching actionOn(const Command& row, const char* spelling, const char* upper) {
    if (row.searching.action == Searching::StopAndKeep && !firstWordIs(upper, spelling))
        return Searching::Stop;
    return row.searching.action;
}

int strength(Searching action) {
    switch (action) {
        case Searching::StopAndKeep:
            return 4;
        case Searching::Stop:
            return 3;
        case Searching::Resign:
            return 2;
        case Searching::MoveNow:
            return 1;
        default:
            return 0;
    }
}

// A front-end's move is the text's first word; the console's is the text as typed.
SearchLine playMove(const char* text) {
    char word[LineSize];
    if (protocolMode) {
        const std::size_t length = static_cast<std::size_t>(wordEnd(text) - text);
        std::snprintf(word, sizeof word, "%.*s", static_cast<int>(length), text);
        text = word;
    }
    const Move move = parseMove(text, 0, gameBoard);
    if (move == NoMove)
        return {SearchLineAction::None, NoMove};
    return {SearchLineAction::PlayMove, move};
}

SearchLine lineDuringSearch(const char* text) {
    static char upperText[CommandLineSize];
    copyUpperCase(text, upperText);
    const std::size_t skipped = protocolMode ? skipSeparators(upperText) - upperText : 0;
    const char*       upper   = upperText + skipped;
    const char*       line    = text + skipped;

    const Command* chosen = nullptr;
    Searching      action = Searching::Unknown;
    for (const Command& row : commandTable) {
        const SearchRule& rule = row.searching;
        if (rule.action == Searching::Unknown || (row.applies && !row.applies()) ||
            (rule.when && !rule.when()))
            continue;
        if (const char* spelling = spellingIn(row, upper)) {
            const Searching candidate = actionOn(row, spelling, upper);
            if (!chosen || strength(candidate) > strength(action)) {
                chosen = &row;
                action = candidate;
            }
        }
    }
    switch (action) {
        case Searching::Unknown:
            break;
        case Searching::Keep:
            return {SearchLineAction::Keep, NoMove};
        case Searching::Accept:
            return {SearchLineAction::None, NoMove};
        case Searching::AnswerNow:
            chosen->searching.answer(line);
            return {SearchLineAction::None, NoMove};
        case Searching::Stop:
            return {SearchLineAction::Stop, NoMove};
        case Searching::StopAndKeep:
            return {SearchLineAction::StopAndKeep, NoMove};
        case Searching::Resign:
            return {SearchLineAction::Resign, NoMove};
        case Searching::MoveNow:
            return {SearchLineAction::MoveNow, NoMove};
        case Searching::PonderHit:
            return {SearchLineAction::PonderHit, NoMove};
        case Searching::Undo:
            return {SearchLineAction::Undo, NoMove};
        case Searching::NewGame:
            return {SearchLineAction::NewGame, NoMove};
        case Searching::UserMove:
            return playMove(skipSeparators(wordEnd(skipSeparators(line))));
    }
    if (uciMode) {
        if (*skipSeparators(text))
            std::printf("info string Ignored during the search: %s\n", text);
        return {SearchLineAction::None, NoMove};
    }
    if (!mainContext().limits.infinite)
        return {SearchLineAction::Keep, NoMove};
    return playMove(line);
}

}  // namespace

void initInterface() {
    searchLineRule = lineDuringSearch;
    chooseSearchOutput();
}

// A code without a case prints nothing.
void reportError(int code) {
    switch (code) {
        case ErrorIllegalInput:
            std::printf("Error - Illegal Input!\n");
            break;
        case ErrorIllegalMove:
            std::printf("Error - Illegal Move!\n");
            break;
        case ErrorFirstMove:
            std::printf("Error - Already on First Move!\n");
            break;
        case ErrorLastMove:
            std::printf("Error - Already on Last Move!\n");
            break;
        default:
            break;
    }
}

bool setGamePosition(const char* fen) {
    // The history is cleared only once the text has been accepted. Its plies belong to the old
    // position and could not be unmade from the new one.
    if (!parseFen(gameBoard, fen))
        return false;
    clearGameHistory();
    return true;
}

int executeCommand(const char* line) {
    char upperWord[LineSize];
    copyUpperCase(splitUciLine(line), upperWord);
    if (const Command* row = findCommand(Reading::WholeLine, upperWord))
        return row->run();

    wordCount = splitLine(line);
    if (wordCount == 0) {
        // A blank line is nothing to a front-end that speaks UCI.
        if (!uciMode)
            printBoard(gameBoard);
        return CommandDone;
    }
    const Command* row = nullptr;
    if (wordCount <= MaxWords) {
        copyUpperCase(commandWords[0], commandWord);
        row = findCommand(Reading::Words, commandWord);
    }
    if (row && row->speaksUci && countFits(*row))
        return row->run();
    // Everything else speaks in info lines under UCI.
    beginInfoLines();
    int result = CommandDone;
    if (wordCount > MaxWords)
        reportError(ErrorIllegalInput);
    else if (!row)
        result = tryMove(commandWords[0], line);
    else if (!countFits(*row))
        std::printf(row->usage, commandWord);
    else
        result = row->run();
    endInfoLines();
    return result;
}

int castleByCommand(Board& board, int wing) {
    const int us       = board.side;
    const int home     = us == White ? E1 : E8;
    const int rookHome = home + (wing == 1 ? 3 : -4);
    const int step     = wing == 1 ? 1 : -1;
    if (!(board.castling & (1 << (wing - 1 + 2 * us))))
        return 0;
    // Rights that no longer match the pieces (a composed position) cannot be castled on.
    const int sign = us == White ? 1 : -1;
    if (board.squares[home] != sign * King || board.squares[rookHome] != sign * Rook)
        return 0;
    if (inCheck(board, us))
        return 0;
    for (int sq = home + step; sq != rookHome; sq += step)
        if (board.squares[sq] != Empty)
            return 0;
    for (int sq = home + step; sq != home + 3 * step; sq += step) {
        Board    trial = board;
        UndoInfo undo;
        makeMove(trial, makeMoveValue(home, sq), undo);
        const int attacked = inCheck(trial, us);
        if (attacked)
            return 0;
    }
    if (gameHistory.ply >= MaxRecordedPly) {
        std::fputs(RecordFullText, stdout);
        return 0;
    }
    const Move castle = makeMoveValue(home, home + 2 * step, 0, true);
    if (&board == &gameBoard) {
        recordPly(castle);
    } else {
        UndoInfo undo;
        makeMove(board, castle, undo);
    }
    return CommandMoved;
}

void printPrompt() {
    // Two plies make one move: plies 0 and 1 show as [1], ply 2 as [2]. The count comes from the
    // record, so it starts at 1 again after a position is set up.
    std::printf("[%d]%c", gameHistory.ply / 2 + 1, gameBoard.side == White ? 'W' : 'B');
    const int checker = inCheck(gameBoard, gameBoard.side);
    if (checker) {
        // The mate test is given a copy, so the prompt cannot disturb the game position.
        Board copy = gameBoard;
        std::printf("%c", isCheckmated(copy, checker) ? '#' : '+');
    } else {
        std::printf(" ");
    }
    std::printf("> ");
}

void printHelp() {
    std::printf("Command Help\n------------\n\n");
    std::printf("Board, B               Show the Current Board Position\n");
    std::printf("FEN, DFEN              Show the FEN code for the current board position\n");
    std::printf("New, Reset             Start a new game\n");
    std::printf("Comp                   Fully search the current position\n");
    std::printf("Help                   Display this screen!\n");
    std::printf("Book                   Toggle Opening Book ON/OFF\n");
    std::printf("Tablebases, TB         Toggle Endgame Tablebases ON/OFF\n");
    std::printf("Test                   Run an EPD test suite\n");
    std::printf("XBoard                 Enter XBoard Mode\n");
    std::printf("Eval, Analyse          Return Analysis of Current Position\n");
    std::printf("Undo, U, Retake, Back  Retake the last move\n");
    std::printf("Redo, R, Forward       Redo the current move\n");
    std::printf("Post, Nopost           Post thinking ON/OFF\n");
    std::printf("White, Black           Set the computer to play the specified side\n");
    std::printf("Force, Stop, Coff      Turn the automatic computer play off\n");
    std::printf("Movegen, Perft         Test the move generator\n");
    std::printf("Depth, SD              Set the default (minimum) search depth\n");
    std::printf("Limit, ST              Set the default (maximum) search time\n");
    std::printf("Time, Otim             Set the time left on your clock/Opponent's clock\n");
    std::printf("Skill                  Set the computer skill (1-10)\n");
    std::printf("MultiPV                Set the number of best lines shown (1-500)\n");
    std::printf("Threads                Set the number of search threads\n");
    std::printf("Overhead               Set the time kept back from every move (ms)\n");
    std::printf("Hash                   Set up the hash table size\n");
    std::printf("Threads                Set the number of search threads\n");
    std::printf("Ponder                 Toggle Pondering ON/OFF\n");
    std::printf("Setboard, set          Set the board to a FEN position\n");
    std::printf("Study                  Study a PGN file for new openings\n");
    std::printf("Savebook               Save the current opening book\n");
    std::printf("Annotate               Annotate a PGN game or match\n");
    std::printf("Goto                   Skip to another place in the move list\n");
    std::printf("Moves                  Print off a movelist\n");
    std::printf("Quit, Exit, Resign     Quit the program\n\n");
    std::printf("e2e4, e4, Nf3 etc.     Play a move.  Most formats can be parsed\n");
    std::printf("\n(Plus specific XBoard-only commands)\n");
    std::printf("All Commands are case insensitive, including move parsing\n\n");
}
