// The personality in force, its file reader and the skill levels.
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "eval/eval_internal.h"

namespace {

// As many rows as members and no member in two rows: each member has exactly one row.
constexpr bool eachMemberHasOneRow() {
    for (int i = 1; i < PersonalityRows; i++)
        for (int j = 0; j < i; j++)
            if (PersonalityTable[i].member == PersonalityTable[j].member)
                return false;
    return true;
}

// The names rising, so that none is given twice.
constexpr bool namesRise() {
    for (int i = 1; i < PersonalityRows; i++) {
        const char* a = PersonalityTable[i - 1].name;
        const char* b = PersonalityTable[i].name;
        while (*a && *a == *b)
            a++, b++;
        if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b))
            return false;
    }
    return true;
}

static_assert(sizeof(Personality) == sizeof(int) * PersonalityRows && eachMemberHasOneRow(),
              "each member of Personality needs one row of PersonalityTable");
static_assert(namesRise(), "PersonalityTable is alphabetical by name");

}  // namespace

// At the defaults (constant initialisation, before any code runs), so that code running before
// loadPersonalityDefaults (tests, tools) sees the tuned engine.
Personality personality;
int         whiteSkill            = 10;
int         blackSkill            = 10;
int         currentSkill          = 10;
char        personalityFile[4096] = "default.per";

namespace {

constexpr int PersonalityLineSize = 4096;
constexpr int MaxShownProblems    = 10;  // of each kind, in the console
constexpr int MessageSize         = PersonalityLineSize + 160;

// The text between the line breaks a console message starts and ends with.
char* withoutLineBreaks(char* text) {
    char* start = text + std::strspn(text, "\r\n");
    char* end   = start + std::strlen(start);
    while (end > start && (end[-1] == '\r' || end[-1] == '\n'))
        *--end = '\0';
    return start;
}

// Prints a message of the loader: as written in the console and XBoard; after uci, where
// nothing else may reach standard output, as one info line.
void printMessage(char* text) {
    if (!uciMode) {
        std::fputs(text, stdout);
        return;
    }
    char* line = withoutLineBreaks(text);
    for (char* p = line; *p; p++)
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    std::printf("info string %s\n", line);
}

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    char         text[MessageSize + 160];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    printMessage(text);
}

// One kind of problem met in one reading of a file. The console shows the first few as it
// always did and counts the rest; a front-end gets the first with the count of the rest, so a
// file of junk floods neither.
struct Problem {
    int  count;
    char first[MessageSize];
};

void notice(Problem& problem, const char* format, ...) __attribute__((format(printf, 2, 3)));
void notice(Problem& problem, const char* format, ...) {
    problem.count++;
    if (problem.count > (uciMode ? 1 : MaxShownProblems))
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(problem.first, sizeof problem.first, format, arguments);
    va_end(arguments);
    if (!uciMode)
        std::fputs(problem.first, stdout);
}

void summarise(Problem& problem, const char* one, const char* many) {
    const int   rest = problem.count - (uciMode ? 1 : MaxShownProblems);
    const char* what = rest == 1 ? one : many;
    if (uciMode && rest > 0)
        report("%s (and %d more %s)", withoutLineBreaks(problem.first), rest, what);
    else if (uciMode && problem.count > 0)
        report("%s", problem.first);
    else if (!uciMode && rest > 0)
        report("\n... and %d more %s\n", rest, what);
}

struct Reading {
    int     parametersRead;  // lines that named a parameter, clamped or not
    Problem unknownEntries;
    Problem rangeResets;
};

void readPersonalityLine(const char* line, Reading& reading) {
    const char* semicolon = std::strchr(line, ';');
    if (!semicolon)
        return;                          // blank lines and comments
    const int value = readNumber(line);  // saturated to the int range before the range check

    const char* name = semicolon + 1;
    while (*name == ' ')
        name++;
    if (std::strstr(name, "person."))
        name += 7;
    char        key[PersonalityLineSize];
    std::size_t length = std::strcspn(name, " \r\n");
    std::memcpy(key, name, length);
    key[length] = '\0';

    const PersonalityRow* row = findParameter(key);
    if (!row) {
        notice(reading.unknownEntries,
               "\nERROR reading personality.  Did not understand file entry %s\n", line);
        return;
    }
    const int stored = value > row->maxValue   ? row->maxValue
                       : value < row->minValue ? row->minValue
                                               : value;
    if (stored != value)
        notice(reading.rangeResets,
               "\n%s was outside the allowed range of %d to %d (given at %d) and was reset to "
               "%d\n",
               row->name, row->minValue, row->maxValue, value, stored);
    setParameter(*row, stored);
    reading.parametersRead++;
}

// Defaults, then the file named by personalityFile: the number of parameters it set, -1 when
// it could not be opened. Says what it read; the caller says how it ended.
int readPersonalityFile() {
    loadPersonalityDefaults();
    std::FILE* file = openRegularFile(personalityFile);
    if (!file)
        return -1;
    if (!uciMode)
        std::printf("Loading Personality File %s ... ", personalityFile);
    const int read = readPersonality(file);
    std::fclose(file);
    return read;
}

}  // namespace

const PersonalityRow* findParameter(const char* name) {
    for (const PersonalityRow& row : PersonalityTable)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

void setParameter(const PersonalityRow& row, int value) {
    personality.*row.member = value;
    invalidateEvalCache();
}

void loadPersonalityDefaults() {
    for (const PersonalityRow& row : PersonalityTable)
        if (defaultOf(row) > row.maxValue || defaultOf(row) < row.minValue)
            report("Strange Default Value for %s  (%d)\n", row.name, defaultOf(row));
    personality = Personality{};
    invalidateEvalCache();
}

int readPersonality(std::FILE* file) {
    // Each line, its line feed included, goes into a fixed buffer; the part of an overlong line
    // beyond the buffer is dropped rather than read as a further entry.
    static Reading reading;  // its message buffers are kept off the stack
    reading = Reading{};
    char line[PersonalityLineSize];
    for (int c = 0; c != EOF;) {
        std::size_t length = 0;
        while ((c = std::fgetc(file)) != EOF) {
            if (length + 1 < sizeof line)
                line[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (length == 0 && c == EOF)
            break;
        line[length] = '\0';
        readPersonalityLine(line, reading);
    }
    summarise(reading.unknownEntries, "entry not understood", "entries not understood");
    summarise(reading.rangeResets, "value reset to its range", "values reset to their range");
    return reading.parametersRead;
}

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

bool switchPersonality(const char* name) {
    // The personality in force, put back when the new one is refused.
    const Personality saved = personality;
    static char       savedFile[sizeof personalityFile];
    std::memcpy(savedFile, personalityFile, sizeof savedFile);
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
    if (read > 0)
        return true;
    personality = saved;
    invalidateEvalCache();
    std::memcpy(personalityFile, savedFile, sizeof personalityFile);
    return false;
}

void selectSkill(int side) {
    currentSkill = side == White ? whiteSkill : blackSkill;
}
