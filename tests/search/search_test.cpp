// The search as a whole: mates found with the right first move, the stop rules, determinism.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "files/signature.h"
#include "search/search_fixture.h"

namespace {

struct MateCase {
    const char*              fen;
    int                      moves;  // mate in this many moves
    std::vector<std::string> firstMoves;
};

class Mates : public SearchTest,
              public ::testing::WithParamInterface<std::tuple<MateCase, const char*>> {};

TEST_P(Mates, FoundWithTheRightFirstMoveAndDistance) {
    const MateCase& c = std::get<0>(GetParam());
    ASSERT_TRUE(useShippedPersonality(std::get<1>(GetParam())));
    ASSERT_TRUE(setGamePosition(c.fen));
    limits.minimumDepth       = 2 * c.moves + 2;
    const SearchResult result = quietThink(limits);
    const Move         best   = result.move;
    EXPECT_EQ(result.score, MateValue - 2 * (c.moves - 1)) << c.fen;
    EXPECT_TRUE(result.mateFound);
    bool listed = false;
    for (const std::string& m : c.firstMoves)
        listed = listed || m == coordinates(best);
    EXPECT_TRUE(listed) << c.fen << " played " << coordinates(best);
    // Stopping on the mate score: no iteration beyond the one that found it.
    EXPECT_LE(result.depth, 2 * c.moves + 1);
    EXPECT_EQ(result.completedDepth, result.depth);
    // The root leaves its result in its stack entry, mate in one or not.
    EXPECT_EQ(mainContext().at(0)->bestMove, best);
}

// Each verified independently; each colour, castling, promotion and en passant among them.
INSTANTIATE_TEST_SUITE_P(
    Table, Mates,
    ::testing::Combine(
        ::testing::Values(
            MateCase{"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1, {"d1d8"}},
            MateCase{"3r2k1/8/8/8/8/8/5PPP/6K1 b - -", 1, {"d8d1"}},
            MateCase{
                "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 1, {"h5f7"}},
            MateCase{"8/8/8/8/8/4N3/pp1PPP2/1k2K2R w K -", 1, {"e1g1"}},
            MateCase{"1K2k2r/PP1ppp2/4n3/8/8/8/8/8 b k -", 1, {"e8g8"}},
            MateCase{"k7/2P5/1K6/8/8/8/8/8 w - -", 1, {"c7c8q", "c7c8r"}},
            MateCase{"8/8/8/8/8/1k6/2p5/K7 b - -", 1, {"c2c1q", "c2c1r"}},
            MateCase{"8/8/7k/8/r4pPK/8/4n3/5b2 b - g3", 1, {"f4g3"}},
            MateCase{"5B2/4N3/8/R4Ppk/8/7K/8/8 w - g6", 1, {"f5g6"}},
            MateCase{"r2qk2r/pb4pp/1n2Pb2/2B2Q2/p1p5/2P5/2B2PPP/RN2R1K1 w - -", 2, {"f5g6"}},
            MateCase{"rn2r1k1/2b2ppp/2p5/P1P5/2b2q2/1N2pB2/PB4PP/R2QK2R b - -", 2, {"f4g3"}},
            MateCase{"rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq -", 2, {"c4f7"}},
            MateCase{"r1bBk2r/pppp1ppp/2n5/2b1p3/4n3/3P2P1/PPP2P1P/RN1QKBNR b KQkq -", 2, {"c5f2"}},
            MateCase{"r1bq1b1r/ppp4p/2n3pn/3kp3/4N3/5Q2/PPPP1PPP/R1B1KB1R w KQ -", 3, {"f1c4"}},
            MateCase{"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", 3, {"f8c5"}}),
        ::testing::ValuesIn(searchPersonalities)));

// A mate met in the table, stored by the search of an earlier position of the game, is
// announced at its distance from the new root.
TEST_F(SearchTest, MateDistancesFromAWarmTable) {
    const char* mateInThree = "r1bq1b1r/ppp4p/2n3pn/3kp3/4N3/5Q2/PPPP1PPP/R1B1KB1R w KQ -";
    const char* mateInTwo   = "r2qk2r/pb4pp/1n2Pb2/2B2Q2/p1p5/2P5/2B2PPP/RN2R1K1 w - -";
    struct Case {
        const char*              fen;
        std::vector<std::string> line;  // played after the first search
        int                      score;
    };
    const Case cases[] = {
        {mateInThree, {"f1c4"}, -(MateValue - 3)},                   // mated in three
        {mateInThree, {"f1c4", "d5c4"}, MateValue - 2},              // mate in two
        {mateInThree, {"f1c4", "d5c4", "f3b3"}, -(MateValue - 1)},   // mated in two
        {mateInThree, {"f1c4", "d5c4", "f3b3", "c4d4"}, MateValue},  // mate in one
        {mateInTwo, {"f5g6"}, -(MateValue - 1)},
        {mateInTwo, {"f5g6", "h7g6"}, MateValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen + (" then " + c.line.back()));
        freeTransTable();
        ASSERT_TRUE(setGamePosition(c.fen));
        limits.minimumDepth = 6;
        quietThink(limits);
        for (const std::string& m : c.line)
            recordPly(parseMove(m.c_str(), 0, gameBoard));
        for (int search = 1; search <= 2; search++)
            EXPECT_EQ(quietThink(limits).score, c.score) << "search " << search;
    }
}

// The engine plays a mate out against itself, the table kept from move to move as in a game:
// each side announces the mate one ply nearer than it did on its last move.
TEST_F(SearchTest, MateCountFallsByOneEachMoveOfAGame) {
    for (const char* fen : {"r1bq1b1r/ppp4p/2n3pn/3kp3/4N3/5Q2/PPPP1PPP/R1B1KB1R w KQ -",
                            "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -"}) {
        SCOPED_TRACE(fen);
        freeTransTable();
        ASSERT_TRUE(setGamePosition(fen));
        limits.minimumDepth = 8;
        limits.autoPlay     = true;
        std::vector<int> pliesToMate;
        for (SearchResult r; (r = quietThink(limits)).move != NoMove && pliesToMate.size() < 10;)
            pliesToMate.push_back(MateValue + 1 - std::abs(r.score));
        EXPECT_EQ(pliesToMate, (std::vector<int>{5, 4, 3, 2, 1}));
        EXPECT_TRUE(isCheckmated(gameBoard, inCheck(gameBoard, gameBoard.side)));
    }
}

TEST_F(SearchTest, OneLegalMoveStopsAfterTheFirstIteration) {
    ASSERT_TRUE(setGamePosition("k7/8/8/8/8/8/6q1/7K w - -"));
    limits.minimumDepth       = 9;
    const SearchResult result = quietThink(limits);
    EXPECT_EQ(coordinates(result.move), "h1g2");
    EXPECT_EQ(result.depth, 2);
}

// The result names the move, the reply the table expects to it (the variation's second move),
// the variation and the figures of the search.
TEST_F(SearchTest, TheResultCarriesTheMoveItsReplyAndTheVariation) {
    limits.minimumDepth       = 4;
    const SearchResult result = quietThink(limits);
    Board              board  = gameBoard;
    char               first[16], second[16];
    moveToSan(first, result.move, board);
    UndoInfo undo;
    makeMove(board, result.move, undo);
    ASSERT_TRUE(isLegalMove(board, result.ponderMove));
    moveToSan(second, result.ponderMove, board);
    EXPECT_EQ(std::string(result.pv).rfind(std::string(first) + " " + second + " ", 0), 0u)
        << result.pv;
    EXPECT_EQ(result.depth, 4);
    EXPECT_EQ(result.completedDepth, 4);
    EXPECT_EQ(result.legalMoves, 20);
    EXPECT_EQ(result.nodes, mainContext().stats.nodes + mainContext().stats.quiescenceNodes);
    EXPECT_GT(result.nodes, 0);
    EXPECT_FALSE(result.mateFound);
}

// Each node keeps the moves it tried on its stack entry: at the root of the opening position,
// every move is quiet, and the last is the one being searched when the node ended.
TEST_F(SearchTest, TheRootsEntryKeepsItsMovesAndItsResult) {
    limits.minimumDepth     = 4;
    const Move         best = quietThink(limits).move;
    const SearchStack& root = *mainContext().at(0);
    EXPECT_EQ(root.bestMove, best);
    EXPECT_GE(root.moveCount, 1);
    EXPECT_EQ(root.quietCount, root.moveCount);
    EXPECT_EQ(root.quietsTried[root.quietCount - 1], root.currentMove);
    std::set<Move> tried(root.quietsTried, root.quietsTried + root.quietCount);
    EXPECT_EQ(tried.size(), static_cast<std::size_t>(root.quietCount));
    EXPECT_EQ(tried.count(best), 1u);
    EXPECT_FALSE(root.captured);  // no capture in the opening position
}

TEST_F(SearchTest, FixedDepthWithoutClockCompletesExactlyThatDepth) {
    limits.minimumDepth = 5;
    EXPECT_EQ(quietThink(limits).depth, 5);
    EXPECT_EQ(gameHistory.ply, 0);  // a console search only reports its move
}

TEST_F(SearchTest, NoLegalMoveAnswersNoMove) {
    ASSERT_TRUE(setGamePosition("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -"));
    EXPECT_EQ(quietThink(limits).move, NoMove);
    ASSERT_TRUE(setGamePosition("7k/5Q2/6K1/8/8/8/8/8 b - -"));
    EXPECT_EQ(quietThink(limits).move, NoMove);
}

TEST_F(SearchTest, AutoPlayRecordsTheMoveAndTheBoardFollows) {
    limits.minimumDepth = 3;
    limits.autoPlay     = true;
    const Move m        = quietThink(limits).move;
    ASSERT_EQ(gameHistory.ply, 1);
    EXPECT_EQ(gameHistory.moves[0], m);
    EXPECT_EQ(gameHistory.moves[1], NoMove);
    EXPECT_TRUE(isBoardConsistent(gameBoard));
}

TEST_F(SearchTest, FullRecordRefusesTheEnginesMove) {
    // The knights shuffle out and back until the record is full.
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < MaxRecordedPly; ply++)
        recordPly(parseMove(shuffle[ply % 4], 0, gameBoard));
    ASSERT_EQ(gameHistory.ply, MaxRecordedPly);
    const Board before  = gameBoard;
    limits.minimumDepth = 2;
    limits.autoPlay     = true;
    clockRunning        = 1;
    testing::internal::CaptureStdout();
    think(limits);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\nError - Already On Last Move!\n"),
              std::string::npos);
    EXPECT_EQ(gameHistory.ply, MaxRecordedPly);
    EXPECT_EQ(gameBoard.hashKey, before.hashKey);
    EXPECT_EQ(clockRunning, 0);
}

TEST_F(SearchTest, RepetitionOfAGamePositionIsAvoidedWhenWinning) {
    for (const char* personality : searchPersonalities) {
        SCOPED_TRACE(personality);
        ASSERT_TRUE(useShippedPersonality(personality));
        // White, a queen up, has shuffled Kg1-h1-g1-h1: going back to g1 would repeat.
        ASSERT_TRUE(setGamePosition("7k/8/8/8/8/8/8/1Q4K1 w - -"));
        for (const char* m : {"g1h1", "h8g8", "h1g1", "g8h8", "g1h1", "h8g8"})
            recordPly(parseMove(m, 0, gameBoard));
        limits.minimumDepth       = 3;
        const SearchResult result = quietThink(limits);
        EXPECT_NE(coordinates(result.move), "h1g1");
        EXPECT_GT(result.score, 500);
    }
}

TEST_F(SearchTest, RepetitionOfAGamePositionIsSoughtWhenLosing) {
    for (const char* personality : searchPersonalities) {
        SCOPED_TRACE(personality);
        ASSERT_TRUE(useShippedPersonality(personality));
        // White is a queen down; Kh1-g1 repeats the position twice seen before the root.
        ASSERT_TRUE(setGamePosition("7k/8/8/8/8/8/1q6/6K1 w - -"));
        for (const char* m : {"g1h1", "b2c2", "h1g1", "c2b2", "g1h1", "b2c2"})
            recordPly(parseMove(m, 0, gameBoard));
        // Black's queen on c2 now; g1 is free of attack, and going back repeats.
        limits.minimumDepth       = 3;
        const SearchResult result = quietThink(limits);
        EXPECT_EQ(coordinates(result.move), "h1g1");
        EXPECT_EQ(result.score, 0);
    }
}

// Plays n plies that neither capture, move a pawn, castle nor repeat a position (a depth-first
// walk over the quiet piece moves); false when there is no such walk.
bool playReversiblePlies(int n, std::set<std::pair<std::uint64_t, int>>& seen) {
    if (n == 0)
        return true;
    Move      list[MaxMoves];
    const int count = generateLegalMoves(gameBoard, list);
    for (int i = 0; i < count; i++) {
        const Move m = list[i];
        if (gameBoard.squares[moveTo(m)] != Empty ||
            std::abs(gameBoard.squares[moveFrom(m)]) == Pawn || moveIsCastling(m))
            continue;
        recordPly(m);
        if (seen.insert({gameBoard.hashKey, gameBoard.side}).second) {
            if (playReversiblePlies(n - 1, seen))
                return true;
            seen.erase({gameBoard.hashKey, gameBoard.side});
        }
        takeBackPly();
    }
    return false;
}

TEST_F(SearchTest, FiftyMoveCountRestartsAtThePawnMove) {
    for (const char* personality : searchPersonalities) {
        SCOPED_TRACE(personality);
        ASSERT_TRUE(useShippedPersonality(personality));
        // A pawn move, then 98 reversible plies: two more before the draw, so the root's
        // children are no draws, and White, two minor pieces against queen and rook, is lost.
        ASSERT_TRUE(setGamePosition("r2qk3/p6p/8/8/8/8/8/1NB4K b - -"));
        recordPly(parseMove("a7a6", 0, gameBoard));
        std::set<std::pair<std::uint64_t, int>> seen{{gameBoard.hashKey, gameBoard.side}};
        ASSERT_TRUE(playReversiblePlies(98, seen));
        ASSERT_EQ(gameBoard.side, White);
        limits.minimumDepth = 4;
        EXPECT_LT(quietThink(limits).score, -200);
        EXPECT_EQ(mainContext().rootRepIndex,
                  99);  // the pawn move's key stays out of the repetition window
    }
}

TEST_F(SearchTest, StatisticsPrintCountersBeyondThirtyTwoBitsWhole) {
    // The counters are 64-bit in every build; a long analysis passes 2^31 hash probes.
    SearchContext& search   = mainContext();
    search.stats            = {};
    search.stats.deltaCuts  = 4294967296LL + 5;
    search.stats.hashStores = 2147483648LL;
    search.stats.hashProbes = 6000000000LL;
    search.stats.hashHits   = 3000000001LL;
    search.tablebaseStats   = {2147483649LL, 2147483650LL};
    testing::internal::CaptureStdout();
    printSearchStatistics(0);
    const std::string out = testing::internal::GetCapturedStdout();
    search.tablebaseStats = {};
    for (const char* line :
         {"Cuts       : Delta 4294967301  : SEE", "Hash Stores (Size) : 2147483648  (",
          "Hash Probes (Hits) : 6000000000  (3000000001)\n",
          "EGTB Probes (Hits) : 2147483649  (2147483650)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST(SearchSignature, IsTheStoredValue) {
    // Changes only when the search or the evaluation changes on purpose: update it then.
    const SignatureResult r = runSignature(nullptr);
    EXPECT_EQ(r.nodes, 2223575u);
    EXPECT_EQ(r.checksum, 0xf3eec31357ac5ee9ull);
    // The modern search of the strong personality has its own.
    ASSERT_TRUE(useShippedPersonality("strong.per"));
    const SignatureResult strong = runSignature(nullptr);
    EXPECT_EQ(strong.nodes, 87463u);
    EXPECT_EQ(strong.checksum, 0x58498a5ee6926560ull);
    loadPersonalityDefaults();
    initEval();
    initCaptureValues();
}

// The middle-game bench positions one or more plies short of their bench depths: the counts
// change only with the search or the evaluation, never with a change made for speed.
TEST(MiddleGameSet, SearchesGiveTheStoredCountsScoresAndMoves) {
    struct Stored {
        int           depth;
        std::uint64_t nodes;
        int           score;
        const char*   best;
    };
    const Stored stored[MiddleGameCount] = {
        {5, 231262, -37, "d5e6"}, {6, 218021, 75, "f5d3"}, {6, 204426, -86, "b4b2"},
        {7, 390670, 4, "d1d3"},   {8, 621505, 81, "e8e7"}, {12, 1640066, 90, "b4f4"},
        {11, 660690, 25, "e4d6"}, {24, 71855, 56, "a1b2"},
    };
    for (int i = 0; i < MiddleGameCount; i++) {
        SCOPED_TRACE(middleGameSet[i].fen);
        const FixedDepthResult r = searchFixedDepth({middleGameSet[i].fen, stored[i].depth});
        EXPECT_EQ(r.nodes, stored[i].nodes);
        EXPECT_EQ(r.score, stored[i].score);
        EXPECT_EQ(coordinates(static_cast<Move>(r.best)), stored[i].best);
    }
    loadPersonalityDefaults();
}

}  // namespace
