#include "benchmark/data_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <set>
#include <vector>

namespace {

std::vector<std::int32_t> dataSet() {
    std::vector<std::int32_t> data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    return data;
}

TEST(DataSet, StartsWithTheGeneratorsFirstValues) {
    const auto data = dataSet();
    const std::vector<std::int32_t> firstTen = {41,    18467, 6334,  26500, 19169,
                                                15724, 11478, 29358, 26962, 24464};
    EXPECT_EQ(std::vector<std::int32_t>(data.begin(), data.begin() + 10), firstTen);
}

TEST(DataSet, HoldsFifteenBitValuesWithRepeats) {
    const auto data = dataSet();
    const auto [low, high] = std::minmax_element(data.begin(), data.end());
    EXPECT_GE(*low, 0);
    EXPECT_LE(*high, 32767);
    // About a third of the elements repeat an earlier value.
    EXPECT_EQ(std::set<std::int32_t>(data.begin(), data.end()).size(), 19668U);
}

TEST(DataSet, MatchesTheChecksumOfTheWholeSequence) {
    const auto data = dataSet();
    std::uint64_t hash = 0;
    for (const std::int32_t value : data) {
        hash = hash * 31U + static_cast<std::uint64_t>(value);
    }
    EXPECT_EQ(std::accumulate(data.begin(), data.end(), std::int64_t{0}), 494667024);
    EXPECT_EQ(hash, 17295291381456897526ULL);
}

TEST(DataSet, IsTheSameOnEveryFill) { EXPECT_EQ(dataSet(), dataSet()); }

TEST(DataSet, GeneratorWrapsModuloTwoToThe32) {
    // 0xFFFFFFFF * 214013 + 2531011 wraps to 2316998 (mod 2^32), whose bits 16..30 are 35.
    std::uint32_t state = 0xFFFFFFFFU;
    EXPECT_EQ(nextRandom(state), 35);
    EXPECT_EQ(state, 2316998U);
}

}  // namespace
