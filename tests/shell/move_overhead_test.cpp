// The move overhead as the console and the configuration file set it, and the limits the shell
// gives a search with it; the UCI option is the options test's, its effect on a clock's time the
// time rules'.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/shell.h"
#include "support/test_support.h"

namespace {

std::string run(const char* line) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(executeCommand(line), CommandDone) << line;
    return testing::internal::GetCapturedStdout();
}

class MoveOverhead : public ::testing::Test {
   protected:
    void SetUp() override {
        ensureEngineInitialised();
        moveOverhead = DefaultMoveOverhead;
    }
    void TearDown() override {
        moveOverhead = DefaultMoveOverhead;
        protocolMode = protocolMoveReading = 0;
        xboardMoveTime                     = 0.0f;
    }
};

TEST_F(MoveOverhead, ConsoleTakesWholeMillisecondsWithinTheRange) {
    const struct {
        const char* line;
        const char* reply;
        int         kept;
    } cases[] = {
        {"overhead 0", "Move Overhead set to 0 ms\n", 0},
        {"OVERHEAD 5000", "Move Overhead set to 5000 ms\n", 5000},
        {"overhead 120", "Move Overhead set to 120 ms\n", 120},
        {"overhead 5001", "Move Overhead Must Be Between 0-5000 ms!\n", 120},
        {"overhead -1", "Move Overhead Must Be Between 0-5000 ms!\n", 120},
        {"overhead abc", "Move Overhead Must Be Between 0-5000 ms!\n", 120},
        {"overhead 80ms", "Move Overhead Must Be Between 0-5000 ms!\n", 120},
        {"overhead", "Usage : OVERHEAD <milliseconds>\n", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.reply);
        EXPECT_EQ(moveOverhead, c.kept);
        EXPECT_EQ(limitsOfSettings().moveOverhead, c.kept);
    }
}

// XBoard's st is the front-end's clock for the move: the move keeps back the overhead, at most a
// tenth of the time.
TEST_F(MoveOverhead, XboardFixedTimeKeepsItBack) {
    const struct {
        int   overhead;
        float fixed, moveTime;
    } cases[] = {{50, 7.0f, 6.95f}, {300, 7.0f, 6.7f}, {0, 7.0f, 7.0f}, {300, 2.0f, 1.8f}};
    run("xboard");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overhead);
        moveOverhead   = c.overhead;
        xboardMoveTime = c.fixed;
        EXPECT_NEAR(limitsOfSettings().moveTime, c.moveTime, 1e-5);
    }
}

TEST_F(MoveOverhead, ConfigurationKeyIsReadAndClamped) {
    const struct {
        const char* text;
        int         overhead;
        const char* said;  // by the clamp
    } cases[] = {
        {"MOVEOVERHEAD 200\n", 200, ""},
        {"# MOVEOVERHEAD 200\nHASH 14\n", DefaultMoveOverhead, ""},
        {"MOVEOVERHEAD x", DefaultMoveOverhead, ""},
        {"MOVEOVERHEAD 9000", 5000,
         "MOVEOVERHEAD was outside the allowed range of 0 to 5000 (given at 9000) and was reset "
         "to 5000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        moveOverhead    = DefaultMoveOverhead;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fputs(c.text, file);
        std::rewind(file);
        readConfig(file);
        std::fclose(file);
        testing::internal::CaptureStdout();
        clampSettings();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_EQ(moveOverhead, c.overhead);
    }
}

}  // namespace
