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
