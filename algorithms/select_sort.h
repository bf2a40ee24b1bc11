#pragma once

// Selection sort. Always n(n - 1)/2 comparisons and, for n >= 1, n - 1 exchange steps.
// O(1) extra memory. Not stable: the smallest remaining key is found with a strict
// comparison, so its first occurrence is chosen, but the exchange that brings it to the
// front can carry the displaced element past others equal to it.
//
// The search for a smaller key is a loop that exits on a hit, not an update inside a loop:
// a new minimum is rare (about ln(n - i) per pass on random input), so every comparison
// is a well-predicted branch that does not wait for the one before, and no compiler can
// turn the update into conditional moves that would chain them.

#include <cstdint>
#include <utility>

#include "algorithms/kernel.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"

namespace generic {

// Elements compared between two tests of the index.
inline constexpr std::int32_t SCAN_GROUP = 8;

// Index of the first element of a[j..n - 1] less than v, or n if there is none. Each
// element is compared with v once, in index order, and nothing past a[n - 1] is read. The
// groups are written out so that the speed does not depend on a compiler's unrolling.
// Requires operator<.
template <typename T>
std::int32_t firstLess(const T* a, std::int32_t j, std::int32_t n, const T& v) {
    for (; n - j >= SCAN_GROUP; j += SCAN_GROUP) {
        const T* g = a + j;
        if (g[0] < v) return j;
        if (g[1] < v) return j + 1;
        if (g[2] < v) return j + 2;
        if (g[3] < v) return j + 3;
        if (g[4] < v) return j + 4;
        if (g[5] < v) return j + 5;
        if (g[6] < v) return j + 6;
        if (g[7] < v) return j + 7;
    }
    for (; j < n; ++j) {
        if (a[j] < v) return j;
    }
    return n;
}

// The passes, with find(a, j, n, v) doing what firstLess does.
template <typename T, typename Find>
void selectSortWith(T* a, std::int32_t n, Find find) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        std::int32_t minIndex = i;
        T minValue = a[i];
        // minValue is the first occurrence of the smallest value in a[i..j - 1]; the scan
        // is called from one place, so a compiler that inlines it makes one copy.
        for (std::int32_t j = i + 1;; ++j) {
            j = find(a, j, n, minValue);
            if (j >= n) {
                break;
            }
            minIndex = j;
            minValue = a[j];
        }
        // Runs even when minIndex == i, writing a[i] back onto itself; a[i] moves through
        // a temporary, so that no element is moved onto itself.
        T displaced = std::move(a[i]);
        a[i] = std::move(minValue);
        a[minIndex] = std::move(displaced);
        // a[0..i] now holds the i + 1 smallest values in order.
    }
}

// Requires T to be copyable and to have operator<.
template <typename T>
void selectSort(T* a, std::int32_t n) {
    selectSortWith(a, n, Kernel<firstLess<T>>{});
}

}  // namespace generic

#if SORTBENCH_X86_ASM

// The scan's kernel, for x86-64 and 32-bit x86 alike: the same instructions, with each
// width's registers and layout.
namespace x86 {

// clang-format off
// Step k of a group: p[k] < v, that is v > p[k], is a hit, which leaves by label k0. Labels
// 8k and 9k bound the fused compare and branch for the record of its place; the other
// branches' records use labels from 100 up.
#define SORTBENCH_SCAN_STEP(k)                          \
    "8" #k ": cmp " #k "*%c[elementBytes](%[p]), %[v]\n\t" \
    "jg " #k "0f\n"                                    \
    "9" #k ":\n\t"                                     \
    SORTBENCH_HOT_BRANCH("8" #k, "9" #k)
// Layout: the loop starts a fetch line, and a no-op moves the group's later steps into the
// next 32-byte block where a step would straddle the boundary that the 32-byte rule of
// platform/hot_branches.h forbids. In 32-bit code a step takes 5 bytes, step 0 one
// fewer, so the boundary falls within step 6; on x86-64 each takes one byte more, r8d's
// prefix, and the boundary falls within step 5. The no-op is 3 bytes: on x86-64 one
// instruction a group. In 32-bit code it is three one-byte no-ops, the fill that every
// i686 decodes and that both g++'s and clang++'s assemblers then emit, so that the bytes
// are the same under every compiler. The way into the loop is SORTBENCH_ASM_ENTER.
#if SORTBENCH_X86_64_ASM
#define SORTBENCH_SCAN_GROUP_STEPS                                               \
    SORTBENCH_SCAN_STEP(0) SORTBENCH_SCAN_STEP(1) SORTBENCH_SCAN_STEP(2)         \
    SORTBENCH_SCAN_STEP(3) SORTBENCH_SCAN_STEP(4)                                \
    ".p2align %c[block]\n\t"                                                    \
    SORTBENCH_SCAN_STEP(5) SORTBENCH_SCAN_STEP(6) SORTBENCH_SCAN_STEP(7)
#else
#define SORTBENCH_SCAN_GROUP_STEPS                                               \
    SORTBENCH_SCAN_STEP(0) SORTBENCH_SCAN_STEP(1) SORTBENCH_SCAN_STEP(2)         \
    SORTBENCH_SCAN_STEP(3) SORTBENCH_SCAN_STEP(4) SORTBENCH_SCAN_STEP(5)         \
    ".p2align %c[block], 0x90\n\t"                                              \
    SORTBENCH_SCAN_STEP(6) SORTBENCH_SCAN_STEP(7)
#endif
// clang-format on
static_assert(generic::SCAN_GROUP == 8, "firstLess below writes out eight steps a group");
static_assert(platform::LOOP_ALIGN_BYTES % platform::BRANCH_BLOCK_BYTES == 0,
              "the layout below counts from a loop start on a block boundary");

// generic::firstLess for int32_t, in assembly so that every compiler emits the same loop,
// at the same place in a fetch line: a compare with a memory operand fused with its
// branch per element, SCAN_GROUP to a group with one test of the pointer. Reads
// a[j..n - 1] only; writes nothing. In C++, the 32-bit scan ran 1.15 to 1.2 times as long
// under one compiler as under another on AMD Zen 5, the loops the same but placed apart.
//
// The last elements' loop starts a block of its own, so that none of its branches shares
// one with the hot loop, and the exits stay where the steps' branch lengths count on them.
// Every branch is recorded.
//
// Registers: p (rax / eax) holds a + j on entry and, on exit, the address of the first
// element less than v, or a + n; groupsEnd (rcx / ecx, a + j + the whole groups), end
// (rdx / edx, a + n) and v (r8d / esi) are only read. None is ebx, which 32-bit
// position-independent code may hold for its global offset table.
// p is early-clobber: it moves on while groupsEnd and end are still to be compared with
// it, and both equal a + j when the range is empty. The loop reads the array, hence
// "memory": a store to it before the call may not be held back in a register.
inline std::int32_t firstLess(const std::int32_t* a, std::int32_t j, std::int32_t n,
                              const std::int32_t& v) {
    register const std::int32_t* p asm(SORTBENCH_ASM_REG("rax", "eax")) = a + j;
    register const std::int32_t* end asm(SORTBENCH_ASM_REG("rdx", "edx")) = a + n;
    register const std::int32_t* groupsEnd asm(SORTBENCH_ASM_REG("rcx", "ecx")) =
        a + j + (n - j) / generic::SCAN_GROUP * generic::SCAN_GROUP;
    register std::int32_t key asm(SORTBENCH_ASM_REG("r8", "esi")) = v;
    asm volatile(
        "cmp %[groupsEnd], %[p]\n\t"
        "je 2f\n\t"
        SORTBENCH_ASM_ENTER
        ".p2align %c[align]\n"
        "1:\n\t"
        SORTBENCH_SCAN_GROUP_STEPS
        "add %[groupBytes], %[p]\n"
        "100: cmp %[groupsEnd], %[p]\n\t"
        "jne 1b\n"
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        ".p2align %c[block]\n"
        "2:\n"  // the last elements, one at a time
        "101: cmp %[end], %[p]\n\t"
        "je 00f\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "3:\n"
        "102: cmp (%[p]), %[v]\n\t"
        "jg 00f\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "add %[elementBytes], %[p]\n"
        "103: cmp %[end], %[p]\n\t"
        "jne 3b\n"
        "113:\n\t"
        SORTBENCH_HOT_BRANCH("103", "113")
        "104: jmp 00f\n"
        "114:\n\t"
        SORTBENCH_HOT_BRANCH("104", "114")
        "70: add %[elementBytes], %[p]\n"  // a hit at p[k] leaves p at p + k
        "60: add %[elementBytes], %[p]\n"
        "50: add %[elementBytes], %[p]\n"
        "40: add %[elementBytes], %[p]\n"
        "30: add %[elementBytes], %[p]\n"
        "20: add %[elementBytes], %[p]\n"
        "10: add %[elementBytes], %[p]\n"
        "00:\n"
        : [p] "+&r"(p)
        : [groupsEnd] "r"(groupsEnd), [end] "r"(end), [v] "r"(key),
          [elementBytes] "i"(sizeof(std::int32_t)),
          [groupBytes] "i"(generic::SCAN_GROUP * sizeof(std::int32_t)),
          [align] "i"(platform::ASM_LOOP_ALIGN_LOG2), [block] "i"(platform::BRANCH_BLOCK_LOG2)
        : "cc", "memory");
    return static_cast<std::int32_t>(p - a);
}

#undef SORTBENCH_SCAN_GROUP_STEPS
#undef SORTBENCH_SCAN_STEP

}  // namespace x86

#endif
