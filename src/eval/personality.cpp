// The personality table, its reader and the skill levels.
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "eval/eval_internal.h"

// Each parameter's one row: its name in the personality file, its index, its variable, the
// default and the range a file may set. Alphabetical by name; thirteen rows are read by no term
// but stay so that older personality files load cleanly.
constexpr PersonalityRow PersonalityTable[PersonalityRows + 1] = {
    {"avoid_null_mat", 1, &avoid_null_mat, 5, 0, 20},
    {"avoid_null_pieces", 2, &avoid_null_pieces, 3, 0, 10},
    {"avoid_raz_num", 3, &avoid_raz_num, 4, 3, 5},
    {"back_rank_unsafe", 4, &back_rank_unsafe, 5, 3, 7},
    {"backward_pawn_1", 5, &backward_pawn_1, 4, 2, 8},
    {"backward_pawn_2", 6, &backward_pawn_2, 8, 4, 16},
    {"backward_pawn_3", 7, &backward_pawn_3, 18, 9, 36},
    {"base_incr", 8, &base_incr, 15, 10, 20},
    {"bishop_enprise", 9, &bishop_enprise, 25, 15, 35},
    {"bishop_pinned", 10, &bishop_pinned, 10, 5, 25},
    {"bishop_score", 11, &bishop_score, 325, 275, 375},
    {"bishop_tight", 12, &bishop_tight, 4, 0, 12},
    {"bishop_trapped", 13, &bishop_trapped, 100, 20, 200},
    {"block_pawns", 14, &block_pawns, 3, 1, 5},
    {"centre_pawn_bonus", 15, &centre_pawn_bonus, 3, 1, 5},
    {"check_extend", 16, &check_extend, 8, 0, 8},
    {"cmthreat_extend", 17, &cmthreat_extend, 6, 0, 8},
    {"connected_rooks", 18, &connected_rooks, 5, 3, 8},
    {"dangerous_pp", 19, &dangerous_pp, 30, 10, 90},
    {"defended_pawn", 20, &defended_pawn, 5, 2, 20},
    {"defended_q_attack", 21, &defended_q_attack, 4, 2, 6},
    {"delta_level", 22, &delta_level, 500, 50, 10000},
    {"doubled_pawns", 23, &doubled_pawns, 12, 6, 18},
    {"doubled_pawns_iso", 24, &doubled_pawns_iso, 10, 5, 15},
    {"doubled_rooks", 25, &doubled_rooks, 8, 5, 15},
    {"draw_score", 26, &draw_score, 0, -50, 50},
    {"drive_away_long", 27, &drive_away_long, 4, 2, 6},
    {"drive_away_short", 28, &drive_away_short, 7, 3, 10},
    {"early_queen", 29, &early_queen, 8, 0, 20},
    {"early_queen_penalty", 30, &early_queen_penalty, 2, 0, 5},
    {"early_rook_penalty", 31, &early_rook_penalty, 4, 0, 6},
    {"easy_move_margin", 32, &easy_move_margin, 200, 150, 500},
    {"eval_futility", 33, &eval_futility, 150, 100, 10000},
    {"extend_scale", 34, &extend_scale, 3, 1, 10},
    {"extra_minor", 35, &extra_minor, 150, 0, 300},
    {"futility_base", 120, &futility_base, 100, 0, 500},
    {"futility_depth", 121, &futility_depth, 6, 1, 12},
    {"futility_margin", 122, &futility_margin, 80, 10, 300},
    {"game_length", 36, &game_length, 50, 40, 70},
    {"half_open_file", 37, &half_open_file, 4, 2, 8},
    {"half_open_file_k", 38, &half_open_file_k, 4, 0, 6},
    {"half_open_file_q", 39, &half_open_file_q, 3, 0, 5},
    {"hostile_blockade", 40, &hostile_blockade, 5, 3, 9},
    {"ignore_zugzwang", 41, &ignore_zugzwang, 56, 24, 72},
    {"isolated_pawn", 42, &isolated_pawn, 18, 9, 36},
    {"king_safety", 45, &king_safety, 8, 0, 16},
    {"king_tropism", 46, &king_tropism, 4, 0, 10},
    {"knight_enprise", 47, &knight_enprise, 25, 15, 55},
    {"knight_pinned", 48, &knight_pinned, 10, 5, 25},
    {"knight_score", 49, &knight_score, 320, 270, 370},
    {"knight_trapped", 50, &knight_trapped, 20, 10, 40},
    {"late_queen_bonus", 51, &late_queen_bonus, 3, 0, 6},
    {"lmp_base", 123, &lmp_base, 3, 1, 20},
    {"lmp_depth", 124, &lmp_depth, 6, 1, 12},
    {"lmr_base", 125, &lmr_base, 75, 0, 300},
    {"lmr_divisor", 126, &lmr_divisor, 225, 100, 600},
    {"lmr_min_depth", 127, &lmr_min_depth, 3, 1, 8},
    {"lone_queen", 52, &lone_queen, 40, 20, 80},
    {"loss_scale", 53, &loss_scale, 40, 25, 150},
    {"max_extend", 54, &max_extend, 4, 0, 20},
    {"max_qui", 55, &max_qui, 8, 4, 50},
    {"min_left", 56, &min_left, 30, 20, 40},
    {"no_centre_pawns", 57, &no_centre_pawns, 6, 3, 9},
    {"no_king_threat", 58, &no_king_threat, 25, 0, 50},
    {"no_pawns", 59, &no_pawns, 5, 0, 12},
    {"null_eval_div", 128, &null_eval_div, 200, 50, 1000},
    {"null_verify_depth", 129, &null_verify_depth, 12, 4, 40},
    {"onereply_extend", 60, &onereply_extend, 8, 4, 8},
    {"open_file", 61, &open_file, 6, 0, 12},
    {"open_file_k", 62, &open_file_k, 2, 0, 4},
    {"open_file_q", 63, &open_file_q, 4, 1, 8},
    {"overstretched", 64, &overstretched, 12, 5, 25},
    {"pawn_block", 65, &pawn_block, 2, 0, 10},
    {"pawnpush_extend", 66, &pawnpush_extend, 4, 0, 8},
    {"piece_blockade", 67, &piece_blockade, 4, 0, 12},
    {"pp_attacked", 68, &pp_attacked, 6, 0, 20},
    {"pp_storm", 69, &pp_storm, 20, 0, 50},
    {"queen_7th_rank", 70, &queen_7th_rank, 14, 7, 28},
    {"queen_attack", 71, &queen_attack, 3, 0, 9},
    {"queen_attack_def", 72, &queen_attack_def, 10, 5, 20},
    {"queen_enprise", 73, &queen_enprise, 60, 30, 90},
    {"queen_immobile", 74, &queen_immobile, 5, 0, 20},
    {"queen_mobile", 75, &queen_mobile, 5, 0, 20},
    {"queen_occupied", 76, &queen_occupied, 80, 40, 120},
    {"queen_pinned", 77, &queen_pinned, 24, 12, 48},
    {"queen_score", 78, &queen_score, 930, 800, 1100},
    {"queen_trapped", 79, &queen_trapped, 4, 0, 8},
    {"razor_harsh", 80, &razor_harsh, 100, 50, 200},
    {"razor_margin", 81, &razor_margin, 20, 0, 100},
    {"razor_scale", 82, &razor_scale, 25, 10, 50},
    {"recap_extend", 83, &recap_extend, 4, 2, 8},
    {"revcheck_extend", 84, &revcheck_extend, 2, 0, 8},
    {"reward_castle", 85, &reward_castle, 8, 0, 16},
    {"rfp_depth", 130, &rfp_depth, 7, 1, 12},
    {"rfp_margin", 131, &rfp_margin, 80, 20, 300},
    {"rook_7th_rank", 86, &rook_7th_rank, 16, 6, 36},
    {"rook_attack", 87, &rook_attack, 4, 0, 14},
    {"rook_behind_pp", 88, &rook_behind_pp, 14, 7, 28},
    {"rook_blocked", 89, &rook_blocked, 3, 0, 15},
    {"rook_boxed_in", 90, &rook_boxed_in, 8, 0, 100},
    {"rook_enprise", 91, &rook_enprise, 40, 10, 80},
    {"rook_occupied", 92, &rook_occupied, 50, 25, 80},
    {"rook_pinned", 93, &rook_pinned, 12, 6, 24},
    {"rook_score", 94, &rook_score, 500, 400, 600},
    {"rook_trapped", 95, &rook_trapped, 30, 10, 60},
    {"see_capture_margin", 132, &see_capture_margin, 20, 0, 200},
    {"see_prune_depth", 133, &see_prune_depth, 6, 1, 12},
    {"see_quiet_margin", 134, &see_quiet_margin, 60, 0, 300},
    {"shield_one", 96, &shield_one, 5, 2, 10},
    {"shield_two", 97, &shield_two, 2, 1, 4},
    {"shield_zero", 98, &shield_zero, 8, 4, 16},
    {"side_attack", 99, &side_attack, 8, 4, 16},
    {"space_defended", 100, &space_defended, 8, 0, 16},
    {"space_won", 101, &space_won, 4, 0, 8},
    {"spoilt_castle_1", 102, &spoilt_castle_1, 8, 4, 16},
    {"spoilt_castle_2", 103, &spoilt_castle_2, 8, 4, 16},
    {"two_bishops", 104, &two_bishops, 15, 0, 45},
    {"undeveloped", 105, &undeveloped, 10, 5, 20},
    {"unstoppable_pp", 106, &unstoppable_pp, 400, 100, 600},
    {"use_aspiration", 148, &use_aspiration, 0, 0, 1},
    {"use_check_see", 135, &use_check_see, 0, 0, 1},
    {"use_cont_history", 136, &use_cont_history, 0, 0, 1},
    {"use_countermove", 137, &use_countermove, 0, 0, 1},
    {"use_delta", 107, &use_delta, 0, 0, 1},
    {"use_eval_sc", 108, &use_eval_sc, 1, 0, 1},
    {"use_futility", 138, &use_futility, 0, 0, 1},
    {"use_hash", 109, &use_hash, 1, 0, 1},
    {"use_history", 110, &use_history, 1, 0, 1},
    {"use_iid", 111, &use_iid, 1, 0, 1},
    {"use_iir", 150, &use_iir, 0, 0, 1},
    {"use_improving", 139, &use_improving, 0, 0, 1},
    {"use_killers", 112, &use_killers, 1, 0, 1},
    {"use_lean_extend", 140, &use_lean_extend, 0, 0, 1},
    {"use_lmp", 141, &use_lmp, 0, 0, 1},
    {"use_lmr", 142, &use_lmr, 0, 0, 1},
    {"use_mate_distance", 143, &use_mate_distance, 0, 0, 1},
    {"use_null", 113, &use_null, 1, 0, 1},
    {"use_null_eval", 144, &use_null_eval, 0, 0, 1},
    {"use_razoring", 114, &use_razoring, 1, 0, 1},
    {"use_rfp", 145, &use_rfp, 0, 0, 1},
    {"use_see", 115, &use_see, 1, 0, 1},
    {"use_see_prune", 146, &use_see_prune, 0, 0, 1},
    {"use_signed_history", 147, &use_signed_history, 0, 0, 1},
    {"use_stable_time", 149, &use_stable_time, 0, 0, 1},
    {"use_verification", 116, &use_verification, 1, 0, 1},
    {"use_window", 117, &use_window, 1, 0, 1},
    {"v_dangerous_pp", 118, &v_dangerous_pp, 150, 75, 300},
    {"window", 119, &window, 29, 10, 80},
    {nullptr, 0, nullptr, 0, 0, 0},
};

namespace {

// Finds a row by the address of its variable, so the variable definitions below take their
// starting values from the table and a default is written in one place. Being constexpr, it can
// run during constant initialisation; comparing addresses does not read the variables, which have
// no value yet.
constexpr int defaultOf(const int* variable) {
    // The closing row with a null name ends this walk, as it does in the other searches by name or
    // index, so it must stay last in the table.
    for (const PersonalityRow* row = PersonalityTable; row->name; row++)
        if (row->variable == variable)
            return row->defaultValue;
    // A variable without a row would start at 0, with no message. A new parameter therefore needs
    // its row and its definition here, and PersonalityRows must grow with the table.
    return 0;
}

}  // namespace

// The current values start at the defaults of their rows (constant initialisation, before any
// code runs) so that code running before loadPersonalityDefaults (tests, tools) sees the tuned
// engine.
int  avoid_null_mat        = defaultOf(&avoid_null_mat);
int  avoid_null_pieces     = defaultOf(&avoid_null_pieces);
int  avoid_raz_num         = defaultOf(&avoid_raz_num);
int  back_rank_unsafe      = defaultOf(&back_rank_unsafe);
int  backward_pawn_1       = defaultOf(&backward_pawn_1);
int  backward_pawn_2       = defaultOf(&backward_pawn_2);
int  backward_pawn_3       = defaultOf(&backward_pawn_3);
int  base_incr             = defaultOf(&base_incr);
int  bishop_enprise        = defaultOf(&bishop_enprise);
int  bishop_pinned         = defaultOf(&bishop_pinned);
int  bishop_score          = defaultOf(&bishop_score);
int  bishop_tight          = defaultOf(&bishop_tight);
int  bishop_trapped        = defaultOf(&bishop_trapped);
int  block_pawns           = defaultOf(&block_pawns);
int  centre_pawn_bonus     = defaultOf(&centre_pawn_bonus);
// The default of 8 is also the maximum in this row, so a file can lower this value but not raise
// it.
int  check_extend          = defaultOf(&check_extend);
int  cmthreat_extend       = defaultOf(&cmthreat_extend);
int  connected_rooks       = defaultOf(&connected_rooks);
int  dangerous_pp          = defaultOf(&dangerous_pp);
int  defended_pawn         = defaultOf(&defended_pawn);
int  defended_q_attack     = defaultOf(&defended_q_attack);
int  delta_level           = defaultOf(&delta_level);
int  doubled_pawns         = defaultOf(&doubled_pawns);
int  doubled_pawns_iso     = defaultOf(&doubled_pawns_iso);
int  doubled_rooks         = defaultOf(&doubled_rooks);
// This is the one row whose range reaches below zero, -50 to 50. A file value of -80 is stored as
// -50.
int  draw_score            = defaultOf(&draw_score);
int  drive_away_long       = defaultOf(&drive_away_long);
int  drive_away_short      = defaultOf(&drive_away_short);
int  early_queen           = defaultOf(&early_queen);
int  early_queen_penalty   = defaultOf(&early_queen_penalty);
int  early_rook_penalty    = defaultOf(&early_rook_penalty);
int  easy_move_margin      = defaultOf(&easy_move_margin);
int  eval_futility         = defaultOf(&eval_futility);
int  extend_scale          = defaultOf(&extend_scale);
int  extra_minor           = defaultOf(&extra_minor);
// The row sits between extra_minor (35) and game_length (36) but has index 120. Table position and
// parameter index are different numbers, and lookups must compare the index stored in the row.
int  futility_base         = defaultOf(&futility_base);
int  futility_depth        = defaultOf(&futility_depth);
int  futility_margin       = defaultOf(&futility_margin);
int  game_length           = defaultOf(&game_length);
int  half_open_file        = defaultOf(&half_open_file);
int  half_open_file_k      = defaultOf(&half_open_file_k);
int  half_open_file_q      = defaultOf(&half_open_file_q);
int  hostile_blockade      = defaultOf(&hostile_blockade);
int  ignore_zugzwang       = defaultOf(&ignore_zugzwang);
int  isolated_pawn         = defaultOf(&isolated_pawn);
int  king_safety           = defaultOf(&king_safety);
int  king_tropism          = defaultOf(&king_tropism);
int  knight_enprise        = defaultOf(&knight_enprise);
int  knight_pinned         = defaultOf(&knight_pinned);
int  knight_score          = defaultOf(&knight_score);
int  knight_trapped        = defaultOf(&knight_trapped);
int  late_queen_bonus      = defaultOf(&late_queen_bonus);
int  lmp_base              = defaultOf(&lmp_base);
int  lmp_depth             = defaultOf(&lmp_depth);
int  lmr_base              = defaultOf(&lmr_base);
// The range of 100 to 600 keeps a file from setting this to zero or to a negative number.
// setParameter itself makes no such check.
int  lmr_divisor           = defaultOf(&lmr_divisor);
int  lmr_min_depth         = defaultOf(&lmr_min_depth);
int  lone_queen            = defaultOf(&lone_queen);
int  loss_scale            = defaultOf(&loss_scale);
int  max_extend            = defaultOf(&max_extend);
int  max_qui               = defaultOf(&max_qui);
int  min_left              = defaultOf(&min_left);
int  no_centre_pawns       = defaultOf(&no_centre_pawns);
int  no_king_threat        = defaultOf(&no_king_threat);
int  no_pawns              = defaultOf(&no_pawns);
int  null_eval_div         = defaultOf(&null_eval_div);
int  null_verify_depth     = defaultOf(&null_verify_depth);
int  onereply_extend       = defaultOf(&onereply_extend);
int  open_file             = defaultOf(&open_file);
int  open_file_k           = defaultOf(&open_file_k);
int  open_file_q           = defaultOf(&open_file_q);
int  overstretched         = defaultOf(&overstretched);
int  pawn_block            = defaultOf(&pawn_block);
int  pawnpush_extend       = defaultOf(&pawnpush_extend);
int  piece_blockade        = defaultOf(&piece_blockade);
int  pp_attacked           = defaultOf(&pp_attacked);
int  pp_storm              = defaultOf(&pp_storm);
int  queen_7th_rank        = defaultOf(&queen_7th_rank);
int  queen_attack          = defaultOf(&queen_attack);
int  queen_attack_def      = defaultOf(&queen_attack_def);
int  queen_enprise         = defaultOf(&queen_enprise);
int  queen_immobile        = defaultOf(&queen_immobile);
int  queen_mobile          = defaultOf(&queen_mobile);
int  queen_occupied        = defaultOf(&queen_occupied);
int  queen_pinned          = defaultOf(&queen_pinned);
int  queen_score           = defaultOf(&queen_score);
int  queen_trapped         = defaultOf(&queen_trapped);
int  razor_harsh           = defaultOf(&razor_harsh);
int  razor_margin          = defaultOf(&razor_margin);
int  razor_scale           = defaultOf(&razor_scale);
int  recap_extend          = defaultOf(&recap_extend);
int  revcheck_extend       = defaultOf(&revcheck_extend);
int  reward_castle         = defaultOf(&reward_castle);
int  rfp_depth             = defaultOf(&rfp_depth);
int  rfp_margin            = defaultOf(&rfp_margin);
int  rook_7th_rank         = defaultOf(&rook_7th_rank);
int  rook_attack           = defaultOf(&rook_attack);
int  rook_behind_pp        = defaultOf(&rook_behind_pp);
int  rook_blocked          = defaultOf(&rook_blocked);
int  rook_boxed_in         = defaultOf(&rook_boxed_in);
int  rook_enprise          = defaultOf(&rook_enprise);
int  rook_occupied         = defaultOf(&rook_occupied);
int  rook_pinned           = defaultOf(&rook_pinned);
int  rook_score            = defaultOf(&rook_score);
int  rook_trapped          = defaultOf(&rook_trapped);
int  see_capture_margin    = defaultOf(&see_capture_margin);
int  see_prune_depth       = defaultOf(&see_prune_depth);
int  see_quiet_margin      = defaultOf(&see_quiet_margin);
int  shield_one            = defaultOf(&shield_one);
int  shield_two            = defaultOf(&shield_two);
int  shield_zero           = defaultOf(&shield_zero);
int  side_attack           = defaultOf(&side_attack);
int  space_defended        = defaultOf(&space_defended);
int  space_won             = defaultOf(&space_won);
int  spoilt_castle_1       = defaultOf(&spoilt_castle_1);
int  spoilt_castle_2       = defaultOf(&spoilt_castle_2);
int  two_bishops           = defaultOf(&two_bishops);
int  undeveloped           = defaultOf(&undeveloped);
int  unstoppable_pp        = defaultOf(&unstoppable_pp);
// The rows whose names begin with use_ all have the range 0 to 1, so a file value of 5 is stored
// as 1 and -3 as 0, each with a range message.
int  use_aspiration        = defaultOf(&use_aspiration);
int  use_check_see         = defaultOf(&use_check_see);
int  use_cont_history      = defaultOf(&use_cont_history);
int  use_countermove       = defaultOf(&use_countermove);
int  use_delta             = defaultOf(&use_delta);
int  use_eval_sc           = defaultOf(&use_eval_sc);
int  use_futility          = defaultOf(&use_futility);
int  use_hash              = defaultOf(&use_hash);
int  use_history           = defaultOf(&use_history);
int  use_iid               = defaultOf(&use_iid);
int  use_iir               = defaultOf(&use_iir);
int  use_improving         = defaultOf(&use_improving);
int  use_killers           = defaultOf(&use_killers);
int  use_lean_extend       = defaultOf(&use_lean_extend);
int  use_lmp               = defaultOf(&use_lmp);
int  use_lmr               = defaultOf(&use_lmr);
int  use_mate_distance     = defaultOf(&use_mate_distance);
int  use_null              = defaultOf(&use_null);
int  use_null_eval         = defaultOf(&use_null_eval);
int  use_razoring          = defaultOf(&use_razoring);
int  use_rfp               = defaultOf(&use_rfp);
int  use_see               = defaultOf(&use_see);
int  use_see_prune         = defaultOf(&use_see_prune);
int  use_signed_history    = defaultOf(&use_signed_history);
int  use_stable_time       = defaultOf(&use_stable_time);
int  use_verification      = defaultOf(&use_verification);
int  use_window            = defaultOf(&use_window);
int  v_dangerous_pp        = defaultOf(&v_dangerous_pp);
int  window                = defaultOf(&window);
// The three skill values have no row in the table. A personality file cannot set them, and loading
// defaults or restoring a refused personality leaves them alone.
int  whiteSkill            = 10;
int  blackSkill            = 10;
// A copy made by selectSkill; a later change to whiteSkill or blackSkill does not show here until
// selectSkill runs again.
int  currentSkill          = 10;
// Holds at most 4095 characters and the terminator. It must stay an array, because the copies
// below take their length from sizeof, which for a pointer would give the size of the pointer.
char personalityFile[4096] = "default.per";

namespace {

// Searches by the index stored in the row instead of using it as a subscript, since the indices do
// not follow table order and have gaps: 43 and 44 have no row, so rowOf(43) gives nullptr.
const PersonalityRow* rowOf(int index) {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++)
        if (row->index == index)
            return row;
    return nullptr;
}

// The way from an index to the live variable, shared by setParameter and getParameter; nullptr
// tells them that the index has no row.
int* parameterVariable(int index) {
    const PersonalityRow* row = rowOf(index);
    return row ? row->variable : nullptr;
}

// Gives an empty string for an unknown index, so the result can go straight to a %s, where a null
// pointer would be undefined behaviour.
const char* parameterName(int index) {
    const PersonalityRow* row = rowOf(index);
    return row ? row->name : "";
}

constexpr int MaxShownProblems = 10;  // of each kind, in the console
// Room for a whole line of the file, which the message about an unknown entry quotes, plus the
// fixed wording around it. Longer text is cut by vsnprintf, not written past the end.
constexpr int MessageSize      = PersonalityLineSize + 160;

// The text between the line breaks a console message starts and ends with.
char* withoutLineBreaks(char* text) {
    // Edits the caller's buffer and returns a pointer into it, so the result lives no longer than
    // that buffer. For example, "\nOK\n" becomes "OK", with the returned pointer one character in.
    char* start = text + std::strspn(text, "\r\n");
    char* end   = start + std::strlen(start);
    // The test against start stops the walk when nothing but line breaks was given: for "\r\n"
    // start is already at the terminator, and the result is an empty string.
    while (end > start && (end[-1] == '\r' || end[-1] == '\n'))
        *--end = '\0';
    return start;
}

// Prints a message of the loader: as written in the console and XBoard; after uci, where
// nothing else may reach standard output, as one info line.
void printMessage(char* text) {
    // Console text goes out unchanged because its line breaks are part of the layout, such as an
    // "OK" that finishes a line begun earlier.
    if (!uciMode) {
        std::fputs(text, stdout);
        return;
    }
    char* line = withoutLineBreaks(text);
    // Line breaks left inside the text would split the message, and the second part would reach
    // the front-end without its "info string" prefix. "\nA\nB\n" is therefore printed as "info
    // string A B".
    for (char* p = line; *p; p++)
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    std::printf("info string %s\n", line);
}

// The attribute has the compiler check the arguments against the format, which is parameter 1,
// with the values starting at parameter 2.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    // Larger than MessageSize because summarise passes a stored message through here and adds the
    // count of the rest behind it.
    char         text[MessageSize + 160];
    std::va_list arguments;
    va_start(arguments, format);
    // Formatted into a local array first, since printMessage may change the text in place and so
    // cannot be handed a string literal.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    printMessage(text);
}

// One kind of problem met in one reading of a file. The console shows the first few as it
// always did and counts the rest; a front-end gets the first with the count of the rest, so a
// file of junk floods neither.
struct Problem {
    // Counts every occurrence, shown or not, so that summarise can work out how many were held
    // back.
    int  count;
    // After uci this keeps the first message until summarise prints it. In the console it is just
    // the working buffer for each message shown, so there it ends up holding the last one shown.
    char first[MessageSize];
};

// The format is parameter 2 here, behind the problem, which is why the numbers differ from those
// of report.
void notice(Problem& problem, const char* format, ...) __attribute__((format(printf, 2, 3)));
void notice(Problem& problem, const char* format, ...) {
    // Counted before the limit is tested; otherwise the suppressed occurrences would be missing
    // from the summary.
    problem.count++;
    // In the console the 10th problem is still printed and the 11th is only counted. After uci the
    // second one already stops here, which also keeps it from overwriting the stored first
    // message.
    if (problem.count > (uciMode ? 1 : MaxShownProblems))
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(problem.first, sizeof problem.first, format, arguments);
    va_end(arguments);
    // After uci nothing is printed yet, because the one line sent also carries the number of
    // further problems, known only when the whole file has been read.
    if (!uciMode)
        std::fputs(problem.first, stdout);
}

// Must run once after the last notice for a problem: after uci it is what prints the stored
// message at all, while in the console it adds a line only if some were held back.
void summarise(Problem& problem, const char* one, const char* many) {
    // The number not shown, which is zero or negative when all were. With 12 problems the console
    // shows 10 and reports 2 more; after uci, 3 problems give the first message followed by "(and
    // 2 more ...)".
    const int   rest = problem.count - (uciMode ? 1 : MaxShownProblems);
    const char* what = rest == 1 ? one : many;
    // The stored message ends in a line break, which has to go before the count is added, or the
    // count would be set off from the text. The next branch needs no trimming, as printMessage
    // does it.
    if (uciMode && rest > 0)
        report("%s (and %d more %s)", withoutLineBreaks(problem.first), rest, what);
    else if (uciMode && problem.count > 0)
        report("%s", problem.first);
    else if (!uciMode && rest > 0)
        report("\n... and %d more %s\n", rest, what);
}

// The tally of one pass over a file. The two kinds of problem are counted apart, so a file full of
// unknown entries does not use up the messages for values out of range.
struct Reading {
    int     parametersRead;  // lines that named a parameter, clamped or not
    Problem unknownEntries;
    Problem rangeResets;
};

// Handles one entry of the form value;name. An unknown name is noted and skipped, and a value out
// of range is clamped and still counts as read, so one bad line does not stop the rest of the
// file.
void readPersonalityLine(const char* line, Reading& reading) {
    const char* semicolon = std::strchr(line, ';');
    if (!semicolon)
        return;                          // blank lines and comments
    const int value = readNumber(line);  // saturated to the int range before the range check

    // Spaces between the semicolon and the name are allowed; the name then runs to the next space
    // or line end.
    const char* name = semicolon + 1;
    while (*name == ' ')
        name++;
    if (std::strstr(name, "person."))
        name += 7;
    // As large as the line buffer in readPersonality. The name is a part of that line, so it fits
    // together with its terminator.
    char        key[PersonalityLineSize];
    // Stopping at a carriage return as well lets files with Windows line ends match the table.
    // Text after a space is ignored. A line with nothing after the semicolon gives an empty key,
    // which matches no row and is reported as unknown.
    std::size_t length = std::strcspn(name, " \r\n");
    std::memcpy(key, name, length);
    key[length] = '\0';

    const PersonalityRow* row = findParameter(key);
    if (!row) {
        notice(reading.unknownEntries,
               "\nERROR reading personality.  Did not understand file entry %s\n", line);
        return;
    }
    // Clamps to the nearer end of the range: bishop_score allows 275 to 375, so 400 is stored as
    // 375, 250 as 275, and 340 stays as it is.
    const int stored = value > row->maxValue   ? row->maxValue
                       : value < row->minValue ? row->minValue
                                               : value;
    if (stored != value)
        notice(reading.rangeResets,
               "\n%s was outside the allowed range of %d to %d (given at %d) and was reset to "
               "%d\n",
               row->name, row->minValue, row->maxValue, value, stored);
    // If a name occurs twice in a file the later line wins, and both add to parametersRead.
    setParameter(row->index, stored);
    reading.parametersRead++;
}

// Every parameter's current value, to put back when a new personality is refused.
struct Personality {
    // Ordered by position in the table, not by parameter index. Saving and restoring both go
    // through the row at position i, so the two must keep the same order.
    int  values[PersonalityRows];
    // The file name is saved with the values, so that after a refusal it again names the
    // personality in force.
    char file[sizeof personalityFile];
};

// The loop relies on PersonalityRows being the number of real rows, without the closing one.
// Position 35, for instance, holds futility_base, whose value is fetched by its index 120.
void savePersonality(Personality& saved) {
    for (int i = 0; i < PersonalityRows; i++)
        saved.values[i] = getParameter(PersonalityTable[i].index);
    std::memcpy(saved.file, personalityFile, sizeof saved.file);
}

// Goes through setParameter instead of writing the variables directly, so that the evaluation
// cache is invalidated along with the change.
void restorePersonality(const Personality& saved) {
    for (int i = 0; i < PersonalityRows; i++)
        setParameter(PersonalityTable[i].index, saved.values[i]);
    std::memcpy(personalityFile, saved.file, sizeof personalityFile);
}

// Defaults, then the file named by personalityFile: the number of parameters it set, -1 when
// it could not be opened. Says what it read; the caller says how it ended.
int readPersonalityFile() {
    // Done before the file is opened, so parameters the file leaves out get their defaults and not
    // the values of the previous personality. It also means that a failed open has already
    // replaced the old values, which switchPersonality has to undo.
    loadPersonalityDefaults();
    std::FILE* file = openRegularFile(personalityFile);
    if (!file)
        return -1;
    // Left without a line break so that the caller's "OK" ends the same line. The problem messages
    // begin with a line break of their own to get clear of it.
    if (!uciMode)
        std::printf("Loading Personality File %s ... ", personalityFile);
    const int read = readPersonality(file);
    std::fclose(file);
    return read;
}

}  // namespace

// An exact, case-sensitive comparison over the rows in order, returning nullptr for a name that is
// not there.
const PersonalityRow* findParameter(const char* name) {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++)
        if (std::strcmp(row->name, name) == 0)
            return row;
    return nullptr;
}

// Stores the value as given, with no range check; readPersonalityLine clamps before it calls this.
// The table lookup makes each call a linear search.
void setParameter(int index, int value) {
    int* variable = parameterVariable(index);
    if (!variable) {
        // Goes to standard error so that a front-end reading standard output is not disturbed. No
        // variable changes and the cache stays valid.
        std::fprintf(stderr, "Could Not Set Parameter %s\n", parameterName(index));
        return;
    }
    *variable = value;
    // Needed after each store, as scores cached under the old parameters would otherwise be mixed
    // with new ones.
    invalidateEvalCache();
}

// An unknown index gives 0, which is also a legal value of many parameters, so the result alone
// does not tell the two cases apart.
int getParameter(int index) {
    const int* variable = parameterVariable(index);
    return variable ? *variable : 0;
}

void loadPersonalityDefaults() {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++) {
        // A check on the table itself: a default outside its own range is reported but still
        // stored unchanged.
        if (row->defaultValue > row->maxValue || row->defaultValue < row->minValue)
            report("Strange Default Value for %s  (%d)\n", row->name, row->defaultValue);
        setParameter(row->index, row->defaultValue);
    }
}

// Reads to the end of the file and returns how many lines named a known parameter, which can be 0.
// The caller opens and closes the file and loads the defaults beforehand.
int readPersonality(std::FILE* file) {
    // Each line, its line feed included, goes into a fixed buffer; the part of an overlong line
    // beyond the buffer is dropped rather than read as a further entry.
    static Reading reading;  // its message buffers are kept off the stack
    // The object outlives the call, so counts from an earlier file must be cleared here. Being
    // shared, it also rules out two readings at the same time.
    reading = Reading{};
    char line[PersonalityLineSize];
    // c is declared outside the inner loop so that an end of file met there ends this loop too;
    // its starting value only has to differ from EOF. It is an int because a char could not tell
    // EOF from every byte value.
    for (int c = 0; c != EOF;) {
        std::size_t length = 0;
        while ((c = std::fgetc(file)) != EOF) {
            // Keeps one place free for the terminator. Once the buffer is full the inner loop goes
            // on reading to the line feed, which is how the tail of a long line gets dropped.
            if (length + 1 < sizeof line)
                line[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        // Nothing is left after a final line feed, so the reading stops here. A last line without
        // a line feed has a length above zero and is still read before the outer loop ends.
        if (length == 0 && c == EOF)
            break;
        line[length] = '\0';
        readPersonalityLine(line, reading);
    }
    summarise(reading.unknownEntries, "entry not understood", "entries not understood");
    summarise(reading.rangeResets, "value reset to its range", "values reset to their range");
    return reading.parametersRead;
}

// Failure is not fatal here: with no file, or none of its entries understood, the engine goes on
// with the defaults that readPersonalityFile has already loaded. Compare switchPersonality, which
// puts the old values back.
void loadPersonalityFile() {
    const int read = readPersonalityFile();
    if (read < 0)
        report("Could not find Personality File %s.  Continuing...\n", personalityFile);
    else if (read == 0 && uciMode)
        report("No parameter read from Personality File %s.  Continuing...", personalityFile);
    else if (read == 0)
        report("No Parameter Read.  Continuing...\n");
    else if (uciMode)
        report("Personality File %s loaded", personalityFile);
    else
        report("OK\n");
}

// Returns true if at least one parameter was read, even when other lines were unknown or clamped.
// Otherwise the earlier values and file name return, so a mistyped name does not reset the engine
// to its defaults.
bool switchPersonality(const char* name) {
    static Personality saved;
    // Has to come before the file name is overwritten and the defaults are loaded, since both are
    // part of what is saved.
    savePersonality(saved);
    // Cuts a name longer than 4095 characters. The name must not point into personalityFile
    // itself, as snprintf does not allow source and destination to overlap.
    std::snprintf(personalityFile, sizeof personalityFile, "%s", name);
    useInstalledFile(personalityFile);
    const int read = readPersonalityFile();
    if (read > 0 && uciMode)
        report("Personality File %s loaded", personalityFile);
    else if (read > 0)
        report("OK\n");
    else if (read < 0)
        report("Could not find Personality File %s.  Personality unchanged\n", personalityFile);
    else if (uciMode)
        report("No parameter read from Personality File %s.  Personality unchanged",
               personalityFile);
    else
        report("No Parameter Read.  Personality unchanged\n");
    // The messages above come before the restore because they print personalityFile, which must
    // still hold the name that was refused.
    if (read > 0)
        return true;
    restorePersonality(saved);
    return false;
}

// To be called when the side changes; any value other than White selects the skill of Black.
void selectSkill(int side) {
    currentSkill = side == White ? whiteSkill : blackSkill;
}
