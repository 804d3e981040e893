// The evaluation: personality parameters and skill, and the static evaluation with its tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/board.h"

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int PersonalityRows     = 148;
constexpr int MaxParameterIndex   = 150;
constexpr int PersonalityLineSize = 4096;

constexpr int MaxStageMaterial  = 78;  // every larger total is stage 0 as well
constexpr int MateMaterialScore = 10000;

// ---------------------------------------------------------------------------------------------
// Types

struct PersonalityRow {
    const char* name;  // nullptr ends the table
    int         index;
    int*        variable;  // the parameter's current value
    int         defaultValue;
    int         minValue;
    int         maxValue;
};

// Counters of one search; the search driver clears them with its own and reports them.
struct EvalStats {
    std::int64_t evaluations;
    std::int64_t lazyExits;
};

// The evaluation cache: per position what the window decisions need, the base pass's result
// and the full score once some window asked for it; two entries share a bucket of half a cache
// line. 8192 entries of 16 bytes (128 KiB) stay in the processor's caches; a larger table
// answers a few more positions but every probe then waits on main memory, which costs more than
// the evaluations it saves.
constexpr int         EvalCacheBits = 13;
constexpr std::size_t EvalCacheSize = std::size_t{1} << EvalCacheBits;

struct EvalCacheEntry {
    std::uint64_t key;
    std::int32_t  base;
    std::int32_t  full;
};

struct alignas(32) EvalCacheBucket {
    EvalCacheEntry entry[2];
};

// What the evaluations of one search keep: their counters and the cache of the positions met.
// A search owns one and hands it to every evaluation; a zeroed state is ready to use.
struct EvalState {
    EvalStats       stats;
    std::uint32_t   cacheVersion;  // the parameters the cached scores were computed with
    EvalCacheBucket cache[EvalCacheSize / 2];
};

// ---------------------------------------------------------------------------------------------
// Globals: the personality parameters (current values); each one's name, default and range
// are its row of PersonalityTable

extern int                  avoid_null_mat;
extern int                  avoid_null_pieces;
extern int                  avoid_raz_num;
extern int                  back_rank_unsafe;
extern int                  backward_pawn_1;
extern int                  backward_pawn_2;
extern int                  backward_pawn_3;
extern int                  base_incr;
extern int                  bishop_enprise;
extern int                  bishop_pinned;
extern int                  bishop_score;
extern int                  bishop_tight;
extern int                  bishop_trapped;
extern int                  block_pawns;
extern int                  centre_pawn_bonus;
extern int                  check_extend;
extern int                  cmthreat_extend;
extern int                  connected_rooks;
extern int                  dangerous_pp;
extern int                  defended_pawn;
extern int                  defended_q_attack;
extern int                  delta_level;
extern int                  doubled_pawns;
extern int                  doubled_pawns_iso;
extern int                  doubled_rooks;
extern int                  draw_score;
extern int                  drive_away_long;
extern int                  drive_away_short;
extern int                  early_queen;
extern int                  early_queen_penalty;
extern int                  early_rook_penalty;
extern int                  easy_move_margin;
extern int                  eval_futility;
extern int                  extend_scale;
extern int                  extra_minor;
extern int                  futility_base;
extern int                  futility_depth;
extern int                  futility_margin;
extern int                  game_length;
extern int                  half_open_file;
extern int                  half_open_file_k;
extern int                  half_open_file_q;
extern int                  hostile_blockade;
extern int                  ignore_zugzwang;
extern int                  isolated_pawn;
extern int                  king_safety;
extern int                  king_tropism;
extern int                  knight_enprise;
extern int                  knight_pinned;
extern int                  knight_score;
extern int                  knight_trapped;
extern int                  late_queen_bonus;
extern int                  lmp_base;
extern int                  lmp_depth;
extern int                  lmr_base;
extern int                  lmr_divisor;
extern int                  lmr_min_depth;
extern int                  lone_queen;
extern int                  loss_scale;
extern int                  max_extend;
extern int                  max_qui;
extern int                  min_left;
extern int                  no_centre_pawns;
extern int                  no_king_threat;
extern int                  no_pawns;
extern int                  null_eval_div;
extern int                  null_verify_depth;
extern int                  onereply_extend;
extern int                  open_file;
extern int                  open_file_k;
extern int                  open_file_q;
extern int                  overstretched;
extern int                  pawn_block;
extern int                  pawnpush_extend;
extern int                  piece_blockade;
extern int                  pp_attacked;
extern int                  pp_storm;
extern int                  queen_7th_rank;
extern int                  queen_attack;
extern int                  queen_attack_def;
extern int                  queen_enprise;
extern int                  queen_immobile;
extern int                  queen_mobile;
extern int                  queen_occupied;
extern int                  queen_pinned;
extern int                  queen_score;
extern int                  queen_trapped;
extern int                  razor_harsh;
extern int                  razor_margin;
extern int                  razor_scale;
extern int                  recap_extend;
extern int                  revcheck_extend;
extern int                  reward_castle;
extern int                  rfp_depth;
extern int                  rfp_margin;
extern int                  rook_7th_rank;
extern int                  rook_attack;
extern int                  rook_behind_pp;
extern int                  rook_blocked;
extern int                  rook_boxed_in;
extern int                  rook_enprise;
extern int                  rook_occupied;
extern int                  rook_pinned;
extern int                  rook_score;
extern int                  rook_trapped;
extern int                  see_capture_margin;
extern int                  see_prune_depth;
extern int                  see_quiet_margin;
extern int                  shield_one;
extern int                  shield_two;
extern int                  shield_zero;
extern int                  side_attack;
extern int                  space_defended;
extern int                  space_won;
extern int                  spoilt_castle_1;
extern int                  spoilt_castle_2;
extern int                  two_bishops;
extern int                  undeveloped;
extern int                  unstoppable_pp;
extern int                  use_aspiration;
extern int                  use_check_see;
extern int                  use_cont_history;
extern int                  use_countermove;
extern int                  use_delta;
extern int                  use_eval_sc;
extern int                  use_futility;
extern int                  use_hash;
extern int                  use_history;
extern int                  use_iid;
extern int                  use_iir;
extern int                  use_improving;
extern int                  use_killers;
extern int                  use_lean_extend;
extern int                  use_lmp;
extern int                  use_lmr;
extern int                  use_mate_distance;
extern int                  use_null;
extern int                  use_null_eval;
extern int                  use_razoring;
extern int                  use_rfp;
extern int                  use_see;
extern int                  use_see_prune;
extern int                  use_signed_history;
extern int                  use_stable_time;
extern int                  use_verification;
extern int                  use_window;
extern int                  v_dangerous_pp;
extern int                  window;
extern const PersonalityRow PersonalityTable[PersonalityRows + 1];

// Skill levels of each side and the one in force for the search now running (1 weakest .. 10
// full strength); the personality file to read.
extern int  whiteSkill;
extern int  blackSkill;
extern int  currentSkill;
extern char personalityFile[4096];

// ---------------------------------------------------------------------------------------------
// Globals: the working values of the evaluation under way, fresh at every evaluate call. They
// hold nothing between evaluations, so they are fixed objects rather than members of the state
// each evaluation is given: the terms address them directly, where a pointer to them cost about
// 1% of a node's time.

extern int      baseScore;
extern int      pawnCount;
extern Bitboard passedPawns;
extern Bitboard unstoppablePawns;
extern bool     whiteCanWin;
extern bool     blackCanWin;

// The state of the evaluations outside any search (reports, tools, tests).
extern EvalState standaloneEval;

// Tables built by initEval from the parameters.
extern int stageTable[MaxStageMaterial + 1];
extern int kingDistanceTable[64][64];

// ---------------------------------------------------------------------------------------------
// Personality and skill

void loadPersonalityDefaults();
// Defaults first, then the file named by personalityFile, with every message of the reader.
void loadPersonalityFile();
// Replaces the personality in force with the file's (an installed copy for a name the working
// directory lacks) and answers true; a file that cannot be opened or sets no parameter is
// reported and leaves the parameters and personalityFile as they were. The caller rebuilds
// the tables.
bool switchPersonality(const char* name);
// Reads personality lines from an open stream (the file reader's loop, also used by the
// fuzzer) with their messages; answers how many lines set a parameter.
int                   readPersonality(std::FILE* file);
void                  setParameter(int index, int value);
int                   getParameter(int index);  // 0 for an index that selects no variable
const PersonalityRow* findParameter(const char* name);
void                  selectSkill(int side);

// ---------------------------------------------------------------------------------------------
// Evaluation

// Builds every evaluation table from the parameters; call after initTables and whenever the
// personality changes.
void initEval();

inline int kingDistance(int a, int b) {
    return kingDistanceTable[a][b];
}
// Stage of the game for a total material count; promotions can push the total past the table.
inline int stageOf(int totalMaterial) {
    return stageTable[totalMaterial < 0                  ? 0
                      : totalMaterial > MaxStageMaterial ? MaxStageMaterial
                                                         : totalMaterial];
}

// The dead-draw material balances without pawns (the evaluation's first rule).
bool isMaterialDraw(const Board& board);
// +10000 / -10000 when one side has a bare king and the other the material to mate it, else 0.
int matingMaterialScore(const Board& board);
// The draw score from White's point of view: draw_score for the side to move in the game.
int drawScoreForWhite();

// Each evaluation works on the state given, or without one on standaloneEval.
// White-relative score; lo and hi are the caller's White-relative window, used by the lazy exits.
int        evaluate(EvalState& state, Board& board, int lo, int hi);
inline int evaluate(Board& board, int lo, int hi) {
    return evaluate(standaloneEval, board, lo, hi);
}
// Score for the side to move where only a fail-high against bound matters; counts an evaluation.
// Inline: the quiescence search's stand pat calls it at most nodes.
inline int evaluateForSide(EvalState& state, Board& board, int bound) {
    state.stats.evaluations++;
    return board.side == White ? evaluate(state, board, -32767, bound)
                               : -evaluate(state, board, -bound, 32767);
}
inline int evaluateForSide(Board& board, int bound) {
    return evaluateForSide(standaloneEval, board, bound);
}
// Asks for the evaluation cache slot of a position just reached, so the read overlaps the
// work before its evaluation.
void prefetchEvalSlot(const EvalState& state, const Board& board);
// Material, piece-square values, pawns and king safety: the cheap pass behind the lazy exit.
int baseEvaluation(Board& board);
// The attack maps of the position that the terms read; the base pass builds them when a
// king-safety term needs them, the full evaluation otherwise.
void buildAttackCounts(const Board& board);
void checkWinningChances(Board& board);
