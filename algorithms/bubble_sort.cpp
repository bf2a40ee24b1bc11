#include "algorithms/bubble_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

namespace {

// Both passes below do what generic::bubblePass does for int32_t, where equal neighbours
// cannot be told apart, so exchanging or not exchanging them gives the same array. They
// are written in assembly so that every compiler emits the same loop, aligned to 64 bytes
// so that its placement cannot change its speed. Each pass step is one load, one store and
// one link in the chain of maximum operations that carries the largest value on; the
// chain's latency is the cost of a step.

// clang-format off

// The loop of a pass over a[0..last], with STEP(offset) the compare-exchange of
// p[offset / 4] and p[offset / 4 + 1]: four steps at a time, then the last ones singly,
// leaving p at a + last.
#define SORTBENCH_BUBBLE_PASS(STEP)   \
    "cmp %[groupsEnd], %[p]\n\t"      \
    "je 2f\n\t"                       \
    ".p2align 6\n"                    \
    "1:\n\t"                          \
    STEP(0) STEP(4) STEP(8) STEP(12)  \
    "add $16, %[p]\n\t"               \
    "cmp %[groupsEnd], %[p]\n\t"      \
    "jne 1b\n"                        \
    "2:\n\t"                          \
    "cmp %[end], %[p]\n\t"            \
    "je 4f\n"                         \
    "3:\n\t"                          \
    STEP(0)                           \
    "add $4, %[p]\n\t"                \
    "cmp %[end], %[p]\n\t"            \
    "jne 3b\n"                        \
    "4:\n\t"

// The carried value in an xmm register: pmaxsd keeps the larger (signed) and pminsd gives
// the smaller, which is stored. A step costs one pmaxsd latency: 1 cycle on most cores.
#define SORTBENCH_VECTOR_STEP(offset)          \
    "movd " #offset "+4(%[p]), %%xmm1\n\t"     \
    "movdqa %%xmm1, %%xmm2\n\t"                \
    "pminsd %%xmm0, %%xmm2\n\t"                \
    "pmaxsd %%xmm1, %%xmm0\n\t"                \
    "movd %%xmm2, " #offset "(%[p])\n\t"

// The carried value in a general register. Values are compared with 2^31 added (an xor of
// the sign bit), which orders them as unsigned numbers exactly as they are ordered signed,
// so the conditional moves read the carry flag alone: a signed condition reads two flags,
// and on some cores that adds a cycle to every step. A step costs compare + move: 2 cycles.
#define SORTBENCH_SCALAR_STEP(offset)                                     \
    "mov " #offset "+4(%[p]), %[next]\n\t"                                \
    "xor %[bias], %[next]\n\t"       /* next, biased */                   \
    "mov %[carry], %[low]\n\t"                                            \
    "cmp %[next], %[carry]\n\t"                                           \
    "cmovae %[next], %[low]\n\t"     /* low = the smaller of the two */   \
    "cmovb %[next], %[carry]\n\t"    /* carry = the larger of the two */  \
    "xor %[bias], %[low]\n\t"                                             \
    "mov %[low], " #offset "(%[p])\n\t"

// clang-format on

constexpr std::int32_t STEPS_PER_GROUP = 4;
constexpr std::uint32_t SIGN_BIT = 0x80000000U;

void vectorPass(std::int32_t* a, std::int32_t last) {
    std::int32_t* p = a;
    std::int32_t* const groupsEnd = a + last / STEPS_PER_GROUP * STEPS_PER_GROUP;
    std::int32_t* const end = a + last;
    asm volatile(
        "movd (%[p]), %%xmm0\n\t" SORTBENCH_BUBBLE_PASS(
            SORTBENCH_VECTOR_STEP) "movd %%xmm0, (%[p])\n\t"  // a[last] = the largest of a[0..last]
        : [p] "+r"(p)
        : [groupsEnd] "r"(groupsEnd), [end] "r"(end)
        : "xmm0", "xmm1", "xmm2", "cc", "memory");
}

void scalarPass(std::int32_t* a, std::int32_t last) {
    std::int32_t* p = a;
    std::int32_t* const groupsEnd = a + last / STEPS_PER_GROUP * STEPS_PER_GROUP;
    std::int32_t* const end = a + last;
    std::uint32_t carry = static_cast<std::uint32_t>(a[0]) ^ SIGN_BIT;
    std::uint32_t next = 0;
    std::uint32_t low = 0;
    asm volatile(SORTBENCH_BUBBLE_PASS(SORTBENCH_SCALAR_STEP)
                 : [p] "+r"(p), [carry] "+r"(carry), [next] "=&r"(next), [low] "=&r"(low)
                 : [groupsEnd] "r"(groupsEnd), [end] "r"(end), [bias] "r"(SIGN_BIT)
                 : "cc", "memory");
    *p = static_cast<std::int32_t>(carry ^ SIGN_BIT);  // a[last] = the largest of a[0..last]
}

#undef SORTBENCH_BUBBLE_PASS
#undef SORTBENCH_VECTOR_STEP
#undef SORTBENCH_SCALAR_STEP

}  // namespace

void bubbleSortVectorForm(std::int32_t* a, std::int32_t n) {
    generic::bubbleSortWith(a, n, vectorPass);
}

void bubbleSortScalarForm(std::int32_t* a, std::int32_t n) {
    generic::bubbleSortWith(a, n, scalarPass);
}

void bubbleSort(std::int32_t* a, std::int32_t n) {
    // Whichever chain is shorter on this processor.
    if (platform::vectorMaxIsFaster()) {
        bubbleSortVectorForm(a, n);
    } else {
        bubbleSortScalarForm(a, n);
    }
}

#else

void bubbleSort(std::int32_t* a, std::int32_t n) { generic::bubbleSort(a, n); }

#endif
