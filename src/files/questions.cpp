// The questions of the batch jobs. Answers are whole lines; a number is read from the first
// characters of its line only, as the prompts promise short answers.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/files_internal.h"
#include "base/base.h"

namespace {

constexpr int NumberLength = 9;  // characters of an answer a number is read from

int readDecimal(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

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
        value              = readDecimal(line);
    } while (value < minimum || value > maximum);
    return true;
}

bool askInputFile(const char* kind, const char* listCommand, const char* suffix, char* name) {
    std::printf("Directory of %s Files\n\n", kind);
    std::fflush(stdout);
    // A failed listing leaves the choice to the user; the command text is fixed.
    const int listed = std::system(listCommand);
    (void)listed;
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
