#pragma once

// Bubble sort. Always n(n - 1)/2 comparisons: every pass runs, with no early exit.
// O(1) extra memory. Stable: neighbours are exchanged only when the left one is strictly
// greater. The compare-exchange is branch-free, so its cost does not depend on how well
// the processor guesses the outcome of each comparison on random data.

#include <cstdint>

namespace generic {

// Requires T to be copyable and to have operator>. Equal neighbours keep their order.
template <typename T>
void bubbleSort(T* a, std::int32_t n) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        const std::int32_t last = n - i - 1;
        // carry is a[j] as the exchanges so far leave it: the largest of a[0..j].
        T carry = a[0];
        for (std::int32_t j = 0; j < last; ++j) {
            const T next = a[j + 1];
            const bool exchange = carry > next;
            a[j] = exchange ? next : carry;
            carry = exchange ? carry : next;
        }
        // After pass i the i + 1 largest values are in place.
        a[last] = carry;
    }
}

}  // namespace generic
