// The standard-input layer: lines without their newline, long lines in pieces, the pending
// test over its own buffer and over a descriptor.
#include <gtest/gtest.h>
#include <unistd.h>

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

// A front-end's CRLF may come apart: the poll reads the line with its carriage return before
// the newline has arrived.
TEST(InputLayer, CarriageReturnBeforeALateNewline) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    setInputDescriptor(fds[0]);
    ASSERT_EQ(write(fds[1], "isready\r", 8), 8);
    char line[LineSize];
    EXPECT_EQ(readPendingInput(line, LineSize), 7);
    EXPECT_STREQ(line, "isready");
    ASSERT_EQ(write(fds[1], "\nstop\r\n", 7), 7);
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "stop");
    close(fds[1]);
    EXPECT_FALSE(readInputLine(line, LineSize));
    close(fds[0]);
    setInputDescriptor(0);
}

TEST(InputLayer, LongLinesArriveInPieces) {
    const std::string fits(LineSize - 1, 'a');
    EXPECT_EQ(readAll(fits + "\nb\n"), (std::vector<std::string>{fits, "b"}));
    const std::string longer = std::string(LineSize - 1, 'c') + "tail";
    EXPECT_EQ(readAll(longer + "\n"),
              (std::vector<std::string>{std::string(LineSize - 1, 'c'), "tail"}));
    const std::string huge(3 * LineSize, 'd');
    const auto        pieces = readAll(huge + "\n");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[3].size(), 3u);
}

// The newline of a line cut at the limit may come in a later read; it must not turn into a
// blank line (which would print the board).
TEST(InputLayer, NewlineOfACutLineArrivingLateEndsThatLine) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    setInputDescriptor(fds[0]);
    const std::string fits(LineSize - 1, 'a');
    ASSERT_EQ(write(fds[1], fits.data(), fits.size()), static_cast<ssize_t>(fits.size()));
    char line[LineSize];
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_EQ(std::string(line), fits);
    ASSERT_EQ(write(fds[1], "\nb\n", 3), 3);
    ASSERT_TRUE(readInputLine(line, LineSize));
    EXPECT_STREQ(line, "b");
    close(fds[1]);
    EXPECT_FALSE(readInputLine(line, LineSize));
    close(fds[0]);
    setInputDescriptor(0);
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
