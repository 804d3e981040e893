// The personality: every weight of the evaluation and every switch of the search and its clock,
// one named integer each with its built-in value, the rows that name them in a personality file,
// and the skill levels. The evaluation and the search both read it, so it depends on neither.
#pragma once

#include <cstdio>
#include <iterator>

// ---------------------------------------------------------------------------------------------
// Types

// The parameters, each at its built-in value. A new parameter is a member here and its row in
// PersonalityTable.
struct Personality {
    int avoid_null_mat      = 5;
    int avoid_null_pieces   = 3;
    int avoid_raz_num       = 4;
    int back_rank_unsafe    = 5;  // read by no term
    int backward_pawn_1     = 4;
    int backward_pawn_2     = 8;
    int backward_pawn_3     = 18;
    int base_incr           = 15;
    int bishop_enprise      = 25;  // read by no term
    int bishop_pinned       = 10;
    int bishop_score        = 325;
    int bishop_tight        = 4;
    int bishop_trapped      = 100;
    int block_pawns         = 3;
    int centre_pawn_bonus   = 3;
    int check_extend        = 8;
    int cmthreat_extend     = 6;
    int connected_rooks     = 5;
    int dangerous_pp        = 30;
    int defended_pawn       = 5;
    int defended_q_attack   = 4;
    int delta_level         = 500;
    int doubled_pawns       = 12;
    int doubled_pawns_iso   = 10;
    int doubled_rooks       = 8;
    int draw_score          = 0;
    int drive_away_long     = 4;
    int drive_away_short    = 7;
    int early_queen         = 8;
    int early_queen_penalty = 2;
    int early_rook_penalty  = 4;
    int easy_move_margin    = 200;
    int eval_futility       = 150;
    int extend_scale        = 3;  // read by no term
    int extra_minor         = 150;
    int futility_base       = 100;
    int futility_depth      = 6;
    int futility_margin     = 80;
    int game_length         = 50;
    int half_open_file      = 4;
    int half_open_file_k    = 4;
    int half_open_file_q    = 3;
    int hostile_blockade    = 5;
    int ignore_zugzwang     = 56;
    int isolated_pawn       = 18;
    int king_safety         = 8;
    int king_tropism        = 4;
    int knight_enprise      = 25;  // read by no term
    int knight_pinned       = 10;
    int knight_score        = 320;
    int knight_trapped      = 20;
    int late_queen_bonus    = 3;
    int lmp_base            = 3;
    int lmp_depth           = 6;
    int lmr_base            = 75;
    int lmr_divisor         = 225;
    int lmr_min_depth       = 3;
    int lone_queen          = 40;
    int loss_scale          = 40;
    int max_extend          = 4;
    int max_qui             = 8;
    int min_left            = 30;
    int no_centre_pawns     = 6;
    int no_king_threat      = 25;  // read by no term
    int no_pawns            = 5;
    int null_eval_div       = 200;
    int null_verify_depth   = 12;
    int onereply_extend     = 8;
    int open_file           = 6;
    int open_file_k         = 2;
    int open_file_q         = 4;
    int overstretched       = 12;
    int pawn_block          = 2;
    int pawnpush_extend     = 4;
    int piece_blockade      = 4;
    int pp_attacked         = 6;   // read by no term
    int pp_storm            = 20;  // read by no term
    int probcut_depth       = 5;
    int probcut_margin      = 200;
    int queen_7th_rank      = 14;
    int queen_attack        = 3;
    int queen_attack_def    = 10;
    int queen_enprise       = 60;  // read by no term
    int queen_immobile      = 5;
    int queen_mobile        = 5;
    int queen_occupied      = 80;  // read by no term
    int queen_pinned        = 24;
    int queen_score         = 930;
    int queen_trapped       = 4;
    int razor_harsh         = 100;
    int razor_margin        = 20;
    int razor_scale         = 25;
    int recap_extend        = 4;
    int revcheck_extend     = 2;
    int reward_castle       = 8;
    int rfp_depth           = 7;
    int rfp_margin          = 80;
    int rook_7th_rank       = 16;
    int rook_attack         = 4;
    int rook_behind_pp      = 14;
    int rook_blocked        = 3;
    int rook_boxed_in       = 8;
    int rook_enprise        = 40;  // read by no term
    int rook_occupied       = 50;  // read by no term
    int rook_pinned         = 12;
    int rook_score          = 500;
    int rook_trapped        = 30;
    int see_capture_margin  = 20;
    int see_prune_depth     = 6;
    int see_quiet_margin    = 60;
    int shield_one          = 5;
    int shield_two          = 2;
    int shield_zero         = 8;
    int side_attack         = 8;
    int singular_depth      = 8;
    int singular_margin     = 2;
    int space_defended      = 8;
    int space_won           = 4;
    int spoilt_castle_1     = 8;
    int spoilt_castle_2     = 8;
    int two_bishops         = 15;
    int undeveloped         = 10;
    int unstoppable_pp      = 400;
    int use_aspiration      = 0;
    int use_check_see       = 0;
    int use_cont_history    = 0;
    int use_countermove     = 0;
    int use_delta           = 0;
    int use_eval_sc         = 1;
    int use_futility        = 0;
    int use_hash            = 1;
    int use_history         = 1;
    int use_iid             = 1;
    int use_iir             = 0;
    int use_improving       = 0;
    int use_killers         = 1;
    int use_lean_extend     = 0;
    int use_lmp             = 0;
    int use_lmr             = 0;
    int use_mate_distance   = 0;
    int use_null            = 1;
    int use_null_eval       = 0;
    int use_probcut         = 0;
    int use_razoring        = 1;
    int use_rfp             = 0;
    int use_see             = 1;
    int use_see_prune       = 0;
    int use_signed_history  = 0;
    int use_singular        = 0;
    int use_stable_time     = 0;
    int use_verification    = 1;  // read by no term
    int use_window          = 1;
    int v_dangerous_pp      = 150;  // read by no term
    int window              = 29;
};

// A parameter's name in the personality file, its member and the range a file may set.
struct PersonalityRow {
    const char* name;
    int Personality::*member;
    int               minValue;
    int               maxValue;
};

// One row for each member, alphabetical by name. The rows read by no term stay so that older
// personality files load cleanly.
inline constexpr PersonalityRow PersonalityTable[] = {
    {"avoid_null_mat", &Personality::avoid_null_mat, 0, 20},
    {"avoid_null_pieces", &Personality::avoid_null_pieces, 0, 10},
    {"avoid_raz_num", &Personality::avoid_raz_num, 3, 5},
    {"back_rank_unsafe", &Personality::back_rank_unsafe, 3, 7},
    {"backward_pawn_1", &Personality::backward_pawn_1, 2, 8},
    {"backward_pawn_2", &Personality::backward_pawn_2, 4, 16},
    {"backward_pawn_3", &Personality::backward_pawn_3, 9, 36},
    {"base_incr", &Personality::base_incr, 10, 20},
    {"bishop_enprise", &Personality::bishop_enprise, 15, 35},
    {"bishop_pinned", &Personality::bishop_pinned, 5, 25},
    {"bishop_score", &Personality::bishop_score, 275, 375},
    {"bishop_tight", &Personality::bishop_tight, 0, 12},
    {"bishop_trapped", &Personality::bishop_trapped, 20, 200},
    {"block_pawns", &Personality::block_pawns, 1, 5},
    {"centre_pawn_bonus", &Personality::centre_pawn_bonus, 1, 5},
    {"check_extend", &Personality::check_extend, 0, 8},
    {"cmthreat_extend", &Personality::cmthreat_extend, 0, 8},
    {"connected_rooks", &Personality::connected_rooks, 3, 8},
    {"dangerous_pp", &Personality::dangerous_pp, 10, 90},
    {"defended_pawn", &Personality::defended_pawn, 2, 20},
    {"defended_q_attack", &Personality::defended_q_attack, 2, 6},
    {"delta_level", &Personality::delta_level, 50, 10000},
    {"doubled_pawns", &Personality::doubled_pawns, 6, 18},
    {"doubled_pawns_iso", &Personality::doubled_pawns_iso, 5, 15},
    {"doubled_rooks", &Personality::doubled_rooks, 5, 15},
    {"draw_score", &Personality::draw_score, -50, 50},
    {"drive_away_long", &Personality::drive_away_long, 2, 6},
    {"drive_away_short", &Personality::drive_away_short, 3, 10},
    {"early_queen", &Personality::early_queen, 0, 20},
    {"early_queen_penalty", &Personality::early_queen_penalty, 0, 5},
    {"early_rook_penalty", &Personality::early_rook_penalty, 0, 6},
    {"easy_move_margin", &Personality::easy_move_margin, 150, 500},
    {"eval_futility", &Personality::eval_futility, 100, 10000},
    {"extend_scale", &Personality::extend_scale, 1, 10},
    {"extra_minor", &Personality::extra_minor, 0, 300},
    {"futility_base", &Personality::futility_base, 0, 500},
    {"futility_depth", &Personality::futility_depth, 1, 12},
    {"futility_margin", &Personality::futility_margin, 10, 300},
    {"game_length", &Personality::game_length, 40, 70},
    {"half_open_file", &Personality::half_open_file, 2, 8},
    {"half_open_file_k", &Personality::half_open_file_k, 0, 6},
    {"half_open_file_q", &Personality::half_open_file_q, 0, 5},
    {"hostile_blockade", &Personality::hostile_blockade, 3, 9},
    {"ignore_zugzwang", &Personality::ignore_zugzwang, 24, 72},
    {"isolated_pawn", &Personality::isolated_pawn, 9, 36},
    {"king_safety", &Personality::king_safety, 0, 16},
    {"king_tropism", &Personality::king_tropism, 0, 10},
    {"knight_enprise", &Personality::knight_enprise, 15, 55},
    {"knight_pinned", &Personality::knight_pinned, 5, 25},
    {"knight_score", &Personality::knight_score, 270, 370},
    {"knight_trapped", &Personality::knight_trapped, 10, 40},
    {"late_queen_bonus", &Personality::late_queen_bonus, 0, 6},
    {"lmp_base", &Personality::lmp_base, 1, 20},
    {"lmp_depth", &Personality::lmp_depth, 1, 12},
    {"lmr_base", &Personality::lmr_base, 0, 300},
    {"lmr_divisor", &Personality::lmr_divisor, 100, 600},
    {"lmr_min_depth", &Personality::lmr_min_depth, 1, 8},
    {"lone_queen", &Personality::lone_queen, 20, 80},
    {"loss_scale", &Personality::loss_scale, 25, 150},
    {"max_extend", &Personality::max_extend, 0, 20},
    {"max_qui", &Personality::max_qui, 4, 50},
    {"min_left", &Personality::min_left, 20, 40},
    {"no_centre_pawns", &Personality::no_centre_pawns, 3, 9},
    {"no_king_threat", &Personality::no_king_threat, 0, 50},
    {"no_pawns", &Personality::no_pawns, 0, 12},
    {"null_eval_div", &Personality::null_eval_div, 50, 1000},
    {"null_verify_depth", &Personality::null_verify_depth, 4, 40},
    {"onereply_extend", &Personality::onereply_extend, 4, 8},
    {"open_file", &Personality::open_file, 0, 12},
    {"open_file_k", &Personality::open_file_k, 0, 4},
    {"open_file_q", &Personality::open_file_q, 1, 8},
    {"overstretched", &Personality::overstretched, 5, 25},
    {"pawn_block", &Personality::pawn_block, 0, 10},
    {"pawnpush_extend", &Personality::pawnpush_extend, 0, 8},
    {"piece_blockade", &Personality::piece_blockade, 0, 12},
    {"pp_attacked", &Personality::pp_attacked, 0, 20},
    {"pp_storm", &Personality::pp_storm, 0, 50},
    {"probcut_depth", &Personality::probcut_depth, 2, 12},
    {"probcut_margin", &Personality::probcut_margin, 50, 500},
    {"queen_7th_rank", &Personality::queen_7th_rank, 7, 28},
    {"queen_attack", &Personality::queen_attack, 0, 9},
    {"queen_attack_def", &Personality::queen_attack_def, 5, 20},
    {"queen_enprise", &Personality::queen_enprise, 30, 90},
    {"queen_immobile", &Personality::queen_immobile, 0, 20},
    {"queen_mobile", &Personality::queen_mobile, 0, 20},
    {"queen_occupied", &Personality::queen_occupied, 40, 120},
    {"queen_pinned", &Personality::queen_pinned, 12, 48},
    {"queen_score", &Personality::queen_score, 800, 1100},
    {"queen_trapped", &Personality::queen_trapped, 0, 8},
    {"razor_harsh", &Personality::razor_harsh, 50, 200},
    {"razor_margin", &Personality::razor_margin, 0, 100},
    {"razor_scale", &Personality::razor_scale, 10, 50},
    {"recap_extend", &Personality::recap_extend, 2, 8},
    {"revcheck_extend", &Personality::revcheck_extend, 0, 8},
    {"reward_castle", &Personality::reward_castle, 0, 16},
    {"rfp_depth", &Personality::rfp_depth, 1, 12},
    {"rfp_margin", &Personality::rfp_margin, 20, 300},
    {"rook_7th_rank", &Personality::rook_7th_rank, 6, 36},
    {"rook_attack", &Personality::rook_attack, 0, 14},
    {"rook_behind_pp", &Personality::rook_behind_pp, 7, 28},
    {"rook_blocked", &Personality::rook_blocked, 0, 15},
    {"rook_boxed_in", &Personality::rook_boxed_in, 0, 100},
    {"rook_enprise", &Personality::rook_enprise, 10, 80},
    {"rook_occupied", &Personality::rook_occupied, 25, 80},
    {"rook_pinned", &Personality::rook_pinned, 6, 24},
    {"rook_score", &Personality::rook_score, 400, 600},
    {"rook_trapped", &Personality::rook_trapped, 10, 60},
    {"see_capture_margin", &Personality::see_capture_margin, 0, 200},
    {"see_prune_depth", &Personality::see_prune_depth, 1, 12},
    {"see_quiet_margin", &Personality::see_quiet_margin, 0, 300},
    {"shield_one", &Personality::shield_one, 2, 10},
    {"shield_two", &Personality::shield_two, 1, 4},
    {"shield_zero", &Personality::shield_zero, 4, 16},
    {"side_attack", &Personality::side_attack, 4, 16},
    {"singular_depth", &Personality::singular_depth, 4, 20},
    {"singular_margin", &Personality::singular_margin, 0, 20},
    {"space_defended", &Personality::space_defended, 0, 16},
    {"space_won", &Personality::space_won, 0, 8},
    {"spoilt_castle_1", &Personality::spoilt_castle_1, 4, 16},
    {"spoilt_castle_2", &Personality::spoilt_castle_2, 4, 16},
    {"two_bishops", &Personality::two_bishops, 0, 45},
    {"undeveloped", &Personality::undeveloped, 5, 20},
    {"unstoppable_pp", &Personality::unstoppable_pp, 100, 600},
    {"use_aspiration", &Personality::use_aspiration, 0, 1},
    {"use_check_see", &Personality::use_check_see, 0, 1},
    {"use_cont_history", &Personality::use_cont_history, 0, 1},
    {"use_countermove", &Personality::use_countermove, 0, 1},
    {"use_delta", &Personality::use_delta, 0, 1},
    {"use_eval_sc", &Personality::use_eval_sc, 0, 1},
    {"use_futility", &Personality::use_futility, 0, 1},
    {"use_hash", &Personality::use_hash, 0, 1},
    {"use_history", &Personality::use_history, 0, 1},
    {"use_iid", &Personality::use_iid, 0, 1},
    {"use_iir", &Personality::use_iir, 0, 1},
    {"use_improving", &Personality::use_improving, 0, 1},
    {"use_killers", &Personality::use_killers, 0, 1},
    {"use_lean_extend", &Personality::use_lean_extend, 0, 1},
    {"use_lmp", &Personality::use_lmp, 0, 1},
    {"use_lmr", &Personality::use_lmr, 0, 1},
    {"use_mate_distance", &Personality::use_mate_distance, 0, 1},
    {"use_null", &Personality::use_null, 0, 1},
    {"use_null_eval", &Personality::use_null_eval, 0, 1},
    {"use_probcut", &Personality::use_probcut, 0, 1},
    {"use_razoring", &Personality::use_razoring, 0, 1},
    {"use_rfp", &Personality::use_rfp, 0, 1},
    {"use_see", &Personality::use_see, 0, 1},
    {"use_see_prune", &Personality::use_see_prune, 0, 1},
    {"use_signed_history", &Personality::use_signed_history, 0, 1},
    {"use_singular", &Personality::use_singular, 0, 1},
    {"use_stable_time", &Personality::use_stable_time, 0, 1},
    {"use_verification", &Personality::use_verification, 0, 1},
    {"use_window", &Personality::use_window, 0, 1},
    {"v_dangerous_pp", &Personality::v_dangerous_pp, 75, 300},
    {"window", &Personality::window, 10, 80},
};

constexpr int PersonalityRows = static_cast<int>(std::size(PersonalityTable));

// ---------------------------------------------------------------------------------------------
// Globals

// The parameters in force. Whoever writes a member directly, not through setParameter, calls
// initEval before the next evaluation.
extern Personality personality;

// Skill levels of each side and the one in force for the search now running (1 weakest .. 10
// full strength); the personality file to read.
extern int  whiteSkill;
extern int  blackSkill;
extern int  currentSkill;
extern char personalityFile[4096];

// ---------------------------------------------------------------------------------------------
// Parameters

// The built-in value and the value in force of a row's parameter.
constexpr int defaultOf(const PersonalityRow& row) {
    return Personality{}.*row.member;
}
inline int getParameter(const PersonalityRow& row) {
    return personality.*row.member;
}
// Stores the value (no range check) and tells the evaluation that its cached scores are stale.
void                  setParameter(const PersonalityRow& row, int value);
const PersonalityRow* findParameter(const char* name);  // nullptr for a name of no row

// ---------------------------------------------------------------------------------------------
// Personality files and skill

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
int  readPersonality(std::FILE* file);
void selectSkill(int side);
