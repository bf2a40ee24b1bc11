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

// Runs the benchmarks with the defaults' flags first and the arguments after them, so that
// the user's flags win, and records the processor and the compiler in the results' context
// (cpu_model, compiler_version). Reports as Google Benchmark does (console, JSON or CSV),
// but writes --benchmark_out aside and puts it in place only once every benchmark has
// succeeded (report::AsideFile), so that a failed or interrupted run leaves an earlier file
// whole. When the display format is the console, at least one benchmark ran and every one
// succeeded, calls summary with every run reported, for lines of its own after the table;
// listing the benchmarks calls it not.
// Throws a UsageError for a flag the library refuses, its complaint folded into one line,
// and for --benchmark_repetitions below 1; a Failure where no benchmark matches the
// filter, where a benchmark failed, or where --benchmark_out cannot be written.
void runBenchmarks(const std::vector<std::string>& defaults,
                   const std::vector<std::string>& arguments,
                   const std::function<void(const Runs&)>& summary = {});

// Prints the library's flags, for the door's help (harness/door.h).
void benchmarkHelp();

}  // namespace harness
