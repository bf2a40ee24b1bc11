#pragma once

// Runs the Google Benchmark benchmarks that a program has registered, and fails loudly:
// the exit status is 0 only when at least one benchmark ran and none of them failed.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

using Runs = std::vector<benchmark::BenchmarkReporter::Run>;

// The aggregate of that name ("median", "lo", "hi", ...) of a counter over the repetitions
// of the benchmark registered under that name (whatever the library appends to it, such
// as "/manual_time"), or NaN when runs hold no such figure.
double aggregateCounter(const Runs& runs, const std::string& name, const std::string& aggregate,
                        const std::string& counter);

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

// Records the processor and the compiler in the results' context, as cpu_model and
// compiler_version. The defaults come first and the command line after them, so the
// user's flags win.
// Reports as Google Benchmark does (console, JSON or CSV, and --benchmark_out). When the
// display format is the console, at least one benchmark ran and every one succeeded, calls
// summary with every run reported, for lines of its own after the table; listing the
// benchmarks calls it not. Returns the exit status; on
// failure, one line on stderr names the program and the cause.
int runBenchmarks(const char* program, int argc, char** argv,
                  const std::vector<std::string>& defaults,
                  const std::function<void(const Runs&)>& summary = {});

}  // namespace bench
