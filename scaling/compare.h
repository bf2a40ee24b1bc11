#pragma once

// Two fits of the scaling study (scaling/fit.h) side by side, series by series, in A's
// order with B's other series after them: both exponents with their intervals, the
// difference, and whether the intervals are apart (a difference) or overlap (no difference
// shown, stats::apart), with ⚠ beside a difference over DIFFERENCE_LIMIT and beside
// intervals apart.

#include <iosfwd>
#include <string>

#include "scaling/fit.h"

namespace scaling {

// Differences of exponents larger than this are marked, apart from what the intervals say.
inline constexpr double DIFFERENCE_LIMIT = 0.05;

// Writes the Markdown table to table, and to summary the series that differ by more than
// the limit, stand apart or are in one fit only, then the counts. Throws FitError where
// either is not a fit.
void compareFits(const Json& a, const Json& b, std::ostream& table, std::ostream& summary);

// Two results of sortbench-scaling, each named (aName, bName) and refused as
// scaling::checkResult refuses it, fitted and compared: to table a line for each, "A: name
// (processor, compiler, date)", and then compareFits's table; to summary its summary.
// Throws FitError, its line starting with the name of the result that it refuses.
void compareResults(const Json& a, const std::string& aName, const Json& b,
                    const std::string& bName, std::ostream& table, std::ostream& summary);

}  // namespace scaling
