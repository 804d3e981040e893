// Move ordering: keys from the hash move, static exchange, killers, history and skill noise, for
// the nodes of the alpha-beta search and the captures of the quiescence search.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eval/personality.h"
#include "search/search.h"

int       captureValue[7];
const int attackerValue[7] = {0, 10, 50, 30, 30, 90, 0};

namespace {

// A uniform draw in 0 .. span - 1 from the C library's generator.
int noise(int span) {
    return static_cast<int>(span * static_cast<double>(std::rand()) / 2147483648.0);
}

bool castlingOrigin(int from) {
    return from < 8 || from > 55;
}

// The type of the piece a move takes (a pawn en passant, Empty for none), or -1 for a castling
// that is not legal, which no list holds.
int victimOf(Board& board, Move move) {
    if (moveIsSpecial(move)) {
        if (!castlingOrigin(moveFrom(move)))
            return Pawn;
        if (!castlingIsLegal(board, move))
            return -1;
    }
    return std::abs(board.squares[moveTo(move)]);
}

// The killers of a ply, read once per list, and the bonus of a move among them: the mate
// killer first, then the two plain killers.
struct Killers {
    Move mate, first, second;

    explicit Killers(const SearchStack& ss)
        : mate(ss.mateKiller), first(ss.killer1), second(ss.killer2) {}
    int bonus(Move move) const {
        if (move == mate)
            return 3000;
        if (move == first)
            return 2000;
        if (move == second)
            return 1000;
        return 0;
    }
};

// A node's list as an orderer fills it, in generation order and ranked for selectMove; the
// hash move, wherever it is, gets a key above every other and above 0, so that it is searched
// first.
struct OrderedList {
    MoveListEntry* list;
    Move           hashMove;
    int            count  = 0;
    int            hashAt = -1;
    long long      maxKey = 0;

    void add(Move move, std::int64_t key) {
        list[count] = {move, selectionRank(key, count)};
        if (move == hashMove)
            hashAt = count;
        if (key > maxKey)
            maxKey = key;
        count++;
    }
    int finish() {
        if (hashAt >= 0)
            list[hashAt].key = selectionRank(maxKey + 1, hashAt);
        return count;
    }
};

// The history a quiet move of the side to move reads in the modern ordering: its own entry plus
// the continuation entries of the moves one and two plies back, where those moves were made.
struct ModernHistory {
    const std::int16_t (*quiet)[64];
    const std::int16_t* follow[2];

    ModernHistory(const SearchContext& ctx, int ply, int side)
        : quiet(ctx.quietHistory[side]), follow{nullptr, nullptr} {
        if (personality.use_cont_history != 1)
            return;
        for (int back = 0; back < 2; back++) {
            const SearchStack& prior = *ctx.at(ply - 1 - back);
            if (prior.currentMove != NoMove)
                follow[back] = ctx.contHistory[back][side][prior.pieceTo];
        }
    }
    int score(Move move, int pieceTo) const {
        int h = quiet[moveFrom(move)][moveTo(move)];
        for (const std::int16_t* table : follow)
            if (table)
                h += table[pieceTo];
        return h;
    }
};

// A signed table entry moved towards the bonus's bound, by less the nearer it is: the entries
// stay within HistoryMax and old results fade as new ones come in.
inline void applyBonus(std::int16_t& entry, int bonus) {
    const int magnitude = bonus < 0 ? -bonus : bonus;
    entry               = static_cast<std::int16_t>(entry + bonus - entry * magnitude / HistoryMax);
}

// Keys of the modern ordering: the winning and equal captures, the killers, the counter move,
// the quiet moves by their history, then the losing captures.
constexpr int GoodCaptureKey = 200000;
constexpr int MateKillerKey  = 150000;
constexpr int KillerKey      = 140000;
constexpr int CounterKey     = 130000;
constexpr int BadCaptureKey  = -24000;

int orderModern(SearchContext& ctx, const Move* moves, const Move* end, Board& board,
                MoveListEntry* list, int ply, Move hashMove) {
    const int          s     = currentSkill;
    const SearchStack& ss    = *ctx.at(ply);
    const SearchStack& prior = *ctx.at(ply - 1);
    const Move         counter =
        personality.use_countermove == 1 && prior.currentMove != NoMove
                    ? ctx.counterMoves[moveFrom(prior.currentMove)][moveTo(prior.currentMove)]
                    : NoMove;
    const ModernHistory history(ctx, ply, board.side == White ? 0 : 1);
    // The skill levels drop the killers and the history as in the default ordering.
    const bool  withKillers = personality.use_killers == 1 && s > 4;
    const bool  withHistory = personality.use_history == 1 && s > 5;
    OrderedList ordered{list, hashMove};
    for (const Move* m = moves; m != end; m++) {
        const Move move = *m;
        const int  from = moveFrom(move), to = moveTo(move);
        const int  victim = victimOf(board, move);
        if (victim < 0)
            continue;
        std::int64_t k;
        if (victim != Empty || movePromotion(move)) {
            const int x = staticExchange(board, from, to, promotionType(move));
            k           = (x >= 0 ? GoodCaptureKey : BadCaptureKey) + 100 * x;
        } else if (withKillers && move == ss.mateKiller) {
            k = MateKillerKey;
        } else if (withKillers && (move == ss.killer1 || move == ss.killer2)) {
            k = KillerKey + (move == ss.killer1);
        } else if (withHistory && move == counter) {
            k = CounterKey;
        } else if (withHistory) {
            const int mover = std::abs(board.squares[from]);
            k               = history.score(move, pieceToIndex(mover, to)) / 2;
        } else {
            k = 0;
        }
        if (s < 10)
            k += noise(80 - 8 * s);
        ordered.add(move, k);
    }
    return ordered.finish();
}

}  // namespace

void initCaptureValues() {
    const int values[7] = {0,
                           100,
                           personality.rook_score,
                           personality.knight_score,
                           personality.bishop_score,
                           personality.queen_score,
                           0};
    std::memcpy(captureValue, values, sizeof values);
}

int orderMoves(SearchContext& ctx, const Move* moves, const Move* end, Board& board,
               MoveListEntry* list, int ply, Move hashMove, int checker) {
    // The personality's switches, read once: the exchange calls could change any global as far
    // as the compiler knows.
    const int     s           = currentSkill;
    const bool    byExchange  = personality.use_see == 1;
    const bool    withKillers = personality.use_killers == 1 && s > 4;
    const bool    withHistory = personality.use_history == 1 && s > 5;
    const Killers killers(*ctx.at(ply));
    OrderedList   ordered{list, hashMove};
    // In check only the evasions that leave the king safe count.
    Move safe[MaxMoves];
    if (checker) {
        end   = keepKingSafeMoves(board, moves, end, safe);
        moves = safe;
    }
    if (personality.use_signed_history == 1)
        return orderModern(ctx, moves, end, board, list, ply, hashMove);
    for (const Move* m = moves; m != end; m++) {
        const Move move = *m;
        const int  from = moveFrom(move), to = moveTo(move);
        const int  victim = victimOf(board, move);
        if (victim < 0)
            continue;
        std::int32_t k = 0;
        if (victim != Empty) {
            if (byExchange) {
                const int x = staticExchange(board, from, to, promotionType(move));
                k           = 100 * x;
                if (x >= 0 && s >= 4)
                    k += 10000;
            } else {
                const int mover = std::abs(board.squares[from]);
                k               = captureValue[victim] - attackerValue[mover];
                if (const int promotion = movePromotion(move))
                    k += promotionPiece[promotion] == Queen ? personality.queen_score
                                                            : -personality.knight_score;
                if (s >= 4)
                    k += 10000;
            }
        }
        if (withKillers)
            k += killers.bonus(move);
        if (k == 0)
            k = -5000;
        if (withHistory)
            k = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) +
                                          static_cast<std::uint32_t>(ctx.history[from][to]));
        if (s < 10)
            k += noise(80 - 8 * s);
        ordered.add(move, k);
    }
    return ordered.finish();
}

int orderCaptures(SearchContext& ctx, const Move* moves, const Move* end, Board& board,
                  MoveListEntry* list, int ply, Move hashMove, int shortfall) {
    const int  s           = currentSkill;
    const bool byExchange  = personality.use_see == 1;
    const bool withKillers = personality.use_killers == 1;
    const bool byDelta     = personality.use_delta == 1 && s > 6;
    const int  margin      = personality.delta_level;
    const int  queenValue = personality.queen_score, bishopValue = personality.bishop_score,
              knightValue = personality.knight_score;
    const Killers killers(*ctx.at(ply));
    OrderedList   ordered{list, hashMove};
    for (const Move* m = moves; m != end; m++) {
        const Move move = *m;
        const int  from = moveFrom(move), to = moveTo(move);
        const int  victim = moveIsEnPassant(move) ? Pawn : std::abs(board.squares[to]);
        const int  p      = promotionType(move);
        // The capture's value and the extra key of an under-promotion.
        int value = 0, extra = 0;
        if (byExchange) {
            value = 100 * staticExchange(board, from, to, p);
        } else if (p != 0) {
            const int a = captureValue[p] + captureValue[victim] - attackerValue[Pawn];
            if (p == Queen) {
                value = queenValue + a;
            } else {
                value = a + captureValue[p];
                extra = -(value + knightValue);
            }
        }
        if (value < -queenValue)
            continue;
        // Delta pruning, first on the cheap bound, then on the rough value after the capture,
        // which also ends the list.
        if (byDelta && value + bishopValue + margin < shortfall && move != hashMove) {
            ctx.stats.deltaCuts++;
            continue;
        }
        if (value < 0) {
            ctx.stats.seeCuts++;
            continue;
        }
        if (byDelta && extra + margin + value < shortfall &&
            roughValueAfter(board, move) + margin < shortfall) {
            ctx.stats.deltaCuts++;
            break;
        }
        std::int64_t key = extra;
        if (s > 4)
            key += value + (withKillers ? killers.bonus(move) : 0);
        if (s < 10)
            key += noise(40 - 4 * s);
        ordered.add(move, key);
    }
    return ordered.finish();
}

void recordGoodMove(SearchContext& ctx, int ply, int score, Move move) {
    const int d = ctx.iterationDepth;
    if (ply < d)
        ctx.history[moveFrom(move)][moveTo(move)] += d - ply;
    SearchStack& ss = *ctx.at(ply);
    if (score > MateThreshold) {
        if (move == ss.killer1) {
            ss.killer1 = ss.killer2;
            ss.killer2 = NoMove;
        } else if (move == ss.killer2) {
            ss.killer2 = NoMove;
        }
        ss.mateKiller = move;
    } else if (move != ss.killer1) {
        ss.killer2 = ss.killer1;
        ss.killer1 = move;
    }
}

void recordQuietCutoff(SearchContext& ctx, int ply, int depth, Move move) {
    SearchStack&       ss        = *ctx.at(ply);
    const int          side      = ctx.board.side == White ? 0 : 1;
    const int          plies     = depth / OnePly;
    const int          bonus     = std::min(32 * plies * plies + 64 * plies, 2400);
    std::int16_t*      follow[2] = {nullptr, nullptr};
    const SearchStack& prior     = *ctx.at(ply - 1);
    if (personality.use_cont_history == 1)
        for (int back = 0; back < 2; back++) {
            const SearchStack& earlier = *ctx.at(ply - 1 - back);
            if (earlier.currentMove != NoMove)
                follow[back] = ctx.contHistory[back][side][earlier.pieceTo];
        }
    // The cut-off move is the last quiet move tried; those before it failed low.
    for (int i = 0; i < ss.quietCount; i++) {
        const Move tried = ss.quietsTried[i];
        const int  b     = tried == move ? bonus : -bonus;
        applyBonus(ctx.quietHistory[side][moveFrom(tried)][moveTo(tried)], b);
        const int mover   = std::abs(ctx.board.squares[moveFrom(tried)]);
        const int pieceTo = pieceToIndex(mover, moveTo(tried));
        for (std::int16_t* table : follow)
            if (table)
                applyBonus(table[pieceTo], b);
    }
    if (personality.use_countermove == 1 && prior.currentMove != NoMove)
        ctx.counterMoves[moveFrom(prior.currentMove)][moveTo(prior.currentMove)] = move;
}

void clearModernTables(SearchContext& ctx) {
    std::memset(ctx.quietHistory, 0, sizeof ctx.quietHistory);
    std::memset(ctx.contHistory, 0, sizeof ctx.contHistory);
    for (auto& row : ctx.counterMoves)
        for (Move& m : row)
            m = NoMove;
}

Move selectMove(MoveListEntry* list, int count, int next) {
    // The greatest rank, kept without a branch: which entry beats the best so far is what a
    // branch would mispredict.
    std::int64_t best = list[next].key;
    for (int i = next + 1; i < count; i++)
        best = list[i].key > best ? list[i].key : best;
    const int at = selectionIndex(best);
    if (at != next) {
        // The entry at `next` moves to `at`, and its rank to that index's.
        const MoveListEntry moved = list[next];
        list[next]                = list[at];
        list[at]                  = {moved.move, moved.key - (at - next)};
    }
    return list[next].move;
}
