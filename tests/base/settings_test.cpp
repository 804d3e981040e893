// The hash-size rule shared by XBoard's memory and UCI's Hash: the largest table HASH allows
// within the megabytes given.
#include <gtest/gtest.h>

#include <climits>

#include "base/base.h"

namespace {

TEST(HashSize, LargestTableWithinTheMegabytes) {
    const struct {
        int megabytes;
        int log2;
    } cases[] = {
        // less than a megabyte: the smallest table
        {INT_MIN, 0},
        {-1, 0},
        {0, 0},
        // a size between two tables gets the smaller
        {1, 10},
        {2, 11},
        {3, 11},
        {1023, 19},
        // none larger than HASH allows
        {1024, MaxHashSizeLog2},
        {1025, MaxHashSizeLog2},
        {INT_MAX, MaxHashSizeLog2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hashSizeLog2Within(c.megabytes), c.log2) << c.megabytes << " MB";
}

}  // namespace
