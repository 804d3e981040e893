// The personality table, the file reader with its messages, and the skill levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "files/signature.h"
#include "shell/shell.h"
#include "support/test_support.h"

namespace {

// One file per test process: ctest runs the tests of this file in parallel processes.
std::string personalityPath() {
    // The path stays the same within one process, so a second write replaces the first file. A
    // test that needs several files at once adds a suffix to it, as the switch test does with "2"
    // and "3".
    return testing::TempDir() + "tarsier_personality_" + std::to_string(getpid()) + ".per";
}

// Binary mode and the explicit size carry carriage returns and NUL bytes to the disk unchanged,
// which the line-ending and NUL cases depend on. The path is returned so that a call can
// initialise the caller's variable.
std::string writeFile(const std::string& path, const std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    return path;
}

// Loads the text as the personality file and answers what was printed.
std::string loadText(const std::string& content) {
    // Writing comes before the capture, and the file name is put back after it. The loaded values
    // are left in personality, so callers check the returned text first and then the members.
    const std::string path = writeFile(personalityPath(), content);
    // The loader takes its file name from this global array, not from an argument, so the name has
    // to be in place before the call.
    std::snprintf(personalityFile, sizeof personalityFile, "%s", path.c_str());
    testing::internal::CaptureStdout();
    loadPersonalityFile();
    std::string out = testing::internal::GetCapturedStdout();
    // Later tests in the same process expect the usual name here, not the temporary path.
    std::snprintf(personalityFile, sizeof personalityFile, "default.per");
    return out;
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; i++)
        all += text;
    return all;
}

// Builds the console form of the expected output. The messages in body bring their own leading
// line feed, which breaks them off from the "... " of the header, while a load without messages
// stays on one line.
std::string loaded(const std::string& path, const std::string& body,
                   const std::string& ending = "OK\n") {
    return "Loading Personality File " + path + " ... " + body + ending;
}

// Adds nothing to EvalTest; it gives these tests a suite name of their own on the same set-up.
class PersonalityTest : public EvalTest {};

}  // namespace

TEST_F(PersonalityTest, TableHoldsTheUnreadRowsAndSaneDefaults) {
    // The names no term reads are still accepted.
    for (const char* name :
         {"back_rank_unsafe", "bishop_enprise", "extend_scale", "knight_enprise", "no_king_threat",
          "pp_attacked", "pp_storm", "queen_enprise", "queen_occupied", "rook_enprise",
          "rook_occupied", "use_verification", "v_dangerous_pp"})
        EXPECT_NE(findParameter(name), nullptr) << name;

    // Setting the defaults must be silent, because any text here would also end up in the output
    // that the loader tests compare exactly.
    testing::internal::CaptureStdout();
    loadPersonalityDefaults();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(personality.queen_score, 930);
    // The value 29 serves the other tests as the mark of a window that no file has set.
    EXPECT_EQ(personality.window, 29);
}

// Runs one-line files through loadText and checks both the text and one member. A value outside
// its range still counts as read, so it ends in "OK"; a line with an unknown name or without a
// semicolon does not.
TEST_F(PersonalityTest, FileLinesSetValuesWithTheirMessages) {
    const std::string path = personalityPath();
    const char*       none = "No Parameter Read.  Continuing...\n";  // in place of "OK"
    struct Case {
        const char* line;
        const char* message;
        int*        variable;
        int         expected;
        const char* ending = "OK\n";
    };
    // The number is read leniently: "abc" gives 0, which is then raised to the minimum of 10, and
    // digits too large for an int stop at 2147483647 or -2147483648 before the range is applied.
    // Names are matched by case, so ISOLATED_PAWN is unknown, while the "person." prefix may be
    // left out, as in "-100;draw_score".
    const Case cases[] = {
        {"500 ; person.delta_level\n", "", &personality.delta_level, 500},
        {"99999 ; person.delta_level\n",
         "\ndelta_level was outside the allowed range of 50 to 10000 (given at 99999) and was "
         "reset to 10000\n",
         &personality.delta_level, 10000},
        {"-100;draw_score\n",
         "\ndraw_score was outside the allowed range of -50 to 50 (given at -100) and was reset to "
         "-50\n",
         &personality.draw_score, -50},
        {"5;ISOLATED_PAWN\n",
         "\nERROR reading personality.  Did not understand file entry 5;ISOLATED_PAWN\n\n",
         &personality.isolated_pawn, 18, none},
        {"abc ; person.window\n",
         "\nwindow was outside the allowed range of 10 to 80 (given at 0) and was reset to 10\n",
         &personality.window, 10},
        {"7 ;     person.shield_one\n", "", &personality.shield_one, 7},
        {"  +12;person.king_safety\r\n", "", &personality.king_safety, 12},
        {"99999999999999999999;person.rook_score\n",
         "\nrook_score was outside the allowed range of 400 to 600 (given at 2147483647) and was "
         "reset to 600\n",
         &personality.rook_score, 600},
        {"-99999999999;person.rook_score\n",
         "\nrook_score was outside the allowed range of 400 to 600 (given at -2147483648) and was "
         "reset to 400\n",
         &personality.rook_score, 400},
        {"9 person.window\n", "", &personality.window, 29, none},  // no ';': skipped
        {"\n", "", &personality.window, 29, none},                 // blank line
        {"13;person.window", "", &personality.window, 13},         // last line without a line feed
        // The prefix moves the name start on by its length wherever it stands.
        {"20 ; bad person.window\n",
         "\nERROR reading personality.  Did not understand file entry 20 ; bad person.window\n\n",
         &personality.window, 29, none},
    };
    // The order of the cases matters little, because a load starts from the defaults: the "abc"
    // case leaves window at 10, yet "9 person.window" later expects 29.
    for (const Case& c : cases) {
        EXPECT_EQ(loadText(c.line), loaded(path, c.message, c.ending)) << c.line;
        EXPECT_EQ(*c.variable, c.expected) << c.line;
    }

    // A later line overrides an earlier one; the rest keep their defaults.
    loadText("40;person.window\n41;person.window\n");
    EXPECT_EQ(personality.window, 41);
    // An earlier case loaded 7 into shield_one, so 5 also shows that values from a previous file
    // do not linger.
    EXPECT_EQ(personality.shield_one, 5);
}

TEST_F(PersonalityTest, HostileFilesReadNothingOutsideTheLine) {
    // An overlong line is read as its first part and its tail is not taken as a new entry.
    const std::string longLine =
        "30;person.window" + std::string(5000, ' ') + "\n25;person.shield_one\n";
    // The first 20 characters are the entry "30;person.window" (16) and four spaces. The 5000 x's
    // make the line overlong, and ";person.open_file" sits in its tail. The remaining 4996 spaces
    // form a second long line without a semicolon, followed by the shield_one entry.
    loadText(longLine.substr(0, 20) + std::string(5000, 'x') + ";person.open_file\n" +
             longLine.substr(20));
    // Had the tail been read as an entry of its own, it would have named open_file and changed
    // this value.
    EXPECT_EQ(personality.open_file, 6);
    // The expression comes to 10: the entry after the long lines is found, and its 25 is cut to
    // the row's maximum.
    EXPECT_EQ(personality.shield_one, 25 > 10 ? 10 : 25);

    // NUL bytes end the text of their line; the next line is read normally.
    std::string nul = "12;person.window";
    // The NUL is appended as a character because a string built from a literal would end at it.
    // What follows it still belongs to the first line, so the shield_one text there must have no
    // effect.
    nul += '\0';
    nul += "garbage;person.shield_one\n3;person.shield_two\n";
    loadText(nul);
    EXPECT_EQ(personality.window, 12);
    EXPECT_EQ(personality.shield_one, 5);
    EXPECT_EQ(personality.shield_two, 3);
}

TEST_F(PersonalityTest, NoRegularFileKeepsDefaultsAndShippedFileLoadsCleanly) {
    const NonRegularFiles others("default.per");
    // Without this check a shorter list would let the loop below pass while testing less.
    ASSERT_EQ(others.paths.size(), 4u);
    std::vector<std::string> names = {"no-such-file.per"};
    names.insert(names.end(), others.paths.begin(), others.paths.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::snprintf(personalityFile, sizeof personalityFile, "%s", name.c_str());
        // 70 is within the range but is not the default, so finding 29 afterwards proves that a
        // failed load put the defaults back rather than leaving the values alone.
        personality.window = 70;
        testing::internal::CaptureStdout();
        loadPersonalityFile();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not find Personality File " + name + ".  Continuing...\n");
        EXPECT_EQ(personality.window, 29);
        if (HasFailure())
            break;
    }

    const std::string shipped = std::string(TARSIER_SOURCE_DIR) + "/data/default.per";
    std::snprintf(personalityFile, sizeof personalityFile, "%s", shipped.c_str());
    testing::internal::CaptureStdout();
    loadPersonalityFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading Personality File " + shipped + " ... OK\n");
    std::snprintf(personalityFile, sizeof personalityFile, "default.per");

    // Every row is in the shipped file at its default.
    const std::string text = readTextFile(shipped);
    // The closing line feed in the search text keeps a name from matching a longer name that
    // begins with it.
    for (const PersonalityRow& row : PersonalityTable)
        EXPECT_NE(text.find(std::to_string(defaultOf(row)) + ";person." + row.name + "\n"),
                  std::string::npos)
            << row.name;
}

// A junk file used to print one message per row (a front-end's log got millions of lines, and
// after uci they were not UCI); a text without a row said "OK".
TEST_F(PersonalityTest, MessagesAreBoundedAndInUciFormAfterUci) {
    const std::string path = personalityPath();
    std::string       junk;
    // The running number makes the lines distinguishable, so the flood cases can tell that the
    // messages shown are for the first lines.
    for (int i = 0; i < 100000; i++)
        junk += std::to_string(i) + ";no_such_parameter\n";
    const std::string unknown =
        "\nERROR reading personality.  Did not understand file entry 7;nothing\n\n";
    std::string tenUnknown;
    for (int i = 0; i < 10; i++)
        tenUnknown += unknown;
    const std::string range =
        "window was outside the allowed range of 10 to 80 (given at 99) and was reset to 80";
    const std::string uciLoaded = "info string Personality File " + path + " loaded\n";
    // On the console ten messages of a kind are printed and the rest counted: 12 unknown entries
    // and 13 values out of range give ten of each, then "2 more" and "3 more". After uci one is
    // printed: the junk and "7;nothing" make 100001 unknown entries, so the line ends with 100000
    // more.
    const struct {
        const char* what;
        int         uci;
        std::string content;
        std::string expected;
        int         window;
    } cases[] = {
        {"the console's own texts up to the cap", 0, repeat("7;nothing\n", 10) + "40;window\n",
         loaded(path, tenUnknown), 40},
        {"one more is counted", 0, repeat("7;nothing\n", 11) + "40;window\n",
         loaded(path, tenUnknown + "\n... and 1 more entry not understood\n"), 40},
        {"each kind has its own cap", 0, repeat("7;nothing\n", 12) + repeat("99;window\n", 13),
         loaded(path, tenUnknown + repeat("\n" + range + "\n", 10) +
                          "\n... and 2 more entries not understood\n"
                          "\n... and 3 more values reset to their range\n"),
         80},
        {"a flood of junk", 0, junk + "40;window\n",
         loaded(path,
                [&] {
                    std::string first;
                    for (int i = 0; i < 10; i++)
                        first += "\nERROR reading personality.  Did not understand file entry " +
                                 std::to_string(i) + ";no_such_parameter\n\n";
                    return first;
                }() +
                    "\n... and 99990 more entries not understood\n"),
         40},
        {"a text without a row", 0, "root:x:0:0:root:/root:/bin/bash\n\n",
         loaded(path, "", "No Parameter Read.  Continuing...\n"), 29},
        {"UCI: one line a kind, the rest counted", 1, junk + "99;window\n7;nothing\n",
         "info string ERROR reading personality.  Did not understand file entry "
         "0;no_such_parameter (and 100000 more entries not understood)\ninfo string " +
             range + "\n" + uciLoaded,
         80},
        {"UCI: a line's own line breaks are not sent", 1, "7;nothing\r\n40;window\r\n",
         "info string ERROR reading personality.  Did not understand file entry 7;nothing\n" +
             uciLoaded,
         40},
        {"UCI: nor a carriage return inside it", 1, "7;not\rhing\n40;window\n",
         "info string ERROR reading personality.  Did not understand file entry 7;not hing\n" +
             uciLoaded,
         40},
        {"UCI: a text without a row", 1, "root:x:0:0:root:/root:/bin/bash\n",
         "info string No parameter read from Personality File " + path + ".  Continuing...\n", 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uciMode               = c.uci;
        const std::string out = loadText(c.content);
        // The mode is global, so it is reset before the next case or test can see it.
        uciMode               = 0;
        EXPECT_EQ(out, c.expected);
        // The cap limits the messages and not the reading: after 100000 junk lines the final
        // "40;window" still takes effect.
        EXPECT_EQ(personality.window, c.window);
    }
    uciMode = 1;
    std::snprintf(personalityFile, sizeof personalityFile, "no-such-file.per");
    testing::internal::CaptureStdout();
    loadPersonalityFile();
    uciMode = 0;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "info string Could not find Personality File no-such-file.per.  Continuing...\n");
    std::snprintf(personalityFile, sizeof personalityFile, "default.per");
}

// A personality chosen while the engine runs used to fall back to the defaults when its file
// could not be read, losing the one in force.
TEST_F(PersonalityTest, ASwitchRefusedKeepsThePersonalityInForce) {
    const std::string     inForce = writeFile(personalityPath(), "40;person.window\n");
    const std::string     other   = writeFile(personalityPath() + "2", "12;person.window\n");
    const std::string     text    = writeFile(personalityPath() + "3", "no parameter here\n");
    // These paths exist but are not regular files, so a refusal here differs from that of a
    // missing name even though the message is the same.
    const NonRegularFiles devices("other.per");
    const struct {
        std::string name;
        std::string message;  // after "info string "
        bool        switched;
    } cases[] = {
        {other, "Personality File " + other + " loaded", true},
        {"no-such-file.per",
         "Could not find Personality File no-such-file.per.  Personality unchanged", false},
        {"/dev/null", "Could not find Personality File /dev/null.  Personality unchanged", false},
        {devices.paths[0],
         "Could not find Personality File " + devices.paths[0] + ".  Personality unchanged", false},
        {text, "No parameter read from Personality File " + text + ".  Personality unchanged",
         false},
    };
    uciMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        // Puts the same personality in force before a switch is tried, with window 40 and
        // shield_one at its default of 5, so that one case does not depend on the last.
        ASSERT_TRUE(switchPersonality(inForce.c_str()));
        personality.shield_one =
            9;  // set by hand after the load: kept as it is when the switch is refused
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(switchPersonality(c.name.c_str()), c.switched);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string " + c.message + "\n");
        EXPECT_EQ(personality.window, c.switched ? 12 : 40);
        // The 9 tells an untouched personality from one that was reloaded: reading the old file
        // again would also give window 40, but would set shield_one back to 5.
        EXPECT_EQ(personality.shield_one, c.switched ? 5 : 9);
        // The name has to follow the values; after a refusal it still names the file in force.
        EXPECT_EQ(std::string(personalityFile), c.switched ? other : inForce);
    }
    uciMode = 0;
    std::remove(other.c_str());
    std::remove(text.c_str());
    loadPersonalityDefaults();
    std::snprintf(personalityFile, sizeof personalityFile, "default.per");
}

TEST_F(PersonalityTest, EveryRowOwnsItsMember) {
    // Each row reaches its own member and no other: a value unique to each row, set through
    // the row, is read back from every row's member.
    for (int i = 0; i < PersonalityRows; i++)
        setParameter(PersonalityTable[i], 1000 + i);
    // Reading back waits until the last row is set. If two rows shared a member, the later write
    // would replace the earlier value and the earlier row would fail here. The values also exceed
    // ranges such as window's 10 to 80, so setParameter must store them unclamped.
    for (int i = 0; i < PersonalityRows; i++)
        EXPECT_EQ(personality.*PersonalityTable[i].member, 1000 + i) << PersonalityTable[i].name;
    EXPECT_EQ(getParameter(*findParameter("king_safety")), personality.king_safety);
    // Row 0 and the last row are pinned by name, so moving either end of the table fails here.
    EXPECT_EQ(personality.avoid_null_mat, 1000);
    EXPECT_EQ(personality.window, 1000 + PersonalityRows - 1);  // the last row
    loadPersonalityDefaults();
    for (const PersonalityRow& row : PersonalityTable)
        EXPECT_EQ(getParameter(row), defaultOf(row)) << row.name;
}

// The shipped personalities besides the default: each loads without a word of complaint (a
// comment holding a semicolon reads as an entry), sets every row once within its range, and
// searches differently from the defaults.
TEST_F(PersonalityTest, ShippedFilesLoadCleanlyInRangeAndChangeTheSearch) {
    // Taken before a shipped file is loaded, as the baseline for both comparisons below.
    const SignatureResult reference = runSignature(nullptr);  // the defaults
    for (const char* name : {"tuned.per", "strong.per"}) {
        const std::string file = std::string(TARSIER_SOURCE_DIR) + "/data/" + name;
        std::snprintf(personalityFile, sizeof personalityFile, "%s", file.c_str());
        testing::internal::CaptureStdout();
        loadPersonalityFile();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Loading Personality File " + file + " ... OK\n");
        std::snprintf(personalityFile, sizeof personalityFile, "default.per");

        // Every row once, within its range, and the value loaded is the value written.
        int rows = 0;
        for (const std::string& line : readLines(file)) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t at = line.find(";person.");
            // The checks that guard a later step are ASSERTs: a missing separator would spoil the
            // substr calls, and a null row would be dereferenced.
            ASSERT_NE(at, std::string::npos) << line;
            // The separator ";person." has 8 characters. In "40;person.window" it is found at 2,
            // so the name starts at 10 and the number is the first two characters.
            const PersonalityRow* row = findParameter(line.substr(at + 8).c_str());
            ASSERT_NE(row, nullptr) << line;
            const int value = std::stoi(line.substr(0, at));
            EXPECT_GE(value, row->minValue) << line;
            EXPECT_LE(value, row->maxValue) << line;
            // The loader and this loop parse the file separately, so a value that the loader
            // misread or reset shows up as a difference.
            EXPECT_EQ(getParameter(*row), value) << line;
            rows++;
        }
        EXPECT_EQ(rows, PersonalityRows) << name;

        // Loading changes the personality values, but initEval builds tables from them, such as
        // the space tables, so it runs again before the search and once more after the defaults
        // return.
        initEval();
        initCaptureValues();
        const SignatureResult loaded = runSignature(nullptr);
        EXPECT_NE(loaded.checksum, reference.checksum) << name;
        EXPECT_NE(loaded.nodes, reference.nodes) << name;
        loadPersonalityDefaults();
        initEval();
        initCaptureValues();
    }
}

TEST_F(PersonalityTest, SkillFollowsTheSideAndAddsBoundedNoise) {
    whiteSkill = 3;
    blackSkill = 8;
    selectSkill(Black);
    EXPECT_EQ(currentSkill, 8);
    selectSkill(White);
    EXPECT_EQ(currentSkill, 3);

    Board board     = positionFrom("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
    // Skill 10 adds no noise, which the repeated call confirms, so this score is the centre for
    // the bounds below. The widest window keeps the lazy exits from answering instead.
    currentSkill    = 10;
    const int exact = evaluate(board, -32767, 32767);
    EXPECT_EQ(evaluate(board, -32767, 32767), exact);
    for (int skill = 1; skill <= 9; skill++) {
        currentSkill = skill;
        int low = exact, high = exact;
        for (int i = 0; i < 400; i++) {
            const int score = evaluate(board, -32767, 32767);
            low             = std::min(low, score);
            high            = std::max(high, score);
        }
        // The noise is at most 20 - 2 * skill either way: 18 at skill 1 and 2 at skill 9. At 10 it
        // would be 0, and the check that high exceeds low would fail, which is why the loop stops
        // at 9.
        EXPECT_GE(low, exact - (20 - 2 * skill)) << skill;
        EXPECT_LE(high, exact + (20 - 2 * skill)) << skill;
        EXPECT_GT(high, low) << skill;
    }
    // No noise on the early exits.
    currentSkill = 1;
    // A lone knight cannot win, so evaluate returns the draw score, 0 by default, before noise is
    // added. Fifty calls at the noisiest level tested would reveal it.
    Board drawn  = positionFrom("8/8/3k4/8/8/3KN3/8/8 w - -");
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(evaluate(drawn, -32767, 32767), 0);
    whiteSkill = blackSkill = 10;
}
