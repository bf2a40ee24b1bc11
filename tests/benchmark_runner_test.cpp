#include "harness/benchmark_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void passes(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::ClobberMemory();
    }
}

void fails(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::ClobberMemory();
    }
    state.SkipWithError("planted failure");
}

BENCHMARK(passes);
BENCHMARK(fails);

// Runs the registered benchmarks with these flags and returns the exit status, keeping
// what was written to standard error and counting the calls of the summary. The library's
// flags outlive a run, so the defaults reset the one that a test may set.
int run(std::vector<std::string> flags, std::string& errors, int* summaries = nullptr) {
    std::vector<char*> argv{const_cast<char*>("runner-test")};
    for (std::string& flag : flags) {
        argv.push_back(flag.data());
    }
    testing::internal::CaptureStderr();
    const int status = harness::runBenchmarks(
        "runner-test", static_cast<int>(argv.size()), argv.data(),
        {"--benchmark_min_time=0.001", "--benchmark_list_tests=false", "--benchmark_repetitions=1"},
        [summaries](const harness::Runs&) {
            if (summaries != nullptr) {
                ++*summaries;
            }
        });
    errors = testing::internal::GetCapturedStderr();
    return status;
}

TEST(BenchmarkRunner, SucceedsWhenEveryBenchmarkRuns) {
    std::string errors;
    int summaries = 0;
    EXPECT_EQ(run({"--benchmark_filter=^passes$"}, errors, &summaries), 0) << errors;
    EXPECT_EQ(summaries, 1);
}

// A listing names the benchmarks one per line and nothing else, so that tools can count them.
TEST(BenchmarkRunner, ListsWithoutASummary) {
    std::string errors;
    int summaries = 0;
    testing::internal::CaptureStdout();
    const int status =
        run({"--benchmark_filter=^passes$", "--benchmark_list_tests=true"}, errors, &summaries);
    const std::string listing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(summaries, 0);
    EXPECT_EQ(listing, "passes\n");
}

TEST(BenchmarkRunner, FailsWithOneLineWhenABenchmarkFails) {
    std::string errors;
    EXPECT_EQ(run({"--benchmark_filter=."}, errors), 1);
    EXPECT_NE(errors.find("runner-test: 1 benchmark runs failed: fails (planted failure)\n"),
              std::string::npos)
        << errors;
}

TEST(BenchmarkRunner, FailsWithOneLineWhenTheFilterMatchesNothing) {
    std::string errors;
    EXPECT_EQ(run({"--benchmark_filter=^nothing$"}, errors), 1);
    EXPECT_NE(errors.find("runner-test: no benchmark matches the filter '^nothing$'\n"),
              std::string::npos)
        << errors;
}

TEST(BenchmarkRunner, FailsOnAnUnknownFlag) {
    std::string errors;
    EXPECT_EQ(run({"--benchmark_filter=^passes$", "--no-such-flag"}, errors), 1);
    EXPECT_NE(errors.find("runner-test: unrecognised arguments"), std::string::npos) << errors;
}

}  // namespace
