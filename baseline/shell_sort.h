#pragma once

// Shell sort as the textbook writes it: gaps h = h / 3 + 1 from h = n down to 1, each
// chain sorted by insertion before the next; not stable.
// The yardstick of algorithms/shell_sort.h (see baseline/CMakeLists.txt); the template runs
// the same loop over any copyable T with operator< and operator>.

#include <cstdint>

#include "baseline/plain_namespace.h"

namespace SORTBENCH_PLAIN {

// Insertion sort of the chain a[offset], a[offset + gap], ... below n; 0 <= offset < gap.
void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n);
void shellSort(std::int32_t* a, std::int32_t n);

namespace generic {

template <typename T>
void gapInsertSort(std::int32_t offset, std::int32_t gap, T* a, std::int32_t n) {
    for (std::int32_t i = offset; i < n; i += gap) {
        const T v = a[i];
        std::int32_t j = i - gap;
        while (j >= 0 && a[j] > v) {
            a[j + gap] = a[j];
            j -= gap;
        }
        a[j + gap] = v;
    }
}

template <typename T>
void shellSort(T* a, std::int32_t n) {
    std::int32_t h = n;
    do {
        h = h / 3 + 1;
        for (std::int32_t offset = 0; offset < h; ++offset) {
            gapInsertSort(offset, h, a, n);
        }
    } while (h > 1);
}

}  // namespace generic

}  // namespace SORTBENCH_PLAIN

// The entry of the copy built at the build type's own flags (baseline/plain_namespace.h),
// which the table of sorts names beside the -O2 one.
namespace plain_release {
void shellSort(std::int32_t* a, std::int32_t n);
}  // namespace plain_release
