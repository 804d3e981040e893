// Fuzzes the FEN reader: any bytes are either accepted into a sound position or refused with
// the position left exactly as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "support/test_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int quietFd = -1, savedFd = -1;

// The reader's refusals go to standard error; they are silenced around each call only, so the
// fuzzer's own reports still reach the terminal.
void quietParse(Board& board, const char* text) {
    std::fflush(stderr);
    dup2(quietFd, 2);
    parseFen(board, text);
    std::fflush(stderr);
    dup2(savedFd, 2);
}

void checkOne(const char* text) {
    Board board{};
    resetBoard(board);
    Board before = board;
    quietParse(board, text);
    if (std::memcmp(&before, &board, sizeof(Board)) != 0 && !isBoardConsistent(board))
        std::abort();
    // Reading the written position back must give the same position.
    char fen[FenBufferSize];
    boardToFen(board, fen);
    before = board;
    quietParse(board, fen);
    if (std::memcmp(&before, &board, sizeof(Board)) != 0)
        std::abort();
}

}  // namespace

// Runs every line of the hostile FEN suite once before fuzzing, when the data is present.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initTables();
    quietFd = open("/dev/null", O_WRONLY);
    savedFd = dup(2);
    if (quietFd < 0 || savedFd < 0)
        std::abort();
    const std::string dir = sharedDataDir();
    if (!dir.empty())
        for (const std::string& line : readLines(dir + "/epd/destruction-test.epd"))
            checkOne(line.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
    checkOne(text.c_str());
    return 0;
}
