// Searches with helper threads: the move and the ponder move legal, the limits the main
// thread's, the counts every thread's. The TSan build runs these (the Threaded suites).
#include <gtest/gtest.h>

#include <memory>

#include "search/search_fixture.h"

namespace {

class Threaded : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        savedBook   = bookEnabled;
        bookEnabled = 0;
    }
    void TearDown() override {
        searchThreads = 1;
        bookEnabled   = savedBook;
        SearchTest::TearDown();
    }
    int savedBook = 0;
};

// Middle games, an ending with few moves, a position with checks and captures, a mate to find.
const char* const positions[] = {
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2Q1RK1 w - - 0 10",
    "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 w - - 0 1",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 1 7",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

TEST_F(Threaded, EverySearchAnswersALegalMoveAndALegalPonderMove) {
    for (const int threads : {2, 4}) {
        for (const char* fen : positions) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << fen);
            searchThreads = threads;
            setGamePosition(fen);
            clearTransTable();
            limits.depth              = 6;
            const SearchResult result = quietThink(limits);
            ASSERT_NE(result.move, NoMove);
            EXPECT_TRUE(isLegalMove(gameBoard, result.move));
            if (result.ponderMove != NoMove) {
                Board    after = gameBoard;
                UndoInfo undo;
                makeMove(after, result.move, undo);
                EXPECT_TRUE(isLegalMove(after, result.ponderMove));
            }
            if (result.mateFound)
                EXPECT_EQ(result.move, parseMove("Rd8", 0, gameBoard));  // whoever found it
            else
                EXPECT_EQ(result.completedDepth, 6);
            // The helpers searched and their nodes are in the count.
            const SearchStats& own = mainContext().stats;
            EXPECT_GT(result.nodes, own.nodes + own.quiescenceNodes);
            EXPECT_EQ(result.nodes, searchNodes());
        }
    }
}

TEST_F(Threaded, NodeLimitCountsEveryThread) {
    searchThreads = 4;
    setGamePosition(positions[1]);
    clearTransTable();
    limits.nodes              = 200000;
    limits.minimumDepth       = 1;
    const SearchResult result = quietThink(limits);
    EXPECT_GE(result.nodes, 200000);
    EXPECT_LE(result.nodes, 220000) << "the helpers stop soon after the main thread";
    const SearchStats& own = mainContext().stats;
    EXPECT_LT(own.nodes + own.quiescenceNodes, 200000);
    EXPECT_TRUE(isLegalMove(gameBoard, result.move));
}

// A thread told to stop starts no node: before, a node whose null move, shallower search of
// itself or singular test had been cut short went on with the rest of them, and each child
// did the same, so that a helper stopped deep in an iteration took seconds to come back.
TEST_F(Threaded, AStoppedSearchStartsNoNode) {
    const auto     context = std::make_unique<SearchContext>();
    SearchContext& ctx     = *context;
    resetSearchContext(ctx);
    setGamePosition(positions[1]);
    ctx.board          = gameBoard;
    ctx.iterationDepth = 12;
    ctx.aborted        = 1;
    alphaBeta(ctx, -Infinity, Infinity, 12 * OnePly, 1, NoCheck, 0, 0, NoMove);
    EXPECT_EQ(ctx.stats.nodes + ctx.stats.quiescenceNodes, 0);
    EXPECT_EQ(ctx.stats.hashStores, 0);
}

TEST_F(Threaded, OneThreadCountsItsOwnNodesOnly) {
    searchThreads = 3;
    limits.depth  = 5;
    quietThink(limits);
    searchThreads = 1;
    clearTransTable();
    const SearchResult result = quietThink(limits);
    const SearchStats& own    = mainContext().stats;
    EXPECT_EQ(result.nodes, own.nodes + own.quiescenceNodes);
}

}  // namespace
