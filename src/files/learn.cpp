// Book learning: STUDY adds the moves of the winners of a PGN file's games (of both sides in
// drawn games) to the book in memory.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "book/book.h"
#include "files/files.h"
#include "files/pgn.h"

namespace {

// Nine characters hold at most 999999999, so the strtol result in askNumber fits an int. Buffers
// need one more byte for the terminator.
constexpr int AnswerLength = 9;  // characters of an answer that are read

// One answer line cut to its first characters; false at the end of input.
bool readAnswer(char* answer) {
    char line[LineSize];
    if (!readInputLine(line, LineSize))
        return false;
    int length = 0;
    for (; length < AnswerLength && line[length]; length++)
        answer[length] = line[length];
    answer[length] = '\0';
    return true;
}

// Asks until the number is at least `minimum`; false at the end of input.
bool askNumber(const char* question, int minimum, int& value) {
    char answer[AnswerLength + 1];
    do {
        std::fputs(question, stdout);
        if (!readAnswer(answer))
            return false;
        // Text without a leading number reads as 0. An empty answer therefore passes where the
        // minimum is 0 (the ELO question) and repeats the question where it is 1.
        value = static_cast<int>(std::strtol(answer, nullptr, 10));
    } while (value < minimum);
    return true;
}

bool askYesNo(const char* question, bool& yes) {
    char answer[AnswerLength + 1];
    char letter;
    do {
        std::fputs(question, stdout);
        if (!readAnswer(answer))
            return false;
        // Only the first character counts, in either case: "yes" gives 'y' - 32 = 'Y'. An empty
        // line gives the terminator, which matches neither letter, so the question is repeated.
        letter =
            answer[0] >= 'a' && answer[0] <= 'z' ? static_cast<char>(answer[0] - 32) : answer[0];
    } while (letter != 'Y' && letter != 'N');
    yes = letter == 'Y';
    return true;
}

// The && chain stops at the first question that meets the end of input. The later fields are then
// unset, so the settings may be used only after true.
bool askSettings(StudySettings& s) {
    return askNumber("Maximum Number of Ply to Examine [>=1] : ", 1, s.maximumPly) &&
           askNumber("Minimum ELO of Winning Player [>=0] : ", 0, s.minimumElo) &&
           askNumber("Minimum Game Length (ply) [>=1] : ", 1, s.minimumLength) &&
           askYesNo("Accept Drawn Games? [Y/N] : ", s.acceptDraws) &&
           askYesNo("Verbose Output? [Y/N] : ", s.verbose) &&
           askYesNo("Weight Moves by ELO? [Y/N] : ", s.weightByElo);
}

// The game's header line and its skipping messages (verbose), or its progress mark.
void reportGame(int number, int plies, int result, int elo, const StudySettings& s) {
    if (!s.verbose) {
        // Multiples of 1000 are also multiples of 100, so they are tested first: game 1000 prints
        // "[1000]", game 300 "x", game 301 a dot.
        if (number % 1000 == 0)
            std::printf("[%d]", number);
        else
            std::fputs(number % 100 == 0 ? "x" : ".", stdout);
        return;
    }
    std::printf("\nLoaded Game Number %d  :  %d Moves, Winner = ", number, plies);
    std::fputs(result == PgnWhiteWins   ? "White  "
               : result == PgnBlackWins ? "Black  "
                                        : "Drawn  ",
               stdout);
    if (isDecisive(result)) {
        std::fputs("Winning ELO = ", stdout);
        if (elo < 1)
            std::fputs("Unknown", stdout);
        else
            std::printf("%d", elo);
    }
    std::fputs("\n", stdout);
    // These three tests are independent, so one game can get several messages. They only report;
    // studyGames repeats the conditions to do the skipping, and the two places must stay in step.
    if (elo < s.minimumElo)
        std::printf("Winner's ELO (%d) too low - Skipping!\n", elo);
    if (plies < s.minimumLength)
        std::printf("Game too short (%d moves) - Skipping!\n", plies);
    if (!isDecisive(result) && !s.acceptDraws)
        std::fputs("Game was a draw - Skipping!\n", stdout);
}

}  // namespace

StudyTotals studyGames(std::FILE* file, const StudySettings& s) {
    StudyTotals totals = {0, 0, 0, 0};
    for (;;) {
        if (std::feof(file) || std::ferror(file))
            break;
        int         result, plies, elo;
        Move* const moves = readPgnGame(file, result, plies, elo, nullptr, nullptr, 0);
        if (!moves) {
            // A null result ends the whole run, whether the file ran out or the reader refused a
            // game. What earlier games taught stays in the totals.
            std::fputs("x", stdout);
            break;
        }
        // Counted before the filters, so skipped games are part of the total and of the progress
        // marks.
        const int number = ++totals.games;
        reportGame(number, plies, result, elo, s);
        if (elo < s.minimumElo || plies < s.minimumLength ||
            (!isDecisive(result) && !s.acceptDraws)) {
            // The reader allocates the array, so this early exit has to release it just as the
            // normal path does.
            freePgnMoves(moves);
            continue;
        }
        Board board;
        resetBoard(board);
        for (int i = 0; i < plies; i++) {
            if (s.verbose)
                std::printf("%d ", i + 1);
            if (i >= s.maximumPly)
                break;
            // An unfinished game counts as a draw: both sides' moves are learned.
            if (board.side == result || !isDecisive(result)) {
                // The move is learned before it is made, because it belongs to the position in
                // which it was chosen.
                const int learned = learnBookMove(board, moves[i], elo, s.weightByElo, s.verbose);
                totals.newPositions += learned == LearnedPosition;
                totals.newMoves += learned == LearnedMove;
            }
            UndoInfo undo;
            // The loser's moves are played too, though not learned; without them the board would
            // no longer fit the next move.
            makeMove(board, moves[i], undo);
            if (i > totals.longestLine)
                totals.longestLine = i;
        }
        if (s.verbose)
            std::fputs("\n", stdout);
        freePgnMoves(moves);
    }
    std::fflush(stdout);
    return totals;
}

void studyPgn() {
    std::printf("Directory of PGN Files\n\n");
    const int listed = std::system("ls *.pgn");
    (void)listed;  // a failed listing leaves the question to the user
    std::printf("\nPlease Choose : ");
    // The extra bytes leave room for the suffix appended below to an answer that fills the line.
    char name[LineSize + 8];
    if (!readInputLine(name, LineSize))
        return;
    if (!std::strstr(name, ".pgn"))
        std::strcat(name, ".pgn");
    std::FILE* const file = openRegularFile(name);
    if (!file) {
        std::printf("Can't Open File %s!\n", name);
        return;
    }
    std::printf("%s Loaded OK!\n", name);
    StudySettings settings;
    if (!askSettings(settings)) {  // the end of input: nothing is learned
        std::fclose(file);
        return;
    }
    if (!settings.verbose)
        std::printf("Studying ");
    // studyGames reads on to its end but leaves the file open; closing it stays with this
    // function.
    const StudyTotals totals = studyGames(file, settings);
    std::fclose(file);
    std::printf("\nFile %s Studied\n", name);
    std::printf("Total Games         : %d\n", totals.games);
    std::printf("Total New Positions : %d\n", totals.newPositions);
    std::printf("Total New Moves     : %d\n", totals.newMoves);
    std::printf("Longest Line        : %d\n\n", totals.longestLine);
    std::printf("Type 'savebook' to write out the new positions\n\n");
}
