#include "algorithms/quick_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

namespace {

// generic::partition for int32_t, in assembly so that every compiler emits the same loops.
// Each scan step is one compare with a memory operand, fused with its branch. The upward
// scan needs its bound only until the first exchange: from then on the key exchanged into
// a[j] is not less than the pivot and stops it at j at the latest. The comparisons are
// those of the generic scans, in the same order.
std::int32_t partitionScan(std::int32_t* a, std::int32_t first, std::int32_t last,
                           const std::int32_t& pivot) {
    std::int64_t i = first;
    std::int64_t j = std::int64_t{last} + 1;
    const std::int64_t bound = last;
    std::int32_t left = 0;
    std::int32_t right = 0;
    asm volatile(
        "1:\n\t"  // the first upward scan, bounded by last
        "inc %[i]\n\t"
        "cmp %[bound], %[i]\n\t"
        "jg 2f\n\t"
        "cmp %[pivot], (%[a],%[i],4)\n\t"
        "jl 1b\n"
        "2:\n\t"  // the downward scan: a[first] == pivot stops it
        "dec %[j]\n\t"
        "cmp %[pivot], (%[a],%[j],4)\n\t"
        "jg 2b\n\t"
        "cmp %[j], %[i]\n\t"
        "jge 9f\n"
        "3:\n\t"  // i < j: exchange a[i] and a[j]
        "mov (%[a],%[i],4), %[left]\n\t"
        "mov (%[a],%[j],4), %[right]\n\t"
        "mov %[right], (%[a],%[i],4)\n\t"
        "mov %[left], (%[a],%[j],4)\n"
        "4:\n\t"  // the upward scan, stopped by a[j] at the latest
        "inc %[i]\n\t"
        "cmp %[pivot], (%[a],%[i],4)\n\t"
        "jl 4b\n"
        "5:\n\t"  // the downward scan
        "dec %[j]\n\t"
        "cmp %[pivot], (%[a],%[j],4)\n\t"
        "jg 5b\n\t"
        "cmp %[j], %[i]\n\t"
        "jl 3b\n"
        "9:\n"
        : [i] "+r"(i), [j] "+r"(j), [left] "=&r"(left), [right] "=&r"(right)
        : [a] "r"(a), [bound] "r"(bound), [pivot] "r"(pivot)
        : "cc", "memory");
    return static_cast<std::int32_t>(j);
}

}  // namespace

void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last) {
    generic::quickSortRangeWith(a, first, last, partitionScan);
}

#else

void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last) {
    generic::quickSortRange(a, first, last);
}

#endif

void quickSort(std::int32_t* a, std::int32_t n) { quickSortRange(a, 0, n - 1); }
