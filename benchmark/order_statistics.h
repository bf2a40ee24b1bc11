#pragma once

// Quantiles of repeated measurements and their distribution-free confidence intervals from
// the order statistics, and the rounds that ran at a noisy host's quiet speed, for
// sortbench-bench. scripts/lib/stats.jq computes the same for the scripts;
// tests/data/quantile_intervals.txt and tests/data/quiet_rounds.txt hold the cases that
// both must agree on.
//
// The p-quantile of k values is read off the sorted values x(1) <= ... <= x(k) by linear
// interpolation at the position 1 + (k - 1) p, so the 0.5-quantile is the median (the
// middle value, or the mean of the two middle values). Its interval is [x(r), x(s)]: r is
// the largest rank with P(B < r) <= (1 - confidence) / 2, and s the smallest with
// P(B >= s) <= (1 - confidence) / 2, where B ~ Binomial(k, p) counts the values below the
// quantile; its coverage is P(r <= B < s), at least the confidence where k allows. For the
// median the interval is symmetric, [x(r), x(k + 1 - r)]. It assumes that the values are
// independent draws from one distribution, and its coverage holds for a k fixed in advance.
// When k is too small for the confidence, the interval reaches x(1) or x(k), or both, and
// the coverage says how much it falls short.

#include <cstddef>
#include <vector>

namespace stats {

inline constexpr double CONFIDENCE = 0.90;

// The p-quantile of the values (0 < p < 1). Requires a value.
double quantile(std::vector<double> values, double p);

// The middle value, or the mean of the two middle values. Requires a value.
double median(std::vector<double> values);

struct QuantileInterval {
    double value;  // the quantile itself
    double lo;
    double hi;
    double coverage;
};

// Requires a value, 0 < p < 1 and 0 < confidence < 1.
QuantileInterval quantileInterval(std::vector<double> values, double p,
                                  double confidence = CONFIDENCE);

struct MedianInterval {
    double lo;
    double hi;
    double coverage;
};

// Requires a value.
MedianInterval medianInterval(std::vector<double> values);

// The coverage of the interval of the median of count values (as medianInterval gives it).
double intervalCoverage(std::size_t count);

// How far above the lowest mode of the rounds' slowness a quiet round may lie.
inline constexpr double ROUND_BAND = 0.05;

// Which rounds ran at the host's quiet speed (quiet_rounds in scripts/lib/stats.jq, which
// says why). rounds[r][f] is form f's time in round r; every round times every form. A
// round's slowness is the geometric mean of its times, each over its form's median; the
// quiet rounds are those within ROUND_BAND of the median slowness of the rounds within
// ROUND_BAND of the quietest. Requires a round.
std::vector<bool> quietRounds(const std::vector<std::vector<double>>& rounds);

}  // namespace stats
