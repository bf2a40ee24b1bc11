#pragma once

// Bubble sort as the textbook writes it: a branch around each exchange, no early exit.
// n(n - 1)/2 comparisons on every input; stable.
// The yardstick of algorithms/bubble_sort.h (see baseline/CMakeLists.txt); the template runs
// the same loop over any copyable T with operator< and operator>.

#include <cstdint>

#include "baseline/plain_namespace.h"

namespace SORTBENCH_PLAIN {

void bubbleSort(std::int32_t* a, std::int32_t n);

namespace generic {

template <typename T>
void bubbleSort(T* a, std::int32_t n) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        for (std::int32_t j = 0; j < n - i - 1; ++j) {
            if (a[j] > a[j + 1]) {
                const T t = a[j];
                a[j] = a[j + 1];
                a[j + 1] = t;
            }
        }
        // After pass i the i + 1 largest values are in place.
    }
}

}  // namespace generic

}  // namespace SORTBENCH_PLAIN

// The entry of the copy built at the build type's own flags (baseline/plain_namespace.h),
// which the table of sorts names beside the -O2 one.
namespace plain_release {
void bubbleSort(std::int32_t* a, std::int32_t n);
}  // namespace plain_release
