#pragma once

// Insertion sort as the textbook writes it: shifts larger elements right and drops the
// held one in. Quadratic at worst, n - 1 comparisons on sorted input; stable.
//
// The plain loop, untuned, is the yardstick for every speed claim about the sort in
// algorithms/, which must make the same comparisons, moves and tie-breaks. The int32_t
// entry is built at -O2 with no tuning flag of any kind; the template runs the same loop
// over any copyable T with operator< and operator>.

#include <cstdint>

namespace plain {

void insertSort(std::int32_t* a, std::int32_t n);

namespace generic {

template <typename T>
void insertSort(T* a, std::int32_t n) {
    for (std::int32_t i = 1; i < n; ++i) {
        const T v = a[i];
        std::int32_t j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
        // a[0..i] is sorted.
    }
}

}  // namespace generic

}  // namespace plain
