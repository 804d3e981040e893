// The match runner's statistics over game pairs: the pentanomial counts, the Elo and its error
// bar from the variance of the pair scores, the likelihood of superiority and the sequential
// test, against values worked out by hand.
#include "match_stats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

match::Pairs pairsOf(const std::array<int, 5>& counts) {
    match::Pairs p;
    p.counts = counts;
    return p;
}

// LL 3, LD 10, DD/WL 40, WD 18, WW 9: 80 pairs, in quarter points per pair 0, 1, 2, 3, 4.
//   mean x   = (10*1 + 40*2 + 18*3 + 9*4) / (4*80) = 180/320 = 0.5625, Elo 400 log10(0.5625/0.4375)
//            = +43.66
//   variance = (3*0.5625^2 + 10*0.3125^2 + 40*0.0625^2 + 18*0.1875^2 + 9*0.4375^2) / 80
//            = 4.4375/80 = 0.05546875 per pair; of the mean 0.05546875/80
//   95%      : x +- 1.96 sqrt(0.05546875/80) = 0.5625 +- 0.05161, Elo +7.57 to +80.71, bar 36.57
//   LOS      = Phi(0.0625 / sqrt(0.05546875/80)) = 0.99119
//   LLR(0,5) : s0 = 0.5, s1 = 1/(1+10^(-5/400)) = 0.507195;
//              80 * 0.007195 * (1.125 - 1.007195) / (2 * 0.05546875) = 0.6112
// Ten times the counts keeps mean and variance: the bar narrows by sqrt(10) (Elo +32.18 to
// +55.23) and the LLR grows tenfold. The mirrored counts give -43.66 and LLR -0.6859 (-6.859).
struct Case {
    std::array<int, 5> counts;
    double             elo, low, high, los, llr;
};

TEST(MatchStatsTest, KnownPentanomialCountsGiveKnownEloErrorBarLosAndLlr) {
    const Case cases[] = {
        {{3, 10, 40, 18, 9}, 43.658, 7.568, 80.713, 0.99119, 0.6112},
        {{30, 100, 400, 180, 90}, 43.658, 32.180, 55.231, 1.0, 6.1124},
        {{9, 18, 40, 10, 3}, -43.658, -80.713, -7.568, 0.00881, -0.6859},
        {{90, 180, 400, 100, 30}, -43.658, -55.231, -32.180, 0.0, -6.8590},
    };
    match::Sprt test;
    test.elo0 = 0, test.elo1 = 5;
    for (const Case& c : cases) {
        const match::Pairs    p = pairsOf(c.counts);
        const match::Estimate e = match::estimateOf(p);
        SCOPED_TRACE(p.pairs());
        EXPECT_NEAR(e.elo, c.elo, 0.01);
        EXPECT_NEAR(e.low, c.low, 0.01);
        EXPECT_NEAR(e.high, c.high, 0.01);
        EXPECT_NEAR(e.errorBar(), (c.high - c.low) / 2, 0.01);
        EXPECT_NEAR(e.los, c.los, 1e-4);
        EXPECT_NEAR(test.llr(p), c.llr, 1e-3);
    }
}

// The 160 games behind the first case (DD/WL split 20 DD, 20 WL), each pair's games finishing
// apart: one game of every pair first, alternately its White and its Black game, then the
// others in reverse. Counted as independent games (+56 =68 -36, variance 0.13984 per game) the
// same score would have a bar of 41.10 and an LLR of 0.4849: the pairs' bar is 36.57.
TEST(MatchStatsTest, PairsFormInWhicheverOrderTheirGamesFinish) {
    std::vector<std::array<int, 2>>         halfPoints;  // per pair, its two games' half points
    const std::array<std::array<int, 2>, 6> kinds = {
        {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {1, 2}, {2, 2}}};
    const int number[6] = {3, 10, 20, 20, 18, 9};
    for (int k = 0; k < 6; k++)
        for (int n = 0; n < number[k]; n++)
            halfPoints.push_back(kinds[static_cast<std::size_t>(k)]);
    const int    pairCount = static_cast<int>(halfPoints.size());
    match::Pairs p;
    match::Tally games;
    auto         play = [&](int game) {
        const int h =
            halfPoints[static_cast<std::size_t>(game / 2)][static_cast<std::size_t>(game % 2)];
        p.add(game, h);
        (h == 2 ? games.wins : h == 1 ? games.draws : games.losses)++;
    };
    for (int k = 0; k < pairCount; k++)
        play(2 * k + k % 2);
    EXPECT_EQ(p.pairs(), 0) << "no pair has both games in";
    EXPECT_NEAR(match::estimateOf(p).elo, 0, 1e-9);
    for (int k = pairCount - 1; k >= 1; k--)
        play(2 * k + 1 - k % 2);
    EXPECT_EQ(p.pairs(), pairCount - 1) << "pair 0 still waits for a game";
    play(1);
    EXPECT_EQ(p.counts, (std::array<int, 5>{3, 10, 40, 18, 9}));
    EXPECT_TRUE(p.waiting.empty());

    const match::Estimate paired = match::estimateOf(p);
    const match::Estimate single =
        match::estimateOf(games.score(), games.variance() / games.games());
    EXPECT_NEAR(paired.errorBar(), 36.57, 0.01);
    EXPECT_NEAR(single.errorBar(), 41.10, 0.01);

    // A game of a new pair alone changes nothing.
    p.add(2 * pairCount + 1, 2);
    EXPECT_EQ(p.pairs(), pairCount);
    EXPECT_NEAR(match::estimateOf(p).elo, 43.658, 0.01);
}

// alpha 0.05, beta 0.10: H0 is accepted at log(0.10/0.95) = -2.2513, H1 at log(0.90/0.05) =
// 2.8904 (the two swapped would be -2.8904 and 2.2513).
TEST(MatchStatsTest, SprtDecidesAtItsBoundsAndNotWithoutSpread) {
    match::Sprt test;
    test.elo0 = 0, test.elo1 = 5, test.alpha = 0.05, test.beta = 0.10;
    EXPECT_NEAR(test.lower(), -2.2513, 1e-4);
    EXPECT_NEAR(test.upper(), 2.8904, 1e-4);
    EXPECT_EQ(test.verdict(2.5), 0);
    EXPECT_EQ(test.verdict(2.9), 1);
    EXPECT_EQ(test.verdict(-2.2), 0);
    EXPECT_EQ(test.verdict(-2.5), -1);
    EXPECT_EQ(test.verdict(test.llr(pairsOf({30, 100, 400, 180, 90}))), 1);
    EXPECT_EQ(test.verdict(test.llr(pairsOf({90, 180, 400, 100, 30}))), -1);
    EXPECT_EQ(test.verdict(test.llr(pairsOf({3, 10, 40, 18, 9}))), 0);
    // All pairs alike, or a single pair: no variance to test with.
    EXPECT_EQ(test.llr(pairsOf({0, 0, 0, 0, 12})), 0);
    EXPECT_EQ(test.llr(pairsOf({0, 0, 12, 0, 0})), 0);
    EXPECT_EQ(test.llr(pairsOf({0, 0, 0, 1, 0})), 0);
}

TEST(MatchStatsTest, SummaryTextsOfThePairsAndTheTest) {
    EXPECT_EQ(match::pairsText(pairsOf({3, 10, 40, 18, 9})),
              "pairs 80 (LL 3, LD 10, DD/WL 40, WD 18, WW 9): Elo +43.7 +- 36.6 (95%: +7.6 to "
              "+80.7), LOS 99.1%");
    EXPECT_EQ(match::pairsText(match::Pairs()),
              "pairs 0 (LL 0, LD 0, DD/WL 0, WD 0, WW 0): Elo +0.0 +- 0.0 (95%: +0.0 to +0.0), LOS "
              "50.0%");
    match::Sprt test;
    test.elo0 = 0, test.elo1 = 5, test.alpha = 0.05, test.beta = 0.10;
    EXPECT_EQ(match::sprtText(test, 0.6112, 0),
              "SPRT elo0 0 elo1 5 alpha 0.05 beta 0.1: LLR 0.61 (-2.25, 2.89) running");
    EXPECT_EQ(match::sprtText(test, 3.01, 1),
              "SPRT elo0 0 elo1 5 alpha 0.05 beta 0.1: LLR 3.01 (-2.25, 2.89) H1 accepted");
    EXPECT_EQ(match::sprtText(test, -2.3, -1),
              "SPRT elo0 0 elo1 5 alpha 0.05 beta 0.1: LLR -2.30 (-2.25, 2.89) H0 accepted");
}

}  // namespace
