// sortbench-scaling: how each sort's time grows with n, on the shapes of sorts/shapes.h, next to
// std::sort. Benchmarks are named <algorithm>/<shape>/<n>; every Google Benchmark flag
// applies (--benchmark_filter, --benchmark_min_time, --benchmark_out, ...), and the
// program's own, which USAGE lists: --comparisons=false leaves out the comparisons counter,
// which costs counted sorts of the inputs each size timed (and the counting_seconds
// counter, what they cost), and --size_order=descending times each series' sizes from the
// largest down. Alone, --fit runs no benchmark: it reads such a result, of one sweep or of
// many merged, on standard input and writes its fit on standard output (scaling/fit.h);
// --compare A B fits two such results and sets them side by side (scaling/compare.h).
// --report=OUTDIR [--budget=S] [--max-sweeps=N] runs the study in sweeps, each a run of this
// program with the other flags, and writes the report folder (scaling/sweeps.h).
// --input=FILE times every sort on the one input in FILE instead (harness/input_file.h), such
// as the worst input that sortbench-own found for a sort of its user's: benchmarks
// <algorithm>/file/<n>, one size each, with their comparisons.
//
// One run of the program is one sweep: the benchmarks run in registration order, series
// after series (one algorithm on one shape), each series' sizes one after another, each
// size for a short time. The sizes of a series are thus timed within a second or two of
// each other, so a slow phase of the machine, which lasts seconds to minutes, touches all
// of them alike and leaves the series' slope alone. A drift within a sweep still bends its
// slope, one way when the sizes run up and the other way when they run down, so the report
// alternates the two orders from sweep to sweep, and runs sweeps until the slopes agree.
//
// Each iteration sorts a fresh input drawn from a pool of different inputs per (shape, n),
// shared by every algorithm, so neither a sorted array nor a branch history learnt on one
// array is reused. Inputs are copied in batches while the timer is paused, so the cost of
// pausing is spread over many sorts at small n. The adversary shape is each algorithm's own:
// its pool holds the inputs that the adversary makes of the algorithm at n, by its rule and
// by its coin (instrumentation/adversary_key.h), made before the size is timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "algorithms/sorts.h"
#include "benchmark/data_set.h"
#include "harness/batched_run.h"
#include "harness/benchmark_runner.h"
#include "harness/door.h"
#include "harness/input_file.h"
#include "harness/inputs.h"
#include "instrumentation/adversary_key.h"
#include "platform/input.h"
#include "platform/process.h"
#include "reporting/json.h"
#include "scaling/compare.h"
#include "scaling/fit.h"
#include "scaling/sweeps.h"
#include "sorts/sort_table.h"
#include "stats/planning.h"

namespace {

// Sizes below the fit's FIT_FROM are only plotted; two of them show where the leading term
// takes over.
constexpr std::int32_t SMALLEST_N = 1024;
constexpr std::int32_t LARGEST_N = N_2_20;
static_assert(SMALLEST_N * 4 == scaling::FIT_FROM);

constexpr const char* PROGRAM = "sortbench-scaling";
constexpr std::string_view FIT_FLAG = "--fit";
constexpr std::string_view COMPARE_FLAG = "--compare";

// One sweep: each size timed once, for this long (seconds of sorting, not counting the
// copies while the timer is paused), in registration order.
constexpr std::string_view TIME_PER_SIZE = "0.015";
const std::vector<std::string> DEFAULT_FLAGS = {"--benchmark_min_time=" +
                                                std::string(TIME_PER_SIZE)};

constexpr std::string_view COMPARISONS_FLAG = "--comparisons=";
constexpr std::string_view SIZE_ORDER_FLAG = "--size_order=";
constexpr std::string_view ASCENDING = "ascending";
constexpr std::string_view DESCENDING = "descending";
constexpr std::string_view MIN_TIME_FLAG = "--benchmark_min_time=";
constexpr std::string_view REPORT_FLAG = "--report=";
constexpr std::string_view MAX_SWEEPS_FLAG = "--max-sweeps=";
constexpr std::string_view INPUT_FLAG = "--input=";
// The shape of the benchmarks that time the input of --input=FILE.
constexpr std::string_view FILE_SHAPE = "file";

struct Algorithm {
    std::string name;
    SortEntry sort;
    CountedSortEntry sortCounted;
    AdversarySortEntry sortAdversary;
    // The series on each drawn shape, in ALL_SHAPES order, and on the adversary's input.
    std::array<ScalingSeries, SHAPE_COUNT> series;
    ScalingSeries adversarySeries;
};

// std::sort, the yardstick of the study: n log n on every shape.
constexpr ScalingSeries STD_SORT_SERIES = {N_2_20, ORDER_N_LOG_N};

// The sorts of the table, named in lower case, and std::sort to compare them with.
std::vector<Algorithm> algorithms() {
    std::vector<Algorithm> all;
    for (const SortRow& row : SORT_TABLE) {
        all.push_back(
            {stemOf(row), row.tuned, row.counted, row.adversary, row.scaling, row.adversarySeries});
    }
    std::array<ScalingSeries, SHAPE_COUNT> stdSortSeries{};
    stdSortSeries.fill(STD_SORT_SERIES);
    all.push_back({"std_sort", [](std::int32_t* a, std::int32_t n) { std::sort(a, a + n); },
                   [](CountedKey* a, std::int32_t n) { std::sort(a, a + n); },
                   [](AdversaryKey* a, std::int32_t n) { std::sort(a, a + n); }, stdSortSeries,
                   STD_SORT_SERIES});
    return all;
}

// The input of --input=FILE, once read.
std::vector<std::int32_t> fileInput;

// The comparisons that the distinct inputs of an adversary's pool may cost to make, at the
// least one input: about 16 ms of the adversary. A sort that makes so few comparisons
// that the processor could learn their outcomes on one input, over many sorts of it,
// meets as many different inputs as that pays for (one per seed of the adversary's coin);
// a sort that makes more meets fewer, since a branch history of millions of outcomes is not
// learnt.
constexpr std::int64_t ADVERSARY_POOL_COMPARISONS = std::int64_t{1} << 23;

// count inputs of the algorithm's adversary at n: one per seed from 0 (the rule without a
// coin) while they cost at most ADVERSARY_POOL_COMPARISONS, then those again in turn.
InputPool adversaryPool(const Algorithm& algorithm, std::int32_t n, std::int32_t count) {
    std::vector<std::vector<std::int32_t>> distinct;
    std::int64_t comparisons = 0;
    for (std::int32_t k = 0; k < count && (k == 0 || comparisons < ADVERSARY_POOL_COMPARISONS);
         ++k) {
        AdversaryRun run =
            runAdversary(algorithm.sortAdversary, n, false, static_cast<std::uint32_t>(k));
        comparisons += run.comparisons;
        distinct.push_back(std::move(run.input));
    }
    InputPool pool;
    pool.n = n;
    pool.count = count;
    pool.values.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        const std::vector<std::int32_t>& input =
            distinct[static_cast<std::size_t>(k) % distinct.size()];
        pool.values.insert(pool.values.end(), input.begin(), input.end());
    }
    return pool;
}

// A pool of count copies of one input.
InputPool copiesOf(const std::vector<std::int32_t>& input, std::int32_t count) {
    InputPool pool;
    pool.n = static_cast<std::int32_t>(input.size());
    pool.count = count;
    pool.values.reserve(input.size() * static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        pool.values.insert(pool.values.end(), input.begin(), input.end());
    }
    return pool;
}

// The pool of the (shape, n) being run: a drawn shape's, shared by every algorithm; the
// adversary's, the algorithm's own inputs, made by driving its template; or the file's.
// Benchmarks are registered shape by shape, and the adversary's algorithm by algorithm, so
// the pools of one shape (or of one algorithm's adversary), every size of it, serve all its
// series and are built once.
const InputPool& poolFor(const Algorithm& algorithm, std::string_view shape, std::int32_t n) {
    static std::string cachedFor;
    static std::map<std::int32_t, InputPool> cached;
    const std::string poolsFor =
        shape == ADVERSARY_SHAPE ? algorithm.name + "/" + std::string(shape) : std::string(shape);
    if (cachedFor != poolsFor) {
        cached.clear();  // frees the previous shape's pools before the next are built
        cachedFor = poolsFor;
    }
    auto found = cached.find(n);
    if (found == cached.end()) {
        InputPool pool;
        if (shape == ADVERSARY_SHAPE) {
            pool = adversaryPool(algorithm, n, poolInputs(n));
        } else if (shape == FILE_SHAPE) {
            pool = copiesOf(fileInput, poolInputs(n));
        } else {
            pool = makePool(*shapeNamed(shape), n, poolInputs(n));
        }
        found = cached.emplace(n, std::move(pool)).first;
    }
    return found->second;
}

// Comparisons made by one sort of the pool's input k, counted once, untimed, by the
// counting instantiation of the same sort.
double comparisonsFor(const Algorithm& algorithm, std::string_view shape, const InputPool& pool,
                      std::int32_t k) {
    static std::map<std::tuple<std::string, std::string, std::int32_t, std::int32_t>, double>
        counted;
    const auto key = std::make_tuple(algorithm.name, std::string(shape), pool.n, k);
    if (const auto found = counted.find(key); found != counted.end()) {
        return found->second;
    }
    std::int64_t comparisons = 0;
    std::vector<CountedKey> elements;
    elements.reserve(static_cast<std::size_t>(pool.n));
    for (std::int32_t i = 0; i < pool.n; ++i) {
        elements.push_back({pool.input(k)[i], i, &comparisons});
    }
    algorithm.sortCounted(elements.data(), pool.n);
    return counted[key] = static_cast<double>(comparisons);
}

bool countComparisons = true;

void timeSorts(benchmark::State& state, const Algorithm& algorithm, std::string_view shape,
               const char* order, std::int32_t n) {
    // The series' textbook order of growth travels with each of its runs.
    if (order != nullptr) {
        state.SetLabel(order);
    }
    const InputPool& pool = poolFor(algorithm, shape, n);
    const std::int32_t batch = batchInputs(n);
    const auto size = static_cast<std::size_t>(n);
    std::vector<std::int32_t> work(size * static_cast<std::size_t>(batch));

    const BatchedRun run = runBatched(
        state, work, n, batch, pool.count,
        [&](std::int32_t k, std::int32_t* dest) {
            std::copy(pool.input(k), pool.input(k) + n, dest);
        },
        [&](std::int32_t* a) { algorithm.sort(a, n); });

    if (run.lastSorted >= 0) {
        const std::int32_t* input = pool.input(run.lastSorted);
        std::vector<std::int32_t> expected(input, input + n);
        std::sort(expected.begin(), expected.end());
        if (!std::equal(expected.begin(), expected.end(), work.data() + run.lastOffset)) {
            state.SkipWithError("the output differs from std::sort");
            return;
        }
    }
    if (countComparisons && state.iterations() > 0) {
        const auto started = std::chrono::steady_clock::now();
        state.counters["comparisons"] = timedMeanComparisons(
            pool.count, static_cast<std::int64_t>(state.iterations()),
            [&](std::int32_t k) { return comparisonsFor(algorithm, shape, pool, k); });
        // What the counting cost, untimed: the sweep that counts takes that much longer than
        // the others, which the report plans from its time without it.
        state.counters[std::string(scaling::COUNTING_SECONDS)] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
}

// The sizes of a shape's series, in increasing order; the adversary's are a drawn shape's.
std::vector<std::int32_t> sizesFor(std::optional<Shape> shape) {
    std::vector<std::int32_t> sizes;
    const std::int32_t largest = shape ? std::min(LARGEST_N, shapeLargestN(*shape)) : LARGEST_N;
    for (std::int32_t n = SMALLEST_N; n <= largest; n *= 2) {
        sizes.push_back(n);
    }
    if (shape == Shape::random15bit) {
        // The fixed data set itself, between 2^14 and 2^15.
        sizes.insert(std::upper_bound(sizes.begin(), sizes.end(), DATA_SIZE), DATA_SIZE);
    }
    return sizes;
}

// The fit of the result on standard input, written whole to standard output once it is
// made; any failure is one line and nothing on standard output.
int writeFit() {
    std::string text;
    if (!platform::readWhole(stdin, text)) {
        throw harness::Failure("cannot read the result from standard input");
    }
    std::string fitted;
    try {
        fitted = scaling::fit(report::parseJson(text, "the result on standard input")).dump(2);
    } catch (const scaling::FitError& error) {
        throw harness::Failure(error.what());
    }
    std::puts(fitted.c_str());
    return 0;
}

// The comparison of two results, each a file: the table written whole to standard output,
// the summary to standard error; any failure is one line that names the file, and nothing
// on standard output.
int writeComparison(const std::string& aPath, const std::string& bPath) {
    const scaling::Json a = report::readJsonFile(aPath);
    const scaling::Json b = report::readJsonFile(bPath);
    std::ostringstream table;
    std::ostringstream summary;
    try {
        scaling::compareResults(a, aPath, b, bPath, table, summary);
    } catch (const scaling::FitError& error) {
        throw harness::Failure(error.what());
    }
    std::fputs(table.str().c_str(), stdout);
    std::fputs(summary.str().c_str(), stderr);
    return 0;
}

std::string usage() {
    return "usage: sortbench-scaling [--comparisons=false] [--size_order=ascending|descending]\n"
           "                         [Google Benchmark flags]\n"
           "       sortbench-scaling --report=OUTDIR [--budget=SECONDS] [--max-sweeps=N] "
           "[flags]\n"
           "       sortbench-scaling --fit < RESULT.json\n"
           "       sortbench-scaling --compare A.json B.json\n"
           "       sortbench-scaling --input=FILE [Google Benchmark flags]\n"
           "\n"
           "How each sort's time grows with n: every sort of the table, and std::sort, on " +
           std::to_string(SHAPE_COUNT) + "\nshapes of input, and on its own adversary's input " +
           "(docs/adversary.md), at sizes that\ndouble from " + std::to_string(SMALLEST_N) +
           ", each benchmark named <algorithm>/<shape>/<n> (docs/scaling.md).\n"
           "\n"
           "Alone, it runs one sweep, every size timed once for " +
           std::string(TIME_PER_SIZE) +
           " s, and writes Google\n"
           "Benchmark's table (--benchmark_out=FILE writes its JSON too): about 45 s on a\n"
           "15-core AMD EPYC, a third of it counting comparisons.\n"
           "\n"
           "  --comparisons=false  leave out the comparisons counter, and the sorts it counts\n"
           "  --input=FILE         time every sort on the one input of FILE instead (such as\n"
           "                       the worst input sortbench-own found), with its comparisons\n"
           "  --size_order=ascending|descending\n"
           "                       time each series' sizes from the smallest up (the default)\n"
           "                       or from the largest down\n"
           "  --report=OUTDIR      run the study in sweeps and write the report folder OUTDIR,\n"
           "                       put in place whole once it is done: scaling.json (the "
           "sweeps\n"
           "                       and their fit), exponents.md, grid.png and a plot of each\n"
           "                       shape, with the pictures' gnuplot scripts and data\n" +
           harness::sweepFlagsUsage() +
           "  --fit                read a result (one sweep's JSON, or a report's "
           "scaling.json)\n"
           "                       on standard input and write each series' exponent, with "
           "its\n"
           "                       interval, as JSON on standard output; times nothing\n"
           "  --compare A.json B.json\n"
           "                       fit two results and set their exponents side by side: the\n"
           "                       table on standard output, the series that differ on\n"
           "                       standard error; times nothing\n" +
           harness::sweepChildUsage();
}

// The report's flags, with every other argument a flag for its sweeps.
void writeReport(const std::vector<std::string>& arguments, const char* argv0) {
    harness::SweepOptions options;
    options.defaults = DEFAULT_FLAGS;
    bool report = false;
    std::string limit;  // a flag of the report's own
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (harness::flagValue(REPORT_FLAG, argument, value)) {
            if (value.empty() || report) {
                throw harness::UsageError(
                    "--report takes the report's folder, once: "
                    "--report=OUTDIR");
            }
            options.outdir = std::string(value);
            report = true;
        } else if (harness::flagValue(harness::BUDGET_FLAG, argument, value)) {
            options.budget = harness::budgetSeconds("--budget", value);
            limit = argument;
        } else if (harness::flagValue(MAX_SWEEPS_FLAG, argument, value)) {
            options.maxSweeps = static_cast<std::size_t>(
                harness::wholeNumber("--max-sweeps", value, 1, harness::MOST_SWEEPS));
            limit = argument;
        } else if (harness::flagValue(INPUT_FLAG, argument, value)) {
            throw harness::UsageError(argument +
                                      " times one input, which makes no report: run it "
                                      "without --report");
        } else {
            options.flags.push_back(argument);
        }
    }
    if (!report) {
        throw harness::UsageError(limit + " applies to a report alone (--report=OUTDIR)");
    }
    options.self = platform::ownExecutable(argv0);
    scaling::runReport(options);
}

int scalingMain(const std::vector<std::string>& given, const char* argv0) {
    const std::vector<std::string> arguments = harness::asSweepChild(given);
    // The comparison reads two fits, and runs nothing.
    if (!arguments.empty() && arguments[0] == COMPARE_FLAG) {
        if (arguments.size() != 3) {
            throw harness::UsageError(
                "--compare takes two results' files: --compare A.json "
                "B.json");
        }
        return writeComparison(arguments[1], arguments[2]);
    }
    bool report = false;
    for (const std::string& argument : arguments) {
        // The fit reads a result, and runs nothing: Google Benchmark never sees its input.
        if (argument == FIT_FLAG) {
            if (arguments.size() != 1) {
                throw harness::UsageError(
                    "--fit takes no other argument: it reads the result on standard input");
            }
            return writeFit();
        }
        if (argument == COMPARE_FLAG) {
            throw harness::UsageError("--compare comes first: --compare A.json B.json");
        }
        report = report || argument.starts_with(REPORT_FLAG) ||
                 argument.starts_with(harness::BUDGET_FLAG) ||
                 argument.starts_with(MAX_SWEEPS_FLAG);
    }
    // The report runs this program again for each sweep, and writes the folder.
    if (report) {
        writeReport(arguments, argv0);
        return 0;
    }
    // The program's own flags come out before Google Benchmark reads the rest.
    std::vector<std::string> flags;
    std::string timePerSize(TIME_PER_SIZE);
    std::string sizeOrder(ASCENDING);
    std::optional<std::string> inputFile;
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (harness::flagValue(INPUT_FLAG, argument, value)) {
            inputFile = std::string(value);
            continue;
        }
        if (harness::flagValue(COMPARISONS_FLAG, argument, value)) {
            if (value != "true" && value != "false") {
                throw harness::UsageError("--comparisons takes true or false (got '" +
                                          std::string(value) + "')");
            }
            countComparisons = value == "true";
            continue;
        }
        if (harness::flagValue(SIZE_ORDER_FLAG, argument, value)) {
            if (value != ASCENDING && value != DESCENDING) {
                throw harness::UsageError("--size_order takes ascending or descending (got '" +
                                          std::string(value) + "')");
            }
            sizeOrder = std::string(value);
            continue;
        }
        if (harness::flagValue(MIN_TIME_FLAG, argument, value)) {
            timePerSize = std::string(value);
        }
        flags.push_back(argument);
    }
    if (inputFile) {
        try {
            fileInput = readInputFile(*inputFile);
        } catch (const InputFileError& error) {
            throw harness::Failure(error.what());
        }
        if (fileInput.empty()) {
            throw harness::Failure(*inputFile + ": the file holds no input");
        }
    }

    static const std::vector<Algorithm> ALL_ALGORITHMS = algorithms();
    // Every shape of the study, by name, with its order of growth for each algorithm and its
    // sizes: the drawn shapes, then the adversary's; or the file's input alone.
    struct StudyShape {
        std::string_view name;
        std::function<const char*(const Algorithm&)> order;
        std::function<std::int32_t(const Algorithm&)> largestN;
        std::vector<std::int32_t> sizes;
    };
    std::vector<StudyShape> shapes;
    if (inputFile) {
        // One size, which has no order of growth to hold it to.
        shapes.push_back({FILE_SHAPE,
                          [](const Algorithm&) { return nullptr; },
                          [](const Algorithm&) { return INT32_MAX; },
                          {static_cast<std::int32_t>(fileInput.size())}});
    } else {
        for (const Shape shape : ALL_SHAPES) {
            const std::size_t index = shapeIndex(shape);
            shapes.push_back(
                {shapeName(shape),
                 [index](const Algorithm& algorithm) { return algorithm.series[index].order; },
                 [index](const Algorithm& algorithm) { return algorithm.series[index].largestN; },
                 sizesFor(shape)});
        }
        shapes.push_back(
            {ADVERSARY_SHAPE,
             [](const Algorithm& algorithm) { return algorithm.adversarySeries.order; },
             [](const Algorithm& algorithm) { return algorithm.adversarySeries.largestN; },
             sizesFor(std::nullopt)});
    }
    std::vector<std::string> algorithmNames;
    for (const Algorithm& algorithm : ALL_ALGORITHMS) {
        algorithmNames.push_back(algorithm.name);
    }
    std::vector<std::string_view> shapeNames;
    for (const StudyShape& shape : shapes) {
        shapeNames.push_back(shape.name);
    }
    // The study's vocabulary, in its order, for the tools that read the results, and the
    // time each size was sorted for.
    benchmark::AddCustomContext("algorithms", harness::commaList(algorithmNames));
    benchmark::AddCustomContext("shapes", harness::commaList(shapeNames));
    benchmark::AddCustomContext("time_per_size", timePerSize);
    benchmark::AddCustomContext("size_order", sizeOrder);
    benchmark::AddCustomContext("bubble_kernel", bubbleKernel());
    if (inputFile) {
        benchmark::AddCustomContext("input_file", *inputFile);
    } else {
        // The report sets the comparisons of each sort's own adversary beside random input's.
        benchmark::AddCustomContext("compared_shapes", std::string(ADVERSARY_SHAPE) + "," +
                                                           std::string(shapeName(Shape::random)));
    }
    prepareSorts();
    // Series after series, each one's sizes in the order asked for.
    for (StudyShape& shape : shapes) {
        if (sizeOrder == DESCENDING) {
            std::reverse(shape.sizes.begin(), shape.sizes.end());
        }
        for (const Algorithm& algorithm : ALL_ALGORITHMS) {
            for (const std::int32_t n : shape.sizes) {
                if (n > shape.largestN(algorithm)) {
                    continue;
                }
                const std::string name =
                    algorithm.name + "/" + std::string(shape.name) + "/" + std::to_string(n);
                benchmark::RegisterBenchmark(name.c_str(), timeSorts, algorithm, shape.name,
                                             shape.order(algorithm), n)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    harness::runBenchmarks(DEFAULT_FLAGS, flags);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::string USAGE = usage();
    return harness::runDoor({PROGRAM, USAGE.c_str(), harness::benchmarkHelp}, argc, argv,
                            [&](const std::vector<std::string>& arguments) {
                                return scalingMain(arguments, argc > 0 ? argv[0] : PROGRAM);
                            });
}
