#pragma once

// One runner of a study in sweeps, for the scaling study and the types study alike. A sweep
// is one run of the study's own program, a process of its own, that times every benchmark
// its flags select once (one Google Benchmark run, its results written with
// --benchmark_out). The runner:
//   1. makes the report folder aside (report::Folder), refusing an OUTDIR that holds other
//      files before anything runs;
//   2. lists the benchmarks that the user's flags select (a child with
//      --benchmark_list_tests), so that a flag the library refuses is a usage error and a
//      filter that selects nothing a failure, both before any sweep;
//   3. refuses a budget below what one sweep takes at least (every benchmark timed for its
//      --benchmark_min_time), and says in one line before anything runs where the budget,
//      the sweep limit or the count of sweeps asked for leaves every interval out, with
//      the budget that would give them;
//   4. runs the sweeps, each with the study's flags of that sweep, and after each merges
//      them all (mergeSweeps) and hands them to the study; after the first, it writes the
//      report's files once into the folder being built, to time the tail, and removes them;
//   5. plans after every sweep how many run in all, from what they cost alone
//      (stats::sweepsInBudget): the next one is expected to cost what the study says (the
//      last one's time, by default), and the tail what it took after the first sweep plus
//      twice what the merge has grown since. No figure a sweep measures decides the count,
//      so every interval keeps the coverage it states. With a count asked for, that many
//      run, whatever they cost;
//   6. says on standard error, at least every 10 s, which sweep runs of how many, the
//      study's note and the time left (harness::Progress);
//   7. writes the report's files, puts the folder in place whole, then writes the report's
//      warnings, folded by kind (harness::Warnings), the line of what it wrote, and, where
//      gnuplot does not run, the line of the pictures left out.
// Every failure is a Failure in one line that ends "; OUTDIR is unchanged"; an interruption
// ends the running child and unwinds the folder away (platform/interrupt.h), leaving OUTDIR
// as it was. Each child is started with SWEEP_CHILD_FLAG, which the study's program takes
// to mean that it answers its parent alone (platform::defaultInterrupts).

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "harness/door.h"
#include "reporting/folder.h"

namespace harness {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t DEFAULT_MAX_SWEEPS = 25;
// The most sweeps --max-sweeps and --sweeps take.
inline constexpr std::int64_t MOST_SWEEPS = 1000;
inline constexpr std::string_view SWEEP_CHILD_FLAG = "--sweep_child";

// How the report's sweeps run.
struct SweepOptions {
    std::string outdir;
    std::string self;  // the study's program, started again for every sweep
    std::int64_t budget = STUDY_BUDGET_SECONDS;
    std::size_t maxSweeps = DEFAULT_MAX_SWEEPS;
    std::size_t sweeps = 0;  // that many sweeps, whatever they cost; 0 to plan them
    // The program's default flags of a sweep, which its own flags follow (its
    // --benchmark_min_time, for the least a sweep takes), and the user's flags, given to the
    // listing and to every sweep before the sweep's own.
    std::vector<std::string> defaults;
    std::vector<std::string> flags;
};

// What the runner records of the run, for the report and its context.
struct SweepRun {
    std::size_t sweeps = 0;
    std::int64_t budget = 0;
    std::size_t maxSweeps = 0;
    double elapsedSeconds = 0.0;
    // What ended the sweeps: "the sweep limit", "the budget" or "the sweeps asked for".
    std::string stoppedBy;
    double nextSweepSeconds = 0.0;  // what one more sweep is expected to cost
    std::string gnuplot;            // the gnuplot that draws the pictures; empty: none runs
};

// A warning of a report: the first of each kind is written whole, the others counted.
struct Warning {
    std::string kind;
    std::string text;
};

// A study, as the runner runs it.
class SweepStudy {
  public:
    virtual ~SweepStudy() = default;
    // Globs of the report's own files, the only ones an OUTDIR may hold to be replaced.
    virtual std::vector<std::string> ownFiles() const = 0;
    // The benchmarks that the flags select, in the program's order, before any sweep.
    virtual void listed(const std::vector<std::string>& benchmarks) = 0;
    // How many benchmarks the sweep of that number times at least: every one listed, unless
    // the study times fewer in later sweeps.
    virtual std::size_t benchmarksOf(std::size_t sweep, std::size_t listed) const {
        (void)sweep;
        return listed;
    }
    // The flags of the sweep of that number (from 1), after the user's.
    virtual std::vector<std::string> sweepFlags(std::size_t sweep) const = 0;
    // The sweep of that number ran: its result as it came, and every sweep so far merged.
    virtual void swept(std::size_t sweep, const Json& result, const Json& merged) = 0;
    // What the next sweep is expected to cost at most, once the sweep of that number took
    // seconds (its child, its merge and the study's step after it).
    virtual double nextSweepSeconds(std::size_t sweep, double seconds) const {
        (void)sweep;
        return seconds;
    }
    // What the progress line says beside the sweep, or nothing.
    virtual std::string note() const { return {}; }
    // Writes every file of the report into the folder, from the merged sweeps, their
    // context holding what the runner records of the run; draws the pictures with
    // run.gnuplot where it is set. Returns the report's warnings.
    virtual std::vector<Warning> write(const report::Folder& folder, const Json& merged,
                                       const SweepRun& run) = 0;
    // What the report holds, for the line once it is in place ("scaling.json, exponents.md
    // and 15 pictures"), drawn or not.
    virtual std::string written(bool drawn) const = 0;
    // The pictures a report without gnuplot leaves out, for report::notDrawnLine.
    virtual std::string pictures() const = 0;
};

// The arguments without SWEEP_CHILD_FLAG. Where it is among them, the program runs as a
// report's sweep, which answers its report alone: from here on an interruption ends it at
// once (platform::defaultInterrupts), leaving its parent to clean up.
std::vector<std::string> asSweepChild(const std::vector<std::string>& arguments);

// The help of the runner's flags, as a study's --help lists them: --budget and
// --max-sweeps, with their rules and defaults; and, last, SWEEP_CHILD_FLAG.
std::string sweepFlagsUsage();
std::string sweepChildUsage();

// Runs the study's report as above. Throws a UsageError or a Failure, one line each, or
// platform::Interrupted.
void runSweeps(SweepStudy& study, const SweepOptions& options);

// Writes a report from sweeps already run (runs: their merged result, as a report records
// it), running none: the runner's steps 1 and 7.
void reportSweeps(SweepStudy& study, const std::string& outdir, const Json& runs);

// The sweeps' results, in the order they ran, as one result: the first one's context, with
// the program named by its file's name alone (no report holds the path it ran from) and
// sweeps, their count; and every sweep's runs, each marked with its sweep (from 1) and
// when that sweep started (started, seconds from the run's start). Throws a Failure naming
// the sweep whose result holds no context or no benchmarks.
Json mergeSweeps(const std::vector<Json>& sweeps, const std::vector<double>& started);

// The seconds each benchmark of a sweep is timed for at least: the last
// --benchmark_min_time of the flags (the defaults, then the user's); 0 where that is no
// number of seconds.
double secondsPerBenchmark(const std::vector<std::string>& defaults,
                           const std::vector<std::string>& flags);

}  // namespace harness
