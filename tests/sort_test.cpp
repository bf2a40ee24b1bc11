#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/bubble_sort.h"
#include "algorithms/insert_sort.h"
#include "algorithms/quick_sort.h"
#include "algorithms/select_sort.h"
#include "algorithms/shell_sort.h"
#include "algorithms/sorts.h"
#include "instrumentation/counted_key.h"

namespace {

using Values = std::vector<std::int32_t>;

struct SortUnderTest {
    const char* name;
    void (*sort)(std::int32_t*, std::int32_t);
    void (*sortCounted)(CountedKey*, std::int32_t);
};

void PrintTo(const SortUnderTest& sort, std::ostream* out) { *out << sort.name; }

const SortUnderTest SORTS[] = {
    {"bubble", bubbleSort, generic::bubbleSort<CountedKey>},
    {"select", selectSort, generic::selectSort<CountedKey>},
    {"insert", insertSort, generic::insertSort<CountedKey>},
    {"shell", shellSort, generic::shellSort<CountedKey>},
    {"quick", quickSort, generic::quickSort<CountedKey>},
};

Values randomValues(std::int32_t n, std::int32_t low, std::int32_t high, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<std::int32_t> draw(low, high);
    Values values(static_cast<std::size_t>(n));
    for (auto& value : values) {
        value = draw(engine);
    }
    return values;
}

Values ascending(std::int32_t n) {
    Values values(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        values[static_cast<std::size_t>(i)] = i;
    }
    return values;
}

Values descending(std::int32_t n) {
    Values values = ascending(n);
    std::reverse(values.begin(), values.end());
    return values;
}

struct Shape {
    const char* name;
    Values values;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::vector<Shape> shapes() {
    Values pipeOrgan = ascending(50);
    const Values down = descending(51);
    pipeOrgan.insert(pipeOrgan.end(), down.begin(), down.end());
    return {
        {"empty", {}},
        {"one", {7}},
        {"two_ascending", {1, 2}},
        {"two_descending", {2, 1}},
        {"all_equal", Values(100, 5)},
        {"ascending", ascending(100)},
        {"descending", descending(100)},
        {"pipe_organ", pipeOrgan},
        {"few_distinct", randomValues(500, 0, 3, 1)},
        {"extremes", {0, INT32_MAX, -1, INT32_MIN, 5, INT32_MIN, -40000, INT32_MAX, 1, -1}},
        {"random_negative", randomValues(300, -1000, 1000, 2)},
        {"random_10", randomValues(10, 0, 32767, 3)},
        {"random_100", randomValues(100, 0, 32767, 4)},
        {"random_1000", randomValues(1000, 0, 32767, 5)},
        {"random_3000", randomValues(3000, INT32_MIN, INT32_MAX, 6)},
    };
}

class EverySortOnEveryShape : public testing::TestWithParam<std::tuple<SortUnderTest, Shape>> {};

TEST_P(EverySortOnEveryShape, GivesTheSameArrayAsStdSort) {
    const auto& [sort, shape] = GetParam();
    Values expected = shape.values;
    std::sort(expected.begin(), expected.end());

    // An exact-size allocation, so that a sanitizer build sees any read past the end.
    Values actual = shape.values;
    sort.sort(actual.data(), static_cast<std::int32_t>(actual.size()));
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Sorts, EverySortOnEveryShape,
                         testing::Combine(testing::ValuesIn(SORTS), testing::ValuesIn(shapes())),
                         [](const testing::TestParamInfo<EverySortOnEveryShape::ParamType>& test) {
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param).name;
                         });

// Counted elements with tags 0, 1, 2, ... in input order.
std::vector<CountedKey> counted(const Values& keys, std::int64_t* comparisons) {
    std::vector<CountedKey> elements;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        elements.push_back({keys[i], static_cast<std::int32_t>(i), comparisons});
    }
    return elements;
}

Values keysOf(const std::vector<CountedKey>& elements) {
    Values keys;
    for (const auto& element : elements) {
        keys.push_back(element.key);
    }
    return keys;
}

std::vector<std::int32_t> tagsOf(const std::vector<CountedKey>& elements) {
    std::vector<std::int32_t> tags;
    for (const auto& element : elements) {
        tags.push_back(element.tag);
    }
    return tags;
}

std::int64_t comparisonsToSort(void (*sort)(CountedKey*, std::int32_t), const Values& keys) {
    std::int64_t comparisons = 0;
    auto elements = counted(keys, &comparisons);
    sort(elements.data(), static_cast<std::int32_t>(elements.size()));
    return comparisons;
}

class EverySort : public testing::TestWithParam<SortUnderTest> {};

TEST_P(EverySort, ReadsNothingBelowTwoElements) {
    // A null array: any read or write would crash, or be reported by the sanitizers.
    GetParam().sort(nullptr, 0);
    std::int32_t one = 9;
    GetParam().sort(&one, 1);
    EXPECT_EQ(one, 9);
    EXPECT_EQ(comparisonsToSort(GetParam().sortCounted, {}), 0);
    EXPECT_EQ(comparisonsToSort(GetParam().sortCounted, {4}), 0);
}

TEST_P(EverySort, CountedInstantiationSortsLikeTheEntry) {
    const Values keys = randomValues(400, 0, 20, 7);
    Values expected = keys;
    GetParam().sort(expected.data(), static_cast<std::int32_t>(expected.size()));

    std::int64_t comparisons = 0;
    auto elements = counted(keys, &comparisons);
    GetParam().sortCounted(elements.data(), static_cast<std::int32_t>(elements.size()));
    EXPECT_EQ(keysOf(elements), expected);
}

INSTANTIATE_TEST_SUITE_P(Sorts, EverySort, testing::ValuesIn(SORTS),
                         [](const testing::TestParamInfo<SortUnderTest>& test) {
                             return std::string(test.param.name);
                         });

TEST(StableSorts, KeepEqualKeysInInputOrder) {
    const Values keys = randomValues(600, 0, 9, 8);
    std::int64_t comparisons = 0;
    auto expected = counted(keys, &comparisons);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const CountedKey& l, const CountedKey& r) { return l.key < r.key; });

    for (auto sort : {generic::bubbleSort<CountedKey>, generic::insertSort<CountedKey>}) {
        auto elements = counted(keys, &comparisons);
        sort(elements.data(), static_cast<std::int32_t>(elements.size()));
        EXPECT_EQ(tagsOf(elements), tagsOf(expected));
    }
}

TEST(UnstableSorts, CarryTheFirstOfTwoEqualKeysToTheEnd) {
    // 2, 2, 1: selection exchanges the first 2 with the 1; Shell's gap-2 chain does the
    // same, and the final gap-1 pass never moves equal keys past each other.
    for (auto sort : {generic::selectSort<CountedKey>, generic::shellSort<CountedKey>}) {
        std::int64_t comparisons = 0;
        auto elements = counted({2, 2, 1}, &comparisons);
        sort(elements.data(), 3);
        EXPECT_EQ(tagsOf(elements), (std::vector<std::int32_t>{2, 1, 0}));
    }
}

TEST(ComparisonCounts, BubbleAndSelectionMakeHalfNSquaredOnEveryInput) {
    for (const auto& keys : {ascending(2), descending(5), ascending(64), descending(64),
                             Values(64, 3), randomValues(257, 0, 50, 9)}) {
        const auto n = static_cast<std::int64_t>(keys.size());
        EXPECT_EQ(comparisonsToSort(generic::bubbleSort<CountedKey>, keys), n * (n - 1) / 2);
        EXPECT_EQ(comparisonsToSort(generic::selectSort<CountedKey>, keys), n * (n - 1) / 2);
    }
}

TEST(ComparisonCounts, InsertionIsLinearOnSortedAndQuadraticOnDescendingInput) {
    EXPECT_EQ(comparisonsToSort(generic::insertSort<CountedKey>, ascending(100)), 99);
    EXPECT_EQ(comparisonsToSort(generic::insertSort<CountedKey>, Values(100, 1)), 99);
    // Descending: pass i shifts all i elements and stops at the array's start.
    EXPECT_EQ(comparisonsToSort(generic::insertSort<CountedKey>, descending(100)), 100 * 99 / 2);
}

TEST(ComparisonCounts, QuickSortSplitsAllEqualKeysEvenly) {
    constexpr std::int32_t n = 4096;
    const auto comparisons = comparisonsToSort(generic::quickSort<CountedKey>, Values(n, 7));
    // Even splits cost about n log2 n; one-sided splits would cost about n^2 / 2.
    EXPECT_LE(comparisons, static_cast<std::int64_t>(1.5 * n * std::log2(n)));
}

struct ChainPass {
    std::int32_t offset;
    std::int32_t gap;
    bool operator==(const ChainPass&) const = default;
};

std::vector<ChainPass> chainPassesFor(std::int32_t n) {
    std::vector<ChainPass> passes;
    Values values = descending(n);
    generic::shellSortWith(
        values.data(), n,
        [&](std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t count) {
            passes.push_back({offset, gap});
            generic::gapInsertSort(offset, gap, a, count);
        });
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    return passes;
}

std::vector<std::int32_t> gapsOf(const std::vector<ChainPass>& passes) {
    std::vector<std::int32_t> gaps;
    for (const auto& pass : passes) {
        if (pass.offset == 0) {
            gaps.push_back(pass.gap);
        }
    }
    return gaps;
}

TEST(ShellGaps, EachGapRunsItsChainsInOrderOneAfterAnother) {
    const auto passes = chainPassesFor(100);
    EXPECT_EQ(passes.size(), 54U);
    std::vector<ChainPass> expected;
    for (std::int32_t gap : {34, 12, 5, 2, 1}) {
        for (std::int32_t offset = 0; offset < gap; ++offset) {
            expected.push_back({offset, gap});
        }
    }
    EXPECT_EQ(passes, expected);
}

TEST(ShellGaps, FollowFromTheCountAlone) {
    EXPECT_EQ(gapsOf(chainPassesFor(10)), (std::vector<std::int32_t>{4, 2, 1}));
    for (std::int32_t n : {3, 5}) {
        EXPECT_EQ(gapsOf(chainPassesFor(n)), (std::vector<std::int32_t>{2, 1}));
    }
    for (std::int32_t n : {0, 1, 2}) {
        EXPECT_EQ(chainPassesFor(n), (std::vector<ChainPass>{{0, 1}})) << "n = " << n;
    }
    const auto gaps = gapsOf(chainPassesFor(30000));
    ASSERT_EQ(gaps.size(), 11U);
    EXPECT_EQ(gaps.front(), 10001);
    EXPECT_EQ(std::vector<std::int32_t>(gaps.end() - 8, gaps.end()),
              (std::vector<std::int32_t>{371, 124, 42, 15, 6, 3, 2, 1}));
}

// Elements inside [first, last] count their comparisons in one counter and elements
// outside it in another, so any read of an outside element shows as a comparison there.
struct SplitCounts {
    std::int64_t inside = 0;
    std::int64_t outside = 0;
};

std::vector<CountedKey> splitCounted(const Values& keys, SplitCounts& counts,
                                     const std::function<bool(std::int32_t)>& isInside) {
    std::vector<CountedKey> elements;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(keys.size()); ++i) {
        elements.push_back(
            {keys[static_cast<std::size_t>(i)], i, isInside(i) ? &counts.inside : &counts.outside});
    }
    return elements;
}

TEST(RangeSorts, QuickSortRangeReadsAndWritesOnlyItsRange) {
    // The range's first element is its largest and everything after the range is smaller
    // still: an upward scan without a bound would read on past index last.
    const Values keys = {90, 91, 92, 50, 10, 40, 20, 30, 49, 1, 2, 3, 0};
    constexpr std::int32_t first = 3;
    constexpr std::int32_t last = 8;
    SplitCounts counts;
    auto elements =
        splitCounted(keys, counts, [](std::int32_t i) { return i >= first && i <= last; });
    generic::quickSortRange(elements.data(), first, last);

    Values expected = keys;
    std::sort(expected.begin() + first, expected.begin() + last + 1);
    EXPECT_EQ(keysOf(elements), expected);
    EXPECT_EQ(counts.outside, 0);
    EXPECT_GT(counts.inside, 0);

    // An empty and a one-element range read nothing.
    quickSortRange(nullptr, 0, -1);
    generic::quickSortRange(elements.data(), 4, 4);
    EXPECT_EQ(counts.outside, 0);
}

TEST(RangeSorts, GapInsertSortReadsAndWritesOnlyItsChain) {
    constexpr std::int32_t n = 20;
    constexpr std::int32_t offset = 2;
    constexpr std::int32_t gap = 3;
    const Values keys = descending(n);
    SplitCounts counts;
    auto elements = splitCounted(keys, counts, [](std::int32_t i) { return i % gap == offset; });
    generic::gapInsertSort(offset, gap, elements.data(), n);

    Values chain;
    for (std::int32_t i = offset; i < n; i += gap) {
        chain.push_back(keys[static_cast<std::size_t>(i)]);
    }
    std::sort(chain.begin(), chain.end());
    Values expected = keys;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        expected[static_cast<std::size_t>(offset) + k * gap] = chain[k];
    }
    EXPECT_EQ(keysOf(elements), expected);
    EXPECT_EQ(counts.outside, 0);
}

// Runs body on a thread whose stack holds stackBytes; a deeper recursion crashes the test.
void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    auto start = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(
        pthread_create(&thread, &attributes, start, const_cast<std::function<void()>*>(&body)), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
}

TEST(QuickSortDepth, OrderedInputFitsInASmallStack) {
    constexpr std::size_t stackBytes = 256 * 1024;
    for (const auto& input : {ascending(30000), descending(30000)}) {
        Values values = input;
        runOnSmallStack(stackBytes, [&] {
            quickSort(values.data(), static_cast<std::int32_t>(values.size()));
        });
        EXPECT_EQ(values, ascending(30000));
    }
}

}  // namespace
