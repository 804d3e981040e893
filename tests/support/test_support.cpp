#include "support/test_support.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "board/board.h"

void ensureEngineInitialised() {
    static bool done = false;
    if (!done) {
        initTables();
        done = true;
    }
}

std::string sharedDataDir() {
    const std::string dir = std::string(TARSIER_SOURCE_DIR) + "/../shared/data";
    struct stat info;
    if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return dir;
    return "";
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readTextFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::string clean;
        for (char c : line)
            if (c != '\r' && c != '\0')
                clean += c;
        lines.push_back(clean);
    }
    return lines;
}
