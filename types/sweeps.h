#pragma once

// sortbench-types --report=OUTDIR: the types study run in sweeps, each a process of the
// program itself (a Google Benchmark run of every benchmark once), their count planned
// from what the first one and the report's tail cost, and the report folder written from
// them: types.json, types.md, grid.gp, grid.dat and, where gnuplot runs, grid.png.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "types/analysis.h"

namespace types {

// A refusal or a failure of the report, in one line; where the folder was already in
// work, the line says that OUTDIR is unchanged.
struct ReportFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ReportOptions {
    std::string outdir;
    double budget = 290;         // seconds, from the program's start to the report's end
    std::size_t maxSweeps = 25;  // the most sweeps the budget may buy
    std::size_t sweeps = 0;      // that many sweeps, unplanned; 0 to plan them
    std::string command;         // the command line the report names; the program's own where empty
    std::string from;            // a types.json (or merged sweeps) to report on, instead of sweeps
    std::vector<std::string> flags;  // Google Benchmark flags, for every sweep
};

// The report's options, from the command line, where it names --report=OUTDIR; nothing
// where it does not. Throws a ReportFailure for a flag of the report without --report, a
// value that is not a positive whole number, and --from with a flag of the sweeps. The
// command is the program's own words, quoted for a shell, unless --command gives it.
std::optional<ReportOptions> reportOptions(int argc, char** argv);

// The sweeps' documents (Google Benchmark's JSON) merged into the study's runs: the first
// sweep's context, its executable named by its file's name alone so that no report holds the
// path it ran from, with sweeps, the count; and every sweep's benchmarks, in order, each
// marked with its sweep (1 onwards, in the given order) and when that sweep started
// (seconds from the program's start). Throws a ReportFailure naming the sweep whose
// document has no context or no benchmarks.
Json mergeSweeps(const std::vector<Json>& sweeps, const std::vector<double>& started);

// Runs the study and writes the report folder; one line on standard error per sweep and
// one when the report is in place. self is the program's own file, started again for
// every sweep. Throws a ReportFailure, with OUTDIR as it was, on any failure.
void writeReport(const ReportOptions& options, const std::string& self);

}  // namespace types
