#pragma once

// What the compiler is and offers: which of the project's code paths it takes, how it is
// named in the results, and how a function is kept out of line. Defining
// SORTBENCH_PORTABLE selects the portable path everywhere, so that a build on any host can
// prove it works.

#include <cstddef>

#if !defined(SORTBENCH_PORTABLE) && defined(__GNUC__) && defined(__x86_64__)
// GNU inline assembly for x86-64 (g++ and clang++, Linux and Windows alike).
#define SORTBENCH_X86_64_ASM 1
#else
#define SORTBENCH_X86_64_ASM 0
#endif

#if !defined(SORTBENCH_PORTABLE) && defined(__GNUC__) && defined(__i386__)
// GNU inline assembly for 32-bit x86, for the kernels whose speed in C++ depends on where
// the compiler places their loop (the selection scan and the insertion shift) or on how it
// spends its few registers (quick sort's partition); the other sorts run their portable
// C++ forms there.
#define SORTBENCH_X86_32_ASM 1
#else
#define SORTBENCH_X86_32_ASM 0
#endif

// Either width's assembly.
#define SORTBENCH_X86_ASM (SORTBENCH_X86_64_ASM || SORTBENCH_X86_32_ASM)

// The compiler that built the program and its version, for the results of the benchmark
// programs.
#if defined(__clang__)
#define SORTBENCH_COMPILER "clang++ " __clang_version__
#elif defined(__GNUC__)
#define SORTBENCH_COMPILER "g++ " __VERSION__
#else
#define SORTBENCH_COMPILER "an unknown compiler"
#endif

// Keeps a function out of line where a compiler would inline it: for a loop that runs
// faster in a function of its own than inlined into its caller.
#if defined(__GNUC__)
#define SORTBENCH_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define SORTBENCH_NOINLINE __declspec(noinline)
#else
#define SORTBENCH_NOINLINE
#endif

// Makes a function visible outside the shared library that defines it, in a build whose
// symbols are hidden by default: a compiler matrix module's one entry point.
#if defined(__GNUC__)
#define SORTBENCH_EXPORT __attribute__((visibility("default")))
#else
#define SORTBENCH_EXPORT
#endif

namespace platform {

// Every hot loop of the sorts starts on a boundary of this many bytes, the fetch line of
// every x86-64 core, so that where the linker places the code around a loop cannot change
// how the loop is fetched and hence its speed. The build sets it (SORTBENCH_LOOP_ALIGN in
// CMakeLists.txt), and on x86-64 also hands it to the compilers that can align the loops of
// the C++ forms (algorithms/CMakeLists.txt says why only there).
inline constexpr int LOOP_ALIGN_BYTES = SORTBENCH_LOOP_ALIGN;

constexpr int log2Of(int power) { return power <= 1 ? 0 : 1 + log2Of(power / 2); }

#if SORTBENCH_X86_ASM
// The assembly aligns its hot loops with .p2align, which takes the power of two.
inline constexpr int ASM_LOOP_ALIGN_LOG2 = log2Of(LOOP_ALIGN_BYTES);
static_assert((1 << ASM_LOOP_ALIGN_LOG2) == LOOP_ALIGN_BYTES, "the alignment is a power of two");

// Every operand of those loops is pinned to a named register (a local register variable,
// `register T x asm("reg")`, which g++ and clang++ both honour for asm operands), so that
// every compiler emits the same bytes, not only the same instructions: the registers a
// compiler picks decide the instructions' lengths, and with them where each branch falls
// in the fetch windows, which alone moved insertion sort by a fifth between compilers on
// an AMD EPYC (Zen 5).

// SORTBENCH_ASM_REG(wide, narrow): the register a kernel's operand is pinned to, wide on
// x86-64 and narrow in 32-bit code. SORTBENCH_ASM_ENTER: the kernel's way into its aligned
// loop. In 32-bit code it jumps over the padding, which clang++'s assembler fills with
// one-byte no-ops (up to 63 of them, run at every call otherwise); x86-64's padding is
// multi-byte no-ops, one instruction each, and the way in falls through it.
#if SORTBENCH_X86_64_ASM
#define SORTBENCH_ASM_REG(wide, narrow) wide
#define SORTBENCH_ASM_ENTER ""
#else
#define SORTBENCH_ASM_REG(wide, narrow) narrow
#define SORTBENCH_ASM_ENTER "jmp 1f\n\t"
#endif

// True when an element of this many bytes can be addressed as (base, index, bytes): x86
// addressing scales an index by 1, 2, 4 or 8 only.
constexpr bool isIndexScale(std::size_t bytes) {
    return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
}
#endif

}  // namespace platform
