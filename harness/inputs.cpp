#include "harness/inputs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "benchmark/data_set.h"

namespace {

// Bits in one draw of the generator.
constexpr unsigned DRAW_BITS = 15U;

// A value drawn uniformly from 0 to bound - 1, bound <= 2^30, from two draws of the
// generator: draws that fall in the incomplete last multiple of bound are drawn again, so
// that no value is favoured.
std::uint32_t uniformBelow(std::uint32_t bound, std::uint32_t& state) {
    constexpr std::uint32_t RANGE = 1U << (2U * DRAW_BITS);
    const std::uint32_t limit = RANGE - RANGE % bound;
    for (;;) {
        const auto high = static_cast<std::uint32_t>(nextRandom(state));
        const auto low = static_cast<std::uint32_t>(nextRandom(state));
        const std::uint32_t draw = (high << DRAW_BITS) | low;
        if (draw < limit) {
            return draw % bound;
        }
    }
}

// A value drawn uniformly from 0 to bound - 1, 1 <= bound <= 2^32, from three draws, in
// the same way.
std::uint64_t uniformBelowWide(std::uint64_t bound, std::uint32_t& state) {
    constexpr std::uint64_t RANGE = std::uint64_t{1} << (3U * DRAW_BITS);
    const std::uint64_t limit = RANGE - RANGE % bound;
    for (;;) {
        std::uint64_t draw = 0;
        for (int k = 0; k < 3; ++k) {
            draw = (draw << DRAW_BITS) | static_cast<std::uint64_t>(nextRandom(state));
        }
        if (draw < limit) {
            return draw % bound;
        }
    }
}

// Every order of out[0..n - 1] is equally likely afterwards.
void shuffle(std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    for (std::int32_t i = n - 1; i > 0; --i) {
        const auto j =
            static_cast<std::int32_t>(uniformBelow(static_cast<std::uint32_t>(i) + 1U, state));
        std::swap(out[i], out[j]);
    }
}

// Ascending keys from start, in drawn steps of 1 to MAX_ASCENDING_STEP.
void fillAscendingFrom(std::int32_t* out, std::int32_t n, std::int32_t start,
                       std::uint32_t& state) {
    std::int32_t value = start;
    for (std::int32_t i = 0; i < n; ++i) {
        out[i] = value;
        value += 1 + nextRandom(state) % MAX_ASCENDING_STEP;
    }
}

void fillAscending(std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    const std::int32_t start = nextRandom(state);
    fillAscendingFrom(out, n, start, state);
}

// Ascending keys from a start of 0 to MAX_ASCENDING_STEP - 1, so that runs drawn this way
// span about the same keys and interleave throughout.
void fillLowAscending(std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    const std::int32_t start = nextRandom(state) % MAX_ASCENDING_STEP;
    fillAscendingFrom(out, n, start, state);
}

void fillRandom(std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    std::iota(out, out + n, 0);
    shuffle(out, n, state);
}

void fillRandomFull(std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    constexpr std::uint64_t KEYS = std::uint64_t{1} << 32U;
    const auto strata = static_cast<std::uint64_t>(n);
    for (std::uint64_t k = 0; k < strata; ++k) {
        // Stratum k holds the offsets (from INT32_MIN) floor(k 2^32 / n) to
        // floor((k + 1) 2^32 / n) - 1; stratum n / 2 of an even n starts at 0.
        const std::uint64_t low = k * KEYS / strata;
        const std::uint64_t high = (k + 1) * KEYS / strata;
        const std::uint64_t offset = low + uniformBelowWide(high - low, state);
        out[k] = static_cast<std::int32_t>(static_cast<std::int64_t>(offset) + INT32_MIN);
    }
    shuffle(out, n, state);
}

}  // namespace

std::int32_t sawRunLength(std::int32_t n) {
    const auto log2n = static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(n))) - 1;
    return std::max(1, n / std::max(1, log2n));
}

std::int32_t nearlySortedExchanges(std::int32_t n) {
    auto root = static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)));
    // The square root of a double is rounded correctly, but its floor is mended anyway.
    while (static_cast<std::int64_t>(root) * root > n) {
        --root;
    }
    while (static_cast<std::int64_t>(root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

void fillInput(Shape shape, std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    switch (shape) {
        case Shape::random:
            fillRandom(out, n, state);
            break;
        case Shape::random15bit:
            for (std::int32_t i = 0; i < n; ++i) {
                out[i] = nextRandom(state);
            }
            break;
        case Shape::ascending:
            fillAscending(out, n, state);
            break;
        case Shape::descending:
            fillAscending(out, n, state);
            std::reverse(out, out + n);
            break;
        case Shape::fewDistinct:
            for (std::int32_t i = 0; i < n; ++i) {
                out[i] = nextRandom(state) % FEW_DISTINCT_VALUES;
            }
            break;
        case Shape::allEqual:
            std::fill(out, out + n, nextRandom(state));
            break;
        case Shape::pipeOrgan:
            // The two halves are drawn apart over about the same keys, so that how they
            // interleave differs from input to input, and so does every comparison
            // between them.
            fillLowAscending(out, (n + 1) / 2, state);
            fillLowAscending(out + (n + 1) / 2, n / 2, state);
            std::reverse(out + (n + 1) / 2, out + n);
            break;
        case Shape::pushFront:
            fillAscending(out, n, state);
            if (n > 0) {
                std::rotate(out, out + 1, out + n);
            }
            break;
        case Shape::pushMiddle:
            fillAscending(out, n, state);
            if (n > 0) {
                std::rotate(out + n / 2, out + n / 2 + 1, out + n);
            }
            break;
        case Shape::ascendingSaw:
        case Shape::descendingSaw: {
            // Each run is drawn apart over about the same keys, as the halves of a pipe
            // organ are.
            const std::int32_t run = sawRunLength(n);
            for (std::int32_t start = 0; start < n; start += run) {
                const std::int32_t length = std::min(run, n - start);
                fillLowAscending(out + start, length, state);
                if (shape == Shape::descendingSaw) {
                    std::reverse(out + start, out + start + length);
                }
            }
            break;
        }
        case Shape::randomTail:
            fillRandom(out, n, state);
            std::sort(out, out + (n - n / RANDOM_TAIL_DIVISOR));
            break;
        case Shape::nearlySorted:
            fillAscending(out, n, state);
            for (std::int32_t k = nearlySortedExchanges(n); k > 0; --k) {
                const auto i = uniformBelow(static_cast<std::uint32_t>(n), state);
                const auto j = uniformBelow(static_cast<std::uint32_t>(n), state);
                std::swap(out[i], out[j]);
            }
            break;
        case Shape::randomFull:
            fillRandomFull(out, n, state);
            break;
    }
}

std::int32_t batchInputs(std::int32_t n, std::size_t elementBytes) {
    const std::size_t inputBytes = static_cast<std::size_t>(std::max(1, n)) * elementBytes;
    return static_cast<std::int32_t>(std::max<std::size_t>(1, BATCH_BYTES / inputBytes));
}

std::int32_t poolInputs(std::int32_t n, std::size_t elementBytes) {
    return std::max(2 * batchInputs(n, elementBytes), MIN_POOL_INPUTS);
}

InputPool makePool(Shape shape, std::int32_t n, std::int32_t count) {
    InputPool pool;
    pool.n = n;
    pool.count = count;
    pool.values.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(count));
    std::uint32_t state = RANDOM_INITIAL_STATE;
    for (std::int32_t k = 0; k < count; ++k) {
        fillInput(shape,
                  pool.values.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n), n,
                  state);
    }
    return pool;
}

double timedMeanComparisons(std::int32_t poolCount, std::int64_t iterations,
                            const std::function<double(std::int32_t)>& comparisonsOf) {
    const std::int64_t rounds = iterations / poolCount;
    const std::int64_t extra = iterations % poolCount;
    const std::int64_t sorted = std::min<std::int64_t>(iterations, poolCount);
    double weighted = 0;
    double weights = 0;
    double sum = 0;
    double sumOfSquares = 0;
    for (std::int32_t k = 0; k < sorted; ++k) {
        const double count = comparisonsOf(k);
        const auto times = static_cast<double>(rounds + (k < extra ? 1 : 0));
        weighted += times * count;
        weights += times;
        sum += count;
        sumOfSquares += count * count;
        const double counted = k + 1;
        if (counted >= 2) {
            const double mean = sum / counted;
            const double variance =
                std::max(0.0, (sumOfSquares - counted * mean * mean) / (counted - 1));
            if (std::sqrt(variance / counted) <= COUNT_PRECISION * mean) {
                break;
            }
        }
    }
    return weighted / weights;
}
