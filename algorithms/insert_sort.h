#pragma once

// Insertion sort. Quadratic at worst, n - 1 comparisons on sorted input, O(1) extra
// memory. Larger elements are shifted, not exchanged, and the held element is written
// once, into the place the shifts leave. Stable: an element equal to the held one stops
// the shift.

#include <cstdint>

namespace generic {

// Shifts made between two tests of the index.
inline constexpr std::int32_t SHIFT_GROUP = 8;

// Shifts a[j], a[j - 1], ... one place to the right for as long as they are greater than
// v, and returns the index of the element that stopped the shifts, or -1 when every
// element down to a[0] moved. Compares in the same order as the loop
// "while (j >= 0 && a[j] > v)" and reads nothing before a[0]. While a whole group of
// elements lies at or above a[0] the group is shifted with no index test; the groups are
// written out so that the speed does not depend on a compiler's unrolling.
// Requires T to be copyable and to have operator>.
template <typename T>
std::int32_t shiftGreater(T* a, std::int32_t j, const T& v) {
    for (; j >= SHIFT_GROUP - 1; j -= SHIFT_GROUP) {
        T* g = a + j;
        if (!(g[0] > v)) return j;
        g[1] = g[0];
        if (!(g[-1] > v)) return j - 1;
        g[0] = g[-1];
        if (!(g[-2] > v)) return j - 2;
        g[-1] = g[-2];
        if (!(g[-3] > v)) return j - 3;
        g[-2] = g[-3];
        if (!(g[-4] > v)) return j - 4;
        g[-3] = g[-4];
        if (!(g[-5] > v)) return j - 5;
        g[-4] = g[-5];
        if (!(g[-6] > v)) return j - 6;
        g[-5] = g[-6];
        if (!(g[-7] > v)) return j - 7;
        g[-6] = g[-7];
    }
    for (; j >= 0 && a[j] > v; --j) {
        a[j + 1] = a[j];
    }
    return j;
}

// The passes, with shift(a, j, v) doing what shiftGreater does.
template <typename T, typename Shift>
void insertSortWith(T* a, std::int32_t n, Shift shift) {
    for (std::int32_t i = 1; i < n; ++i) {
        const T v = a[i];
        // a[0..i - 1] is sorted; its elements greater than v move up one place.
        a[shift(a, i - 1, v) + 1] = v;
        // a[0..i] is sorted.
    }
}

// Requires T to be copyable and to have operator>. Equal keys keep their order.
template <typename T>
void insertSort(T* a, std::int32_t n) {
    insertSortWith(a, n, shiftGreater<T>);
}

}  // namespace generic
