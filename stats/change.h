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
// time by on this machine. layoutTimes[v][l] is version v's time in its layout l (the
// median of its quiet rounds). The margin is LAYOUT_MARGIN_SPREADS times the spread of
// every layout's time around its version's median (logSpread of the pooled logarithmic
// deviations), and at least MIN_MARGIN: a change that a relink could make alone counts as
// no difference. NaN where no version has two layouts.
inline constexpr double LAYOUT_MARGIN_SPREADS = 2.0;
inline constexpr double MIN_MARGIN = 0.01;
double identicalBuildsMargin(const std::vector<std::vector<double>>& layoutTimes);

// The robust spread of values around 0 on a logarithmic scale, as a share: 1.4826 times the
// median absolute value, the standard deviation for normal deviations, unmoved by a few
// outliers. NaN with no value.
double logSpread(const std::vector<double>& logDeviations);

}  // namespace stats
