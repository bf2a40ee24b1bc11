// The adversary (instrumentation/adversary_key.h) against every sort that compares through
// operator< or a less: the counts it drives each to, on a table of sizes; the input it
// keeps, replayed on the int32_t keys of the counting element; and, at the end of every run,
// that every answer it gave holds on that input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "instrumentation/adversary_key.h"
#include "sorts/sort_table.h"
#include "tests/fixtures/own/median_of_three.cpp"

namespace {

using Values = std::vector<std::int32_t>;

// Sizes from the edges (no key, one, two) through every tail of the assembly loops' groups
// to where an order of growth shows.
const std::vector<std::int32_t> SIZES = {0, 1, 2, 3, 4, 7, 8, 9, 16, 100, 257, 1024, 2048};
// Sizes for the sorts that stay near n log2 n, whose bound means most where n is large.
const std::vector<std::int32_t> LARGE_SIZES = {2, 3, 16, 100, 1000, 4096, 16384};

using AdversarySort = std::function<void(AdversaryKey*, std::int32_t)>;
using CountedSort = std::function<void(CountedKey*, std::int32_t)>;

// One sort under the adversary, its answers kept: at the end of the run its input must be a
// permutation of 0 to n - 1 (a total order), and every answer must hold on it.
AdversaryRun drive(const AdversarySort& sort, std::int32_t n, std::uint32_t seed = 0) {
    AdversaryRun run = runAdversary(sort, n, true, seed);
    Values sorted = run.input;
    std::sort(sorted.begin(), sorted.end());
    Values permutation(static_cast<std::size_t>(n));
    std::iota(permutation.begin(), permutation.end(), 0);
    EXPECT_EQ(sorted, permutation) << "n = " << n;
    EXPECT_TRUE(run.answersHold) << "n = " << n << ": an answer contradicts the input";
    return run;
}

// The comparisons that sort makes on the keys, counted by the counting element.
std::int64_t countedOn(const CountedSort& sort, const Values& keys) {
    std::int64_t comparisons = 0;
    std::vector<CountedKey> elements;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        elements.push_back({keys[i], static_cast<std::int32_t>(i), &comparisons});
    }
    sort(elements.data(), static_cast<std::int32_t>(elements.size()));
    return comparisons;
}

double nLog2N(std::int32_t n) { return n * std::log2(std::max(2, n)); }

template <typename T>
void standardSort(T* a, std::int32_t n) {
    std::sort(a, a + n);
}

template <typename T>
void stableSort(T* a, std::int32_t n) {
    std::stable_sort(a, a + n);
}

template <typename T>
void heapSort(T* a, std::int32_t n) {
    std::make_heap(a, a + n);
    std::sort_heap(a, a + n);
}

template <typename T>
void medianOfThree(T* a, std::int32_t n) {
    median_of_three{}(a, n, std::less<T>{});
}

// The sorts of the table: their known counts under the adversary.
TEST(Adversary, DrivesEachSortOfTheTableToItsKnownCount) {
    for (const std::int32_t n : SIZES) {
        const std::int64_t m = n;
        const std::int64_t half = m * (m - 1) / 2;
        // Bubble and selection sort make n(n - 1)/2 comparisons on every input.
        EXPECT_EQ(drive(generic::bubbleSort<AdversaryKey>, n).comparisons, half) << n;
        EXPECT_EQ(drive(generic::selectSort<AdversaryKey>, n).comparisons, half) << n;
        // Insertion sort compares the key it inserts first, with the last of the sorted keys:
        // fixed below it for the first key, and then fixed as the candidate below each new
        // one, so that every later key stops at once. n - 1: the method finds the best case
        // here, not the worst (docs/adversary.md).
        EXPECT_EQ(drive(generic::insertSort<AdversaryKey>, n).comparisons,
                  std::max<std::int64_t>(0, m - 1))
            << n;
        // Quick sort's first key is fixed as the least of its range by its first comparison,
        // and each partition then splits it off alone: a range of k keys costs k + 1
        // comparisons (one up, and down through all k), 2 to n of them (n + 4)(n - 1)/2, the
        // count on ascending input, which the adversary makes.
        const AdversaryRun quick = drive(generic::quickSort<AdversaryKey>, n);
        EXPECT_EQ(quick.comparisons, n < 2 ? 0 : (m + 4) * (m - 1) / 2) << n;
        Values ascending(static_cast<std::size_t>(n));
        std::iota(ascending.begin(), ascending.end(), 0);
        EXPECT_EQ(quick.input, ascending) << n;
    }
}

TEST(Adversary, DrivesAMedianOfThreeQuickSortQuadratic) {
    for (const std::int32_t n : SIZES) {
        const std::int64_t comparisons = drive(medianOfThree<AdversaryKey>, n).comparisons;
        // About n² / 4: each partition splits off two keys, the pivot and one below it.
        if (n >= 100) {
            EXPECT_GE(comparisons, static_cast<std::int64_t>(n) * n / 4) << n;
        }
        EXPECT_LE(comparisons, static_cast<std::int64_t>(n) * n) << n;
    }
}

TEST(Adversary, LeavesTheLibrarysSortsWithinTheirBounds) {
    for (const std::int32_t n : LARGE_SIZES) {
        // std::sort picks a median of three too, but below a depth of about 2 log2 n it falls
        // back to heap sort, which bounds it however lopsided its partitions.
        EXPECT_LE(drive(standardSort<AdversaryKey>, n).comparisons, 4 * nLog2N(n)) << n;
        // Heap sort: each key sifts down and up a heap of depth log2 n.
        EXPECT_LE(drive(heapSort<AdversaryKey>, n).comparisons, 2 * nLog2N(n)) << n;
        // Merge sort: each of its ceil(log2 n) levels of merges compares fewer times than it
        // has keys.
        EXPECT_LE(drive(stableSort<AdversaryKey>, n).comparisons, n * std::ceil(std::log2(n))) << n;
    }
}

// A sort under the adversary, and the same sort over the counting element.
struct Driven {
    std::string name;
    AdversarySort adversary;
    std::vector<CountedSort> counted;
    SortEntry entry = nullptr;  // the int32_t entry, where the sort has one
};

std::vector<Driven> everySort() {
    std::vector<Driven> all;
    forEveryRow([&]<std::size_t Row>() {
        const SortRow& row = SORT_TABLE[Row];
        all.push_back({row.label, row.adversary, {row.counted, row.countedPlain}, row.tuned});
    });
    all.push_back({"std_sort", standardSort<AdversaryKey>, {standardSort<CountedKey>}});
    all.push_back({"std_stable_sort", stableSort<AdversaryKey>, {stableSort<CountedKey>}});
    all.push_back({"heap_sort", heapSort<AdversaryKey>, {heapSort<CountedKey>}});
    all.push_back({"median_of_three", medianOfThree<AdversaryKey>, {medianOfThree<CountedKey>}});
    return all;
}

TEST(Adversary, KeepsAnInputThatTheSortReplaysComparisonForComparison) {
    // With its coin too, whose inputs differ from seed to seed.
    for (const Driven& sort : everySort()) {
        for (const std::int32_t n : SIZES) {
            for (const std::uint32_t seed : {0U, 7U}) {
                const AdversaryRun run = drive(sort.adversary, n, seed);
                // The table's rows run the tuned and the plain template: both make the count.
                for (const CountedSort& counted : sort.counted) {
                    EXPECT_EQ(countedOn(counted, run.input), run.comparisons)
                        << sort.name << ", n = " << n << ", seed " << seed;
                }
                if (sort.entry != nullptr) {
                    Values timed = run.input;
                    sort.entry(timed.data(), n);
                    EXPECT_TRUE(std::is_sorted(timed.begin(), timed.end()))
                        << sort.name << ", n = " << n << ", seed " << seed;
                }
            }
        }
    }
    // The coin changes the inputs of a sort whose pivots it has to guess.
    EXPECT_NE(drive(standardSort<AdversaryKey>, 1024, 1).input,
              drive(standardSort<AdversaryKey>, 1024, 2).input);
}

}  // namespace
