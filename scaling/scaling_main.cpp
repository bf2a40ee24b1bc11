// sortbench-scaling: how each sort's time grows with n, on five shapes of input, next to
// std::sort. Benchmarks are named <algorithm>/<shape>/<n>; every Google Benchmark flag
// applies (--benchmark_filter, --benchmark_repetitions, --benchmark_out, ...).
//
// Each iteration sorts a fresh input drawn from a pool of different inputs per (shape, n),
// shared by every algorithm, so neither a sorted array nor a branch history learnt on one
// array is reused. Inputs are copied in batches while the timer is paused, so the cost of
// pausing is spread over many sorts at small n.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "benchmark/benchmark_runner.h"
#include "benchmark/data_set.h"
#include "platform/platform.h"
#include "scaling/inputs.h"
#include "sorts/sort_table.h"

namespace {

constexpr std::int32_t SMALLEST_N = 256;
constexpr std::int32_t LARGEST_N = N_2_20;

// Every repetition of every benchmark runs at a random moment of the whole run, so that a
// slow phase of the machine, seconds long, cannot cover all repetitions of one point; the
// fastest repetition is then a run the phase did not touch.
const std::vector<std::string> DEFAULT_FLAGS = {
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_repetitions=7",
    "--benchmark_min_time=0.05",
    "--benchmark_report_aggregates_only=true",
};

struct Algorithm {
    std::string name;
    SortEntry sort;
    CountedSortEntry sortCounted;
    // The series on each shape, in ALL_SHAPES order.
    std::array<ScalingSeries, SHAPE_COUNT> series;
};

// std::sort, the yardstick of the study: n log n on every shape.
constexpr ScalingSeries STD_SORT_SERIES = {N_2_20, ORDER_N_LOG_N};

// The sorts of the table, named in lower case, and std::sort to compare them with.
std::vector<Algorithm> algorithms() {
    std::vector<Algorithm> all;
    for (const SortRow& row : SORT_TABLE) {
        std::string name(row.label);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        all.push_back({name, row.tuned, row.counted, row.scaling});
    }
    std::array<ScalingSeries, SHAPE_COUNT> stdSortSeries{};
    stdSortSeries.fill(STD_SORT_SERIES);
    all.push_back({"std_sort", [](std::int32_t* a, std::int32_t n) { std::sort(a, a + n); },
                   [](CountedKey* a, std::int32_t n) { std::sort(a, a + n); }, stdSortSeries});
    return all;
}

// The pool of the (shape, n) being run. Benchmarks are registered shape by shape and size
// by size, so every algorithm of one (shape, n) shares one pool, built once.
const InputPool& poolFor(Shape shape, std::int32_t n) {
    static Shape cachedShape = Shape::random;
    static std::unique_ptr<InputPool> cached;
    if (!cached || cachedShape != shape || cached->n != n) {
        cached.reset();  // frees the previous pool before the next is built
        cached = std::make_unique<InputPool>(makePool(shape, n, poolInputs(n)));
        cachedShape = shape;
    }
    return *cached;
}

// Comparisons made by one sort of the pool's first input, counted once, untimed, by the
// counting instantiation of the same sort.
double comparisonsFor(const Algorithm& algorithm, Shape shape, const InputPool& pool) {
    static std::map<std::tuple<std::string, Shape, std::int32_t>, double> counted;
    const auto key = std::make_tuple(algorithm.name, shape, pool.n);
    if (const auto found = counted.find(key); found != counted.end()) {
        return found->second;
    }
    std::int64_t comparisons = 0;
    std::vector<CountedKey> elements;
    elements.reserve(static_cast<std::size_t>(pool.n));
    for (std::int32_t i = 0; i < pool.n; ++i) {
        elements.push_back({pool.input(0)[i], i, &comparisons});
    }
    algorithm.sortCounted(elements.data(), pool.n);
    return counted[key] = static_cast<double>(comparisons);
}

void timeSorts(benchmark::State& state, const Algorithm& algorithm, Shape shape, std::int32_t n) {
    // The series' textbook order of growth travels with each of its runs.
    state.SetLabel(algorithm.series[shapeIndex(shape)].order);
    const InputPool& pool = poolFor(shape, n);
    const std::int32_t batch = batchInputs(n);
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::int32_t> work(size * static_cast<std::size_t>(batch));

    std::int32_t nextInBatch = batch;  // forces a copy before the first sort
    std::int32_t batchStart = 0;       // pool index of the batch's first input
    std::int32_t lastSortedPoolIndex = -1;
    for (auto _ : state) {
        if (nextInBatch == batch) {
            state.PauseTiming();
            batchStart = (lastSortedPoolIndex + 1) % pool.count;
            for (std::int32_t b = 0; b < batch; ++b) {
                const std::int32_t* input = pool.input((batchStart + b) % pool.count);
                std::copy(input, input + n, work.begin() + static_cast<std::ptrdiff_t>(b) * n);
            }
            nextInBatch = 0;
            state.ResumeTiming();
        }
        std::int32_t* a = work.data() + static_cast<std::ptrdiff_t>(nextInBatch) * n;
        benchmark::DoNotOptimize(a);
        algorithm.sort(a, n);
        benchmark::ClobberMemory();
        lastSortedPoolIndex = (batchStart + nextInBatch) % pool.count;
        ++nextInBatch;
    }

    if (lastSortedPoolIndex >= 0) {
        const std::int32_t* input = pool.input(lastSortedPoolIndex);
        std::vector<std::int32_t> expected(input, input + n);
        std::sort(expected.begin(), expected.end());
        const std::int32_t* sorted = work.data() + static_cast<std::ptrdiff_t>(nextInBatch - 1) * n;
        if (!std::equal(expected.begin(), expected.end(), sorted)) {
            state.SkipWithError("the output differs from std::sort");
            return;
        }
    }
    state.counters["comparisons"] = comparisonsFor(algorithm, shape, pool);
}

// The second-smallest repetition: when it is close to the smallest, a second run confirms
// that the smallest is the machine's undisturbed speed.
double secondSmallest(const std::vector<double>& values) {
    if (values.size() < 2) {
        return values.empty() ? 0.0 : values.front();
    }
    std::vector<double> sorted = values;
    std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end());
    return sorted[1];
}

std::vector<std::int32_t> sizesFor(Shape shape) {
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = SMALLEST_N; n <= LARGEST_N; n *= 2) {
        sizes.push_back(n);
    }
    if (shape == Shape::random) {
        // The fixed data set's own size, between 2^14 and 2^15.
        sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), DATA_SIZE), DATA_SIZE);
    }
    return sizes;
}

// The names joined with commas.
template <typename Names>
std::string commaList(const Names& names) {
    std::string list;
    for (const auto& name : names) {
        if (!list.empty()) {
            list += ',';
        }
        list += name;
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<Algorithm> ALL_ALGORITHMS = algorithms();
    std::vector<std::string> algorithmNames;
    for (const Algorithm& algorithm : ALL_ALGORITHMS) {
        algorithmNames.push_back(algorithm.name);
    }
    std::vector<std::string_view> shapeNames;
    for (const Shape shape : ALL_SHAPES) {
        shapeNames.push_back(shapeName(shape));
    }
    // The study's vocabulary, in its order, for the tools that read the results.
    benchmark::AddCustomContext("algorithms", commaList(algorithmNames));
    benchmark::AddCustomContext("shapes", commaList(shapeNames));
    benchmark::AddCustomContext("cpu_model", platform::cpuModel());
    benchmark::AddCustomContext("compiler_version", __VERSION__);
    for (const Shape shape : ALL_SHAPES) {
        for (const std::int32_t n : sizesFor(shape)) {
            for (const Algorithm& algorithm : ALL_ALGORITHMS) {
                if (n > algorithm.series[shapeIndex(shape)].largestN) {
                    continue;
                }
                const std::string name =
                    algorithm.name + "/" + std::string(shapeName(shape)) + "/" + std::to_string(n);
                bench::withSpread(
                    benchmark::RegisterBenchmark(name.c_str(), timeSorts, algorithm, shape, n))
                    ->ComputeStatistics("second_min", secondSmallest)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return bench::runBenchmarks("sortbench-scaling", argc, argv, DEFAULT_FLAGS);
}
