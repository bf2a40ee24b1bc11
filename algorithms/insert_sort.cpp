#include "algorithms/insert_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

namespace {

// generic::shiftGreater for int32_t, in assembly so that every compiler emits the same
// loop: per element one load, one compare fused with its branch, and one store, eight to
// a group with one index test, and the group loop aligned to 64 bytes so that its
// placement cannot change its speed.
// clang-format off
#define SORTBENCH_SHIFT_STEP(k)                                \
    "mov -" #k "*4(%[q]), %[t]\n\t"                            \
    "cmp %[v], %[t]\n\t"                                       \
    "jle " #k "0f\n\t"               /* q[-k] <= v: stop */    \
    "mov %[t], 4-" #k "*4(%[q])\n\t"
// clang-format on

std::int32_t shiftGreaterAsm(std::int32_t* a, std::int32_t j, const std::int32_t& v) {
    std::int32_t* q = a + j;
    // A group reads q[0] down to q[-7], so it needs q - 7 >= a.
    std::int32_t* const groupsFloor = a + (generic::SHIFT_GROUP - 1);
    std::int32_t t = 0;
    asm volatile(
        "cmp %[floor], %[q]\n\t"
        "jb 2f\n\t"
        ".p2align 6\n"
        "1:\n\t"
        SORTBENCH_SHIFT_STEP(0) SORTBENCH_SHIFT_STEP(1) SORTBENCH_SHIFT_STEP(2)
        SORTBENCH_SHIFT_STEP(3) SORTBENCH_SHIFT_STEP(4) SORTBENCH_SHIFT_STEP(5)
        SORTBENCH_SHIFT_STEP(6) SORTBENCH_SHIFT_STEP(7)
        "sub $32, %[q]\n\t"
        "cmp %[floor], %[q]\n\t"
        "jae 1b\n"
        "2:\n\t"  // the last elements, one at a time
        "cmp %[a], %[q]\n\t"
        "jb 00f\n"
        "3:\n\t"
        "mov (%[q]), %[t]\n\t"
        "cmp %[v], %[t]\n\t"
        "jle 00f\n\t"
        "mov %[t], 4(%[q])\n\t"
        "sub $4, %[q]\n\t"
        "cmp %[a], %[q]\n\t"
        "jae 3b\n\t"
        "jmp 00f\n"
        "70: sub $4, %[q]\n"  // a stop at q[-k] leaves q at q - k
        "60: sub $4, %[q]\n"
        "50: sub $4, %[q]\n"
        "40: sub $4, %[q]\n"
        "30: sub $4, %[q]\n"
        "20: sub $4, %[q]\n"
        "10: sub $4, %[q]\n"
        "00:\n"
        : [q] "+r"(q), [t] "=&r"(t)
        : [a] "r"(a), [floor] "r"(groupsFloor), [v] "r"(v)
        : "cc", "memory");
    return static_cast<std::int32_t>(q - a);
}

#undef SORTBENCH_SHIFT_STEP

}  // namespace

void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSortWith(a, n, shiftGreaterAsm); }

#else

void insertSort(std::int32_t* a, std::int32_t n) { generic::insertSort(a, n); }

#endif
