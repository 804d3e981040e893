// Writes a personality file: a base file (or the built-in defaults) with some values changed.
//
//   set_personality [--base FILE] [--header TEXT] --out FILE [NAME=VALUE]...
//
// A name the table does not hold, or a value outside its parameter's range, is refused and
// nothing is written. The file is written whole, through a temporary file, or not at all.
#include <cstdlib>

#include "tune_support.h"

int main(int argc, char** argv) {
    std::string                                        base, out, header;
    std::vector<std::pair<const PersonalityRow*, int>> changes;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--base" && i + 1 < argc)
            base = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--header" && i + 1 < argc)
            header = argv[++i];
        else {
            const std::size_t     eq = a.find('=');
            const PersonalityRow* row =
                eq == std::string::npos ? nullptr : findParameter(a.substr(0, eq).c_str());
            char*      end = nullptr;
            const long v   = row ? std::strtol(a.c_str() + eq + 1, &end, 10) : 0;
            if (!row || *end != '\0' || end == a.c_str() + eq + 1) {
                std::fprintf(stderr, "set_personality: not a NAME=VALUE of the table: %s\n",
                             a.c_str());
                return 2;
            }
            if (v < row->minValue || v > row->maxValue) {
                std::fprintf(stderr, "set_personality: %s is outside %d to %d\n", a.c_str(),
                             row->minValue, row->maxValue);
                return 2;
            }
            changes.push_back({row, static_cast<int>(v)});
        }
    }
    if (out.empty()) {
        std::fprintf(
            stderr,
            "usage: set_personality [--base FILE] [--header TEXT] --out FILE [NAME=VALUE]...\n");
        return 2;
    }
    loadPersonalityDefaults();
    if (!base.empty() && !tune::readPersonalityQuietly(base)) {
        std::fprintf(stderr, "set_personality: cannot read %s\n", base.c_str());
        return 1;
    }
    for (const auto& c : changes)
        setParameter(*c.first, c.second);
    if (!tune::writePersonality(out, header)) {
        std::fprintf(stderr, "set_personality: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
