#pragma once

// Part of sortbench-own's interface: a user's library is built against an installed copy of
// this header (own/entry.h), so its types' sizes and offsets belong to SORTBENCH_OWN_VERSION,
// which tests/own_interface_test.cpp holds them to.

#include <cstdint>

// An element that the sorts compare by key alone, that remembers where it started (tag)
// so that equal keys can be told apart, and that counts the comparisons made on it.
struct CountedKey {
    std::int32_t key;
    std::int32_t tag;
    std::int64_t* comparisons;
};

// Counts one comparison on each operand's counter, and once when they share a counter:
// elements that count apart show every comparison they took part in, on either side.
inline void countComparison(const CountedKey& lhs, const CountedKey& rhs) {
    ++*lhs.comparisons;
    if (rhs.comparisons != lhs.comparisons) {
        ++*rhs.comparisons;
    }
}

inline bool operator<(const CountedKey& lhs, const CountedKey& rhs) {
    countComparison(lhs, rhs);
    return lhs.key < rhs.key;
}

inline bool operator>(const CountedKey& lhs, const CountedKey& rhs) {
    countComparison(lhs, rhs);
    return lhs.key > rhs.key;
}
