#include "scaling/inputs.h"

#include <algorithm>

#include "benchmark/data_set.h"

void fillInput(Shape shape, std::int32_t* out, std::int32_t n, std::uint32_t& state) {
    switch (shape) {
        case Shape::random:
            for (std::int32_t i = 0; i < n; ++i) {
                out[i] = nextRandom(state);
            }
            break;
        case Shape::ascending:
        case Shape::descending: {
            std::int32_t value = nextRandom(state);
            for (std::int32_t i = 0; i < n; ++i) {
                out[i] = value;
                value += 1 + nextRandom(state) % MAX_ASCENDING_STEP;
            }
            if (shape == Shape::descending) {
                std::reverse(out, out + n);
            }
            break;
        }
        case Shape::fewDistinct:
            for (std::int32_t i = 0; i < n; ++i) {
                out[i] = nextRandom(state) % FEW_DISTINCT_VALUES;
            }
            break;
        case Shape::allEqual:
            std::fill(out, out + n, nextRandom(state));
            break;
    }
}

std::int32_t batchInputs(std::int32_t n) { return std::max(1, BATCH_ELEMENTS / std::max(1, n)); }

std::int32_t poolInputs(std::int32_t n) { return std::max(2 * batchInputs(n), MIN_POOL_INPUTS); }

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
