#include "algorithms/select_sort.h"

#include "algorithms/sorts.h"
#include "platform/platform.h"

#if SORTBENCH_X86_64_ASM

namespace {

// generic::firstLess for int32_t, in assembly so that every compiler emits the same loop:
// a compare with a memory operand fused with its branch per element, eight to a group,
// and the group loop aligned to 64 bytes so that its placement cannot change its speed.
// clang-format off
#define SORTBENCH_SCAN_STEP(k)          \
    "cmp " #k "*4(%[p]), %[v]\n\t"      \
    "jg " #k "0f\n\t"
// clang-format on

std::int32_t firstLessScan(const std::int32_t* a, std::int32_t j, std::int32_t n,
                           const std::int32_t& v) {
    const std::int32_t* p = a + j;
    const std::int32_t* const end = a + n;
    const std::int32_t* const groupsEnd = p + (n - j) / generic::SCAN_GROUP * generic::SCAN_GROUP;
    asm volatile(
        "cmp %[groupsEnd], %[p]\n\t"
        "je 2f\n\t"
        ".p2align 6\n"
        "1:\n\t"  // v > p[k] for the first k: p[k] is less than v
        SORTBENCH_SCAN_STEP(0) SORTBENCH_SCAN_STEP(1) SORTBENCH_SCAN_STEP(2)
        SORTBENCH_SCAN_STEP(3) SORTBENCH_SCAN_STEP(4) SORTBENCH_SCAN_STEP(5)
        SORTBENCH_SCAN_STEP(6) SORTBENCH_SCAN_STEP(7)
        "add $32, %[p]\n\t"
        "cmp %[groupsEnd], %[p]\n\t"
        "jne 1b\n"
        "2:\n\t"  // the last elements, one at a time
        "cmp %[end], %[p]\n\t"
        "je 00f\n"
        "3:\n\t"
        "cmp (%[p]), %[v]\n\t"
        "jg 00f\n\t"
        "add $4, %[p]\n\t"
        "cmp %[end], %[p]\n\t"
        "jne 3b\n\t"
        "jmp 00f\n"
        "70: add $4, %[p]\n"  // a hit at p[k] leaves p at p + k
        "60: add $4, %[p]\n"
        "50: add $4, %[p]\n"
        "40: add $4, %[p]\n"
        "30: add $4, %[p]\n"
        "20: add $4, %[p]\n"
        "10: add $4, %[p]\n"
        "00:\n"
        : [p] "+r"(p)
        : [groupsEnd] "r"(groupsEnd), [end] "r"(end), [v] "r"(v)
        : "cc");
    return static_cast<std::int32_t>(p - a);
}

#undef SORTBENCH_SCAN_STEP

}  // namespace

void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSortWith(a, n, firstLessScan); }

#else

void selectSort(std::int32_t* a, std::int32_t n) { generic::selectSort(a, n); }

#endif
