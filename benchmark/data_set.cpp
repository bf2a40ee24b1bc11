#include "benchmark/data_set.h"

namespace {

constexpr std::uint32_t RANDOM_MULTIPLIER = 214013U;
constexpr std::uint32_t RANDOM_INCREMENT = 2531011U;
constexpr unsigned RANDOM_SHIFT = 16U;
constexpr std::uint32_t RANDOM_MASK = 0x7FFFU;

}  // namespace

std::int32_t nextRandom(std::uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32, as the generator requires.
    state = state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return static_cast<std::int32_t>((state >> RANDOM_SHIFT) & RANDOM_MASK);
}

void fillDataSet(std::int32_t* data, std::int32_t n) {
    std::uint32_t state = RANDOM_INITIAL_STATE;
    for (std::int32_t i = 0; i < n; ++i) {
        data[i] = nextRandom(state);
    }
}
