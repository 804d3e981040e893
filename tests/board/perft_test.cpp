// Perft counts: the generators, make/unmake and the legality rules against known totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "board/board_test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARSIER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TARSIER_SANITIZED 1
#endif

namespace {

#ifdef TARSIER_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

std::uint64_t quietPerft(Board& board, int depth) {
    testing::internal::CaptureStdout();
    const std::uint64_t n = perft(board, depth, 0);
    testing::internal::GetCapturedStdout();
    return n;
}

struct PerftCase {
    const char*   fen;
    int           depth;
    std::uint64_t nodes;
};

const PerftCase perftCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1, 20},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2, 400},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3, 8902},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
    // Castling both ways, pins, en passant and promotions all at once.
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    // En passant that would expose the king along the rank.
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"8/8/8/K2pP2r/8/8/8/7k w - d6", 1, 6},
    // Promotions with and without capture, castling rights lost by captures on the corners.
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 3, 89890},
    // Castling through and out of check.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 3, 13744},
    {"4k3/8/8/8/8/8/8/4K2R w K -", 1, 15},
    {"4kr2/8/8/8/8/8/8/4K2R w K -", 1, 12},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", 4, 182838},
};

TEST(Perft, MatchesKnownCounts) {
    for (const PerftCase& c : perftCases) {
        SCOPED_TRACE(c.fen);
        SCOPED_TRACE(c.depth);
        Board board = boardFromFen(c.fen);
        ASSERT_EQ(fenOf(board).substr(0, 20), std::string(c.fen).substr(0, 20)) << "FEN refused";
        const Board before = board;
        EXPECT_EQ(quietPerft(board, c.depth), c.nodes);
        EXPECT_EQ(0, std::memcmp(&before, &board, sizeof(Board))) << "board changed by perft";
    }
}

TEST(Perft, DepthZeroCountsTheLegalMoves) {
    Board board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(quietPerft(board, 0), 20u);
}

TEST(Perft, PrintsOneDotPerLegalRootMove) {
    Board board = boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    testing::internal::CaptureStdout();
    EXPECT_EQ(perft(board, 2, 0), 2039u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(48, '.'));
}

// One EPD line: the FEN, then ";D<depth> <count>" fields with uneven spacing.
struct SuiteEntry {
    std::string                                fen;
    std::vector<std::pair<int, std::uint64_t>> counts;
};

SuiteEntry readSuiteLine(const std::string& line) {
    SuiteEntry        entry;
    const std::size_t semicolon = line.find(';');
    entry.fen                   = line.substr(0, semicolon);
    while (!entry.fen.empty() && entry.fen.back() == ' ')
        entry.fen.pop_back();
    for (std::size_t pos = semicolon; pos != std::string::npos; pos = line.find(';', pos + 1)) {
        std::size_t d = line.find_first_not_of(' ', pos + 1);
        if (d == std::string::npos || line[d] != 'D')
            continue;
        char*                    end   = nullptr;
        const long               depth = std::strtol(line.c_str() + d + 1, &end, 10);
        const unsigned long long count = std::strtoull(end, nullptr, 10);
        entry.counts.push_back({static_cast<int>(depth), count});
    }
    return entry;
}

// The depth run for a suite entry: the deepest whose count stays within the budget (depth 0
// when every listed count is beyond it).
std::pair<int, std::uint64_t> chosenDepth(const SuiteEntry& entry) {
    const std::uint64_t           budget = Sanitized ? 100000 : 5000000;
    std::pair<int, std::uint64_t> chosen{0, 0};
    for (const auto& [depth, count] : entry.counts)
        if (count <= budget && depth > chosen.first)
            chosen = {depth, count};
    return chosen;
}

// Every position of a suite; a FEN the reader refuses is a failure, never a silent skip.
void runSuite(const std::string& path, std::size_t expectedPositions) {
    std::size_t positions = 0, counted = 0;
    for (const std::string& line : readLines(path)) {
        if (line.find(';') == std::string::npos)
            continue;
        const SuiteEntry entry = readSuiteLine(line);
        SCOPED_TRACE(entry.fen);
        positions++;
        testing::internal::CaptureStderr();
        Board board{};
        ensureEngineInitialised();
        resetBoard(board);
        board.side = Black;  // so that an accepted FEN is always visible as a change
        ASSERT_TRUE(parseFen(board, entry.fen.c_str())) << entry.fen;
        ASSERT_EQ(testing::internal::GetCapturedStderr(), "") << "FEN refused";
        ASSERT_EQ(fenOf(board).substr(0, 10), entry.fen.substr(0, 10));
        const auto [depth, nodes] = chosenDepth(entry);
        if (depth == 0)
            continue;
        counted++;
        EXPECT_EQ(quietPerft(board, depth), nodes) << "depth " << depth;
    }
    EXPECT_EQ(positions, expectedPositions);
    std::printf("%zu positions read, %zu counted; the others list only deep counts\n", positions,
                counted);
}

TEST(PerftSuite, PerftsuiteEpd) {
    REQUIRE_SHARED_DATA(dir);
    runSuite(dir + "/epd/perftsuite.epd", 128);
}

TEST(PerftSuite, PerftEpd) {
    REQUIRE_SHARED_DATA(dir);
    runSuite(dir + "/epd/perft.epd", 174);
}

}  // namespace
