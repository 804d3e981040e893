// The shipped book is what its recipe makes of the public master games, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "book/book_test_support.h"

namespace {

// Runs the book script in a shell with the engine binary and a shared game file, then compares its
// output with the shipped book; quoting keeps a path with spaces as one shell word, provided it
// holds no single quote.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

TEST(ShippedBook, RebuildsFromItsRecipe) {
    REQUIRE_SHARED_DATA(data);
    const std::string source  = TARSIER_SOURCE_DIR;
    const std::string rebuilt = scratchPath("book.dat");
    const std::string command = "bash " + quoted(source + "/scripts/make_book.sh") + " " +
                                quoted(TARSIER_BINARY) + " " + quoted(data + "/pgn/twic944.pgn") +
                                " " + quoted(rebuilt) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string shipped = readTextFile(source + "/data/book.dat");
    const std::string made    = readTextFile(rebuilt);
    std::remove(rebuilt.c_str());
    // Two empty texts would compare equal, so an empty shipped book has to stop the test first.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(made.size(), shipped.size());
    EXPECT_TRUE(made == shipped) << "data/book.dat differs from what scripts/make_book.sh makes; "
                                    "rebuild it with the script";
}

}  // namespace
