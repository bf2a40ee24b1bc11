// One round on the data set: each call gets the unsorted set afresh, times come back in the
// order of the calls, and a call that does not sort is named and stops the round.

#include "harness/round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "benchmark/data_set.h"

namespace {

std::vector<std::vector<std::int32_t>> seen;  // what each call was handed

void recordAndSort(std::int32_t* a, std::int32_t n) {
    seen.emplace_back(a, a + n);
    std::sort(a, a + n);
}

void sortAllButTheLast(std::int32_t* a, std::int32_t n) { std::sort(a, a + n - 1); }

TEST(DataSetRound, HandsEveryCallTheUnsortedSetAndTimesEach) {
    std::vector<std::int32_t> dataSet(DATA_SIZE);
    fillDataSet(dataSet.data(), DATA_SIZE);
    seen.clear();
    harness::DataSetRounds rounds;
    for (int round = 0; round < 2; ++round) {
        const std::vector<double> ms =
            rounds.time({{recordAndSort, "first"}, {recordAndSort, "second"}});
        ASSERT_EQ(ms.size(), 2u);
        EXPECT_GE(ms[0], 0.0);
        EXPECT_GE(ms[1], 0.0);
    }
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& input : seen) {
        EXPECT_EQ(input, dataSet) << "a call was handed what an earlier call left";
    }
}

TEST(DataSetRound, NamesTheCallThatDidNotSortAndStopsThere) {
    seen.clear();
    harness::DataSetRounds rounds;
    try {
        rounds.time({{recordAndSort, "first"},
                     {sortAllButTheLast, "g++-12's tuned Quick sort"},
                     {recordAndSort, "third"}});
        FAIL() << "an unsorted result passed";
    } catch (const harness::RoundFailure& failure) {
        EXPECT_STREQ(failure.what(), "g++-12's tuned Quick sort did not sort the data set");
    }
    EXPECT_EQ(seen.size(), 1u) << "the round went on after a failed call";
}

}  // namespace
