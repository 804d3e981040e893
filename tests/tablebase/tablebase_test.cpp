// Endgame tablebases: start-up messages, the probe's gates and score conversion, real 3-man
// positions against the packaged tables, and EVAL's tablebase line in the running program.
#include "tablebase/tablebase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "search/search.h"
#include "shell/shell.h"
#include "tablebase/tablebase_internal.h"

namespace {

const std::string packagedTables = "/usr/share/gaviotatb/gtb4";

#if TARSIER_HAVE_GAVIOTATB
constexpr bool backendBuilt = true;
#else
constexpr bool backendBuilt = false;
#endif

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string makeTempDir() {
    char pattern[] = "/tmp/tarsier-tb-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

void writeFile(const std::string& path, const std::string& text) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

void removeTree(const std::string& dir, const std::vector<std::string>& files) {
    for (const std::string& file : files)
        std::remove((dir + "/" + file).c_str());
    rmdir(dir.c_str());
}

// The counters of the probes made through probe().
TablebaseStats probeCounts;

class TablebaseTest : public EvalTest {
   protected:
    void SetUp() override {
        EvalTest::SetUp();
        std::strcpy(savedDir, tablebaseDir);
        tablebasesEnabled = 1;
        probeCounts       = TablebaseStats{};
    }
    void TearDown() override {
        // Later tests in this process expect an engine without tables.
        tbMaxPieces = 0;
        std::strcpy(tablebaseDir, savedDir);
        EvalTest::TearDown();
    }

    // Runs the start-up step on directory; answers what it printed on standard output.
    std::string initialiseFrom(const std::string& directory, std::string* errors = nullptr) {
        std::snprintf(tablebaseDir, sizeof tablebaseDir, "%s", directory.c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        initTablebases();
        const std::string err = testing::internal::GetCapturedStderr();
        if (errors)
            *errors = err;
        return testing::internal::GetCapturedStdout();
    }

    bool loadPackagedTables() {
        initialiseFrom(packagedTables);
        return tbMaxPieces > 0;
    }

    char savedDir[sizeof tablebaseDir];
};

#define REQUIRE_PACKAGED_TABLES()                           \
    if (!loadPackagedTables())                              \
    GTEST_SKIP() << "no 3-man tables in " << packagedTables \
                 << " (probing library not built in, or gaviotatb not installed); test skipped"

// The board as the search would hand it over: its stage set as the evaluation sets it.
Board probeBoard(const std::string& fen) {
    Board board     = positionFrom(fen);
    board.gameStage = stageOf(board.whiteMaterial + board.blackMaterial);
    return board;
}

struct ProbeResult {
    int hit;
    int score;
};

ProbeResult probe(const Board& board, int ply) {
    int       score = 12345;
    const int hit   = probeTablebase(probeCounts, board, score, ply);
    return {hit, score};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Score conversion

TEST(TablebaseScore, MatchesTheSearchsMateScores) {
    // The search scores a mate given by the move made at ply q as 32766 - q. A win in n moves
    // from ply p ends with the mating move at ply p + 2n - 2; a loss in n with the opponent's
    // at p + 2n - 1; being mated already is a mate given at ply p - 1.
    for (int ply = 0; ply <= 40; ply++)
        for (int n = 1; n <= 120; n++) {
            EXPECT_EQ(tablebaseScore(32767 - n, ply), 32766 - (ply + 2 * n - 2)) << n << " " << ply;
            EXPECT_EQ(tablebaseScore(n - 32766, ply), -(32766 - (ply + 2 * n - 1)))
                << n << " " << ply;
        }
    EXPECT_EQ(tablebaseScore(-32766, 4), -(32766 - 3));
    EXPECT_EQ(tablebaseScore(0, 7), 0);
    // The worked values: mated in 10 at ply 3, mating in 10 at ply 2, mate in one at the root.
    EXPECT_EQ(tablebaseScore(10 - 32766, 3), -32744);
    EXPECT_EQ(tablebaseScore(32767 - 10, 2), 32746);
    EXPECT_EQ(tablebaseScore(32766, 0), 32766);
}

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(TablebaseTest, MissingOrEmptyDirectoryLoadsNothing) {
    // A folder that was named and is not there is said (it used to pass in silence); the
    // built-in name is only where tables would be, and an empty folder holds none.
    const std::string empty = makeTempDir();
    ASSERT_FALSE(empty.empty());
    const struct {
        std::string folder;
        std::string said;  // after the check line
    } cases[] = {
        {"/nonexistent/tarsier-tables",
         "Could not find Tablebase Folder /nonexistent/tarsier-tables.  Continuing...\n"},
        {empty + "/TB", "Could not find Tablebase Folder " + empty + "/TB.  Continuing...\n"},
        {"TB", ""},
        {empty, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string errors;
        EXPECT_EQ(initialiseFrom(c.folder, &errors), "Checking for Tablebase Files\n" + c.said);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(tbMaxPieces, 0);
    }
    removeTree(empty, {});

    // With no tables nothing is ever probed.
    const Board board = probeBoard("8/1K6/5k2/2R5/8/8/8/8 b - -");
    EXPECT_EQ(probe(board, 3).hit, 0);
    EXPECT_EQ(probeCounts.probes, 0);
}

TEST_F(TablebaseTest, UnusableDirectoriesAreReportedNotFatal) {
    // A file named as the directory, a path longer than the system allows, and (when not
    // running as root, which reads everything) a directory without permission.
    const std::string work = makeTempDir();
    ASSERT_FALSE(work.empty());
    writeFile(work + "/krk.gtb.cp4", "not a table");
    std::vector<std::string> bad    = {work + "/krk.gtb.cp4", std::string(4095, 'a')};
    const std::string        locked = work + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    if (geteuid() != 0)
        bad.push_back(locked);
    for (const std::string& dir : bad) {
        SCOPED_TRACE(dir.substr(0, 60));
        std::string errors;
        EXPECT_EQ(initialiseFrom(dir, &errors), "Checking for Tablebase Files\n");
        EXPECT_NE(errors.find("Cannot read tablebase directory"), std::string::npos) << errors;
        EXPECT_EQ(tbMaxPieces, 0);
    }
    rmdir(locked.c_str());
    removeTree(work, {"krk.gtb.cp4"});
}

TEST_F(TablebaseTest, PackagedTablesLoadWhenTheLibraryIsBuiltIn) {
    if (!isDirectory(packagedTables))
        GTEST_SKIP() << packagedTables << " not installed; test skipped";
    const std::string out = initialiseFrom(packagedTables);
    if (backendBuilt) {
        EXPECT_EQ(out, "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");
        EXPECT_EQ(tbMaxPieces, 3);
    } else {
        EXPECT_EQ(out, "Checking for Tablebase Files\n");
        EXPECT_EQ(tbMaxPieces, 0);
    }
}

TEST_F(TablebaseTest, OnlyTheTablesInTheDirectoryAreFound) {
    if (!backendBuilt || !isDirectory(packagedTables))
        GTEST_SKIP() << "probing library not built in or tables not installed; test skipped";
    // A directory with the rook table only, beside files that are no tables of ours.
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    writeFile(dir + "/krk.gtb.cp4", readTextFile(packagedTables + "/krk.gtb.cp4"));
    const std::vector<std::string> junk = {"kqk.gtb.cp2",    "notes.txt",    "kk.gtb.cp4",
                                           "kqqqqk.gtb.cp4", "kqkk.gtb.cp4", "qkk.gtb.cp4"};
    for (const std::string& name : junk)
        writeFile(dir + "/" + name, "");
    EXPECT_EQ(initialiseFrom(dir),
              "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");

    EXPECT_EQ(probe(probeBoard("8/1K6/5k2/2R5/8/8/8/8 b - -"), 0).hit, 1);
    const ProbeResult queen = probe(probeBoard("8/1K6/5k2/2Q5/8/8/8/8 b - -"), 0);
    EXPECT_EQ(queen.hit, 0);
    EXPECT_EQ(queen.score, 12345);
    EXPECT_EQ(probeCounts.probes, 2);
    EXPECT_EQ(probeCounts.hits, 1);
    // Bare kings have no table even with a file named for them.
    EXPECT_EQ(probe(probeBoard("8/1K6/5k2/8/8/8/8/8 w - -"), 0).hit, 0);
    std::vector<std::string> files = junk;
    files.push_back("krk.gtb.cp4");
    removeTree(dir, files);
}

TEST_F(TablebaseTest, EntriesThatAreNoRegularFilesAreReportedAndSkipped) {
    // Named as tables: a folder, a FIFO without a writer (the library would block opening it),
    // links to two devices; beside them one real table.
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/krk.gtb.cp4").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/kqk.gtb.cp4").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/kpk.gtb.cp4").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (dir + "/kbk.gtb.cp4").c_str()), 0);
    const bool tables = backendBuilt && isDirectory(packagedTables);
    writeFile(dir + "/knk.gtb.cp4",
              tables ? readTextFile(packagedTables + "/knk.gtb.cp4") : std::string("no table"));
    std::string       errors;
    const std::string out = initialiseFrom(dir, &errors);
    for (const char* name : {"krk", "kqk", "kpk", "kbk"})
        EXPECT_NE(errors.find("Cannot read tablebase file " + dir + "/" + name +
                              ".gtb.cp4: not a regular file\n"),
                  std::string::npos)
            << name << "\n"
            << errors;
    EXPECT_EQ(errors.find("knk"), std::string::npos) << errors;
    if (tables) {
        EXPECT_EQ(out, "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");
        EXPECT_EQ(probe(probeBoard("8/8/8/3k4/8/2N5/8/1K6 b - -"), 0).hit, 1);
        EXPECT_EQ(probe(probeBoard("8/1K6/5k2/2R5/8/8/8/8 b - -"), 0).hit, 0);
    } else {
        EXPECT_EQ(out, "Checking for Tablebase Files\n");
    }
    removeTree(dir, {"krk.gtb.cp4", "kqk.gtb.cp4", "kpk.gtb.cp4", "kbk.gtb.cp4", "knk.gtb.cp4"});
}

TEST_F(TablebaseTest, TablesContradictingAKnownResultAreNotUsed) {
    if (!backendBuilt || !isDirectory(packagedTables))
        GTEST_SKIP() << "probing library not built in or tables not installed; test skipped";
    // Copies of the packaged tables, some with their contents zeroed or cut short: each is
    // named and left out; the sound ones still answer.
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::vector<std::string> names   = {"kqk.gtb.cp4", "krk.gtb.cp4", "kpk.gtb.cp4",
                                              "kbk.gtb.cp4", "knk.gtb.cp4"};
    const std::vector<std::string> damaged = {"kqk.gtb.cp4", "krk.gtb.cp4", "knk.gtb.cp4"};
    for (const std::string& name : names) {
        std::string text = readTextFile(packagedTables + "/" + name);
        if (name == "knk.gtb.cp4")
            text.resize(text.size() / 2);
        else if (name != "kpk.gtb.cp4" && name != "kbk.gtb.cp4")
            text.assign(text.size(), '\0');
        writeFile(dir + "/" + name, text);
    }
    std::string errors;
    EXPECT_EQ(initialiseFrom(dir, &errors),
              "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");
    for (const std::string& name : damaged)
        EXPECT_NE(errors.find("Tablebase file " + dir + "/" + name +
                              " gives wrong results and is not used\n"),
                  std::string::npos)
            << name << "\n"
            << errors;
    EXPECT_EQ(errors.find("kpk"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("kbk"), std::string::npos) << errors;
    // KQ and KR against K are won, not drawn: they are left to the search.
    for (const char* fen : {"8/8/8/8/8/2k5/8/KQ6 w - -", "8/1K6/5k2/2R5/8/8/8/8 b - -",
                            "8/8/8/3k4/8/2N5/8/1K6 b - -"}) {
        SCOPED_TRACE(fen);
        const ProbeResult result = probe(probeBoard(fen), 0);
        EXPECT_EQ(result.hit, 0);
        EXPECT_EQ(result.score, 12345);
    }
    EXPECT_EQ(probe(probeBoard("8/8/3k4/8/8/3KB3/8/8 w - -"), 0).score, 0);
    EXPECT_GT(probe(probeBoard("4k3/8/4K3/4P3/8/8/8/8 w - -"), 0).score, 31767);

    // The zeroed tables crash the library; with the cut-short one as the only damage it gives
    // answers, wrong ones, and is still the one named among sound tables.
    for (const std::string& name : names) {
        std::string text = readTextFile(packagedTables + "/" + name);
        if (name == "knk.gtb.cp4")
            text.resize(text.size() / 2);
        writeFile(dir + "/" + name, text);
    }
    EXPECT_EQ(initialiseFrom(dir, &errors),
              "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");
    EXPECT_EQ(errors,
              "Tablebase file " + dir + "/knk.gtb.cp4 gives wrong results and is not used\n");
    EXPECT_EQ(probe(probeBoard("8/8/8/3k4/8/2N5/8/1K6 b - -"), 0).hit, 0);
    for (const char* fen : {"8/8/8/8/8/2k5/8/KQ6 w - -", "8/1K6/5k2/2R5/8/8/8/8 b - -",
                            "8/8/3k4/8/8/3KB3/8/8 w - -", "4k3/8/4K3/4P3/8/8/8/8 w - -"})
        EXPECT_EQ(probe(probeBoard(fen), 0).hit, 1) << fen;

    // All of them damaged: no tables at all.
    for (const std::string& name : names)
        writeFile(dir + "/" + name, std::string(4096, '\0'));
    EXPECT_EQ(initialiseFrom(dir, &errors), "Checking for Tablebase Files\n");
    EXPECT_EQ(tbMaxPieces, 0);
    removeTree(dir, names);
}

TEST_F(TablebaseTest, PawnTableWhereTheDefenderNoLongerLosesIsNotUsed) {
    if (!backendBuilt || !isDirectory(packagedTables))
        GTEST_SKIP() << "probing library not built in or tables not installed; test skipped";
    // The pawn table with the blocks for Black to move zeroed: they still decode, to other
    // values, while White's half, and so the pawn's mate in one, is untouched. Only the known
    // loss of the defender in the opposition position can tell. The file holds its block
    // offsets from byte 40 up to the first block, White's blocks first.
    std::string text = readTextFile(packagedTables + "/kpk.gtb.cp4");
    ASSERT_GT(text.size(), 44u);
    auto offset = [&text](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; i--)
            value = value << 8 | static_cast<unsigned char>(text[at + i]);
        return static_cast<std::size_t>(value);
    };
    const std::size_t blocks = (offset(40) - 40) / 4 - 1;
    ASSERT_EQ(blocks % 2, 0u);
    ASSERT_EQ(offset(40 + 4 * blocks), text.size());
    const std::size_t blackHalf = offset(40 + 4 * (blocks / 2));
    text.replace(blackHalf, text.size() - blackHalf, text.size() - blackHalf, '\0');

    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    writeFile(dir + "/kpk.gtb.cp4", text);
    writeFile(dir + "/krk.gtb.cp4", readTextFile(packagedTables + "/krk.gtb.cp4"));
    std::string errors;
    EXPECT_EQ(initialiseFrom(dir, &errors),
              "Checking for Tablebase Files\nIncluding 3-man Endgame Table Bases\n");
    EXPECT_EQ(errors,
              "Tablebase file " + dir + "/kpk.gtb.cp4 gives wrong results and is not used\n");
    for (const char* fen : {"4k3/8/4K3/4P3/8/8/8/8 b - -", "k7/2P5/1K6/8/8/8/8/8 w - -"})
        EXPECT_EQ(probe(probeBoard(fen), 0).hit, 0) << fen;
    EXPECT_EQ(probe(probeBoard("8/1K6/5k2/2R5/8/8/8/8 b - -"), 0).hit, 1);
    removeTree(dir, {"kpk.gtb.cp4", "krk.gtb.cp4"});
}

// ---------------------------------------------------------------------------------------------
// The probe

TEST_F(TablebaseTest, KnownPositionsScoreForTheSideToMove) {
    REQUIRE_PACKAGED_TABLES();
    struct Case {
        const char* fen;
        int         ply;
        int         score;
    };
    const Case cases[] = {
        {"8/1K6/5k2/2R5/8/8/8/8 b - -", 3, -32744},  // KRK, Black mated in 10
        {"8/8/8/R7/2k1K3/8/8/8 w - -", 2, 32746},    // KRK, White mates in 10
        {"8/8/3k4/8/8/3KB3/8/8 w - -", 4, 0},        // KBK
        {"8/8/3k4/8/8/3KB3/8/8 b - -", 4, 0},       {"8/8/8/3k4/8/2N5/8/1K6 b - -", 1, 0},  // KNK
        {"k7/8/1K6/8/8/8/7Q/8 w - -", 0, 32766},    // KQK, mate in one (Qh8)
        {"R3k3/8/4K3/8/8/8/8/8 b - -", 0, -32767},  // mated on the board
        {"4k3/4P3/4K3/8/8/8/8/8 b - -", 5, 0},      // KPK, stalemated
        {"8/4k3/8/4K3/4P3/8/8/8 w - -", 5, 0},      // KPK, Black holds the opposition
        {"8/8/4k3/8/8/8/P7/K7 b - -", 0, 0},        // KPK, rook pawn held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const ProbeResult result = probe(probeBoard(c.fen), c.ply);
        EXPECT_EQ(result.hit, 1);
        EXPECT_EQ(result.score, c.score);
    }
    const std::int64_t count = sizeof cases / sizeof cases[0];
    EXPECT_EQ(probeCounts.probes, count);
    EXPECT_EQ(probeCounts.hits, count);
}

TEST_F(TablebaseTest, PawnEndingsWonForEitherSideToMove) {
    REQUIRE_PACKAGED_TABLES();
    // King on the sixth in front of its pawn wins whoever moves; the defender's score is the
    // negated distance for the other side. With Black to move White takes the opposition.
    for (const char* fen : {"4k3/8/4K3/4P3/8/8/8/8 w - -", "4k3/8/4K3/4P3/8/8/8/8 b - -",
                            "8/4k3/8/4K3/4P3/8/8/8 b - -"}) {
        SCOPED_TRACE(fen);
        const Board       board  = probeBoard(fen);
        const ProbeResult result = probe(board, 0);
        EXPECT_EQ(result.hit, 1);
        if (board.side == White) {
            EXPECT_GT(result.score, 31767);
        } else {
            EXPECT_LT(result.score, -31767);
        }
    }
}

TEST_F(TablebaseTest, BlacksMaterialProbesThroughTheExchangedTable) {
    REQUIRE_PACKAGED_TABLES();
    for (const char* fen : {"8/1K6/5k2/2R5/8/8/8/8 b - -", "8/8/8/R7/2k1K3/8/8/8 w - -",
                            "4k3/8/4K3/4P3/8/8/8/8 b - -", "4k3/8/4K3/4P3/8/8/8/8 w - -",
                            "8/8/4k3/8/8/8/P7/K7 b - -", "2k5/8/2K5/8/8/8/6Q1/8 b - -",
                            "8/8/3k4/8/8/3KB3/8/8 w - -", "8/6P1/8/8/8/1k6/8/K7 w - -"}) {
        const std::string mirrored = mirrorFen(fen);
        SCOPED_TRACE(std::string(fen) + "  /  " + mirrored);
        for (int ply : {0, 3}) {
            const ProbeResult original = probe(probeBoard(fen), ply);
            const ProbeResult exchange = probe(probeBoard(mirrored), ply);
            EXPECT_EQ(original.hit, 1);
            EXPECT_EQ(exchange.hit, 1);
            EXPECT_EQ(exchange.score, original.score);
        }
    }
}

TEST_F(TablebaseTest, EnPassantSquareChangesNothing) {
    REQUIRE_PACKAGED_TABLES();
    for (const char* fen : {"8/8/8/8/4P3/8/k7/2K5 b - -", "8/8/8/4p3/1k6/8/8/4K3 w - -"}) {
        SCOPED_TRACE(fen);
        Board             board  = probeBoard(fen);
        const ProbeResult plain  = probe(board, 2);
        board.epSquare           = board.side == Black ? 44 : 20;  // e3 behind White's pawn, e6
        const ProbeResult withEp = probe(board, 2);
        EXPECT_EQ(plain.hit, 1);
        EXPECT_EQ(withEp.hit, 1);
        EXPECT_EQ(withEp.score, plain.score);
    }
}

TEST_F(TablebaseTest, GatesKeepPositionsFromTheTables) {
    // The gates come before the layer, so they hold with or without tables behind it.
    tbMaxPieces = 3;
    // Stage below 4: refused before the probe counter.
    Board early        = probeBoard("8/1K6/5k2/2R5/8/8/8/8 b - -");
    early.gameStage    = 3;
    ProbeResult result = probe(early, 1);
    EXPECT_EQ(result.hit, 0);
    EXPECT_EQ(result.score, 12345);
    EXPECT_EQ(probeCounts.probes, 0);

    // More pieces than the largest table: refused before the counter too.
    result = probe(probeBoard("8/1K6/5k2/2R5/8/8/7p/8 w - -"), 1);
    EXPECT_EQ(result.hit, 0);
    EXPECT_EQ(probeCounts.probes, 0);

    // Bare kings pass the gates but no table holds them: counted as a probe, not a hit.
    result = probe(probeBoard("8/1K6/5k2/8/8/8/8/8 w - -"), 1);
    EXPECT_EQ(result.hit, 0);
    EXPECT_EQ(result.score, 12345);
    EXPECT_EQ(probeCounts.probes, 1);
    EXPECT_EQ(probeCounts.hits, 0);
}

// Every probed position agrees with the best of its children, one ply deeper: this holds the
// distances, the side to move, the colour exchange and the ply conversion together.
TEST_F(TablebaseTest, ScoresAgreeWithOnePlyLookahead) {
    REQUIRE_PACKAGED_TABLES();
    const char* materials[] = {"KRk", "KQk", "KPk", "Kkr", "Kkp", "KBk", "Kkn"};
    int         checked     = 0;
    for (const char* material : materials) {
        for (int seed = 0; seed < 60; seed++) {
            // Spread the pieces deterministically over the board.
            const int squares[3] = {(seed * 37 + 11) % 64, (seed * 23 + 42) % 64,
                                    (seed * 53 + 5) % 64};
            Board     board;
            resetBoard(board);
            char grid[64];
            std::memset(grid, 0, sizeof grid);
            for (int i = 0; i < 3; i++)
                grid[squares[i]] = material[i];
            std::string placement;
            for (int row = 0; row < 8; row++) {
                int blanks = 0;
                for (int file = 0; file < 8; file++) {
                    const char piece = grid[row * 8 + file];
                    if (!piece) {
                        blanks++;
                        continue;
                    }
                    if (blanks)
                        placement += std::to_string(blanks);
                    blanks = 0;
                    placement += piece;
                }
                if (blanks)
                    placement += std::to_string(blanks);
                if (row < 7)
                    placement += '/';
            }
            const std::string fen = placement + (seed % 2 ? " b - -" : " w - -");
            if (squares[0] == squares[1] || squares[0] == squares[2] || squares[1] == squares[2])
                continue;
            testing::internal::CaptureStderr();
            const bool parsed = parseFen(board, fen.c_str());
            testing::internal::GetCapturedStderr();
            if (!parsed || inCheck(board, opposite(board.side)) ||
                kingDistance(board.whiteKing, board.blackKing) < 2 ||
                ((board.whitePawns | board.blackPawns) & (rowMask[0] | rowMask[7])))
                continue;
            SCOPED_TRACE(fen);
            board.gameStage        = 5;
            const ProbeResult here = probe(board, 6);
            ASSERT_EQ(here.hit, 1);

            Move  moves[MaxMoves];
            Move* end  = generateMoves(board, board.side, moves);
            int   best = -32767 - 1, legal = 0;
            for (Move* m = moves; m != end; m++) {
                UndoInfo undo;
                makeMove(board, *m, undo);
                if (!inCheck(board, opposite(board.side))) {
                    legal++;
                    board.gameStage         = 5;
                    const ProbeResult child = probe(board, 7);
                    // Bare kings after a capture have no table: a draw.
                    const int value = child.hit ? -child.score : 0;
                    best            = value > best ? value : best;
                }
                unmakeMove(board, *m, undo);
            }
            if (legal == 0)
                best = inCheck(board, board.side) ? -(32766 - 5) : 0;
            EXPECT_EQ(here.score, best);
            checked++;
        }
    }
    EXPECT_GT(checked, 150);
}

// ---------------------------------------------------------------------------------------------
// The probing layer on its own

TEST_F(TablebaseTest, LayerRejectsWhatNoTableHolds) {
    REQUIRE_PACKAGED_TABLES();
    const int fourPawns[MaterialSlots] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int rook[MaterialSlots]      = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    const int blackRook[MaterialSlots] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(findTable(fourPawns), 0);
    const int table = findTable(rook);
    EXPECT_GT(table, 0);
    EXPECT_EQ(findTable(blackRook), -table);
    EXPECT_EQ(isTableRegistered(table, 0), 1);
    EXPECT_EQ(isTableRegistered(table, 2), 0);
    EXPECT_EQ(isTableRegistered(table + 1000, 0), 0);
    EXPECT_EQ(probeTableValue(table + 1000, 0, 0), UnknownValue);

    // Two pieces on one square is no position.
    int white[ListSlots] = {}, black[ListSlots] = {};
    white[9] = 10, white[KingSlot] = 10, black[KingSlot] = 50;
    EXPECT_EQ(probeTableValue(table, 0, tableIndex(table, 0, white, black, NoEnPassantSquare, 0)),
              UnknownValue);
    // The same position, listed for the exchanged colours, reads the same value.
    white[KingSlot] = 1;
    const int value =
        probeTableValue(table, 1, tableIndex(table, 1, white, black, NoEnPassantSquare, 0));
    for (int& sq : white)
        sq ^= 56;
    for (int& sq : black)
        sq ^= 56;
    EXPECT_EQ(probeTableValue(table, 1, tableIndex(table, 1, white, black, NoEnPassantSquare, 1)),
              value);
    EXPECT_NE(value, UnknownValue);
}

TEST_F(TablebaseTest, CachedResultsAreTheTablesOwn) {
    REQUIRE_PACKAGED_TABLES();
    // Every king and queen against king position, both sides to move, read straight from the
    // tables and then twice through a cache small enough to be overwritten all the time.
    const int queen[MaterialSlots] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int table                = findTable(queen);
    ASSERT_GT(table, 0);
    std::vector<std::uint64_t> indexes;
    std::vector<int>           sides;
    int                        white[ListSlots] = {}, black[ListSlots] = {};
    for (int wk = 0; wk < 64; wk++)
        for (int wq = 0; wq < 64; wq += 3)
            for (int bk = 0; bk < 64; bk++)
                if (wk != wq && wk != bk && wq != bk)
                    for (int side = 0; side < 2; side++) {
                        white[KingSlot] = wk, white[12] = wq, black[KingSlot] = bk;
                        indexes.push_back(
                            tableIndex(table, side, white, black, NoEnPassantSquare, 0));
                        sides.push_back(side);
                    }
    setTableCache(nullptr, 0);
    std::vector<int> direct;
    for (std::size_t i = 0; i < indexes.size(); i++)
        direct.push_back(probeTableValue(table, sides[i], indexes[i]));
    std::vector<char> small(1 << 14);
    setTableCache(small.data(), small.size());
    int mismatches = 0, known = 0;
    for (int pass = 0; pass < 2; pass++)
        for (std::size_t i = 0; i < indexes.size(); i++) {
            mismatches += probeTableValue(table, sides[i], indexes[i]) != direct[i];
            known += direct[i] != UnknownValue;
        }
    setTableCache(nullptr, 0);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(known, 20000);
}

TEST_F(TablebaseTest, ACacheBufferStartsEmptyWhateverItHeld) {
    if (!backendBuilt || !isDirectory(packagedTables))
        GTEST_SKIP() << "probing library not built in or tables not installed; test skipped";
    // The queen's table and then the rook's, each alone and so table 1, through one buffer: the
    // queen's results left in it, stored under the same table number and the same squares,
    // must not answer for the rook.
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const int                  queen[MaterialSlots] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int                  rook[MaterialSlots]  = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    std::vector<char>          buffer(1 << 16);
    std::vector<std::uint64_t> indexes;  // the same squares for either table
    std::vector<int>           results[2];
    for (int pass = 0; pass < 2; pass++) {
        const char* name = pass == 0 ? "kqk.gtb.cp4" : "krk.gtb.cp4";
        writeFile(dir + "/" + name, readTextFile(packagedTables + "/" + name));
        initialiseFrom(dir);
        std::remove((dir + "/" + name).c_str());
        ASSERT_EQ(findTable(pass == 0 ? queen : rook), 1);
        if (pass == 0)
            for (int wk = 0; wk < 64; wk += 5)
                for (int piece = 1; piece < 64; piece += 7)
                    if (wk != piece && piece != 63 && wk != 63) {
                        int white[ListSlots] = {}, black[ListSlots] = {};
                        white[KingSlot] = wk, white[9] = white[12] = piece, black[KingSlot] = 63;
                        indexes.push_back(tableIndex(1, 0, white, black, NoEnPassantSquare, 0));
                    }
        setTableCache(buffer.data(), buffer.size());
        for (std::uint64_t index : indexes)
            results[pass].push_back(probeTableValue(1, 0, index));
    }
    setTableCache(nullptr, 0);
    std::vector<int> direct;
    for (std::uint64_t index : indexes)
        direct.push_back(probeTableValue(1, 0, index));
    EXPECT_EQ(results[1], direct);
    EXPECT_NE(results[0], direct);
    removeTree(dir, {});
}

// ---------------------------------------------------------------------------------------------
// EVAL

TEST_F(TablebaseTest, EvalReportMarksTheTablebaseScore) {
    REQUIRE_PACKAGED_TABLES();
    // The game board copy carries whatever stage was last stored in it.
    Board board     = positionFrom("8/1K6/5k2/2R5/8/8/8/8 b - -");
    board.gameStage = 0;
    testing::internal::CaptureStdout();
    staticReport(board);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Current Position\n----------------\n\nWhite Points: 5\nBlack Points: 0\n"
              "(White is Ahead by 5 Pts)\n\nStatic Analysis Score\n"
              "White is Ahead by 327.47 Pawns  <TB>\n\n");

    tablebasesEnabled = 0;
    testing::internal::CaptureStdout();
    staticReport(board);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("<TB>"), std::string::npos);
    tablebasesEnabled = 1;

    testing::internal::CaptureStdout();
    staticReport(positionFrom("8/8/3k4/8/8/3KB3/8/8 w - -"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Exactly Even Sides  <TB>\n\n"),
              std::string::npos);
}

// The program itself with the shipped configuration: the start-up message and EVAL's line
// follow from whether the probing library is built in.
TEST(TablebaseProgram, ShippedConfigurationUsesThePackagedTables) {
    const bool        tables = backendBuilt && isDirectory(packagedTables);
    const std::string work   = makeTempDir();
    ASSERT_FALSE(work.empty());
    std::vector<std::string> files = {"tarsier.cfg", "default.per", "in", "out"};
    for (const char* name : {"tarsier.cfg", "default.per"})
        writeFile(work + "/" + name,
                  readTextFile(std::string(TARSIER_SOURCE_DIR) + "/data/" + name));
    writeFile(work + "/in", "setboard 8/1K6/5k2/2R5/8/8/8/8 b - -\neval\nquit\n");

    const pid_t pid = fork();
    if (pid == 0) {
        const int in  = open((work + "/in").c_str(), O_RDONLY);
        const int out = open((work + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(work.c_str()) != 0 || in < 0 || out < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        unsetenv("EGTBPATH");
        alarm(60);
        execl(TARSIER_BINARY, TARSIER_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string out = readTextFile(work + "/out");
    removeTree(work, files);

    EXPECT_NE(out.find("OK\n\n\nChecking for Tablebase Files\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Including 3-man Endgame Table Bases\n") != std::string::npos, tables)
        << out;
    EXPECT_EQ(out.find("White is Ahead by 327.47 Pawns  <TB>\n\n") != std::string::npos, tables)
        << out;
    if (!tables) {
        EXPECT_EQ(out.find("<TB>"), std::string::npos) << out;
    }
}
