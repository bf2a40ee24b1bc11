#include "algorithms/shell_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    // generic::gapInsertSort for int32_t, in assembly so that every compiler emits the same
    // loops. Indices are signed 64-bit, so the shift loop ends when j - gap turns negative.
    // The first comparison of an insertion needs no index test: j = i - gap >= offset.
    std::int64_t i = std::int64_t{offset} + gap;
    const std::int64_t step = gap;
    const std::int64_t count = n;
    std::int64_t j = 0;
    std::int64_t hole = 0;
    std::int32_t v = 0;
    std::int32_t t = 0;
    asm volatile(
        "cmp %[count], %[i]\n\t"
        "jge 9f\n\t"
        ".p2align 5\n"
        "1:\n\t"  // insert a[i] into the chain below it
        "mov (%[a],%[i],4), %[v]\n\t"
        "mov %[i], %[hole]\n\t"
        "mov %[i], %[j]\n\t"
        "sub %[step], %[j]\n"
        "2:\n\t"  // the hole is at j + gap
        "mov (%[a],%[j],4), %[t]\n\t"
        "cmp %[v], %[t]\n\t"
        "jle 3f\n\t"  // a[j] <= v: the place is the hole
        "mov %[t], (%[a],%[hole],4)\n\t"
        "mov %[j], %[hole]\n\t"
        "sub %[step], %[j]\n\t"
        "jns 2b\n"
        "3:\n\t"
        "mov %[v], (%[a],%[hole],4)\n\t"
        "add %[step], %[i]\n\t"
        "cmp %[count], %[i]\n\t"
        "jl 1b\n"
        "9:\n"
        : [i] "+r"(i), [j] "=&r"(j), [hole] "=&r"(hole), [v] "=&r"(v), [t] "=&r"(t)
        : [a] "r"(a), [step] "r"(step), [count] "r"(count)
        : "cc", "memory");
}

void shellSort(std::int32_t* a, std::int32_t n) { generic::shellSortWith(a, n, gapInsertSort); }

#else

void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    generic::gapInsertSort(offset, gap, a, n);
}

void shellSort(std::int32_t* a, std::int32_t n) { generic::shellSort(a, n); }

#endif
