// Settings from the configuration file, the environment and the command line, and their
// clamping. Later sources override earlier ones.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace {

// The configuration file is read as a character stream with the matching rules of formatted
// input: a step that does not fit leaves the offending character unread and stores nothing.
struct ConfigReader {
    std::FILE* file;

    int  next() { return std::getc(file); }
    // Each reading step hands back at most one character before the next read, which is all the
    // push-back that ungetc guarantees.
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
    // A space in text stands for any run of white space, even an empty one. Characters matched
    // before a mismatch stay consumed: on "HAT", readConfig takes the H, the A matches here and
    // the T is put back, so the main loop meets it next as a possible start of "TBLOC".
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
        // A sign with no digit after it stays consumed; only the character that follows it goes
        // back, and value keeps what it held.
        if (c == '+' || c == '-') {
            negative = c == '-';
            c        = next();
        }
        if (c == EOF || !std::isdigit(c)) {
            putBack(c);
            return false;
        }
        // Digits stop being added once number has passed INT_MAX, so it cannot overflow, but the
        // remaining ones are still read and none is left for the main loop. For "99999999999" ten
        // digits give 9999999999, the eleventh is dropped and the clamp below stores INT_MAX.
        long long number = 0;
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
        while (c != EOF && !std::isspace(c) && length < size - 1) {
            word[length++] = static_cast<char>(c);
            c              = next();
        }
        // c is one read ahead of the word: white space, the first character that did not fit, or
        // EOF. As length is at most size - 1, the terminator below still has room.
        putBack(c);
        if (length == 0)
            return false;
        word[length] = '\0';
        return true;
    }
};

// The size of the destination is not passed, so setting must point to at least PathSize bytes. A
// longer value is cut at PathSize - 1 characters and still terminated.
void copySetting(char* setting, const char* value) {
    std::snprintf(setting, PathSize, "%s", value);
}

// Stopping at '=' keeps the case of the value, which matters for file names: "book=My.bin" becomes
// "BOOK=My.bin". Without an '=' the whole argument is raised, as in "hash16" to "HASH16". The cast
// is needed because toupper is undefined for negative char values.
void upperCaseKey(char* text) {
    for (; *text && *text != '='; text++)
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

}  // namespace

// The defaults are set before the file is opened, so they hold when it is missing and for each key
// that it leaves out or gives without a readable value.
void readConfigFile() {
    hashSizeLog2    = 14;
    resignEnabled   = 1;
    whiteSkill      = 10;
    blackSkill      = 10;
    std::FILE* file = openRegularFile("tarsier.cfg");
    if (!file) {
        std::printf("Could not Load Config File tarsier.cfg.  Continuing...\n");
        return;
    }
    readConfig(file);
    std::fclose(file);
}

// Keys are found by their first letter anywhere in the stream, not only at the start of a line;
// characters that start no key are skipped one by one. After a failed match the loop goes on from
// the character that did not fit.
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
                // The O shared by ON and OFF is matched here, so the next character decides.
                // "RESIGN OFF" reads an F and stores 0; a file that ends after the O leaves the
                // setting alone.
                if (in.match("ESIGN O")) {
                    c = in.next();
                    if (c == 'N') {
                        resignEnabled = 1;
                        in.skipSpace();
                    } else if (c != EOF) {
                        resignEnabled = 0;
                        // The result does not matter: the call only consumes the second F and the
                        // white space after it.
                        in.match("F ");
                    }
                }
                break;
            case 'T':
                if (in.match("BLOC") && in.readWordInto(word, PathSize)) {
                    copySetting(tablebaseDir, word);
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

// A variable that is not set gives null and leaves the value from the configuration file in place.
void readEnvironment() {
    if (const char* value = std::getenv("EGTBPATH"))
        copySetting(tablebaseDir, value);
    if (const char* value = std::getenv("BOOKFILE"))
        copySetting(bookFile, value);
    if (const char* value = std::getenv("PERSONALITYFILE"))
        copySetting(personalityFile, value);
}

// A result of 0 means that help was printed and tells runEngine to exit before anything is loaded;
// 1 means carry on.
int parseCommandLine(int argc, char** argv) {
    if (argc <= 1)
        return 1;
    std::printf("%d Argument(s) Obtained\n", argc - 1);
    char argument[PathSize];
    for (int i = 1; i < argc; i++) {
        // The key is raised in a local copy, so argv itself stays unchanged.
        copySetting(argument, argv[i]);
        upperCaseKey(argument);
        std::printf("Argument %d: %s\n", i, argument);
        if (std::strstr(argument, "HELP") || std::strchr(argument, '?')) {
            printCommandLineHelp();
            return 0;
        }
        // Every test searches the whole argument, so one argument can set several values.
        if (const char* at = std::strstr(argument, "HASH"))
            hashSizeLog2 = readNumber(at + 4);
        if (const char* at = std::strstr(argument, "WSKILL"))
            whiteSkill = readNumber(at + 6);
        if (const char* at = std::strstr(argument, "BSKILL"))
            blackSkill = readNumber(at + 6);
        // The offset is the length of the key with its '=', so the copy starts at the first
        // character of the value.
        if (const char* at = std::strstr(argument, "TBLOC="))
            copySetting(tablebaseDir, at + 6);
        if (const char* at = std::strstr(argument, "BOOK="))
            copySetting(bookFile, at + 5);
        if (const char* at = std::strstr(argument, "PERSON="))
            copySetting(personalityFile, at + 7);
        if (const char* at = std::strstr(argument, "EPDTEST="))
            copySetting(epdTestFile, at + 8);
        if (const char* at = std::strstr(argument, "ST"))
            epdTestSeconds = readNumber(at + 2);
    }
    return 1;
}

// None of the sources checks ranges, so this has to run after the last of them and before the
// settings are used. A hash setting of 25, for example, becomes 20, and a skill of 0 becomes 1.
void clampSettings() {
    if (hashSizeLog2 < 0)
        hashSizeLog2 = 0;
    if (hashSizeLog2 > 20)
        hashSizeLog2 = 20;
    if (whiteSkill < 1)
        whiteSkill = 1;
    if (whiteSkill > 10)
        whiteSkill = 10;
    if (blackSkill < 1)
        blackSkill = 1;
    if (blackSkill > 10)
        blackSkill = 10;
}

void printCommandLineHelp() {
    std::printf("Command Line Arguments:\n\n");
    std::printf("?, help            - Print this file\n");
    std::printf("hash<num>          - Set the hash table size (2^n kb)\n");
    std::printf("tbloc=<directory>  - Set the tablebase location\n");
    std::printf("book=<filename>    - Set the opening book\n");
    std::printf("person=<filename>  - Set the personality file\n");
    std::printf("wskill<num>        - Set the skill level for white (1 to 10)\n");
    std::printf("bskill<num>        - Set the skill level for black (1 to 10)\n");
    std::printf("epdtest=<file>     - Run an EPD test and quit immediately\n");
    std::printf("st<num>            - Set the time per move for an EPD test (default 5s)\n");
}
