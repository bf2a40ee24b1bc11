#pragma once

// sortbench-own place, on every shape of the scaling study: the user's sort beside the five
// classics (their tuned forms) and std::sort, in sweeps, each a process of its own, that
// time every sort on every shape over sizes from FIRST_N up by doubling.
//
// - A first sweep, which counts for nothing, plans the rest: it times one input per batch
//   at each size, and each series (a sort on a shape) runs up to the last size whose call
//   would take at most SWEEP_CALL_SECONDS at a quadratic growth from the size before. A
//   series then keeps the sizes whose call took at most that, and at each size as many inputs per
//   batch as its share of the sweeps' time pays for (stats::blockShare, stats::blockRounds), up to
//   the batch of harness/inputs.h.
// - Each of SWEEPS sweeps times every series, size by size, the sorts at a size in an order
//   shuffled afresh, each batch after one that warms up (own/batches.h).
// - The figures (stats only): each series' time per element at each size, the median over
//   the sweeps with its interval (stats::medianEstimate), and its exponent k of time ~ n^k,
//   each sweep's slope of log time on log n (stats::exponent), their median with its
//   interval.
// - scaling.png draws a panel per shape: each sort's time per element with its interval as
//   whiskers, a ring on a point without one; scaling.dat carries every figure drawn, the
//   exponents with their intervals included, as own.json and own.md give them.

#include <cstdint>
#include <string>
#include <vector>

#include "own/rounds.h"
#include "own/tool.h"
#include "reporting/folder.h"

namespace own {

inline constexpr std::int32_t FIRST_N = 1 << 8;
inline constexpr std::int32_t LAST_N = 1 << 15;
inline constexpr double SWEEP_CALL_SECONDS = 0.02;
inline constexpr int SWEEPS = 7;

// A sort on a shape at its sizes, each with the inputs per batch that it is timed in.
struct Series {
    std::string sort;   // YOURS_LABEL, or a classic's label
    std::string shape;  // a shape's name (sorts/shapes.h)
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> batch;
};

// The label of the user's sort in the rounds and the sweeps.
inline constexpr const char* YOURS_LABEL = "yours";

// The sweeps of the user's sort (its library, and symbol for one handed over as it is).
class ShapeSweeps {
  public:
    ShapeSweeps(const Options& options, std::string library, std::string symbol);

    // Runs the first sweep, which plans the rest.
    void runFirst();
    // Plans the counted sweeps within seconds for all of them, from the first sweep.
    void plan(double seconds);
    // What SWEEPS sweeps of the plan take, as planned; and the least they could take (one
    // input per batch), which no budget goes below.
    double plannedSeconds() const { return SWEEPS * sweepSeconds_; }
    double leastSeconds() const { return SWEEPS * leastSweepSeconds_; }
    // Runs one counted sweep.
    void runOne();

    // The figures of the sweeps run, as own.json holds them: {"sweeps", "first_n",
    // "call_seconds", "shapes": [{"shape", "sorts": [{"sort", "largest_n", "exponent",
    // "points": [{"n", "ns_per_element"}]}]}]}, each figure an estimate (reporting/estimate.h).
    Json figures() const;

  private:
    // Runs a sweep of the series in a process, each stopped after the first size whose call
    // took more than stopSeconds where that is above 0; seconds gets each series' seconds
    // per call at each size it timed.
    void sweep(const std::vector<Series>& series, double stopSeconds,
               std::vector<std::vector<double>>& seconds) const;

    const Options& options_;
    std::string library_;
    std::string symbol_;
    std::vector<Series> tried_;  // the first sweep's series, one input per batch
    std::vector<std::vector<double>> first_;
    std::vector<Series> plan_;
    double sweepSeconds_ = 0.0;
    double leastSweepSeconds_ = 0.0;
    std::vector<std::vector<std::vector<double>>> counted_;  // [sweep][series][size]
};

// Writes scaling.dat and scaling.gp into the folder, for the figures and the sort's name.
// Returns whether the picture has a point to draw.
bool writeScalingPicture(const report::Folder& folder, const Json& scaling,
                         const std::string& name);

// The child of a sweep: argv after "--child-sweep".
int childSweep(const std::vector<std::string>& arguments);

}  // namespace own
