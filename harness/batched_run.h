// The timed loop of the studies: every iteration sorts a fresh input of a pool, the inputs
// copied into a working buffer in batches while the timer is paused, so that the timer
// sees the sorts alone and every sort starts from an unsorted input.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the last iteration's input came from and where its sorted result lies.
struct BatchedRun {
    std::int32_t lastSorted = -1;  // pool index of the input sorted last; -1 when none was
    std::size_t lastOffset = 0;    // offset in the working buffer of its sorted result
};

// Runs state's iterations. Requires work.size() >= batch * n, batch >= 1 and poolCount >= 1.
// copyInput(k, dest) writes the n elements of the pool's input k to dest; sortOne(a) sorts
// a[0..n - 1]. The pool's inputs are sorted in the order 0, 1, 2, ..., wrapping around, and
// each batch starts after the input sorted last, which timedMeanComparisons relies on.
template <typename T, typename CopyInput, typename SortOne>
BatchedRun runBatched(benchmark::State& state, std::vector<T>& work, std::int32_t n,
                      std::int32_t batch, std::int32_t poolCount, CopyInput copyInput,
                      SortOne sortOne) {
    const auto offsetOf = [n](std::int32_t slot) {
        return static_cast<std::size_t>(slot) * static_cast<std::size_t>(n);
    };
    BatchedRun run;
    std::int32_t nextInBatch = batch;  // forces a copy before the first sort
    std::int32_t batchStart = 0;       // pool index of the batch's first input
    for (auto _ : state) {
        if (nextInBatch == batch) {
            state.PauseTiming();
            batchStart = (run.lastSorted + 1) % poolCount;
            for (std::int32_t b = 0; b < batch; ++b) {
                copyInput((batchStart + b) % poolCount, work.data() + offsetOf(b));
            }
            nextInBatch = 0;
            state.ResumeTiming();
        }
        T* a = work.data() + offsetOf(nextInBatch);
        benchmark::DoNotOptimize(a);
        sortOne(a);
        benchmark::ClobberMemory();
        run.lastSorted = (batchStart + nextInBatch) % poolCount;
        run.lastOffset = offsetOf(nextInBatch);
        ++nextInBatch;
    }
    return run;
}
