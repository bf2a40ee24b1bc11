// Google Benchmark timings of each sort on the benchmark's data set. Every iteration sorts
// a fresh copy of the unsorted set; the copy itself is outside the timed region.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "algorithms/sorts.h"
#include "benchmark/data_set.h"

namespace {

using SortEntry = void (*)(std::int32_t*, std::int32_t);

void timeOnDataSet(benchmark::State& state, SortEntry sort) {
    std::vector<std::int32_t> data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    std::vector<std::int32_t> work(DATA_SIZE);
    for (auto _ : state) {
        // Pausing costs well under a microsecond; each sort here takes milliseconds.
        state.PauseTiming();
        std::copy(data.begin(), data.end(), work.begin());
        benchmark::DoNotOptimize(work.data());
        state.ResumeTiming();
        sort(work.data(), DATA_SIZE);
        benchmark::ClobberMemory();
    }
    std::vector<std::int32_t> expected = data;
    std::sort(expected.begin(), expected.end());
    if (work != expected) {
        state.SkipWithError("the sort did not produce the sorted data set");
    }
}

}  // namespace

BENCHMARK_CAPTURE(timeOnDataSet, Bubble, bubbleSort)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeOnDataSet, Select, selectSort)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeOnDataSet, Insert, insertSort)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeOnDataSet, Shell, shellSort)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(timeOnDataSet, Quick, quickSort)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
