#pragma once

// Runs the Google Benchmark benchmarks that a program has registered, and fails loudly:
// the exit status is 0 only when at least one benchmark ran and none of them failed.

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

// Runs the benchmarks with the defaults' flags first and the command line's after them, so
// that the user's flags win, and records the processor and the compiler in the results'
// context (cpu_model, compiler_version). Reports as Google Benchmark does (console, JSON
// or CSV, and --benchmark_out). When the display format is the console, at least one
// benchmark ran and every one succeeded, calls summary with every run reported, for lines
// of its own after the table; listing the benchmarks calls it not. Returns the exit
// status; on failure, one line on stderr names the program and the cause.
int runBenchmarks(const char* program, int argc, char** argv,
                  const std::vector<std::string>& defaults,
                  const std::function<void(const Runs&)>& summary = {});

}  // namespace harness
