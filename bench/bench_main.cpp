// sortbench-bench: times every sort on the benchmark's data set in each of its forms (as
// tuned in algorithms/, and as the plain textbook loop compiled at -O2 and at the build
// type's own flags), as the compiler matrix does under many compilers (matrix/matrix_main.cpp),
// but under the compiler that built it.
//
// Each process lays out code and data afresh, and the host may be in another phase, so
// processes differ by more than the rounds within one do. Every round therefore runs in a
// process of its own: this program started again with --child, which sorts a fresh copy of
// the unsorted set once in every form, back to back, in an order shuffled afresh, checks
// every result against std::sort, and writes the times. There is one benchmark per sort,
// and each repetition is one iteration: a block of such processes, one after another, so
// that a round's neighbours run seconds from it; the repetitions of all sorts are
// interleaved in random order, so that each sort's blocks spread over the run, with the
// other sorts' blocks between them. Every block of every sort gets the same share of the
// run's planned seconds (--seconds); a sort's blocks run as many rounds as fit in a share
// at the cost of its first round, and at least one (stats::blockRounds), so that a run
// takes about the same time on every CPU; where a round costs more than a share, that first
// round says how much longer the sort's blocks take (stats::blocksOverrun).
//
// The replicate is the block: the host's state can carry over from one process to the
// next, so the processes of a block are not independent draws, while blocks of a sort lie
// minutes apart. The summary takes, per sort, every round in the order the rounds ran. A
// form's time in a round counts when the form ran at the host's quiet speed, as judged by
// its times in the rounds before and after (stats::quietTimes). A figure is the median over
// the blocks of each block's median over its rounds that count, with its interval: each
// form's time, and the tuned time over each plain form's, paired in each round; the ratio
// shown is the largest of the two, with an interval that covers the largest. A figure from
// too few blocks for its confidence is shown without an interval. Every Google Benchmark
// flag applies and overrides the defaults below.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/sorts.h"
#include "harness/benchmark_runner.h"
#include "harness/door.h"
#include "harness/round.h"
#include "platform/host_load.h"
#include "platform/interrupt.h"
#include "platform/output.h"
#include "platform/process.h"
#include "sorts/sort_table.h"
#include "stats/order_statistics.h"
#include "stats/planning.h"

namespace {

constexpr const char* PROGRAM = "sortbench-bench";

// A process of one round: the sort's label, and the seed of its order of forms.
constexpr std::string_view CHILD_FLAG = "--child=";
constexpr std::string_view SEED_FLAG = "--seed=";
// The seconds of rounds that a run of every sort plans for.
constexpr std::string_view SECONDS_FLAG = "--seconds=";
constexpr double DEFAULT_SECONDS = 150.0;

// Nine blocks of processes of each sort: nine replicates are the fewest whose median's
// interval leaves out both extremes at 90 %, and reach the 95 % of a family of two.
constexpr std::string_view REPETITIONS_FLAG = "--benchmark_repetitions=";
const std::vector<std::string> DEFAULT_FLAGS = {"--benchmark_enable_random_interleaving=true",
                                                std::string(REPETITIONS_FLAG) + "9",
                                                "--benchmark_display_aggregates_only=true"};

using Round = std::array<double, SORT_FORMS.size()>;  // ms, in SORT_FORMS order

// Every round of every sort in this run, in the table's order and in the order they ran,
// each in a process of its own: what the summary reads.
std::array<std::vector<Round>, SORT_TABLE.size()> roundsOf;
// When each of those rounds' processes started, in seconds since the run began.
std::array<std::vector<double>, SORT_TABLE.size()> startsOf;
// Which of the sort's blocks each of those rounds ran in, counted from 0.
std::array<std::vector<std::size_t>, SORT_TABLE.size()> blocksOf;
std::string self;
// Each block's share of the run's seconds, and per sort the rounds of each of its blocks,
// planned at its first round (0 before).
double blockShare = 0.0;
std::size_t blocksPerSort = 1;
std::array<std::size_t, SORT_TABLE.size()> blockRoundsOf{};
// The machine's processor counters when the run began, to tell what else loaded it.
platform::LoadCounters loadAtStart;

std::mt19937_64 seeds{std::random_device{}()};

// The counter of a repetition: "<form>_ms", the median of its processes' times of the form.
std::string timeCounter(const SortForm& form) { return std::string(form.name) + "_ms"; }

// Parses the round that a child wrote, one line "round MS MS MS"; false for anything else.
bool parseRound(const std::string& text, Round& round) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word != "round") {
        return false;
    }
    for (double& ms : round) {
        if (!(words >> ms) || !std::isfinite(ms) || ms < 0.0) {
            return false;
        }
    }
    return !(words >> word);
}

using Clock = std::chrono::steady_clock;

// The start of the run, from which startsOf counts.
const Clock::time_point runStart = Clock::now();

// Says in one line, at a sort's first round, when a round of it costs more than a block's
// share, how much longer than planned its blocks take: a run on a CPU where rounds are
// dear states its time as soon as that is known, and still runs every block.
void sayOverrun(std::size_t sort, double roundSeconds) {
    const double overrun = stats::blocksOverrun(blockShare, roundSeconds, blocksPerSort);
    if (overrun > 0.0) {
        std::fprintf(stderr,
                     "%s: a round of %s takes %.3g s here, more than a block's share of %.3g s: "
                     "its %zu blocks take about %.*g s more than planned (--seconds)\n",
                     PROGRAM, SORT_TABLE[sort].label, roundSeconds, blockShare, blocksPerSort,
                     overrun < 100.0 ? 3 : 6, overrun);
    }
}

// Each iteration is a block of processes of one round each; its time is the block's,
// from the first process's start to the last one's end.
void timeBlock(benchmark::State& state, std::size_t sort) {
    std::vector<Round> rounds;
    std::vector<double> starts;
    for (auto _ : state) {
        const auto start = Clock::now();
        double seconds = 0.0;
        while (blockRoundsOf[sort] == 0 || rounds.size() < blockRoundsOf[sort]) {
            const std::vector<std::string> arguments = {
                self, std::string(CHILD_FLAG) + SORT_TABLE[sort].label,
                std::string(SEED_FLAG) + std::to_string(seeds())};
            std::string output;
            std::string reason;
            starts.push_back(std::chrono::duration<double>(Clock::now() - runStart).count());
            if (!platform::runProgram(arguments, output, reason)) {
                state.SkipWithError(reason.c_str());
                return;
            }
            Round round{};
            if (!parseRound(output, round)) {
                state.SkipWithError("a process wrote something other than its round");
                return;
            }
            rounds.push_back(round);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (blockRoundsOf[sort] == 0) {
                blockRoundsOf[sort] = stats::blockRounds(blockShare, seconds);
                sayOverrun(sort, seconds);
            }
        }
        state.SetIterationTime(seconds);
    }
    for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
        std::vector<double> times;
        for (const Round& round : rounds) {
            times.push_back(round[form]);
        }
        state.counters[timeCounter(SORT_FORMS[form])] = stats::median(times);
    }
    const std::size_t block = blocksOf[sort].empty() ? 0 : blocksOf[sort].back() + 1;
    roundsOf[sort].insert(roundsOf[sort].end(), rounds.begin(), rounds.end());
    startsOf[sort].insert(startsOf[sort].end(), starts.begin(), starts.end());
    blocksOf[sort].insert(blocksOf[sort].end(), rounds.size(), block);
}

// A figure with its interval, "0.712 [0.705, 0.720]", or without one where the blocks with
// a round that counts are too few for its confidence.
std::string figure(double value, double lo, double hi, bool sure, std::size_t blocks) {
    char text[96];
    if (std::isnan(value)) {
        std::snprintf(text, sizeof text, "no quiet round");
    } else if (!sure) {
        std::snprintf(text, sizeof text,
                      "%.4g (%zu block%s with a quiet round: too few for an interval)", value,
                      blocks, blocks == 1 ? "" : "s");
    } else {
        std::snprintf(text, sizeof text, "%.4g [%.4g, %.4g]", value, lo, hi);
    }
    return text;
}

// A correlation as "r = 0.12", or "unknown" where too few pairs tell it.
std::string correlation(double r) {
    char text[32];
    if (std::isnan(r)) {
        std::snprintf(text, sizeof text, "unknown");
    } else {
        std::snprintf(text, sizeof text, "r = %.2f", r);
    }
    return text;
}

// Per sort: the rounds, the share of the forms' times set aside as slow, each form's time
// and the largest of the tuned time's ratios to the plain forms, and how strongly each
// process's figures follow those of the process before it.
void printSummary(const harness::Runs&) {
    std::printf(
        "\nEvery round ran in a process of its own, every form once, on the data set, the "
        "processes in blocks. A form's time counts where its times in the rounds before and "
        "after lie within its quiet band and its own is not gross (stats::quietTimes). Each "
        "figure is the median over the blocks of each block's median over its rounds that "
        "count, with an interval of %.0f %% coverage or more: each form's time (ms), and the "
        "largest of the tuned time's ratios to the plain forms, paired in each round.\n\n",
        100.0 * stats::CONFIDENCE);
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        const std::vector<Round>& ran = roundsOf[sort];
        if (ran.empty()) {
            continue;  // filtered out
        }
        stats::Rounds rounds;
        std::vector<std::size_t> process;
        for (const Round& round : ran) {
            process.push_back(rounds.size());
            rounds.emplace_back(round.begin(), round.end());
        }
        const std::vector<std::size_t>& block = blocksOf[sort];
        const stats::Flags quiet = stats::quietTimes(rounds, process);
        std::size_t setAside = 0;
        for (const auto& round : quiet) {
            setAside += static_cast<std::size_t>(std::count(round.begin(), round.end(), false));
        }
        const double setAsideShare =
            static_cast<double>(setAside) / static_cast<double>(rounds.size() * SORT_FORMS.size());
        std::printf(
            "%s: %zu round%s in %zu block%s; %.0f %% of the forms' times set aside as slow\n",
            SORT_TABLE[sort].label, rounds.size(), rounds.size() == 1 ? "" : "s", block.back() + 1,
            block.back() == 0 ? "" : "s", 100.0 * setAsideShare);
        if (setAsideShare > stats::MOST_SET_ASIDE) {
            std::printf(
                "  Most times were set aside: the quiet state these figures describe is one this "
                "run met in a minority of its rounds, not the machine's usual state.\n");
        }
        for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
            std::vector<double> times;
            std::vector<bool> keep;
            for (std::size_t r = 0; r < rounds.size(); ++r) {
                times.push_back(rounds[r][form]);
                keep.push_back(quiet[r][form]);
            }
            const stats::Estimate time = stats::replicateMedian(times, keep, block);
            std::printf("  %-16s %s ms\n", SORT_FORMS[form].name,
                        figure(time.value, time.lo, time.hi, time.sure, time.replicates).c_str());
        }
        std::vector<stats::Estimate> ratios;
        std::vector<std::size_t> plainForms;  // what each ratio divides by
        for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
            if (form != TUNED_FORM) {
                plainForms.push_back(form);
            }
        }
        for (const std::size_t form : plainForms) {
            ratios.push_back(stats::pairedRatio(rounds, quiet, block, TUNED_FORM, form,
                                                stats::familyConfidence(plainForms.size())));
        }
        const stats::Largest largest = stats::largestOf(ratios);
        std::printf("  tuned / plain, largest of %zu: %s (against %s)\n", ratios.size(),
                    figure(largest.value, largest.lo, largest.hi, largest.sure,
                           ratios[largest.member].replicates)
                        .c_str(),
                    SORT_FORMS[plainForms[largest.member]].name);
        // The same pairs of forms as the largest ratio, each process against the one before
        // it in its block, over the rounds where both forms count.
        const std::size_t plain = plainForms[largest.member];
        std::vector<double> tunedTimes;
        std::vector<double> ratioValues;
        std::vector<bool> bothQuiet;
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            tunedTimes.push_back(rounds[r][TUNED_FORM]);
            ratioValues.push_back(rounds[r][TUNED_FORM] / rounds[r][plain]);
            bothQuiet.push_back(quiet[r][TUNED_FORM] && quiet[r][plain]);
        }
        std::printf(
            "  consecutive processes correlate: tuned time %s, tuned / %s %s\n",
            correlation(stats::neighbourCorrelation(tunedTimes, bothQuiet, block)).c_str(),
            SORT_FORMS[plain].name,
            correlation(stats::neighbourCorrelation(ratioValues, bothQuiet, block)).c_str());
    }
    const double others = platform::othersShare(loadAtStart, platform::readLoadCounters());
    if (others < 0) {
        std::printf("\nWhat else ran on the machine is unknown: this system does not say.\n");
        return;
    }
    std::printf("\nOther work took %.0f %% of the machine's processor time while this ran.\n",
                100.0 * others);
    if (others >= platform::BUSY_SHARE) {
        std::printf(
            "The machine was busy with other work: the quiet state these figures describe is "
            "the one this run met, which may not be the machine's usual one.\n");
    }
}

// The child: one round of one sort, written as "round MS MS MS" (SORT_FORMS order). Returns
// the exit status; on failure, one line on stderr.
int runChild(std::string_view label, std::uint64_t seed) {
    const auto row = std::find_if(SORT_TABLE.begin(), SORT_TABLE.end(),
                                  [&](const SortRow& r) { return label == r.label; });
    if (row == SORT_TABLE.end()) {
        std::fprintf(stderr, "%s: no sort is called '%.*s'\n", PROGRAM,
                     static_cast<int>(label.size()), label.data());
        return 1;
    }
    harness::DataSetRounds rounds;
    // The choices made once per process (a CPUID read) come before the first timed call.
    prepareSorts();

    std::mt19937_64 random(seed);
    std::array<std::size_t, SORT_FORMS.size()> order{};
    for (std::size_t form = 0; form < order.size(); ++form) {
        order[form] = form;
    }
    std::shuffle(order.begin(), order.end(), random);
    std::vector<harness::RoundCall> calls;
    for (const std::size_t form : order) {
        calls.push_back({(*row).*SORT_FORMS[form].entry,
                         std::string(SORT_FORMS[form].name) + " " + row->label + " sort"});
    }
    Round round{};
    try {
        const std::vector<double> ms = rounds.time(calls);
        for (std::size_t k = 0; k < order.size(); ++k) {
            round[order[k]] = ms[k];
        }
    } catch (const harness::RoundFailure& failure) {
        std::fprintf(stderr, "%s: the %s\n", PROGRAM, failure.what());
        return 1;
    }
    std::printf("round %.17g %.17g %.17g\n", round[0], round[1], round[2]);
    char reason[256];
    if (!platform::flushOutput(stdout, reason, sizeof reason)) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", PROGRAM, reason);
        return 1;
    }
    return 0;
}

static_assert(SORT_FORMS.size() == 3, "a child writes three times");

constexpr const char* USAGE =
    "usage: sortbench-bench [--budget=SECONDS] [Google Benchmark flags]\n"
    "Times every sort on the data set in each of its forms (tuned, and the plain loop at -O2\n"
    "and at the Release flags), each round in a process of its own, in blocks of processes\n"
    "within the budget (default 150 s; --seconds is the same flag), and prints each form's\n"
    "time and the tuned time's ratios to the plain forms, with intervals over the blocks.\n";

int benchMain(int argc, char** argv) {
    // Separates this program's own flags from Google Benchmark's.
    std::vector<char*> passed{argv[0]};
    std::string_view child;
    std::uint64_t seed = 0;
    double seconds = DEFAULT_SECONDS;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(CHILD_FLAG)) {
            child = argument.substr(CHILD_FLAG.size());
        } else if (argument.starts_with(SEED_FLAG)) {
            seed = std::strtoull(argv[i] + SEED_FLAG.size(), nullptr, 10);
        } else if (argument.starts_with(SECONDS_FLAG)) {
            char* end = nullptr;
            seconds = std::strtod(argv[i] + SECONDS_FLAG.size(), &end);
            if (end == argv[i] + SECONDS_FLAG.size() || *end != '\0' || !(seconds >= 0.0) ||
                !std::isfinite(seconds)) {
                std::fprintf(stderr,
                             "%s: --seconds takes a number of seconds, 0 or more (got '%s')\n",
                             PROGRAM, argv[i] + SECONDS_FLAG.size());
                return 1;
            }
        } else {
            passed.push_back(argv[i]);
        }
    }
    if (!child.empty()) {
        platform::defaultInterrupts();
        return runChild(child, seed);
    }
    self = platform::ownExecutable(argv[0]);
    // The blocks of a sort are its repetitions, as the flags give them, the user's after
    // the defaults.
    std::size_t blocks = 1;
    for (const std::string& flag : DEFAULT_FLAGS) {
        if (flag.starts_with(REPETITIONS_FLAG)) {
            blocks = std::strtoull(flag.c_str() + REPETITIONS_FLAG.size(), nullptr, 10);
        }
    }
    for (std::size_t i = 1; i < passed.size(); ++i) {
        if (std::string_view(passed[i]).starts_with(REPETITIONS_FLAG)) {
            blocks = std::strtoull(passed[i] + REPETITIONS_FLAG.size(), nullptr, 10);
        }
    }
    blocksPerSort = std::max<std::size_t>(blocks, 1);
    blockShare = stats::blockShare(seconds, blocksPerSort, SORT_TABLE.size());

    // The sorts, in the table's order, and the forms, for the tools that read the results.
    std::vector<std::string_view> labels;
    for (const SortRow& row : SORT_TABLE) {
        labels.emplace_back(row.label);
    }
    std::vector<std::string_view> forms;
    for (const SortForm& form : SORT_FORMS) {
        forms.emplace_back(form.name);
    }
    benchmark::AddCustomContext("sorts", harness::commaList(labels));
    benchmark::AddCustomContext("forms", harness::commaList(forms));
    benchmark::AddCustomContext("bubble_kernel", bubbleKernel());
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        benchmark::RegisterBenchmark(SORT_TABLE[sort].label, timeBlock, sort)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    loadAtStart = platform::readLoadCounters();
    harness::runBenchmarks(
        DEFAULT_FLAGS, std::vector<std::string>(passed.begin() + 1, passed.end()), printSummary);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return harness::runDoor({PROGRAM, USAGE, harness::benchmarkHelp}, argc, argv,
                            [&](const std::vector<std::string>&) { return benchMain(argc, argv); });
}
