#pragma once

// Insertion sort, and its one-chain form that Shell sort applies with shrinking gaps.
// Quadratic at worst, n - 1 comparisons on sorted input, O(1) extra memory. Larger
// elements are shifted, not exchanged, and the held element is written once, into the
// gap that the shifts leave. Stable: an element equal to the held one stops the shift.

#include <cstdint>

namespace generic {

// Sorts the chain a[offset], a[offset + gap], ... below n. Assumes 0 <= offset < gap.
// Only chain elements are read or written; equal keys keep their order within the chain.
// Requires T to be copyable and to have operator>.
template <typename T>
void gapInsertSort(std::int32_t offset, std::int32_t gap, T* a, std::int32_t n) {
    for (std::int32_t i = offset; i < n; i += gap) {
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

// Insertion sort is the chain pass with gap 1. Requires T to be copyable and to have
// operator>; stable.
template <typename T>
void insertSort(T* a, std::int32_t n) {
    gapInsertSort(0, 1, a, n);
}

}  // namespace generic
