#pragma once

// Quick sort around the first element of each range. O(n log n) comparisons on average,
// quadratic on ordered input. Not stable. Both scans stop on keys equal to the pivot and
// those keys are exchanged, so runs of equal keys split evenly instead of degrading into
// one-element partitions. Only the smaller side is recursed into and the larger side is
// looped on, so the stack depth stays at most log2(n) + 1 even on ordered input.

#include <cstdint>
#include <utility>

#include "algorithms/kernel.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"

namespace generic {

// Partitions a[first..last], first < last, around pivot == a[first] with two scans that
// move towards each other, and returns the index j where they met: afterwards keys in
// a[first + 1..j] are <= pivot and keys in a[j + 1..last] are >= pivot, and a[j] <= pivot.
// Both scans stop on keys equal to the pivot, and those keys are exchanged. Reads and
// writes only that range. The pivot comes by value, so that no exchange can change it and
// it can stay in a register; a larger element comes by reference to the caller's own
// copy (Held). Requires T to be swappable and to have operator< and operator>.
template <typename T>
std::int32_t partition(T* a, std::int32_t first, std::int32_t last, Held<T> pivot) {
    std::int32_t i = first;
    std::int32_t j = last + 1;
    // The first upward scan stops on a key not less than the pivot, or at last + 1 when
    // every key after the pivot is smaller, so it never reads past the range.
    do {
        ++i;
    } while (i <= last && a[i] < pivot);
    // The downward scan needs no bound: a[first] holds the pivot, and after an exchange
    // a[i] is not greater than it.
    do {
        --j;
    } while (a[j] > pivot);
    while (i < j) {
        std::swap(a[i], a[j]);
        // a[j] is now not less than the pivot and stops the upward scan at j at the latest,
        // so from here on it needs no bound.
        do {
            ++i;
        } while (a[i] < pivot);
        do {
            --j;
        } while (a[j] > pivot);
    }
    return j;
}

// Sorts a[first..last], both inclusive, with partitionRange(a, first, last, pivot) doing
// what partition does. Reads and writes only that range; a range of fewer than two
// elements is left unread.
template <typename T, typename Partition>
void quickSortRangeWith(T* a, std::int32_t first, std::int32_t last, Partition partitionRange) {
    while (first < last) {
        T pivot = a[first];
        const std::int32_t j = partitionRange(a, first, last, pivot);
        // a[j] moves through a temporary, so that none moves onto itself when j == first.
        T met = std::move(a[j]);
        a[first] = std::move(met);
        a[j] = std::move(pivot);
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
    quickSortRangeWith(a, first, last, Kernel<partition<T>>{});
}

template <typename T>
void quickSort(T* a, std::int32_t n) {
    quickSortRange(a, 0, n - 1);
}

}  // namespace generic

#if SORTBENCH_X86_64_ASM

namespace x64 {

// The scans below address a[i] as (a, i, elementBytes).
static_assert(platform::isIndexScale(sizeof(std::int32_t)),
              "the element size must be an index scale of x86 addressing");

// generic::partition for int32_t, in assembly so that every compiler emits the same loops.
// Each scan step is one compare with a memory operand, fused with its branch. The upward
// scan needs its bound only until the first exchange: from then on the key exchanged into
// a[j] is not less than the pivot and stops it at j at the latest. The comparisons are
// those of the generic scans, in the same order. Reads and writes a[first..last] only.
// Every branch is recorded; from the loop's start on a fetch line, none straddles or ends on
// a 32-byte boundary (platform/hot_branches.h).
//
// Registers: i (rdx) holds first on entry and j (rsi) holds last + 1; on exit both hold
// where their scans stopped, j being the returned meeting point. left (edi) and right
// (r8d) are scratch for the exchange; a (rcx), bound (r10, last) and pivot (eax) are only
// read. i and j are early-clobber: both move while bound and pivot are still to be read,
// and either may hold the same value as one of them (i == pivot, j == pivot, and
// i == bound in a two-element range once i moves on). left and right are written before
// the inputs' last use.
inline std::int32_t partition(std::int32_t* a, std::int32_t first, std::int32_t last,
                              const std::int32_t pivot) {
    register std::int64_t i asm("rdx") = first;
    register std::int64_t j asm("rsi") = std::int64_t{last} + 1;
    register std::int64_t bound asm("r10") = last;
    register std::int32_t* base asm("rcx") = a;
    register std::int32_t key asm("rax") = pivot;
    register std::int32_t left asm("rdi") = 0;
    register std::int32_t right asm("r8") = 0;
    asm volatile(
        ".p2align %c[align]\n"
        "1:\n\t"  // the first upward scan, bounded by last
        "inc %[i]\n\t"
        "100: cmp %[bound], %[i]\n\t"
        "jg 2f\n"
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        "101: cmp %[pivot], (%[a],%[i],%c[elementBytes])\n\t"
        "jl 1b\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "2:\n\t"  // the downward scan: a[first] == pivot stops it
        "dec %[j]\n\t"
        "102: cmp %[pivot], (%[a],%[j],%c[elementBytes])\n\t"
        "jg 2b\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "103: cmp %[j], %[i]\n\t"
        "jge 9f\n"
        "113:\n\t"
        SORTBENCH_HOT_BRANCH("103", "113")
        "3:\n\t"  // i < j: exchange a[i] and a[j]
        "mov (%[a],%[i],%c[elementBytes]), %[left]\n\t"
        "mov (%[a],%[j],%c[elementBytes]), %[right]\n\t"
        "mov %[right], (%[a],%[i],%c[elementBytes])\n\t"
        "mov %[left], (%[a],%[j],%c[elementBytes])\n"
        "4:\n\t"  // the upward scan, stopped by a[j] at the latest
        "inc %[i]\n\t"
        "104: cmp %[pivot], (%[a],%[i],%c[elementBytes])\n\t"
        "jl 4b\n"
        "114:\n\t"
        SORTBENCH_HOT_BRANCH("104", "114")
        "5:\n\t"  // the downward scan
        "dec %[j]\n\t"
        "105: cmp %[pivot], (%[a],%[j],%c[elementBytes])\n\t"
        "jg 5b\n"
        "115:\n\t"
        SORTBENCH_HOT_BRANCH("105", "115")
        "106: cmp %[j], %[i]\n\t"
        "jl 3b\n"
        "116:\n\t"
        SORTBENCH_HOT_BRANCH("106", "116")
        "9:\n"
        : [i] "+&r"(i), [j] "+&r"(j), [left] "=&r"(left), [right] "=&r"(right)
        : [a] "r"(base), [bound] "r"(bound), [pivot] "r"(key),
          [elementBytes] "i"(sizeof(std::int32_t)), [align] "i"(platform::ASM_LOOP_ALIGN_LOG2)
        : "cc", "memory");
    return static_cast<std::int32_t>(j);
}

}  // namespace x64

namespace x86 {
using x64::partition;
}  // namespace x86

#elif SORTBENCH_X86_32_ASM

namespace x86 {

// generic::partition for int32_t in 32-bit code, in assembly for the reason the x86-64
// kernel gives, and for one more: C++ leaves the compilers a register short there. g++ 12
// kept an index beside a pointer in the downward scan, six instructions a step with a
// copy of each, and spilled both scans' state to the stack between them; its quick sort
// took 1.10 times as long as the best plain build's in a 32-bit link on AMD Zen 5. Here
// each scan step is a pointer's step and one compare with a memory operand, fused with its
// branch, three instructions; the comparisons are those of the generic scans, in the same
// order, with the same results, and so are the exchanges. Reads and writes a[first..last]
// only. Every branch is recorded, and the layout below keeps them clear of the 32-byte
// boundaries (platform/hot_branches.h): from the loop's start on a fetch line the first
// block holds the bounded scan, the first downward scan and the first exchange, and the
// second the scans after an exchange, no compare fused with its jump across the boundary
// at byte 32.
//
// Registers, five, so that neither ebx (a position-independent build's global offset
// table) nor ebp (a frame pointer) is taken: p (eax) points at a[i] and q (edx) at a[j],
// from a + first and a + last + 1 on entry; on exit q points at the meeting point. bound
// (ecx) holds a + last for the bounded scan and, once that is done, one key of an exchange;
// left (edi) the other; pivot (esi) is only read. p, q and bound are early-clobber: all move
// while pivot is still to be read, and p and bound are compared while both live. The way
// into the aligned loop is SORTBENCH_ASM_ENTER.
inline std::int32_t partition(std::int32_t* a, std::int32_t first, std::int32_t last,
                              const std::int32_t pivot) {
    register std::int32_t* p asm("eax") = a + first;
    register std::int32_t* q asm("edx") = a + last + 1;
    register std::int32_t* bound asm("ecx") = a + last;
    register std::int32_t key asm("esi") = pivot;
    register std::int32_t left asm("edi") = 0;
    asm volatile(
        SORTBENCH_ASM_ENTER
        ".p2align %c[align]\n"
        "1:\n\t"  // the first upward scan, bounded by last
        "add %[elementBytes], %[p]\n"
        "100: cmp %[bound], %[p]\n\t"
        "ja 2f\n"
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        "101: cmp %[pivot], (%[p])\n\t"
        "jl 1b\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "2:\n\t"  // the downward scan: a[first] == pivot stops it
        "sub %[elementBytes], %[q]\n"
        "102: cmp %[pivot], (%[q])\n\t"
        "jg 2b\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "103: cmp %[q], %[p]\n\t"
        "jae 9f\n"
        "113:\n\t"
        SORTBENCH_HOT_BRANCH("103", "113")
        "3:\n\t"  // p < q: exchange a[i] and a[j]; bound is done with, and holds a key
        "mov (%[p]), %[left]\n\t"
        "mov (%[q]), %[bound]\n\t"
        "mov %[bound], (%[p])\n\t"
        "mov %[left], (%[q])\n"
        "4:\n\t"  // the upward scan, stopped by a[j] at the latest
        "add %[elementBytes], %[p]\n"
        "104: cmp %[pivot], (%[p])\n\t"
        "jl 4b\n"
        "114:\n\t"
        SORTBENCH_HOT_BRANCH("104", "114")
        "5:\n\t"  // the downward scan
        "sub %[elementBytes], %[q]\n"
        "105: cmp %[pivot], (%[q])\n\t"
        "jg 5b\n"
        "115:\n\t"
        SORTBENCH_HOT_BRANCH("105", "115")
        "106: cmp %[q], %[p]\n\t"
        "jb 3b\n"
        "116:\n\t"
        SORTBENCH_HOT_BRANCH("106", "116")
        "9:\n"
        : [p] "+&r"(p), [q] "+&r"(q), [bound] "+&r"(bound), [left] "=&r"(left)
        : [pivot] "r"(key), [elementBytes] "i"(sizeof(std::int32_t)),
          [align] "i"(platform::ASM_LOOP_ALIGN_LOG2)
        : "cc", "memory");
    return static_cast<std::int32_t>(q - a);
}

}  // namespace x86

#endif
