#pragma once

// The timed loop of sortbench-own's sweeps: inputs of one size from a pool, sorted in
// batches, each batch copied in before the clock starts, so that the clock sees the sorts
// alone and every sort starts from an unsorted input. Batch p holds the pool's inputs
// p * batch onwards, wrapping around; the first batch warms the caches and the branch
// history and is not timed. Every result is checked, outside the timed interval.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/barrier.h"

namespace own {

// Seconds per call of sort(a, n) in each of `timed` batches of `batch` inputs, after the
// one that warms up; pool holds count inputs of n values laid end to end. Returns an empty
// vector where a result was not sorted.
template <typename T, typename Sort>
std::vector<double> batchSeconds(const T* pool, std::int32_t count, std::int32_t n,
                                 std::int32_t batch, int timed, Sort sort) {
    const auto at = [n](std::int32_t k) { return static_cast<std::ptrdiff_t>(k) * n; };
    std::vector<T> work(static_cast<std::size_t>(batch) * static_cast<std::size_t>(n));
    std::vector<double> seconds;
    for (int pass = 0; pass <= timed; ++pass) {
        for (std::int32_t b = 0; b < batch; ++b) {
            const T* input = pool + at((pass * batch + b) % count);
            std::copy(input, input + n, work.begin() + at(b));
        }
        platform::escape(work.data());
        const auto start = std::chrono::steady_clock::now();
        for (std::int32_t b = 0; b < batch; ++b) {
            sort(work.data() + at(b), n);
        }
        platform::escape(work.data());
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (std::int32_t b = 0; b < batch; ++b) {
            if (!std::is_sorted(work.begin() + at(b), work.begin() + at(b + 1))) {
                return {};
            }
        }
        if (pass > 0) {
            seconds.push_back(took / batch);
        }
    }
    return seconds;
}

}  // namespace own
