#include "stats/planning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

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
    // What nine blocks take beyond their shares: nothing while a round fits its share.
    EXPECT_DOUBLE_EQ(stats::blocksOverrun(3.0, 1.1, 9), 0.0);
    EXPECT_DOUBLE_EQ(stats::blocksOverrun(3.0, 3.0, 9), 0.0);
    EXPECT_DOUBLE_EQ(stats::blocksOverrun(3.0, 8.0, 9), 45.0);
    EXPECT_DOUBLE_EQ(stats::blocksOverrun(0.0, 0.5, 9), 4.5);
    // The budget that fits the dearest round in every share: its shares then hold it exactly.
    const double fitting = stats::fittingSeconds(2.3, 9, 5);
    EXPECT_DOUBLE_EQ(stats::blockShare(fitting, 9, 5), 2.3);
    EXPECT_DOUBLE_EQ(stats::blocksOverrun(stats::blockShare(fitting, 9, 5), 2.3, 9), 0.0);
}

// A process costs its round (the upper middle of its sort's rounds so far, the longest for
// the budget's check), its start and its share of the links of its layouts (the upper
// middle of the shares so far).
TEST(Planning, CostsAProcessItsRoundItsStartAndItsLinks) {
    struct Case {
        std::vector<double> rounds;
        std::vector<double> links;
        double planned;
        double longest;
    };
    const Case cases[] = {
        {{1.0, 3.0, 2.0}, {0.02, 0.05, 0.04}, 2.14, 3.14},
        {{1.0, 3.0}, {}, 3.1, 3.1},  // the upper of two middles; nothing linked
        {{2.0}, {0.0, 0.3}, 2.4, 2.4},
        {{}, {0.05}, 0.15, 0.15},  // a sort with no round yet
    };
    for (const Case& c : cases) {
        const stats::ProcessCost cost = stats::processCost(c.rounds, 0.1, c.links);
        EXPECT_DOUBLE_EQ(cost.planned, c.planned) << c.rounds.size() << " rounds";
        EXPECT_DOUBLE_EQ(cost.longest, c.longest) << c.rounds.size() << " rounds";
    }
}

// A study's sweeps fit its budget with the tail, a tenth added to each estimate.
TEST(Planning, FitsASweepsAndTheTailInTheBudget) {
    struct Case {
        double budget, elapsed, sweep, tail;
        std::size_t most, expected;
    };
    const Case cases[] = {
        {290.0, 20.0, 20.0, 5.0, 25, 13},   // 1 + floor((290 - 20 - 5.5) / 22)
        {290.0, 20.0, 20.0, 5.0, 4, 4},     // the limit
        {290.0, 200.0, 200.0, 5.0, 25, 1},  // the first sweep ate the budget: still one
        {290.0, 20.0, 0.0, 5.0, 25, 25},    // a sweep that costs nothing runs up to the limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats::sweepsInBudget(c.budget, c.elapsed, c.sweep, c.tail, c.most), c.expected)
            << c.budget << " s, " << c.elapsed << " s gone, " << c.sweep << " s a sweep";
    }
    EXPECT_TRUE(stats::nextSweepFits(100.0, 50.0, 40.0, 5.0));   // 50 + 49.5
    EXPECT_FALSE(stats::nextSweepFits(100.0, 50.0, 41.0, 5.0));  // 50 + 50.6
    // The budget named to a user buys the sweeps it names, and a second less does not.
    for (const Case& c : cases) {
        const std::size_t more = c.expected + 2;
        const double budget = std::ceil(stats::budgetForSweeps(c.elapsed, more, c.sweep, c.tail));
        if (c.sweep > 0.0) {
            EXPECT_EQ(stats::sweepsInBudget(budget, c.elapsed, c.sweep, c.tail, 1000), 1 + more);
            EXPECT_LT(stats::sweepsInBudget(budget - 1.0, c.elapsed, c.sweep, c.tail, 1000),
                      1 + more);
        }
    }
    // An interval of 90 % takes five replicates: 1 - 2 / 2^5 covers 93.75 %, four 87.5 %.
    EXPECT_EQ(stats::fewestForInterval(), 5u);
}

// How many sweeps a series cut short is expected to need: the half-width falls as one over
// the root of the sweeps, and no fewer than the fewest that may finish it.
TEST(Planning, ProjectsTheSweepsThatReachATarget) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(stats::sweepsToReach(8, 0.06, 0.03, 7), 32u);  // twice the width: four times
    EXPECT_EQ(stats::sweepsToReach(8, 0.02, 0.03, 7), 8u);   // within it already
    EXPECT_EQ(stats::sweepsToReach(3, none, 0.03, 7), 7u);   // no interval yet
    EXPECT_EQ(stats::sweepsToReach(2, 0.031, 0.03, 7), 7u);  // never below the fewest
}
