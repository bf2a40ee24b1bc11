#pragma once

// Shell sort. Gaps shrink as h = h / 3 + 1 from h = n, each computed from the one before,
// down to a final gap of 1, which is a plain insertion sort and so always leaves the
// array sorted. For each gap the chains are sorted one whole chain after another.
// O(1) extra memory. Not stable: chains move equal keys past each other.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "algorithms/kernel.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"

namespace generic {

// Divisor of the gap sequence h = h / GAP_DIVISOR + 1.
inline constexpr std::int32_t GAP_DIVISOR = 3;

// Insertion sort of the chain a[offset], a[offset + gap], ... below n. Assumes
// 0 <= offset < gap. Only chain elements are read or written; equal keys keep their order
// within the chain. The chain's first element is already a sorted chain of one, so the
// passes start at its second, and the count of the chain's other elements is known before
// the loop. The place that the shifts leave open (hole) is a pointer, and a shift stops at
// the chain's first element by comparing the hole with it: the shift loop then holds the
// hole, the key, the stride and the chain's first element and nothing else, which fits
// 32-bit x86's seven registers under every compiler, where an index beside the hole left
// clang++ 13 to 16 two stack operands a shift (docs/speed.md). No pointer is formed
// before the chain's first element or past its last.
// Requires T to be movable and to have operator>.
template <typename T>
void gapInsertSort(std::int32_t offset, std::int32_t gap, T* a, std::int32_t n) {
    const std::ptrdiff_t step = gap;
    std::ptrdiff_t left = (std::ptrdiff_t{n} - 1 - offset) / step;
    if (left <= 0) {
        return;  // a chain of one element or none
    }
    T* const first = a + offset;
    T* key = first;
    for (; left > 0; --left) {
        key += step;
        T v = std::move(*key);
        T* hole = key;
        T* next = hole - step;
        if (*next > v) {
            do {
                *hole = std::move(*next);
                hole = next;
            } while (hole != first && *(next = hole - step) > v);
        }
        // The chain up to key is sorted.
        *hole = std::move(v);
    }
}

// The gap driver: calls chainPass(offset, h, a, n) for every offset 0 to h - 1, gap by
// gap. Counts of 0 to 2 make exactly one call, with gap 1 and offset 0.
template <typename T, typename ChainPass>
void shellSortWith(T* a, std::int32_t n, ChainPass chainPass) {
    std::int32_t h = n;
    do {
        h = h / GAP_DIVISOR + 1;
        for (std::int32_t offset = 0; offset < h; ++offset) {
            chainPass(offset, h, a, n);
        }
        // Every chain of gap h is sorted.
    } while (h > 1);
}

// Requires T to be movable and to have operator>.
template <typename T>
void shellSort(T* a, std::int32_t n) {
    shellSortWith(a, n, Kernel<gapInsertSort<T>>{});
}

}  // namespace generic

#if SORTBENCH_X86_64_ASM

namespace x64 {

// The loops below address a[i] as (a, i, elementBytes).
static_assert(platform::isIndexScale(sizeof(std::int32_t)),
              "the element size must be an index scale of x86 addressing");

// generic::gapInsertSort for int32_t, 0 <= offset < gap, in assembly so that every
// compiler emits the same loops. Indices are signed 64-bit, so the shift loop ends when
// j - gap turns negative. The first comparison of an insertion needs no index test:
// j = i - gap >= offset. Reads and writes the chain's elements only.
//
// Layout: the hole and j of the next insertion are set at the end of the one before (and
// before the loop for the first), so that the shift loop lies in the first 32-byte block of
// the loop and the insertion's end in the second: no fused compare or subtraction and
// branch straddles or ends on a block boundary (platform/hot_branches.h). Every branch in
// the loops is recorded.
//
// Registers: i (rdi) holds offset + gap on entry and the first chain index at or past n on
// exit; j (rax), hole (r8), v (r9d) and t (r10d) are scratch; a (rdx), step (rsi, the gap)
// and count (rcx, n) are only read. i is early-clobber: it moves on while step and count
// are still to be read, and with offset 0 it starts equal to step, and equal to count too
// when gap == n. The scratch registers are written before the inputs' last use.
inline void gapInsertSort(std::int32_t offset, std::int32_t gap, std::int32_t* a, std::int32_t n) {
    register std::int64_t i asm("rdi") = std::int64_t{offset} + gap;
    register std::int64_t step asm("rsi") = gap;
    register std::int64_t count asm("rcx") = n;
    register std::int32_t* base asm("rdx") = a;
    register std::int64_t j asm("rax") = 0;
    register std::int64_t hole asm("r8") = 0;
    register std::int32_t v asm("r9") = 0;
    register std::int32_t t asm("r10") = 0;
    asm volatile(
        "cmp %[count], %[i]\n\t"
        "jge 9f\n\t"
        "mov %[i], %[hole]\n\t"
        "mov %[i], %[j]\n\t"
        "sub %[step], %[j]\n\t"
        ".p2align %c[align]\n"
        "1:\n\t"  // insert a[i] into the chain below it; the hole is at i, and j = i - gap
        "mov (%[a],%[i],%c[elementBytes]), %[v]\n"
        "2:\n\t"  // the hole is at j + gap
        "mov (%[a],%[j],%c[elementBytes]), %[t]\n\t"
        "100: cmp %[v], %[t]\n\t"
        "jle 3f\n"  // a[j] <= v: the place is the hole
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        "mov %[t], (%[a],%[hole],%c[elementBytes])\n\t"
        "mov %[j], %[hole]\n\t"
        "101: sub %[step], %[j]\n\t"
        "jns 2b\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "3:\n\t"
        "mov %[v], (%[a],%[hole],%c[elementBytes])\n\t"
        "add %[step], %[i]\n\t"
        "mov %[i], %[hole]\n\t"
        "mov %[i], %[j]\n\t"
        "sub %[step], %[j]\n"
        "102: cmp %[count], %[i]\n\t"
        "jl 1b\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "9:\n"
        : [i] "+&r"(i), [j] "=&r"(j), [hole] "=&r"(hole), [v] "=&r"(v), [t] "=&r"(t)
        : [a] "r"(base), [step] "r"(step), [count] "r"(count),
          [elementBytes] "i"(sizeof(std::int32_t)), [align] "i"(platform::ASM_LOOP_ALIGN_LOG2)
        : "cc", "memory");
}

}  // namespace x64

#endif
