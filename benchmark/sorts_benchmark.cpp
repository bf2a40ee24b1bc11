// sortbench-bench: times every sort on the benchmark's data set in each of its forms (as
// tuned in algorithms/, and as the plain textbook loop compiled at -O2 and at the build
// type's own flags), as the compiler matrix does under many compilers (matrix/harness.cpp),
// but under the compiler that built it. There is one benchmark per sort, and each of its
// iterations is a round: a fresh copy of the unsorted set is sorted once in every form,
// back to back, so that the forms are timed within a second of each other. The form that
// goes first turns by one from round to round, across repetitions too, so that no form
// always runs first, even when every repetition is a single round. Every result is checked
// against std::sort. The repetitions of all sorts are interleaved in random order.
//
// The host's slow phases slow some forms and not others, so only the rounds that ran at
// its quiet speed count (stats::quietRounds): the summary gives, per sort, the median of
// each form's times over those rounds, and the median of the paired ratios of the tuned
// time to each plain form's, with its interval; it shows the larger ratio, against the
// plain form the tuned one gains least on. Every Google Benchmark flag applies and
// overrides the defaults below.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/sorts.h"
#include "benchmark/benchmark_runner.h"
#include "benchmark/data_set.h"
#include "benchmark/order_statistics.h"
#include "sorts/sort_table.h"

namespace {

using Round = std::array<double, SORT_FORMS.size()>;  // ms, in SORT_FORMS order

// Every round of every sort in this process, in the table's order: what the summary reads.
std::array<std::vector<Round>, SORT_TABLE.size()> roundsOf;
// The form that goes first in each sort's next round.
std::array<std::size_t, SORT_TABLE.size()> firstForm{};

// The counter of a repetition: "<form>_ms", the median of its rounds' times of that form.
std::string timeCounter(const SortForm& form) { return std::string(form.name) + "_ms"; }

using Clock = std::chrono::steady_clock;

void timeForms(benchmark::State& state, std::size_t sort) {
    const SortRow& row = SORT_TABLE[sort];
    std::vector<std::int32_t> data(DATA_SIZE);
    fillDataSet(data.data(), DATA_SIZE);
    std::vector<std::int32_t> expected = data;
    std::sort(expected.begin(), expected.end());
    std::vector<std::int32_t> work(DATA_SIZE);
    prepareSorts();

    std::vector<Round> rounds;
    for (auto _ : state) {
        Round round{};
        double roundSeconds = 0.0;
        for (std::size_t k = 0; k < SORT_FORMS.size(); ++k) {
            const std::size_t form = (firstForm[sort] + k) % SORT_FORMS.size();
            std::copy(data.begin(), data.end(), work.begin());
            benchmark::DoNotOptimize(work.data());
            const auto start = Clock::now();
            (row.*SORT_FORMS[form].entry)(work.data(), DATA_SIZE);
            benchmark::ClobberMemory();
            const auto elapsed = Clock::now() - start;
            round[form] = std::chrono::duration<double, std::milli>(elapsed).count();
            roundSeconds += std::chrono::duration<double>(elapsed).count();
            if (work != expected) {
                state.SkipWithError(
                    (std::string(SORT_FORMS[form].name) + " did not produce the sorted data set")
                        .c_str());
                return;
            }
        }
        state.SetIterationTime(roundSeconds);
        firstForm[sort] = (firstForm[sort] + 1) % SORT_FORMS.size();
        rounds.push_back(round);
    }
    roundsOf[sort].insert(roundsOf[sort].end(), rounds.begin(), rounds.end());
    for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
        std::vector<double> times;
        for (const Round& round : rounds) {
            times.push_back(round[form]);
        }
        state.counters[timeCounter(SORT_FORMS[form])] = stats::median(times);
    }
}

// Per sort: the rounds, the quiet ones, each form's median time over the quiet rounds, and
// the larger of the medians of the paired ratios of the tuned time to each plain form's.
void printRatios(const bench::Runs&) {
    std::printf(
        "\nEach round sorts the data set once in every form, back to back; only the rounds "
        "at the host's quiet speed count. Medians over those rounds (ms), and the median of "
        "the paired ratios of the tuned time to each plain form's, the larger shown, with "
        "its interval and the interval's coverage (%.0f %% once there are rounds enough):\n",
        100.0 * stats::CONFIDENCE);
    std::printf("%-8s %7s %6s %10s %10s %14s   %s\n", "sort", "rounds", "quiet", "tuned",
                "plain -O2", "plain release", "tuned / plain, coverage");
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        const std::vector<Round>& rounds = roundsOf[sort];
        if (rounds.empty()) {
            continue;  // filtered out
        }
        std::vector<std::vector<double>> times;
        for (const Round& round : rounds) {
            times.emplace_back(round.begin(), round.end());
        }
        const std::vector<bool> quiet = stats::quietRounds(times);
        std::vector<Round> quietRounds;
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            if (quiet[r]) {
                quietRounds.push_back(rounds[r]);
            }
        }
        Round medians{};
        for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
            std::vector<double> formTimes;
            for (const Round& round : quietRounds) {
                formTimes.push_back(round[form]);
            }
            medians[form] = stats::median(formTimes);
        }
        stats::QuantileInterval largest{};
        const char* against = nullptr;
        for (std::size_t form = 0; form < SORT_FORMS.size(); ++form) {
            if (form == TUNED_FORM) {
                continue;
            }
            std::vector<double> ratios;
            for (const Round& round : quietRounds) {
                ratios.push_back(round[TUNED_FORM] / round[form]);
            }
            const stats::QuantileInterval ratio = stats::quantileInterval(ratios, 0.5);
            if (against == nullptr || ratio.value > largest.value) {
                largest = ratio;
                against = SORT_FORMS[form].name;
            }
        }
        std::printf("%-8s %7zu %6zu %10.3f %10.3f %14.3f   %.3f [%.3f, %.3f] %3.0f %% (%s)\n",
                    SORT_TABLE[sort].label, rounds.size(), quietRounds.size(), medians[TUNED_FORM],
                    medians[1], medians[2], largest.value, largest.lo, largest.hi,
                    100.0 * largest.coverage, against);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The sorts, in the table's order, and the forms, for the tools that read the results.
    std::vector<std::string_view> labels;
    for (const SortRow& row : SORT_TABLE) {
        labels.emplace_back(row.label);
    }
    std::vector<std::string_view> forms;
    for (const SortForm& form : SORT_FORMS) {
        forms.emplace_back(form.name);
    }
    benchmark::AddCustomContext("sorts", bench::commaList(labels));
    benchmark::AddCustomContext("forms", bench::commaList(forms));
    benchmark::AddCustomContext("bubble_kernel", bubbleKernel());
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        bench::withMedianInterval(
            benchmark::RegisterBenchmark(SORT_TABLE[sort].label, timeForms, sort))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return bench::runBenchmarks(
        "sortbench-bench", argc, argv,
        // Enough repetitions, interleaved, that a sort's rounds spread over the whole run,
        // a few minutes, and meet the host's quiet phases where there are any.
        {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=25",
         "--benchmark_min_time=0.5", "--benchmark_display_aggregates_only=true"},
        printRatios);
}
