#include "algorithms/shell_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    x64::gapInsertSort(offset, gap, a, n);
}

void shellSort(std::int32_t* a, std::int32_t n) {
    generic::shellSortWith(a, n, Kernel<x64::gapInsertSort>{});
}

#else

void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    generic::gapInsertSort(offset, gap, a, n);
}

void shellSort(std::int32_t* a, std::int32_t n) { generic::shellSort(a, n); }

#endif
