#pragma once

// The types study's report, written from its analysis (types/analysis.h): the markdown of
// types.md, and the grid's gnuplot script and data, which the script names relative to the
// report folder (grid.dat in, grid.png out), so that `gnuplot grid.gp` run from inside the
// folder draws the grid again.

#include <string>

#include "types/analysis.h"

namespace types {

// How and where a report was made, for its header.
struct ReportHeader {
    std::string command;   // the command line that made it
    std::string cpu;       // the processor's name
    std::string date;      // UTC, "YYYY-MM-DDTHH:MM:SSZ"; the report shows the day
    bool pictures = true;  // false: the grid was not drawn, and the report says so
};

// types.md: the grid, each type's ranking ("<" only where two sorts' intervals are apart,
// "≈" otherwise), the time per element of every type and sort at the common size with its
// interval and its ratio to the type's fastest sort, the exponents, the crossovers with the
// baseline, and the counts; it names the coverage that the analysis records of its
// intervals. Every estimate is written as report::estimateText writes it.
std::string reportMarkdown(const Json& analysis, const ReportHeader& header);

// grid.dat: one line per cell with a ratio to the fastest, "column row ratio lo hi" (the
// sort's and the type's places in the analysis's lists, the ratio and its interval, NaN NaN
// where it has none), after a comment line. Empty of cells (the comment alone) where no cell
// has a ratio.
std::string gridData(const Json& analysis);

// True where gridData holds at least one cell.
bool gridHasCells(const Json& analysis);

// grid.gp: one row per type and one column per sort, each cell the type's time per element
// at the common size over its fastest sort's, coloured on a log scale from 1 (green) to 100
// and beyond (red), and printed with its interval, or "no interval"; drawn from grid.dat
// into grid.png.
std::string gridScript(const Json& analysis);

}  // namespace types
