#pragma once

// The scaling report (sortbench-scaling --report=OUTDIR): the study run in sweeps by the
// runner of every study (harness/sweeps.h), each sweep a process of this program of its own,
// merged into one result, fitted, and written as a report folder whole.
//
// A sweep is one Google Benchmark run over every series: each series' sizes one after
// another, each for the program's short time, so that a slow phase of the machine touches
// them alike. The sizes run up in odd sweeps and down in even ones, so that a drift within a
// sweep bends the slopes both ways and cancels in their median; only the first sweep counts
// comparisons, and later ones time each series from the size its fit starts at (fit_from),
// since the smaller sizes only show in the plots. Every series sweeps until the sweep limit
// is reached or the next sweep and the report's tail would end after the budget, counted
// from the start of the program: the count of sweeps follows from their cost alone, never
// from a series' interval, so that the intervals keep the coverage they state. The next
// sweep costs at most what the last one did, less the first one's counting
// (COUNTING_SECONDS). The fit's done flag (scaling/fit.h) only says which series reached
// their target.
//
// The report, built aside and put in place whole (report::Folder), holds:
//   scaling.json    every sweep's results in one Google Benchmark result, each run marked
//                   with its sweep ("sweep") and when it started ("started"), and the
//                   context of the first sweep with the program by its name alone and
//                   without its size_order, plus sweeps, size_orders, budget_seconds,
//                   max_sweeps, elapsed_seconds, unfinished (the series short of their
//                   target, "algorithm/shape") and stopped_by (what ended the sweeps), and
//                   where the budget cut series short, more_seconds: the seconds of sweeps
//                   more that they are expected to need (stats::sweepsToReach); after
//                   them, "fit": the fit of those runs (scaling/fit.h), every estimate in
//                   its one shape;
//   exponents.md, and the pictures' scripts, data and PNGs (scaling/report.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/sweeps.h"
#include "scaling/fit.h"

namespace scaling {

// The counter of the first sweep's runs that says how long their comparisons took to count,
// in seconds: work that later sweeps do not repeat.
inline constexpr std::string_view COUNTING_SECONDS = "counting_seconds";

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

// How many of the benchmarks listed a sweep after the first times: each series' sizes that
// its fit uses (scaling::fittedSizes).
std::size_t fittedBenchmarks(const std::vector<std::string>& benchmarks);

// Runs the report (harness::runSweeps). Throws a UsageError or a Failure in one line, with
// OUTDIR as it was.
void runReport(const harness::SweepOptions& options);

}  // namespace scaling
