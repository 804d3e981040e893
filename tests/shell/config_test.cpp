// The configuration file, the environment and the command line, read into the settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

// Checks how text from each source ends up in the global settings: each test puts the globals in a
// known state, feeds one source in, and compares the globals and often the printed text. File
// tests work in a scratch directory because the configuration is found through the current
// directory, while the command line tests build an argv by hand. Reading and clamping are separate
// steps, so a value out of range can be seen in the globals until clampSettings runs. As the
// globals outlive each test, they are put back at the end.
struct Settings {
    int         hash, resign, whiteSkill, blackSkill;
    std::string book, person, tablebases;
};

// Readers store only what they find, so a case must start from here or it would see values left by
// the one before. The thread count is not among these settings, and its test handles it
// separately.
void setDefaults() {
    std::snprintf(bookFile, PathSize, "book.dat");
    std::snprintf(personalityFile, PathSize, "default.per");
    std::snprintf(tablebaseDir, PathSize, "TB");
    std::snprintf(epdTestFile, PathSize, "%s", "");
    epdTestSeconds = 5;
    hashSizeLog2   = 14;
    whiteSkill = blackSkill = 10;
    resignEnabled           = 1;
}

// The order follows the members of Settings. The name buffers are copied into strings, so the
// result does not change when the globals are written again.
Settings current() {
    return {hashSizeLog2, resignEnabled,   whiteSkill,  blackSkill,
            bookFile,     personalityFile, tablebaseDir};
}

// Runs readConfigFile in a scratch directory holding the given tarsier.cfg.
class ConfigFile : public ::testing::Test {
   protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tarsier-config-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The old directory is noted before leaving it, since TearDown has to go back there.
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setDefaults();
    }
    void TearDown() override {
        // The order matters: the file is removed by its relative name while still inside the
        // directory, and rmdir works only on an empty directory.
        std::remove("tarsier.cfg");
        EXPECT_EQ(chdir(oldDir), 0);
        rmdir(dir.c_str());
        setDefaults();
    }
    // Reading must be silent, even for malformed text. The file is written in binary mode so that
    // the reader gets the bytes exactly as the case gives them.
    static void read(const std::string& text) {
        FILE* file = std::fopen("tarsier.cfg", "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        testing::internal::CaptureStdout();
        readConfigFile();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    std::string dir;
    char        oldDir[PathSize];
};

struct ConfigCase {
    const char* text;
    Settings    expected;
};

// Expected when a file stores nothing. The values must agree with setDefaults and with the
// built-in values that readConfigFile itself starts from.
const Settings defaults = {14, 1, 10, 10, "book.dat", "default.per", "TB"};

// For cases that change numbers only; the three names keep their defaults.
Settings with(int hash, int resign, int white, int black) {
    return {hash, resign, white, black, "book.dat", "default.per", "TB"};
}

TEST_F(ConfigFile, ReadsKeysAsACharacterStream) {
    // Reading does not clamp, so WSKILL -3 is stored as -3, and a number too large for int stops
    // at 2147483647. A key without a usable value keeps the old setting, as "HASH x" leaves 14,
    // and when a key is repeated the last one counts.
    const ConfigCase cases[] = {
        {"", defaults},
        {"# HASH 3\n#RESIGN OFF\n   # WSKILL 2", defaults},
        {"RESIGN OFF\n", with(14, 0, 10, 10)},
        {"RESIGN ON\n", with(14, 1, 10, 10)},
        {"RESIGN OFF RESIGN ON", with(14, 1, 10, 10)},
        {"RESIGNOX", with(14, 0, 10, 10)},  // any letter but N after the O clears it
        {"RESIGN O", defaults},             // end of file where the letter belongs
        {"HASH 16\nWSKILL 10\nBSKILL 8\n", with(16, 1, 10, 8)},
        {"xxHASH 16 yyWSKILL 4zz", with(16, 1, 4, 10)},  // keys mid-line
        {"HASH\n\n  9\n", with(9, 1, 10, 10)},           // white space runs over lines
        {"HASH x\nWSKILL -3\nBSKILL +7", with(14, 1, -3, 7)},
        {"HASHWSKILL 5", with(14, 1, 5, 10)},  // the failed number leaves W to start a key
        {"HAS 5 BSKIL 4 hash 3", defaults},    // incomplete and lower-case keys store nothing
        {"HASH 99999999999", with(2147483647, 1, 10, 10)},
        {"OPBOOK my.dat PERSON\tp.per\nTBLOC /usr/share/tb",
         {14, 1, 10, 10, "my.dat", "p.per", "/usr/share/tb"}},
        {"OPBOOK\n", defaults},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.text);
        setDefaults();
        read(c.text);
        const Settings got = current();
        EXPECT_EQ(got.hash, c.expected.hash);
        EXPECT_EQ(got.resign, c.expected.resign);
        EXPECT_EQ(got.whiteSkill, c.expected.whiteSkill);
        EXPECT_EQ(got.blackSkill, c.expected.blackSkill);
        EXPECT_EQ(got.book, c.expected.book);
        EXPECT_EQ(got.person, c.expected.person);
        EXPECT_EQ(got.tablebases, c.expected.tablebases);
    }
}

// THREADS shares its letter with TBLOC; out of range it is brought back by the clamp, as at
// start-up.
TEST_F(ConfigFile, ThreadsKeyIsReadAndClamped) {
    // The limit is asked for at run time, so the cases follow it. If it were 8, "THREADS 9" would
    // be read as 9 and then clamped to 8 with a message.
    const int most = maxSearchThreads();
    const struct {
        std::string text;
        int         read, clamped;
        std::string said;
    } cases[] = {
        {"THREADS 1\n", 1, 1, ""},
        {"TBLOC /tb THREADS " + std::to_string(most) + "\n", most, most, ""},
        {"THREADS 0\n", 0, 1,
         "THREADS was outside the allowed range of 1 to " + std::to_string(most) +
             " (given at 0) and was reset to 1\n"},
        {"THREADS " + std::to_string(most + 1), most + 1, most,
         "THREADS was outside the allowed range of 1 to " + std::to_string(most) + " (given at " +
             std::to_string(most + 1) + ") and was reset to " + std::to_string(most) + "\n"},
        {"THREADS x", 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A value other than the built-in 1 shows that the reader resets the count itself:
        // "THREADS x" stores no number, yet the result is 1 and not 5.
        searchThreads = 5;
        read(c.text);
        EXPECT_EQ(searchThreads, c.read);
        // A separate capture is needed, because read has already closed its own and demanded that
        // it be empty. The range message therefore comes from the clamp alone.
        testing::internal::CaptureStdout();
        clampSettings();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_EQ(searchThreads, c.clamped);
    }
    // Done by hand because setDefaults leaves the thread count alone.
    searchThreads = 1;
}

TEST_F(ConfigFile, StartsFromBuiltInValuesAndCutsLongWords) {
    // Both differ from the built-in values, and the file mentions neither, so finding 14 and 1
    // afterwards proves that readConfigFile sets them before reading.
    hashSizeLog2  = 3;
    resignEnabled = 0;
    // The word must be longer than the buffer for the cut to show. The name then keeps PathSize -
    // 1 letters and leaves the last place for the terminating zero.
    read("OPBOOK " + std::string(5000, 'b') + "\n");
    EXPECT_EQ(hashSizeLog2, 14);
    EXPECT_EQ(resignEnabled, 1);
    EXPECT_EQ(std::string(bookFile), std::string(PathSize - 1, 'b'));
}

TEST_F(ConfigFile, NoRegularFileIsReportedAndLeavesBuiltInValues) {
    const NonRegularFiles others("tarsier.cfg");
    ASSERT_EQ(others.paths.size(), 4u);
    std::vector<std::string> folders = {dir};  // no tarsier.cfg at all
    // The reader takes no path, so each unusual file is reached by entering its folder: the path
    // is cut at its last slash.
    for (const std::string& path : others.paths)
        folders.push_back(path.substr(0, path.rfind('/')));
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // Even when nothing can be read, the built-in values must replace this 3.
        hashSizeLog2 = 3;
        testing::internal::CaptureStdout();
        readConfigFile();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Could not Load Config File tarsier.cfg.  Continuing...\n");
        EXPECT_EQ(hashSizeLog2, 14);
        // Leaving the loop instead of the test lets the return to the fixture's directory below
        // still take place.
        if (HasFailure())
            break;
    }
    // TearDown removes tarsier.cfg by its relative name, so it must start from the fixture's own
    // directory.
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

// The answer is the return value of parseCommandLine: 1 to go on, 0 when help was asked for. The
// settings are those expected after clamping.
struct CommandLineCase {
    std::vector<std::string> args;
    int                      answer;
    int                      hash, white, black, epdSeconds;
    std::string              book, tablebases, epdFile;
};

TEST(CommandLine, ArgumentsAreSearchedForEveryOption) {
    const std::string     longValue(5000, 'x');
    // Help ends the reading at once: wskill3 before the "?" is stored, bskill2 after it is not. In
    // the last row the whole argument is cut to PathSize - 1 characters, name included: with a
    // PathSize of 100, the five of "book=" would leave 94 for the value, hence PathSize - 6.
    const CommandLineCase cases[] = {
        {{}, 1, 14, 10, 10, 5, "book.dat", "TB", ""},
        {{"hash25"}, 1, 20, 10, 10, 5, "book.dat", "TB", ""},
        {{"hash-4", "wskill0", "bskill99"}, 1, 0, 1, 10, 5, "book.dat", "TB", ""},
        {{"book=MyBook.dat"}, 1, 14, 10, 10, 5, "MyBook.dat", "TB", ""},
        {{"BOOK=Other.dat"}, 1, 14, 10, 10, 5, "Other.dat", "TB", ""},
        {{"tbloc=/data/tb"}, 1, 14, 10, 10, 5, "book.dat", "/data/tb", ""},
        // The "ST" inside EPDTEST= reads the "=" and gives 0 until an st argument follows.
        {{"epdtest=wac.epd"}, 1, 14, 10, 10, 0, "book.dat", "TB", "wac.epd"},
        {{"epdtest=wac.epd", "st10"}, 1, 14, 10, 10, 10, "book.dat", "TB", "wac.epd"},
        // Upper-case text inside a value is found as well.
        {{"tbloc=/HASH7/ST3"}, 1, 7, 10, 10, 3, "book.dat", "/HASH7/ST3", ""},
        {{"wskill3", "?", "bskill2"}, 0, 14, 3, 10, 5, "book.dat", "TB", ""},
        {{"Help"}, 0, 14, 10, 10, 5, "book.dat", "TB", ""},
        {{"book=" + longValue}, 1, 14, 10, 10, 5, std::string(PathSize - 6, 'x'), "TB", ""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
        setDefaults();
        // The pointers lead straight into the case's strings, without copies. The count passed
        // below includes the program name but not the closing null pointer.
        std::vector<char*> argv = {const_cast<char*>("tarsier")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        const int answer = parseCommandLine(static_cast<int>(c.args.size()) + 1, argv.data());
        testing::internal::GetCapturedStdout();
        // The numbers are compared only after the clamp, so hash25 is expected as 20 and wskill0
        // as 1.
        clampSettings();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(hashSizeLog2, c.hash);
        EXPECT_EQ(whiteSkill, c.white);
        EXPECT_EQ(blackSkill, c.black);
        EXPECT_EQ(epdTestSeconds, c.epdSeconds);
        EXPECT_EQ(std::string(bookFile), c.book);
        EXPECT_EQ(std::string(tablebaseDir), c.tablebases);
        EXPECT_EQ(std::string(epdTestFile), c.epdFile);
    }
    setDefaults();
}

TEST(CommandLine, EchoesArgumentsUpperCasedUpToTheEqualsSign) {
    setDefaults();
    char  program[] = "tarsier", first[] = "book=MyBook.dat", second[] = "st7";
    char* argv[] = {program, first, second, nullptr};
    testing::internal::CaptureStdout();
    // The count of 3 includes the program name, which is neither echoed nor counted in the printed
    // total of 2. An argument without an equals sign is upper-cased throughout.
    EXPECT_EQ(parseCommandLine(3, argv), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2 Argument(s) Obtained\nArgument 1: BOOK=MyBook.dat\nArgument 2: ST7\n");
    setDefaults();
}

// A mistyped option and a value out of range used to pass without a word.
TEST(CommandLine, SaysWhatItIgnoresOrClamps) {
    // The middle part shared by the clamp messages; the setting's name goes before it, and the
    // limits, the given value and the new one after it.
    const std::string range = " was outside the allowed range of ";
    // The last two rows use values at the limits themselves, such as hash0 and hash20, which must
    // pass without a message. Dashes alone do not make an option unknown: hash-1 is read as the
    // number -1 and then clamped.
    const struct {
        std::vector<std::string> args;
        std::string              printed;  // after "N Argument(s) Obtained"
        int                      hash, white, black;
    } cases[] = {
        {{"--foo"}, "Argument 1: --FOO\nUnknown option --foo ignored\n", 14, 10, 10},
        // The arguments after it still count.
        {{"-v", "hash8"},
         "Argument 1: -V\nUnknown option -v ignored\nArgument 2: HASH8\n",
         8,
         10,
         10},
        {{"hash99"},
         "Argument 1: HASH99\nHASH" + range + "0 to 20 (given at 99) and was reset to 20\n",
         20,
         10,
         10},
        {{"hash-1"},
         "Argument 1: HASH-1\nHASH" + range + "0 to 20 (given at -1) and was reset to 0\n",
         0,
         10,
         10},
        {{"wskill0", "bskill11"},
         "Argument 1: WSKILL0\nArgument 2: BSKILL11\nWSKILL" + range +
             "1 to 10 (given at 0) and was reset to 1\nBSKILL" + range +
             "1 to 10 (given at 11) and was reset to 10\n",
         14,
         1,
         10},
        {{"hash0", "wskill1", "bskill10"},
         "Argument 1: HASH0\nArgument 2: WSKILL1\nArgument 3: BSKILL10\n",
         0,
         1,
         10},
        {{"hash20", "st5", "tbloc=x"},
         "Argument 1: HASH20\nArgument 2: ST5\nArgument 3: TBLOC=x\n",
         20,
         10,
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        setDefaults();
        std::vector<char*> argv = {const_cast<char*>("tarsier")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // One capture spans parsing and clamping, which fixes the order of the text: an unknown
        // option is reported right after its own echo, but range messages follow the echoes of all
        // arguments.
        testing::internal::CaptureStdout();
        EXPECT_EQ(parseCommandLine(static_cast<int>(c.args.size()) + 1, argv.data()), 1);
        clampSettings();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::to_string(c.args.size()) + " Argument(s) Obtained\n" + c.printed);
        EXPECT_EQ(hashSizeLog2, c.hash);
        EXPECT_EQ(whiteSkill, c.white);
        EXPECT_EQ(blackSkill, c.black);
    }
    setDefaults();
}

TEST(Environment, OverridesFileNames) {
    setDefaults();
    setenv("EGTBPATH", "/env/tb", 1);
    setenv("BOOKFILE", "env.dat", 1);
    setenv("PERSONALITYFILE", "env.per", 1);
    readEnvironment();
    // The variables belong to the whole process and are removed as soon as they have been read, so
    // that later tests do not see them. The names checked below are in the settings' own buffers
    // by then.
    unsetenv("EGTBPATH");
    unsetenv("BOOKFILE");
    unsetenv("PERSONALITYFILE");
    EXPECT_EQ(std::string(tablebaseDir), "/env/tb");
    EXPECT_EQ(std::string(bookFile), "env.dat");
    EXPECT_EQ(std::string(personalityFile), "env.per");
    setDefaults();
}

}  // namespace
