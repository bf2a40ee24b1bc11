// Binary insertion sort: each key is placed among the sorted keys before it, its place found
// by binary search and the keys after that place shifted up by one.
// Cost: O(n log n) comparisons, O(n^2) moves (n^2 / 4 on random input); no extra memory.
// Stable: the search finds the place after every equal key.
// The defining choice: upper bound, not lower, so that an equal key never passes another.
//
// A template entry: a type named as its file, with a call operator over any element type
// and a comparison, and is_stable stating the property that sortbench-own checks.
#include <cstdint>
#include <utility>

struct binary_insertion_sort {
    static constexpr bool is_stable = true;

    template <typename T, typename Less>
    void operator()(T* a, std::int32_t n, Less less) const {
        for (std::int32_t i = 1; i < n; ++i) {
            // a[0..i - 1] is sorted; find the first place whose key is greater than a[i].
            std::int32_t lo = 0;
            std::int32_t hi = i;
            while (lo < hi) {
                const std::int32_t mid = lo + (hi - lo) / 2;
                if (less(a[i], a[mid])) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            T key = std::move(a[i]);
            for (std::int32_t j = i; j > lo; --j) {
                a[j] = std::move(a[j - 1]);
            }
            a[lo] = std::move(key);
        }
    }
};
