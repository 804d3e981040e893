// Settings from the configuration file, the environment and the command line, and their
// clamping. Later sources override earlier ones.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/signature.h"
#include "shell/shell.h"

namespace {

// The configuration file is read as a character stream with the matching rules of formatted
// input: a step that does not fit leaves the offending character unread and stores nothing.
struct ConfigReader {
    std::FILE* file;

    int  next() { return std::getc(file); }
    // Each call gives back the character just read, so the stream never holds more than the one
    // pushed-back character that the C library guarantees.
    void putBack(int c) {
        if (c != EOF)
            std::ungetc(c, file);
    }
    void skipSpace() {
        int c;
        while ((c = next()) != EOF && std::isspace(c))
            ;
        putBack(c);
    }
    // A space in the text stands for any run of white space, even none. Characters matched before
    // a mismatch stay consumed: on "HASX" the A and S are gone and the caller's loop goes on at X.
    bool match(const char* text) {
        for (; *text; text++) {
            if (*text == ' ') {
                skipSpace();
                continue;
            }
            const int c = next();
            if (c != *text) {
                putBack(c);
                return false;
            }
        }
        return true;
    }
    // A decimal number after optional white space and sign; false when no digit follows.
    bool readNumberInto(int& value) {
        skipSpace();
        int  c        = next();
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            c        = next();
        }
        // A sign with no digit after it is already consumed; only the character behind it goes
        // back, and value keeps its old content.
        if (c == EOF || !std::isdigit(c)) {
            putBack(c);
            return false;
        }
        long long number = 0;
        // Once the number passes INT_MAX further digits are read but no longer added, so a long
        // long cannot overflow and no digits are left for the caller. 99999999999 stops growing at
        // 9999999999 and is then stored as INT_MAX.
        for (; c != EOF && std::isdigit(c); c = next())
            if (number <= INT_MAX)
                number = number * 10 + (c - '0');
        putBack(c);
        if (negative)
            number = -number;
        value = number > INT_MAX    ? INT_MAX
                : number < -INT_MAX ? -INT_MAX
                                    : static_cast<int>(number);
        return true;
    }
    // A run of non-white characters after optional white space, cut at size - 1 characters;
    // the rest of a longer run stays unread.
    bool readWordInto(char* word, int size) {
        skipSpace();
        int c      = next();
        int length = 0;
        // The limit leaves room for the terminator. The character that ends the loop, white space
        // or the first one too many, is put back below.
        while (c != EOF && !std::isspace(c) && length < size - 1) {
            word[length++] = static_cast<char>(c);
            c              = next();
        }
        putBack(c);
        if (length == 0)
            return false;
        word[length] = '\0';
        return true;
    }
};

// The destination must hold PathSize characters; a longer value is cut to fit and still
// terminated.
void copySetting(char* setting, const char* value) {
    std::snprintf(setting, PathSize, "%s", value);
}

bool sameWordIgnoringCase(const char* text, const char* upperWord) {
    for (; *text && *upperWord; text++, upperWord++)
        if (std::toupper(static_cast<unsigned char>(*text)) != *upperWord)
            return false;
    // The loop ends with the shorter word, so both must be used up here; otherwise "BEN" would
    // pass for "BENCH".
    return *text == '\0' && *upperWord == '\0';
}

// Stops at the first equals sign so that a file name keeps its case: "book=Games.bin" becomes
// "BOOK=Games.bin". Without an equals sign the whole text is changed.
void upperCaseKey(char* text) {
    for (; *text && *text != '='; text++)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// The command-line options in the order they apply; each is given the text after its key.
struct CommandLineOption {
    // Must be in upper case, because it is compared with an argument whose key has been through
    // upperCaseKey.
    const char* key;
    // The value points into a buffer that is reused for the next argument, so a handler has to
    // copy any text it keeps.
    void (*apply)(const char* value);
};
const CommandLineOption commandLineOptions[] = {
    {"HASH", [](const char* value) { hashSizeLog2 = readNumber(value); }},
    {"WSKILL", [](const char* value) { whiteSkill = readNumber(value); }},
    {"BSKILL", [](const char* value) { blackSkill = readNumber(value); }},
    {"TBLOC=", [](const char* value) { copySetting(tablebaseDir, value); }},
    {"BOOK=", [](const char* value) { copySetting(bookFile, value); }},
    {"PERSON=", [](const char* value) { copySetting(personalityFile, value); }},
    {"EPDTEST=", [](const char* value) { copySetting(epdTestFile, value); }},
    {"ST", [](const char* value) { epdTestSeconds = readNumber(value); }},
};

// Brings a setting into its range, saying so: a value given out of range is not what runs.
void clampSetting(int& setting, const char* name, int minimum, int maximum) {
    const int clamped = setting < minimum ? minimum : setting > maximum ? maximum : setting;
    if (clamped != setting)
        std::printf(
            "%s was outside the allowed range of %d to %d (given at %d) and was reset to "
            "%d\n",
            name, minimum, maximum, setting, clamped);
    setting = clamped;
}

}  // namespace

// The defaults go in first, so a missing file or an absent key leaves them standing. This has to
// run before the command line is parsed, or it would overwrite the hash size and skills given
// there.
void readConfigFile() {
    hashSizeLog2  = 14;
    searchThreads = 1;
    resignEnabled = 1;
    whiteSkill    = 10;
    blackSkill    = 10;
    moveOverhead  = DefaultMoveOverhead;

    char name[PathSize] = "tarsier.cfg";
    useInstalledFile(name);
    std::FILE* file = openRegularFile(name);
    if (!file) {
        std::printf("Could not Load Config File tarsier.cfg.  Continuing...\n");
        return;
    }
    readConfig(file);
    std::fclose(file);
}

// Works character by character with no notion of lines: a capital letter picks the setting and
// match checks the rest of its key. For "HASH 20" the H selects the case, "ASH" is matched, the
// number reader skips the blank and stores 20. After a failed match the loop simply resumes at the
// character that did not fit. The file stays open for the caller to close.
void readConfig(std::FILE* file) {
    ConfigReader in{file};
    char         word[PathSize];
    int          c;
    while ((c = in.next()) != EOF) {
        switch (c) {
            case '#':
                while ((c = in.next()) != EOF && c != '\n')
                    ;
                break;
            case 'H':
                if (in.match("ASH") && in.readNumberInto(hashSizeLog2))
                    in.skipSpace();
                break;
            case 'M':
                if (in.match("OVEOVERHEAD") && in.readNumberInto(moveOverhead))
                    in.skipSpace();
                break;
            case 'O':
                if (in.match("PBOOK") && in.readWordInto(word, PathSize)) {
                    copySetting(bookFile, word);
                    in.skipSpace();
                }
                break;
            case 'P':
                if (in.match("ERSON") && in.readWordInto(word, PathSize)) {
                    copySetting(personalityFile, word);
                    in.skipSpace();
                }
                break;
            case 'R':
                // The key is matched up to the O that ON and OFF share, and the next character
                // decides. If the file ends there the setting is unchanged.
                if (in.match("ESIGN O")) {
                    c = in.next();
                    if (c == 'N') {
                        resignEnabled = 1;
                        in.skipSpace();
                    } else if (c != EOF) {
                        resignEnabled = 0;
                        // Takes the second F of OFF and the white space after it; the result does
                        // not matter, since the setting is already stored.
                        in.match("F ");
                    }
                }
                break;
            case 'T':
                if (in.match("BLOC") && in.readWordInto(word, PathSize)) {
                    copySetting(tablebaseDir, word);
                    // The second key can still be tried because a mismatch on the very first
                    // letter, H instead of B, puts that letter back.
                    in.skipSpace();
                } else if (in.match("HREADS") && in.readNumberInto(searchThreads)) {
                    in.skipSpace();
                }
                break;
            case 'W':
                if (in.match("SKILL") && in.readNumberInto(whiteSkill))
                    in.skipSpace();
                break;
            case 'B':
                if (in.match("SKILL") && in.readNumberInto(blackSkill))
                    in.skipSpace();
                break;
            default:
                break;
        }
    }
}

// An unset variable leaves the value from the configuration file alone. Call it after
// readConfigFile and before parseCommandLine to keep the order of precedence.
void readEnvironment() {
    if (const char* value = std::getenv("EGTBPATH"))
        copySetting(tablebaseDir, value);
    if (const char* value = std::getenv("BOOKFILE"))
        copySetting(bookFile, value);
    if (const char* value = std::getenv("PERSONALITYFILE"))
        copySetting(personalityFile, value);
}

// Returns 0 once help has been printed and 1 otherwise, including after unknown options. Numbers
// are stored as given, so clampSettings has to follow.
int parseCommandLine(int argc, char** argv) {
    if (argc <= 1)
        return 1;
    std::printf("%d Argument(s) Obtained\n", argc - 1);
    char argument[PathSize];
    for (int i = 1; i < argc; i++) {
        // Works on a copy, because the key is changed to upper case while the message for an
        // unknown option shows the argument as typed.
        copySetting(argument, argv[i]);
        upperCaseKey(argument);
        std::printf("Argument %d: %s\n", i, argument);
        if (std::strstr(argument, "HELP") || std::strchr(argument, '?')) {
            printCommandLineHelp();
            return 0;
        }
        // Every option is searched for in the whole argument, so one argument can set several.
        bool known = false;
        for (const CommandLineOption& option : commandLineOptions)
            if (const char* at = std::strstr(argument, option.key)) {
                // The handler gets everything behind the key up to the end of the argument:
                // "hash20" hands over "20", and "wskill5bskill7" gives WSKILL "5BSKILL7" and
                // BSKILL "7".
                option.apply(at + std::strlen(option.key));
                known = true;
            }
        // A mistyped option would otherwise pass unseen; the others still count.
        if (!known)
            std::printf("Unknown option %s ignored\n", argv[i]);
    }
    return 1;
}

// Compares whole arguments with case respected, and the first match wins: "--version --help"
// prints only the version. No setting is touched.
bool answerStandardOption(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printCommandLineHelp();
            return true;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("%s Version %s\n", EngineName, EngineVersion);
            return true;
        }
    }
    return false;
}

BenchRequest readBenchRequest(int argc, char** argv) {
    BenchRequest request;
    if (argc < 2 || !sameWordIgnoringCase(argv[1], "BENCH"))
        return request;
    request.wanted    = true;
    request.depth     = SignatureDepth;
    request.arguments = 1;
    // An argument with an equals sign is taken as a setting, so the default depth stays and only
    // the bench word is counted as used. Anything else here must be a depth, so "bench hash20" is
    // refused.
    if (argc < 3 || std::strchr(argv[2], '='))
        return request;
    request.arguments = 2;
    const char* text  = argv[2];
    char*       end   = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // depth.
    errno             = 0;
    const long depth  = std::strtol(text, &end, 10);
    // Rejects text without digits, trailing characters as in "12x", overflow and depths out of
    // range.
    if (end == text || *end || errno == ERANGE || depth < 1 || depth > MaxSearchDepth) {
        std::fprintf(stderr, "Bench depth must be a whole number of plies from 1 to %d, not %s\n",
                     MaxSearchDepth, text);
        // The request stays marked as wanted, which lets the caller tell a bad depth from no bench
        // at all.
        request.valid = false;
        return request;
    }
    request.depth = static_cast<int>(depth);
    return request;
}

// Changes the stored settings in place, so it belongs after the last source that can replace them.
void useInstalledDataFiles() {
    useInstalledFile(bookFile);
    useInstalledFile(personalityFile);
    useInstalledFolder(tablebaseDir);
}

// None of the readers checks ranges, so this must run after all of them and before the values are
// used. A skill of 15 is reported and becomes 10.
void clampSettings() {
    clampSetting(hashSizeLog2, "HASH", 0, MaxHashSizeLog2);
    clampSetting(whiteSkill, "WSKILL", 1, 10);
    clampSetting(blackSkill, "BSKILL", 1, 10);
    clampSetting(moveOverhead, "MOVEOVERHEAD", 0, MaxMoveOverhead);
    clampSetting(searchThreads, "THREADS", 1, maxSearchThreads());
}

// The text is kept by hand, apart from the option table; a new option needs a line here too.
void printCommandLineHelp() {
    std::printf("Command Line Arguments:\n\n");
    std::printf("?, help            - Print this file\n");
    // By this formula the default of 14 means 16384 kb.
    std::printf("hash<num>          - Set the hash table size (2^n kb)\n");
    std::printf("tbloc=<directory>  - Set the tablebase location\n");
    std::printf("book=<filename>    - Set the opening book\n");
    std::printf("person=<filename>  - Set the personality file\n");
    std::printf("wskill<num>        - Set the skill level for white (1 to 10)\n");
    std::printf("bskill<num>        - Set the skill level for black (1 to 10)\n");
    std::printf("epdtest=<file>     - Run an EPD test and quit immediately\n");
    std::printf("st<num>            - Set the time per move for an EPD test (default 5s)\n");
}
