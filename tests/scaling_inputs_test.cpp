#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/data_set.h"
#include "harness/inputs.h"

namespace {

using Values = std::vector<std::int32_t>;

Values inputOf(const InputPool& pool, std::int32_t k) {
    return Values(pool.input(k), pool.input(k) + pool.n);
}

class EveryShape : public testing::TestWithParam<Shape> {};

TEST_P(EveryShape, PoolsAreTheSameOnEveryRunAndTheirInputsDiffer) {
    constexpr std::int32_t n = 300;
    const InputPool pool = makePool(GetParam(), n, 5);
    EXPECT_EQ(pool.values, makePool(GetParam(), n, 5).values);
    ASSERT_EQ(pool.values.size(), 5U * n);
    std::set<Values> distinct;
    for (std::int32_t k = 0; k < pool.count; ++k) {
        distinct.insert(inputOf(pool, k));
    }
    EXPECT_EQ(distinct.size(), 5U);
}

TEST_P(EveryShape, KeepsEveryKeyOfTheBatchCopiesInRange) {
    // Shapes that draw their keys stay within what their definition allows at the largest
    // size; the patterns themselves are checked below on small sizes.
    constexpr std::int32_t n = 4096;
    const InputPool pool = makePool(GetParam(), n, 3);
    for (std::int32_t k = 0; k < pool.count; ++k) {
        const Values v = inputOf(pool, k);
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const std::set<std::int32_t> values(v.begin(), v.end());
        switch (GetParam()) {
            case Shape::random:
            case Shape::randomTail:
                EXPECT_EQ(*low, 0);
                EXPECT_EQ(*high, n - 1);
                EXPECT_EQ(values.size(), static_cast<std::size_t>(n));
                break;
            case Shape::random15bit:
                EXPECT_GE(*low, 0);
                EXPECT_LE(*high, 32767);
                EXPECT_GT(values.size(), 3000U);
                break;
            case Shape::fewDistinct:
                EXPECT_EQ(values.size(), static_cast<std::size_t>(FEW_DISTINCT_VALUES));
                EXPECT_GE(*low, 0);
                EXPECT_LT(*high, FEW_DISTINCT_VALUES);
                break;
            case Shape::randomFull:
                EXPECT_EQ(values.size(), static_cast<std::size_t>(n));
                EXPECT_LT(*low, INT32_MIN + (1 << 21));  // the lowest stratum is 2^20 wide
                EXPECT_GE(*high, INT32_MAX - (1 << 21));
                break;
            default:
                // Built on ascending keys: a drawn start of 0 to 32767 and steps of at
                // most MAX_ASCENDING_STEP.
                EXPECT_GE(*low, 0);
                EXPECT_LE(*high, 32767 + MAX_ASCENDING_STEP * n);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, testing::ValuesIn(ALL_SHAPES),
                         [](const testing::TestParamInfo<Shape>& test) {
                             return std::string(shapeName(test.param));
                         });

// The keys of v replaced by their ranks among its distinct keys: the order that the sorts
// see, without the drawn keys.
Values ranks(const Values& v) {
    Values distinct = v;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    Values r;
    for (const std::int32_t key : v) {
        r.push_back(static_cast<std::int32_t>(
            std::lower_bound(distinct.begin(), distinct.end(), key) - distinct.begin()));
    }
    return r;
}

// Each neighbour of v against the one before: '+' greater, '-' smaller, '=' equal.
std::string steps(const Values& v) {
    std::string s;
    for (std::size_t i = 1; i < v.size(); ++i) {
        s += v[i] > v[i - 1] ? '+' : v[i] < v[i - 1] ? '-' : '=';
    }
    return s;
}

struct PatternCase {
    Shape shape;
    std::int32_t n;
    // The steps, with '?' where the shape leaves the order free (the draw decides).
    std::string steps;
    // The ranks, where the shape fixes them all.
    Values ranks;
    // Whether the draws can turn each free step either way: a run of four or more keys
    // from a start below MAX_ASCENDING_STEP ends at or above the next run's start.
    bool freeBothWays = true;
};

TEST(PatternShapes, GiveExactlyTheirPatternsAtEdgeAndOddSizes) {
    const std::vector<PatternCase> cases = {
        {Shape::ascending, 0, "", {}},
        {Shape::ascending, 1, "", {0}},
        {Shape::ascending, 5, "++++", {0, 1, 2, 3, 4}},
        {Shape::descending, 5, "----", {4, 3, 2, 1, 0}},
        {Shape::allEqual, 3, "==", {0, 0, 0}},
        {Shape::pushFront, 0, "", {}},
        {Shape::pushFront, 1, "", {0}},
        {Shape::pushFront, 2, "-", {1, 0}},
        {Shape::pushFront, 5, "+++-", {1, 2, 3, 4, 0}},
        {Shape::pushMiddle, 1, "", {0}},
        {Shape::pushMiddle, 2, "+", {0, 1}},
        {Shape::pushMiddle, 5, "+++-", {0, 1, 3, 4, 2}},
        {Shape::pushMiddle, 6, "++++-", {0, 1, 2, 4, 5, 3}},
        // Up to the middle, then down: the halves are drawn apart, so which of the two
        // middle keys is the peak is free.
        {Shape::pipeOrgan, 0, "", {}},
        {Shape::pipeOrgan, 1, "", {0}},
        {Shape::pipeOrgan, 2, "?", {}},
        {Shape::pipeOrgan, 5, "++?-", {}},
        {Shape::pipeOrgan, 6, "++?--", {}},
        // Runs of n / floor(log2 n) places, the last one holding the rest; where one run
        // meets the next is free.
        {Shape::ascendingSaw, 0, "", {}},
        {Shape::ascendingSaw, 1, "", {0}},
        {Shape::ascendingSaw, 2, "+", {0, 1}},
        {Shape::ascendingSaw, 3, "++", {0, 1, 2}},
        {Shape::ascendingSaw, 5, "+?+?", {}},
        {Shape::ascendingSaw, 10, "++?++?++?", {}},
        {Shape::ascendingSaw, 16, "+++?+++?+++?+++", {}, false},
        {Shape::descendingSaw, 1, "", {0}},
        {Shape::descendingSaw, 2, "-", {1, 0}},
        {Shape::descendingSaw, 5, "-?-?", {}},
        {Shape::descendingSaw, 10, "--?--?--?", {}},
        // Fewer than ten keys leave no random tail.
        {Shape::randomTail, 0, "", {}},
        {Shape::randomTail, 1, "", {0}},
        {Shape::randomTail, 9, "++++++++", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const PatternCase& c : cases) {
        const InputPool pool = makePool(c.shape, c.n, 20);
        std::set<std::string> freeSteps;
        for (std::int32_t k = 0; k < pool.count; ++k) {
            const Values v = inputOf(pool, k);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(c.n));
            const std::string actual = steps(v);
            std::string free;
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                if (c.steps[i] == '?') {
                    free += actual[i];
                } else {
                    EXPECT_EQ(actual[i], c.steps[i]) << shapeName(c.shape) << ", n = " << c.n
                                                     << ", input " << k << ": " << actual;
                }
            }
            freeSteps.insert(free);
            if (!c.ranks.empty() || c.n == 0) {
                EXPECT_EQ(ranks(v), c.ranks) << shapeName(c.shape) << ", n = " << c.n;
            }
        }
        // What the shape leaves free, the draws vary: over 20 inputs both ways turn up.
        if (c.freeBothWays && c.steps.find('?') != std::string::npos) {
            EXPECT_GT(freeSteps.size(), 1U) << shapeName(c.shape) << ", n = " << c.n;
        }
    }
}

TEST(RandomTailShape, IsTheRandomInputWithAllButItsLastTenthSorted) {
    for (const std::int32_t n : {10, 19, 101, 4096}) {
        const InputPool tails = makePool(Shape::randomTail, n, 2);
        const InputPool randoms = makePool(Shape::random, n, 2);
        for (std::int32_t k = 0; k < 2; ++k) {
            Values expected = inputOf(randoms, k);
            std::sort(expected.begin(), expected.end() - n / RANDOM_TAIL_DIVISOR);
            EXPECT_EQ(inputOf(tails, k), expected) << "n = " << n;
        }
    }
}

TEST(NearlySortedShape, IsTheAscendingInputAfterItsFewExchanges) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> exchanges = {
        {0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {1 << 20, 1024}};
    for (const auto& [n, count] : exchanges) {
        EXPECT_EQ(nearlySortedExchanges(n), count) << "n = " << n;
    }
    for (const std::int32_t n : {2, 9, 4096}) {
        const Values nearly = inputOf(makePool(Shape::nearlySorted, n, 1), 0);
        const Values ascending = inputOf(makePool(Shape::ascending, n, 1), 0);
        Values sorted = nearly;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, ascending) << "n = " << n;
        std::int32_t moved = 0;
        for (std::size_t i = 0; i < nearly.size(); ++i) {
            moved += nearly[i] != ascending[i] ? 1 : 0;
        }
        EXPECT_LE(moved, 2 * nearlySortedExchanges(n)) << "n = " << n;
        if (n == 4096) {
            EXPECT_GT(moved, nearlySortedExchanges(n)) << "most exchanges move two keys";
        }
    }
}

TEST(RandomFullShape, DrawsOneKeyFromEachStratumOfTheWholeRangeWithBothSigns) {
    constexpr std::int64_t KEYS = std::int64_t{1} << 32;
    for (const std::int32_t n : {1, 2, 5, 4096}) {
        const InputPool pool = makePool(Shape::randomFull, n, 3);
        for (std::int32_t k = 0; k < pool.count; ++k) {
            Values v = inputOf(pool, k);
            std::sort(v.begin(), v.end());
            for (std::int64_t s = 0; s < n; ++s) {
                const std::int64_t offset =
                    std::int64_t{v[static_cast<std::size_t>(s)]} - INT32_MIN;
                ASSERT_GE(offset, s * KEYS / n) << "n = " << n << ", stratum " << s;
                ASSERT_LT(offset, (s + 1) * KEYS / n) << "n = " << n << ", stratum " << s;
            }
            const auto negative =
                std::count_if(v.begin(), v.end(), [](std::int32_t key) { return key < 0; });
            if (n % 2 == 0) {
                EXPECT_EQ(negative, n / 2) << "n = " << n;
            } else {
                EXPECT_NEAR(static_cast<double>(negative), n / 2.0, 0.5) << "n = " << n;
            }
        }
    }
    // The keys arrive in a drawn order, not stratum by stratum.
    const Values v = inputOf(makePool(Shape::randomFull, 4096, 1), 0);
    EXPECT_FALSE(std::is_sorted(v.begin(), v.end()));
}

TEST(Random15BitShape, FirstInputOfTheDataSetsSizeIsTheDataSet) {
    Values data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    EXPECT_EQ(inputOf(makePool(Shape::random15bit, DATA_SIZE, 1), 0), data);
}

TEST(RandomShape, PlacesEveryKeyAnywhereAlike) {
    // Over 4000 shuffles of 8 keys, each key lands in each place about 500 times; a
    // shuffle that favoured some places (drawing j below n instead of below i + 1, or
    // dropping the rejection of biased draws with small bounds) would be far off. The
    // bound, 150, is over six standard deviations (about 21).
    constexpr std::int32_t n = 8;
    constexpr std::int32_t inputs = 4000;
    const InputPool pool = makePool(Shape::random, n, inputs);
    std::vector<std::vector<std::int32_t>> counts(n, std::vector<std::int32_t>(n, 0));
    for (std::int32_t k = 0; k < inputs; ++k) {
        const Values v = inputOf(pool, k);
        for (std::int32_t place = 0; place < n; ++place) {
            ++counts[static_cast<std::size_t>(v[static_cast<std::size_t>(place)])]
                    [static_cast<std::size_t>(place)];
        }
    }
    for (const auto& key : counts) {
        for (const std::int32_t count : key) {
            EXPECT_NEAR(count, inputs / n, 150);
        }
    }
}

TEST(TimedMeanComparisons, WeighsEachInputByTheTimesTheRunSortedIt) {
    struct Case {
        std::int32_t poolCount;
        std::int64_t iterations;
        Values counts;  // per input of the pool
        double mean;
        std::int32_t inputsCounted;
    };
    const std::vector<Case> cases = {
        // Every input costs the same: two counts show it, and the mean is that cost.
        {8, 21, {500, 500, 500, 500, 500, 500, 500, 500}, 500, 2},
        // Costs far apart are all counted. Ten sorts of four inputs sort the first two
        // three times and the others twice: (300 + 600 + 600 + 800) / 10.
        {4, 10, {100, 200, 300, 400}, 230, 4},
        // Fewer sorts than inputs count only the inputs sorted.
        {4, 3, {100, 200, 300, 400}, 200, 3},
        // A whole number of turns weighs every input alike.
        {3, 6, {100, 1000, 10000}, 3700, 3},
    };
    for (const Case& c : cases) {
        std::int32_t counted = 0;
        const double mean = timedMeanComparisons(c.poolCount, c.iterations, [&](std::int32_t k) {
            ++counted;
            return static_cast<double>(c.counts[static_cast<std::size_t>(k)]);
        });
        EXPECT_DOUBLE_EQ(mean, c.mean) << c.poolCount << " inputs, " << c.iterations << " sorts";
        EXPECT_EQ(counted, c.inputsCounted)
            << c.poolCount << " inputs, " << c.iterations << " sorts";
    }
}

TEST(TimedMeanComparisons, StopsOnceItsMeanIsPreciseAndLandsNearTheWholeMean) {
    // Costs that alternate 1 % either side of 1000 over 64 inputs, each sorted once: the
    // mean's standard error falls below COUNT_PRECISION after a few counts, which end near
    // the mean over all 64.
    std::int32_t counted = 0;
    const double mean = timedMeanComparisons(64, 64, [&](std::int32_t k) {
        ++counted;
        return k % 2 == 0 ? 990.0 : 1010.0;
    });
    EXPECT_LT(counted, 64);
    EXPECT_NEAR(mean, 1000.0, 1000.0 * COUNT_PRECISION);
}

TEST(Batches, SpreadEachPauseOverManySortsAtSmallSizes) {
    // At n = 256 one pause of the timer serves 256 sorts; at the largest n, one.
    EXPECT_EQ(batchInputs(256), 256);
    EXPECT_EQ(batchInputs(1 << 20), 1);
    // A batch of larger elements holds the same bytes: 256-byte records, 64 times fewer.
    EXPECT_EQ(batchInputs(256, 256), 4);
    EXPECT_EQ(batchInputs(1024, 256), 1);
    // A pool always holds two batches, so consecutive batches never share an input.
    for (std::int32_t n : {256, 30000, 1 << 20}) {
        EXPECT_GE(poolInputs(n), 2 * batchInputs(n));
        EXPECT_GE(poolInputs(n, 256), 2 * batchInputs(n, 256));
    }
}

}  // namespace
