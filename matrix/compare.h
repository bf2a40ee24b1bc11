#pragma once

// Two compiler matrices side by side (two machines, or one machine before and after a
// change), figure by figure, in A's order with B's other figures after them. A figure is
// the largest ratio of its family and names what it divides by; both matrices keep every
// ratio of the family, so each row compares the same ratio in both: the one over the build
// that A's figure divides by (for a spread, the same pair of compilers, read as A's slower
// over its faster), each with its own interval. A row gives both with their intervals,
// the ratio of B's median to A's, and whether the intervals are apart (a difference) or
// overlap (no difference shown, stats::apart); where either interval could not reach its
// confidence, it calls no difference.

#include <iosfwd>
#include <string>

#include "matrix/figures.h"

namespace matrix {

// Writes the comparison of a (read from aName) and b: a line naming each, then the Markdown
// table, to table; the figures whose intervals are apart and the counts, to summary.
// Throws std::runtime_error, naming the file, where either is not a matrix with figures.
void compareMatrices(const Json& a, const std::string& aName, const Json& b,
                     const std::string& bName, std::ostream& table, std::ostream& summary);

}  // namespace matrix
