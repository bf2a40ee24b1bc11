#pragma once

// Quick sort around the first element of each range. O(n log n) comparisons on average,
// quadratic on ordered input. Not stable. Both scans stop on keys equal to the pivot and
// those keys are exchanged, so runs of equal keys split evenly instead of degrading into
// one-element partitions. Only the smaller side is recursed into and the larger side is
// looped on, so the stack depth stays at most log2(n) + 1 even on ordered input.

#include <cstdint>
#include <utility>

namespace generic {

// Partitions a[first..last], first < last, around pivot == a[first] with two scans that
// move towards each other, and returns the index j where they met: afterwards keys in
// a[first + 1..j] are <= pivot and keys in a[j + 1..last] are >= pivot, and a[j] <= pivot.
// Reads and writes only that range. Requires T to be swappable and to have operator< and
// operator>.
template <typename T>
std::int32_t partition(T* a, std::int32_t first, std::int32_t last, const T& pivot) {
    std::int32_t i = first;
    std::int32_t j = last + 1;
    do {
        // Stops on a key not less than the pivot, or at last + 1 when every key after the
        // pivot is smaller, so it never reads past the range.
        do {
            ++i;
        } while (i <= last && a[i] < pivot);
        // Needs no bound: a[first] holds the pivot, and after an exchange a[i] is not
        // greater than it.
        do {
            --j;
        } while (a[j] > pivot);
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    } while (i < j);
    return j;
}

// Sorts a[first..last], both inclusive, with partitionRange(a, first, last, pivot) doing
// what partition does. Reads and writes only that range; a range of fewer than two
// elements is left unread.
template <typename T, typename Partition>
void quickSortRangeWith(T* a, std::int32_t first, std::int32_t last, Partition partitionRange) {
    while (first < last) {
        const T pivot = a[first];
        const std::int32_t j = partitionRange(a, first, last, pivot);
        a[first] = a[j];
        a[j] = pivot;
        // The pivot is in its final place at j.
        // Recurse into the smaller side and go on with the larger one. Which side is
        // smaller is a coin toss on random input, so it is selected without a branch.
        const bool leftIsSmaller = j - first < last - j;
        const std::int32_t smallFirst = leftIsSmaller ? first : j + 1;
        const std::int32_t smallLast = leftIsSmaller ? j - 1 : last;
        first = leftIsSmaller ? j + 1 : first;
        last = leftIsSmaller ? last : j - 1;
        quickSortRangeWith(a, smallFirst, smallLast, partitionRange);
    }
}

// Requires T to be copyable and what partition requires.
template <typename T>
void quickSortRange(T* a, std::int32_t first, std::int32_t last) {
    quickSortRangeWith(a, first, last, partition<T>);
}

template <typename T>
void quickSort(T* a, std::int32_t n) {
    quickSortRange(a, 0, n - 1);
}

}  // namespace generic
