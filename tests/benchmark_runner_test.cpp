#include "harness/benchmark_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/door.h"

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

// Runs the registered benchmarks with these flags under a door, as a program does, and
// returns the exit status, keeping what was written to standard error and counting the
// calls of the summary. The library's flags outlive a run, so the defaults reset the one
// that a test may set.
int run(std::vector<std::string> flags, std::string& errors, int* summaries = nullptr) {
    std::vector<char*> argv{const_cast<char*>("runner-test")};
    for (std::string& flag : flags) {
        argv.push_back(flag.data());
    }
    testing::internal::CaptureStderr();
    const int status = harness::runDoor(
        {"runner-test", "usage: runner-test\n", harness::benchmarkHelp},
        static_cast<int>(argv.size()), argv.data(), [&](const std::vector<std::string>& given) {
            harness::runBenchmarks({"--benchmark_min_time=0.001", "--benchmark_list_tests=false",
                                    "--benchmark_repetitions=1"},
                                   given, [summaries](const harness::Runs&) {
                                       if (summaries != nullptr) {
                                           ++*summaries;
                                       }
                                   });
            return 0;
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

// Every refusal and failure is one line, "runner-test: ...", with its status: 2 for a
// command line the library or the runner refuses, and nothing else written; 1 for a run
// that failed.
TEST(BenchmarkRunner, FailsWithOneLine) {
    const struct {
        std::vector<std::string> flags;
        int status;
        std::string line;
    } cases[] = {
        {{"--benchmark_filter=."},
         1,
         "runner-test: 1 benchmark runs failed: fails (planted failure)\n"},
        {{"--benchmark_filter=^nothing$"},
         1,
         "runner-test: no benchmark matches the filter '^nothing$'\n"},
        {{"--benchmark_filter=^passes$", "--no-such-flag"},
         2,
         "runner-test: unknown flag '--no-such-flag' (--help lists the flags)\n"},
        {{"--benchmark_min_time=xyz"},
         2,
         "runner-test: the value of flag --benchmark_min_time is expected to be a double, but "
         "actually has value \"xyz\" (--help lists the flags)\n"},
        {{"--benchmark_repetitions=-3"},
         2,
         "runner-test: --benchmark_repetitions takes a whole number from 1 to 100000 (got "
         "'-3')\n"},
        {{"--benchmark_repetitions=0"},
         2,
         "runner-test: --benchmark_repetitions takes a whole number from 1 to 100000 (got "
         "'0')\n"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(run(c.flags, errors), c.status) << c.flags[0];
        // A run that started wrote the library's header on standard error before its line.
        EXPECT_TRUE(errors.ends_with(c.line)) << c.flags[0] << ": " << errors;
        if (c.status == 2) {
            EXPECT_EQ(errors, c.line);
        }
    }
}

}  // namespace
