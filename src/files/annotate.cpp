// Game annotation: the games of a PGN file are replayed move by move; for the chosen moves the
// search says what it would play, and where it prefers another move the position after the
// game move is searched too, to estimate the loss. The annotated copy of each game carries a
// comment after every game move that lost more than the margin.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "files/files.h"
#include "files/files_internal.h"
#include "files/pgn.h"
#include "search/search.h"

namespace {

constexpr int NameSize       = 4096;  // player names, as read and as asked for
constexpr int SanSize        = 32;
constexpr int LineBreakAfter = 50;  // the move text is broken into lines of about this length
constexpr int LastMoveNumber = 10000;

Board       savedBoard;
GameHistory savedHistory;

struct Annotation {
    SearchLimits limits;  // of every search
    int          seconds;
    char         side;  // 'B', 'W', 'A' or 'N'
    char         player[NameSize];
    int          firstMove, lastMove;
    int          margin;  // centipawns
    std::FILE*   pgn;
    OutputFile   log;
    OutputFile   out;
    int          lineLength;  // of the output's current move-text line
};

// Both the screen and the log, when there is one.
void report(Annotation& a, const char* text) {
    std::fputs(text, stdout);
    writeOutput(a.log, "%s", text);
}

// Adds to the output's line and breaks it once it has grown past the limit.
void countOutput(Annotation& a, int characters) {
    a.lineLength += characters;
    if (a.lineLength > LineBreakAfter) {
        writeOutput(a.out, "\n");
        a.lineLength = 0;
    }
}

void upperCase(char* text) {
    for (; *text; text++)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// The questions after the file name; false at the end of input.
bool askSettings(Annotation& a) {
    if (!askNumber("Maximum Thinking Time Per Move (seconds) : ", 1, INT_MAX, a.seconds))
        return false;
    char answer[LineSize];
    do {
        if (!askLine("Annotate For Which Side [(B)lack (W)hite (A)ll (N)ame] : ", answer, LineSize))
            return false;
        a.side = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    } while (a.side != 'B' && a.side != 'W' && a.side != 'A' && a.side != 'N');
    if (a.side == 'N') {
        if (!askLine("Name of Player to Annotate : ", a.player, NameSize))
            return false;
        upperCase(a.player);
    }
    do {
        if (!askLine("Annotate Which Moves? (e.g. '5' (start at 5) or '6-20') : ", answer,
                     LineSize))
            return false;
        a.firstMove      = readNumber(answer);
        const char* dash = std::strchr(answer, '-');
        a.lastMove       = dash ? readNumber(dash + 1) : LastMoveNumber;
    } while (a.firstMove < 1 || a.lastMove < a.firstMove);
    return askNumber("Minimum Score Margin for Annotation (centipawns) : ", 0, 1000, a.margin);
}

// The log and the annotated output are appended to; false at the end of input.
bool openOutputs(Annotation& a) {
    char name[FileNameSize];
    if (!askOutputFile("Output Log File ('.' for none) : ", name))
        return false;
    if (name[0]) {
        if (openOutputFile(a.log, name, "a")) {
            std::printf("%s Opened OK!\n", name);
            writeOutput(a.log, "Annotation by %s V%s\n", EngineName, EngineVersion);
            writeOutput(a.log, "Time per Position = %d Second(s)\n", a.seconds);
        } else {
            std::printf("Can't Open Log File %s!\n", name);
        }
    }
    if (!askOutputFile("Output PGN File ('.' for none) : ", name))
        return false;
    if (name[0]) {
        if (openOutputFile(a.out, name, "a"))
            std::printf("%s Opened OK!\n", name);
        else
            std::printf("Can't Open Output File %s!\n", name);
    }
    return true;
}

void closeFiles(Annotation& a) {
    if (a.pgn) {
        std::fclose(a.pgn);
        a.pgn = nullptr;
    }
    closeOutput(a.log);
    closeOutput(a.out);
}

// Plays a game move into the record, which starts afresh when it is full, so that the search
// sees the game's repetitions.
void playGameMove(Move move) {
    if (gameHistory.ply >= MaxRecordedPly)
        clearGameHistory();
    recordPly(move);
}

bool skipsPly(const Annotation& a, int ply, const char* whiteName, const char* blackName) {
    const int side = gameBoard.side;
    if (a.side == 'B' && side == White)
        return true;
    if (a.side == 'W' && side == Black)
        return true;
    if (a.side == 'N' && !std::strstr(side == White ? whiteName : blackName, a.player))
        return true;
    return ply < 2 * a.firstMove - 2 || ply >= 2 * a.lastMove;
}

// The weighting in percent when the book holds the move for the position, else -1.
int bookWeighting(const char* fen, Move move) {
    const BookEntry* const entry = findBookEntry(fen);
    if (!entry)
        return -1;
    long long sum   = 0;
    int       found = -1;
    for (int i = 0; i < entry->count; i++) {
        sum += entry->weights[i];
        if (found < 0 && normaliseBookMove(gameBoard, entry->moves[i]) == move)
            found = i;
    }
    if (found < 0)
        return -1;
    return sum > 0 ? static_cast<int>(entry->weights[found] * 100LL / sum) : 0;
}

void logFigures(Annotation& a, const SearchResult& search) {
    writeOutput(a.log, "acd %d; acn %.0f; acs %.2f; ", search.depth,
                static_cast<double>(search.nodes), search.elapsed / 100.0);
}

// The engine prefers `choice` (scoring best) to the game move: search the position after the
// game move, estimate the loss and comment on it in the output.
void analyseGameMove(Annotation& a, Move gameMove, Move choice, int best, const char* gameSan) {
    std::printf("\n!!  Tarsier Disagrees! Analysing the Move Played in the Game\n\n");
    if (a.log.file)
        writeOutput(a.log, "Analysing the Move Played in the Game\n");
    Board before = gameBoard;
    char  choiceSan[SanSize];
    moveToSan(choiceSan, choice, before);
    upperCasePromotions(choiceSan);
    playGameMove(gameMove);

    const SearchResult reply  = think(a.limits);
    int                played = -reply.score;
    // A game move that ends the game leaves no search score: a mate scores as the search
    // scores a mate given at the root, a stalemate as a draw.
    if (reply.move == NoMove && reply.legalMoves == 0)
        played = inCheck(gameBoard, gameBoard.side) ? MateValue : 0;
    if (a.log.file) {
        logFigures(a, reply);
        writeOutput(a.log, "ce %d\n", played);
        if (best > played)
            writeOutput(a.log, "Estimated Loss : %d centipawn(s)\n", best - played);
        else if (best == played)
            writeOutput(a.log, "Tarsier Reckons the Game Move is Equivalent\n");
        else
            writeOutput(a.log, "Tarsier Changes its Mind - The Game Move is Better\n");
    }
    if (a.out.file && played + a.margin < best) {
        writeOutput(a.out, "{");
        writeOutput(a.out, "%s %.2f, ", gameSan, played / 100.0);
        countOutput(a, static_cast<int>(std::strlen(gameSan)) + 8);
        writeOutput(a.out, "%s %.2f} ", choiceSan, best / 100.0);
        countOutput(a, static_cast<int>(std::strlen(choiceSan)) + 7);
    }
}

void analysePly(Annotation& a, Move gameMove, const char* gameSan) {
    char fen[FenBufferSize];
    boardToFen(gameBoard, fen);
    Move      choice    = NoMove;
    int       score     = 0;
    const int weighting = bookWeighting(fen, gameMove);
    if (weighting >= 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Move Found in Opening Book.  Weighting %d%%\n",
                      weighting);
        report(a, text);
        choice = gameMove;
    } else {
        const SearchResult search = think(a.limits);
        choice                    = search.move;
        score                     = search.score;
        if (a.log.file) {
            writeOutput(a.log, "%s ", fen);
            logFigures(a, search);
            char pv[PvTextSize];
            std::snprintf(pv, sizeof pv, "%s", search.pv);
            upperCasePromotions(pv);
            writeOutput(a.log, "ce %d; pv %s\n", score, pv);
            writeOutput(a.log, choice == gameMove ? "**  Tarsier Agrees with the Move Played\n"
                                                  : "!!  Tarsier Disagrees with the Move Played\n");
        }
    }
    if (choice == gameMove) {
        std::printf("\n**  Tarsier Agrees with the Move Played in the Game\n\n");
        playGameMove(gameMove);
    } else {
        analyseGameMove(a, gameMove, choice, score, gameSan);
    }
}

// The result as PGN writes it; an unfinished game stays unfinished.
const char* resultText(int result) {
    switch (result) {
        case PgnWhiteWins:
            return "1-0";
        case PgnBlackWins:
            return "0-1";
        case PgnDraw:
            return "1/2-1/2";
        default:
            return "*";
    }
}

void writeTags(Annotation& a, int number, int result, const char* whiteName,
               const char* blackName) {
    writeOutput(a.out, "[Event \"Annotated Game\"]\n");
    writeOutput(a.out, "[Number \"%d\"]\n", number);
    writeOutput(a.out, "[White \"%s\"]\n", whiteName);
    writeOutput(a.out, "[Black \"%s\"]\n", blackName);
    writeOutput(a.out, "[Result \"%s\"]\n", resultText(result));
    writeOutput(a.out, "[Annotator \"%s V%s\"]\n", EngineName, EngineVersion);
    writeOutput(a.out, "{Annotating for ");
    if (a.side == 'W')
        writeOutput(a.out, "White Only}\n");
    else if (a.side == 'B')
        writeOutput(a.out, "Black Only}\n");
    else if (a.side == 'A')
        writeOutput(a.out, "Black and White}\n");
    else
        writeOutput(a.out, "Player \"%s\"}\n", a.player);
    writeOutput(a.out, "{Time per Position = %d Second(s)}\n\n", a.seconds);
}

void annotateGame(Annotation& a, int number, const Move* moves, int count, int result,
                  const char* whiteName, const char* blackName) {
    std::printf("\nLoaded Game Number %d  :  %d Moves, Winner = %s\n", number, count,
                result == PgnWhiteWins   ? "White  "
                : result == PgnBlackWins ? "Black  "
                                         : "Drawn  ");
    if (a.log.file)
        writeOutput(a.log, "\nLoaded Game Number %d  :  %d Moves\n", number, count);
    if (a.out.file)
        writeTags(a, number, result, whiteName, blackName);
    a.lineLength = 0;

    resetBoard(gameBoard);
    clearGameHistory();
    for (int k = 0; k < count; k++) {
        const Move move = moves[k];
        char       san[SanSize];
        Board      scratch = gameBoard;
        moveToSan(san, move, scratch);
        upperCasePromotions(san);  // as readers of the annotated PGN expect it
        char text[SanSize + 64];
        std::snprintf(text, sizeof text, "\n[%d%c] Move Played: %s\n", k / 2 + 1, k % 2 ? 'B' : 'W',
                      san);
        report(a, text);

        if (a.out.file) {
            if (k % 2 == 0) {
                writeOutput(a.out, "%d. ", k / 2 + 1);
                a.lineLength += k > 199 ? 5 : k > 19 ? 4 : 3;
            }
            writeOutput(a.out, "%s ", san);
            countOutput(a, static_cast<int>(std::strlen(san)) + 1);
        }

        if (skipsPly(a, k, whiteName, blackName)) {
            report(a, gameBoard.side == White ? "Skipping Move by White\n"
                                              : "Skipping Move by Black\n");
            playGameMove(move);
        } else {
            analysePly(a, move, san);
        }
        flushOutput(a.log);
        flushOutput(a.out);
    }

    if (a.log.file)
        writeOutput(a.log, "\n----------------\nEnd Of Game\n----------------\n\n");
    if (a.out.file)
        writeOutput(a.out, " %s\n\n", resultText(result));
}

}  // namespace

void annotateGames(const SearchLimits& limits) {
    static Annotation a;
    a = {};
    char name[FileNameSize];
    if (!askInputFile("PGN", "ls *.pgn", ".pgn", name))
        return;
    a.pgn = openRegularFile(name);
    if (!a.pgn) {
        std::printf("Can't Open File %s!\n", name);
        return;
    }
    std::printf("%s Loaded OK!\n", name);
    // The end of input at any question ends the job before anything has changed.
    if (!askSettings(a) || !openOutputs(a)) {
        closeFiles(a);
        return;
    }

    // The settings keep the job's time and depth afterwards, as the console's ST and SD would.
    searchTime            = static_cast<float>(a.seconds);
    defaultDepth          = 2;
    a.limits              = limits;
    a.limits.fixedTime    = searchTime;
    a.limits.minimumDepth = defaultDepth;
    savedBoard            = gameBoard;
    savedHistory          = gameHistory;
    // The book is looked at by the job itself, so a search never answers a book move without
    // a score; and the job never resigns.
    const int savedBook = bookEnabled, savedResign = resignEnabled;
    bookEnabled = resignEnabled = 0;

    static char whiteName[NameSize], blackName[NameSize];
    int         games = 0;
    // A game the reader refuses has been reported by it; the games after it are still read.
    while (!std::feof(a.pgn) && !std::ferror(a.pgn)) {
        int         result = PgnUnfinished, count = 0, elo = 0;
        Move* const moves = readPgnGame(a.pgn, result, count, elo, whiteName, blackName, NameSize);
        if (!moves)
            continue;
        annotateGame(a, ++games, moves, count, result, whiteName, blackName);
        freePgnMoves(moves);
    }
    closeFiles(a);

    gameBoard     = savedBoard;
    gameHistory   = savedHistory;
    bookEnabled   = savedBook;
    resignEnabled = savedResign;
    std::printf("\nFile %s Studied\n", name);
    std::printf("Total Games Annotated : %d\n", games);
}
