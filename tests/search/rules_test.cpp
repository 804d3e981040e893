// The search's exact rules, case by case: table sizes and replacement, ordering keys, null-move
// reductions, extension limits, time allocation and the clock test, draws and repetitions,
// and the thinking-line layout.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "search/search_fixture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Transposition table

TEST(LargestPrime, EntryCountsOfTheTableSizes) {
    const struct {
        std::int64_t x, prime;
    } rows[] = {{0, 3},         {4, 3},           {5, 5},
                {9, 7},         {21, 19},         {42, 41},
                {21845, 21841}, {349525, 349519}, {22369621, 22369601}};
    for (const auto& r : rows)
        EXPECT_EQ(largestPrimeAtMost(r.x), r.prime) << r.x;
}

TEST_F(SearchTest, TableSizeFollowsTheHashSetting) {
    for (const auto& [log2, count] : {std::pair{0, 19}, {1, 41}, {10, 21841}, {14, 349519}}) {
        hashSizeLog2 = log2;
        freeTransTable();
        allocTransTable();
        EXPECT_EQ(transTable.entryCount, count);
    }
    freeTransTable();
    EXPECT_EQ(transTable.entryCount, 0);
}

TEST_F(SearchTest, SlotIsTheKeysUpperHalfModuloTheEntryCount) {
    for (int log2 : {0, 7, 14, 20}) {
        hashSizeLog2 = log2;
        freeTransTable();
        allocTransTable();
        const std::uint32_t count = static_cast<std::uint32_t>(transTable.entryCount);
        std::uint64_t       key   = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 100000;
             i++, key = key * 6364136223846793005ull + 1442695040888963407ull)
            ASSERT_EQ(slotIndex(key), static_cast<std::uint32_t>(key >> 32) % count) << key;
        for (std::uint64_t upper : {std::uint64_t(0), std::uint64_t(count) - 1,
                                    std::uint64_t(count), std::uint64_t(0xFFFFFFFF)})
            ASSERT_EQ(slotIndex(upper << 32), static_cast<std::uint32_t>(upper % count));
    }
    freeTransTable();
}

class TableRules : public SearchTest {
   protected:
    Board       a, b;  // two positions sharing one slot
    SearchStats stats{};
    void        SetUp() override {
        SearchTest::SetUp();
        hashSizeLog2 = 0;  // 19 slots
        allocTransTable();
        resetBoard(a);
        b = a;
        b.hashKey += std::uint64_t(19) << 32;  // same slot, other key
    }
    HashEntry slot() const { return readSlot(transTable.whiteEntries[(a.hashKey >> 32) % 19]); }
};

TEST_F(TableRules, StoreThenProbe) {
    EXPECT_FALSE(probeHash(stats, a));
    storeHash(stats, a, 25, 100, 24, BoundLower, 0, 3);
    const auto e = probeHash(stats, a);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->move, 100);
    EXPECT_EQ(e->score, 25);
    EXPECT_EQ(e->depth, 24);
    EXPECT_EQ(boundOf(*e), BoundLower);
    EXPECT_FALSE(probeHash(stats, b));
    EXPECT_EQ(stats.hashStores, 1);
    EXPECT_EQ(stats.hashHits, 1);
    // The other side to move has its own array.
    Board black = a;
    black.side  = Black;
    EXPECT_FALSE(probeHash(stats, black));
}

// Two threads writing one slot at once can leave one entry's key word beside another's data
// word: such a slot holds no position, for either entry's key.
TEST_F(TableRules, TornSlotIsEmptyForBothPositions) {
    storeHash(stats, a, 10, 100, 32, BoundExact, 0, 2);
    HashSlot&           s     = transTable.whiteEntries[(a.hashKey >> 32) % 19];
    const std::uint64_t aData = s.data.load();
    storeHash(stats, b, 20, 200, 16, BoundLower, 0, 0);
    s.data.store(aData);  // b's key word, a's data
    EXPECT_FALSE(probeHash(stats, a));
    EXPECT_FALSE(probeHash(stats, b));
    EXPECT_FALSE(peekHash(b));
    storeHash(stats, a, 30, 300, 40, BoundLower, 0, 2);  // as over another position's entry
    ASSERT_TRUE(probeHash(stats, a));
    EXPECT_EQ(probeHash(stats, a)->score, 30);
}

TEST_F(TableRules, SamePositionRefreshedOnlyByAsDeepASearchBelowTheRoot) {
    storeHash(stats, a, 10, 100, 32, BoundExact, 0, 2);
    storeHash(stats, a, 20, 200, 16, BoundLower, 0, 2);  // shallower: kept
    EXPECT_EQ(slot().score, 10);
    EXPECT_EQ(slot().move, 100);
    EXPECT_EQ(boundOf(slot()), BoundExact);
    storeHash(stats, a, 30, NoMove, 40, BoundUpper, 0, 2);  // deeper: written, move kept
    EXPECT_EQ(slot().score, 30);
    EXPECT_EQ(slot().move, 100);
    EXPECT_EQ(boundOf(slot()), BoundUpper);
    storeHash(stats, a, 40, 300, 8, BoundExact, 0, 0);  // the root always writes
    EXPECT_EQ(slot().score, 40);
    EXPECT_EQ(slot().move, 300);
}

TEST_F(TableRules, NoMoveSlotTakesTheMoveWhateverElse) {
    storeHash(stats, a, 10, NoMove, 32, BoundExact, 0, 2);
    storeHash(stats, a, 20, 200, 16, BoundLower, 0, 2);
    EXPECT_EQ(slot().move, 200);
    EXPECT_EQ(slot().score, 10);
}

TEST_F(TableRules, DeeperYoungEntryOfAnotherPositionIsKept) {
    storeHash(stats, a, 10, 100, 32, BoundExact, 0, 2);
    storeHash(stats, b, 20, 200, 16, BoundExact, 0, 2);
    EXPECT_EQ(slot().key, a.hashKey);
    ageTransTable();  // an older entry gives way
    storeHash(stats, b, 20, 200, 16, BoundExact, 0, 2);
    EXPECT_EQ(slot().key, b.hashKey);
    storeHash(stats, a, 10, 100, 8, BoundExact, 0, 0);  // at the root, always
    EXPECT_EQ(slot().key, a.hashKey);
}

TEST_F(TableRules, NullThreatFlagAndAging) {
    storeHash(stats, a, 10, 100, 16, BoundLower, 1, 2);
    EXPECT_EQ(boundOf(slot()), BoundNullThreat);
    for (int i = 0; i < 70; i++)
        ageTransTable();
    EXPECT_EQ(ageOf(slot()), 63);
    EXPECT_EQ(boundOf(slot()), BoundNullThreat);
    probeHash(stats, a);
    EXPECT_EQ(ageOf(slot()), 0);
    EXPECT_EQ(ageOf(readSlot(transTable.blackEntries[0])), 63);  // empty slots age too
}

TEST_F(TableRules, QuiescenceEntriesAreShallowUpperBounds) {
    storeQuiescenceEntry(stats, a, 15, 100, 3);
    EXPECT_EQ(slot().depth, 1);
    EXPECT_EQ(boundOf(slot()), BoundUpper);
    storeHash(stats, a, 50, 200, 24, BoundExact, 0, 2);
    ageTransTable();
    storeQuiescenceEntry(stats, a, 16, 300, 3);  // a deeper entry of the position stays
    EXPECT_EQ(slot().depth, 24);
    EXPECT_EQ(slot().score, 50);
    EXPECT_EQ(ageOf(slot()), 0);
    storeQuiescenceEntry(stats, b, 17, 300, 3);  // young and deeper: kept
    EXPECT_EQ(slot().key, a.hashKey);
    storeQuiescenceEntry(stats, b, 17, 300, 0);
    EXPECT_EQ(slot().key, b.hashKey);
    EXPECT_EQ(slot().score, 17);
}

TEST_F(TableRules, MateScoresKeepTheirDistanceFromTheNode) {
    // Stored at one ply and read at another, a mate is as many plies from the reading node as
    // it was from the storing one; other scores come back as stored.
    struct Case {
        int score, storePly, readPly, read;
    };
    const Case cases[] = {
        {MateValue - 5, 3, 1, MateValue - 3},          // mate two plies below the node
        {MateValue - 5, 3, 0, MateValue - 2},          // read at the root of a later search
        {-(MateValue - 6), 3, 7, -(MateValue - 10)},   // mated three plies below
        {MateValue - 4, 4, 9, MateValue - 9},          // mate by the node's own move
        {MateThreshold + 1, 0, 2, MateThreshold - 1},  // the smallest mate scores
        {-MateThreshold - 1, 0, 2, -MateThreshold + 1},
        {MateThreshold, 2, 0, MateThreshold},  // the largest that are none
        {MateThreshold, 0, 6, MateThreshold},
        {-MateThreshold, 2, 6, -MateThreshold},
        {-500, 5, 1, -500},
        // Beyond any mate (a node with no move to try): kept inside the field.
        {Infinity, 5, 5, Infinity - 5},
        {-Infinity, 5, 5, -Infinity + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " stored at " << c.storePly);
        freeTransTable();
        allocTransTable();
        storeHash(stats, a, c.score, 100, 16, BoundExact, 0, c.storePly);
        const auto e = probeHash(stats, a);
        ASSERT_TRUE(e);
        EXPECT_EQ(hashScore(*e, c.readPly), c.read);
        if (c.score != Infinity && c.score != -Infinity) {
            EXPECT_EQ(hashScore(*e, c.storePly), c.score);  // back where it was stored
        }
        // The quiescence search's store converts the same way.
        freeTransTable();
        allocTransTable();
        storeQuiescenceEntry(stats, a, c.score, 100, c.storePly);
        EXPECT_EQ(hashScore(slot(), c.readPly), c.read);
    }
}

TEST_F(TableRules, FoundMateEndsANodeAtItsDistanceFromThere) {
    const auto     context = std::make_unique<SearchContext>();
    SearchContext& ctx     = *context;
    resetSearchContext(ctx);
    ctx.iterationDepth = 2;
    ctx.board          = a;
    storeHash(stats, a, MateValue - 5, NoMove, 16, BoundExact, 0, 3);  // mate two plies below
    EXPECT_EQ(quiesce(ctx, -Infinity, Infinity, 1, 0, NoCheck), MateValue - 3);
    EXPECT_EQ(alphaBeta(ctx, -Infinity, Infinity, 16, 1, NoCheck, 0, 0, NoMove), MateValue - 3);
    // A winning mate is taken from a shallower entry too.
    EXPECT_EQ(alphaBeta(ctx, -Infinity, Infinity, 24, 5, NoCheck, 0, 0, NoMove), MateValue - 7);
    // A bound at a mate of the side to move.
    storeHash(stats, a, -(MateValue - 6), NoMove, 16, BoundUpper, 0, 3);
    EXPECT_EQ(quiesce(ctx, -500, 500, 5, 0, NoCheck), -(MateValue - 8));
    EXPECT_EQ(alphaBeta(ctx, -500, 500, 16, 5, NoCheck, 0, 0, NoMove), -(MateValue - 8));
}

// ---------------------------------------------------------------------------------------------
// Move ordering

class OrderingKeys : public SearchTest {
   protected:
    long long keyOf(const char* moveText) {
        Move          moves[MaxMoves];
        MoveListEntry list[MaxMoves];
        const Move*   end   = generateMoves(gameBoard, gameBoard.side, moves);
        const int     count = orderMoves(context, moves, end, gameBoard, list, 1, hashMove, 0);
        const Move    m     = parseMove(moveText, 0, gameBoard);
        for (int i = 0; i < count; i++)
            if (list[i].move == m)
                return selectionKey(list[i].key);
        ADD_FAILURE() << moveText << " not listed";
        return 0;
    }
    Move          hashMove = NoMove;
    SearchContext context;
    SearchStack&  ply1 = *context.at(1);
    void          SetUp() override {
        SearchTest::SetUp();
        resetSearchContext(context);
        // White: Kg1, Qd2, Ne4, pawn c4. Black: Kg8, pawns b5, d6 (defended by c7), knight f6.
        ASSERT_TRUE(setGamePosition("6k1/2p5/3p1n2/1p6/2P1N3/8/3Q4/6K1 w - -"));
    }
};

TEST_F(OrderingKeys, FullSkill) {
    currentSkill = 10;
    EXPECT_EQ(keyOf("cxb5"), 10000 + 100);   // pawn takes an undefended pawn: +1
    EXPECT_EQ(keyOf("Nxf6+"), 10000 + 300);  // undefended knight
    EXPECT_EQ(keyOf("Nxd6"), 100 * -1);      // cxd6 Qxd6: 1 - 3 + 1
    EXPECT_EQ(keyOf("Qxd6"), 100 * -7);      // cxd6 Nxd6: 1 - 9 + 1
    EXPECT_EQ(keyOf("Kh2"), -5000);
    ply1.killer1    = parseMove("Kh2", 0, gameBoard);
    ply1.killer2    = parseMove("Qxd6", 0, gameBoard);
    ply1.mateKiller = parseMove("Kf2", 0, gameBoard);
    EXPECT_EQ(keyOf("Kh2"), 2000);
    EXPECT_EQ(keyOf("Qxd6"), -700 + 1000);  // a losing capture gets the killer bonus too
    EXPECT_EQ(keyOf("Kf2"), 3000);
    context.history[G1][F1] = 7;
    EXPECT_EQ(keyOf("Kf1"), -5000 + 7);
    hashMove = parseMove("Kh1", 0, gameBoard);
    EXPECT_EQ(keyOf("Kh1"), 10300 + 1);  // above the largest key of the list
}

TEST_F(OrderingKeys, SkillsBelowFullStrength) {
    ply1.killer1            = parseMove("Kh2", 0, gameBoard);
    context.history[G1][F1] = 100000;  // far beyond the noise: added anywhere, it shows
    std::srand(1);
    currentSkill = 5;  // killers and noise; no history
    EXPECT_GE(keyOf("Kh2"), 2000);
    EXPECT_LT(keyOf("Kh2"), 2000 + 40);
    EXPECT_GE(keyOf("Kf1"), -5000);
    EXPECT_LT(keyOf("Kf1"), -5000 + 40);
    currentSkill = 4;  // no killers; winning captures still get the bonus
    EXPECT_GE(keyOf("Kh2"), -5000);
    EXPECT_LT(keyOf("Kh2"), -5000 + 48);
    EXPECT_GE(keyOf("Nxf6+"), 10300);
    currentSkill = 3;  // an even exchange keys like a quiet move
    ASSERT_TRUE(setGamePosition("6k1/8/3p4/4p3/3P4/8/8/6K1 w - -"));
    const long long even = keyOf("dxe5");
    EXPECT_GE(even, -5000);
    EXPECT_LT(even, -5000 + 56);
}

TEST_F(OrderingKeys, EvasionsKeepOnlyLegalMoves) {
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/4r3/4K3 w - -"));
    Move          moves[MaxMoves];
    MoveListEntry list[MaxMoves];
    const int     checker = inCheck(gameBoard, White);
    const Move*   end     = generateEvasions(gameBoard, White, moves, checker);
    ASSERT_EQ(checker, RookCheck);
    EXPECT_EQ(orderMoves(context, moves, end, gameBoard, list, 0, NoMove, checker),
              3);  // Kxe2, Kd1, Kf1
}

TEST_F(OrderingKeys, CapturesOfTheQuiescenceSearch) {
    auto captureKeys = [&](int shortfall) {
        Move          moves[MaxMoves];
        MoveListEntry list[MaxMoves];
        const Move*   end = generateCaptures(gameBoard, White, moves);
        const int     count =
            orderCaptures(context, moves, end, gameBoard, list, 1, hashMove, shortfall);
        std::vector<std::pair<std::string, long long>> keys;
        for (int i = 0; i < count; i++) {
            char text[8];
            uciMoveText(text, list[i].move);
            keys.emplace_back(text, selectionKey(list[i].key));
        }
        return keys;
    };
    using Keys   = std::vector<std::pair<std::string, long long>>;
    currentSkill = 10;
    // The exchange value alone, no winning-capture bonus; the losing captures are cut.
    EXPECT_EQ(captureKeys(0), (Keys{{"c4b5", 100}, {"e4f6", 300}}));
    EXPECT_EQ(context.stats.seeCuts, 2);
    ply1.killer2 = parseMove("cxb5", 0, gameBoard);
    hashMove     = parseMove("Qxd6", 0, gameBoard);  // a losing capture is cut, hash move or not
    EXPECT_EQ(captureKeys(0), (Keys{{"c4b5", 1100}, {"e4f6", 300}}));
    hashMove        = parseMove("cxb5", 0, gameBoard);
    ply1.mateKiller = parseMove("Nxf6+", 0, gameBoard);
    EXPECT_EQ(captureKeys(0), (Keys{{"c4b5", 3301}, {"e4f6", 3300}}));
    // Far below alpha: the hash move passes the cheap stage, and the rough value's cut ends the
    // list before the knight's capture is looked at.
    personality.use_delta = 1;
    EXPECT_EQ(captureKeys(5000), (Keys{}));
    EXPECT_EQ(context.stats.deltaCuts, 1);
    std::srand(1);
    currentSkill     = 4;  // noise alone, no value and no killers
    const Keys noisy = captureKeys(0);
    ASSERT_EQ(noisy.size(), 2u);
    EXPECT_GE(noisy[1].second, 0);
    EXPECT_LT(noisy[1].second, 40 - 4 * 4);
    EXPECT_GT(noisy[0].second, noisy[1].second);  // the hash move
}

TEST(RecordGoodMove, KillersMateKillerAndHistory) {
    initialiseSearchEngine();
    const auto context = std::make_unique<SearchContext>();
    resetSearchContext(*context);
    const SearchStack& ply2 = *context->at(2);
    context->iterationDepth = 6;
    recordGoodMove(*context, 2, 50, 100);
    recordGoodMove(*context, 2, 60, 200);
    EXPECT_EQ(ply2.killer1, 200);
    EXPECT_EQ(ply2.killer2, 100);
    recordGoodMove(*context, 2, 60, 200);  // the same killer again changes nothing
    EXPECT_EQ(ply2.killer2, 100);
    EXPECT_EQ(context->history[moveFrom(200)][moveTo(200)], 8u);
    recordGoodMove(*context, 2, MateValue - 3, 200);  // the mate moves killer1 to the mate slot
    EXPECT_EQ(ply2.mateKiller, 200);
    EXPECT_EQ(ply2.killer1, 100);
    EXPECT_EQ(ply2.killer2, NoMove);
    EXPECT_EQ(context->at(1)->killer1, NoMove);  // each ply keeps its own
    recordGoodMove(*context, 7, 10, 300);        // below the iteration depth: no history
    EXPECT_EQ(context->history[moveFrom(300)][moveTo(300)], 0u);
}

// The evaluation and the tablebases keep their own counters; the search clears them with its
// own, so every statistics report covers one search only.
TEST(ResetSearchContext, ClearsTheCountersOfTheEvaluationAndTheTablebases) {
    initialiseSearchEngine();
    const auto context              = std::make_unique<SearchContext>();
    context->stats.nodes            = 7;
    context->eval.stats.evaluations = 9;
    context->eval.stats.lazyExits   = 5;
    context->tablebaseStats         = {3, 2};
    context->at(4)->killer2         = 100;
    context->history[G1][F1]        = 9;
    context->aborted                = 1;
    resetSearchContext(*context);
    EXPECT_EQ(context->stats.nodes, 0);
    EXPECT_EQ(context->eval.stats.evaluations, 1);  // the count starts at one
    EXPECT_EQ(context->eval.stats.lazyExits, 0);
    EXPECT_EQ(context->tablebaseStats.probes, 0);
    EXPECT_EQ(context->tablebaseStats.hits, 0);
    EXPECT_EQ(context->at(4)->killer2, NoMove);
    EXPECT_EQ(context->history[G1][F1], 0u);
    EXPECT_EQ(context->aborted, 0);
}

TEST(Selection, GreatestKeyFirstEarliestOnTies) {
    MoveListEntry list[4] = {{1, -40000}, {2, 5}, {3, 9}, {4, 9}};
    rankForSelection(list, 4);
    EXPECT_EQ(selectMove(list, 4, 0), 3);
    EXPECT_EQ(selectMove(list, 4, 1), 4);
    EXPECT_EQ(selectMove(list, 4, 2), 2);
    EXPECT_EQ(selectMove(list, 4, 3), 1);  // nothing above -32767 left: list order
}

// The selection reads ranks that fold the index into the key, and moves the rank of the entry it
// swaps away; over random lists full of equal keys (some at or below -Infinity, some at the ends
// of the key range) it must pick the same entries as the plain scan over the keys themselves.
TEST(Selection, SameOrderAsThePlainScan) {
    auto plainSelect = [](MoveListEntry* list, int count, int next) {
        int       best    = next;
        long long bestKey = -Infinity;
        for (int i = next; i < count; i++)
            if (list[i].key > bestKey) {
                bestKey = list[i].key;
                best    = i;
            }
        std::swap(list[next], list[best]);
        return list[next].move;
    };
    const long long keys[] = {
        -40000, -Infinity, -Infinity + 1, -5001, -5000,     -5000,     -4999,          0,
        99,     100,       100,           2000,  INT32_MIN, INT32_MAX, 1ll + INT32_MAX};
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; trial++) {
        const int     count = 1 + static_cast<int>(random() % (trial % 10 ? 40 : MaxMoves));
        MoveListEntry fast[MaxMoves], plain[MaxMoves];
        for (int i = 0; i < count; i++)
            fast[i] = plain[i] = {static_cast<Move>(i), keys[random() % std::size(keys)]};
        rankForSelection(fast, count);
        for (int next = 0; next < count; next++)
            ASSERT_EQ(selectMove(fast, count, next), plainSelect(plain, count, next))
                << "trial " << trial << " step " << next;
    }
}

// ---------------------------------------------------------------------------------------------
// Null move and extensions

TEST_F(SearchTest, NullMoveReductions) {
    Board board;
    resetBoard(board);
    currentSkill = 10;
    EXPECT_EQ(nullMoveReduction(board, 16), 14);  // 8 + 2 + 4
    EXPECT_EQ(nullMoveReduction(board, 64), 20);
    EXPECT_EQ(nullMoveReduction(board, 72), 20);
    currentSkill = 5;
    EXPECT_EQ(nullMoveReduction(board, 40), 5);
    currentSkill = 10;
    ASSERT_TRUE(parseFen(board, "4k3/8/8/8/8/8/P7/4K3 w - -"));  // little material: zugzwang
    EXPECT_EQ(nullMoveReduction(board, personality.ignore_zugzwang), 8);
    EXPECT_EQ(nullMoveReduction(board, personality.ignore_zugzwang + 1), 0);
}

TEST_F(SearchTest, ExtensionsAreCappedAndHalvedDeep) {
    ASSERT_EQ(personality.max_extend, 4);
    const auto     context = std::make_unique<SearchContext>();
    SearchContext& ctx     = *context;
    ctx.iterationDepth     = 2;  // halving beyond ply 2 + max(2, 4) = 6
    EXPECT_EQ(childDepth(ctx, 40, 8, 1), 40);
    EXPECT_EQ(childDepth(ctx, 40, 30, 1), 44);  // at most one and a half plies
    EXPECT_EQ(childDepth(ctx, 40, 8, 6), 40);
    EXPECT_EQ(childDepth(ctx, 40, 8, 7), 36);
    EXPECT_EQ(childDepth(ctx, 40, -7, 7), 29);  // toward zero
    ctx.iterationDepth = 6;                     // beyond ply 6 + max(6, 4) = 12
    EXPECT_EQ(childDepth(ctx, 40, 8, 12), 40);
    EXPECT_EQ(childDepth(ctx, 40, 8, 13), 36);
}

// ---------------------------------------------------------------------------------------------
// Time control

class TimeRules : public SearchTest {
   protected:
    void SetUp() override {
        SearchTest::SetUp();
        hashSizeLog2            = 14;
        mainContext().easyMove  = 0;
        personality.game_length = 50;
        personality.min_left    = 30;
        limits.clocks           = true;
    }
    void TearDown() override {
        gameHistory.ply = 0;
        SearchTest::TearDown();
    }
    // The move's time from the limits, as the driver allocates it for its search.
    void allocate() {
        mainContext().limits = limits;
        allocateMoveTime(limits);
    }
    int          check(int ply, int score) { return checkTime(mainContext(), ply, score); }
    SearchLimits limits;
};

TEST_F(TimeRules, MovesToGo) {
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/8/4K2R w - -"));  // little material
    limits.movesPerControl = 40;
    gameHistory.ply        = 30;  // only the count is read
    limits.clock = limits.opponentClock = 30000;
    allocate();
    EXPECT_NEAR(allottedTime, 30000 / (28.6 * 100), 1e-4);
    EXPECT_EQ(panicMode, 0);
    limits.opponentClock = 30001;
    allocate();
    EXPECT_NEAR(allottedTime, 30000 / (29.6 * 100), 1e-4);
    setGamePosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");  // 78 units
    gameHistory.ply = 30;
    allocate();
    EXPECT_NEAR(allottedTime, 30000 / (28.6 * 100),
                1e-4);  // one more for the clock, one less for material
}

TEST_F(TimeRules, SuddenDeathPanicAndIncrement) {
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/8/4K2R w - -"));
    gameHistory.ply = 20;
    limits.clock = limits.opponentClock = 30000;
    allocate();
    EXPECT_NEAR(allottedTime, 30000 / (40 * 100.0), 1e-4);  // max(30, 40) moves left
    limits.clock = limits.opponentClock = 799;
    allocate();
    EXPECT_FLOAT_EQ(allottedTime, 0.1f);
    EXPECT_EQ(panicMode, 1);
    limits.increment = 2;
    allocate();
    EXPECT_NEAR(allottedTime, 799 / (40 * 100.0) + 2, 1e-4);
    EXPECT_EQ(panicMode, 0);
}

TEST_F(TimeRules, QuiescenceStoreFlags) {
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/8/4K2R w - -"));
    gameHistory.ply = 0;
    limits.clock = limits.opponentClock = 10 * 50 * 100;  // 50 moves left at 10 s each
    allocate();
    ASSERT_NEAR(allottedTime, 10.0, 1e-4);
    EXPECT_EQ(storeQuiescenceCuts, 1);     // 2^5 = 32 > 10
    EXPECT_EQ(storeQuiescenceResults, 0);  // 2^2 = 4 < 10
    hashSizeLog2 = 8;
    allocate();
    EXPECT_EQ(storeQuiescenceCuts, 0);
    limits.clocks = false;
    allocate();
    EXPECT_EQ(storeQuiescenceCuts, 1);
    EXPECT_EQ(storeQuiescenceResults, 1);
}

TEST_F(TimeRules, ClockTestRetargetsAtTheRoot) {
    limits.movesPerControl = 40;
    lastScore              = 0;
    limits.clock           = 30000;
    allocate();
    allottedTime = 10.0f;
    startTimer();
    EXPECT_EQ(check(0, 0), 0);
    EXPECT_FLOAT_EQ(timeTarget, 10.0f);
    check(0, -personality.loss_scale);  // a drop of one loss_scale: base_incr/10 to the power 1
    EXPECT_NEAR(timeTarget, 10.0 * personality.base_incr / 10.0, 1e-3);
    check(3, -5 * personality.loss_scale);  // below the root nothing changes
    EXPECT_NEAR(timeTarget, 10.0 * personality.base_incr / 10.0, 1e-3);
    mainContext().limits.batch = true;  // a test suite uses its time exactly
    check(0, -5 * personality.loss_scale);
    EXPECT_FLOAT_EQ(timeTarget, 10.0f);
    limits.clock = 100;  // the last second: an extension stays inside half of what is left
    allocate();
    allottedTime = 10.0f;
    check(0, -5 * personality.loss_scale);
    EXPECT_NEAR(timeTarget, (1.0 - 0.05) / 2, 1e-4);
    limits.movesPerControl = 0;
    limits.clock           = 399;  // under 4 seconds and falling: no extension, but no stop either
    allocate();
    allottedTime = 1.0f;
    EXPECT_EQ(check(0, -personality.loss_scale), 0);
    EXPECT_FLOAT_EQ(timeTarget, 1.0f);
    limits.clocks    = false;  // the console keeps its fixed time
    limits.fixedTime = 10.0f;
    allocate();
    EXPECT_FLOAT_EQ(allottedTime, 10.0f);
    EXPECT_EQ(check(0, -5 * personality.loss_scale), 0);
    EXPECT_FLOAT_EQ(timeTarget, 10.0f);
}

TEST_F(TimeRules, LowClockSpendsItsShareAndTheIncrement) {
    // The start position, sudden death: 49 moves to go (one less for the material).
    const struct {
        int   clock;      // centiseconds
        float increment;  // seconds
        float expected;   // seconds for the move
        int   panic;
    } cases[] = {
        {700, 0.0f, 0.1f, 1},                // panic: a tenth of a second
        {200, 0.0f, 2.0f / 49, 1},           // under 3 seconds: the clock's share, not a tenth
        {5, 0.0f, 0.0f, 1},                  // inside the reserve: the first iteration only
        {100, 0.01f, 1.0f / 49 + 0.01f, 0},  // under a second with an increment: used
        {3, 0.01f, 0.005f, 0},               // inside the reserve: half the increment
        {30000, 5.0f, 300.0f / 49 + 5.0f, 0},
    };
    for (const auto& c : cases) {
        limits.clock = limits.opponentClock = c.clock;
        limits.increment                    = c.increment;
        allocate();
        EXPECT_NEAR(allottedTime, c.expected, 1e-5) << c.clock << " " << c.increment;
        EXPECT_EQ(panicMode, c.panic) << c.clock;
        startTimer();
        EXPECT_EQ(check(0, 0), c.expected > 0.0f ? 0 : 1) << c.clock << " " << c.increment;
    }
}

// A move under a clock uses at most half of what the clock holds beyond the move overhead (and
// half the increment), so the overhead takes half of itself off a move that limit cuts, and
// nothing off one far below it.
TEST_F(TimeRules, MoveOverheadIsKeptBackFromTheClock) {
    const struct {
        int   clock;  // centiseconds
        float increment;
        int   overhead;  // milliseconds
        float expected;
    } cases[] = {
        {100, 2.0f, 50, (1.0f - 0.05f) / 2 + 1.0f},  // the built-in overhead
        {100, 2.0f, 0, 0.5f + 1.0f},
        {100, 2.0f, 500, 0.25f + 1.0f},
        {100, 2.0f, 5000, 1.0f},  // more than the clock: half the increment
        {30000, 5.0f, 5000, 300.0f / 49 + 5.0f},
    };
    for (const auto& c : cases) {
        limits.clock = limits.opponentClock = c.clock;
        limits.increment                    = c.increment;
        limits.moveOverhead                 = c.overhead;
        allocate();
        EXPECT_NEAR(allottedTime, c.expected, 1e-5) << c.clock << " " << c.overhead;
    }
}

std::string command(const char* line) {
    ::testing::internal::CaptureStdout();
    executeCommand(line);
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(TimeRules, FrontEndsFixedTime) {
    protocolMode = 1;
    engineClock  = 100;  // the clock a front-end sends in fixed-time play is not read
    EXPECT_EQ(command("st 2"), "Default Search Time set to 2 seconds\n");
    limits = limitsOfSettings();
    allocate();
    EXPECT_NEAR(allottedTime, 2.0f - 0.05f, 1e-5);  // the move arrives inside the front-end's time
    EXPECT_EQ(panicMode, 0);
    EXPECT_NEAR(timeTarget, allottedTime, 1e-5);
    startTimer();
    check(0, -5 * personality.loss_scale);
    EXPECT_NEAR(timeTarget, allottedTime, 1e-5);
    EXPECT_EQ(check(0, 0), 0);
    command("level 0 5 0");  // the clocks decide again
    limits = limitsOfSettings();
    allocate();
    EXPECT_LT(allottedTime, 0.5f);
    protocolMode = 0;
}

// ---------------------------------------------------------------------------------------------
// Draws and repetitions

TEST_F(SearchTest, DrawScoreIsForTheSideTheEngineSearchesFor) {
    personality.draw_score = 20;
    ASSERT_TRUE(setGamePosition("4k3/8/8/8/8/8/8/4K3 b - -"));
    Board board = gameBoard;
    EXPECT_EQ(drawScore(board), 20);
    board.side = White;
    EXPECT_EQ(drawScore(board), -20);
}

TEST_F(SearchTest, HundredthReversiblePlyIsADrawBelowTheRoot) {
    // White, to move, takes a rook: the capture would restart the count, but a node reached by
    // the hundredth reversible ply is drawn before any move is tried.
    allocTransTable();
    personality.draw_score = 20;
    const auto     context = std::make_unique<SearchContext>();
    SearchContext& ctx     = *context;
    ctx.iterationDepth     = 2;
    for (const int plies : {99, 100}) {
        SCOPED_TRACE(plies);
        resetSearchContext(ctx);
        resetBoard(ctx.board);
        ASSERT_TRUE(parseFen(ctx.board, "7k/8/8/8/8/8/r7/1Q4K1 w - -"));
        const Board start = ctx.board;
        const int full  = alphaBeta(ctx, -Infinity, Infinity, OnePly, 1, NoCheck, plies, 0, NoMove);
        ctx.board       = start;
        const int quiet = quiesce(ctx, -Infinity, Infinity, 1, plies, NoCheck);
        if (plies == 100) {
            EXPECT_EQ(full, 20);
            EXPECT_EQ(quiet, 20);
        } else {
            EXPECT_GT(full, 500);
            EXPECT_GT(quiet, 500);
        }
    }
}

TEST_F(SearchTest, RepetitionLooksBackAnEvenNumberOfPliesWithinTheReversibleOnes) {
    Board board;
    resetBoard(board);
    const auto     context = std::make_unique<SearchContext>();
    std::uint64_t* keys    = context->repetitionKeys;
    std::memset(keys, 0, sizeof context->repetitionKeys);
    context->rootRepIndex = 2;
    keys[1]               = board.hashKey;              // a game position before the root
    EXPECT_FALSE(isRepetition(*context, board, 1, 3));  // fewer than 4 reversible plies
    EXPECT_TRUE(isRepetition(*context, board, 3, 4));   // index 1, 4 plies back
    EXPECT_FALSE(isRepetition(*context, board, 2, 4));  // odd distance: not compared
    EXPECT_EQ(keys[context->rootRepIndex + 2], board.hashKey);
    // Index 1 is 6 plies back from ply 5: outside a window of 4, inside one of 6.
    std::memset(keys, 0, sizeof context->repetitionKeys);
    keys[1] = board.hashKey;
    EXPECT_FALSE(isRepetition(*context, board, 5, 4));
    EXPECT_TRUE(isRepetition(*context, board, 5, 6));
}

// ---------------------------------------------------------------------------------------------
// Thinking lines

// The line printed, with the time column (seven characters after depth and score: the reading
// of a clock, however busy the machine) written as "   <t>" once it holds a right-aligned number.
std::string thinkingLine(int score, int depth) {
    Board board;
    resetBoard(board);
    mainContext().iterationDepth = depth;
    pvPrinted                    = 1;
    mainContext().stats          = {};
    startTimer();
    ::testing::internal::CaptureStdout();
    printThinking(score, board);
    std::string           line   = ::testing::internal::GetCapturedStdout();
    constexpr std::size_t TimeAt = 11, TimeWidth = 7;
    if (line.size() > TimeAt + TimeWidth &&
        std::regex_match(line.substr(TimeAt, TimeWidth), std::regex(" *[0-9]+")))
        line.replace(TimeAt, TimeWidth, "   <t>");
    return line;
}

TEST_F(SearchTest, ThinkingLineColumns) {
    allocTransTable();
    rootAlpha = -100;
    rootBeta  = 100;
    // No nodes searched; the columns are what matters.
    EXPECT_EQ(thinkingLine(25, 5), "  5     25    <t>          0   \n");
    EXPECT_EQ(thinkingLine(100, 12), " 12    100!   <t>          0   \n");
    EXPECT_EQ(thinkingLine(-100, 12), " 12   -100?   <t>          0   \n");
    EXPECT_EQ(thinkingLine(MateValue - 2, 5), "  5  Mate3    <t>          0   \n");
    EXPECT_EQ(thinkingLine(-(MateValue - 11), 5), "  5 Lost12    <t>          0   \n");
    EXPECT_EQ(thinkingLine(-(MateValue - 1), 5), "  5  Lost2    <t>          0   \n");
    EXPECT_EQ(thinkingLine(10000, 5), "  5    Won    <t>          0   \n");
    EXPECT_EQ(thinkingLine(-10000, 5), "  5   Lost    <t>          0   \n");
    protocolMode = 1;  // XBoard: mates as plain numbers, marked against the window as any score
    chooseSearchOutput();
    rootBeta = Infinity;
    EXPECT_EQ(thinkingLine(MateValue - 2, 5), "  5  32764    <t>          0   \n");
    protocolMode = 0;
    chooseSearchOutput();
}

TEST(PadNumber, RightAlignsInWidthPlusOne) {
    for (const auto& [x, width, expected] : {std::tuple{5LL, 2, "  "},
                                             {45678LL, 10, "      "},
                                             {-25LL, 5, "   "},
                                             {123456LL, 3, ""}}) {
        ::testing::internal::CaptureStdout();
        padNumber(x, width);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected) << x;
    }
}

}  // namespace
