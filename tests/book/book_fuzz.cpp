// Fuzzes the book file reader: any bytes give a book whose entries are sound, that the index
// finds as a scan from the start would, that probes answer only legal moves from, and that
// reads back from its own file form unchanged.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/book.h"
#include "eval/eval.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int quietFd = -1, savedFd = -1;

// The FEN reader's refusals go to standard error; silenced around each call only.
bool quietParseFen(Board& board, const char* text) {
    std::fflush(stderr);
    dup2(quietFd, 2);
    const bool accepted = parseFen(board, text);
    std::fflush(stderr);
    dup2(savedFd, 2);
    return accepted;
}

std::string bookAsText() {
    std::FILE* file = std::tmpfile();
    if (!file || !writeBook(file))
        std::abort();
    std::string text;
    std::rewind(file);
    for (int c; (c = std::getc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

void readText(const std::string& text) {
    std::FILE* file = std::tmpfile();
    if (!file)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    freeBook();
    readBook(file);
    std::fclose(file);
}

// Moves read from a file carry no special flag; learned ones may.
void checkEntries(bool fromFile) {
    for (int i = 0; i < openingBook.count; i++) {
        const BookEntry&  entry  = openingBook.entries[i];
        const std::size_t length = std::strlen(entry.key);
        if (length > static_cast<std::size_t>(BookKeyLength) || entry.count < 0)
            std::abort();
        for (std::size_t k = 0; k < length; k++)
            if (static_cast<unsigned char>(entry.key[k]) < 32 ||
                static_cast<unsigned char>(entry.key[k]) > 127)
                std::abort();
        for (int m = 0; m < entry.count; m++)
            if (movePromotion(entry.moves[m]) > PromoteBishop ||
                (fromFile && moveIsSpecial(entry.moves[m])) || entry.weights[m] < 0)
                std::abort();
        // First match, as a scan from the start finds it.
        const BookEntry* found = findBookEntry(entry.key);
        int              first = 0;
        while (std::strcmp(openingBook.entries[first].key, entry.key) != 0)
            first++;
        if (found != &openingBook.entries[first])
            std::abort();
    }
}

// Every key that is a position: its probe answers a legal move, and learning its moves keeps
// the position within the move limit.
void probeKeys() {
    const int count = openingBook.count;
    for (int i = 0; i < count && i < 64; i++) {
        Board board{};
        resetBoard(board);
        if (!quietParseFen(board, openingBook.entries[i].key))
            continue;
        for (int probe = 0; probe < 4; probe++) {
            int        percent = -1;
            const Move move    = probeBook(board, percent);
            if (move != NoMove && (!isLegalMove(board, normaliseBookMove(board, move)) ||
                                   percent < 0 || percent > 100))
                std::abort();
        }
        Move        list[MaxMoves];
        const Move* end = generateMoves(board, board.side, list);
        for (const Move* m = list; m != end; m++)
            learnBookMove(board, *m, 2500, true, false);
        const BookEntry* entry = findBookEntry(openingBook.entries[i].key);
        if (!entry || entry->count > MaxBookMoves)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initTables();
    loadPersonalityDefaults();
    initEval();
    quietFd = open("/dev/null", O_WRONLY);
    savedFd = dup(2);
    return quietFd < 0 || savedFd < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readText(std::string(reinterpret_cast<const char*>(data), size));
    checkEntries(true);
    // The written form reads back as the same book.
    const std::string written = bookAsText();
    readText(written);
    if (bookAsText() != written)
        std::abort();
    probeKeys();
    checkEntries(false);
    freeBook();
    return 0;
}
