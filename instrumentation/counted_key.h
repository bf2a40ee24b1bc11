#pragma once

#include <cstdint>

// An element that the sorts compare by key alone, that remembers where it started (tag)
// so that equal keys can be told apart, and that counts every comparison made on it.
struct CountedKey {
    std::int32_t key;
    std::int32_t tag;
    std::int64_t* comparisons;
};

inline bool operator<(const CountedKey& lhs, const CountedKey& rhs) {
    ++*lhs.comparisons;
    return lhs.key < rhs.key;
}

inline bool operator>(const CountedKey& lhs, const CountedKey& rhs) {
    ++*lhs.comparisons;
    return lhs.key > rhs.key;
}
