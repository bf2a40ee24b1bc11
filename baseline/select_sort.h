#pragma once

// Selection sort as the textbook writes it: the minimum is updated inside the scan.
// n(n - 1)/2 comparisons and n - 1 exchange steps on every input; not stable.
// The yardstick of algorithms/select_sort.h (see baseline/CMakeLists.txt); the template runs
// the same loop over any copyable T with operator< and operator>.

#include <cstdint>

#include "baseline/plain_namespace.h"

namespace SORTBENCH_PLAIN {

void selectSort(std::int32_t* a, std::int32_t n);

namespace generic {

template <typename T>
void selectSort(T* a, std::int32_t n) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        std::int32_t minIndex = i;
        T minValue = a[i];
        for (std::int32_t j = i + 1; j < n; ++j) {
            if (a[j] < minValue) {
                minIndex = j;
                minValue = a[j];
            }
        }
        a[minIndex] = a[i];
        a[i] = minValue;
        // a[0..i] holds the i + 1 smallest values in order.
    }
}

}  // namespace generic

}  // namespace SORTBENCH_PLAIN

// The entry of the copy built at the build type's own flags (baseline/plain_namespace.h),
// which the table of sorts names beside the -O2 one.
namespace plain_release {
void selectSort(std::int32_t* a, std::int32_t n);
}  // namespace plain_release
