// Fuzzes the configuration reader: any bytes as the configuration stream, read over the built-in
// values as start-up does, then clamped. Every setting must end within its range, and every
// file name must be one word that fits its buffer.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void setBuiltInValues() {
    hashSizeLog2  = 14;
    resignEnabled = 1;
    whiteSkill = blackSkill = 10;
    std::snprintf(bookFile, PathSize, "book.dat");
    std::snprintf(personalityFile, PathSize, "default.per");
    std::snprintf(tablebaseDir, PathSize, "TB");
}

// Within the buffer and free of white space; a word read with a NUL byte in it ends there,
// so the name may even be empty.
void checkName(const char* name) {
    if (!std::memchr(name, '\0', PathSize))
        std::abort();
    for (const char* c = name; *c; c++)
        if (std::isspace(static_cast<unsigned char>(*c)))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints nothing, but keep the output of whatever it calls off the terminal.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setBuiltInValues();
    // A memory stream is read with the same character rules as the file. fmemopen wants a
    // buffer even for an empty stream.
    static std::uint8_t none   = 0;
    void*               buffer = size ? const_cast<std::uint8_t*>(data) : &none;
    std::FILE*          file   = fmemopen(buffer, size, "r");
    if (!file)
        std::abort();
    readConfig(file);
    std::fclose(file);

    if (resignEnabled != 0 && resignEnabled != 1)
        std::abort();
    checkName(bookFile);
    checkName(personalityFile);
    checkName(tablebaseDir);
    clampSettings();
    if (hashSizeLog2 < 0 || hashSizeLog2 > 20 || whiteSkill < 1 || whiteSkill > 10 ||
        blackSkill < 1 || blackSkill > 10)
        std::abort();
    return 0;
}
