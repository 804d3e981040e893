// The command interpreter: one table of console, XBoard and UCI words, compared in a fixed
// order; a line that is no command is tried as a move.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "files/files.h"
#include "shell/shell.h"

namespace {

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

// Compares with the upper-cased first word, so the names passed in must be in capitals.
bool is(const char* word) {
    return std::strcmp(commandWord, word) == 0;
}

// Splits the line into the word buffers; only the blank and the newline separate words.
// Answers the number of words, or MaxWords + 1 when there are too many.
int splitLine(const char* line) {
    int count = 0;
    for (const char* p = line; *p;) {
        while (*p == ' ' || *p == '\n')
            p++;
        // Blanks at the end of the line do not start another word.
        if (!*p)
            break;
        // Tested before a word is stored, so that the buffers are never indexed past their end.
        if (count == MaxWords)
            return MaxWords + 1;
        int length = 0;
        while (*p && *p != ' ' && *p != '\n') {
            // An overlong word is cut to LineSize - 1 characters, but the rest is still consumed
            // and does not become a word of its own.
            if (length < LineSize - 1)
                commandWords[count][length++] = *p;
            p++;
        }
        commandWords[count][length] = '\0';
        count++;
    }
    // Words left from an earlier line are emptied, so a handler that reads a missing argument
    // finds an empty string and not an old value.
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
    // The modes are saved together and set back only after the job has returned, so a job must
    // come back by returning.
    const int savedProtocol = protocolMode, savedUci = uciMode;
    const int savedReading = protocolMoveReading, savedAnalysis = analyzeMode;
    protocolMode = uciMode = protocolMoveReading = analyzeMode = 0;
    job();
    protocolMode        = savedProtocol;
    uciMode             = savedUci;
    protocolMoveReading = savedReading;
    analyzeMode         = savedAnalysis;
}

// Gives the EPD test the shape without arguments that runInConsoleMode expects.
void runInteractiveEpdTest() {
    runEpdTest("", 0);
}

// The last resort for a line. It answers CommandDone both for a full record and for text that is
// no move, so -2 does not leave executeCommand.
int tryMove(const char* text) {
    if (gameHistory.ply >= MaxRecordedPly)
        return CommandDone;
    const Move move = parseMove(text, 1, gameBoard);
    if (move == NoMove)
        return CommandDone;
    recordPly(move);
    return CommandMoved;
}

// Called only for a line of a single word. A word such as DEPTH is not found here, goes on to
// argumentCommand and gets its usage text there.
int oneWordCommand() {
    if (is("QUIT") || is("RESIGN") || is("Q"))
        return CommandQuit;
    if (is("BOARD") || is("B")) {
        printBoard(gameBoard);
        return CommandDone;
    }
    if (is("DFEN") || is("FEN")) {
        char fen[FenBufferSize];
        boardToFen(gameBoard, fen);
        std::printf("FEN is : %s\n", fen);
        return CommandDone;
    }
    if (is("NEW") || is("RESET")) {
        resetBoard(gameBoard);
        clearGameHistory();
        // Under a front-end a new game gives Black to the engine and starts the clock. On the
        // console the sides stay as they were set.
        if (protocolMode) {
            computerPlays[White] = 0;
            computerPlays[Black] = 1;
            clockRunning         = 1;
        } else {
            printBoard(gameBoard);
        }
        forceMode = 0;
        // Released rather than cleared: the next search allocates an empty table, so nothing from
        // the old game remains.
        freeTransTable();
        return CommandDone;
    }
    // The search itself is left to the caller, which acts on the result code.
    if (is("COMP"))
        return CommandThink;
    if (is("HELP")) {
        printHelp();
        return CommandDone;
    }
    if (is("BOOK") || is("BK")) {
        // The text is chosen before the switch is flipped, so it announces the new state: a book
        // that is on prints OFF.
        std::printf(bookEnabled ? "Opening Book OFF!\n" : "Opening Book ON!\n");
        bookEnabled = !bookEnabled;
        return CommandDone;
    }
    if (is("TABLEBASES") || is("TB")) {
        std::printf(tablebasesEnabled ? "Endgame Tablebases OFF!\n" : "Endgame Tablebases ON!\n");
        tablebasesEnabled = !tablebasesEnabled;
        return CommandDone;
    }
    if (is("STUDY")) {
        // The jobs are passed as functions so that they run between the saving and the restoring
        // of the interface modes.
        runInConsoleMode(studyPgn);
        return CommandDone;
    }
    if (is("SAVEBOOK")) {
        saveBook();
        return CommandDone;
    }
    if (is("ANNOTATE")) {
        runInConsoleMode(annotateGames);
        return CommandDone;
    }
    if (is("TEST")) {
        runInConsoleMode(runInteractiveEpdTest);
        return CommandDone;
    }
    if (is("GO")) {
        clockRunning                          = 1;
        // The engine takes whichever side is to move now. No search is requested by the result
        // code; only the roles change.
        computerPlays[sideToMove()]           = 1;
        computerPlays[opposite(sideToMove())] = 0;
        forceMode                             = 0;
        return CommandDone;
    }
    if (is("XBOARD")) {
        enterXboardMode();
        return CommandDone;
    }
    if (is("UCI")) {
        enterUciMode();
        return CommandDone;
    }
    if (is("ISREADY") && uciMode) {
        std::printf("readyok\n");
        return CommandDone;
    }
    // Read as castling only while White's king stands on e1. With another piece there, such as a
    // rook, e1g1 falls through and is tried as an ordinary move.
    if ((is("E1G1") || is("E1C1")) && gameBoard.side == White && gameBoard.squares[E1] == King)
        return castleByCommand(gameBoard, is("E1G1") ? 1 : 2);
    // Black's pieces have negative codes, hence -King.
    if ((is("E8G8") || is("E8C8")) && gameBoard.side == Black && gameBoard.squares[E8] == -King)
        return castleByCommand(gameBoard, is("E8G8") ? 1 : 2);
    if (is("0-0") || is("O-O"))
        return castleByCommand(gameBoard, 1);
    if (is("0-0-0") || is("O-O-O"))
        return castleByCommand(gameBoard, 2);
    if (is("EVAL") || is("SCORE") || is("ANALY")) {
        staticReport(gameBoard);
        return CommandDone;
    }
    if (is("UNDO") || is("RETAKE") || is("BACK") || is("U")) {
        undoPly();
        return CommandDone;
    }
    if (is("REDO") || is("FORWARD") || is("R")) {
        redoPly();
        return CommandDone;
    }
    if (is("POST")) {
        postEnabled = 1;
        return CommandDone;
    }
    if (is("NOPOST")) {
        postEnabled = 0;
        return CommandDone;
    }
    if (is("WHITE") || is("BLACK")) {
        const int side = is("WHITE") ? White : Black;
        // The named colour is put on move and left to the user, and the engine takes the other
        // one: after WHITE it plays Black.
        setSideToMove(side);
        computerPlays[side]           = 0;
        computerPlays[opposite(side)] = 1;
        clockRunning                  = 0;
        return CommandDone;
    }
    if (is("FORCE") || is("STOP") || is("COFF")) {
        // With neither side assigned to the engine, moves can be entered for both colours.
        forceMode            = 1;
        computerPlays[White] = computerPlays[Black] = 0;
        return CommandDone;
    }
    if (is("HINT")) {
        printHint();
        return CommandDone;
    }
    if (is("ANALYZE")) {
        // Set before the search is requested, because think() reads it at the start to decide
        // whether the book may answer.
        analyzeMode = 1;
        std::printf("Analyse mode: 'exit' to stop\n");
        return CommandThink;
    }
    if (is("EASY")) {
        ponderEnabled = 0;
        return CommandDone;
    }
    if (is("HARD")) {
        ponderEnabled = 1;
        return CommandDone;
    }
    if (is("PONDER")) {
        // As with the book switch, the message is picked from the old value and describes the new
        // one.
        std::printf(ponderEnabled ? "Pondering Disabled\n" : "Pondering Enabled\n");
        ponderEnabled = !ponderEnabled;
        return CommandDone;
    }
    if (is("SKILL")) {
        // Without a number SKILL only shows both levels; with one it is handled in
        // argumentCommand.
        std::printf("Skill Levels : White %d  Black %d\n", whiteSkill, blackSkill);
        return CommandDone;
    }
    if (is("EDIT")) {
        editPosition();
        return CommandDone;
    }
    if (is("EXIT")) {
        // Leaves analysis only; the program goes on.
        analyzeMode = 0;
        return CommandDone;
    }
    if (is("REMOVE")) {
        // A front-end's retraction of the user's last move and the engine's reply: silent,
        // and nothing when there are not two plies to take back.
        if (gameHistory.ply >= 2) {
            takeBackPly();
            takeBackPly();
        }
        return CommandDone;
    }
    if (is("NODE")) {
        std::printf("Returned work unit ignored\n");
        return CommandDone;
    }
    return -2;  // not a one-word command
}

// Handles the words that take arguments, and also gets single words that oneWordCommand did not
// know. The count of words is checked by most branches, since missing arguments arrive as empty
// strings.
int argumentCommand() {
    const char* word1 = commandWords[1];
    // Read once for all branches, whether or not the word is a number; an empty word or plain text
    // gives 0.
    const int   n     = readNumber(word1);
    if (is("MOVEGEN") || is("PERFT")) {
        if (wordCount != 2) {
            std::printf("Usage : %s <ply>\n", commandWord);
            return CommandDone;
        }
        std::printf("Progress : ");
        // The search timer is borrowed for the count, and elapsedCentis() reads it back below.
        startTimer();
        const std::uint64_t count = perft(gameBoard, n, 0);
        std::printf("\nTotal: %llu Moves\n%.2f Seconds\n\n", static_cast<unsigned long long>(count),
                    elapsedCentis() / 100.0);
        return CommandDone;
    }
    // The lower limit of 2 matches think(), whose first iteration already searches two plies.
    if (is("DEPTH") || is("SD")) {
        if (wordCount != 2)
            std::printf("Usage : %s <ply>\n", commandWord);
        else if (n < 2)
            std::printf("Depth Must be At Least 2 ply!\n");
        else {
            // No search goes deeper than the per-ply tables; a front-end's sd is a limit, where
            // the console's depth is a minimum that no clock cuts short.
            const int depth = n < MaxSearchDepth ? n : MaxSearchDepth;
            if (protocolMode && !uciMode)
                xboardDepthLimit = depth;
            else
                defaultDepth = depth;
            std::printf("Default Search Depth set to %d Ply\n", depth);
        }
        return CommandDone;
    }
    if (is("ST") || is("LIMIT")) {
        if (wordCount != 2)
            std::printf("Usage : %s <time/seconds>\n", commandWord);
        else if (n < 0)
            std::printf("Time Must be At Least 0 seconds!\n");
        else {
            // Zero is allowed: think() then stops as soon as the minimum depth is done.
            searchTime = static_cast<float>(n);
            // searchTime alone would not last, because allocateMoveTime() computes it anew for
            // each search under a protocol.
            if (protocolMode && !uciMode)
                xboardMoveTime = searchTime;  // a front-end's time per move, in place of the clocks
            std::printf("Default Search Time set to %d seconds\n", n);
        }
        return CommandDone;
    }
    if (is("TIME")) {
        if (wordCount != 2)
            std::printf("Usage : TIME <time/centisecs>\n");
        else {
            // Kept in centiseconds, as the time control expects: TIME 6000 means one minute.
            engineClock = n;
            searchTime  = static_cast<float>(n);
        }
        return CommandDone;
    }
    if (is("OTIM")) {
        if (wordCount != 2)
            std::printf("Usage : OTIM <time/centisecs>\n");
        else
            opponentClock = n;
        return CommandDone;
    }
    if (is("HASH")) {
        if (wordCount != 2)
            std::printf("Usage : HASH <0-20>\n");
        else if (n < 0 || n > 20)
            std::printf("Size must be between 0-20!\n");
        else {
            // The size is a power of two in kilobytes, so HASH 10 gives 1024 kb.
            hashSizeLog2 = n;
            std::printf("Default Hash Size set to %d kb\n", 1 << n);
            // allocTransTable() does nothing while a table exists, so the old one must go for the
            // new size to take effect at the next search.
            freeTransTable();
        }
        return CommandDone;
    }
    if (is("SKILL")) {
        if (wordCount != 2)
            std::printf("Usage : %s <skill>\n", commandWord);
        else if (n < 1 || n > 10)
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
    if (is("AUTO")) {
        if (wordCount != 2)
            std::printf("Usage : %s <moves>\n", commandWord);
        else if (n <= 0)
            std::printf("Number of Moves Must Be > 0!\n");
        else {
            std::printf("Doing Automoves for %d ply\n", n);
            // The number counts plies, not full moves: AUTO 10 is five moves for each side.
            autoPlies = n;
            return CommandAuto;
        }
        return CommandDone;
    }
    if (is("NAME")) {
        std::printf("tellics say Hello %s, I'm Tarsier v2.4a QV\n", word1);
        return CommandDone;
    }
    if (is("ALPHA") || is("BETA")) {
        if (wordCount != 2)
            std::printf("Usage : %s <value>\n", commandWord);
        else if (is("ALPHA")) {
            std::printf("Global Alpha set to %d\n", n);
            globalAlpha = n;
        } else {
            std::printf("Global Beta set to %d\n", n);
            globalBeta = n;
        }
        return CommandDone;
    }
    if (is("SETBOARD") || is("SET")) {
        if (wordCount < 2) {
            std::printf("Usage : SETBOARD <FEN>\n");
            return CommandDone;
        }
        // Only the four position fields are used; move counters are not kept.
        char fen[4 * LineSize];
        // Fields that were not typed are empty strings here, thanks to splitLine, and the FEN
        // reader decides about them.
        std::snprintf(fen, sizeof fen, "%s %s %s %s", commandWords[1], commandWords[2],
                      commandWords[3], commandWords[4]);
        setGamePosition(fen);
        return CommandDone;
    }
    if (is("GOTO")) {
        if (wordCount != 3)
            std::printf("Usage : GOTO <mvno> <W/B>\n");
        else
            gotoMove(commandWords[1], commandWords[2]);
        return CommandDone;
    }
    if (is("MOVES") || is("MOVELIST")) {
        if (wordCount != 3)
            std::printf("Usage : %s <from> <to>\n", commandWord);
        else
            listMoves(commandWords[1], commandWords[2]);
        return CommandDone;
    }
    if (is("RESULT")) {
        // The game is over, so the engine is taken off both sides and will not answer the final
        // position.
        computerPlays[White] = computerPlays[Black] = 0;
        clockRunning                                = 0;
        return CommandDone;
    }
    if (is("LEVEL")) {
        if (wordCount != 4)
            std::printf("Usage : Level <Moves> <Time> <Inc>\n");
        else
            setLevel(commandWords[1], commandWords[2], commandWords[3]);
        return CommandDone;
    }
    // Accepted without effect, so that these front-end messages are not tried as moves.
    if (is("DRAW") || is("COMPUTER") || is("RANDOM") || is("RATING"))
        return CommandDone;
    return -2;
}

}  // namespace

// Takes the leading digits and ignores what follows: 12x gives 12, and text without digits gives
// 0. Values outside the int range are clamped, so 3000000000 becomes INT_MAX instead of wrapping
// to a negative number.
int readNumber(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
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
    if (uciMode) {
        // UCI words come first; a line the UCI reader does not know still reaches the common
        // commands.
        const int result = executeUciLine(line);
        if (result != -2)
            return result;
    }
    wordCount = splitLine(line);
    if (wordCount == 0) {
        printBoard(gameBoard);
        return CommandDone;
    }
    // splitLine reports an overfull line as MaxWords + 1, and nothing of such a line is carried
    // out.
    if (wordCount > MaxWords) {
        reportError(ErrorIllegalInput);
        return CommandDone;
    }
    int i = 0;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can hold for non-ASCII input. The length needs no test, as both buffers are
    // LineSize long.
    for (; commandWords[0][i]; i++)
        commandWord[i] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(commandWords[0][i])));
    commandWord[i] = '\0';

    int result = -2;
    // Each stage runs only if the one before answered -2. Thus Nf3 passes both command tables and
    // reaches tryMove in its original spelling, while a known word is never taken for a move.
    if (wordCount == 1)
        result = oneWordCommand();
    if (result == -2)
        result = argumentCommand();
    if (result == -2)
        result = tryMove(commandWords[0]);
    return result;
}

// Castles for the side to move, wing 1 being the king's side and 2 the queen's side. A refusal
// gives 0 and leaves the board unchanged; success plays the move and gives CommandMoved.
int castleByCommand(Board& board, int wing) {
    const int us       = board.side;
    const int home     = us == White ? E1 : E8;
    // The rook stands three squares from the king on the king's side and four on the queen's side.
    const int rookHome = home + (wing == 1 ? 3 : -4);
    const int step     = wing == 1 ? 1 : -1;
    // Each colour has two adjacent bits: bit 2 * us for the king's side and the next one for the
    // queen's side.
    if (!(board.castling & (1 << (wing - 1 + 2 * us))))
        return 0;
    // Rights that no longer match the pieces (a composed position) cannot be castled on.
    const int sign = us == White ? 1 : -1;
    if (board.squares[home] != sign * King || board.squares[rookHome] != sign * Rook)
        return 0;
    // Castling out of check is not allowed.
    if (inCheck(board, us))
        return 0;
    // Every square between king and rook must be empty. On the queen's side that includes the
    // b-file square, which the king itself does not cross.
    for (int sq = home + step; sq != rookHome; sq += step)
        if (board.squares[sq] != Empty)
            return 0;
    // Only the two squares the king passes or lands on are tested for attack: f and g, or d and c.
    // An attacked b-file square does not prevent castling.
    for (int sq = home + step; sq != home + 3 * step; sq += step) {
        Board    trial = board;
        UndoInfo undo;
        // The king is really moved on a copy, so a line piece that attacks through its home square
        // is seen as well.
        makeMove(trial, makeMoveValue(home, sq), undo);
        const int attacked = inCheck(trial, us);
        if (attacked)
            return 0;
    }
    if (gameHistory.ply >= MaxRecordedPly) {
        std::printf("Error - Already On Last Move!\n");
        return 0;
    }
    // The move is written as the king's two-square step, and the last argument marks it as
    // castling.
    const Move castle = makeMoveValue(home, home + 2 * step, 0, true);
    // Only the game's own board has a move record. For another board the move is just made, and
    // its undo data is dropped.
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

// The text is kept by hand, apart from the comparisons in oneWordCommand and argumentCommand, so a
// new or renamed command has to be entered here too.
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
    std::printf("Hash                   Set up the hash table size\n");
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
