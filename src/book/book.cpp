// The opening book in memory, its index, the book file reader and the probe.
#include "book/book.h"

#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "base/base.h"

// Keeps positions in one growing array of entries, each owning its key text, moves and weights,
// and finds them through a hash table of entry numbers. Loading empties the book and appends an
// entry per pair of lines; probing uses the board's FEN as the key and draws a move at random by
// weight. Learning looks up the same key, then adds a position, adds a move or raises a weight.
// All of this shares openingBook, and an append may relocate the entries, so a pointer from
// findBookEntry holds only until the next one.
char        bookFile[4096] = "book.dat";
OpeningBook openingBook    = {nullptr, 0, 0, nullptr, 0};

namespace {

// Must be a power of two: findSlot wraps with a bit mask, and doubling preserves the property.
constexpr int MinimumSlots = 1024;

// The writer's longest move text: squares, promotion letter, the largest weight in braces, space.
static_assert(MaxBookMoves * (5 + 12 + 1) <= BookMovesLength, "a saved position must load whole");

// Used both when an entry is stored and when a key is looked up; the two must agree or entries
// become unreachable.
std::uint64_t hashKeyText(const char* key) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; p++)
        hash = (hash ^ *p) * 1099511628211ull;
    return hash;
}

// The slot holding the first entry with the key, or the free slot where it would go.
int findSlot(const char* key, std::uint64_t hash) {
    const int mask = openingBook.slotCount - 1;
    // Steps to the next slot on a collision, wrapping from the last to slot 0. The search ends
    // because the index is kept at most half full, but it needs a nonzero slotCount. The saved
    // hash is compared first to spare most string comparisons.
    for (int slot = static_cast<int>(hash & mask);; slot = (slot + 1) & mask) {
        const int number = openingBook.slots[slot];
        if (number < 0)
            return slot;
        const BookEntry& entry = openingBook.entries[number];
        if (entry.keyHash == hash && std::strcmp(entry.key, key) == 0)
            return slot;
    }
}

// Indexes an entry unless an earlier one has its key, which keeps the first-match rule.
void indexEntry(int number) {
    const BookEntry& entry = openingBook.entries[number];
    const int        slot  = findSlot(entry.key, entry.keyHash);
    // An entry with a repeated key stays in the array without a slot, so lookups keep answering
    // with the earlier one.
    if (openingBook.slots[slot] < 0)
        openingBook.slots[slot] = number;
}

// Keeps the index at most half full; rebuilding in book order keeps first entries first.
bool makeRoomInIndex() {
    // Counts the entry about to be added: 1024 slots serve 512 entries, and the 513th doubles them
    // to 2048.
    if (2 * (openingBook.count + 1) <= openingBook.slotCount)
        return true;
    const int size  = openingBook.slotCount ? 2 * openingBook.slotCount : MinimumSlots;
    // The new table is obtained before the old one is released, so a failure leaves the existing
    // index usable.
    int*      slots = static_cast<int*>(std::malloc(sizeof(int) * size));
    if (!slots)
        return false;
    std::free(openingBook.slots);
    openingBook.slots     = slots;
    openingBook.slotCount = size;
    // All bytes 0xFF make each slot -1, the mark of a free slot.
    std::memset(slots, 0xFF, sizeof(int) * size);
    for (int number = 0; number < openingBook.count; number++)
        indexEntry(number);
    return true;
}

// Appends an entry with a copy of the key and no moves; -1 when memory ran out.
int appendEntry(const char* key) {
    // Everything that can fail comes before the count is raised, so a failed append leaves the
    // stored entries and their index as they were.
    if (!makeRoomInIndex())
        return -1;
    if (openingBook.count == openingBook.capacity) {
        const int  capacity = openingBook.capacity ? 2 * openingBook.capacity : 256;
        BookEntry* entries  = static_cast<BookEntry*>(
            std::realloc(openingBook.entries, sizeof(BookEntry) * capacity));
        if (!entries)
            return -1;
        // Growing may move the array; callers therefore receive an entry number rather than a
        // pointer.
        openingBook.entries  = entries;
        openingBook.capacity = capacity;
    }
    const std::size_t length = std::strlen(key);
    char* const       copy   = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return -1;
    std::memcpy(copy, key, length + 1);
    const int  number = openingBook.count++;
    BookEntry& entry  = openingBook.entries[number];
    // The entry starts with no moves, a state that the probe and freeBook both accept.
    entry             = {copy, hashKeyText(copy), 0, nullptr, nullptr};
    indexEntry(number);
    return number;
}

bool isFileLetter(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}

// One move of a moves line at text[i]: four coordinate characters, an optional promotion
// letter, the weight in braces. Answers the index after it, or -1 when the text is malformed.
int readBookMove(const char* text, int length, int i, Move& move, std::int32_t& weight) {
    // Asking for five characters guarantees that one follows the coordinates, so text[i] can be
    // read after the advance by four.
    if (i + 5 > length || !isFileLetter(text[i]) || !isRankDigit(text[i + 1]) ||
        !isFileLetter(text[i + 2]) || !isRankDigit(text[i + 3]))
        return -1;
    // Rank 8 is row 0, so e2 is 4 + 8 * 6 = 52 and e4 is 4 + 8 * 4 = 36.
    const int from      = text[i] - 'a' + 8 * ('8' - text[i + 1]);
    const int to        = text[i + 2] - 'a' + 8 * ('8' - text[i + 3]);
    int       promotion = 0;
    i += 4;
    if (text[i] != '{') {
        // Clearing bit 0x20 accepts either letter case. Any other character here counts as no
        // promotion, provided the brace follows.
        switch (text[i] & ~0x20) {
            case 'Q':
                promotion = PromoteQueen;
                break;
            case 'R':
                promotion = PromoteRook;
                break;
            case 'N':
                promotion = PromoteKnight;
                break;
            case 'B':
                promotion = PromoteBishop;
                break;
            default:
                break;
        }
        if (++i >= length || text[i] != '{')
            return -1;
    }
    std::int64_t value = 0;
    for (i++; i < length && text[i] != '}'; i++) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = 10 * value + (text[i] - '0');
        // Capping at every digit keeps the 64-bit product from overflowing however many digits
        // follow.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    if (i >= length)
        return -1;
    // The outputs are written only once the whole move has parsed. The move has no special mark
    // yet; normaliseBookMove adds that when a board is at hand.
    move   = makeMoveValue(from, to, promotion);
    weight = static_cast<std::int32_t>(value);
    return i + 1;
}

// Reads the moves of one line; malformed text is passed over up to the next space.
int readMovesLine(const char* text, Move* moves, std::int32_t* weights) {
    int length = 0;
    // Stops at the first control character, so the carriage return of a CRLF line is left out
    // along with the terminator.
    while (length < BookMovesLength && static_cast<unsigned char>(text[length]) >= 32)
        length++;
    int count = 0;
    for (int i = 0; i < length && count < MaxBookMoves;) {
        if (text[i] == ' ') {
            i++;
            continue;
        }
        const int next = readBookMove(text, length, i, moves[count], weights[count]);
        if (next < 0) {
            // The count is unchanged, so the next good move reuses this slot. The failed text does
            // not start with a space, so the skip always advances.
            while (i < length && text[i] != ' ')
                i++;
            continue;
        }
        count++;
        i = next < length && text[next] == ' ' ? next + 1 : next;
    }
    return count;
}

// A whole line, of which the first `keep` characters are stored (the rest is dropped, so a
// long line never spills into the next one); false at the end of the file.
bool readBookLine(std::FILE* file, char* line, int keep) {
    // Held as int so that EOF stays distinct from every character. An empty line still answers
    // true, and so does a last line without a newline; the buffer needs keep + 1 bytes.
    int c      = std::getc(file);
    int length = 0;
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = std::getc(file))
        if (length < keep)
            line[length++] = static_cast<char>(c);
    line[length] = '\0';
    return true;
}

}  // namespace

void readBook(std::FILE* file) {
    char         key[BookKeyLength + 1];
    char         text[BookMovesLength + 1];
    Move         moves[MaxBookMoves];
    std::int32_t weights[MaxBookMoves];
    // Lines come in pairs, the position and then its moves. Skipping just one of them would pair
    // every later key with the wrong line.
    while (readBookLine(file, key, BookKeyLength)) {
        // Cuts the key at the first character outside 32 to 127, which also removes a trailing
        // carriage return that would prevent a match.
        for (char* p = key; *p; p++)
            if (static_cast<unsigned char>(*p) < 32 || static_cast<unsigned char>(*p) > 127) {
                *p = '\0';
                break;
            }
        // The end marker may stand anywhere in the key line. A key with no moves line after it is
        // not stored.
        if (std::strstr(key, "#END#") || !readBookLine(file, text, BookMovesLength))
            return;
        const int number = appendEntry(key);
        if (number < 0)
            return;
        const int count = readMovesLine(text, moves, weights);
        if (count == 0)
            continue;
        BookEntry& entry = openingBook.entries[number];
        // Both pointers go into the entry before the check, so freeBook can release the one that
        // succeeded.
        entry.moves      = static_cast<Move*>(std::malloc(sizeof(Move) * count));
        entry.weights    = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * count));
        if (!entry.moves || !entry.weights)
            return;
        std::memcpy(entry.moves, moves, sizeof(Move) * count);
        std::memcpy(entry.weights, weights, sizeof(std::int32_t) * count);
        // The count is set last; until then the entry reads as having no moves.
        entry.count = static_cast<std::int8_t>(count);
    }
}

void loadBook(const char* fileName) {
    // The old book goes first, so a file that cannot be opened leaves an empty book, not the
    // previous one.
    freeBook();
    std::FILE* const file = openRegularFile(fileName);
    if (!file) {
        std::printf("Could not find Opening Book %s!\n", fileName);
        return;
    }
    std::printf("Loading Opening Book %s ... ", fileName);
    readBook(file);
    std::fclose(file);
    std::printf("OK\n[%d Position%s]\n", openingBook.count, openingBook.count == 1 ? "" : "s");
}

const BookEntry* findBookEntry(const char* key) {
    // Before the first append there is no slot table for findSlot to probe.
    if (openingBook.slotCount == 0)
        return nullptr;
    const int number = openingBook.slots[findSlot(key, hashKeyText(key))];
    return number < 0 ? nullptr : &openingBook.entries[number];
}

Move normaliseBookMove(const Board& board, Move move) {
    const int from = moveFrom(move), to = moveTo(move);
    // A marked move from rows 1 to 6 is kept as it is; moves from the outer rows fall through,
    // where castling is recognised by its squares.
    if (moveIsSpecial(move) && from >= 8 && from <= 55)
        return move;
    const int piece = std::abs(board.squares[from]);
    // A pawn changing file onto an empty square can only be capturing en passant.
    if (piece == Pawn && fileOf(from) != fileOf(to) && board.squares[to] == Empty)
        return makeMoveValue(from, to, movePromotion(move), true);
    // An ordinary king step changes the file by at most one, so e to c or e to g means castling.
    // Whether it is allowed is left to isLegalMove.
    if (piece == King && fileOf(from) == 4 && (fileOf(to) == 2 || fileOf(to) == 6))
        return makeMoveValue(from, to, movePromotion(move), true);
    return move;
}

// Answers NoMove for a late stage, an unknown position, a zero weight sum or an illegal draw.
// percent is written only together with a returned move.
Move probeBook(const Board& board, int& percent) {
    if (stageOf(board.whiteMaterial + board.blackMaterial) > 2)
        return NoMove;
    char key[FenBufferSize];
    boardToFen(board, key);
    const BookEntry* const entry = findBookEntry(key);
    if (!entry || entry->count <= 0)
        return NoMove;
    std::int64_t sum = 0;
    for (int i = 0; i < entry->count; i++)
        sum += entry->weights[i];
    if (sum <= 0)
        return NoMove;
    const double r = static_cast<double>(std::rand());
    // Scales the random number by 2^31, so where RAND_MAX is 2^31 - 1 the result lies from 0 to
    // sum - 1.
    std::int64_t d = static_cast<std::int64_t>(static_cast<double>(sum) * r / 2147483648.0);
    for (int i = 0; i < entry->count; i++) {
        // Each move owns as many values of d as its weight. With weights 3 and 1, d = 2 picks the
        // first move at 75 percent and d = 3 the second; a move of weight 0 is never picked.
        d -= entry->weights[i];
        if (d < 0) {
            // A damaged or hand-edited book may hold a move that cannot be played here.
            if (!isLegalMove(board, normaliseBookMove(board, entry->moves[i])))
                return NoMove;
            percent = static_cast<int>(std::int64_t{entry->weights[i]} * 100 / sum);
            // The stored form is returned; normalisation was applied only for the legality test.
            return entry->moves[i];
        }
    }
    return NoMove;
}

void freeBook() {
    // Walks the entries rather than the slots, because repeated keys have no slot. Freeing the
    // null arrays of an entry without moves does nothing.
    for (int i = 0; i < openingBook.count; i++) {
        std::free(openingBook.entries[i].key);
        std::free(openingBook.entries[i].moves);
        std::free(openingBook.entries[i].weights);
    }
    std::free(openingBook.entries);
    std::free(openingBook.slots);
    // Clearing the pointers makes a second call harmless and lets the book be filled again.
    openingBook = {nullptr, 0, 0, nullptr, 0};
}

// ---------------------------------------------------------------------------------------------
// Learning one move

int eloWeight(int rating) {
    // Integer division gives one point per full hundred above 2200: 2399 yields 1, 2400 yields 2
    // and 2850 yields 6.
    return rating < 2400 ? 1 : (rating - 2200) / 100;
}

// Expects a move that already carries its special mark, since stored moves are normalised before
// the comparison. The result tells whether a position, a move, a weight or nothing was learned.
int learnBookMove(const Board& board, Move move, int rating, bool weightByElo, bool verbose) {
    char key[FenBufferSize];
    boardToFen(board, key);
    const int              weight = eloWeight(rating);
    const BookEntry* const found  = findBookEntry(key);
    if (!found) {
        const int number = appendEntry(key);
        if (number < 0)
            return LearnedNothing;
        BookEntry& entry = openingBook.entries[number];
        entry.moves      = static_cast<Move*>(std::malloc(sizeof(Move)));
        entry.weights    = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t)));
        if (!entry.moves || !entry.weights)
            return LearnedNothing;
        entry.moves[0]   = move;
        // A new move starts at the rating's weight whatever weightByElo says; that flag governs
        // only later increases.
        entry.weights[0] = weight;
        entry.count      = 1;
        if (verbose) {
            std::printf("\nLearning New Position %s\nBest Move ", key);
            moveToText(move, 0, stdout);
        }
        return LearnedPosition;
    }
    // The entry is reached by its number to get a writable reference; nothing is appended on this
    // path, so it stays valid.
    BookEntry& entry = openingBook.entries[found - openingBook.entries];
    for (int i = 0; i < entry.count; i++) {
        if (normaliseBookMove(board, entry.moves[i]) != move)
            continue;
        // A weight of zero keeps a move out of the draw, and learning does not bring it back.
        if (entry.weights[i] <= 0)
            return LearnedNothing;
        // Added in 64 bits so that a weight near the limit is capped rather than wrapping to a
        // negative value.
        const std::int64_t raised = std::int64_t{entry.weights[i]} + (weightByElo ? weight : 1);
        entry.weights[i] = raised > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(raised);
        return LearnedWeight;
    }
    if (verbose)
        std::printf("\nExisting Position %s\n", key);
    if (entry.count >= MaxBookMoves) {
        if (verbose) {
            std::printf("Position Full - Not Adding Move ");
            moveToText(move, 0, stdout);
        }
        return LearnedNothing;
    }
    const int count = entry.count + 1;
    // Each successful realloc is stored at once, because the old block is then gone. If only one
    // succeeds, that array is merely longer than the count. Null arrays work too, as realloc then
    // allocates afresh.
    Move*     moves = static_cast<Move*>(std::realloc(entry.moves, sizeof(Move) * count));
    if (moves)
        entry.moves = moves;
    std::int32_t* weights =
        static_cast<std::int32_t*>(std::realloc(entry.weights, sizeof(std::int32_t) * count));
    if (weights)
        entry.weights = weights;
    if (!moves || !weights)
        return LearnedNothing;
    entry.moves[count - 1]   = move;
    entry.weights[count - 1] = weight;
    // Raised only after both arrays have room and the new move and weight are in place.
    entry.count              = static_cast<std::int8_t>(count);
    if (verbose) {
        std::printf("Added New Move ");
        moveToText(move, 0, stdout);
    }
    return LearnedMove;
}
