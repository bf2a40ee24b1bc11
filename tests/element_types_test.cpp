#include "types/element_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "instrumentation/counted_element.h"
#include "sorts/sort_table.h"

// Every sort of the table, as its generic template, on every element type of the types
// study: sorted as std::sort sorts it, records with every payload beside its key; the
// same comparisons and moves on every type for the same keys; and the counts that have a
// closed form held to it.

namespace {

struct Shape {
    const char* name;
    std::int32_t n;
    std::vector<std::int32_t> (*keys)(std::int32_t n);
};

std::vector<std::int32_t> ascending(std::int32_t n) {
    std::vector<std::int32_t> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

std::vector<std::int32_t> descending(std::int32_t n) {
    std::vector<std::int32_t> keys = ascending(n);
    std::reverse(keys.begin(), keys.end());
    return keys;
}

std::vector<std::int32_t> allEqual(std::int32_t n) {
    return std::vector<std::int32_t>(static_cast<std::size_t>(n), n / 2);
}

std::vector<std::int32_t> shuffled(std::int32_t n) {
    std::vector<std::int32_t> keys = ascending(n);
    std::mt19937 random(static_cast<std::uint32_t>(n));
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

const Shape SHAPES[] = {
    {"empty", 0, ascending},           {"one", 1, ascending},       {"two ascending", 2, ascending},
    {"two descending", 2, descending}, {"all equal", 64, allEqual}, {"ascending", 100, ascending},
    {"descending", 100, descending},   {"random", 17, shuffled},    {"random", 300, shuffled},
};

// The study's element types, each with its map from keys.
struct Int32 {
    using Type = std::int32_t;
    static Type of(std::int32_t k, std::int32_t n) { return types::asInt32(k, n); }
};
struct Int64 {
    using Type = std::int64_t;
    static Type of(std::int32_t k, std::int32_t n) { return types::asInt64(k, n); }
};
struct Double {
    using Type = double;
    static Type of(std::int32_t k, std::int32_t n) { return types::asDouble(k, n); }
};
struct Text {
    using Type = std::string;
    static Type of(std::int32_t k, std::int32_t n) { return types::asString(k, n); }
};
struct Record64 {
    using Type = types::Record64;
    static Type of(std::int32_t k, std::int32_t n) { return types::asRecord<64>(k, n); }
};
struct Record256 {
    using Type = types::Record256;
    static Type of(std::int32_t k, std::int32_t n) { return types::asRecord<256>(k, n); }
};

template <typename Element>
class ElementTypes : public testing::Test {};
using AllTypes = testing::Types<Int32, Int64, Double, Text, Record64, Record256>;
TYPED_TEST_SUITE(ElementTypes, AllTypes);

// Every sort gives what std::sort gives, and a record's payload stays with its key.
TYPED_TEST(ElementTypes, EverySortSortsAsStdSortDoes) {
    using T = typename TypeParam::Type;
    for (const Shape& shape : SHAPES) {
        const std::vector<std::int32_t> keys = shape.keys(shape.n);
        std::vector<T> input;
        for (const std::int32_t k : keys) {
            input.push_back(TypeParam::of(k, shape.n));
        }
        std::vector<T> expected = input;
        std::sort(expected.begin(), expected.end());
        forEveryRow([&]<std::size_t Row>() {
            std::vector<T> sorted = input;
            genericSort<Row>(sorted.data(), shape.n);
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                if constexpr (std::is_same_v<T, types::Record64> ||
                              std::is_same_v<T, types::Record256>) {
                    ASSERT_EQ(sorted[i].key, expected[i].key)
                        << SORT_TABLE[Row].label << " on " << shape.name << " at " << i;
                    ASSERT_TRUE(types::payloadFits(sorted[i]))
                        << SORT_TABLE[Row].label << " on " << shape.name << " at " << i;
                } else {
                    ASSERT_EQ(sorted[i], expected[i])
                        << SORT_TABLE[Row].label << " on " << shape.name << " at " << i;
                }
            }
        });
    }
}

// The comparisons and moves of one sort of the keys, made into type T.
template <typename Element, std::size_t Row>
ElementCounts countsOf(const std::vector<std::int32_t>& keys) {
    ElementCounts counts;
    const auto n = static_cast<std::int32_t>(keys.size());
    std::vector<Counted<typename Element::Type>> elements;
    for (const std::int32_t k : keys) {
        elements.emplace_back(Element::of(k, n), &counts);
    }
    counts = {};  // the building of the array is not the sort's
    genericSort<Row>(elements.data(), n);
    return counts;
}

// The same keys make the same comparisons and moves on every type: a sort decides by the
// outcomes of its comparisons alone.
TYPED_TEST(ElementTypes, TakeTheComparisonsAndMovesOfTheSameKeysAsInt32) {
    const std::vector<std::int32_t> keys = shuffled(257);
    forEveryRow([&]<std::size_t Row>() {
        const ElementCounts mine = countsOf<TypeParam, Row>(keys);
        const ElementCounts int32 = countsOf<Int32, Row>(keys);
        EXPECT_EQ(mine.comparisons, int32.comparisons) << SORT_TABLE[Row].label;
        EXPECT_EQ(mine.moves, int32.moves) << SORT_TABLE[Row].label;
        EXPECT_GT(mine.moves, 0) << SORT_TABLE[Row].label;
    });
}

std::int64_t inversions(const std::vector<std::int32_t>& keys) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            count += keys[i] > keys[j];
        }
    }
    return count;
}

// Bubble and selection sort compare n(n - 1)/2 times on any input; selection sort makes
// its n - 1 exchange steps of four moves each and copies no new minimum on sorted input;
// insertion sort moves each key out and back in once per pass, and once per inversion
// between.
TEST(ElementCounts, HoldTheClosedFormsOnSmallInputs) {
    for (const std::int32_t n : {2, 10, 101}) {
        const auto pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
        for (const std::vector<std::int32_t>& keys : {ascending(n), descending(n), shuffled(n)}) {
            EXPECT_EQ((countsOf<Int32, 0>(keys).comparisons), pairs) << n;
            EXPECT_EQ((countsOf<Int32, 1>(keys).comparisons), pairs) << n;
            EXPECT_EQ((countsOf<Int32, 2>(keys).moves), inversions(keys) + 2 * (n - 1)) << n;
        }
        EXPECT_EQ((countsOf<Int32, 1>(ascending(n)).moves), 4 * (n - 1)) << n;
    }
}

}  // namespace
