#include "harness/benchmark_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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
int run(std::vector<std::string> flags, std::string& errors, int* summaries = nullptr,
        const harness::Results& results = {}) {
    std::vector<char*> argv{const_cast<char*>("runner-test")};
    for (std::string& flag : flags) {
        argv.push_back(flag.data());
    }
    testing::internal::CaptureStderr();
    const int status = harness::runDoor(
        {"runner-test", "usage: runner-test\n", harness::benchmarkHelp},
        static_cast<int>(argv.size()), argv.data(), [&](const std::vector<std::string>& given) {
            harness::runBenchmarks(
                {"--benchmark_min_time=0.001", "--benchmark_list_tests=false",
                 "--benchmark_repetitions=1"},
                given,
                [summaries](const harness::Runs&) {
                    if (summaries != nullptr) {
                        ++*summaries;
                    }
                },
                results);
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
        {{"--benchmark_out=out.json", "--benchmark_out_format=xml"},
         2,
         "runner-test: --benchmark_out_format takes json, console or csv (got 'xml')\n"},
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

// A program's results in place of its runs: shown and written as the library reports runs,
// the aggregates alone on the display where the flag asks for them, everything in the file,
// its JSON amended; and nothing of the runs themselves.
TEST(BenchmarkRunner, ReportsTheProgramsResultsInPlaceOfItsRuns) {
    const auto result = [](double ms, bool mean) {
        benchmark::BenchmarkReporter::Run run;
        run.run_name.function_name = "result/one";
        run.family_index = 0;
        run.per_family_instance_index = 0;
        run.repetitions = 2;
        run.repetition_index = mean ? benchmark::BenchmarkReporter::Run::no_repetition_index : 0;
        run.iterations = mean ? 2 : 1;
        run.time_unit = benchmark::kMillisecond;
        run.real_accumulated_time = ms / 1000.0 * static_cast<double>(run.iterations);
        run.cpu_accumulated_time = run.real_accumulated_time;
        run.statistics = nullptr;
        if (mean) {
            run.run_type = benchmark::BenchmarkReporter::Run::RT_Aggregate;
            run.aggregate_name = "mean";
        }
        return run;
    };
    harness::Results results;
    int asked = 0;
    results.benchmarks = [&] {
        ++asked;
        return std::vector<harness::BenchmarkResults>{
            {{result(1.0, false), result(3.0, false)}, {result(2.0, true)}}};
    };
    results.json = [](const std::string& json) {
        return json.substr(0, json.rfind('}')) + ", \"extra\": 1}\n";
    };
    const std::string out = testing::TempDir() + "runner-results.json";
    std::string errors;
    int summaries = 0;
    testing::internal::CaptureStdout();
    const int status = run({"--benchmark_filter=^passes$", "--benchmark_out=" + out,
                            "--benchmark_display_aggregates_only=true"},
                           errors, &summaries, results);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(summaries, 1);
    EXPECT_NE(shown.find("result/one_mean"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("result/one "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("passes"), std::string::npos) << shown;
    std::ifstream file(out);
    const std::string written((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    std::size_t repetitions = 0;
    for (std::size_t at = written.find("\"name\": \"result/one\""); at != std::string::npos;
         at = written.find("\"name\": \"result/one\"", at + 1)) {
        ++repetitions;
    }
    EXPECT_EQ(repetitions, 2U) << written;
    EXPECT_NE(written.find("\"name\": \"result/one_mean\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"extra\": 1}"), std::string::npos) << written;
    EXPECT_EQ(written.find("passes"), std::string::npos) << written;
    std::remove(out.c_str());
}

}  // namespace
