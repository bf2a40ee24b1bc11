#pragma once

// Orders of growth and crossovers, from times taken at several sizes.
//
// An exponent is the least-squares slope of log(time) on log(n): unchanged when every time
// of a sweep is slower by one factor, so a phase of the host that covers a whole sweep
// costs nothing, while one that starts or ends inside it bends that sweep alone. A study
// fits each sweep apart and takes the median over sweeps, with its interval
// (medianEstimate), so that a bent sweep weighs as one outlier.

#include <cstddef>
#include <optional>
#include <vector>

namespace stats {

// The least-squares slope of ys on xs; NaN with fewer than two points or where the xs do
// not vary. Requires as many ys as xs.
double slope(const std::vector<double>& xs, const std::vector<double>& ys);

// k of time ~ n^k over the sizes: the slope of log(time) on log(n). Requires positive
// sizes and times, as many of each.
double exponent(const std::vector<double>& sizes, const std::vector<double>& times);

// The local exponent of n^a (ln n)^b over the sizes: the exponent that exact times of that
// order would give there. Requires sizes above 1.
double localExponent(const std::vector<double>& sizes, double a, double b);

// How a count that depends on n (comparisons, say) grows over the sizes, judged from its
// exponent there, the slope of log(count) on log(n) (exponent): within n log n where it
// lies no more than GROWTH_MARGIN above the local exponent of n log n over those sizes
// (below it too: n itself, say); quadratic where it lies no more than GROWTH_MARGIN below
// 2, or above 2; faster than n log n in between (n^1.5, n (log n)², ...). The margin is wide
// against the lower terms of an exact count, which move its exponent over 2^8 to 2^14 by a
// few hundredths (n² / 4 + n log2 n: 1.97), and narrow against the gap of 0.13 there between
// n log n and n (log n)². Requires sizes above 1 and an exponent that is a number.
inline constexpr double GROWTH_MARGIN = 0.1;
enum class Growth { withinNLogN, faster, quadratic };
Growth growthOf(const std::vector<double>& sizes, double exponent);

// The crossover of a sort against a baseline over increasing sizes, in one sweep.
// faster[i] says whether the sort was faster at the i-th size, or is empty where either
// time did not run at the host's quiet speed. The place is the first known size from which
// the sort is faster at every known size above; faster.size() where it is not faster at
// the largest known one; 0 where it is faster throughout. A sweep whose crossover falls
// next to a size that is not known says nothing of it (no place), as does one with no size
// known.
std::optional<std::size_t> crossoverPlace(const std::vector<std::optional<bool>>& faster);

}  // namespace stats
