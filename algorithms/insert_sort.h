#pragma once

// Insertion sort. Quadratic at worst, n - 1 comparisons on sorted input, O(1) extra
// memory. Larger elements are shifted, not exchanged, and the held element is written
// once, into the place the shifts leave. Stable: an element equal to the held one stops
// the shift.

#include <cstdint>
#include <utility>

#include "algorithms/kernel.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"

namespace generic {

// Shifts made between two tests of the index.
inline constexpr std::int32_t SHIFT_GROUP = 8;

// Shifts a[j], a[j - 1], ... one place to the right for as long as they are greater than
// v, and returns the index of the element that stopped the shifts, or -1 when every
// element down to a[0] moved. Compares in the same order as the loop
// "while (j >= 0 && a[j] > v)" and reads nothing before a[0]. While a whole group of
// elements lies at or above a[0] the group is shifted with no index test; the groups are
// written out so that the speed does not depend on a compiler's unrolling. v comes by
// value: a reference could name an element that the shifts overwrite, so a compiler that
// does not inline this function would have to load it again after every shift (g++ 11
// and 12 did, and ran the portable insertion sort a fifth slower than clang++); a larger
// element comes by reference to the caller's own copy (Held). Elements are moved, not
// copied. Requires T to be movable and to have operator>.
template <typename T>
std::int32_t shiftGreater(T* a, std::int32_t j, Held<T> v) {
    for (; j >= SHIFT_GROUP - 1; j -= SHIFT_GROUP) {
        T* g = a + j;
        if (!(g[0] > v)) return j;
        g[1] = std::move(g[0]);
        if (!(g[-1] > v)) return j - 1;
        g[0] = std::move(g[-1]);
        if (!(g[-2] > v)) return j - 2;
        g[-1] = std::move(g[-2]);
        if (!(g[-3] > v)) return j - 3;
        g[-2] = std::move(g[-3]);
        if (!(g[-4] > v)) return j - 4;
        g[-3] = std::move(g[-4]);
        if (!(g[-5] > v)) return j - 5;
        g[-4] = std::move(g[-5]);
        if (!(g[-6] > v)) return j - 6;
        g[-5] = std::move(g[-6]);
        if (!(g[-7] > v)) return j - 7;
        g[-6] = std::move(g[-7]);
    }
    for (; j >= 0 && a[j] > v; --j) {
        a[j + 1] = std::move(a[j]);
    }
    return j;
}

// The passes, with shift(a, j, v) doing what shiftGreater does.
template <typename T, typename Shift>
void insertSortWith(T* a, std::int32_t n, Shift shift) {
    for (std::int32_t i = 1; i < n; ++i) {
        T v = std::move(a[i]);
        // a[0..i - 1] is sorted; its elements greater than v move up one place.
        a[shift(a, i - 1, v) + 1] = std::move(v);
        // a[0..i] is sorted.
    }
}

// Requires T to be movable and to have operator>. Equal keys keep their order.
template <typename T>
void insertSort(T* a, std::int32_t n) {
    insertSortWith(a, n, Kernel<shiftGreater<T>>{});
}

}  // namespace generic

#if SORTBENCH_X86_ASM

// The shift's kernel, for x86-64 and 32-bit x86 alike: the same instructions, with each
// width's registers and layout.
namespace x86 {

// clang-format off
// Step k of a group shifts q[-k] to q[-k + 1] unless q[-k] <= v, which stops the shifts by
// label k0. Labels 8k and 9k bound the fused compare and branch for the record of its
// place; the other branches' records use labels from 100 up.
#define SORTBENCH_SHIFT_STEP(k)                                                  \
    "mov -" #k "*%c[elementBytes](%[q]), %[t]\n"                                \
    "8" #k ": cmp %[v], %[t]\n\t"                                                \
    "jle " #k "0f\n"                                                            \
    "9" #k ":\n\t"                                                              \
    SORTBENCH_HOT_BRANCH("8" #k, "9" #k)                                        \
    "mov %[t], %c[elementBytes]-" #k "*%c[elementBytes](%[q])\n\t"
// Layout: the loop starts a fetch line, and no-ops start later steps on the next 32-byte
// blocks, where no fused compare and branch can straddle or end on a boundary, the 32-byte
// rule of platform/hot_branches.h. On x86-64 (steps of 10 to 12 bytes) two no-ops, one
// instruction each a group, start steps 2 and 4 on blocks. In 32-bit code step 0's branch
// takes a 4-byte offset to its exit, more than 127 bytes on, and the later steps 9 and 10
// bytes, so steps 0 to 2 fill the first block exactly and the later ones fall clear: the
// alignment that starts step 3 on a block adds nothing, and keeps it there should a length
// change. Its fill would be one-byte no-ops, which every i686 decodes and g++'s and
// clang++'s assemblers both emit, so that the bytes are the same under every compiler. The
// way into the loop is SORTBENCH_ASM_ENTER.
#if SORTBENCH_X86_64_ASM
#define SORTBENCH_SHIFT_GROUP_STEPS                                              \
    SORTBENCH_SHIFT_STEP(0) SORTBENCH_SHIFT_STEP(1)                              \
    ".p2align %c[block]\n\t"                                                    \
    SORTBENCH_SHIFT_STEP(2) SORTBENCH_SHIFT_STEP(3)                              \
    ".p2align %c[block]\n\t"                                                    \
    SORTBENCH_SHIFT_STEP(4) SORTBENCH_SHIFT_STEP(5) SORTBENCH_SHIFT_STEP(6)      \
    SORTBENCH_SHIFT_STEP(7)
#else
#define SORTBENCH_SHIFT_GROUP_STEPS                                              \
    SORTBENCH_SHIFT_STEP(0) SORTBENCH_SHIFT_STEP(1) SORTBENCH_SHIFT_STEP(2)      \
    ".p2align %c[block], 0x90\n\t"                                              \
    SORTBENCH_SHIFT_STEP(3) SORTBENCH_SHIFT_STEP(4) SORTBENCH_SHIFT_STEP(5)      \
    SORTBENCH_SHIFT_STEP(6) SORTBENCH_SHIFT_STEP(7)
#endif
// clang-format on
static_assert(generic::SHIFT_GROUP == 8, "shiftGreater below writes out eight steps a group");
static_assert(platform::LOOP_ALIGN_BYTES % platform::BRANCH_BLOCK_BYTES == 0,
              "the layout below counts from a loop start on a block boundary");

// generic::shiftGreater for int32_t, j >= -1, in assembly so that every compiler emits the
// same loop: per element one load, one compare fused with its branch, and one store,
// SHIFT_GROUP to a group with one test of the pointer. Reads a[0..j] and writes a[1..j + 1]
// only.
//
// The last elements' loop starts a block of its own, which also keeps the exits, and with
// them the length of each step's branch, where the layout counts on them. Every branch is
// recorded. In C++, the 32-bit shift ran 1.37 times as long under one compiler as under
// another on AMD Zen 5, the same loop placed apart in its fetch line.
//
// Registers (x86-64 / 32-bit): q (rax / eax) holds the address of a[j] on entry and, on
// exit, that of the element that stopped the shifts, or of a[-1] when all of them moved; t
// (edx) is scratch; a (rdi / edi), floor (rcx / ecx, the lowest q at which a whole group
// still lies at or above a[0]) and v (r11d / esi) are only read. None is ebx, which 32-bit
// position-independent code may hold for its global offset table. q and floor are integer
// addresses, not pointers: a[-1], and a[SHIFT_GROUP - 1] of an array shorter than that, lie outside
// the array, where C++ may not even form a pointer; neither is ever read. q is early-clobber: it
// moves down while a and floor are still to be compared with it, and it equals a when j == 0 and
// floor when j == SHIFT_GROUP - 1. t is written before v's last use. On x86-64 the held value in
// r11d makes each compare three bytes long: on an AMD EPYC (Zen 5) that layout ran insertion sort a
// fifth faster than the two-byte compares of legacy registers.
inline std::int32_t shiftGreater(std::int32_t* a, std::int32_t j, const std::int32_t v) {
    register std::uintptr_t q asm(SORTBENCH_ASM_REG("rax", "eax")) =
        reinterpret_cast<std::uintptr_t>(a + j + 1) - sizeof(std::int32_t);
    // A group reads q[0] down to q[-(SHIFT_GROUP - 1)], so it needs q >= floor.
    register std::uintptr_t floor asm(SORTBENCH_ASM_REG("rcx", "ecx")) =
        reinterpret_cast<std::uintptr_t>(a) + (generic::SHIFT_GROUP - 1) * sizeof(std::int32_t);
    register std::int32_t* base asm(SORTBENCH_ASM_REG("rdi", "edi")) = a;
    register std::int32_t held asm(SORTBENCH_ASM_REG("r11", "esi")) = v;
    register std::int32_t t asm(SORTBENCH_ASM_REG("rdx", "edx")) = 0;
    asm volatile(
        "cmp %[floor], %[q]\n\t"
        "jb 2f\n\t"
        SORTBENCH_ASM_ENTER
        ".p2align %c[align]\n"
        "1:\n\t"
        SORTBENCH_SHIFT_GROUP_STEPS
        "sub %[groupBytes], %[q]\n"
        "100: cmp %[floor], %[q]\n\t"
        "jae 1b\n"
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        ".p2align %c[block]\n"
        "2:\n"  // the last elements, one at a time
        "101: cmp %[a], %[q]\n\t"
        "jb 00f\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "3:\n\t"
        "mov (%[q]), %[t]\n"
        "102: cmp %[v], %[t]\n\t"
        "jle 00f\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "mov %[t], %c[elementBytes](%[q])\n\t"
        "sub %[elementBytes], %[q]\n"
        "103: cmp %[a], %[q]\n\t"
        "jae 3b\n"
        "113:\n\t"
        SORTBENCH_HOT_BRANCH("103", "113")
        "104: jmp 00f\n"
        "114:\n\t"
        SORTBENCH_HOT_BRANCH("104", "114")
        "70: sub %[elementBytes], %[q]\n"  // a stop at q[-k] leaves q at q - k
        "60: sub %[elementBytes], %[q]\n"
        "50: sub %[elementBytes], %[q]\n"
        "40: sub %[elementBytes], %[q]\n"
        "30: sub %[elementBytes], %[q]\n"
        "20: sub %[elementBytes], %[q]\n"
        "10: sub %[elementBytes], %[q]\n"
        "00:\n"
        : [q] "+&r"(q), [t] "=&r"(t)
        : [a] "r"(base), [floor] "r"(floor), [v] "r"(held),
          [elementBytes] "i"(sizeof(std::int32_t)),
          [groupBytes] "i"(generic::SHIFT_GROUP * sizeof(std::int32_t)),
          [align] "i"(platform::ASM_LOOP_ALIGN_LOG2), [block] "i"(platform::BRANCH_BLOCK_LOG2)
        : "cc", "memory");
    // q - a is a whole number of elements, -1 at the least.
    const auto bytes = static_cast<std::intptr_t>(q - reinterpret_cast<std::uintptr_t>(a));
    return static_cast<std::int32_t>(bytes / static_cast<std::intptr_t>(sizeof(std::int32_t)));
}

#undef SORTBENCH_SHIFT_GROUP_STEPS
#undef SORTBENCH_SHIFT_STEP

}  // namespace x86

#endif
