#include "stats/fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "stats/order_statistics.h"

namespace {

// Exponents of exact orders of growth, and the fit's refusals.
TEST(Fits, GiveTheExponentOfAnExactOrder) {
    const std::vector<double> sizes = {4096, 8192, 16384, 32768};
    for (const double k : {1.0, 1.5, 2.0}) {
        std::vector<double> times;
        for (const double n : sizes) {
            times.push_back(3.0 * std::pow(n, k));
        }
        EXPECT_NEAR(stats::exponent(sizes, times), k, 1e-12) << k;
        EXPECT_NEAR(stats::localExponent(sizes, k, 0.0), k, 1e-12) << k;
    }
    std::vector<double> nLogN;
    for (const double n : sizes) {
        nLogN.push_back(n * std::log(n));
    }
    EXPECT_NEAR(stats::exponent(sizes, nLogN), stats::localExponent(sizes, 1.0, 1.0), 1e-12);
    // n log n over these sizes grows a little faster than n: 1 + 1 / ln n, about 1.1.
    EXPECT_NEAR(stats::localExponent(sizes, 1.0, 1.0), 1.11, 0.01);
    EXPECT_TRUE(std::isnan(stats::slope({5.0}, {1.0})));
    EXPECT_TRUE(std::isnan(stats::slope({5.0, 5.0}, {1.0, 2.0})));
    EXPECT_DOUBLE_EQ(stats::slope({1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}), 2.0);
}

// Counts of known orders over the sizes that sortbench-own drives a sort at, each judged
// from its exponent.
TEST(Fits, JudgeHowACountGrows) {
    std::vector<double> sizes;
    for (double n = 256; n <= 16384; n *= 2) {
        sizes.push_back(n);
    }
    struct Case {
        const char* what;
        double (*count)(double n);
        stats::Growth expected;
    };
    const Case cases[] = {
        {"n - 1", [](double n) { return n - 1; }, stats::Growth::withinNLogN},
        {"n log2 n", [](double n) { return n * std::log2(n); }, stats::Growth::withinNLogN},
        {"3 n log2 n - n", [](double n) { return 3 * n * std::log2(n) - n; },
         stats::Growth::withinNLogN},
        {"n (log2 n)²", [](double n) { return n * std::log2(n) * std::log2(n); },
         stats::Growth::faster},
        {"n^1.5", [](double n) { return std::pow(n, 1.5); }, stats::Growth::faster},
        {"n^1.85", [](double n) { return std::pow(n, 1.85); }, stats::Growth::faster},
        {"n² / 4 + n log2 n", [](double n) { return n * n / 4 + n * std::log2(n); },
         stats::Growth::quadratic},
        {"(n + 4)(n - 1) / 2", [](double n) { return (n + 4) * (n - 1) / 2; },
         stats::Growth::quadratic},
        {"n^2.5", [](double n) { return std::pow(n, 2.5); }, stats::Growth::quadratic},
    };
    for (const Case& c : cases) {
        std::vector<double> counts;
        for (const double n : sizes) {
            counts.push_back(c.count(n));
        }
        EXPECT_EQ(stats::growthOf(sizes, stats::exponent(sizes, counts)), c.expected) << c.what;
    }
}

// The median of replicates of their own, and how far its interval reaches.
TEST(Fits, TakeTheMedianOverSweeps) {
    const stats::Estimate nine = stats::medianEstimate({9, 1, 8, 2, 7, 3, 6, 4, 5});
    EXPECT_DOUBLE_EQ(nine.value, 5.0);
    EXPECT_TRUE(nine.sure);
    EXPECT_DOUBLE_EQ(nine.lo, 2.0);  // x(2) to x(8) of nine
    EXPECT_DOUBLE_EQ(nine.hi, 8.0);
    EXPECT_EQ(nine.replicates, 9u);
    EXPECT_DOUBLE_EQ(stats::halfWidth(nine), 3.0);
    const stats::Estimate four = stats::medianEstimate({1, 2, 3, 4});
    EXPECT_FALSE(four.sure);
    EXPECT_TRUE(std::isnan(stats::halfWidth(four)));
}

// The place of a crossover in one sweep: known and unknown sizes, and the sweeps that say
// nothing of it.
TEST(Fits, PlaceTheCrossoverOfASweep) {
    using Flags = std::vector<std::optional<bool>>;
    const auto none = std::nullopt;
    struct Case {
        const char* what;
        Flags faster;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"faster from the third size", {false, false, true, true}, 2},
        {"faster throughout", {true, true, true}, 0},
        {"not faster at the largest", {true, true, false}, 3},
        {"faster, slower, then faster again", {true, false, true, true}, 2},
        {"an unknown size inside the faster run", {false, true, none, true}, 1},
        {"the size before the crossover unknown", {false, none, true, true}, none},
        {"the largest unknown, not faster below", {true, false, none}, none},
        {"no size known", {none, none}, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats::crossoverPlace(c.faster), c.expected) << c.what;
    }
}

}  // namespace
