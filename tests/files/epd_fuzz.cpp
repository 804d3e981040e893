// Fuzzes the EPD line reader: any bytes, cut into lines as a suite file is read, give either a
// refusal or a record whose texts lie inside the line and their buffers; an accepted record's
// position is set or refused as a whole, and its answers are checked against every legal move.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "files/files.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int quietFd = -1, savedOut = -1, savedErr = -1;

// The FEN reader's refusals and the answer check's texts are silenced around each line only,
// so the fuzzer's own reports still reach the terminal.
void quiet(bool on) {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(on ? quietFd : savedOut, 1);
    dup2(on ? quietFd : savedErr, 2);
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool terminatedWithin(const char* text, std::size_t size) {
    return std::memchr(text, '\0', size) != nullptr;
}

void checkLine(const char* line) {
    static EpdRecord record;
    std::memset(&record, 0x55, sizeof record);
    if (!parseEpdLine(line, record))
        return;
    require(terminatedWithin(record.fen, sizeof record.fen));
    require(terminatedWithin(record.id, sizeof record.id));
    const std::size_t fenLength = std::strlen(record.fen);
    require(fenLength > 0 && record.fen[fenLength - 1] == ' ');
    require(std::strncmp(record.fen, line, fenLength) == 0);
    require(record.answerCount >= 1 && record.answerCount <= MaxEpdAnswers);
    for (int i = 0; i < record.answerCount; i++) {
        require(terminatedWithin(record.answers[i], EpdAnswerSize));
        require(record.answers[i][0] != '\0');
        require(std::strchr(record.answers[i], ' ') == nullptr);
        require(std::strchr(record.answers[i], ';') == nullptr);
    }
    require(std::strlen(record.id) < std::strlen(line));

    resetBoard(gameBoard);
    clearGameHistory();
    const Board before = gameBoard;
    if (!setEpdPosition(record)) {
        require(std::memcmp(&before, &gameBoard, sizeof(Board)) == 0);
        return;
    }
    require(isBoardConsistent(gameBoard));
    require(gameHistory.ply == 0);
    // Matching the answers reads the position and never changes it.
    const Board set = gameBoard;
    Move        moves[MaxMoves];
    const Move* end = generateMoves(gameBoard, gameBoard.side, moves);
    for (const Move* m = moves; m != end; m++)
        checkAnswer(*m, record);
    require(std::memcmp(&set, &gameBoard, sizeof(Board)) == 0);
}

// Lines as the test reads them: cut at newlines, NUL bytes dropped.
void checkText(const std::string& bytes) {
    std::string line;
    quiet(true);
    for (std::size_t i = 0; i <= bytes.size(); i++) {
        if (i == bytes.size() || bytes[i] == '\n' || line.size() == EpdLineSize - 2) {
            checkLine(line.c_str());
            line.clear();
        } else if (bytes[i] != '\0') {
            line += bytes[i];
        }
    }
    quiet(false);
}

}  // namespace

// Reads every public suite once before fuzzing, when the data is present.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initTables();
    quietFd  = open("/dev/null", O_WRONLY);
    savedOut = dup(1);
    savedErr = dup(2);
    if (quietFd < 0 || savedOut < 0 || savedErr < 0)
        std::abort();
    const std::string dir = sharedDataDir();
    if (!dir.empty())
        for (const char* name : {"destruction-test.epd", "kaufman.epd", "lct2.epd", "wac.epd"})
            checkText(readTextFile(dir + "/epd/" + name));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
