// The standard-input layer: lines without their newline, long lines in pieces, the pending
// test over its own buffer and over a descriptor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "shell/shell.h"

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
    EXPECT_EQ(readAll("a\r\n"), Lines{"a\r"});  // only the newline is taken off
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
