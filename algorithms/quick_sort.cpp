#include "algorithms/quick_sort.h"

#include "algorithms/sorts.h"
#include "platform/compiler.h"

#if SORTBENCH_X86_ASM

void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last) {
    generic::quickSortRangeWith(a, first, last, Kernel<x86::partition>{});
}

#else

void quickSortRange(std::int32_t* a, std::int32_t first, std::int32_t last) {
    generic::quickSortRange(a, first, last);
}

#endif

void quickSort(std::int32_t* a, std::int32_t n) { quickSortRange(a, 0, n - 1); }
