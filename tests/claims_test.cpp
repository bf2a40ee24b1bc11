/*
 * Checks the verdict on a family of ratios, the separation of two intervals and the exclusion of a
 * value, all on intervals written out by hand. estimate() turns each pair of ends into the
 * stats::Estimate that the calls take, and a NaN upper end becomes an estimate that is not sure.
 * Several cases put an end exactly on the limit or value, to fix which side equality falls on.
 */
#include "stats/claims.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// Claims on a family of ratios against a limit of 1.05: each member given as its interval
// at CONFIDENCE and at the family's confidence, or none where that is not sure.

namespace {

struct Interval {
    double lo;
    double hi;  // NaN: not sure
};

// With a NaN upper end the midpoint is NaN too, so only lo stays usable in an unsure estimate.
stats::Estimate estimate(Interval i) {
    const bool sure = !std::isnan(i.hi);
    return {(i.lo + i.hi) / 2, i.lo, i.hi, 0.9, 9, 9, sure};
}

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

TEST(Claims, AreJudgedFromTheMembersIntervals) {
    struct Case {
        const char* what;
        std::vector<std::pair<Interval, Interval>> members;  // own, corrected
        stats::Verdict expected;
    };
    // Holding rests on the own intervals: an upper end of 1.05 still holds, though its corrected
    // one reaches 1.07. Failing needs a corrected interval wholly past the limit: 1.051 fails,
    // 1.04 leaves it undecided.
    const Case cases[] = {
        {"every own interval within",
         {{{0.9, 1.0}, {0.85, 1.02}}, {{1.0, 1.05}, {0.98, 1.07}}},
         stats::Verdict::Holds},
        {"one own interval reaches past",
         {{{0.9, 1.0}, {0.85, 1.02}}, {{1.0, 1.06}, {0.98, 1.07}}},
         stats::Verdict::Undecided},
        {"one corrected interval wholly beyond",
         {{{0.9, 1.0}, {0.85, 1.02}}, {{1.07, 1.09}, {1.051, 1.1}}},
         stats::Verdict::Fails},
        {"own beyond, corrected reaching back",
         {{{1.06, 1.08}, {1.04, 1.09}}},
         stats::Verdict::Undecided},
        {"an own interval not sure", {{{0.9, NONE}, {0.9, NONE}}}, stats::Verdict::Undecided},
        {"beyond, corrected not sure", {{{1.2, 1.3}, {1.2, NONE}}}, stats::Verdict::Undecided},
    };
    for (const Case& c : cases) {
        std::vector<stats::FamilyMember> family;
        for (const auto& [own, corrected] : c.members) {
            family.push_back({estimate(own), estimate(corrected)});
        }
        EXPECT_EQ(stats::atMost(family, 1.05), c.expected) << c.what;
    }
    EXPECT_STREQ(stats::verdictName(stats::Verdict::Holds), "holds");
    EXPECT_STREQ(stats::verdictName(stats::Verdict::Fails), "fails");
    EXPECT_STREQ(stats::verdictName(stats::Verdict::Undecided), "undecided");
}

TEST(Claims, TellIntervalsApartOnlyWhenBothAreSure) {
    EXPECT_TRUE(stats::apart(estimate({1.0, 1.1}), estimate({1.2, 1.3})));
    // The order of the two arguments does not matter.
    EXPECT_TRUE(stats::apart(estimate({1.2, 1.3}), estimate({1.0, 1.1})));
    EXPECT_FALSE(stats::apart(estimate({1.0, 1.2}), estimate({1.2, 1.3})));  // a shared end
    EXPECT_FALSE(stats::apart(estimate({1.0, 1.1}), estimate({1.2, NONE})));
}

TEST(Claims, ExcludeAValueOnlyFromASureInterval) {
    EXPECT_TRUE(stats::excludes(estimate({1.01, 1.02}), 1.0));
    EXPECT_TRUE(stats::excludes(estimate({0.97, 0.99}), 1.0));
    EXPECT_FALSE(stats::excludes(estimate({0.99, 1.01}), 1.0));
    // An end equal to the value counts as inside the interval.
    EXPECT_FALSE(stats::excludes(estimate({1.0, 1.01}), 1.0));
    EXPECT_FALSE(stats::excludes(estimate({1.01, NONE}), 1.0));
}

}  // namespace
