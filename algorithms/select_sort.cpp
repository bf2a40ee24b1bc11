#include "algorithms/select_sort.h"

#include "algorithms/sorts.h"
#include "platform/compiler.h"

#if SORTBENCH_X86_ASM

void selectSort(std::int32_t* a, std::int32_t n) {
    generic::selectSortWith(a, n, Kernel<x86::firstLess>{});
}

#else

void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSort(a, n); }

#endif
