#pragma once

// Where the branches of the assembly kernels lie, as the kernels record them, so that every
// build's bytes can be checked against a rule of Intel's Skylake-family cores: a jump that
// crosses a 32-byte boundary or ends on one, counting a compare fused with it, keeps the
// whole 32-byte block it touches out of the decoded-uop cache, and a loop with such a block
// is decoded again on every pass. The kernels lay out their loops so that no branch of
// theirs does; a kernel that did ran about half as fast on a Xeon of family 6 model 85.

#include <cstdint>
#include <vector>

// The assembly text that records one branch of a kernel: from the numeric local label
// First, on the first byte of the compare fused with the jump (or of the jump alone), to
// label End, just past the jump; both labels are defined before it. Each field holds its
// label's address less the field's own, which the linker resolves in a read-only section of
// a position-independent build. The record joins the section group of the code it names
// (flag "?"), so that a linker that drops a duplicate copy of an inline function drops its
// records with it. Emitted into ELF objects only, whose linkers give the section's bounds;
// elsewhere nothing is recorded.
#if defined(__ELF__)
#define SORTBENCH_HOT_BRANCH(first, end)             \
    ".pushsection sortbench_hot_branches,\"a?\"\n\t" \
    ".balign 4\n\t"                                  \
    ".long " first                                   \
    "b - .\n\t"                                      \
    ".long " end                                     \
    "b - .\n\t"                                      \
    ".popsection\n\t"
#else
#define SORTBENCH_HOT_BRANCH(first, end) ""
#endif

namespace platform {

// The blocks of the rule: 32 bytes, a power of two that .p2align takes as its log.
inline constexpr int BRANCH_BLOCK_LOG2 = 5;
inline constexpr int BRANCH_BLOCK_BYTES = 1 << BRANCH_BLOCK_LOG2;

// One recorded branch: the bytes [first, end) of the compare and the jump fused with it.
struct HotBranch {
    std::uintptr_t first;
    std::uintptr_t end;
};

// Every branch that the kernels linked into this program, or into the shared library this
// file is built into, recorded; empty where nothing is recorded (not ELF, or no assembly).
std::vector<HotBranch> hotBranches();

// True when the branch lies within one 32-byte block and does not end on its last byte.
constexpr bool clearOf32ByteBoundaries(HotBranch b) {
    return b.first / BRANCH_BLOCK_BYTES == b.end / BRANCH_BLOCK_BYTES;
}

}  // namespace platform
