#include "algorithms/insert_sort.h"

#include "algorithms/sorts.h"
#include "platform/compiler.h"

#if SORTBENCH_X86_ASM

void insertSort(std::int32_t* a, std::int32_t n) {
    generic::insertSortWith(a, n, Kernel<x86::shiftGreater>{});
}

#else

void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSort(a, n); }

#endif
