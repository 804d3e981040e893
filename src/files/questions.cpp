// The questions of the dialogues (TEST, ANNOTATE, STUDY, SAVEBOOK). Answers are whole lines; a
// number is read from the first characters of its line only, as the prompts promise short
// answers, and a yes or no from the first letter in either case.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "files/files_internal.h"

namespace {

constexpr int NumberLength = 9;  // characters of an answer a number is read from

}  // namespace

bool askLine(const char* question, char* answer, int size) {
    std::fputs(question, stdout);
    std::fflush(stdout);
    return readInputLine(answer, size);
}

bool askNumber(const char* question, int minimum, int maximum, int& value) {
    char line[LineSize];
    do {
        if (!askLine(question, line, LineSize))
            return false;
        line[NumberLength] = '\0';
        value              = readNumber(line);
    } while (value < minimum || value > maximum);
    return true;
}

bool askYesNo(const char* question, bool& yes) {
    char line[LineSize];
    char letter;
    do {
        if (!askLine(question, line, LineSize))
            return false;
        letter = line[0] >= 'a' && line[0] <= 'z' ? static_cast<char>(line[0] - 32) : line[0];
    } while (letter != 'Y' && letter != 'N');
    yes = letter == 'Y';
    return true;
}

void listFiles(const char* kind, const char* listCommand) {
    std::printf("Directory of %s Files\n\n", kind);
    std::fflush(stdout);
    // A failed listing leaves the choice to the user; the command text is fixed.
    const int listed = std::system(listCommand);
    (void)listed;
}

bool askInputFile(const char* kind, const char* listCommand, const char* suffix, char* name) {
    listFiles(kind, listCommand);
    if (!askLine("\nPlease Choose : ", name, LineSize))
        return false;
    if (!std::strstr(name, suffix))
        std::strcat(name, suffix);
    return true;
}

bool askOutputFile(const char* question, char* name) {
    if (!askLine(question, name, LineSize))
        return false;
    if (name[0] == '.')
        name[0] = '\0';
    return true;
}
