#pragma once

// Bubble sort. Always n(n - 1)/2 comparisons: every pass runs, with no early exit.
// O(1) extra memory. Stable: neighbours are exchanged only when the left one is strictly
// greater. The compare-exchange is branch-free: the larger of each pair is carried on to
// the next step and the smaller stored, so the cost does not depend on how well the
// processor guesses each comparison, and a pass is one chain of maximum operations.
//
// Such a chain runs at the latency of one maximum per step, and leaves most of the
// processor idle. So passes run several at a time, each one step behind the one before,
// taking each key from it as it leaves it: every pass makes its own comparisons, in its
// own order, with the same results as when the passes run one after another, and their
// chains run side by side.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "algorithms/kernel.h"
#include "platform/compiler.h"
#include "platform/hot_branches.h"

namespace generic {

// Passes that the C++ form runs together: four chains of maximum operations fill the
// processors measured (docs/speed.md), and more add work faster than they add speed.
inline constexpr std::int32_t BUBBLE_PASSES = 4;

// One step of a pass: carry becomes the larger of carry and value, value the smaller, and
// equal keys keep their order (carry, the earlier one, is the smaller then). An element
// that fits in registers is selected without a branch; a larger one (Held) is swapped
// when the two are in order, since selecting it would copy it whole at every step.
// Requires T to be movable and to have operator>.
template <typename T>
void carryLarger(T& carry, T& value) {
    const bool exchange = carry > value;
    if constexpr (std::is_same_v<Held<T>, const T>) {
        const T smaller = exchange ? value : carry;
        carry = exchange ? carry : value;
        value = smaller;
    } else if (!exchange) {
        std::swap(carry, value);
    }
}

// One pass over a[0..last]: compare-exchanges a[j] and a[j + 1] for j = 0 to last - 1, in
// order, leaving the largest of a[0..last] at a[last].
template <typename T>
void bubblePass(T* a, std::int32_t last) {
    // carry is a[j] as the exchanges so far leave it: the largest of a[0..j].
    T carry = std::move(a[0]);
    for (std::int32_t j = 0; j < last; ++j) {
        T value = std::move(a[j + 1]);
        carryLarger(carry, value);
        a[j] = std::move(value);
    }
    a[last] = std::move(carry);
}

// Passes p = 0 to Passes - 1 over a[0..last - p], together: pass p makes its step s right
// after pass p - 1 made step s + 1, on the key that step left at a[s + 1]. Leaves a as
// Passes passes one after another do. Requires last >= Passes.
template <std::int32_t Passes, typename T>
void bubblePasses(T* a, std::int32_t last) {
    static_assert(Passes >= 1, "at least one pass");
    T carry[static_cast<std::size_t>(Passes)] = {};
    carry[0] = std::move(a[0]);
    // Pass p starts once the passes before it have left a[0]. Each element is read once
    // and written once, so it is moved, not copied.
    for (std::int32_t j = 0; j < Passes - 1; ++j) {
        T value = std::move(a[j + 1]);
        for (std::int32_t p = 0; p <= j; ++p) {
            carryLarger(carry[p], value);
        }
        carry[j + 1] = std::move(value);
    }
    // Step j of the first pass, and step j - p of pass p.
    for (std::int32_t j = Passes - 1; j < last; ++j) {
        T value = std::move(a[j + 1]);
        for (std::int32_t p = 0; p < Passes; ++p) {
            carryLarger(carry[p], value);
        }
        a[j - (Passes - 1)] = std::move(value);
    }
    // Every pass made its last step in the last round; pass p ends at a[last - p].
    for (std::int32_t p = Passes - 1; p >= 0; --p) {
        a[last - p] = std::move(carry[p]);
    }
}

// The passes, Passes at a time with passes(a, last) doing what bubblePasses<Passes>
// does, and the few left over one at a time with pass(a, last) doing what bubblePass does.
template <std::int32_t Passes, typename T, typename Together, typename Pass>
void bubbleSortWith(T* a, std::int32_t n, Together passes, Pass pass) {
    std::int32_t i = 0;
    // Passes i to i + Passes - 1 over a[0..n - i - 1] and less; the last needs a step.
    for (; i + Passes < n; i += Passes) {
        passes(a, n - i - 1);
    }
    for (; i < n - 1; ++i) {
        pass(a, n - i - 1);
    }
    // After pass i the i + 1 largest values are in place.
}

template <typename T>
void bubbleSort(T* a, std::int32_t n) {
    bubbleSortWith<BUBBLE_PASSES>(a, n, Kernel<bubblePasses<BUBBLE_PASSES, T>>{},
                                  Kernel<bubblePass<T>>{});
}

}  // namespace generic

#if SORTBENCH_X86_64_ASM

namespace x64 {

// generic::bubblePasses<BUBBLE_PASSES> for int32_t, in assembly so that every compiler
// emits the same loop; bubbleSort runs it where the processor has SSE4.1. Each pass
// carries its largest key so far in an xmm register, moved on by pmaxsd, and hands the
// smaller one, from pminsd, to the pass behind it; only the last pass stores. A step of
// all four passes is one load, four links (movdqa, pminsd, pmaxsd) and one store: the
// four chains of maximum operations run side by side, so a step costs about what one
// link costs, not four. For int32_t, where equal neighbours cannot be told apart,
// exchanging them or not gives the same array.

// Steps of the four passes between two tests of the pointer.
inline constexpr std::int32_t BUBBLE_GROUP = 4;
static_assert(generic::BUBBLE_PASSES == 4, "bubblePassesVector below carries four passes");

// clang-format off

// One link: carry keeps the larger of carry and in, and out receives the smaller.
#define SORTBENCH_BUBBLE_LINK(carry, in, out)   \
    "movdqa %%" #in ", %%" #out "\n\t"          \
    "pminsd %%" #carry ", %%" #out "\n\t"       \
    "pmaxsd %%" #in ", %%" #carry "\n\t"

// Step k of a group, with p at a + j - 3 for the first pass's step j: the key a[j + 1]
// enters the first pass, each pass hands its smaller key to the next, and the last pass's
// smaller key is final at a[j - 3].
#define SORTBENCH_BUBBLE_STEP(k)                                            \
    "movd " #k "*%c[elementBytes]+%c[leadBytes](%[p]), %%xmm4\n\t"          \
    SORTBENCH_BUBBLE_LINK(xmm0, xmm4, xmm5)                                 \
    SORTBENCH_BUBBLE_LINK(xmm1, xmm5, xmm4)                                 \
    SORTBENCH_BUBBLE_LINK(xmm2, xmm4, xmm5)                                 \
    SORTBENCH_BUBBLE_LINK(xmm3, xmm5, xmm4)                                 \
    "movd %%xmm4, " #k "*%c[elementBytes](%[p])\n\t"

// clang-format on

// Passes 0 to 3 over a[0..last - p], together, as generic::bubblePasses<4>; requires
// last >= BUBBLE_PASSES. Reads and writes a[0..last] only.
//
// The loop's one branch ends it; the last steps' loop starts a 32-byte block of its own, so
// that no branch of either straddles or ends on a block boundary (platform/hot_branches.h).
// Every branch after the loop's start is recorded.
//
// Registers: p (rax) holds a on entry and a + last - 3 on exit; groupsEnd (rcx, a + the
// whole groups of steps) and end (rdx, a + last - 3) are only read; xmm0 to xmm3 carry the
// four passes' largest keys, xmm4 and xmm5 hand keys from pass to pass. p is
// early-clobber: it moves on while groupsEnd and end are still to be compared with it,
// and both equal a when last == 3 + a whole number of groups, or when last == 3, so no
// compiler may give them one register, pinned or not.
inline void bubblePassesVector(std::int32_t* a, std::int32_t last) {
    constexpr std::int32_t LEAD = generic::BUBBLE_PASSES - 1;
    const std::int32_t steps = last - LEAD;  // steps of the first pass after the lead-in
    register std::int32_t* p asm("rax") = a;
    register std::int32_t* groupsEnd asm("rcx") = a + steps / BUBBLE_GROUP * BUBBLE_GROUP;
    register std::int32_t* end asm("rdx") = a + steps;
    // clang-format off
    asm volatile(
        // The lead-in: the first pass's steps 0 to 2, and the others' as they start.
        "movd (%[p]), %%xmm0\n\t"
        "movd %c[elementBytes](%[p]), %%xmm4\n\t"
        SORTBENCH_BUBBLE_LINK(xmm0, xmm4, xmm1)
        "movd 2*%c[elementBytes](%[p]), %%xmm4\n\t"
        SORTBENCH_BUBBLE_LINK(xmm0, xmm4, xmm5)
        SORTBENCH_BUBBLE_LINK(xmm1, xmm5, xmm2)
        "movd 3*%c[elementBytes](%[p]), %%xmm4\n\t"
        SORTBENCH_BUBBLE_LINK(xmm0, xmm4, xmm5)
        SORTBENCH_BUBBLE_LINK(xmm1, xmm5, xmm4)
        SORTBENCH_BUBBLE_LINK(xmm2, xmm4, xmm3)
        "cmp %[groupsEnd], %[p]\n\t"
        "je 2f\n\t"
        ".p2align %c[align]\n"
        "1:\n\t"
        SORTBENCH_BUBBLE_STEP(0) SORTBENCH_BUBBLE_STEP(1)
        SORTBENCH_BUBBLE_STEP(2) SORTBENCH_BUBBLE_STEP(3)
        "add %[groupBytes], %[p]\n"
        "100: cmp %[groupsEnd], %[p]\n\t"
        "jne 1b\n"
        "110:\n\t"
        SORTBENCH_HOT_BRANCH("100", "110")
        ".p2align %c[block]\n"
        "2:\n"  // the last steps, one at a time
        "101: cmp %[end], %[p]\n\t"
        "je 4f\n"
        "111:\n\t"
        SORTBENCH_HOT_BRANCH("101", "111")
        "3:\n\t"
        SORTBENCH_BUBBLE_STEP(0)
        "add %[elementBytes], %[p]\n"
        "102: cmp %[end], %[p]\n\t"
        "jne 3b\n"
        "112:\n\t"
        SORTBENCH_HOT_BRANCH("102", "112")
        "4:\n\t"  // each pass ends where its last step left its largest key
        "movd %%xmm3, (%[p])\n\t"
        "movd %%xmm2, %c[elementBytes](%[p])\n\t"
        "movd %%xmm1, 2*%c[elementBytes](%[p])\n\t"
        "movd %%xmm0, 3*%c[elementBytes](%[p])\n\t"
        : [p] "+&r"(p)
        : [groupsEnd] "r"(groupsEnd), [end] "r"(end),
          [elementBytes] "i"(sizeof(std::int32_t)),
          [leadBytes] "i"(generic::BUBBLE_PASSES * sizeof(std::int32_t)),
          [groupBytes] "i"(BUBBLE_GROUP * sizeof(std::int32_t)),
          [align] "i"(platform::ASM_LOOP_ALIGN_LOG2), [block] "i"(platform::BRANCH_BLOCK_LOG2)
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "cc", "memory");
    // clang-format on
}

#undef SORTBENCH_BUBBLE_LINK
#undef SORTBENCH_BUBBLE_STEP

}  // namespace x64

#endif
