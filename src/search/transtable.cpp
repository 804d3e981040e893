// The transposition table: one slot per position in an array per side to move. It is allocated
// and cleared when its size is set or a game starts, and a front-end waits for both, so no
// timed search pays for them; a search that finds none allocates it on its own clock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "search/search.h"

TransTable transTable = {0, nullptr, nullptr, 0};

namespace {

constexpr int EntryBudgetBytes = 24;  // the size the table is planned for, whatever the build
static_assert(sizeof(HashSlot) == EntryBudgetBytes, "the memory setting is what the table takes");

HashSlot& slotOf(const Board& board) {
    return board.side == White ? transTable.whiteEntries[slotIndex(board.hashKey)]
                               : transTable.blackEntries[slotIndex(board.hashKey)];
}

bool holds(const HashEntry& e, const Board& board) {
    return e.depth > 0 && e.key == board.hashKey;
}

std::uint64_t packedData(const HashEntry& e) {
    return static_cast<std::uint16_t>(e.move) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.depth)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.score)) << 32 |
           static_cast<std::uint64_t>(e.flags) << 48;
}

void writeSlot(HashSlot& slot, const HashEntry& e) {
    const std::uint64_t data = packedData(e);
    slot.check.store(e.key ^ data, std::memory_order_relaxed);
    slot.data.store(data, std::memory_order_relaxed);
}

// A mate score as the distance from the node that stores it; hashScore reads it back. Values
// beyond any mate (a node with no move to try) stay inside the field.
std::int16_t storedScore(int score, int ply) {
    if (score > MateThreshold)
        score = std::min(score + ply, Infinity);
    else if (score < -MateThreshold)
        score = std::max(score - ply, -Infinity);
    return static_cast<std::int16_t>(score);
}

std::uint8_t flagsOf(int bound, int age) {
    return static_cast<std::uint8_t>((bound << 6) | age);
}

// Both arrays in one block: freed and allocated again at the same size, as every NEW and batch
// search does, the block comes back from the allocator instead of as fresh pages from the
// system, which the first touches of a search would otherwise pay for. The block is aligned
// to and asked for in huge pages where the system has them: every probe lands on a random
// slot, and with small pages most probes would first miss the address translation cache.
constexpr std::size_t HugePage = std::size_t(2) << 20;

bool allocateArrays(std::int64_t count) {
    const std::size_t n     = static_cast<std::size_t>(count);
    const std::size_t bytes = 2 * n * sizeof(HashSlot);
    void*             block = nullptr;
    if (bytes >= HugePage) {
        block = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
        if (block) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            madvise(block, bytes, MADV_HUGEPAGE);  // before the first touch, which maps the pages
#endif
            std::memset(block, 0, bytes);  // all zero: empty slots
        }
    } else {
        block = std::calloc(2 * n, sizeof(HashSlot));
    }
    if (!block)
        return false;
    transTable.whiteEntries   = static_cast<HashSlot*>(block);
    transTable.blackEntries   = transTable.whiteEntries + n;
    transTable.entryCount     = count;
    transTable.slotMultiplier = ~std::uint64_t(0) / static_cast<std::uint64_t>(count) + 1;
    return true;
}

}  // namespace

std::int64_t largestPrimeAtMost(std::int64_t x) {
    if (x < 5)
        return 3;
    const std::int64_t r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(x)));
    std::int64_t       c = (x % 2 == 0) ? x - 1 : x;
    if (r < 3)
        return c;
    for (;;) {
        while (c % 3 == 0)
            c -= 2;
        bool divided = false;
        for (std::int64_t d = 5; d <= r; d += 2)
            if (c % d == 0) {
                divided = true;
                break;
            }
        if (!divided)
            return c;
        c -= 2;
    }
}

void allocTransTable() {
    if (transTable.entryCount != 0)
        return;
    // A table that cannot be had at the size asked for is tried at half the size, down to the
    // smallest; the search never runs without one.
    for (int n = hashSizeLog2; n >= 0; n--) {
        const std::int64_t budget = (std::int64_t(1) << (n + 9)) / EntryBudgetBytes;
        if (allocateArrays(largestPrimeAtMost(budget))) {
            if (n != hashSizeLog2)
                printNote("Could not allocate the hash table of %d kb - using %d kb\n",
                          1 << hashSizeLog2, 1 << n);
            return;
        }
    }
    printNote("Could not allocate the hash table - out of memory!\n");
    std::exit(1);
}

void freeTransTable() {
    std::free(transTable.whiteEntries);
    transTable = {0, nullptr, nullptr, 0};
}

void clearTransTable() {
    if (transTable.entryCount == 0)
        allocTransTable();
    else
        std::memset(static_cast<void*>(transTable.whiteEntries), 0,
                    2 * static_cast<std::size_t>(transTable.entryCount) * sizeof(HashSlot));
}

void resizeTransTable() {
    freeTransTable();
    allocTransTable();
}

std::optional<HashEntry> probeHash(SearchStats& stats, const Board& board) {
    if (transTable.entryCount == 0)
        return std::nullopt;
    stats.hashProbes++;
    HashSlot& slot = slotOf(board);
    HashEntry e    = readSlot(slot);
    if (!holds(e, board))
        return std::nullopt;
    if (ageOf(e) != 0) {
        e.flags = flagsOf(boundOf(e), 0);
        writeSlot(slot, e);
    }
    stats.hashHits++;
    return e;
}

std::optional<HashEntry> peekHash(const Board& board) {
    if (transTable.entryCount == 0)
        return std::nullopt;
    const HashEntry e = readSlot(slotOf(board));
    if (!holds(e, board))
        return std::nullopt;
    return e;
}

void storeHash(SearchStats& stats, const Board& board, int score, Move move, int depth, int bound,
               int nullThreat, int ply) {
    HashSlot& slot = slotOf(board);
    HashEntry e    = readSlot(slot);
    stats.hashProbes++;
    if (holds(e, board)) {
        stats.hashHits++;
        if (e.move == NoMove)
            e.move = move;
        if (ply > 0 && depth < e.depth) {
            e.flags = flagsOf(boundOf(e), 0);
            writeSlot(slot, e);
            return;
        }
        e.depth = static_cast<std::int16_t>(depth);
        e.score = storedScore(score, ply);
        if (move != NoMove)
            e.move = move;
    } else {
        if (ply > 0 && ageOf(e) == 0 && e.depth > depth)
            return;
        stats.hashStores++;
        e.key   = board.hashKey;
        e.move  = move;
        e.score = storedScore(score, ply);
        e.depth = static_cast<std::int16_t>(depth);
    }
    e.flags = flagsOf(nullThreat ? BoundNullThreat : bound, 0);
    writeSlot(slot, e);
}

// The quiescence search's end-of-node upper bound at depth 1. Its rules (a deeper entry of the
// position is only refreshed, a young deeper one of another is kept) are storeHash's own.
void storeQuiescenceEntry(SearchStats& stats, const Board& board, int score, Move move, int ply) {
    storeHash(stats, board, score, move, 1, BoundUpper, 0, ply);
}

void ageTransTable() {
    // One pass over the block holding both arrays; an age of 63 stays, the bound type never
    // changes. The searches have ended: nothing else writes the table.
    HashSlot* const    entries = transTable.whiteEntries;
    const std::int64_t count   = 2 * transTable.entryCount;
    for (std::int64_t i = 0; i < count; i++) {
        HashEntry e = readSlot(entries[i]);
        e.flags     = static_cast<std::uint8_t>(e.flags + ((e.flags & 63) != 63));
        writeSlot(entries[i], e);
    }
}
