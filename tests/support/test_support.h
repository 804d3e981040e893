// Shared helpers for the tests: engine set-up, the public test data folder, files.
#pragma once

#include <string>
#include <vector>

// Builds the tables once per process; every test that touches a Board calls it first.
void ensureEngineInitialised();

// The public EPD/PGN data beside the project's folder, or "" when it is absent.
std::string sharedDataDir();

std::string readTextFile(const std::string& path);
std::vector<std::string> readLines(const std::string& path);  // CR and NUL stripped

// Skips the current test visibly when the shared data folder is missing.
#define REQUIRE_SHARED_DATA(dir)                                                      \
    const std::string dir = sharedDataDir();                                           \
    if (dir.empty())                                                                   \
        GTEST_SKIP() << "shared test data not found beside the project; test skipped"

// One file name as a folder, as links to two devices and as a FIFO without a writer, each in a
// subfolder of a new scratch folder (removed again with this). Readers must refuse each at once
// and never hang; the quickly refused come first, so a reader that takes them fails on those
// before it reaches the ones that would hang it.
struct NonRegularFiles {
    explicit NonRegularFiles(const std::string& name);
    ~NonRegularFiles();
    std::string              root;
    std::vector<std::string> paths;
};
