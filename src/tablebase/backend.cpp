// The probing layer: registers the table files of a directory, encodes positions and probes
// them through the Gaviota tablebase library when the build found it. Without the library the
// directory is still checked, but no table is ever registered.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "base/base.h"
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
    int  counts[MaterialSlots];
    int  material;  // counts packed two bits each, White's first: the lookup key
    int  pieces;    // kings included
    char name[16];  // the file's name in the directory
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
bool        cacheCleared = false;  // the buffer is cleared by the first probe, so that start-up
                                   // does not write (and fault in) all of it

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

// Only regular files are tables: the library would block on a FIFO and read nothing useful
// from a device or a folder.
bool isReadableTable(const std::string& path) {
    if (!isRegularFile(path.c_str())) {
        std::fprintf(stderr, "Cannot read tablebase file %s: not a regular file\n", path.c_str());
        return false;
    }
    std::FILE* file = openRegularFile(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "Cannot read tablebase file %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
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
        // A name parseTableName accepts always fits; the test keeps the copy visibly bounded.
        const int length = std::snprintf(entry.name, sizeof entry.name, "%s", item->d_name);
        if (!known && length < static_cast<int>(sizeof entry.name) &&
            isReadableTable(std::string(directory) + "/" + item->d_name))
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

// Hands the library the tables of one folder and its block cache, which it needs before any
// probe. Only distances to mate are probed, so none of the cache goes to win-draw-loss data.
bool startLibrary(const char* folder) {
    backendPaths = tbpaths_init();
    if (backendPaths)
        backendPaths = tbpaths_add(backendPaths, folder);
    if (!backendPaths)
        return false;
    tb_init(0, tb_CP4, backendPaths);
    tbcache_init(BackendCacheSize, 0);
    backendOpen = true;
    return true;
}

bool isAvailable(const TableEntry& table) {
    return tb_availability() & (1u << (2 * (table.pieces - 3)));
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

// Positions whose value needs no table: a damaged table gives something else for them. The
// squares are the white king, White's one piece of `type`, the black king.
constexpr int AnyLoss = INT_MIN;  // the side to move loses, in however many moves
struct KnownResult {
    int type;
    int whiteKing, piece, blackKing;
    int side;
    int value;
};
// Piece types in the order of the counts.
constexpr int     PawnType = 0, KnightType = 1, BishopType = 2, RookType = 3, QueenType = 4;
const KnownResult knownResults[] = {
    {QueenType, 41, 15, 56, 0, 32766},   // Kb6 Qh2 / Ka8: Qh8 mates
    {QueenType, 41, 49, 56, 1, -32766},  // Kb6 Qb7 / Ka8: mated
    {RookType, 41, 7, 56, 0, 32766},     // Kb6 Rh1 / Ka8: Rh8 mates
    {RookType, 44, 56, 60, 1, -32766},   // Ke6 Ra8 / Ke8: mated
    {PawnType, 41, 50, 56, 0, 32766},    // Kb6 c7 / Ka8: c8=Q mates
    {PawnType, 44, 36, 60, 1, AnyLoss},  // Ke6 e5 / Ke8: White has the opposition and wins
    {BishopType, 19, 20, 43, 0, 0},      // Kd3 Be3 / Kd6: no mate exists
    {BishopType, 19, 20, 43, 1, 0},     {KnightType, 1, 10, 35, 0, 0},  // Kb1 Nc2 / Kd5
    {KnightType, 1, 10, 35, 1, 0},
};

bool agreesWithKnownResults(const TableEntry& table) {
    for (const KnownResult& known : knownResults) {
        if (table.pieces != 3 || table.counts[known.type] != 1)
            continue;
        const std::uint64_t index = NoEnPassantSquare | std::uint64_t(known.piece) << 7 |
                                    std::uint64_t(known.whiteKing) << 13 |
                                    std::uint64_t(known.blackKing) << 19;
        const int value = probeBackend(known.side, index, table);
        if (known.value == AnyLoss ? value >= 0 : value != known.value)
            return false;
    }
    return true;
}

// A verdict per table, written by the checking child in the order of its list.
constexpr char SoundVerdict = 'y', UnsoundVerdict = 'n', NoVerdict = 0;

// The library may crash or hang on a damaged file, so the tables of `list` are tried together
// in one child process, which starts the library once on `folder` (links to exactly those
// tables) and sends a verdict for each through a pipe as it goes. Answers whether the child
// ended normally; after a crash or a hang the tables from the one it was trying on have no
// verdict.
bool checkInChild(const char* folder, const int* list, int count, char* verdicts) {
    for (int i = 0; i < count; i++)
        verdicts[i] = NoVerdict;
    int channel[2];
    if (pipe(channel) != 0) {
        for (int i = 0; i < count; i++)
            verdicts[i] = SoundVerdict;  // no way to try them: used unchecked, as the library would
        return true;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(30);
        const bool started = startLibrary(folder);
        for (int i = 0; i < count; i++) {
            const TableEntry& table = tables[list[i]];
            const char verdict      = started && isAvailable(table) && agreesWithKnownResults(table)
                                          ? SoundVerdict
                                          : UnsoundVerdict;
            if (write(channel[1], &verdict, 1) != 1)
                _exit(1);
        }
        _exit(0);
    }
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        for (int i = 0; i < count; i++)
            verdicts[i] = SoundVerdict;  // no process to try them in: used unchecked
        return true;
    }
    int received = 0;
    while (received < count) {
        const ssize_t n = read(channel[0], verdicts + received, count - received);
        if (n > 0)
            received += static_cast<int>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return received == count;
    return received == count && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 0, or the error that kept the link from being made.
int linkTable(const char* folder, const char* source, const TableEntry& table) {
    const std::string from = std::string(source) + "/" + table.name;
    const std::string to   = std::string(folder) + "/" + table.name;
    return symlink(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void unlinkTable(const char* folder, const TableEntry& table) {
    unlink((std::string(folder) + "/" + table.name).c_str());
}

// Decides every table of `list`, all linked in `folder`: all together in one child, and when
// that child crashes or hangs, each table it left undecided alone, in a child of its own, in
// `alone` (a folder not yet made), so that the culprit is found and the others still used.
// A table that cannot be linked there gets its error in `linkErrors`.
void checkTables(const char* folder, const char* source, const char* alone, const int* list,
                 int count, char* verdicts, int* linkErrors) {
    if (checkInChild(folder, list, count, verdicts) || count == 1)
        return;
    const int folderError = mkdir(alone, 0700) == 0 ? 0 : errno;
    for (int i = 0; i < count; i++) {
        if (verdicts[i] != NoVerdict)
            continue;
        const TableEntry& table = tables[list[i]];
        linkErrors[i]           = folderError ? folderError : linkTable(alone, source, table);
        if (linkErrors[i] == 0) {
            checkInChild(alone, list + i, 1, verdicts + i);
            unlinkTable(alone, table);
        }
    }
    if (folderError == 0)
        rmdir(alone);
}

// The library reads every table file in the folders it is given and blocks on a FIFO, so it
// gets a private folder of links to the registered tables. They are checked there before the
// library starts on them in this process; it keeps its files open from its start, so the links
// go again at once.
void openBackend(const char* directory) {
    char        source[PATH_MAX];
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/tarsier-tables-XXXXXX";
    std::vector<char> folderText(pattern.begin(), pattern.end());
    folderText.push_back('\0');
    const char* folder = folderText.data();
    if (!realpath(directory, source) || !mkdtemp(folderText.data())) {
        std::fprintf(stderr, "Cannot read tablebase directory %s: %s\n", directory,
                     std::strerror(errno));
        tableCount = 0;
        return;
    }
    const std::string alone = std::string(folder) + "/alone";  // no table has this name
    int               linkErrors[MaxTables];
    int               linked[MaxTables];
    char              verdicts[MaxTables];
    int               linkedCount = 0;
    for (int i = 0; i < tableCount; i++) {
        linkErrors[i] = linkTable(folder, source, tables[i]);
        if (linkErrors[i] == 0)
            linked[linkedCount++] = i;
    }
    if (linkedCount > 0) {
        char checked[MaxTables];
        int  checkErrors[MaxTables] = {};
        checkTables(folder, source, alone.c_str(), linked, linkedCount, checked, checkErrors);
        for (int k = 0; k < linkedCount; k++) {
            verdicts[linked[k]]   = checked[k];
            linkErrors[linked[k]] = checkErrors[k];
        }
    }
    // Reported in the order of the tables, each with what kept it out.
    int kept = 0;
    for (int i = 0; i < tableCount; i++) {
        if (linkErrors[i] != 0) {
            std::fprintf(stderr, "Cannot read tablebase file %s/%s: %s\n", source, tables[i].name,
                         std::strerror(linkErrors[i]));
        } else if (verdicts[i] == SoundVerdict) {
            tables[kept++] = tables[i];
            continue;
        } else {
            std::fprintf(stderr, "Tablebase file %s/%s gives wrong results and is not used\n",
                         directory, tables[i].name);
        }
        unlinkTable(folder, tables[i]);
    }
    tableCount         = kept;
    const bool started = tableCount > 0 && startLibrary(folder);
    for (int i = 0; i < tableCount; i++)
        unlinkTable(folder, tables[i]);
    rmdir(folder);
    kept = 0;
    for (int i = 0; started && i < tableCount; i++)
        if (isAvailable(tables[i]))
            tables[kept++] = tables[i];
    tableCount = kept;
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
    cacheCleared = false;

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
    cacheCleared = false;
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
    // The search threads probe at once; the cache and the library are not made for that.
    static std::mutex                 probing;
    const std::lock_guard<std::mutex> lock(probing);
    const std::int32_t                key  = table * 2 + side;
    CacheEntry*                       slot = nullptr;
    if (cacheEntries) {
        if (!cacheCleared) {
            for (std::size_t i = 0; i <= cacheMask; i++)
                new (&cacheEntries[i]) CacheEntry{0, 0, 0};
            cacheCleared = true;
        }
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
