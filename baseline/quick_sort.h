#pragma once

// Quick sort as the textbook writes it: the range's first element as pivot, both scans
// stopping on equal keys, plain recursion on both sides (so the depth grows with the
// count on ordered input); not stable.
// The yardstick of algorithms/quick_sort.h (see baseline/CMakeLists.txt); the template runs
// the same loop over any copyable T with operator< and operator>.

#include <cstdint>

#include "baseline/plain_namespace.h"

namespace SORTBENCH_PLAIN {

// Sorts a[first..last], both inclusive.
void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last);
void quickSort(std::int32_t* a, std::int32_t n);

namespace generic {

// The upward scan stops at last + 1 at the latest, so it never reads past the range.
template <typename T>
void quickSortRange(T* a, std::int32_t first, std::int32_t last) {
    if (first >= last) {
        return;
    }
    const T p = a[first];
    std::int32_t i = first;
    std::int32_t j = last + 1;
    do {
        do {
            ++i;
        } while (i <= last && a[i] < p);
        do {
            --j;
        } while (a[j] > p);
        if (i < j) {
            const T t = a[i];
            a[i] = a[j];
            a[j] = t;
        }
    } while (i < j);
    a[first] = a[j];
    a[j] = p;
    quickSortRange(a, first, j - 1);
    quickSortRange(a, j + 1, last);
}

template <typename T>
void quickSort(T* a, std::int32_t n) {
    quickSortRange(a, 0, n - 1);
}

}  // namespace generic

}  // namespace SORTBENCH_PLAIN

// The entry of the copy built at the build type's own flags (baseline/plain_namespace.h),
// which the table of sorts names beside the -O2 one.
namespace plain_release {
void quickSort(std::int32_t* a, std::int32_t n);
}  // namespace plain_release
