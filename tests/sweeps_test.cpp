// The runner of a study in sweeps (harness/sweeps.h), with a stand-in for a study's program
// (a shell script that lists two benchmarks and writes each sweep's result) and a study that
// records what the runner hands it: how many sweeps each setting runs and what stops them,
// what it says before and after, what it merges, and its refusals and failures, each
// leaving OUTDIR as it was.

#include "harness/sweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using harness::Json;

// A study's program: the listing, a refused flag, a planted failure, or a sweep that writes
// its result, the flag of its sweep in its context; every child must come as a sweep.
constexpr const char* STAND_IN = R"SH(#!/bin/sh
case " $* " in
  *" --sweep_child "*) ;;
  *) echo "sortbench: not started as a sweep" >&2; exit 1 ;;
esac
case " $* " in
  *" --refused "*) echo "sortbench: unknown flag '--refused' (--help lists the flags)" >&2; exit 2 ;;
  *" --benchmark_list_tests=true "*) printf 'a/x/1\na/x/2\n'; exit 0 ;;
  *" --failing "*) echo "sortbench: a planted failure" >&2; exit 1 ;;
esac
for argument; do
  case $argument in
    --benchmark_out=*) out=${argument#--benchmark_out=} ;;
    --sweep=*) flag=$argument ;;
  esac
done
printf '{"context": {"executable": "/some/where/stand-in", "flag": "%s"},
         "benchmarks": [{"name": "a/x/1"}, {"name": "a/x/2"}]}' "$flag" > "$out"
)SH";

// A study that records what the runner hands it, and says what the next sweep costs.
class Recorder : public harness::SweepStudy {
  public:
    double next = 0.0;
    std::vector<std::string> flags;   // each sweep's flag, as its result names it
    std::vector<std::size_t> merged;  // the runs merged after each sweep
    std::size_t writes = 0;
    harness::SweepRun run;
    Json last;

    std::vector<std::string> ownFiles() const override { return {"report.txt"}; }
    void listed(const std::vector<std::string>& benchmarks) override {
        EXPECT_EQ(benchmarks, (std::vector<std::string>{"a/x/1", "a/x/2"}));
    }
    std::vector<std::string> sweepFlags(std::size_t sweep) const override {
        return {"--sweep=" + std::to_string(sweep)};
    }
    void swept(std::size_t, const Json& result, const Json& all) override {
        flags.push_back(result["context"]["flag"].get<std::string>());
        merged.push_back(all["benchmarks"].size());
    }
    double nextSweepSeconds(std::size_t, double) const override { return next; }
    std::vector<harness::Warning> write(const report::Folder& folder, const Json& all,
                                        const harness::SweepRun& recorded) override {
        ++writes;
        run = recorded;
        last = all;
        folder.write("report.txt", "a report\n");
        return {{"kind", "first"}, {"kind", "second"}, {"other", "third"}};
    }
    std::string written(bool) const override { return "report.txt"; }
    std::string pictures() const override { return "no picture"; }
};

class Sweeps : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("sweeps-test-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ / "stand-in") << STAND_IN;
        fs::permissions(root_ / "stand-in", fs::perms::owner_all);
        setenv("GNUPLOT", (root_ / "no-gnuplot").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    harness::SweepOptions options() const {
        harness::SweepOptions o;
        o.outdir = (root_ / "report").string();
        o.self = (root_ / "stand-in").string();
        return o;
    }
    // Everything beside the report, which a run leaves as it was.
    std::vector<std::string> beside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
};

// How many sweeps each setting runs, and what it says of what the setting leaves out.
TEST_F(Sweeps, RunAsTheSettingsAndTheirCostsSay) {
    const struct {
        const char* name;
        std::int64_t budget;
        std::size_t most, asked;
        double minTime, next;
        std::size_t sweeps;
        std::string stoppedBy, line;
    } cases[] = {
        {"the count asked for", 290, 25, 3, 0, 0, 3, "the sweeps asked for",
         "sortbench: --sweeps=3 leaves every interval out: an interval takes 5 sweeps\n"},
        {"the sweep limit", 290, 6, 0, 0, 0, 6, "the sweep limit", ""},
        {"a sweep limit below an interval", 290, 3, 0, 0, 0, 3, "the sweep limit",
         "sortbench: --max-sweeps=3 leaves every interval out: an interval takes 5 sweeps\n"},
        {"a budget that one sweep spends", 100, 25, 0, 0, 1000, 1, "the budget",
         "sortbench: a budget of 100 s buys 1 sweep here, too few for an interval (5 sweeps "
         "give one): --budget="},
        // Two benchmarks of 1 s each: a sweep takes 2 s at least, five of them 10 s.
        {"a budget below the intervals' least", 5, 25, 0, 1, 1000, 1, "the budget",
         "sortbench: --budget=5 leaves every interval out: an interval takes 5 sweeps, 10 s at "
         "least here: --budget=10 or more\n"},
    };
    for (const auto& c : cases) {
        Recorder study;
        study.next = c.next;
        harness::SweepOptions o = options();
        o.budget = c.budget;
        o.maxSweeps = c.most;
        o.sweeps = c.asked;
        o.defaults = {"--benchmark_min_time=" + std::to_string(c.minTime)};
        testing::internal::CaptureStderr();
        harness::runSweeps(study, o);
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(study.run.sweeps, c.sweeps) << c.name;
        EXPECT_EQ(study.run.stoppedBy, c.stoppedBy) << c.name;
        EXPECT_NE(said.find(c.line), std::string::npos) << c.name << ":\n" << said;
        if (c.line.empty()) {
            EXPECT_EQ(said.find("leaves every interval out"), std::string::npos) << said;
        }
        // Each sweep ran with its own flag, and the merge held every sweep so far; the tail
        // was written once to time it, and once for the report, which is in place.
        std::vector<std::string> flags;
        std::vector<std::size_t> merged;
        for (std::size_t k = 1; k <= c.sweeps; ++k) {
            flags.push_back("--sweep=" + std::to_string(k));
            merged.push_back(2 * k);
        }
        EXPECT_EQ(study.flags, flags) << c.name;
        EXPECT_EQ(study.merged, merged) << c.name;
        EXPECT_EQ(study.writes, 2U) << c.name;
        EXPECT_TRUE(fs::exists(root_ / "report" / "report.txt")) << c.name;
        EXPECT_EQ(beside(), (std::vector<std::string>{"report", "stand-in"})) << c.name;
        const Json& context = study.last["context"];
        EXPECT_EQ(context["executable"], "stand-in");
        EXPECT_EQ(context["sweeps"], c.sweeps);
        EXPECT_EQ(context["budget_seconds"], c.budget);
        EXPECT_EQ(context["max_sweeps"], c.most);
        EXPECT_EQ(context["stopped_by"], c.stoppedBy);
        EXPECT_EQ(study.last["benchmarks"].back()["sweep"], c.sweeps);
        EXPECT_TRUE(study.last["benchmarks"].back()["started"].is_number());
        // Its warnings folded by kind, what it wrote, and the pictures it left out, last.
        EXPECT_NE(said.find("sortbench: warning: first\nsortbench: warning: third\nsortbench: 1 "
                            "more warning like: warning: first\nsortbench: wrote " +
                            o.outdir + " in "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("but not no picture"), std::string::npos) << said;
    }
}

// A flag that the study's program refuses is a wrong command line; a failing sweep, a
// budget below one sweep and an OUTDIR of other files are refused; each in one line, before
// the report is touched.
TEST_F(Sweeps, RefuseAndFailInOneLineWithOutdirUnchanged) {
    fs::create_directories(root_ / "report");
    std::ofstream(root_ / "report" / "report.txt") << "an earlier report\n";
    const std::string outdir = (root_ / "report").string();
    const struct {
        const char* name;
        std::vector<std::string> flags;
        std::vector<std::string> defaults;
        std::int64_t budget;
        bool usage;
        std::string line;
    } cases[] = {
        {"a refused flag",
         {"--refused"},
         {},
         290,
         true,
         "unknown flag '--refused' (--help lists the flags)"},
        {"a failing sweep",
         {"--failing"},
         {},
         290,
         false,
         "sweep 1 failed: a planted failure; " + outdir + " is unchanged"},
        {"a budget below one sweep",
         {},
         {"--benchmark_min_time=10"},
         5,
         true,
         "--budget=5 is less than one sweep, which takes 20 s at least here (2 benchmarks, each "
         "timed for 10 s); an interval takes 5 sweeps, 100 s at least: --budget=100 or more"},
    };
    for (const auto& c : cases) {
        Recorder study;
        harness::SweepOptions o = options();
        o.flags = c.flags;
        o.defaults = c.defaults;
        o.budget = c.budget;
        try {
            harness::runSweeps(study, o);
            ADD_FAILURE() << c.name << " ran";
        } catch (const harness::UsageError& error) {
            EXPECT_TRUE(c.usage) << c.name;
            EXPECT_EQ(error.what(), c.line) << c.name;
        } catch (const harness::Failure& error) {
            EXPECT_FALSE(c.usage) << c.name;
            EXPECT_EQ(error.what(), c.line) << c.name;
        }
        EXPECT_EQ(study.writes, 0U) << c.name;
        std::ifstream earlier(root_ / "report" / "report.txt");
        std::stringstream text;
        text << earlier.rdbuf();
        EXPECT_EQ(text.str(), "an earlier report\n") << c.name;
        EXPECT_EQ(beside(), (std::vector<std::string>{"report", "stand-in"})) << c.name;
    }
    std::ofstream(root_ / "report" / "notes.txt") << "mine\n";
    Recorder study;
    EXPECT_THROW(harness::runSweeps(study, options()), harness::Failure);
    EXPECT_TRUE(fs::exists(root_ / "report" / "notes.txt"));
}

// A sweep's least time: its benchmarks' --benchmark_min_time, the user's over the defaults.
TEST(SweepSeconds, TakeTheLastMinimumTime) {
    const struct {
        std::vector<std::string> defaults, flags;
        double seconds;
    } cases[] = {
        {{"--benchmark_min_time=0.015"}, {}, 0.015},
        {{"--benchmark_min_time=0.015"}, {"--benchmark_min_time=0.5s"}, 0.5},
        {{"--benchmark_min_time=0.015"}, {"--benchmark_min_time=100x"}, 0.0},
        {{}, {"--benchmark_min_time=soon"}, 0.0},
        {{}, {"--benchmark_filter=x"}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(harness::secondsPerBenchmark(c.defaults, c.flags), c.seconds)
            << (c.flags.empty() ? "" : c.flags.front());
    }
}

// The sweeps' results as one: each run marked with its sweep and when it started, the first
// context with the program by its name alone and the count of sweeps.
TEST(SweepMerge, MarksEachRunWithItsSweep) {
    const Json first = Json::parse(R"({"context": {"executable": "/home/someone/build/study",
        "algorithms": "quick"}, "benchmarks": [{"name": "a/x/1"}, {"name": "a/x/2"}]})");
    const Json second = Json::parse(R"({"context": {"executable": "/elsewhere/study"},
        "benchmarks": [{"name": "a/x/1"}]})");
    const Json merged = harness::mergeSweeps({first, second}, {0.5, 7.25});
    EXPECT_EQ(merged["context"].dump(),
              R"({"executable":"study","algorithms":"quick","sweeps":2})");
    ASSERT_EQ(merged["benchmarks"].size(), 3U);
    EXPECT_EQ(merged["benchmarks"][1]["sweep"], 1);
    EXPECT_EQ(merged["benchmarks"][2]["sweep"], 2);
    EXPECT_EQ(merged["benchmarks"][2]["started"], 7.25);
    EXPECT_EQ(merged["benchmarks"][2].items().begin().key(), "name") << "the marks come last";
    try {
        harness::mergeSweeps({first, Json::parse(R"({"context": {}})")}, {0, 1});
        ADD_FAILURE() << "a sweep without benchmarks was merged";
    } catch (const harness::Failure& error) {
        EXPECT_STREQ(error.what(), "the result of sweep 2 holds no context and benchmarks");
    }
}

}  // namespace
