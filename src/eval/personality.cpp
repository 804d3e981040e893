// The personality table, its reader and the skill levels.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "base/base.h"

// Current values start at the defaults so that code running before loadPersonalityDefaults
// (tests, tools) sees the tuned engine.
int avoid_null_mat      = 5;
int avoid_null_pieces   = 3;
int avoid_raz_num       = 4;
int back_rank_unsafe    = 5;
int backward_pawn_1     = 4;
int backward_pawn_2     = 8;
int backward_pawn_3     = 18;
int base_incr           = 15;
int bishop_enprise      = 25;
int bishop_pinned       = 10;
int bishop_score        = 325;
// Multiplied by 3 minus the squares a bishop can move to, when that count is 2 or less: 12 points
// at none, 8 at one, 4 at two.
int bishop_tight        = 4;
int bishop_trapped      = 100;
int block_pawns         = 3;
int centre_pawn_bonus   = 3;
int check_extend        = 8;
int cmthreat_extend     = 6;
int connected_rooks     = 5;
int dangerous_pp        = 30;
int defended_pawn       = 5;
// kingSafetyFor applies this once, for the first enemy queen that hits squares beside the king,
// and also caps the running score at its negative: a score of 10 becomes -4, while -3 becomes -7.
int defended_q_attack   = 4;
int delta_level         = 500;
int doubled_pawns       = 12;
int doubled_pawns_iso   = 10;
// Given in full while enemy pawns remain ahead of the rook on its file and doubled when there are
// none, so 8 or 16.
int doubled_rooks       = 8;
int draw_score          = 0;
int drive_away_long     = 4;
int drive_away_short    = 7;
int early_queen         = 8;
// Charged per unit of total material above 74, once on the queen's second row and twice further
// out. At a total of 78 that is 8 or 16 points.
int early_queen_penalty = 2;
int early_rook_penalty  = 4;
int easy_move_margin    = 200;
int eval_futility       = 150;
int extend_scale        = 3;
int extra_minor         = 150;
int game_length         = 50;
// A rook with no own pawn ahead gets this once, and again if the enemy units on the file include
// no rook or queen. A file empty of enemies adds open_file instead, so the sums are 4, 8 or 10.
int half_open_file      = 4;
int half_open_file_k    = 4;
int half_open_file_q    = 3;
int hostile_blockade    = 5;
int ignore_zugzwang     = 56;
int isolated_pawn       = 18;
int king_safety         = 8;
int king_tropism        = 4;
int knight_enprise      = 25;
int knight_pinned       = 10;
int knight_score        = 320;
int knight_trapped      = 20;
int late_queen_bonus    = 3;
int lone_queen          = 40;
int loss_scale          = 40;
int max_extend          = 4;
int max_qui             = 8;
int min_left            = 30;
int no_centre_pawns     = 6;
int no_king_threat      = 25;
int no_pawns            = 5;
int onereply_extend     = 8;
int open_file           = 6;
int open_file_k         = 2;
int open_file_q         = 4;
// Scaled by how many quarters of the board the queen reaches: -15 for none, -10 for one, -5 for
// two and 0 for three. Reaching all four earns queen_mobile instead.
int overstretched       = 12;
int pawn_block          = 2;
int pawnpush_extend     = 4;
int piece_blockade      = 4;
int pp_attacked         = 6;
int pp_storm            = 20;
int queen_7th_rank      = 14;
int queen_attack        = 3;
// Counts double once the queen also attacks a square next to the enemy king, so a rook or bishop
// backing her line is worth 10 or 20 for each line.
int queen_attack_def    = 10;
int queen_enprise       = 60;
int queen_immobile      = 5;
int queen_mobile        = 5;
int queen_occupied      = 80;
// The full amount is for a pin by a rook or bishop; a pin by the enemy queen costs half, 12. Only
// pins against the own king count for the queen.
int queen_pinned        = 24;
int queen_score         = 930;
// Subtracted in two independent cases, an own pawn right in front of a rook on its home row and
// fewer than three free squares along the rank, so one rook can lose it twice.
int queen_trapped       = 4;
int razor_harsh         = 100;
int razor_margin        = 20;
int razor_scale         = 25;
int recap_extend        = 4;
int revcheck_extend     = 2;
// Taken away while the king is not castled rather than given for castling. spoilt_castle_1 is
// added to the loss at one right or fewer and spoilt_castle_2 at none: 8, 16 or 24 points.
int reward_castle       = 8;
int rook_7th_rank       = 16;
int rook_attack         = 4;
int rook_behind_pp      = 14;
int rook_blocked        = 3;
int rook_boxed_in       = 8;
int rook_enprise        = 40;
int rook_occupied       = 50;
int rook_pinned         = 12;
int rook_score          = 500;
// initPieceTables turns this into rookTrappedTable by game stage: 30 gives 7, 15, 20, 30, 45 and
// 60. A later change does not alter that table until initPieceTables runs again.
int rook_trapped        = 30;
int shield_one          = 5;
int shield_two          = 2;
// Charged when no file of the king's shield holds an own pawn; shield_one and shield_two cover one
// and two files, and three cost nothing. Against little enemy material the count is raised by one
// first.
int shield_zero         = 8;
// Copied into sideAttackTable by initPieceTables as 24, 16, 16, 8, 0 and 0 for the six stages, so
// a new value needs that call before king safety sees it.
int side_attack         = 8;
int space_defended      = 8;
int space_won           = 4;
int spoilt_castle_1     = 8;
int spoilt_castle_2     = 8;
int two_bishops         = 15;
int undeveloped         = 10;
int unstoppable_pp      = 400;
int use_delta           = 0;
int use_eval_sc         = 1;
int use_hash            = 1;
int use_history         = 1;
int use_iid             = 1;
int use_killers         = 1;
int use_null            = 1;
int use_razoring        = 1;
int use_see             = 1;
int use_verification    = 1;
int use_window          = 1;
int v_dangerous_pp      = 150;
int window              = 29;
// The skill levels have no row in PersonalityTable, so loading defaults or a personality file
// leaves them as they are.
int  whiteSkill          = 10;
int  blackSkill          = 10;
int  currentSkill        = 10;
char personalityFile[4096] = "default.per";

// Alphabetical by name; the index selects the variable. Thirteen rows are read by no term but
// stay so that older personality files load cleanly.
const PersonalityRow PersonalityTable[PersonalityRows + 1] = {
    {"avoid_null_mat", 1, 5, 0, 20},
    {"avoid_null_pieces", 2, 3, 0, 10},
    {"avoid_raz_num", 3, 4, 3, 5},
    {"back_rank_unsafe", 4, 5, 3, 7},
    {"backward_pawn_1", 5, 4, 2, 8},
    {"backward_pawn_2", 6, 8, 4, 16},
    {"backward_pawn_3", 7, 18, 9, 36},
    {"base_incr", 8, 15, 10, 20},
    {"bishop_enprise", 9, 25, 15, 35},
    {"bishop_pinned", 10, 10, 5, 25},
    {"bishop_score", 11, 325, 275, 375},
    {"bishop_tight", 12, 4, 0, 12},
    {"bishop_trapped", 13, 100, 20, 200},
    {"block_pawns", 14, 3, 1, 5},
    {"centre_pawn_bonus", 15, 3, 1, 5},
    {"check_extend", 16, 8, 0, 8},
    {"cmthreat_extend", 17, 6, 0, 8},
    {"connected_rooks", 18, 5, 3, 8},
    {"dangerous_pp", 19, 30, 10, 90},
    {"defended_pawn", 20, 5, 2, 20},
    {"defended_q_attack", 21, 4, 2, 6},
    {"delta_level", 22, 500, 50, 10000},
    {"doubled_pawns", 23, 12, 6, 18},
    {"doubled_pawns_iso", 24, 10, 5, 15},
    {"doubled_rooks", 25, 8, 5, 15},
    {"draw_score", 26, 0, -50, 50},
    {"drive_away_long", 27, 4, 2, 6},
    {"drive_away_short", 28, 7, 3, 10},
    {"early_queen", 29, 8, 0, 20},
    {"early_queen_penalty", 30, 2, 0, 5},
    {"early_rook_penalty", 31, 4, 0, 6},
    {"easy_move_margin", 32, 200, 150, 500},
    {"eval_futility", 33, 150, 100, 10000},
    {"extend_scale", 34, 3, 1, 10},
    {"extra_minor", 35, 150, 0, 300},
    {"game_length", 36, 50, 40, 70},
    {"half_open_file", 37, 4, 2, 8},
    {"half_open_file_k", 38, 4, 0, 6},
    {"half_open_file_q", 39, 3, 0, 5},
    {"hostile_blockade", 40, 5, 3, 9},
    {"ignore_zugzwang", 41, 56, 24, 72},
    {"isolated_pawn", 42, 18, 9, 36},
    {"king_safety", 45, 8, 0, 16},
    {"king_tropism", 46, 4, 0, 10},
    {"knight_enprise", 47, 25, 15, 55},
    {"knight_pinned", 48, 10, 5, 25},
    {"knight_score", 49, 320, 270, 370},
    {"knight_trapped", 50, 20, 10, 40},
    {"late_queen_bonus", 51, 3, 0, 6},
    {"lone_queen", 52, 40, 20, 80},
    {"loss_scale", 53, 40, 25, 150},
    {"max_extend", 54, 4, 0, 20},
    {"max_qui", 55, 8, 4, 50},
    {"min_left", 56, 30, 20, 40},
    {"no_centre_pawns", 57, 6, 3, 9},
    {"no_king_threat", 58, 25, 0, 50},
    {"no_pawns", 59, 5, 0, 12},
    {"onereply_extend", 60, 8, 4, 8},
    {"open_file", 61, 6, 0, 12},
    {"open_file_k", 62, 2, 0, 4},
    {"open_file_q", 63, 4, 1, 8},
    {"overstretched", 64, 12, 5, 25},
    {"pawn_block", 65, 2, 0, 10},
    {"pawnpush_extend", 66, 4, 0, 8},
    {"piece_blockade", 67, 4, 0, 12},
    {"pp_attacked", 68, 6, 0, 20},
    {"pp_storm", 69, 20, 0, 50},
    {"queen_7th_rank", 70, 14, 7, 28},
    {"queen_attack", 71, 3, 0, 9},
    {"queen_attack_def", 72, 10, 5, 20},
    {"queen_enprise", 73, 60, 30, 90},
    {"queen_immobile", 74, 5, 0, 20},
    {"queen_mobile", 75, 5, 0, 20},
    {"queen_occupied", 76, 80, 40, 120},
    {"queen_pinned", 77, 24, 12, 48},
    {"queen_score", 78, 930, 800, 1100},
    {"queen_trapped", 79, 4, 0, 8},
    {"razor_harsh", 80, 100, 50, 200},
    {"razor_margin", 81, 20, 0, 100},
    {"razor_scale", 82, 25, 10, 50},
    {"recap_extend", 83, 4, 2, 8},
    {"revcheck_extend", 84, 2, 0, 8},
    {"reward_castle", 85, 8, 0, 16},
    {"rook_7th_rank", 86, 16, 6, 36},
    {"rook_attack", 87, 4, 0, 14},
    {"rook_behind_pp", 88, 14, 7, 28},
    {"rook_blocked", 89, 3, 0, 15},
    {"rook_boxed_in", 90, 8, 0, 100},
    {"rook_enprise", 91, 40, 10, 80},
    {"rook_occupied", 92, 50, 25, 80},
    {"rook_pinned", 93, 12, 6, 24},
    {"rook_score", 94, 500, 400, 600},
    {"rook_trapped", 95, 30, 10, 60},
    {"shield_one", 96, 5, 2, 10},
    {"shield_two", 97, 2, 1, 4},
    {"shield_zero", 98, 8, 4, 16},
    {"side_attack", 99, 8, 4, 16},
    {"space_defended", 100, 8, 0, 16},
    {"space_won", 101, 4, 0, 8},
    {"spoilt_castle_1", 102, 8, 4, 16},
    {"spoilt_castle_2", 103, 8, 4, 16},
    {"two_bishops", 104, 15, 0, 45},
    {"undeveloped", 105, 10, 5, 20},
    {"unstoppable_pp", 106, 400, 100, 600},
    {"use_delta", 107, 0, 0, 1},
    {"use_eval_sc", 108, 1, 0, 1},
    {"use_hash", 109, 1, 0, 1},
    {"use_history", 110, 1, 0, 1},
    {"use_iid", 111, 1, 0, 1},
    {"use_killers", 112, 1, 0, 1},
    {"use_null", 113, 1, 0, 1},
    {"use_razoring", 114, 1, 0, 1},
    {"use_see", 115, 1, 0, 1},
    {"use_verification", 116, 1, 0, 1},
    {"use_window", 117, 1, 0, 1},
    {"v_dangerous_pp", 118, 150, 75, 300},
    {"window", 119, 29, 10, 80},
    {nullptr, 0, 0, 0, 0},
};

namespace {

// Ties the index of a table row to the global it controls. PersonalityTable holds no pointer, so
// an index must appear in both arrays for its parameter to be settable.
struct ParameterSlot {
    int  index;
    int* variable;
};

// The indexes skip 43 and 44, so an index is not a position in this array: index 45 sits in the
// 43rd slot. A new parameter needs its global, a table row and a slot here.
const ParameterSlot parameterSlots[PersonalityRows] = {
    {1, &avoid_null_mat},      {2, &avoid_null_pieces}, {3, &avoid_raz_num},
    {4, &back_rank_unsafe},    {5, &backward_pawn_1},   {6, &backward_pawn_2},
    {7, &backward_pawn_3},     {8, &base_incr},         {9, &bishop_enprise},
    {10, &bishop_pinned},      {11, &bishop_score},     {12, &bishop_tight},
    {13, &bishop_trapped},     {14, &block_pawns},      {15, &centre_pawn_bonus},
    {16, &check_extend},       {17, &cmthreat_extend},  {18, &connected_rooks},
    {19, &dangerous_pp},       {20, &defended_pawn},    {21, &defended_q_attack},
    {22, &delta_level},        {23, &doubled_pawns},    {24, &doubled_pawns_iso},
    {25, &doubled_rooks},      {26, &draw_score},       {27, &drive_away_long},
    {28, &drive_away_short},   {29, &early_queen},      {30, &early_queen_penalty},
    {31, &early_rook_penalty}, {32, &easy_move_margin}, {33, &eval_futility},
    {34, &extend_scale},       {35, &extra_minor},      {36, &game_length},
    {37, &half_open_file},     {38, &half_open_file_k}, {39, &half_open_file_q},
    {40, &hostile_blockade},   {41, &ignore_zugzwang},  {42, &isolated_pawn},
    {45, &king_safety},        {46, &king_tropism},     {47, &knight_enprise},
    {48, &knight_pinned},      {49, &knight_score},     {50, &knight_trapped},
    {51, &late_queen_bonus},   {52, &lone_queen},       {53, &loss_scale},
    {54, &max_extend},         {55, &max_qui},          {56, &min_left},
    {57, &no_centre_pawns},    {58, &no_king_threat},   {59, &no_pawns},
    {60, &onereply_extend},    {61, &open_file},        {62, &open_file_k},
    {63, &open_file_q},        {64, &overstretched},    {65, &pawn_block},
    {66, &pawnpush_extend},    {67, &piece_blockade},   {68, &pp_attacked},
    {69, &pp_storm},           {70, &queen_7th_rank},   {71, &queen_attack},
    {72, &queen_attack_def},   {73, &queen_enprise},    {74, &queen_immobile},
    {75, &queen_mobile},       {76, &queen_occupied},   {77, &queen_pinned},
    {78, &queen_score},        {79, &queen_trapped},    {80, &razor_harsh},
    {81, &razor_margin},       {82, &razor_scale},      {83, &recap_extend},
    {84, &revcheck_extend},    {85, &reward_castle},    {86, &rook_7th_rank},
    {87, &rook_attack},        {88, &rook_behind_pp},   {89, &rook_blocked},
    {90, &rook_boxed_in},      {91, &rook_enprise},     {92, &rook_occupied},
    {93, &rook_pinned},        {94, &rook_score},       {95, &rook_trapped},
    {96, &shield_one},         {97, &shield_two},       {98, &shield_zero},
    {99, &side_attack},        {100, &space_defended},  {101, &space_won},
    {102, &spoilt_castle_1},   {103, &spoilt_castle_2}, {104, &two_bishops},
    {105, &undeveloped},       {106, &unstoppable_pp},  {107, &use_delta},
    {108, &use_eval_sc},       {109, &use_hash},        {110, &use_history},
    {111, &use_iid},           {112, &use_killers},     {113, &use_null},
    {114, &use_razoring},      {115, &use_see},         {116, &use_verification},
    {117, &use_window},        {118, &v_dangerous_pp},  {119, &window},
};

// Searches by index value because of the gap in the numbering; 43, for example, matches no slot
// and yields nullptr, which callers must test.
int* parameterVariable(int index) {
    for (const ParameterSlot& slot : parameterSlots)
        if (slot.index == index)
            return slot.variable;
    return nullptr;
}

const char* parameterName(int index) {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++)
        if (row->index == index)
            return row->name;
    // An empty string instead of nullptr lets setParameter pass the result straight to %s, even
    // for an index with no row.
    return "";
}

// The leading decimal number of a line, clamped to 32 bits before any range check.
int readValue(const char* line) {
    // Parsing stops at the first character that is not part of the number, so the semicolon ends
    // it. Text without digits gives 0, and a number too big for long long comes back as its
    // nearest limit.
    const long long value = std::strtoll(line, nullptr, 10);
    // Without this clamp the narrowing cast could turn a huge entry into a plausible one:
    // 4294967306 would typically wrap to 10 and pass the range check.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Handles one entry of the form value;name. For "200;window" the value 200 exceeds the maximum of
// 80, so a message is printed and 80 is stored. The line must fit in PersonalityLineSize with its
// terminator, because the key buffer has that size.
void readPersonalityLine(const char* line) {
    const char* semicolon = std::strchr(line, ';');
    if (!semicolon)
        return;  // blank lines and comments
    const int value = readValue(line);

    const char* name = semicolon + 1;
    while (*name == ' ')
        name++;
    if (std::strstr(name, "person."))
        name += 7;
    char        key[PersonalityLineSize];
    // The name ends at the first space, carriage return or line feed, so files with either line
    // ending work and text after the name is ignored.
    std::size_t length = std::strcspn(name, " \r\n");
    std::memcpy(key, name, length);
    key[length] = '\0';

    // The match is exact and case-sensitive. An empty name, as in "5;", finds no row and is
    // reported like any unknown one.
    const PersonalityRow* row = findParameter(key);
    if (!row) {
        std::printf("\nERROR reading personality.  Did not understand file entry %s\n", line);
        // Only this entry is lost; readPersonality carries on with the next line.
        return;
    }
    int stored = value;
    if (stored > row->maxValue) {
        // Printed before stored is overwritten, so the message still shows the value given in the
        // file.
        std::printf(
            "\n%s was outside the allowed range of %d to %d (given at %d) and was reset to %d\n",
            row->name, row->minValue, row->maxValue, stored, row->maxValue);
        stored = row->maxValue;
    }
    if (stored < row->minValue) {
        std::printf(
            "\n%s was outside the allowed range of %d to %d (given at %d) and was reset to %d\n",
            row->name, row->minValue, row->maxValue, stored, row->minValue);
        stored = row->minValue;
    }
    setParameter(row->index, stored);
}

}  // namespace

// Returns a pointer into the static table, so the caller must not free it. The scan stops at the
// closing row, whose name is nullptr.
const PersonalityRow* findParameter(const char* name) {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++)
        if (std::strcmp(row->name, name) == 0)
            return row;
    return nullptr;
}

// Stores the value without a range check; readPersonalityLine clamps before calling, and any other
// caller has to respect the row's limits itself. An unknown index changes nothing and is reported
// on stderr.
void setParameter(int index, int value) {
    int* variable = parameterVariable(index);
    if (!variable) {
        std::fprintf(stderr, "Could Not Set Parameter %s\n", parameterName(index));
        return;
    }
    *variable = value;
}

int getParameter(int index) {
    const int* variable = parameterVariable(index);
    // 0 is also a legal value, for instance for use_delta, so callers cannot tell an unknown index
    // from a parameter set to 0.
    return variable ? *variable : 0;
}

// Sets each parameter that has a table row back to its default, undoing earlier files and
// setParameter calls.
void loadPersonalityDefaults() {
    for (const PersonalityRow* row = PersonalityTable; row->name; row++) {
        // Checks the table itself, not user input: the message is only a notice, and the default
        // is stored all the same.
        if (row->defaultValue > row->maxValue || row->defaultValue < row->minValue)
            std::printf("Strange Default Value for %s  (%d)\n", row->name, row->defaultValue);
        setParameter(row->index, row->defaultValue);
    }
}

// Reads from the current position to the end and leaves the file open for the caller to close. If
// a name occurs twice, the later entry wins.
void readPersonality(std::FILE* file) {
    // Each line, its line feed included, goes into a fixed buffer; the part of an overlong line
    // beyond the buffer is dropped rather than read as a further entry.
    char line[PersonalityLineSize];
    for (;;) {
        std::size_t length = 0;
        // An int rather than a char, so that EOF stays distinct from each byte value.
        int         c      = 0;
        while ((c = std::fgetc(file)) != EOF) {
            // Keeps one byte free for the terminator. Once the buffer is full the loop still
            // consumes characters up to the line feed, so the next pass starts on a real new line.
            if (length + 1 < sizeof line)
                line[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        // Nothing read before the end means there is no further line. A last line without a line
        // feed has a length above 0, so it is still handled and the check after the call ends the
        // loop.
        if (length == 0 && c == EOF)
            return;
        line[length] = '\0';
        readPersonalityLine(line);
        if (c == EOF)
            return;
    }
}

void loadPersonalityFile() {
    // Must come before the file is read: parameters the file does not mention then hold their
    // defaults instead of values from an earlier personality, and a file that cannot be opened
    // leaves a complete default set.
    loadPersonalityDefaults();
    std::FILE* file = openRegularFile(personalityFile);
    if (!file) {
        std::printf("Could not find Personality File %s.  Continuing...\n", personalityFile);
        return;
    }
    // Ends without a line feed so that OK can follow on the same line; the messages for bad
    // entries start with their own line feed.
    std::printf("Loading Personality File %s ... ", personalityFile);
    readPersonality(file);
    std::fclose(file);
    std::printf("OK\n");
}

// Copies the level, so a later change to whiteSkill or blackSkill takes effect here only at the
// next call. Any side other than White selects Black's level.
void selectSkill(int side) {
    currentSkill = side == White ? whiteSkill : blackSkill;
}
