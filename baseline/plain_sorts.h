#pragma once

// The five sorts exactly as their textbook loops state them, untuned: a branch around
// each exchange, no unrolling, plain recursion. They are the yardstick for every speed
// claim about the tuned sorts in algorithms/, which must give the same results with the
// same comparisons, moves and tie-breaks. The int32_t entries are built at -O2 with no
// tuning flag of any kind.

#include <cstdint>

namespace plain {

// Bubble sort: n(n - 1)/2 comparisons, no early exit; stable.
void bubbleSort(std::int32_t* a, std::int32_t n);
// Selection sort: n(n - 1)/2 comparisons, n - 1 exchange steps; not stable.
void selectSort(std::int32_t* a, std::int32_t n);
// Insertion sort: shifts larger elements right and drops the held one in; stable.
void insertSort(std::int32_t* a, std::int32_t n);
// Insertion sort of the chain a[offset], a[offset + gap], ... below n; 0 <= offset < gap.
void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n);
// Shell sort with gaps h = h / 3 + 1 from h = n down to 1; not stable.
void shellSort(std::int32_t* a, std::int32_t n);
// Quick sort of a[first..last], both inclusive, around its first element; recursion depth
// grows with the count on ordered input.
void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last);
// Quick sort of a[0..n - 1]; not stable.
void quickSort(std::int32_t* a, std::int32_t n);

namespace generic {

// The same loops for any copyable T with operator< and operator>.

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

}  // namespace plain
