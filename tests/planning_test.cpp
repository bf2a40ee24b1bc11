#include "stats/planning.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

// Rounds planned from their cost: as many as fit in a block's share, at least one.
TEST(Planning, FitsTheRoundsOfABlockInItsShare) {
    EXPECT_DOUBLE_EQ(stats::blockShare(150.0, 9, 5), 150.0 / 45.0);
    struct Case {
        double share;
        double round;
        std::size_t expected;
    };
    const Case cases[] = {
        {3.0, 1.0, 3},
        {3.0, 0.9, 3},
        {3.0, 1.1, 2},
        {3.0, 3.0, 1},
        {3.0, 8.0, 1},  // a round dearer than its share still runs
        {0.0, 0.002, 1},
        {3.0, 0.0, 1},  // no share, or a cost that was not measured
        {3.0, std::numeric_limits<double>::quiet_NaN(), 1},
        {1e9, 1e-9, 1000000},  // bounded however cheap the round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats::blockRounds(c.share, c.round), c.expected)
            << c.share << " s a block, " << c.round << " s a round";
    }
}
