#pragma once

// Bubble sort. Always n(n - 1)/2 comparisons: every pass runs, with no early exit.
// O(1) extra memory. Stable: neighbours are exchanged only when the left one is strictly
// greater. The compare-exchange is branch-free: the larger of each pair is carried on to
// the next step and the smaller stored, so the cost does not depend on how well the
// processor guesses each comparison, and a pass is one chain of maximum operations.

#include <cstdint>

#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM
// The two forms of the int32_t bubbleSort on x86-64, each usable on its own: the carried
// value in an xmm register, moved on by pmaxsd (requires SSE4.1), or in a general register,
// moved on by compare and conditional move. bubbleSort takes the vector form where
// platform::vectorMaxIsFaster() holds and the scalar form elsewhere.
void bubbleSortVectorForm(std::int32_t* a, std::int32_t n);
void bubbleSortScalarForm(std::int32_t* a, std::int32_t n);
#endif

namespace generic {

// One pass over a[0..last]: compare-exchanges a[j] and a[j + 1] for j = 0 to last - 1, in
// order, leaving the largest of a[0..last] at a[last]. Requires T to be copyable and to
// have operator>. Equal neighbours keep their order.
template <typename T>
void bubblePass(T* a, std::int32_t last) {
    // carry is a[j] as the exchanges so far leave it: the largest of a[0..j].
    T carry = a[0];
    for (std::int32_t j = 0; j < last; ++j) {
        const T next = a[j + 1];
        const bool exchange = carry > next;
        a[j] = exchange ? next : carry;
        carry = exchange ? carry : next;
    }
    a[last] = carry;
}

// The passes, with pass(a, last) doing the work of one.
template <typename T, typename Pass>
void bubbleSortWith(T* a, std::int32_t n, Pass pass) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        pass(a, n - i - 1);
        // After pass i the i + 1 largest values are in place.
    }
}

template <typename T>
void bubbleSort(T* a, std::int32_t n) {
    bubbleSortWith(a, n, bubblePass<T>);
}

}  // namespace generic
