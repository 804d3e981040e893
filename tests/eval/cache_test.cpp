// The evaluation cache answers exactly what a fresh evaluation would: the score, the lazy
// exits counted, the stage and piece counts left on the board and the noise draws, for any
// window and any order of windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/eval_internal.h"
#include "search/search.h"

namespace {

struct Outcome {
    int       score;
    long long lazyExits;
    int       stage, whiteMajors, blackMajors, whiteMinors, blackMinors;
    int       nextDraw;  // the generator's next value, so the noise drawn shows too

    bool operator==(const Outcome& o) const {
        return score == o.score && lazyExits == o.lazyExits && stage == o.stage &&
               whiteMajors == o.whiteMajors && blackMajors == o.blackMajors &&
               whiteMinors == o.whiteMinors && blackMinors == o.blackMinors &&
               nextDraw == o.nextDraw;
    }
};

// One evaluation from a stale board (work fields scrambled) with a seeded generator.
Outcome evaluateOnce(const Board& position, int lo, int hi, unsigned seed) {
    Board board     = position;
    board.gameStage = board.whiteMajors = board.blackMajors = -7;
    board.whiteMinors = board.blackMinors = -7;
    std::srand(seed);
    const long long before = standaloneEval.stats.lazyExits;
    const int       score  = evaluate(board, lo, hi);
    return {score,
            standaloneEval.stats.lazyExits - before,
            board.gameStage,
            board.whiteMajors,
            board.blackMajors,
            board.whiteMinors,
            board.blackMinors,
            std::rand()};
}

// The games' positions and every position one move from them: material draws, bare kings,
// endings and crowded middle games.
std::vector<Board> cachePositions() {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - -",
        "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "4k3/4p3/8/2b5/8/8/3P4/3BK3 w - -",
        "8/8/3k4/8/8/3KQ3/8/8 w - -",
        "8/8/3kb3/8/8/3KN3/8/8 b - -",
    };
    std::vector<Board> list;
    for (const char* fen : fens) {
        const Board root = positionFrom(fen);
        list.push_back(root);
        Move        moves[MaxMoves];
        Board       board = root;
        const Move* end   = generateMoves(board, board.side, moves);
        for (const Move* m = moves; m != end; m++) {
            UndoInfo undo;
            makeMove(board, *m, undo);
            if (inCheck(board, root.side) == NoCheck)
                list.push_back(board);
            unmakeMove(board, *m, undo);
        }
    }
    return list;
}

class EvalCacheTest : public EvalTest, public ::testing::WithParamInterface<int> {};

TEST_P(EvalCacheTest, AnswersAsAFreshEvaluationForEveryWindow) {
    currentSkill = GetParam();
    for (const Board& position : cachePositions()) {
        invalidateEvalCache();
        Board     copy = position;
        const int base = baseEvaluation(copy) + matingMaterialScore(position);
        // Full, mating-score, above and below the estimate beyond the lazy margin, and at it.
        const int windows[][2] = {
            {-32767, 32767},
            {-32767, 4999},
            {-4999, 32767},
            {base + personality.eval_futility + 1, base + personality.eval_futility + 50},
            {base - personality.eval_futility - 50, base - personality.eval_futility - 1},
            {base - personality.eval_futility, base + personality.eval_futility},
            {base - 1, base + 1}};
        std::vector<Outcome> fresh;
        for (const auto& w : windows) {
            invalidateEvalCache();
            fresh.push_back(evaluateOnce(position, w[0], w[1], 11));
        }
        // Each order of the windows: forward, backward, every window twice in a row.
        invalidateEvalCache();
        for (int i = 0; i < 7; i++)
            EXPECT_TRUE(evaluateOnce(position, windows[i][0], windows[i][1], 11) == fresh[i]) << i;
        for (int i = 6; i >= 0; i--)
            for (int twice = 0; twice < 2; twice++)
                EXPECT_TRUE(evaluateOnce(position, windows[i][0], windows[i][1], 11) == fresh[i])
                    << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Skills, EvalCacheTest, ::testing::Values(10, 6));

// Scores cached under other parameters are never answered: a set parameter or initEval (due
// after any direct assignment) invalidates them. White has two knights for knight and bishop.
TEST_F(EvalTest, ParameterChangesReachCachedPositions) {
    Board     middle = positionFrom("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - -");
    const int before = evaluate(middle, -32767, 32767);
    setParameter(*findParameter("knight_score"), personality.knight_score + 50);
    EXPECT_EQ(evaluate(middle, -32767, 32767), before + 50);
    loadPersonalityDefaults();
    EXPECT_EQ(evaluate(middle, -32767, 32767), before);
    personality.knight_score += 50;
    initEval();
    EXPECT_EQ(evaluate(middle, -32767, 32767), before + 50);
}

// Each search evaluates on a state of its own: the counters go to the state given, and a
// parameter change reaches the cached scores of every state.
TEST_F(EvalTest, StatesCountApartAndAllSeeParameterChanges) {
    Board      middle = positionFrom("r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - -");
    const int  before = evaluate(middle, -32767, 32767);
    const auto other  = std::make_unique<EvalState>();
    const long long counted = standaloneEval.stats.evaluations;
    EXPECT_EQ(evaluate(*other, middle, -32767, 32767), before);
    evaluateForSide(*other, middle, 32767);
    EXPECT_EQ(other->stats.evaluations, 1);
    EXPECT_EQ(standaloneEval.stats.evaluations, counted);
    setParameter(*findParameter("knight_score"), personality.knight_score + 50);
    EXPECT_EQ(evaluate(*other, middle, -32767, 32767), before + 50);
    EXPECT_EQ(evaluate(middle, -32767, 32767), before + 50);
    loadPersonalityDefaults();
}

}  // namespace
