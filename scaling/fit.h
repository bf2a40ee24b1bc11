#pragma once

// The scaling study's fit: from a result of sortbench-scaling, each series' (one algorithm
// on one shape of input) exponent k of time ~ n^k, with its interval, the checks against
// its order of growth, and the time of each size. `sortbench-scaling --fit` writes it for
// the report's scripts, which only reshape it.
//
// Input: a Google Benchmark JSON result of one or more sweeps, merged into one document
// (scripts/scaling-report.sh). In each sweep every size of a series was timed once, close
// together in time, so that a slow phase of the machine touches all of them alike. Each
// run names its sweep ("sweep", a number; a run without one belongs to sweep 1), its
// series and size by its run_name, <algorithm>/<shape>/<n>, its order of growth by its
// label, and its time by real_time and time_unit (ns, us, ms or s); the runs of the first
// sweep may carry a comparisons counter. Runs that failed (error_occurred) and aggregates
// (run_type "aggregate") are left out; repetitions of a size within a sweep are reduced to
// their median. The context's comma-separated lists, algorithms and shapes, give the
// order of the output.
//
// Each sweep's exponent is the least-squares slope of log(time) on log(n) over the sizes
// from FIT_FROM up, where the leading term dominates (below it, costs paid once per pass
// or per element, such as the mispredicted branch at the end of each insertion, weigh as
// much as the comparisons); a series with fewer than three such sizes is fitted over all
// of them. A slope is unchanged when a whole sweep runs slower by any factor, so a phase
// that covers a sweep costs nothing; one that starts or ends inside it bends that sweep
// alone. The series' exponent is the median over its sweeps, and its interval that
// median's confidence interval from the order statistics of the sweeps' exponents
// (stats::medianEstimate, which says what it assumes).
//
// Every series' order of growth, as its label names it, predicts a range of exponents over
// the sizes fitted (expected): a plain power of n its power, and an order with logarithms
// its local exponent there (stats::localExponent). "its comparisons" names no textbook
// order: it predicts the slope of log(comparisons) on log(n) over the same sizes, from the
// first count at each of them (comparisons_exponent). A label that names no known order,
// and a series held to its comparisons without a count at every size fitted, are errors,
// so that no order goes unchecked. The margin is the same for both kinds of order;
// docs/scaling.md says what it allows.
//
// A series is done once it has MIN_SWEEPS sweeps and its interval lies within TARGET of
// its exponent. Flags, for the table and for stderr:
//   wide       the interval reaches further than WIDE from the exponent, or there is none,
//              with the reason: too few sweeps for an interval, too few sweeps (fewer than
//              MIN_SWEEPS), or a noisy host;
//   off_order  an exponent more than ORDER_MARGIN outside its order's range, with the
//              difference from the nearer end (negative below it).
//
// The time of each size is the median over sweeps, with the same kind of interval.
//
// Output, keys in this order:
//   {rules: {fit_from, confidence, min_sweeps, target, wide, order_margin},
//    series: [{algorithm, shape, order, expected: [lo, hi], comparisons_exponent, exponent,
//              done, sweep_exponents, fit_from, fit_to, fit_points, flags: {wide:
//              {half_width, reason}, off_order: {by}}, times: [{n, ns, comparisons}]}]}
// exponent, and each size's time in ns, is an estimate in the one shape of every report
// (reporting/estimate.h): its value, its interval or why it has none, the coverage the
// interval has, and its replicates, the sweeps (the sweep exponents, in the order of their
// numbers; the sweeps that timed the size). An interval that cannot reach its confidence
// from so few sweeps is none; a series without a sweep exponent has no value. A
// size's comparisons are its first count (null where none was counted). A
// comparisons_exponent without a count at every size fitted is null, as are a flag that is
// not raised and the wide flag's half_width where there is no interval.
// The series come in the order that the context lists their algorithms, then their shapes;
// names it does not list come after, by name.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace scaling {

using Json = nlohmann::ordered_json;

// A series is fitted over its sizes from FIT_FROM up, where it has three of them at least.
inline constexpr std::int64_t FIT_FROM = 4096;
// The fewest sweeps with which a series is done.
inline constexpr std::size_t MIN_SWEEPS = 7;
// The widest half-width of the interval with which a series is done.
inline constexpr double TARGET = 0.03;
// A half-width beyond which the interval is flagged as wide.
inline constexpr double WIDE = 0.05;
// How far an exponent may lie outside its order's range before it is flagged off it.
inline constexpr double ORDER_MARGIN = 0.07;

// A result that cannot be fitted, with what is wrong with it in one line.
class FitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The sizes a series is fitted over, of the sizes it was timed at (in increasing order):
// those from FIT_FROM up where there are FEWEST_FITTED of them, and all of them otherwise.
inline constexpr std::size_t FEWEST_FITTED = 3;
std::vector<std::int64_t> fittedSizes(const std::vector<std::int64_t>& sizes);

// The fit of the result, as above. Throws FitError where the result is not one of
// sortbench-scaling's, where a label names no known order of growth, and where a series
// held to its comparisons lacks a count at a size fitted; the last two name the series as
// "algorithm/shape: ".
Json fit(const Json& result);

}  // namespace scaling
