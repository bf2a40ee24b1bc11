// sortbench-bench: times every sort on the benchmark's data set in each of its forms (as
// tuned in algorithms/, and as the plain textbook loop compiled at -O2 and at the build
// type's own flags), as the compiler matrix does under many compilers, but under the
// compiler that built it. Its rounds and blocks: bench/blocks.h; its figures:
// bench/figures.h; the results it reports in Google Benchmark's format: bench/results.h.
// Every Google Benchmark flag applies and overrides the defaults below.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/sorts.h"
#include "bench/blocks.h"
#include "bench/figures.h"
#include "bench/results.h"
#include "bench/summary.h"
#include "benchmark/data_set.h"
#include "harness/benchmark_runner.h"
#include "harness/door.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "sorts/sort_table.h"
#ifdef SORTBENCH_BENCH_FIGURES_JSON
#include "bench/figures_json.h"
#endif

namespace {

constexpr const char* PROGRAM = "sortbench-bench";

// --seconds=SECONDS, the budget's older name.
constexpr std::string_view SECONDS_FLAG = "--seconds=";

// Nine blocks of processes of each sort: nine replicates are the fewest whose median's
// interval leaves out both extremes at 90 %, and reach the 95 % of a family of two and
// the 98 % of a ranking of five.
constexpr std::size_t DEFAULT_BLOCKS = 9;
constexpr std::string_view REPETITIONS_FLAG = "--benchmark_repetitions=";
const std::vector<std::string> DEFAULT_FLAGS = {
    "--benchmark_enable_random_interleaving=true",
    std::string(REPETITIONS_FLAG) + std::to_string(DEFAULT_BLOCKS),
    "--benchmark_display_aggregates_only=true"};

std::string usage() {
    const std::string budget = std::to_string(harness::BENCH_BUDGET_SECONDS);
    const std::string fewest =
        std::to_string(bench::fewestBlocks(bench::sortForms(), SORT_TABLE.size()));
    return "usage: sortbench-bench [--budget=SECONDS] [Google Benchmark flags]\n"
           "\n"
           "Times the five sorts on the data set (" +
           std::to_string(DATA_SIZE) +
           " keys), tuned and as the plain loop\n"
           "at -O2 and at the Release flags, each round in a process of its own, in blocks\n"
           "of one sort, interleaved. Its summary answers first: the sorts ranked by tuned\n"
           "time, the fastest named, the others as ratios to it; then tuned against plain.\n"
           "\n"
           "Writes Google Benchmark's table and that summary on standard output, and what it\n"
           "is doing on standard error. --benchmark_out=FILE writes Google Benchmark's JSON:\n"
           "a benchmark per sort and form (\"Quick/tuned\", in us), each block a repetition,\n"
           "and the summary's figures under \"figures\"; FILE is replaced once the run ends.\n"
           "\n"
           "Takes up to its budget, " +
           budget +
           " s by default; longer where a round of a sort costs\n"
           "more than a block's share of it, as it says before its first block.\n"
           "\n"
           "  --budget=SECONDS           the run's seconds, 1 to " +
           std::to_string(harness::MAX_BUDGET_SECONDS) + " (default " + budget +
           ")\n"
           "  --seconds=SECONDS          the same as --budget\n"
           "  --benchmark_filter=REGEX   the sorts to time, as '^(Quick|Shell)/'\n"
           "  --benchmark_repetitions=N  blocks a sort, default " +
           std::to_string(DEFAULT_BLOCKS) + " (" + fewest + " give every interval)\n";
}

// The blocks of each sort: the repetitions, as the flags give them, the user's after the
// defaults. A value the runner refuses is refused before anything runs.
std::size_t blocksOf(const std::vector<std::string>& passed) {
    std::size_t blocks = DEFAULT_BLOCKS;
    for (const std::string& argument : passed) {
        std::string_view value;
        if (harness::flagValue(REPETITIONS_FLAG, argument, value)) {
            blocks = std::strtoull(std::string(value).c_str(), nullptr, 10);
        }
    }
    return std::max<std::size_t>(blocks, 1);
}

int benchMain(const std::vector<std::string>& arguments, const char* argv0) {
    // This program's own flags, apart from Google Benchmark's.
    std::vector<std::string> passed;
    std::optional<std::string> child;
    std::uint64_t seed = 0;
    double budget = static_cast<double>(harness::BENCH_BUDGET_SECONDS);
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (harness::flagValue(bench::CHILD_FLAG, argument, value)) {
            child = value;
        } else if (harness::flagValue(bench::SEED_FLAG, argument, value)) {
            seed = std::strtoull(std::string(value).c_str(), nullptr, 10);
        } else if (harness::flagValue(harness::BUDGET_FLAG, argument, value)) {
            budget = static_cast<double>(harness::budgetSeconds("--budget", value));
        } else if (harness::flagValue(SECONDS_FLAG, argument, value)) {
            budget = static_cast<double>(harness::budgetSeconds("--seconds", value));
        } else {
            passed.push_back(argument);
        }
    }
    if (child) {
        platform::defaultInterrupts();
        return bench::runChild(*child, seed);
    }

    bench::BlockRun run(platform::ownExecutable(argv0), budget, blocksOf(passed));
    run.registerBenchmarks();
    // The sorts, in the table's order, and the forms, for the tools that read the results.
    std::vector<std::string_view> labels;
    for (const SortRow& row : SORT_TABLE) {
        labels.emplace_back(row.label);
    }
    benchmark::AddCustomContext("sorts", harness::commaList(labels));
    benchmark::AddCustomContext("forms", harness::commaList(bench::sortForms().names));
    benchmark::AddCustomContext("bubble_kernel", bubbleKernel());
    benchmark::AddCustomContext("budget_seconds", std::to_string(static_cast<long long>(budget)));

    // The figures, made once every block has run.
    bench::Figures figures;
    double othersShare = -1.0;
    harness::Results results;
    results.benchmarks = [&] {
        figures = bench::figuresOf(bench::sortForms(), run.rounds());
        othersShare = run.othersShare();
        return bench::resultsOf(figures);
    };
#ifdef SORTBENCH_BENCH_FIGURES_JSON
    results.json = [&](const std::string& json) {
        return bench::withFigures(json, figures, othersShare);
    };
#else
    benchmark::AddCustomContext("figures",
                                "left out: this build was configured without nlohmann-json3-dev");
#endif
    harness::runBenchmarks(
        DEFAULT_FLAGS, passed,
        [&](const harness::Runs&) {
            std::fputs(bench::summaryText(figures, othersShare).c_str(), stdout);
        },
        results);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static const std::string help = usage();
    return harness::runDoor(
        {PROGRAM, help.c_str(), harness::benchmarkHelp}, argc, argv,
        [&](const std::vector<std::string>& arguments) { return benchMain(arguments, argv[0]); });
}
