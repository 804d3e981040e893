// Saving the game record as PGN in the export form other programs read: the seven tag roster
// (and SetUp/FEN for a game from a set-up position), move numbers, standard notation with
// capital promotion letters, lines of at most 79 characters and the result.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/base.h"
#include "files/files.h"
#include "files/files_internal.h"

namespace {

constexpr int LineLength = 79;

const char* resultText() {
    switch (gameEndState()) {
        case GameCheckmate:
            return gameBoard.side == White ? "0-1" : "1-0";
        case GameStalemate:
        case GameRepetition:
        case GameFiftyMoves:
        case GameLackOfForce:
            return "1/2-1/2";
        default:
            return "*";
    }
}

void addTag(std::string& text, const char* name, const char* value) {
    text += '[';
    text += name;
    text += " \"";
    text += value;
    text += "\"]\n";
}

// Appends the word to the move text, starting a new line where it would pass the limit.
void addWord(std::string& text, std::size_t& lineStart, const std::string& word) {
    if (text.size() > lineStart) {
        if (text.size() - lineStart + 1 + word.size() > LineLength) {
            text += '\n';
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    text += word;
}

std::string gameText() {
    const char* const result = resultText();
    std::string       text;

    char              date[16] = "????.??.??";
    const std::time_t now      = std::time(nullptr);
    std::tm           local;
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    addTag(text, "Event", "?");
    addTag(text, "Site", "?");
    addTag(text, "Date", date);
    addTag(text, "Round", "?");
    // The engine's name for a side it plays now; the game does not remember who played before.
    const std::string engine = std::string(EngineName) + " v" + EngineVersion;
    addTag(text, "White", computerPlays[White] ? engine.c_str() : "?");
    addTag(text, "Black", computerPlays[Black] ? engine.c_str() : "?");
    addTag(text, "Result", result);

    char  fen[FenBufferSize], initialFen[FenBufferSize];
    Board initial;
    resetBoard(initial);
    boardToFen(initial, initialFen);
    boardToFen(gameHistory.start, fen);
    if (std::strcmp(fen, initialFen) != 0) {
        // The record keeps no move counters: the set-up position counts as move 1.
        const std::string full = std::string(fen) + " 0 1";
        addTag(text, "SetUp", "1");
        addTag(text, "FEN", full.c_str());
    }
    text += '\n';

    std::size_t lineStart = text.size();
    Board       board     = gameHistory.start;
    const int   first     = board.side;  // the side of ply 0
    for (int ply = 0; ply < gameHistory.ply; ply++) {
        const Move move   = gameHistory.moves[ply];
        const int  number = (ply + first) / 2 + 1;
        if (board.side == White)
            addWord(text, lineStart, std::to_string(number) + ".");
        else if (ply == 0)
            addWord(text, lineStart, std::to_string(number) + "...");
        char san[32];
        moveToSan(san, move, board);
        upperCasePromotions(san);
        addWord(text, lineStart, san);
        UndoInfo undo;
        makeMove(board, move, undo);
    }
    addWord(text, lineStart, result);
    text += "\n\n";
    return text;
}

// The name of the file as the user can find it from anywhere.
std::string fullPath(const char* fileName) {
    char folder[PathSize];
    if (fileName[0] == '/' || !getcwd(folder, sizeof folder))
        return fileName;
    while (fileName[0] == '.' && fileName[1] == '/')
        fileName += 2;
    return std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + fileName;
}

}  // namespace

bool saveGamePgn(const char* fileName) {
    const std::string text = gameText();
    // What the file held before, so that a failed save leaves whole games only: a file cut
    // back to its old length, or none where the save made it.
    struct stat before;
    const bool  existed = stat(fileName, &before) == 0;
    OutputFile  out;
    if (!openOutputFile(out, fileName, "a")) {
        std::printf("Can't Open Output File %s!\n", fileName);
        return false;
    }
    struct stat opened;
    const bool  regular = fstat(fileno(out.file), &opened) == 0 && S_ISREG(opened.st_mode);
    const off_t length  = regular ? opened.st_size : 0;
    writeOutputBytes(out, text.data(), text.size());
    if (!closeOutput(out)) {  // reported by the writer
        if (regular && !existed)
            unlink(fileName);
        else if (regular && truncate(fileName, length) != 0)
            std::printf("Could not restore %s: the last game in it is incomplete!\n", fileName);
        return false;
    }
    std::printf("Game Saved to %s\n", fullPath(fileName).c_str());
    return true;
}
