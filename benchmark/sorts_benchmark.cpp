// sortbench-bench: times every sort on the benchmark's data set twice, as tuned in
// algorithms/ and as the plain textbook loop, and reports how the two compare. Every
// iteration sorts a fresh copy of the unsorted set; the copy is outside the timed region.
// Repetitions of all benchmarks are interleaved in random order, so that a slow phase of
// the machine does not fall on one benchmark's repetitions alone. Every Google Benchmark
// flag applies and overrides the defaults below.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/benchmark_runner.h"
#include "benchmark/data_set.h"
#include "sorts/sort_table.h"

namespace {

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

std::string benchmarkName(const SortRow& row, const char* variant) {
    return std::string(row.label) + "/" + variant;
}

// Each sort's tuned and plain medians, the spread of the repetitions, and their ratio.
void printRatios(const bench::Runs& runs) {
    std::printf("\nTuned against plain: medians (min to max) of the repetitions\n");
    std::printf("%-8s %28s %28s %12s\n", "sort", "tuned ms", "plain ms", "tuned/plain");
    for (const SortRow& row : SORT_TABLE) {
        const std::string tuned = benchmarkName(row, "tuned");
        const std::string plain = benchmarkName(row, "plain");
        const double tunedMedian = bench::aggregateMs(runs, tuned, "median");
        const double plainMedian = bench::aggregateMs(runs, plain, "median");
        if (tunedMedian <= 0 || plainMedian <= 0) {
            continue;  // filtered out, or run once without repetitions
        }
        char tunedText[64];
        char plainText[64];
        std::snprintf(tunedText, sizeof tunedText, "%.3f (%.3f to %.3f)", tunedMedian,
                      bench::aggregateMs(runs, tuned, "min"),
                      bench::aggregateMs(runs, tuned, "max"));
        std::snprintf(plainText, sizeof plainText, "%.3f (%.3f to %.3f)", plainMedian,
                      bench::aggregateMs(runs, plain, "min"),
                      bench::aggregateMs(runs, plain, "max"));
        std::printf("%-8s %28s %28s %12.3f\n", row.label, tunedText, plainText,
                    tunedMedian / plainMedian);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The sorts, in the table's order, for the tools that read the results.
    std::vector<std::string_view> labels;
    for (const SortRow& row : SORT_TABLE) {
        labels.emplace_back(row.label);
    }
    benchmark::AddCustomContext("sorts", bench::commaList(labels));
    for (const SortRow& row : SORT_TABLE) {
        for (const auto& [variant, entry] :
             {std::pair{"tuned", row.tuned}, std::pair{"plain", row.plain}}) {
            bench::withSpread(benchmark::RegisterBenchmark(benchmarkName(row, variant).c_str(),
                                                           timeOnDataSet, entry))
                ->Unit(benchmark::kMillisecond);
        }
    }
    return bench::runBenchmarks(
        "sortbench-bench", argc, argv,
        {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5",
         "--benchmark_min_time=0.5", "--benchmark_display_aggregates_only=true"},
        printRatios);
}
