// The bench command's reading of the command line; its searches and totals are the golden
// transcripts bench*.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/signature.h"
#include "shell/shell.h"

namespace {

// Each test hands a list of words to requestOf, which lays them out as a program's argv and
// returns what readBenchRequest makes of them. One table holds command lines that are accepted or
// are no bench request at all, the other holds depths that must be refused with a message on
// stderr. The tests share no state beyond this helper, so their cases can be added or reordered
// freely.
BenchRequest requestOf(std::vector<std::string> words) {
    words.insert(words.begin(), "tarsier");
    std::vector<char*> argv;
    // The pointers are taken after the insert, which may move the strings, and by reference, so
    // that they point into words itself. They stay valid until this function returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    // The closing null pointer is not counted, because argc comes from words.
    argv.push_back(nullptr);
    return readBenchRequest(static_cast<int>(words.size()), argv.data());
}

TEST(BenchRequest, ReadsTheDepthAfterTheWordAndLeavesTheRestToStartUp) {
    struct Case {
        std::vector<std::string> words;
        bool                     wanted;
        int                      depth, arguments;
    } const cases[] = {
        {{}, false, 0, 0},
        {{"person=strong.per"}, false, 0, 0},
        {{"hash16", "bench"}, false, 0, 0},  // only as the first argument
        {{"bench"}, true, SignatureDepth, 1},
        {{"BeNcH"}, true, SignatureDepth, 1},
        {{"bench", "person=strong.per"}, true, SignatureDepth, 1},
        {{"bench", "1"}, true, 1, 2},
        {{"bench", "9", "person=strong.per"}, true, 9, 2},
        {{"bench", std::to_string(MaxSearchDepth)}, true, MaxSearchDepth, 2},
    };
    for (const Case& c : cases) {
        const BenchRequest r = requestOf(c.words);
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0] + " ...");
        EXPECT_EQ(r.wanted, c.wanted);
        EXPECT_TRUE(r.valid);
        // The zeros in the rows without a request are not compared. In the others, arguments
        // counts the bench word and its depth: "bench 9 person=strong.per" gives 2, while without
        // a number it is 1.
        if (c.wanted) {
            EXPECT_EQ(r.depth, c.depth);
            EXPECT_EQ(r.arguments, c.arguments);
        }
    }
}

TEST(BenchRequest, RefusesADepthThatIsNoPlyCountOfTheSearch) {
    // The texts cover zero, negatives, no digits, digits followed by other characters, an empty
    // argument, a number too large for 64 bits, and the first value above the limit.
    const std::string depths[] = {"0",
                                  "-1",
                                  "-6",
                                  "abc",
                                  "6x",
                                  "",
                                  "2.5",
                                  "99999999999999999999",
                                  std::to_string(MaxSearchDepth + 1)};
    for (const std::string& depth : depths) {
        SCOPED_TRACE(depth);
        testing::internal::CaptureStderr();
        const BenchRequest r    = requestOf({"bench", depth});
        const std::string  said = testing::internal::GetCapturedStderr();
        // A refused depth still counts as a bench request, so wanted stays true and only valid
        // tells the caller of the error.
        EXPECT_TRUE(r.wanted);
        EXPECT_FALSE(r.valid);
        EXPECT_NE(said.find("Bench depth must be a whole number of plies from 1 to"),
                  std::string::npos);
    }
}

}  // namespace
