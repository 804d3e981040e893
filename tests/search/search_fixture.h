// Shared set-up for the search tests: the engine initialised as at start-up, console settings,
// no input, and searches whose output is thrown away.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "shell/shell.h"

inline void initialiseSearchEngine() {
    static bool done = false;
    if (!done) {
        loadPersonalityDefaults();
        initTables();
        initEval();
        initCaptureValues();
        initInterface();
        done = true;
    }
    setInputText("", 0);
    protocolMode = uciMode = analyzeMode = 0;
    postEnabled                          = 1;
    bookEnabled = tablebasesEnabled = 0;
    whiteSkill = blackSkill = currentSkill = 10;
    hashSizeLog2                           = 14;
    levelMoves = levelIncrement = 0;
    engineClock = opponentClock = 30000;
    searchTime                  = 0;
    defaultDepth                = 5;
    xboardMoveTime              = 0;
    xboardDepthLimit            = 0;
    chooseSearchOutput();
}

// Turns a list of keys into the ranks selectMove reads, as the orderers write them.
inline void rankForSelection(MoveListEntry* list, int count) {
    for (int i = 0; i < count; i++)
        list[i].key = selectionRank(list[i].key, i);
}
// A rank's key, read back (keys below -Infinity come back as -Infinity).
inline std::int64_t selectionKey(std::int64_t rank) {
    return (rank - (MaxMoves - 1 - selectionIndex(rank))) / MaxMoves;
}

// Runs work with standard output discarded (the descriptor, so that printf from any layer goes
// too) and answers what it answers.
template <typename Work>
auto withStdoutDiscarded(Work work) {
    std::fflush(stdout);
    const int saved = dup(1), devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    const auto answer = work();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(devNull);
    return answer;
}

// Runs the driver on the game position with standard output discarded.
inline SearchResult quietThink(const SearchLimits& limits) {
    return withStdoutDiscarded([&] { return think(limits); });
}

// Loads a shipped personality file by name for the searches to come (SearchTest's tear-down
// puts the defaults back); false when it could not be read.
inline bool useShippedPersonality(const char* name) {
    char path[4096];
    std::snprintf(path, sizeof path, "%s/data/%s", TARSIER_SOURCE_DIR, name);
    const bool read = withStdoutDiscarded([&] { return switchPersonality(path); });
    initEval();
    initCaptureValues();
    return read;
}

// The personalities the rule tests run with: the default search and the modern one.
inline const char* const searchPersonalities[] = {"default.per", "strong.per"};

class SearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        initialiseSearchEngine();
        freeTransTable();
        setGamePosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        limits = limitsOfSettings();
    }
    // A console search: no time, the minimum depth decides.
    SearchLimits limits;
    void         TearDown() override {
        freeTransTable();
        loadPersonalityDefaults();
        initEval();  // the tables of a personality a test loaded go too
        initCaptureValues();
        setGamePosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    }
};
