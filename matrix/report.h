#pragma once

// The compiler matrix's report folder, from a matrix with its figures (matrix/figures.h):
//   matrix.json  the matrix given, indented;
//   rounds.json  its rounds in Google Benchmark's JSON format (matrix::benchmarkRounds), each
//                round of a sort a repetition, for the tools that read that format;
//   matrix.md    the answer first: the verdicts on the claims, the budget that would decide
//                the undecided ones, and a summary per sort; then how the matrix was made,
//                what the host did, and each sort's times and figures under every compiler;
//   matrix.gp    the gnuplot script of the plot, naming its data and its picture relative
//                to the folder, so that it runs again from inside it as it stands;
//   matrix.dat   the plot's data: per sort, every compiler's largest ratio to the plain
//                builds with its interval, as the page gives it;
//   matrix.png   the plot, where gnuplot runs (report::canDraw): a bar per figure, with
//                whiskers for its interval, or a cross where it has none.
// Every figure and time is written as its estimate (report::estimateText): its value with
// its interval, "0.77 [0.75, 0.78]", or without one and why; and the page names the
// coverage that matrix.json records for them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reporting/folder.h"
#include "reporting/gnuplot.h"

namespace matrix {

using Json = nlohmann::ordered_json;

// The names of the report's files, which a folder may hold and still be replaced whole.
const std::vector<std::string>& reportFiles();

// The text of matrix.md, each line ended by a newline. Throws std::runtime_error, naming
// the member, where the document is not a matrix with figures.
std::string markdown(const Json& matrix);

// The text of matrix.dat and of matrix.gp. Each row of the data is a sort, then for every
// compiler in the matrix's order the value of its figure and its interval's ends, each
// "NaN" where there is none; tab-separated.
std::string plotData(const Json& matrix);
std::string plotScript(const Json& matrix);

// Writes every file of the report into folder, matrix.json as jsonText, and draws the plot
// where drawing is true; does not commit. Returns the text of matrix.md. Throws
// std::runtime_error or report::Error.
std::string writeReport(const report::Folder& folder, const Json& matrix,
                        const std::string& jsonText, bool drawing);

}  // namespace matrix
