// Fuzzes the environment and the command line as start-up reads them: the bytes split at NUL
// into texts; the first byte's low bits give the first texts to EGTBPATH, BOOKFILE and
// PERSONALITYFILE, the rest are the arguments. After clamping every setting must be within its
// range and every file name must fit its buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const environmentNames[] = {"EGTBPATH", "BOOKFILE", "PERSONALITYFILE"};

void setBuiltInValues() {
    hashSizeLog2  = 14;
    resignEnabled = 1;
    whiteSkill = blackSkill = 10;
    epdTestSeconds          = 5;
    std::snprintf(bookFile, PathSize, "book.dat");
    std::snprintf(personalityFile, PathSize, "default.per");
    std::snprintf(tablebaseDir, PathSize, "TB");
    epdTestFile[0] = '\0';
}

void checkName(const char* name) {
    if (!std::memchr(name, '\0', PathSize))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The echo of the arguments and the help are not what is checked here.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::vector<std::string> texts(1);
    for (std::size_t i = 1; i < size; i++) {
        if (data[i] == '\0')
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }

    setBuiltInValues();
    // putenv keeps our buffers rather than a copy of every value ever set, as setenv would.
    static std::string entries[3];
    std::size_t        next = 0;
    for (int k = 0; k < 3; k++) {
        unsetenv(environmentNames[k]);
        if ((data[0] >> k) & 1 && next < texts.size()) {
            entries[k] = std::string(environmentNames[k]) + "=" + texts[next++];
            putenv(&entries[k][0]);
        }
    }
    readEnvironment();
    for (const char* name : environmentNames)
        unsetenv(name);

    // argv as the system builds it: the program name, the arguments, a null pointer.
    std::vector<char*> argv = {const_cast<char*>("tarsier")};
    for (std::size_t i = next; i < texts.size(); i++)
        argv.push_back(&texts[i][0]);
    argv.push_back(nullptr);
    const int answer = parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    if (answer != 0 && answer != 1)
        std::abort();
    clampSettings();

    if (hashSizeLog2 < 0 || hashSizeLog2 > 20 || whiteSkill < 1 || whiteSkill > 10 ||
        blackSkill < 1 || blackSkill > 10)
        std::abort();
    checkName(bookFile);
    checkName(personalityFile);
    checkName(tablebaseDir);
    checkName(epdTestFile);
    return 0;
}
