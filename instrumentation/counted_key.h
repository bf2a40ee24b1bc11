#pragma once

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
