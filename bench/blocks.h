#pragma once

// The bench's rounds, each in a process of its own, and its blocks of them.
//
// Each process lays out code and data afresh, and the host may be in another phase, so
// processes differ by more than the rounds within one do. Every round therefore runs in a
// process of its own: this program started again with --child, which sorts a fresh copy of
// the unsorted data set once in every form, back to back, in an order shuffled afresh,
// checks every result against std::sort, and writes the times. A block is such processes
// of one sort, one after another, so that a round's neighbours run seconds from it; it is
// one repetition of the sort's benchmark, whose repetitions Google Benchmark interleaves in
// random order with the other sorts', so that each sort's blocks spread over the run.
//
// The plan, made before the first block, from what the rounds cost and from nothing else
// (stats/planning.h): one round of each sort that the filter selects, in a process of its
// own, tells what a round of it costs (its times are not kept); what is left of the budget
// is shared alike among every block of every sort, and each sort's blocks run as many
// rounds as fit in a share, at least one. A budget whose share cannot hold a round of some
// sort, or blocks too few for every interval, is announced in one line before the first
// block, with what would give them. The run then says on standard error, at least every
// harness::PROGRESS_SECONDS, how many blocks are done and how long is left.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/figures.h"
#include "harness/progress.h"
#include "platform/host_load.h"

namespace bench {

// The child's flags: the sort's label, and the seed of its order of forms.
inline constexpr std::string_view CHILD_FLAG = "--child=";
inline constexpr std::string_view SEED_FLAG = "--seed=";

// The child: one round of the sort of the label, written as "round MS MS MS" (SORT_FORMS'
// order). Returns the exit status; on failure, one line on standard error.
int runChild(std::string_view label, std::uint64_t seed);

// The forms of every sort (SORT_FORMS).
Forms sortForms();

class BlockRun {
  public:
    // self: this program's file, which every round starts again; budget: the seconds of the
    // whole run; blocks: the blocks of each sort.
    BlockRun(std::string self, double budget, std::size_t blocks);
    ~BlockRun();
    BlockRun(const BlockRun&) = delete;
    BlockRun& operator=(const BlockRun&) = delete;

    // One benchmark per sort of SORT_TABLE, named by its label, each iteration a block.
    void registerBenchmarks();

    // Every sort's rounds, in SORT_TABLE's order (none for a sort that did not run).
    const std::vector<SortRounds>& rounds() const { return rounds_; }

    // The share of the machine's processor time that other work took since the plan was
    // made (platform::othersShare), negative where the system does not say.
    double othersShare() const;

  private:
    using Clock = std::chrono::steady_clock;

    // Runs one block of the sort, planning the run first at the first block. Returns
    // nothing, or why the block failed.
    std::string runBlock(std::size_t sort);
    void plan(std::size_t sort);
    // One round of the sort in a process of its own; false with the reason on failure.
    bool runRound(std::size_t sort, std::vector<double>& round, std::string& reason);
    double since(Clock::time_point start) const;

    std::string self_;
    double budget_;
    std::size_t blocks_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point blocksStart_;  // once the plan is made
    std::mt19937_64 seeds_{std::random_device{}()};
    std::vector<SortRounds> rounds_;
    // Per sort: what a round cost when the plan was made (0 where it was not), and the
    // rounds of each of its blocks.
    std::vector<double> roundSeconds_;
    std::vector<std::size_t> blockRounds_;
    std::vector<std::size_t> blocksDone_;
    double share_ = 0.0;
    bool planned_ = false;
    double plannedSeconds_ = 0.0;  // the blocks' seconds, as planned
    double doneSeconds_ = 0.0;     // the planned seconds of the blocks done
    std::size_t totalBlocks_ = 0;
    std::size_t doneBlocks_ = 0;
    platform::LoadCounters loadAtStart_;
    std::unique_ptr<harness::Progress> progress_;
};

}  // namespace bench
