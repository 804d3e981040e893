// The one decimal reader of the program: command arguments, answers to the batch jobs' questions,
// personality files and PGN tags all read their numbers through it.
#include <climits>
#include <cstdlib>

#include "base/base.h"

int readNumber(const char* text) {
    // Read in 64 bits on every build, so that a number past the int range is seen as such on
    // the 32-bit build too, and saturated rather than wrapped.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
