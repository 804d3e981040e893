// The standard-input layer: whole lines without their newline, over-long lines refused, the
// pending test over its own buffer and over a descriptor, the word separators and the split.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"

namespace {

std::vector<std::string> readAll(const std::string& text) {
    setInputText(text.data(), text.size());
    std::vector<std::string> lines;
    char                     line[LineSize];
    while (readInputLine(line, LineSize))
        lines.push_back(line);
    setInputDescriptor(0);
    return lines;
}

TEST(InputLayer, HandsLinesWithoutTheirNewline) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(readAll(""), Lines{});
    EXPECT_EQ(readAll("\n"), Lines{""});
    EXPECT_EQ(readAll("new\n\ne2e4\n"), (Lines{"new", "", "e2e4"}));
    EXPECT_EQ(readAll("quit"), Lines{"quit"});  // a last line without its newline
}

// Every reader takes its lines from the one layer: the main loop, the search's poll, and the
// lines the poll keeps for the main loop. A carriage return ending a line is dropped for all.
TEST(InputLayer, CarriageReturnsEndingLinesAreDropped) {
    using Lines              = std::vector<std::string>;
    const std::string fits   = std::string(LineSize - 1, 'a');
    const std::string almost = std::string(LineSize - 2, 'a');
    const struct {
        std::string text;
        Lines       lines;
    } cases[] = {
        {"uci\r\n", {"uci"}},
        {"isready\r\n\r\nquit\r\n", {"isready", "", "quit"}},
        {"quit\r", {"quit"}},               // the last line, without its newline
        {"a\rb\r\n", {"a\rb"}},             // only at the end of the line
        {"a\r\r\n", {"a\r"}},               // and only one
        {fits + "\r\nb\r\n", {fits, "b"}},  // cut at the limit right before it
        {almost + "\r\n", {almost}},        // inside the piece at the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(readAll(c.text), c.lines);

        setInputText(c.text.data(), c.text.size());
        Lines polled, kept;
        char  line[LineSize];
        while (readPendingInput(line, LineSize) >= 0) {
            polled.push_back(line);
            keepInputLine(line);
        }
        while (readInputLine(line, LineSize))
            kept.push_back(line);
        setInputDescriptor(0);
        EXPECT_EQ(polled, c.lines);
        EXPECT_EQ(kept, c.lines);
    }
}

// A front-end's line may come apart (a CRLF split between two writes, a long line in several):
// the poll takes nothing until the newline has come, so no piece ever runs as a line.
TEST(InputLayer, PollWaitsForTheWholeLine) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    setInputDescriptor(fds[0]);
    char line[LineSize];
    const struct {
        const char* first;
        const char* rest;
        const char* line;
    } cases[] = {{"isready\r", "\n", "isready"},
                 {"position startpos moves e2", "e4 e7e5\n", "position startpos moves e2e4 e7e5"},
                 {"", "go\n", "go"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto n = static_cast<ssize_t>(std::strlen(c.first));
        ASSERT_EQ(write(fds[1], c.first, n), n);
        EXPECT_EQ(readPendingInput(line, LineSize), -1);
        EXPECT_EQ(unreadInputPending(), 0) << "a piece is not a line waiting";
        const auto m = static_cast<ssize_t>(std::strlen(c.rest));
        ASSERT_EQ(write(fds[1], c.rest, m), m);
        EXPECT_EQ(unreadInputPending(), 1);
        EXPECT_EQ(readPendingInput(line, LineSize), static_cast<int>(std::strlen(c.line)));
        EXPECT_STREQ(line, c.line);
    }
    close(fds[1]);
    EXPECT_FALSE(readInputLine(line, LineSize));
    close(fds[0]);
    setInputDescriptor(0);
}

// Every reader takes whole lines only: one longer than it holds is refused whole with one
// message, and reading goes on with the next line. The main loop holds a position line of a
// whole game; a line too long for the layer's buffer is dropped as it arrives.
TEST(InputLayer, LinesLongerThanTheReaderHoldsAreRefusedWhole) {
    using Lines = std::vector<std::string>;
    const std::string fits(LineSize - 1, 'a'), over(LineSize, 'o'),
        command(CommandLineSize - 1, 'c'), huge(3 * CommandLineSize + 17, 'h');
    const struct {
        std::string text;
        int         size;
        Lines       lines;
        int         refused;
    } cases[] = {
        {fits + "\nb\n", LineSize, {fits, "b"}, 0},
        {fits + "\r\nb\n", LineSize, {fits, "b"}, 0},
        {over + "\nb\n", LineSize, {"b"}, 1},
        {"a\n" + over, LineSize, {"a"}, 1},  // the last line, without its newline
        {over + "\nb\n", CommandLineSize, {over, "b"}, 0},
        {command + "\r\nb\n", CommandLineSize, {command, "b"}, 0},
        {command + "cc\nb\n", CommandLineSize, {"b"}, 1},
        {huge + "\n" + huge + "\r\nb\n", CommandLineSize, {"b"}, 2},
        {"a\n" + huge, CommandLineSize, {"a"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " characters for " + std::to_string(c.size));
        std::vector<char> line(c.size);
        for (const bool poll : {false, true}) {
            SCOPED_TRACE(poll ? "the poll" : "the main loop");
            setInputText(c.text.data(), c.text.size());
            Lines lines;
            testing::internal::CaptureStdout();
            if (poll) {
                for (int tries = 0; tries < 100 && !inputExhausted(); tries++)
                    if (readPendingInput(line.data(), c.size) >= 0)
                        lines.push_back(line.data());
            } else {
                while (readInputLine(line.data(), c.size))
                    lines.push_back(line.data());
            }
            const std::string said = testing::internal::GetCapturedStdout();
            setInputDescriptor(0);
            EXPECT_EQ(lines, c.lines);
            std::string refusals;
            for (int i = 0; i < c.refused; i++)
                refusals += "Error - Line Too Long!\n";
            EXPECT_EQ(said, refusals);
        }
    }
}

// The refusal speaks the language of the interface in force.
TEST(InputLayer, RefusalOfALongLineInEachInterface) {
    const std::string text = std::string(LineSize + 5, 'x') + "\n";
    const struct {
        int         protocol, uci, xboard;
        const char* said;
    } cases[] = {
        {0, 0, 1, "Error - Line Too Long!\n"},
        {1, 0, 1, "Error - Line Too Long!\n"},
        {1, 0, 2, "Error (line too long): xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n"},
        {1, 1, 1, "info string Refused a line of 4101 characters: lines hold at most 4095\n"},
    };
    for (const auto& c : cases) {
        protocolMode   = c.protocol;
        uciMode        = c.uci;
        xboardProtocol = c.xboard;
        setInputText(text.data(), text.size());
        char line[LineSize];
        testing::internal::CaptureStdout();
        EXPECT_FALSE(readInputLine(line, LineSize));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
    }
    protocolMode = uciMode = 0;
    xboardProtocol         = 1;
    setInputDescriptor(0);
}

// Under a front-end every white-space character separates words; on the console a tab is part
// of its word.
TEST(InputLayer, WordSeparatorsFollowTheInterface) {
    const struct {
        int         protocol;
        const char* text;
        const char* first;  // the first word
    } cases[] = {{1, "isready\t", "isready"}, {1, "\tisready", "isready"}, {1, "\v\fgo\r", "go"},
                 {1, "st 5", "st"},           {0, "sd\t3", "sd\t3"},       {0, "  sd 3", "sd"},
                 {0, "\tsd", "\tsd"}};
    for (const auto& c : cases) {
        protocolMode      = c.protocol;
        const char* start = skipSeparators(c.text);
        EXPECT_EQ(std::string(start, wordEnd(start)), c.first) << c.text;
    }
    protocolMode = 0;
}

// Every command line is split by one rule: the separators of the interface, runs of them
// counting as one, none before the first word or after the last.
TEST(InputLayer, LinesSplitIntoWordsAtTheSeparators) {
    const struct {
        int                      protocol;
        const char*              text;
        std::vector<std::string> words;
    } cases[] = {
        {1, "go\tdepth  2", {"go", "depth", "2"}},
        {1, " \tposition startpos\r\n", {"position", "startpos"}},
        {1, "\v\f", {}},
        {1, "", {}},
        {0, "sd\t3  x ", {"sd\t3", "x"}},
        {0, "  \tsd 3\n", {"\tsd", "3"}},
        {0, "quit\r", {"quit\r"}},
    };
    static LineWords split;
    for (const auto& c : cases) {
        protocolMode = c.protocol;
        splitWords(c.text, split);
        EXPECT_EQ(std::vector<std::string>(split.words.begin(), split.words.end()), c.words)
            << c.protocol << ": " << c.text;
    }
    protocolMode = 0;
}

TEST(InputLayer, PendingSeesBufferedTextAndTheDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    setInputDescriptor(fds[0]);
    EXPECT_EQ(inputPending(), 0);
    ASSERT_EQ(write(fds[1], "one\ntwo\n", 8), 8);
    EXPECT_EQ(inputPending(), 1);
    char line[LineSize];
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "one");
    // The second line now sits in the layer's buffer, not in the pipe: still pending.
    EXPECT_EQ(inputPending(), 1);
    EXPECT_EQ(readPendingInput(line, LineSize), 3);
    EXPECT_STREQ(line, "two");
    EXPECT_EQ(inputPending(), 0);
    EXPECT_EQ(readPendingInput(line, LineSize), -1);
    ASSERT_EQ(write(fds[1], "\n", 1), 1);
    EXPECT_EQ(readPendingInput(line, LineSize), 0);  // an empty line, not nothing
    EXPECT_STREQ(line, "");
    close(fds[1]);
    EXPECT_FALSE(readInputLine(line, LineSize));
    close(fds[0]);
    setInputDescriptor(0);
}

}  // namespace
