#pragma once

// Selection sort. Always n(n - 1)/2 comparisons and, for n >= 1, n - 1 exchange steps.
// O(1) extra memory. Not stable: the smallest remaining key is found with a strict
// comparison, so its first occurrence is chosen, but the exchange that brings it to the
// front can carry the displaced element past others equal to it.
//
// The search for a smaller key is a loop that exits on a hit, not an update inside a loop:
// a new minimum is rare (about ln(n - i) per pass on random input), so every comparison
// is a well-predicted branch that does not wait for the one before, and no compiler can
// turn the update into conditional moves that would chain them.

#include <cstdint>

namespace generic {

// Elements compared between two tests of the index.
inline constexpr std::int32_t SCAN_GROUP = 8;

// Index of the first element of a[j..n - 1] less than v, or n if there is none. Each
// element is compared with v once, in index order, and nothing past a[n - 1] is read. The
// groups are written out so that the speed does not depend on a compiler's unrolling.
// Requires operator<.
template <typename T>
std::int32_t firstLess(const T* a, std::int32_t j, std::int32_t n, const T& v) {
    for (; n - j >= SCAN_GROUP; j += SCAN_GROUP) {
        const T* g = a + j;
        if (g[0] < v) return j;
        if (g[1] < v) return j + 1;
        if (g[2] < v) return j + 2;
        if (g[3] < v) return j + 3;
        if (g[4] < v) return j + 4;
        if (g[5] < v) return j + 5;
        if (g[6] < v) return j + 6;
        if (g[7] < v) return j + 7;
    }
    for (; j < n; ++j) {
        if (a[j] < v) return j;
    }
    return n;
}

// The passes, with find(a, j, n, v) doing what firstLess does.
template <typename T, typename Find>
void selectSortWith(T* a, std::int32_t n, Find find) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        std::int32_t minIndex = i;
        T minValue = a[i];
        // minValue is the first occurrence of the smallest value in a[i..j - 1].
        for (std::int32_t j = find(a, i + 1, n, minValue); j < n; j = find(a, j + 1, n, minValue)) {
            minIndex = j;
            minValue = a[j];
        }
        // Runs even when minIndex == i, writing a[i] back onto itself.
        a[minIndex] = a[i];
        a[i] = minValue;
        // a[0..i] now holds the i + 1 smallest values in order.
    }
}

// Requires T to be copyable and to have operator<.
template <typename T>
void selectSort(T* a, std::int32_t n) {
    selectSortWith(a, n, firstLess<T>);
}

}  // namespace generic
