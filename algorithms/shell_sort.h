#pragma once

// Shell sort. Gaps shrink as h = h / 3 + 1 from h = n, each computed from the one before,
// down to a final gap of 1, which is a plain insertion sort and so always leaves the
// array sorted. For each gap the chains are sorted one whole chain after another.
// O(1) extra memory. Not stable: chains move equal keys past each other.

#include <cstdint>

namespace generic {

// Divisor of the gap sequence h = h / GAP_DIVISOR + 1.
inline constexpr std::int32_t GAP_DIVISOR = 3;

// Insertion sort of the chain a[offset], a[offset + gap], ... below n. Assumes
// 0 <= offset < gap. Only chain elements are read or written; equal keys keep their order
// within the chain. The chain's first element is already a sorted chain of one, so the
// passes start at its second. Requires T to be copyable and to have operator>.
template <typename T>
void gapInsertSort(std::int32_t offset, std::int32_t gap, T* a, std::int32_t n) {
    for (std::int32_t i = offset + gap; i < n; i += gap) {
        const T v = a[i];
        std::int32_t j = i - gap;
        // The index test comes first, so nothing before the array's start is read.
        while (j >= 0 && a[j] > v) {
            a[j + gap] = a[j];
            j -= gap;
        }
        // The chain up to i is sorted.
        a[j + gap] = v;
    }
}

// The gap driver: calls chainPass(offset, h, a, n) for every offset 0 to h - 1, gap by
// gap. Counts of 0 to 2 make exactly one call, with gap 1 and offset 0.
template <typename T, typename ChainPass>
void shellSortWith(T* a, std::int32_t n, ChainPass chainPass) {
    std::int32_t h = n;
    do {
        h = h / GAP_DIVISOR + 1;
        for (std::int32_t offset = 0; offset < h; ++offset) {
            chainPass(offset, h, a, n);
        }
        // Every chain of gap h is sorted.
    } while (h > 1);
}

// Requires T to be copyable and to have operator>.
template <typename T>
void shellSort(T* a, std::int32_t n) {
    shellSortWith(a, n, gapInsertSort<T>);
}

}  // namespace generic
