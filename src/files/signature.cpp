/*
 * Runs the engine's search on fixed positions to fixed depths and measures nodes, best move, score
 * and time. A run goes from one-time initialisation, through settings forced into the engine's
 * globals, to a search of each position with standard output diverted. The signature folds its
 * searches into one checksum, while the middle-game cases are searched singly. The engine must be
 * initialised before any settings or search, and nothing here puts the previous settings or game
 * board back.
 */
#include "files/signature.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>

#include "base/base.h"
#include "eval/eval.h"
#include "eval/personality.h"
#include "search/search.h"

namespace {

// The order is part of the signature: the checksum depends on it, so moving an entry changes the
// result even when each search stays the same.
const char* const positions[SignaturePositionCount] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 b - -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "2rr2k1/pp3ppp/2n1b3/q3p3/4P3/P1N1BP2/1PQ2P1P/2RR2K1 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R w - -",
    "rnbqkb1r/pp1p1ppp/4pn2/2pP4/2P5/8/PP2PPPP/RNBQKBNR w KQkq c6",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R2QK2R b KQ -",
    "3r2k1/p4ppp/1p6/2p5/2P5/1P6/P4PPP/3R2K1 w - -",
    "2r3k1/1q3ppp/8/8/8/8/1Q3PPP/2R3K1 w - -",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - -",
    "6k1/8/6p1/4N3/2P1P3/8/8/6K1 w - -",
    "8/8/1p3k2/8/8/P7/6K1/8 w - -",
    "8/2p5/3k4/8/3K4/8/2P5/8 b - -",
    "8/P7/8/8/8/8/p6k/K7 w - -",
    "4k3/8/8/8/8/8/4P3/4K2R w K -",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq -",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
};

// The flag also protects a personality chosen later: loading the defaults again on the next search
// would overwrite it.
void initialiseOnce() {
    static bool initialised = false;
    if (!initialised) {
        loadPersonalityDefaults();
        initTables();
        initEval();
        initCaptureValues();
        initialised = true;
    }
}

// Runs after the personality is loaded, so the draw score of 0 overrides whatever a personality
// file gave.
void applySettings(int depth) {
    setInputText("", 0);
    protocolMode = uciMode = 0;
    postEnabled            = 1;
    bookEnabled            = 0;
    tablebasesEnabled      = 0;
    analyzeMode            = 0;
    whiteSkill = blackSkill = 10;
    searchTime              = 0;
    defaultDepth            = depth;
    hashSizeLog2            = 14;
    personality.draw_score  = 0;
}

// Searches the position from a fresh table, as a console search to the minimum depth with no
// clock; the search talks to standard output, which goes nowhere meanwhile.
FixedDepthResult searchQuietly(const char* fen) {
    parseFen(gameBoard, fen);
    clearGameHistory();
    // Entries left from the previous position could supply moves and cut-offs, making the node
    // count depend on what was searched before.
    freeTransTable();
    SearchLimits limits;
    // The search consults its clock only in iterations deeper than this, so time cannot cut short
    // the ones that count.
    limits.minimumDepth = defaultDepth;
    // Text still buffered from before would otherwise be written after the switch and vanish into
    // the null device.
    std::fflush(stdout);
    const int saved = dup(1), devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    const auto         start  = std::chrono::steady_clock::now();
    const SearchResult result = think(limits);
    const auto         stop   = std::chrono::steady_clock::now();
    // Flushed while descriptor 1 still points at the null device, or the search's buffered text
    // would appear on the real output.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(devNull);
    return {static_cast<std::uint64_t>(result.nodes), static_cast<std::uint16_t>(result.move),
            result.score, std::chrono::duration<double>(stop - start).count()};
}

}  // namespace

// Depths chosen for about a second of search each on the development machine.
const FixedDepthCase middleGameSet[MiddleGameCount] = {
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10", 6},
    {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19", 7},
    {"r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15", 7},
    {"r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16", 8},
    {"4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22", 9},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 11", 13},
    {"6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1", 12},
    {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", 25},
};

FixedDepthResult searchFixedDepth(const FixedDepthCase& position) {
    initialiseOnce();
    applySettings(position.depth);
    const FixedDepthResult result = searchQuietly(position.fen);
    freeTransTable();
    return result;
}

// Initialises first, so that a later first use cannot put the defaults over the file's values.
bool useSignaturePersonality(const char* path) {
    initialiseOnce();
    std::fflush(stdout);
    const int saved = dup(1), devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    const bool read = switchPersonality(path);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(devNull);
    // Both set-ups ran with the earlier personality, so they are repeated, even after a failed
    // read.
    initEval();
    initCaptureValues();
    return read;
}

SignatureResult searchSignature(int depth, const SignatureReport& report) {
    applySettings(depth);
    SignatureResult result = {0, 1469598103934665603ull, 0.0};
    for (int i = 0; i < SignaturePositionCount; i++) {
        const FixedDepthResult r     = searchQuietly(positions[i]);
        const Move             best  = static_cast<Move>(r.best);
        const std::uint64_t    nodes = r.nodes;
        result.seconds += r.seconds;
        result.nodes += nodes;
        // Each value is xored in and the sum multiplied modulo 2^64, which makes order count. The
        // score passes through 32 bits unsigned: -1 enters as 4294967295, not as 64 set bits.
        for (std::uint64_t value :
             {nodes, static_cast<std::uint64_t>(static_cast<std::uint16_t>(best)),
              static_cast<std::uint64_t>(static_cast<std::uint32_t>(lastScore))})
            result.checksum = (result.checksum ^ value) * 1099511628211ull;
        // Standard output is already restored here, so a report may print to it.
        if (report)
            report({i, positions[i], nodes, best, lastScore});
    }
    freeTransTable();
    return result;
}

SignatureResult runSignature(std::FILE* report) {
    initialiseOnce();
    if (!report)
        return searchSignature(SignatureDepth, nullptr);
    return searchSignature(SignatureDepth, [report](const SignatureLine& line) {
        std::fprintf(report, "%-70s %10llu  ", line.fen,
                     static_cast<unsigned long long>(line.nodes));
        moveToText(line.best, 0, report);
        std::fprintf(report, " %d\n", line.score);
    });
}
