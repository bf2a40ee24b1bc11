#pragma once

// sortbench-types --report=OUTDIR: the types study run in sweeps by the runner of every study
// (harness/sweeps.h), each a process of the program itself (a Google Benchmark run of every
// benchmark once), their count planned from what they cost alone, and the report folder
// written from them: types.json, types.md, grid.gp, grid.dat and, where gnuplot runs,
// grid.png. types.json holds the merged sweeps (each run marked with its sweep and when it
// started, the context of the first with what the runner records of the run) and, under
// "analysis", their analysis (types/analysis.h).

#include <optional>
#include <string>
#include <vector>

#include "harness/sweeps.h"
#include "types/analysis.h"

namespace types {

struct ReportOptions {
    harness::SweepOptions sweeps;  // OUTDIR, the budget, the counts and the sweeps' flags
    std::string command;  // the command line the report names; the program's own where empty
    std::string from;     // a types.json (or merged sweeps) to report on, instead of sweeps
};

// The report's options, from the arguments after the program's name, where they name
// --report=OUTDIR; nothing where they do not. Throws a harness::UsageError for a flag of the
// report without --report, a value out of its rule (harness::budgetSeconds,
// harness::wholeNumber), and --from with a flag of the sweeps. The command is the program's
// own words (program, then the arguments), quoted for a shell, unless --command gives it.
std::optional<ReportOptions> reportOptions(const std::vector<std::string>& arguments,
                                           const std::string& program);

// Runs the study and writes the report folder, or, with --from, writes it from the sweeps
// of an earlier report, running none. Throws a Failure or a UsageError in one line, with
// OUTDIR as it was.
void writeReport(const ReportOptions& options);

}  // namespace types
