#pragma once

// The scaling report's tail: from a merged result of sweeps (scaling/sweeps.h) and its fit
// (scaling/fit.h), the text of exponents.md, its warnings, and the gnuplot scripts and data
// of its pictures, written into the report's folder and drawn there.
//
// exponents.md opens with the grid of the whole study (or, where the pictures were not
// drawn, one line that says so), then says where and how the study was measured and how
// the sweeps stopped, then the table of each series' exponent with its interval and its
// sweeps, next to its order and what that order predicts, with a warning beside every
// exponent the fit could not fully trust or that lies off its order; then, where the
// context names two shapes to compare (compared_shapes: the adversary's input and random
// input), their comparisons side by side, algorithm by algorithm; last, links to the plots
// of each shape.
//
// Each picture is a gnuplot script and its data file, <name>.gp and <name>.dat, that name
// each other and the picture <name>.png relative to the report's folder and hold no other
// path, so that `gnuplot <name>.gp` run inside the folder draws it again:
//   grid     algorithms by shapes, each cell coloured by its exponent and printed with
//            its interval, or "no interval", framed in red with a ✗ where the exponent
//            lies off its order;
//   <shape>  time per element against n, log-log, one line per algorithm, each of its own
//            colour and point type, through the median of each size's sweeps with whiskers
//            for its interval and an open ring where it has none, the legend below the
//            plot, and reference slopes for n, n log n and n² from half the lowest time
//            per element at the smallest n, below every series.
// Each picture's data carries the intervals of its figures as the fit gives them, NaN
// where a figure has none, so that no picture draws a zero-width interval for "none".

#include <string>
#include <vector>

#include "harness/sweeps.h"
#include "reporting/folder.h"
#include "scaling/fit.h"

namespace scaling {

// One picture: its name (the files are <name>.gp, <name>.dat and <name>.png), its gnuplot
// script and its data.
struct Picture {
    std::string name;
    std::string script;
    std::string data;
};

struct Tail {
    std::string markdown;                    // exponents.md, whole
    std::vector<harness::Warning> warnings;  // one per warning: "algorithm/shape: what"
    std::vector<Picture> pictures;           // the grid first, where any series has an exponent
};

// The pictures are the grid, where any series has an exponent, and every shape's plot.
std::vector<Picture> pictures(const Json& fits);

// The tail of the merged result and its fit. drawn says whether the pictures are drawn,
// and so whether exponents.md links them or says in one line that they were not drawn.
// The series named in the context's "unfinished" list are warned as cut short.
Tail makeTail(const Json& result, const Json& fits, bool drawn);

// Writes exponents.md and each picture's script and data into the folder, and, where
// gnuplot names a program, draws each picture with it there. Throws report::Error naming
// the file or the picture that failed.
void writeTail(const report::Folder& folder, const Tail& tail, const std::string& gnuplot);

// Refuses, with a FitError in one line, what no report can be made of: a result that is not
// a JSON object, one with no benchmarks, and one in which any benchmark failed (naming
// them).
void checkResult(const Json& result);

}  // namespace scaling
