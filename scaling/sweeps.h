#pragma once

// The scaling report (sortbench-scaling --report=OUTDIR): the study run in sweeps, each a
// process of this program of its own, merged into one result, fitted, and written as a
// report folder whole.
//
// A sweep is one Google Benchmark run over every series: each series' sizes one after
// another, each for the program's short time, so that a slow phase of the machine touches
// them alike. The sizes run up in odd sweeps and down in even ones, so that a drift within a
// sweep bends the slopes both ways and cancels in their median; only the first sweep counts
// comparisons, and later ones time each series from the size its fit starts at (fit_from),
// since the smaller sizes only show in the plots. Every series sweeps until the sweep limit
// is reached or the next sweep and the report's tail would end after the budget, counted
// from the start of the program (stats::nextSweepFits): the count of sweeps follows from
// their cost alone, never from a series' interval, so that the intervals keep the coverage
// they state. The next sweep costs at most what the last one did, less the first one's
// counting (COUNTING_SECONDS); the tail is timed once after the first sweep. The fit's done
// flag (scaling/fit.h) only says which series reached their target.
//
// The report, built aside and put in place whole (report::Folder), holds:
//   scaling.json    every sweep's results in one Google Benchmark result, each run marked
//                   with its sweep ("sweep"), and the context of the first sweep without
//                   the sweep's own keys (sweep, size_order) and with the program by its
//                   name alone, plus sweeps, size_orders, budget_seconds, max_sweeps,
//                   elapsed_seconds, unfinished (the series cut short, "algorithm/shape")
//                   and stopped_by (what cut them short, or null), and where the budget
//                   cut them short, more_seconds: the seconds of sweeps more that they
//                   are expected to need (stats::sweepsToReach);
//   exponents.md, and the pictures' scripts, data and PNGs (scaling/report.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scaling/fit.h"

namespace scaling {

// The report, its build aside, ends within this many seconds on a 2-core machine.
inline constexpr long DEFAULT_BUDGET = 290;
inline constexpr long DEFAULT_MAX_SWEEPS = 25;
// The counter of the first sweep's runs that says how long their comparisons took to count,
// in seconds: work that later sweeps do not repeat.
inline constexpr std::string_view COUNTING_SECONDS = "counting_seconds";

struct ReportOptions {
    std::string outdir;
    long budget = DEFAULT_BUDGET;         // seconds, from 1
    long maxSweeps = DEFAULT_MAX_SWEEPS;  // from 1
    std::vector<std::string> flags;       // given to every sweep, before the sweep's own
};

// A series still to sweep ("algorithm/shape"), timed from the size from up.
struct Pending {
    std::string series;
    std::int64_t from = 0;
};

// The series of the benchmarks listed (<algorithm>/<shape>/<n>, in the program's order),
// each once, in that order, from size 0.
std::vector<Pending> seriesListed(const std::vector<std::string>& benchmarks);

// A Google Benchmark filter that selects exactly the listed benchmarks of the pending
// series from each one's smallest size up, series in the order listed:
// "^(a/s/(4096|8192)|b/s/(1024))$". A pending series with no such size is left out.
std::string pendingFilter(const std::vector<std::string>& benchmarks,
                          const std::vector<Pending>& pending);

// What the merged context records of the report's run.
struct MergeSettings {
    long budget = DEFAULT_BUDGET;
    long maxSweeps = DEFAULT_MAX_SWEEPS;
    long elapsedSeconds = 0;
    std::vector<std::string> unfinished;
    std::string stoppedBy;  // empty where nothing cut a series short
    long moreSeconds = 0;   // what the series cut short by the budget need more; 0: none
};

// The sweeps' results, in the order they ran, as one result (scaling.json above). Each
// sweep's context names its number (the string "sweep") and its size_order. Throws
// FitError where a sweep's result lacks them.
Json mergeSweeps(const std::vector<Json>& sweeps, const MergeSettings& settings);

// Runs the report. Says a line on stderr per sweep, and once the report is in place, its
// warnings ("warning: ..."), what it wrote, and, without gnuplot, which pictures it left
// out. Any failure: one line on stderr naming it, status 1, and OUTDIR as it was.
// argv0 finds the program to run the sweeps with (platform::ownExecutable).
int runReport(const ReportOptions& options, const char* argv0);

}  // namespace scaling
