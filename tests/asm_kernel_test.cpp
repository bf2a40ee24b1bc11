// The assembly kernels at the counts where their operands coincide. Every case is called
// with literal arguments from this file, where the kernel is inlined, so the compiler
// knows which operands hold equal values and is free to give them one register: an
// operand contract that allows that shows here under any optimiser, with or without
// link-time optimisation. Each kernel is compared with the generic template it replaces:
// on x86-64 every sort's, and on 32-bit x86 the selection scan, the insertion shift and
// quick sort's partition, its three kernels there.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/compiler.h"
#include "platform/cpu.h"
#include "platform/hot_branches.h"
#include "sorts/sort_table.h"

#if SORTBENCH_X86_ASM

namespace {

// N values from First, each next one Step further on (Step may be negative or 0).
template <std::int32_t N, std::int32_t First, std::int32_t Step>
constexpr std::array<std::int32_t, static_cast<std::size_t>(N)> values() {
    std::array<std::int32_t, static_cast<std::size_t>(N)> a{};
    for (std::int32_t k = 0; k < N; ++k) {
        a[static_cast<std::size_t>(k)] = First + k * Step;
    }
    return a;
}

#if SORTBENCH_X86_64_ASM
template <std::int32_t Last, std::int32_t First, std::int32_t Step>
void expectBubblePasses() {
    auto actual = values<Last + 1, First, Step>();
    auto expected = actual;
    generic::bubblePasses<generic::BUBBLE_PASSES>(expected.data(), Last);
    x64::bubblePassesVector(actual.data(), Last);
    EXPECT_EQ(actual, expected) << "last " << Last << ", a[0] " << First << ", step " << Step;
}

TEST(AsmKernels, BubblePassesAtTheirEdges) {
    if (!platform::hasSse41()) {
        GTEST_SKIP() << "this processor has no SSE4.1, which bubble sort's assembly needs";
    }
    // The fewest keys four passes take (p, groupsEnd and end all hold a), then every tail
    // length after a whole group, with equal, ascending and descending keys.
    expectBubblePasses<4, 0, 0>();
    expectBubblePasses<4, 9, -3>();
    expectBubblePasses<5, 0, 1>();
    expectBubblePasses<6, -4, 2>();
    expectBubblePasses<7, 7, -1>();
    expectBubblePasses<8, 3, 0>();
    expectBubblePasses<9, 20, -2>();
    expectBubblePasses<12, 0, -1>();
    expectBubblePasses<13, -6, 1>();
}

#endif

template <std::int32_t J, std::int32_t N, std::int32_t V>
void expectFirstLess() {
    // Descending from N - 1, so the first key less than V lies at N - V.
    const auto a = values<N, N - 1, -1>();
    EXPECT_EQ(x86::firstLess(a.data(), J, N, V), generic::firstLess(a.data(), J, N, V))
        << "j " << J << ", n " << N << ", v " << V;
}

TEST(AsmKernels, SelectionScanAtItsEdges) {
    // Empty ranges (p, groupsEnd and end all equal), one element, and v equal to j or n.
    expectFirstLess<0, 0, 0>();
    expectFirstLess<1, 1, 1>();
    expectFirstLess<0, 1, 0>();
    expectFirstLess<0, 1, 1>();
    expectFirstLess<1, 2, 2>();
    // One whole group and no tail, a group and a tail, hits at either end of a group.
    expectFirstLess<0, 8, 8>();
    expectFirstLess<0, 8, 0>();
    expectFirstLess<0, 9, 1>();
    expectFirstLess<3, 11, 11>();
    expectFirstLess<8, 16, 9>();
}

// The shifts write up to a[j + 1].
template <std::int32_t J, std::int32_t V>
void expectShiftGreater() {
    auto actual = values<J + 2, 2, 1>();
    auto expected = actual;
    const std::int32_t stop = generic::shiftGreater(expected.data(), J, V);
    EXPECT_EQ(x86::shiftGreater(actual.data(), J, V), stop) << "j " << J << ", v " << V;
    EXPECT_EQ(actual, expected) << "j " << J << ", v " << V;
}

TEST(AsmKernels, InsertionShiftAtItsEdges) {
    // j == -1 and j == 0 (q at a), shifts that run down to a[0] or stop at once, j at the
    // lowest start of a whole group, and past it. The keys are 2, 3, 4, ...
    expectShiftGreater<-1, 0>();
    expectShiftGreater<0, 0>();
    expectShiftGreater<0, 2>();
    expectShiftGreater<1, 0>();
    expectShiftGreater<7, 0>();
    expectShiftGreater<7, 5>();
    expectShiftGreater<8, 9>();
    expectShiftGreater<15, 4>();
}

#if SORTBENCH_X86_64_ASM
template <std::int32_t Offset, std::int32_t Gap, std::int32_t N>
void expectChainPass() {
    auto actual = values<N, N, -1>();
    auto entry = actual;
    auto expected = actual;
    generic::gapInsertSort(Offset, Gap, expected.data(), N);
    x64::gapInsertSort(Offset, Gap, actual.data(), N);
    EXPECT_EQ(actual, expected) << "offset " << Offset << ", gap " << Gap << ", n " << N;
    // The int32_t entry too: out of line, unless link-time optimisation inlines it here.
    gapInsertSort(Offset, Gap, entry.data(), N);
    EXPECT_EQ(entry, expected) << "offset " << Offset << ", gap " << Gap << ", n " << N;
}

TEST(AsmKernels, ChainPassAtItsEdges) {
    // Offset 0 starts i equal to the gap; a gap equal to the count makes i, the gap and n
    // one value.
    expectChainPass<0, 1, 0>();
    expectChainPass<0, 1, 1>();
    expectChainPass<0, 1, 2>();
    expectChainPass<0, 2, 2>();
    expectChainPass<1, 2, 2>();
    expectChainPass<0, 3, 3>();
    expectChainPass<0, 2, 3>();
    expectChainPass<1, 2, 5>();
    expectChainPass<0, 4, 10>();
    expectChainPass<3, 4, 10>();
}
#endif

template <std::int32_t First, std::int32_t Last, std::int32_t N, std::int32_t Start,
          std::int32_t Step>
void expectPartition() {
    auto actual = values<N, Start, Step>();
    auto expected = actual;
    const std::int32_t pivot = expected[First];
    const std::int32_t meet = generic::partition(expected.data(), First, Last, pivot);
    EXPECT_EQ(x86::partition(actual.data(), First, Last, pivot), meet)
        << "range " << First << ".." << Last;
    EXPECT_EQ(actual, expected) << "range " << First << ".." << Last;
}

TEST(AsmKernels, PartitionAtItsEdges) {
    // Two-element ranges in either order and equal, with the pivot's value equal to an
    // index (first, last or last + 1); ranges that do not start at 0; a largest pivot that
    // drives the upward scan to its bound.
    expectPartition<0, 1, 2, 1, -1>();
    expectPartition<0, 1, 2, 0, 1>();
    expectPartition<0, 1, 2, 2, 0>();
    expectPartition<1, 2, 3, 3, -1>();
    expectPartition<1, 2, 3, 1, 1>();
    expectPartition<0, 2, 3, 2, -1>();
    expectPartition<0, 2, 3, 1, 0>();
    expectPartition<2, 6, 8, 9, -1>();
    expectPartition<0, 7, 8, 3, 0>();
}

template <std::int32_t First, std::int32_t Last>
void expectRangeLeftAlone() {
    auto actual = values<3, 3, -1>();
    auto entry = actual;
    const auto expected = actual;
    generic::quickSortRangeWith(actual.data(), First, Last, Kernel<x86::partition>{});
    EXPECT_EQ(actual, expected) << "range " << First << ".." << Last;
    quickSortRange(entry.data(), First, Last);
    EXPECT_EQ(entry, expected) << "range " << First << ".." << Last;
}

TEST(AsmKernels, QuickSortLeavesEmptyAndOneElementRangesAlone) {
    expectRangeLeftAlone<0, -1>();
    expectRangeLeftAlone<1, 0>();
    expectRangeLeftAlone<2, 1>();
    expectRangeLeftAlone<0, 0>();
    expectRangeLeftAlone<2, 2>();
}

// A whole sort run by its generic worker, with every call of its kernel checked against
// the template that the kernel replaces: before each call the array is copied, the
// template runs on the copy with the same arguments, and the kernel's result and array
// must equal the template's. The counting test shows that the templates make the plain
// loops' comparisons with the same results; this shows that the assembly decides as the
// templates do at every step of real sorts, including every exchange of equal keys.
class Lockstep {
  public:
    explicit Lockstep(std::vector<std::int32_t>& array) : array_(array), copy_(array.size()) {}

    // Checks one call: kernel(a, args...) against reference(copy, args...).
    template <typename Kernel, typename Reference, typename... Arguments>
    auto check(Kernel kernel, Reference reference, std::int32_t* a, Arguments... arguments) {
        EXPECT_EQ(a, array_.data());
        std::copy(array_.begin(), array_.end(), copy_.begin());
        ++calls_;
        if constexpr (std::is_void_v<decltype(kernel(a, arguments...))>) {
            reference(copy_.data(), arguments...);
            kernel(a, arguments...);
            differences_ += array_ != copy_ ? 1 : 0;
        } else {
            const auto expected = reference(copy_.data(), arguments...);
            const auto actual = kernel(a, arguments...);
            differences_ += actual != expected || array_ != copy_ ? 1 : 0;
            return actual;
        }
    }

    std::int64_t calls() const { return calls_; }
    std::int64_t differences() const { return differences_; }

  private:
    std::vector<std::int32_t>& array_;
    std::vector<std::int32_t> copy_;
    std::int64_t calls_ = 0;
    std::int64_t differences_ = 0;
};

std::vector<std::int32_t> keys(std::int32_t n, std::uint32_t seed, std::int32_t range) {
    std::vector<std::int32_t> a(static_cast<std::size_t>(n));
    std::uint32_t state = seed;
    for (auto& key : a) {
        state = state * 1664525U + 1013904223U;
        key = static_cast<std::int32_t>((state >> 8U) % static_cast<std::uint32_t>(range)) -
              range / 2;
    }
    return a;
}

TEST(AsmKernels, DecideAsTheTemplatesAtEveryCallOfAWholeSort) {
    const std::vector<std::vector<std::int32_t>> inputs = {keys(300, 1, 10), keys(700, 2, 1 << 30),
                                                           keys(64, 3, 1), keys(129, 4, 3)};
    for (const auto& input : inputs) {
        const auto n = static_cast<std::int32_t>(input.size());
        auto expected = input;
        std::sort(expected.begin(), expected.end());
        const auto run = [&](const char* name, auto sortWith) {
            auto a = input;
            Lockstep lockstep(a);
            sortWith(a.data(), lockstep);
            EXPECT_GT(lockstep.calls(), 0) << name;
            EXPECT_EQ(lockstep.differences(), 0) << name << ", n = " << n;
            EXPECT_EQ(a, expected) << name;
        };
#if SORTBENCH_X86_64_ASM
        if (platform::hasSse41()) {
            run("bubble", [&](std::int32_t* a, Lockstep& lockstep) {
                generic::bubbleSortWith<generic::BUBBLE_PASSES>(
                    a, n,
                    [&](std::int32_t* p, std::int32_t last) {
                        lockstep.check(x64::bubblePassesVector,
                                       generic::bubblePasses<generic::BUBBLE_PASSES, std::int32_t>,
                                       p, last);
                    },
                    generic::bubblePass<std::int32_t>);
            });
        }
#endif
        run("select", [&](std::int32_t* a, Lockstep& lockstep) {
            generic::selectSortWith(
                a, n,
                [&](const std::int32_t* p, std::int32_t j, std::int32_t count,
                    const std::int32_t& v) {
                    return lockstep.check(
                        [](std::int32_t* q, std::int32_t k, std::int32_t m, std::int32_t key) {
                            return x86::firstLess(q, k, m, key);
                        },
                        [](std::int32_t* q, std::int32_t k, std::int32_t m, std::int32_t key) {
                            return generic::firstLess(q, k, m, key);
                        },
                        const_cast<std::int32_t*>(p), j, count, v);
                });
        });
        run("insert", [&](std::int32_t* a, Lockstep& lockstep) {
            generic::insertSortWith(a, n,
                                    [&](std::int32_t* p, std::int32_t j, const std::int32_t& v) {
                                        return lockstep.check(
                                            [](std::int32_t* q, std::int32_t k, std::int32_t key) {
                                                return x86::shiftGreater(q, k, key);
                                            },
                                            [](std::int32_t* q, std::int32_t k, std::int32_t key) {
                                                return generic::shiftGreater(q, k, key);
                                            },
                                            p, j, v);
                                    });
        });
#if SORTBENCH_X86_64_ASM
        run("shell", [&](std::int32_t* a, Lockstep& lockstep) {
            generic::shellSortWith(
                a, n,
                [&](std::int32_t offset, std::int32_t gap, std::int32_t* p, std::int32_t count) {
                    lockstep.check(
                        [offset, gap, count](std::int32_t* q) {
                            x64::gapInsertSort(offset, gap, q, count);
                        },
                        [offset, gap, count](std::int32_t* q) {
                            generic::gapInsertSort(offset, gap, q, count);
                        },
                        p);
                });
        });
#endif
        run("quick", [&](std::int32_t* a, Lockstep& lockstep) {
            generic::quickSortRangeWith(
                a, 0, n - 1,
                [&](std::int32_t* p, std::int32_t first, std::int32_t last,
                    const std::int32_t& pivot) {
                    return lockstep.check(
                        [](std::int32_t* q, std::int32_t f, std::int32_t l, std::int32_t key) {
                            return x86::partition(q, f, l, key);
                        },
                        [](std::int32_t* q, std::int32_t f, std::int32_t l, std::int32_t key) {
                            return generic::partition(q, f, l, key);
                        },
                        p, first, last, pivot);
                });
        });
    }
}

TEST(AsmKernels, RecordedBranchesLieClearOf32ByteBoundaries) {
    // The rule itself, at the edges of a block.
    constexpr struct {
        std::uintptr_t first, end;
        bool clear;
    } rule[] = {{0, 5, true}, {27, 32, false}, {29, 35, false}, {32, 38, true}, {26, 31, true}};
    for (const auto& c : rule) {
        EXPECT_EQ(platform::clearOf32ByteBoundaries({c.first, c.end}), c.clear)
            << "[" << c.first << ", " << c.end << ")";
    }
#if !defined(__ELF__)
    GTEST_SKIP() << "branches are recorded in ELF builds only";
#else
    // Every copy of every kernel in this program, the ones inlined into this file among them.
    const auto branches = platform::hotBranches();
    ASSERT_FALSE(branches.empty()) << "the kernels recorded no branch";
    for (const auto& b : branches) {
        // Each record ends just past a jump: jcc rel8 (0x70-0x7f), jcc rel32 (0x0f 0x80-0x8f)
        // or jmp rel8 (0xeb), so that a label left in the wrong place shows here.
        unsigned char code[6];
        ASSERT_GE(b.end - b.first, 2u);
        std::memcpy(code, reinterpret_cast<const void*>(b.end - 6), sizeof code);
        const bool short_jump = (code[4] & 0xf0) == 0x70 || code[4] == 0xeb;
        const bool near_jump = code[0] == 0x0f && (code[1] & 0xf0) == 0x80;
        EXPECT_TRUE(short_jump || near_jump) << std::hex << "no jump ends at " << b.end;
        EXPECT_TRUE(platform::clearOf32ByteBoundaries(b))
            << std::hex << "the branch at [" << b.first << ", " << b.end
            << ") touches a 32-byte boundary (objdump -d shows it)";
    }
#endif
}

}  // namespace

#endif
