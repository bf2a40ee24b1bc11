#pragma once

// Verdicts on a change: a new version's time over an old one's, as a ratio over replicates
// that each hold their own code layouts of both versions (so that the verdict is the
// sources', not one link's), judged against a margin.
//
// The verdict reads the ratio's interval at CONFIDENCE:
//   slower         the interval lies wholly above 1 + margin;
//   faster         it lies wholly below 1 / (1 + margin);
//   no difference  it lies wholly within [1 / (1 + margin), 1 + margin];
//   undecided      otherwise, and wherever the interval is not sure.
// Where the truth is 1 (an A/A comparison), a difference is called only when the interval
// misses it, so at most 1 - CONFIDENCE of the time, and less with any margin.

#include <vector>

#include "stats/order_statistics.h"

namespace stats {

enum class Change { Slower, Faster, NoDifference, Undecided };

// "slower", "faster", "no difference" or "undecided".
const char* changeName(Change change);

Change changeVerdict(const Estimate& ratio, double margin);

// The margin that identical code shows here: each version's layouts are the same source
// linked apart, so how far their times lie from one another is what a relink alone moves a
// time by on this machine. layoutTimes[g] is a group of one version's layouts timed
// together (one pass's), each the median of its quiet rounds. The margin is
// LAYOUT_MARGIN_SPREADS times the spread of every layout's time around its group's median
// (logSpread of the pooled logarithmic deviations), and at least MIN_MARGIN: a change that
// a relink could make alone counts as no difference. NaN where no group has two layouts.
inline constexpr double LAYOUT_MARGIN_SPREADS = 1.0;
inline constexpr double MIN_MARGIN = 0.01;
double identicalBuildsMargin(const std::vector<std::vector<double>>& layoutTimes);

// The robust spread of values around 0 on a logarithmic scale, as a share: 1.4826 times the
// median absolute value, the standard deviation for normal deviations, unmoved by a few
// outliers. NaN with no value.
double logSpread(const std::vector<double>& logDeviations);

// How far values stray from one to the next and between their replicates, on a logarithmic
// scale, as shares (logSpread), over the values kept, in the order they ran: from one to the
// next, the spread of the steps between consecutive kept values over the square root of two
// (each step holds two values' own variation); between replicates, the spread of each
// replicate's median around the median of those medians. NaN where there is none to take
// (fewer than two kept values; fewer than two replicates with one). Where each value is a
// process in code layouts of its own and the replicate a block of processes run back to
// back, the first is what a relink and a new process move a value by, its noise included
// (a state of the host lasts many values, so that few steps cross one's edge), and the
// second what the host's state moves a block's median by, with what its layouts leave in it.
struct Spreads {
    double consecutive;
    double between;
};
Spreads spreadsOf(const std::vector<double>& values, const std::vector<bool>& keep,
                  const std::vector<std::size_t>& replicate);

// A comparison's figures from its rounds, as sortbench-own compare takes them. rounds[r]
// holds both versions' times (columns before and after), in the order they ran; process[r]
// says which process ran round r (for quietTimes); layout[r] names the pair of layouts (one
// of each version) that it timed, and pass[r] the pass that the pair belongs to. A pass is
// the replicate: a block of processes run together, each of its pairs of layouts linked
// afresh for it, so that from one pass to the next both the host's state and where each
// version's code lies change, and the interval covers the sources' ratio, not one link's
// or one moment's. Each version's time and the ratio count the quiet rounds alone. A
// version's layout times are the medians of its quiet times in each layout; its spread
// across layouts is the logSpread of those around their pass's median, and its spread
// across processes that of each process's median around its layout's.
struct VersionFigures {
    Estimate time;
    std::vector<double> layoutTimes;  // one per layout with a quiet round
    double layoutSpread;
    double processSpread;
};

struct ChangeFigures {
    VersionFigures before;
    VersionFigures after;
    Estimate ratio;        // after over before
    double margin;         // the one judged against: given, or identicalBuildsMargin
    double derivedMargin;  // identicalBuildsMargin of the layout times, each pass a group
    Change verdict;
    double setAside;  // the share of the times that were not quiet
};

// givenMargin < 0 asks for the derived margin. Requires a round.
ChangeFigures compareVersions(const Rounds& rounds, const std::vector<std::size_t>& process,
                              const std::vector<std::size_t>& pass,
                              const std::vector<std::size_t>& layout, std::size_t before,
                              std::size_t after, double givenMargin);

}  // namespace stats
