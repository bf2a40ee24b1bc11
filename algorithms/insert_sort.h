#pragma once

// Insertion sort. Quadratic at worst, n - 1 comparisons on sorted input, O(1) extra
// memory. Larger elements are shifted, not exchanged, and the held element is written
// once, into the place the shifts leave. Stable: an element equal to the held one stops
// the shift.

#include <cstdint>

namespace generic {

// Requires T to be copyable and to have operator>. Equal keys keep their order.
template <typename T>
void insertSort(T* a, std::int32_t n) {
    for (std::int32_t i = 1; i < n; ++i) {
        const T v = a[i];
        std::int32_t j = i - 1;
        // The index test comes first, so nothing before the array's start is read. The
        // unit stride lets the compiler count the shifts left (at most j + 1) and unroll
        // the loop with one index test per group of shifts: g++ does so under
        // -funroll-loops, clang++ only when asked here.
#if defined(__clang__)
#pragma clang loop unroll_count(8)
#endif
        for (; j >= 0 && a[j] > v; --j) {
            a[j + 1] = a[j];
        }
        // a[0..i] is sorted.
        a[j + 1] = v;
    }
}

}  // namespace generic
