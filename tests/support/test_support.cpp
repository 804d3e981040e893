/*
 * Prepares the engine once per test process, reads files whole, and builds scratch folders of
 * entries that are no regular files. The line reader works on the whole-file reader's text, so a
 * file that cannot be opened gives an empty result from both, not an error.
 */
#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board/board.h"
#include "shell/shell.h"

void ensureEngineInitialised() {
    static bool done = false;
    if (!done) {
        initTables();
        initInterface();
        done = true;
    }
}

std::string sharedDataDir() {
    const std::string dir = std::string(TARSIER_SOURCE_DIR) + "/../shared/data";
    struct stat       info;
    if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return dir;
    return "";
}

std::string readTextFile(const std::string& path) {
    std::ifstream      in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream       in(readTextFile(path));
    std::string              line;
    // A final newline adds no empty last line, while blank lines inside are kept: "a\n\nb\n" gives
    // "a", "" and "b".
    while (std::getline(in, line)) {
        std::string clean;
        for (char c : line)
            if (c != '\r' && c != '\0')
                clean += c;
        lines.push_back(clean);
    }
    return lines;
}

NonRegularFiles::NonRegularFiles(const std::string& name) {
    char pattern[] = "/tmp/tarsier-nonregular-XXXXXX";
    // On failure root and paths stay empty, so a test looping over paths checks nothing.
    if (!mkdtemp(pattern))
        return;
    root = pattern;
    for (const char* kind : {"folder", "null", "fifo", "zero"}) {
        const std::string dir = root + "/" + kind, path = dir + "/" + name;
        const std::string what(kind);
        const bool        made = mkdir(dir.c_str(), 0755) == 0 &&
                          (what == "folder" ? mkdir(path.c_str(), 0755) == 0
                           : what == "fifo" ? mkfifo(path.c_str(), 0644) == 0
                                            : symlink(what == "null" ? "/dev/null" : "/dev/zero",
                                                      path.c_str()) == 0);
        // Only entries really created are listed.
        if (made)
            paths.push_back(path);
    }
}

NonRegularFiles::~NonRegularFiles() {
    for (const std::string& path : paths) {
        // Removing a link deletes the link itself, not the device behind it.
        if (std::remove(path.c_str()) != 0)
            rmdir(path.c_str());
        // Folders must be empty for rmdir, hence entry, subfolder, then root.
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
    rmdir(root.c_str());
}
