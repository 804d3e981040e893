// Move ordering: keys from the hash move, static exchange, killers, history and skill noise.
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"

std::uint64_t historyTable[64][64];
Move          killer1[MaxSearchPly + 2];
Move          killer2[MaxSearchPly + 2];
Move          mateKiller[MaxSearchPly + 2];
int           captureValue[7];
const int     attackerValue[7] = {0, 10, 50, 30, 30, 90, 0};

namespace {

// A uniform draw in 0 .. span - 1 from the C library's generator.
int noise(int span) {
    return static_cast<int>(span * static_cast<double>(std::rand()) / 2147483648.0);
}

bool castlingOrigin(int from) {
    return from < 8 || from > 55;
}

}  // namespace

void initCaptureValues() {
    const int values[7] = {0, 100, rook_score, knight_score, bishop_score, queen_score, 0};
    std::memcpy(captureValue, values, sizeof values);
}

int orderMoves(const Move* moves, const Move* end, Board& board, MoveListEntry* list, int ply,
               Move hashMove, int checker) {
    const int s        = currentSkill;
    const int us       = board.side;
    int       count    = 0;
    int       hashAt   = -1;
    long long maxKey   = 0;
    for (const Move* m = moves; m != end; m++) {
        const Move move = *m;
        const int  from = moveFrom(move), to = moveTo(move);
        int        victim = std::abs(board.squares[to]);
        if (moveIsSpecial(move)) {
            if (castlingOrigin(from)) {
                if (!castlingIsLegal(board, move))
                    continue;
            } else {
                victim = Pawn;
            }
        }
        if (checker) {
            UndoInfo undo;
            makeMove(board, move, undo);
            const bool illegal = inCheck(board, us) != NoCheck;
            unmakeMove(board, move, undo);
            if (illegal)
                continue;
        }
        std::int32_t k = 0;
        if (victim != Empty) {
            if (use_see == 1) {
                const int promotion = movePromotion(move);
                const int x = staticExchange(board, from, to, promotion ? promotionPiece[promotion] : 0);
                k           = 100 * x;
                if (x >= 0 && s >= 4)
                    k += 10000;
            } else {
                const int mover = std::abs(board.squares[from]);
                k               = captureValue[victim] - attackerValue[mover];
                if (const int promotion = movePromotion(move))
                    k += promotionPiece[promotion] == Queen ? queen_score : -knight_score;
                if (s >= 4)
                    k += 10000;
            }
        }
        if (use_killers == 1 && s > 4) {
            if (move == mateKiller[ply])
                k += 3000;
            else if (move == killer1[ply])
                k += 2000;
            else if (move == killer2[ply])
                k += 1000;
        }
        if (k == 0)
            k = -5000;
        if (use_history == 1 && s > 5)
            k = static_cast<std::int32_t>(static_cast<std::uint32_t>(k) +
                                          static_cast<std::uint32_t>(historyTable[from][to]));
        if (s < 10)
            k += noise(80 - 8 * s);
        list[count].move = move;
        list[count].key  = k;
        if (move == hashMove)
            hashAt = count;
        if (k > maxKey)
            maxKey = k;
        count++;
    }
    if (hashAt >= 0)
        list[hashAt].key = maxKey + 1;
    return count;
}

void recordGoodMove(int ply, int score, Move move) {
    const int d = iterationDepth;
    if (ply < d)
        historyTable[moveFrom(move)][moveTo(move)] += d - ply;
    if (score > MateThreshold) {
        if (move == killer1[ply]) {
            killer1[ply] = killer2[ply];
            killer2[ply] = NoMove;
        } else if (move == killer2[ply]) {
            killer2[ply] = NoMove;
        }
        mateKiller[ply] = move;
    } else if (move != killer1[ply]) {
        killer2[ply] = killer1[ply];
        killer1[ply] = move;
    }
}

Move selectMove(MoveListEntry* list, int count, int next) {
    int       best    = next;
    long long bestKey = -Infinity;
    for (int i = next; i < count; i++)
        if (list[i].key > bestKey) {
            bestKey = list[i].key;
            best    = i;
        }
    if (best != next) {
        const MoveListEntry swapped = list[next];
        list[next]                  = list[best];
        list[best]                  = swapped;
    }
    return list[next].move;
}
