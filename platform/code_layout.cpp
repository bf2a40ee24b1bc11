#include "platform/code_layout.h"

#include <random>

#include "platform/process.h"

namespace platform {

namespace {

constexpr std::size_t PAD_STEP = 16;    // bytes: the pad keeps 16-byte alignment
constexpr std::size_t PAD_STEPS = 256;  // so 16 to 4096 bytes

}  // namespace

std::size_t layoutPadBytes(unsigned seed) {
    std::mt19937 draw(seed);
    return PAD_STEP * (1 + std::uniform_int_distribution<std::size_t>(0, PAD_STEPS - 1)(draw));
}

std::string layoutPadAssembly(unsigned seed) {
    return ".section .text.sortbench_pad,\"ax\",@progbits\n.skip " +
           std::to_string(layoutPadBytes(seed)) +
           ", 0xcc\n.section .note.GNU-stack,\"\",@progbits\n";
}

std::string sectionShuffler() { return findProgram("ld.lld"); }

std::vector<std::string> shuffleFlags(unsigned seed) {
    if (sectionShuffler().empty()) {
        return {};
    }
    return {"-fuse-ld=lld", "-Wl,--threads=1", "-Wl,--shuffle-sections=*=" + std::to_string(seed)};
}

}  // namespace platform
