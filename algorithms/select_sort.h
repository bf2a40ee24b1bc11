#pragma once

// Selection sort. Always n(n - 1)/2 comparisons and, for n >= 1, n - 1 exchange steps.
// O(1) extra memory. Not stable: the smallest remaining key is found with a strict
// comparison, so its first occurrence is chosen, but the exchange that brings it to the
// front can carry the displaced element past others equal to it.

#include <cstdint>

namespace generic {

// Requires T to be copyable and to have operator<.
template <typename T>
void selectSort(T* a, std::int32_t n) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        std::int32_t minIndex = i;
        T minValue = a[i];
        // minValue is the first occurrence of the smallest value in a[i..j - 1]. A new
        // minimum is rare (about ln(n - i) per pass on random input), so the update is a
        // well-predicted branch rather than a conditional move whose latency would chain
        // every comparison to the one before; unrolling then lets comparisons overlap.
#pragma GCC unroll 8
        for (std::int32_t j = i + 1; j < n; ++j) {
            if (a[j] < minValue) [[unlikely]] {
                minIndex = j;
                minValue = a[j];
            }
        }
        // Runs even when minIndex == i, writing a[i] back onto itself.
        a[minIndex] = a[i];
        a[i] = minValue;
        // a[0..i] now holds the i + 1 smallest values in order.
    }
}

}  // namespace generic
