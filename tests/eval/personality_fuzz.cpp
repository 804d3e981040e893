// Fuzzes the personality reader: any bytes as a personality file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "eval/eval.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::tmpfile();
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    loadPersonalityDefaults();
    readPersonality(file);
    std::fclose(file);
    // Whatever was read, every value stays within its row's range.
    for (const PersonalityRow& row : PersonalityTable) {
        const int value = getParameter(row);
        if (value < row.minValue || value > row.maxValue)
            __builtin_trap();
    }
    return 0;
}
