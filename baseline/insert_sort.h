#pragma once

// Insertion sort as the textbook writes it: shifts larger elements right and drops the
// held one in. Quadratic at worst, n - 1 comparisons on sorted input; stable.
// The yardstick of algorithms/insert_sort.h (see baseline/CMakeLists.txt); the template runs
// the same loop over any copyable T with operator< and operator>.

#include <cstdint>

#include "baseline/plain_namespace.h"

namespace SORTBENCH_PLAIN {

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

}  // namespace SORTBENCH_PLAIN

// The entry of the copy built at the build type's own flags (baseline/plain_namespace.h),
// which the table of sorts names beside the -O2 one.
namespace plain_release {
void insertSort(std::int32_t* a, std::int32_t n);
}  // namespace plain_release
