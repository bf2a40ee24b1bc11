#pragma once

// The statistics of repeated measurements on a noisy host, for every program that reports
// a figure: quantiles and their distribution-free confidence intervals from the order
// statistics, which times ran at the host's quiet speed, and the ratio of two forms over
// replicates. tests/data/*.txt hold cases with the figures computed apart from this code,
// and tests/interval_coverage_test.cpp shows on simulated hosts with a known truth that the
// intervals cover it at their stated rate.
//
// The p-quantile of k values is read off the sorted values x(1) <= ... <= x(k) by linear
// interpolation at the position 1 + (k - 1) p, so the 0.5-quantile is the median (the
// middle value, or the mean of the two middle values). Its interval is [x(r), x(s)]: r is
// the largest rank with P(B < r) <= (1 - confidence) / 2, and s the smallest with
// P(B >= s) <= (1 - confidence) / 2, where B ~ Binomial(k, p) counts the values below the
// quantile; its coverage is P(r <= B < s), at least the confidence where k allows. For the
// median the interval is symmetric, [x(r), x(k + 1 - r)]. It assumes that the values are
// independent draws, each with the quantile as its own, and its coverage holds for a k
// fixed in advance. When k is too small for the confidence, the interval reaches x(1) or
// x(k), or both, and the coverage says how much it falls short: such an interval is not
// `sure`, and the tools print none.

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

// The coverage of the interval of the median of count values at CONFIDENCE.
double intervalCoverage(std::size_t count);

// The confidence at which each of m intervals is taken so that all m cover together with
// CONFIDENCE (Bonferroni).
double familyConfidence(std::size_t m);

// The fewest values whose median's interval reaches the confidence: 5 at 90 %, 6 at 95 %,
// 7 at 98 %. Requires 0 < confidence < 1.
std::size_t fewestReplicates(double confidence = CONFIDENCE);

// rounds[r][f]: form f's time in round r, the rounds in the order they ran; every round
// times every form.
using Rounds = std::vector<std::vector<double>>;
using Flags = std::vector<std::vector<bool>>;

// The host's quiet speed. Interference from outside a process only adds time, and on a
// shared machine it comes in phases of seconds to minutes that slow some loops by up to
// about twice and leave others alone. A form's time also varies of its own accord: noise
// from call to call, a state that carries over from one process to the next and wanders,
// and modes that depend on where a process lays out the code. None of that is the host's;
// all of it is the form's time. So a time is set aside only on evidence that the host was
// in another state then: a departure above the form's level that neither its noise, nor
// its wander, nor its modes reach. Each form's level and band are read off its own times:
// - its noise: 1.4826 times the median of the absolute steps of the logarithms from one
//   round to the next, over the square root of 2; a phase lasts many rounds, so its edges
//   are a minority of the steps;
// - its own variation: 1.4826 times the median absolute deviation of the logarithms from
//   their median, which holds the noise, the wander and the modes of most processes, and
//   which a minority of slow rounds does not move;
// - its usual level is the median of its times, and its band max(ROUND_BAND, SPREAD_BANDS
//   × the larger of the two): a time further above the level than that is slow. Only the
//   far tail of the noise reaches so far (4 spreads: 3 in 100000), so setting such times
//   aside chooses no round by its noise;
// - where most times lie above the quiet cluster by more than that band, the quiet
//   cluster is the level instead, with a band of noise alone: the quiet cluster is the
//   lowest time that has MODE_ROUNDS times (itself among them) within a noise band above
//   it, and the median of the times up to two noise bands above that. It is taken only
//   where the processes above its band come in runs: the next process (in the order they
//   ran) lies above it after one above it more often than after one below it, by more than
//   PERSISTENCE_Z standard errors of the difference under independence. A phase of the
//   host lasts many processes, while modes that a layout decides are drawn afresh for each,
//   and are then the form's time.
// A form with fewer than MODE_ROUNDS rounds has none set aside. A form keeps at least its
// quiet cluster, or half of its rounds, so no form is left with no round.
inline constexpr std::size_t MODE_ROUNDS = 3;
inline constexpr double ROUND_BAND = 0.05;
inline constexpr double SPREAD_BANDS = 4.0;
inline constexpr double PERSISTENCE_Z = 3.5;

// slow[r][f]: whether form f's time in round r lies above its band; the rounds come in the
// order they ran, and process[r] names round r's process. Requires a round.
Flags slowTimes(const Rounds& rounds, const std::vector<std::size_t>& process);

// quiet[r][f]: whether form f ran at the host's quiet speed in round r: its time is not
// slow (slowTimes). Requires a round.
// A run that sets aside more than this share of a sort's times has not found the host's
// usual state: its quiet state is one it met in a minority of its rounds, and its figures
// are the loops' speeds in that state, which the report says in a line of its own.
inline constexpr double MOST_SET_ASIDE = 0.5;
Flags quietTimes(const Rounds& rounds, const std::vector<std::size_t>& process);

// kept[f]: the share of form f's rounds that quiet marks, what every report gives beside
// the form's figures (0 with no round).
std::vector<double> keptShares(const Flags& quiet);

// A median over replicates, with its interval.
struct Estimate {
    double value;
    double lo;  // NaN, as hi, where the interval does not reach its confidence
    double hi;
    double coverage;
    std::size_t rounds;      // rounds that counted
    std::size_t replicates;  // replicates with a round that counted
    bool sure;               // the interval reaches the confidence it was taken at
};

// values[r] taken over the rounds with keep[r]: each replicate's median of its rounds, then
// the median of those over the replicates, with its interval at the confidence.
// replicate[r] names round r's replicate. The interval holds where the replicates are
// independent draws: the unit at which the host's state changes. Each process lays out
// code and data afresh, so a replicate is never less than a process; where the host's
// state carries over from one process to the next, processes run back to back are not
// independent, and the replicate is their block. With no round kept, every figure is NaN
// and nothing is sure.
Estimate replicateMedian(const std::vector<double>& values, const std::vector<bool>& keep,
                         const std::vector<std::size_t>& replicate, double confidence = CONFIDENCE);

// The medians that replicateMedian takes its median over: each replicate's median of its
// values with keep, with the count of those values, the replicates in the order of their
// names. A replicate with no value kept has none.
struct ReplicateValue {
    std::size_t replicate;
    double value;
    std::size_t rounds;
};
std::vector<ReplicateValue> replicateMedians(const std::vector<double>& values,
                                             const std::vector<bool>& keep,
                                             const std::vector<std::size_t>& replicate);

// The median of the values, each a replicate of its own (a sweep's exponent, say), with
// its interval at the confidence, as replicateMedian gives it.
Estimate medianEstimate(const std::vector<double>& values, double confidence = CONFIDENCE);

// How far a sure interval reaches from its value, the larger side; NaN where it is not
// sure.
double halfWidth(const Estimate& estimate);

// How strongly each value follows the one before it: the correlation of the logarithm of
// values[r] with that of values[r + 1], over the pairs of consecutive rounds that are both
// kept and of one replicate, with the means and spreads taken over all those pairs. Near 0
// where neighbours are independent draws; towards 1 where the host's state carries over
// from one to the next, as it does where the replicate is a block of processes. NaN with
// fewer than three such pairs, or where the values do not vary.
double neighbourCorrelation(const std::vector<double>& values, const std::vector<bool>& keep,
                            const std::vector<std::size_t>& replicate);

// Form a's time over form b's, paired in each round where both ran quiet, as the median
// over the replicates (replicateMedian).
Estimate pairedRatio(const Rounds& rounds, const Flags& quiet,
                     const std::vector<std::size_t>& replicate, std::size_t a, std::size_t b,
                     double confidence = CONFIDENCE);

// a's median over b's, where the two were measured apart, in replicates that share no
// round (two sorts, each timed in processes of its own), so that no round pairs them: the
// ratio of the values, with the interval [a.lo / b.hi, a.hi / b.lo]. It covers the true
// ratio whenever both intervals cover their own medians, so with at least
// 1 - (1 - a.coverage) - (1 - b.coverage), its coverage: a family of ratios among n
// medians, each taken at familyConfidence(n), all cover together with CONFIDENCE. It is
// sure where both are; its rounds and replicates are the fewer of the two's.
Estimate unpairedRatio(const Estimate& a, const Estimate& b);

// The larger of an estimated ratio and its inverse (the slower of two forms over the
// faster), with the image of the ratio's interval, which reaches down to 1 when it holds 1.
Estimate slowerOverFaster(Estimate ratio);

// The largest of a family of estimates, each taken at familyConfidence(its size): the
// largest value, and the interval [largest lo, largest hi], which covers the largest of
// the true values whenever every member's interval covers its own, so with CONFIDENCE at
// least. It is sure, and has an interval, when every member is. Requires a member.
struct Largest {
    double value;
    double lo;
    double hi;
    std::size_t member;  // the member with the largest value
    bool sure;
};
Largest largestOf(const std::vector<Estimate>& members);

}  // namespace stats
