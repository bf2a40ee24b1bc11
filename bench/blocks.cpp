#include "bench/blocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "harness/door.h"
#include "harness/round.h"
#include "platform/output.h"
#include "platform/process.h"
#include "sorts/sort_table.h"
#include "stats/planning.h"

#if __has_include(<regex.h>)
#include <regex.h>
#endif

namespace bench {

namespace {

// The name the library gives a sort's benchmark, which its filter is matched against.
std::string benchmarkName(const SortRow& row) { return std::string(row.label) + "/iterations:1"; }

// Whether Google Benchmark's filter selects the name, by the library's own rule: a regular
// expression of the extended syntax found anywhere in the name, "all" selecting every
// name, and a leading '-' selecting the names it does not find. A filter this cannot read,
// or a system without POSIX's regular expressions, selects every name: the library has read
// the filter, and a sort it runs unplanned is planned at its first block.
bool filterSelects(std::string_view filter, const std::string& name) {
    const bool negative = filter.starts_with('-');
    if (negative) {
        filter.remove_prefix(1);
    }
    const std::string pattern(filter.empty() || filter == "all" ? std::string_view(".") : filter);
#if __has_include(<regex.h>)
    regex_t expression;
    if (regcomp(&expression, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        return true;
    }
    const bool found = regexec(&expression, name.c_str(), 0, nullptr, 0) == 0;
    regfree(&expression);
    return found != negative;
#else
    (void)name;
    return true;
#endif
}

// Parses the round that a child wrote, one line "round MS MS MS"; false for anything else.
bool parseRound(const std::string& text, std::vector<double>& round) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word != "round") {
        return false;
    }
    round.assign(SORT_FORMS.size(), 0.0);
    for (double& ms : round) {
        if (!(words >> ms) || !std::isfinite(ms) || ms < 0.0) {
            return false;
        }
    }
    return !(words >> word);
}

// "2.3 s" with three significant digits.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", s);
    return text;
}

}  // namespace

Forms sortForms() {
    Forms forms;
    for (const SortForm& form : SORT_FORMS) {
        forms.names.emplace_back(form.name);
    }
    forms.tuned = TUNED_FORM;
    return forms;
}

int runChild(std::string_view label, std::uint64_t seed) {
    const auto row = std::find_if(SORT_TABLE.begin(), SORT_TABLE.end(),
                                  [&](const SortRow& r) { return label == r.label; });
    if (row == SORT_TABLE.end()) {
        std::fprintf(stderr, "%s\n",
                     harness::doorLine("no sort is called '" + std::string(label) + "'").c_str());
        return harness::FAILURE_STATUS;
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
    std::array<double, SORT_FORMS.size()> round{};
    try {
        const std::vector<double> ms = rounds.time(calls);
        for (std::size_t k = 0; k < order.size(); ++k) {
            round[order[k]] = ms[k];
        }
    } catch (const harness::RoundFailure& failure) {
        std::fprintf(stderr, "%s\n",
                     harness::doorLine(std::string("the ") + failure.what()).c_str());
        return harness::FAILURE_STATUS;
    }
    std::printf("round");
    for (const double ms : round) {
        std::printf(" %.17g", ms);
    }
    std::printf("\n");
    char reason[256];
    if (!platform::flushOutput(stdout, reason, sizeof reason)) {
        std::fprintf(
            stderr, "%s\n",
            harness::doorLine(std::string("cannot write to standard output: ") + reason).c_str());
        return harness::FAILURE_STATUS;
    }
    return 0;
}

BlockRun::BlockRun(std::string self, double budget, std::size_t blocks)
    : self_(std::move(self)),
      budget_(budget),
      blocks_(blocks),
      rounds_(SORT_TABLE.size()),
      roundSeconds_(SORT_TABLE.size(), 0.0),
      blockRounds_(SORT_TABLE.size(), 1),
      blocksDone_(SORT_TABLE.size(), 0) {
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        rounds_[sort].label = SORT_TABLE[sort].label;
    }
}

BlockRun::~BlockRun() = default;

void BlockRun::registerBenchmarks() {
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        benchmark::RegisterBenchmark(SORT_TABLE[sort].label,
                                     [this, sort](benchmark::State& state) {
                                         for (auto _ : state) {
                                             const std::string failure = runBlock(sort);
                                             if (!failure.empty()) {
                                                 state.SkipWithError(failure.c_str());
                                                 break;
                                             }
                                         }
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

double BlockRun::since(Clock::time_point start) const {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double BlockRun::othersShare() const {
    return planned_ ? platform::othersShare(loadAtStart_, platform::readLoadCounters()) : -1.0;
}

bool BlockRun::runRound(std::size_t sort, std::vector<double>& round, std::string& reason) {
    const std::vector<std::string> arguments = {self_,
                                                std::string(CHILD_FLAG) + SORT_TABLE[sort].label,
                                                std::string(SEED_FLAG) + std::to_string(seeds_())};
    std::string output;
    if (!platform::runProgram(arguments, output, reason)) {
        return false;
    }
    if (!parseRound(output, round)) {
        reason = "a process wrote something other than its round";
        return false;
    }
    return true;
}

void BlockRun::plan(std::size_t first) {
    planned_ = true;
    loadAtStart_ = platform::readLoadCounters();
    const std::string filter = benchmark::GetBenchmarkFilter();
    std::vector<std::size_t> selected;
    for (std::size_t sort = 0; sort < SORT_TABLE.size(); ++sort) {
        if (sort == first || filterSelects(filter, benchmarkName(SORT_TABLE[sort]))) {
            selected.push_back(sort);
        }
    }
    const std::size_t fewest = fewestBlocks(sortForms(), selected.size());
    if (blocks_ < fewest) {
        std::fprintf(
            stderr, "%s\n",
            harness::doorLine(std::to_string(blocks_) + " block" + (blocks_ == 1 ? "" : "s") +
                              " a sort leave figures without an interval: "
                              "--benchmark_repetitions=" +
                              std::to_string(fewest) + " or more gives every one")
                .c_str());
    }
    // What a round of each sort costs, from one round in a process of its own.
    const Clock::time_point start = Clock::now();
    for (const std::size_t sort : selected) {
        const Clock::time_point roundStart = Clock::now();
        std::vector<double> round;
        std::string reason;
        if (!runRound(sort, round, reason)) {
            throw harness::Failure("the first round of " + std::string(SORT_TABLE[sort].label) +
                                   " failed: " + reason);
        }
        roundSeconds_[sort] = since(roundStart);
    }
    const double costing = since(start);
    share_ = stats::blockShare(std::max(0.0, budget_ - costing), blocks_, selected.size());
    std::vector<std::string> dear;  // "Bubble (2.22 s)"
    double dearest = 0.0;
    for (const std::size_t sort : selected) {
        blockRounds_[sort] = stats::blockRounds(share_, roundSeconds_[sort]);
        plannedSeconds_ += static_cast<double>(blocks_ * blockRounds_[sort]) * roundSeconds_[sort];
        if (roundSeconds_[sort] > share_) {
            dear.push_back(std::string(SORT_TABLE[sort].label) + " (" +
                           seconds(roundSeconds_[sort]) + ")");
            dearest = std::max(dearest, roundSeconds_[sort]);
        }
    }
    if (!dear.empty()) {
        std::string sorts = dear.front();
        for (std::size_t k = 1; k < dear.size(); ++k) {
            sorts += (k + 1 == dear.size() ? " and " : ", ") + dear[k];
        }
        const double fitting =
            std::ceil(costing + stats::fittingSeconds(dearest, blocks_, selected.size()));
        std::fprintf(
            stderr, "%s\n",
            harness::doorLine((dear.size() == 1 ? "a round of " + sorts + " costs"
                                                : "rounds of " + sorts + " cost") +
                              " more here than a block's share of " + seconds(share_) +
                              ": the run takes about " +
                              harness::durationText(costing + plannedSeconds_) +
                              ", not its budget of " + harness::durationText(budget_) +
                              "; --budget=" + std::to_string(static_cast<long long>(fitting)) +
                              " or more fits every round in its share")
                .c_str());
    }
    totalBlocks_ = blocks_ * selected.size();
    progress_ = std::make_unique<harness::Progress>("block", totalBlocks_, plannedSeconds_);
    blocksStart_ = Clock::now();
}

std::string BlockRun::runBlock(std::size_t sort) {
    if (!planned_) {
        plan(sort);
    }
    if (roundSeconds_[sort] == 0.0) {
        // A sort that the plan did not foresee: planned now, with the same share.
        const Clock::time_point roundStart = Clock::now();
        std::vector<double> round;
        std::string reason;
        if (!runRound(sort, round, reason)) {
            return reason;
        }
        roundSeconds_[sort] = since(roundStart);
        blockRounds_[sort] = stats::blockRounds(share_, roundSeconds_[sort]);
        plannedSeconds_ += static_cast<double>(blocks_ * blockRounds_[sort]) * roundSeconds_[sort];
        totalBlocks_ += blocks_;
    }
    SortRounds& rounds = rounds_[sort];
    const std::size_t block = blocksDone_[sort]++;
    const std::string label = SORT_TABLE[sort].label;
    for (std::size_t k = 0; k < blockRounds_[sort]; ++k) {
        const double at = since(start_);
        std::vector<double> round;
        std::string reason;
        if (!runRound(sort, round, reason)) {
            return reason;
        }
        rounds.rounds.push_back(round);
        rounds.starts.push_back(at);
        rounds.blocks.push_back(block);
        progress_->update(doneBlocks_, label + ", round " + std::to_string(k + 1) + "/" +
                                           std::to_string(blockRounds_[sort]) + " of its block");
    }
    ++doneBlocks_;
    doneSeconds_ += static_cast<double>(blockRounds_[sort]) * roundSeconds_[sort];
    // What is left, at the pace the blocks so far kept against their plan.
    const double pace = doneSeconds_ > 0.0 ? since(blocksStart_) / doneSeconds_ : 1.0;
    progress_->retotal(totalBlocks_,
                       std::max(0.0, plannedSeconds_ - doneSeconds_) * std::max(pace, 0.0));
    return {};
}

}  // namespace bench
