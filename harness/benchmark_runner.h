#pragma once

// Runs the Google Benchmark benchmarks that a program has registered, under the program's
// door (harness/door.h): every failure is one line and a status that says so.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

using Runs = std::vector<benchmark::BenchmarkReporter::Run>;

// The names joined with commas, as the lists in a result's context are written.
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

// One benchmark's results as the library reports them: its repetitions, then the
// aggregates over them (none where it has a single repetition).
struct BenchmarkResults {
    Runs repetitions;
    Runs aggregates;
};

// The results of a program whose runs are not its results, to report in their place: the
// bench's runs are blocks of processes, and its results each form's time per round.
struct Results {
    // Every benchmark's results, asked for once every benchmark has run and succeeded.
    std::function<std::vector<BenchmarkResults>()> benchmarks;
    // The results' JSON document (the library's text) with the program's own entries
    // added; unset, the library's text as it is.
    std::function<std::string(const std::string&)> json;
};

// Runs the benchmarks with the defaults' flags first and the arguments after them, so that
// the user's flags win, and records the processor and the compiler in the results' context
// (cpu_model, compiler_version). Reports as Google Benchmark does (console, JSON or CSV),
// but writes --benchmark_out aside and puts it in place only once every benchmark has
// succeeded (report::AsideFile), so that a failed or interrupted run leaves an earlier file
// whole. When the display format is the console, at least one benchmark ran and every one
// succeeded, calls summary with every run reported, for lines of its own after the table;
// listing the benchmarks calls it not.
// Given results, the runs are shown and written nowhere: once every benchmark has run and
// succeeded, the results are reported in their place, as the library reports runs (the
// context, then each benchmark's repetitions and aggregates, the aggregates alone where
// --benchmark_display_aggregates_only or --benchmark_report_aggregates_only asks for
// them), on standard output in --benchmark_format and into --benchmark_out in
// --benchmark_out_format; results.json amends every JSON document of them.
// Throws a UsageError for a flag the library refuses, its complaint folded into one line,
// for --benchmark_repetitions below 1, and for a --benchmark_out_format other than json,
// console or csv; a Failure where no benchmark matches the filter, where a benchmark
// failed, or where --benchmark_out cannot be written.
void runBenchmarks(const std::vector<std::string>& defaults,
                   const std::vector<std::string>& arguments,
                   const std::function<void(const Runs&)>& summary = {},
                   const Results& results = {});

// Prints the library's flags, for the door's help (harness/door.h).
void benchmarkHelp();

}  // namespace harness
