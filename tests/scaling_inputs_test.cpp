#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "benchmark/data_set.h"
#include "scaling/inputs.h"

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

TEST_P(EveryShape, InputsHaveTheirShapeAndRange) {
    constexpr std::int32_t n = 4096;
    const InputPool pool = makePool(GetParam(), n, 3);
    for (std::int32_t k = 0; k < pool.count; ++k) {
        const Values v = inputOf(pool, k);
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const std::set<std::int32_t> values(v.begin(), v.end());
        switch (GetParam()) {
            case Shape::random:
                EXPECT_GE(*low, 0);
                EXPECT_LE(*high, 32767);
                EXPECT_GT(values.size(), 3000U);
                break;
            case Shape::ascending:
            case Shape::descending: {
                Values up = v;
                if (GetParam() == Shape::descending) {
                    std::reverse(up.begin(), up.end());
                }
                for (std::size_t i = 1; i < up.size(); ++i) {
                    ASSERT_GE(up[i] - up[i - 1], 1) << "at " << i;
                    ASSERT_LE(up[i] - up[i - 1], MAX_ASCENDING_STEP) << "at " << i;
                }
                EXPECT_GE(*low, 0);
                break;
            }
            case Shape::fewDistinct:
                EXPECT_EQ(values.size(), static_cast<std::size_t>(FEW_DISTINCT_VALUES));
                EXPECT_GE(*low, 0);
                EXPECT_LT(*high, FEW_DISTINCT_VALUES);
                break;
            case Shape::allEqual:
                EXPECT_EQ(values.size(), 1U);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, testing::ValuesIn(ALL_SHAPES),
                         [](const testing::TestParamInfo<Shape>& test) {
                             return std::string(shapeName(test.param));
                         });

TEST(RandomShape, FirstInputOfTheDataSetsSizeIsTheDataSet) {
    Values data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    EXPECT_EQ(inputOf(makePool(Shape::random, DATA_SIZE, 1), 0), data);
}

TEST(Batches, SpreadEachPauseOverManySortsAtSmallSizes) {
    // At n = 256 one pause of the timer serves 256 sorts; at the largest n, one.
    EXPECT_EQ(batchInputs(256), 256);
    EXPECT_EQ(batchInputs(1 << 20), 1);
    // A pool always holds two batches, so consecutive batches never share an input.
    for (std::int32_t n : {256, 30000, 1 << 20}) {
        EXPECT_GE(poolInputs(n), 2 * batchInputs(n));
    }
}

}  // namespace
