// The probing layer: registers the table files of a directory, encodes positions and probes
// them through the Gaviota tablebase library when the build found it. Without the library the
// directory is still checked, but no table is ever registered.
#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "tablebase/tablebase_internal.h"

#if TARSIER_HAVE_GAVIOTATB
#include <gtb-probe.h>
#endif

namespace {

// Every endgame of up to five pieces has fewer materials than this, colour forms included.
constexpr int MaxTables = 512;

#if TARSIER_HAVE_GAVIOTATB
constexpr std::size_t BackendCacheSize = 0x200000;
#endif

struct TableEntry {
    int counts[MaterialSlots];
    int material;  // counts packed two bits each, White's first: the lookup key
    int pieces;    // kings included
};

TableEntry tables[MaxTables];
int        tableCount = 0;

// Probe results by table, side and index; the memory is the caller's.
struct CacheEntry {
    std::uint64_t index;
    std::int32_t  key;  // table * 2 + side; 0 marks an empty slot
    std::int32_t  value;
};

CacheEntry* cacheEntries = nullptr;
std::size_t cacheMask    = 0;

#if TARSIER_HAVE_GAVIOTATB
const char** backendPaths = nullptr;
bool         backendOpen  = false;
#endif

// Counts fit two bits each only up to three pieces of a type, which is all a table holds.
int packMaterial(const int counts[MaterialSlots]) {
    int material = 0;
    for (int i = 0; i < MaterialSlots; i++) {
        if (counts[i] < 0 || counts[i] > SlotsPerType)
            return -1;
        material |= counts[i] << (2 * i);
    }
    return material;
}

int exchangeColours(int material) {
    constexpr int sideBits = 2 * PieceTypes;
    return (material >> sideBits) | ((material & ((1 << sideBits) - 1)) << sideBits);
}

int pieceTypeOfLetter(char letter) {
    switch (letter) {
        case 'p':
            return 0;
        case 'n':
            return 1;
        case 'b':
            return 2;
        case 'r':
            return 3;
        case 'q':
            return 4;
        default:
            return -1;
    }
}

// File names are the material, White's king and pieces then Black's, as in "krkp.gtb.cp4".
bool parseTableName(const char* name, TableEntry& entry) {
    static const char suffix[] = ".gtb.cp4";
    const std::size_t length = std::strlen(name), suffixLength = sizeof suffix - 1;
    if (length <= suffixLength || std::strcmp(name + length - suffixLength, suffix) != 0)
        return false;
    for (int& count : entry.counts)
        count = 0;
    int side = -1;
    for (std::size_t i = 0; i < length - suffixLength; i++) {
        if (name[i] == 'k') {
            if (++side > 1)
                return false;
            continue;
        }
        const int type = pieceTypeOfLetter(name[i]);
        if (type < 0 || side < 0)
            return false;
        entry.counts[side * PieceTypes + type]++;
    }
    if (side != 1)
        return false;
    entry.pieces = 2;
    for (int count : entry.counts)
        entry.pieces += count;
    entry.material = packMaterial(entry.counts);
    return entry.pieces >= 3 && entry.pieces <= MaxTablePieces && entry.material >= 0;
}

bool isReadable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

void registerTables(DIR* dir, const char* directory) {
    while (const dirent* item = readdir(dir)) {
        TableEntry entry;
        if (tableCount == MaxTables || !parseTableName(item->d_name, entry))
            continue;
        bool known = false;
        for (int i = 0; i < tableCount; i++)
            known = known || tables[i].material == entry.material;
        if (!known && isReadable(std::string(directory) + "/" + item->d_name))
            tables[tableCount++] = entry;
    }
}

#if TARSIER_HAVE_GAVIOTATB
void closeBackend() {
    if (backendOpen) {
        tbcache_done();
        tb_done();
        backendOpen = false;
    }
    if (backendPaths)
        backendPaths = tbpaths_done(backendPaths);
}

// Keeps the tables of the piece counts the library reports as present.
void openBackend(const char* directory) {
    backendPaths = tbpaths_init();
    if (backendPaths)
        backendPaths = tbpaths_add(backendPaths, directory);
    if (!backendPaths) {
        tableCount = 0;
        return;
    }
    tb_init(0, tb_CP4, backendPaths);
    // The library reads through a block cache of its own, which it needs before any probe.
    // Only distances to mate are probed, so none of it goes to win-draw-loss data.
    tbcache_init(BackendCacheSize, 0);
    backendOpen              = true;
    const unsigned available = tb_availability();
    int            kept      = 0;
    for (int i = 0; i < tableCount; i++)
        if (available & (1u << (2 * (tables[i].pieces - 3))))
            tables[kept++] = tables[i];
    tableCount = kept;
}

int probeBackend(int side, const std::uint64_t index, const TableEntry& table) {
    unsigned      squares[2][MaxTablePieces + 1];
    unsigned char pieces[2][MaxTablePieces + 1];
    std::uint64_t code     = index >> 7;
    std::uint64_t occupied = 0;  // two pieces on one square would be no position at all
    for (int colour = 0; colour < 2; colour++) {
        int n = 0;
        for (int type = 0; type <= PieceTypes; type++) {
            const int count = type == PieceTypes ? 1 : table.counts[colour * PieceTypes + type];
            for (int k = 0; k < count; k++, n++) {
                const std::uint64_t bit = std::uint64_t{1} << (code & 63);
                if (occupied & bit)
                    return UnknownValue;
                occupied |= bit;
                squares[colour][n] = static_cast<unsigned>(code & 63);
                pieces[colour][n] =
                    static_cast<unsigned char>(type == PieceTypes ? tb_KING : tb_PAWN + type);
                code >>= 6;
            }
        }
        squares[colour][n] = tb_NOSQUARE;
        pieces[colour][n]  = tb_NOPIECE;
    }
    unsigned ep = static_cast<unsigned>(index & 127);
    if (ep == NoEnPassantSquare)
        ep = tb_NOSQUARE;
    unsigned info = tb_UNKNOWN, plies = 0;
    if (!tb_probe_hard(static_cast<unsigned>(side), ep, tb_NOCASTLE, squares[0], squares[1],
                       pieces[0], pieces[1], &info, &plies))
        return UnknownValue;
    if (info == tb_DRAW)
        return 0;
    if (info != tb_WMATE && info != tb_BMATE)
        return UnknownValue;
    // The library counts plies to mate: 2n - 1 for the winner, 2n for the loser.
    const int winner = info == tb_WMATE ? 0 : 1;
    if (winner == side)
        return plies == 0 ? UnknownValue : 32767 - static_cast<int>((plies + 1) / 2);
    return static_cast<int>(plies / 2) - 32766;
}
#endif

const TableEntry* tableOf(int table, int side) {
    if (table < 1 || table > tableCount || (side != 0 && side != 1))
        return nullptr;
    return &tables[table - 1];
}

}  // namespace

int initialiseTables(const char* directory) {
#if TARSIER_HAVE_GAVIOTATB
    closeBackend();
#endif
    tableCount   = 0;
    cacheEntries = nullptr;  // table numbers change: earlier results no longer apply
    cacheMask    = 0;

    DIR* dir = opendir(directory);
    if (!dir) {
        // A missing directory is the ordinary case of an engine without tables.
        if (errno != ENOENT)
            std::fprintf(stderr, "Cannot read tablebase directory %s: %s\n", directory,
                         std::strerror(errno));
        return 0;
    }
    registerTables(dir, directory);
    closedir(dir);
#if TARSIER_HAVE_GAVIOTATB
    if (tableCount > 0)
        openBackend(directory);
#else
    tableCount = 0;
#endif
    int largest = 0;
    for (int i = 0; i < tableCount; i++)
        largest = tables[i].pieces > largest ? tables[i].pieces : largest;
    return largest;
}

void setTableCache(void* buffer, std::size_t size) {
    std::size_t entries = buffer ? size / sizeof(CacheEntry) : 0;
    while (entries & (entries - 1))
        entries &= entries - 1;  // a power of two, so a mask picks the slot
    cacheEntries = entries ? static_cast<CacheEntry*>(buffer) : nullptr;
    cacheMask    = entries ? entries - 1 : 0;
    for (std::size_t i = 0; i < entries; i++)
        new (&cacheEntries[i]) CacheEntry{0, 0, 0};
}

int findTable(const int counts[MaterialSlots]) {
    const int material = packMaterial(counts);
    if (material < 0)
        return 0;
    for (int i = 0; i < tableCount; i++)
        if (tables[i].material == material)
            return i + 1;
    const int exchanged = exchangeColours(material);
    for (int i = 0; i < tableCount; i++)
        if (tables[i].material == exchanged)
            return -(i + 1);
    return 0;
}

int isTableRegistered(int table, int side) {
    return tableOf(table, side) != nullptr;
}

// The en-passant square in bits 0-6, then six bits per piece square in list order.
std::uint64_t tableIndex(int table, int side, const int first[ListSlots],
                         const int second[ListSlots], int epSquare, int invert) {
    const TableEntry* entry = tableOf(table, side);
    if (!entry)
        return 0;
    const int     flip = invert ? 56 : 0;
    std::uint64_t index =
        epSquare >= 0 && epSquare < 64 ? static_cast<unsigned>(epSquare ^ flip) : NoEnPassantSquare;
    int        shift    = 7;
    const int* lists[2] = {first, second};
    for (int colour = 0; colour < 2; colour++)
        for (int type = 0; type <= PieceTypes; type++) {
            const int count = type == PieceTypes ? 1 : entry->counts[colour * PieceTypes + type];
            for (int k = 0; k < count; k++, shift += 6) {
                const int slot = type == PieceTypes ? KingSlot : type * SlotsPerType + k;
                index |= static_cast<std::uint64_t>((lists[colour][slot] & 63) ^ flip) << shift;
            }
        }
    return index;
}

int probeTableValue(int table, int side, std::uint64_t index) {
    const TableEntry* entry = tableOf(table, side);
    if (!entry)
        return UnknownValue;
    const std::int32_t key  = table * 2 + side;
    CacheEntry*        slot = nullptr;
    if (cacheEntries) {
        std::uint64_t hash =
            (index ^ (static_cast<std::uint64_t>(key) << 40)) * 0x9E3779B97F4A7C15ull;
        slot = &cacheEntries[(hash >> 32) & cacheMask];
        if (slot->key == key && slot->index == index)
            return slot->value;
    }
#if TARSIER_HAVE_GAVIOTATB
    const int value = probeBackend(side, index, *entry);
#else
    (void)entry;
    const int value = UnknownValue;
#endif
    if (slot && value != UnknownValue)
        *slot = CacheEntry{index, key, value};
    return value;
}
