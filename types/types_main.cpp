// sortbench-types: what a comparison and a move cost. Every sort of the table, as its
// generic template, and std::sort and std::stable_sort, on every element type of
// types/element_types.h, the same keys in the same order in every type. Benchmarks are
// named <sort>/<type>/<n>; every Google Benchmark flag applies.
//
// One run of the program is one sweep: each benchmark once, in registration order, for a
// short time (--benchmark_min_time). The sizes are of two kinds:
// - SMALL_SIZES, a handful of elements up to a few hundred, for insertion sort and the
//   sorts that overtake it somewhere in that range (CROSSING_SORTS);
// - from COMMON_N up, for every sort: COMMON_N itself, where every type's sorts are ranked,
//   and the larger sizes over which their exponents are fitted, up to QUADRATIC_LARGEST_N
//   for the sorts that grow as n², and to LARGEST_N for the others.
// Each iteration sorts a fresh input from a pool of different inputs per (type, n): the
// study's random shape (distinct keys, harness/inputs.h), made into the type. Inputs are
// copied in batches of BATCH_BYTES (harness/inputs.h) while the timer is paused. The last input
// sorted is checked against std::sort, and a run that differs fails. Each run records, beside its
// time, the comparisons and the moves (every copy and move of an element) of the inputs it timed,
// counted on counting elements of the same keys (instrumentation/counted_element.h): a
// sort decides by the outcomes of its comparisons alone, so the counts are those of every
// type (tests/element_types_test.cpp).
//
// sortbench-types --analyze times nothing: it reads the merged sweeps on standard input and
// writes their analysis (types/analysis.h) on standard output, or, where the input is not
// such sweeps, one line on standard error, nothing on standard output, and exit status 1.
//
// sortbench-types --report=OUTDIR [--budget=S] [--max-sweeps=N] [--sweeps=N] [--command=TEXT]
// [Google Benchmark flags...] runs the study in sweeps, each this program started again, and
// writes the report folder (types/sweeps.h); --from=FILE writes it from the sweeps of an
// earlier types.json instead, running none. Any failure: one line on standard error, exit
// status 1 (2 for a wrong command line), and OUTDIR as it was. USAGE lists every flag.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "harness/batched_run.h"
#include "harness/benchmark_runner.h"
#include "harness/door.h"
#include "harness/inputs.h"
#include "instrumentation/counted_element.h"
#include "platform/input.h"
#include "platform/process.h"
#include "reporting/json.h"
#include "sorts/sort_table.h"
#include "stats/planning.h"
#include "types/analysis.h"
#include "types/element_types.h"
#include "types/pools.h"
#include "types/sweeps.h"

namespace {

constexpr const char* PROGRAM = "sortbench-types";

using types::COMMON_N;
using types::keyPool;
using types::SMALL_SIZES;
using types::typedPool;
using types::TypedPool;
constexpr std::int32_t QUADRATIC_LARGEST_N = 4096;
constexpr std::int32_t LARGEST_N = 16384;

// Each size timed for this long in a sweep.
constexpr std::string_view TIME_PER_SIZE = "0.01";
const std::vector<std::string> DEFAULT_FLAGS = {"--benchmark_min_time=" +
                                                std::string(TIME_PER_SIZE)};

// The sorts: the table's rows (by their labels in lower case) and the two references.
struct Sort {
    std::string name;
    bool quadratic;   // grows as n² on random keys (its series in the table): timed up to
                      // QUADRATIC_LARGEST_N
    bool small;       // timed at SMALL_SIZES too: insertion sort and CROSSING_SORTS
    std::size_t row;  // its row of the table, or SORT_TABLE.size() for a reference
};
constexpr std::size_t STD_SORT = SORT_TABLE.size();
constexpr std::size_t STD_STABLE_SORT = SORT_TABLE.size() + 1;

// The sorts compared with insertion sort at SMALL_SIZES.
constexpr std::array<std::string_view, 3> CROSSING_SORTS = {"quick", "shell", "std_sort"};
constexpr std::string_view BASELINE_SORT = "insert";

std::vector<Sort> sorts() {
    std::vector<Sort> all;
    for (std::size_t row = 0; row < SORT_TABLE.size(); ++row) {
        const std::string name = stemOf(SORT_TABLE[row]);
        const bool quadratic =
            std::string_view(SORT_TABLE[row].scaling[shapeIndex(Shape::random)].order) ==
            ORDER_N_SQUARED;
        const bool small =
            name == BASELINE_SORT ||
            std::find(CROSSING_SORTS.begin(), CROSSING_SORTS.end(), name) != CROSSING_SORTS.end();
        all.push_back({name, quadratic, small, row});
    }
    all.push_back({"std_sort", false, true, STD_SORT});
    all.push_back({"std_stable_sort", false, false, STD_STABLE_SORT});
    return all;
}

// Sorts a[0..n - 1] with the sort of the given row (or reference).
template <typename T>
void sortWith(std::size_t row, T* a, std::int32_t n) {
    if (row == STD_SORT) {
        std::sort(a, a + n);
    } else if (row == STD_STABLE_SORT) {
        std::stable_sort(a, a + n);
    } else {
        forEveryRow([&]<std::size_t Row>() {
            if (row == Row) {
                genericSort<Row>(a, n);
            }
        });
    }
}

// The comparisons and moves of one sort of the pool's input k, counted once.
ElementCounts countsOf(const Sort& sort, std::int32_t n, std::int32_t k) {
    static std::map<std::tuple<std::size_t, std::int32_t, std::int32_t>, ElementCounts> counted;
    const auto key = std::make_tuple(sort.row, n, k);
    if (const auto found = counted.find(key); found != counted.end()) {
        return found->second;
    }
    ElementCounts counts;
    std::vector<Counted<std::int32_t>> elements;
    const std::int32_t* input = keyPool(n).input(k);
    for (std::int32_t i = 0; i < n; ++i) {
        elements.emplace_back(input[i], &counts);
    }
    counts = {};
    sortWith(sort.row, elements.data(), n);
    return counted[key] = counts;
}

template <typename T, typename Of>
void timeSort(benchmark::State& state, const Sort& sort, std::int32_t n, Of of) {
    const TypedPool<T> pool = typedPool<T>(n, of);
    const std::int32_t batch = batchInputs(n, sizeof(T));
    const auto size = static_cast<std::size_t>(n);
    std::vector<T> work(size * static_cast<std::size_t>(batch));

    const BatchedRun run = runBatched(
        state, work, n, batch, pool.count,
        [&](std::int32_t k, T* dest) { std::copy(pool.input(k), pool.input(k) + n, dest); },
        [&](T* a) { sortWith(sort.row, a, n); });
    if (run.lastSorted < 0) {
        return;
    }
    const std::int32_t lastSorted = run.lastSorted;
    std::vector<T> expected(pool.input(lastSorted), pool.input(lastSorted) + n);
    std::sort(expected.begin(), expected.end());
    const T* sorted = work.data() + run.lastOffset;
    for (std::int32_t i = 0; i < n; ++i) {
        // Records compare by key: equal records carry equal keys, and their payloads too.
        if (sorted[i] < expected[static_cast<std::size_t>(i)] ||
            expected[static_cast<std::size_t>(i)] < sorted[i]) {
            state.SkipWithError("the output differs from std::sort");
            return;
        }
    }
    const auto iterations = static_cast<std::int64_t>(state.iterations());
    state.counters["comparisons"] = timedMeanComparisons(
        pool.count, iterations,
        [&](std::int32_t k) { return static_cast<double>(countsOf(sort, n, k).comparisons); });
    state.counters["moves"] = timedMeanComparisons(pool.count, iterations, [&](std::int32_t k) {
        return static_cast<double>(countsOf(sort, n, k).moves);
    });
}

// The study's types, by name, each with its map from keys.
struct Type {
    const char* name;
    std::function<void(benchmark::State&, const Sort&, std::int32_t)> time;
};

std::vector<Type> elementTypes() {
    return {
        {"int32", [](benchmark::State& s, const Sort& sort,
                     std::int32_t n) { timeSort<std::int32_t>(s, sort, n, types::asInt32); }},
        {"int64", [](benchmark::State& s, const Sort& sort,
                     std::int32_t n) { timeSort<std::int64_t>(s, sort, n, types::asInt64); }},
        {"double", [](benchmark::State& s, const Sort& sort,
                      std::int32_t n) { timeSort<double>(s, sort, n, types::asDouble); }},
        {"string", [](benchmark::State& s, const Sort& sort,
                      std::int32_t n) { timeSort<std::string>(s, sort, n, types::asString); }},
        {"record64",
         [](benchmark::State& s, const Sort& sort, std::int32_t n) {
             timeSort<types::Record64>(s, sort, n, types::asRecord<64>);
         }},
        {"record256",
         [](benchmark::State& s, const Sort& sort, std::int32_t n) {
             timeSort<types::Record256>(s, sort, n, types::asRecord<256>);
         }},
    };
}

// The sizes a sort is timed at, in increasing order.
std::vector<std::int32_t> sizesOf(const Sort& sort) {
    std::vector<std::int32_t> sizes;
    if (sort.small) {
        sizes.assign(SMALL_SIZES.begin(), SMALL_SIZES.end());
    }
    for (std::int32_t n = COMMON_N; n <= (sort.quadratic ? QUADRATIC_LARGEST_N : LARGEST_N);
         n *= 2) {
        sizes.push_back(n);
    }
    return sizes;
}

// The analysis of the sweeps on standard input, on standard output: written only once it
// is whole, so that a failure leaves standard output empty.
int analyze(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        throw harness::UsageError(
            "--analyze takes no other argument: it reads the sweeps on standard input");
    }
    std::string text;
    if (!platform::readWhole(stdin, text)) {
        throw harness::Failure("cannot read the sweeps from standard input");
    }
    const types::Json sweeps = report::parseJson(text, "standard input");
    std::string analysis;
    try {
        analysis = types::analyze(sweeps).dump(2);
    } catch (const std::runtime_error& error) {
        throw harness::Failure(std::string("cannot analyze the sweeps: ") + error.what());
    }
    std::puts(analysis.c_str());
    return 0;
}

std::string usage() {
    return "usage: sortbench-types [Google Benchmark flags]\n"
           "       sortbench-types --report=OUTDIR [--budget=SECONDS] [--max-sweeps=N] "
           "[--sweeps=N]\n"
           "                       [--command=TEXT] [flags]\n"
           "       sortbench-types --report=OUTDIR --from=TYPES.json\n"
           "       sortbench-types --analyze < SWEEPS.json\n"
           "\n"
           "What a comparison and a move cost: every sort of the table as its generic "
           "template,\n"
           "std::sort and std::stable_sort on six element types, from int32 to 256-byte "
           "records\n"
           "and strings, each benchmark named <sort>/<type>/<n> (docs/types.md).\n"
           "\n"
           "Alone, it runs one sweep, every benchmark timed once for " +
           std::string(TIME_PER_SIZE) +
           " s, and writes Google\n"
           "Benchmark's table (--benchmark_out=FILE writes its JSON too): about 12 s on a\n"
           "15-core AMD EPYC.\n"
           "\n"
           "  --report=OUTDIR      run the study in sweeps and write the report folder OUTDIR,\n"
           "                       put in place whole once it is done: types.json (the sweeps\n"
           "                       and their analysis), types.md, grid.png, and the grid's\n"
           "                       gnuplot script and data\n" +
           harness::sweepFlagsUsage() +
           "  --sweeps=N           run that many sweeps, whatever they cost, from 1 to " +
           std::to_string(harness::MOST_SWEEPS) +
           "\n"
           "  --command=TEXT       the command that the report names as the one that made it\n"
           "                       (by default, this program's own command line)\n"
           "  --from=FILE          write the report from the sweeps of an earlier types.json,\n"
           "                       analysed anew; times nothing\n"
           "  --analyze            read merged sweeps on standard input and write their\n"
           "                       analysis as JSON on standard output; times nothing\n" +
           harness::sweepChildUsage();
}

int typesMain(const std::vector<std::string>& given, const char* argv0) {
    const std::vector<std::string> arguments = harness::asSweepChild(given);
    for (const std::string& argument : arguments) {
        if (argument == "--analyze") {
            return analyze(arguments);
        }
    }
    if (std::optional<types::ReportOptions> report = types::reportOptions(arguments, argv0)) {
        report->sweeps.self = platform::ownExecutable(argv0);
        report->sweeps.defaults = DEFAULT_FLAGS;
        types::writeReport(*report);
        return 0;
    }
    static const std::vector<Sort> ALL_SORTS = sorts();
    static const std::vector<Type> ALL_TYPES = elementTypes();
    std::vector<std::string> sortNames;
    for (const Sort& sort : ALL_SORTS) {
        sortNames.push_back(sort.name);
    }
    std::vector<std::string> typeNames;
    for (const Type& type : ALL_TYPES) {
        typeNames.emplace_back(type.name);
    }
    std::vector<std::string> small;
    for (const std::int32_t n : SMALL_SIZES) {
        small.push_back(std::to_string(n));
    }
    // The study's vocabulary, in its order, for the tools that read the results.
    benchmark::AddCustomContext("sorts", harness::commaList(sortNames));
    benchmark::AddCustomContext("types", harness::commaList(typeNames));
    benchmark::AddCustomContext("small_sizes", harness::commaList(small));
    benchmark::AddCustomContext("common_n", std::to_string(COMMON_N));
    benchmark::AddCustomContext("crossing_sorts", harness::commaList(CROSSING_SORTS));
    benchmark::AddCustomContext("baseline_sort", std::string(BASELINE_SORT));
    for (const Type& type : ALL_TYPES) {
        for (const Sort& sort : ALL_SORTS) {
            for (const std::int32_t n : sizesOf(sort)) {
                const std::string name = sort.name + "/" + type.name + "/" + std::to_string(n);
                benchmark::RegisterBenchmark(name.c_str(), [&type, &sort,
                                                            n](benchmark::State& state) {
                    type.time(state, sort, n);
                })->Unit(benchmark::kMicrosecond);
            }
        }
    }
    harness::runBenchmarks(DEFAULT_FLAGS, arguments);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::string USAGE = usage();
    return harness::runDoor({PROGRAM, USAGE.c_str(), harness::benchmarkHelp}, argc, argv,
                            [&](const std::vector<std::string>& arguments) {
                                return typesMain(arguments, argc > 0 ? argv[0] : PROGRAM);
                            });
}
