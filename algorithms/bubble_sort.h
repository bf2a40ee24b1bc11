#pragma once

// Bubble sort. Always n(n - 1)/2 comparisons: every pass runs, with no early exit.
// O(1) extra memory. Stable: neighbours are exchanged only when the left one is strictly
// greater. The compare-exchange is branch-free: the larger of each pair is carried on to
// the next step and the smaller stored, so the cost does not depend on how well the
// processor guesses each comparison, and a pass is one chain of maximum operations.

#include <cstdint>

#include "algorithms/kernel.h"
#include "platform/platform.h"

namespace generic {

// One pass over a[0..last]: compare-exchanges a[j] and a[j + 1] for j = 0 to last - 1, in
// order, leaving the largest of a[0..last] at a[last]. Requires T to be copyable and to
// have operator>. Equal neighbours keep their order.
template <typename T>
void bubblePass(T* a, std::int32_t last) {
    // carry is a[j] as the exchanges so far leave it: the largest of a[0..j].
    T carry = a[0];
    for (std::int32_t j = 0; j < last; ++j) {
        const T next = a[j + 1];
        const bool exchange = carry > next;
        a[j] = exchange ? next : carry;
        carry = exchange ? carry : next;
    }
    a[last] = carry;
}

// The passes, with pass(a, last) doing the work of one.
template <typename T, typename Pass>
void bubbleSortWith(T* a, std::int32_t n, Pass pass) {
    for (std::int32_t i = 0; i < n - 1; ++i) {
        pass(a, n - i - 1);
        // After pass i the i + 1 largest values are in place.
    }
}

template <typename T>
void bubbleSort(T* a, std::int32_t n) {
    bubbleSortWith(a, n, Kernel<bubblePass<T>>{});
}

}  // namespace generic

#if SORTBENCH_X86_64_ASM

// The two forms of the int32_t bubbleSort on x86-64, each usable on its own: the carried
// value in an xmm register, moved on by pmaxsd (requires SSE4.1), or in a general register,
// moved on by compare and conditional move. bubbleSort takes the vector form where
// platform::vectorMaxIsFaster() holds and the scalar form elsewhere.
void bubbleSortVectorForm(std::int32_t* a, std::int32_t n);
void bubbleSortScalarForm(std::int32_t* a, std::int32_t n);

namespace x64 {

// Both passes below do what generic::bubblePass does for int32_t, where equal neighbours
// cannot be told apart, so exchanging or not exchanging them gives the same array. They
// are written in assembly so that every compiler emits the same loop. Each pass step is
// one load, one store and one link in the chain of maximum operations that carries the
// largest value on; the chain's latency is the cost of a step.

// Pass steps between two tests of the pointer.
inline constexpr std::int32_t BUBBLE_GROUP = 4;
inline constexpr std::uint32_t SIGN_BIT = 0x80000000U;

// clang-format off

// The loop of a pass over a[0..last], with STEP(k) the compare-exchange of p[k] and
// p[k + 1]: BUBBLE_GROUP steps at a time, then the last ones singly, leaving p at a + last.
#define SORTBENCH_BUBBLE_PASS(STEP)                 \
    "cmp %[groupsEnd], %[p]\n\t"                    \
    "je 2f\n\t"                                     \
    ".p2align %c[align]\n"                          \
    "1:\n\t"                                        \
    STEP(0) STEP(1) STEP(2) STEP(3)                 \
    "add %[groupBytes], %[p]\n\t"                   \
    "cmp %[groupsEnd], %[p]\n\t"                    \
    "jne 1b\n"                                      \
    "2:\n\t"                                        \
    "cmp %[end], %[p]\n\t"                          \
    "je 4f\n"                                       \
    "3:\n\t"                                        \
    STEP(0)                                         \
    "add %[elementBytes], %[p]\n\t"                 \
    "cmp %[end], %[p]\n\t"                          \
    "jne 3b\n"                                      \
    "4:\n\t"
static_assert(BUBBLE_GROUP == 4, "SORTBENCH_BUBBLE_PASS writes out four steps a group");

// The carried value in an xmm register: pmaxsd keeps the larger (signed) and pminsd gives
// the smaller, which is stored. A step costs one pmaxsd latency: 1 cycle on most cores.
#define SORTBENCH_VECTOR_STEP(k)                                      \
    "movd " #k "*%c[elementBytes]+%c[elementBytes](%[p]), %%xmm1\n\t"            \
    "movdqa %%xmm1, %%xmm2\n\t"                                       \
    "pminsd %%xmm0, %%xmm2\n\t"                                       \
    "pmaxsd %%xmm1, %%xmm0\n\t"                                       \
    "movd %%xmm2, " #k "*%c[elementBytes](%[p])\n\t"

// The carried value in a general register. Values are compared with 2^31 added (an xor of
// the sign bit), which orders them as unsigned numbers exactly as they are ordered signed,
// so the conditional moves read the carry flag alone: a signed condition reads two flags,
// and on some cores that adds a cycle to every step. A step costs compare + move: 2 cycles.
#define SORTBENCH_SCALAR_STEP(k)                                          \
    "mov " #k "*%c[elementBytes]+%c[elementBytes](%[p]), %[next]\n\t"                \
    "xor %[bias], %[next]\n\t"       /* next, biased */                   \
    "mov %[carry], %[low]\n\t"                                            \
    "cmp %[next], %[carry]\n\t"                                           \
    "cmovae %[next], %[low]\n\t"     /* low = the smaller of the two */   \
    "cmovb %[next], %[carry]\n\t"    /* carry = the larger of the two */  \
    "xor %[bias], %[low]\n\t"                                             \
    "mov %[low], " #k "*%c[elementBytes](%[p])\n\t"

// clang-format on

// One pass over a[0..last], last >= 0, as generic::bubblePass: leaves the largest of
// a[0..last] at a[last]. Reads and writes a[0..last] only.
//
// Registers: p (rax) holds a on entry and a + last on exit; groupsEnd (rcx, a + the whole
// groups) and end (rdx, a + last) are only read; xmm0 carries the largest value so far,
// xmm1 and xmm2 are scratch. p is early-clobber: it moves on while groupsEnd and end are
// still to be compared with it, and either may equal a (last < BUBBLE_GROUP, or
// last == 0), so no compiler may give them one register, pinned or not.
inline void bubblePassVector(std::int32_t* a, std::int32_t last) {
    register std::int32_t* p asm("rax") = a;
    register std::int32_t* groupsEnd asm("rcx") = a + last / BUBBLE_GROUP * BUBBLE_GROUP;
    register std::int32_t* end asm("rdx") = a + last;
    // clang-format off
    asm volatile("movd (%[p]), %%xmm0\n\t"  // the carry starts as a[0]
                 SORTBENCH_BUBBLE_PASS(SORTBENCH_VECTOR_STEP)
                 "movd %%xmm0, (%[p])\n\t"  // a[last] = the largest of a[0..last]
                 : [p] "+&r"(p)
                 : [groupsEnd] "r"(groupsEnd), [end] "r"(end),
                   [elementBytes] "i"(sizeof(std::int32_t)),
                   [groupBytes] "i"(BUBBLE_GROUP * sizeof(std::int32_t)),
                   [align] "i"(platform::ASM_LOOP_ALIGN_LOG2)
                 : "xmm0", "xmm1", "xmm2", "cc", "memory");
    // clang-format on
}

// The same pass with the carry in a general register.
//
// Registers: p, groupsEnd and end as in bubblePassVector; carry (r8d) holds
// a[0] ^ SIGN_BIT on entry and the largest of a[0..last] ^ SIGN_BIT on exit; next (r9d)
// and low (r10d) are scratch; bias (r11d, SIGN_BIT) is only read. p and carry are
// early-clobber: both are written while inputs are still to be read, and carry equals
// bias whenever a[0] == 0, p equals groupsEnd or end on short passes. next and low are
// written before the inputs' last use.
inline void bubblePassScalar(std::int32_t* a, std::int32_t last) {
    register std::int32_t* p asm("rax") = a;
    register std::int32_t* groupsEnd asm("rcx") = a + last / BUBBLE_GROUP * BUBBLE_GROUP;
    register std::int32_t* end asm("rdx") = a + last;
    register std::uint32_t carry asm("r8") = static_cast<std::uint32_t>(a[0]) ^ SIGN_BIT;
    register std::uint32_t next asm("r9") = 0;
    register std::uint32_t low asm("r10") = 0;
    register std::uint32_t bias asm("r11") = SIGN_BIT;
    asm volatile(SORTBENCH_BUBBLE_PASS(SORTBENCH_SCALAR_STEP)
                 : [p] "+&r"(p), [carry] "+&r"(carry), [next] "=&r"(next), [low] "=&r"(low)
                 : [groupsEnd] "r"(groupsEnd), [end] "r"(end), [bias] "r"(bias),
                   [elementBytes] "i"(sizeof(std::int32_t)),
                   [groupBytes] "i"(BUBBLE_GROUP * sizeof(std::int32_t)),
                   [align] "i"(platform::ASM_LOOP_ALIGN_LOG2)
                 : "cc", "memory");
    *p = static_cast<std::int32_t>(carry ^ SIGN_BIT);  // a[last] = the largest of a[0..last]
}

#undef SORTBENCH_BUBBLE_PASS
#undef SORTBENCH_VECTOR_STEP
#undef SORTBENCH_SCALAR_STEP

}  // namespace x64

#endif
