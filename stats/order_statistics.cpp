#include "stats/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace stats {

namespace {

// below[r] = P(B < r) for B ~ Binomial(k, p) and r = 0 to k + 1, summed term by term in
// logarithms, so that no term underflows or overflows for thousands of values.
std::vector<double> binomialBelow(std::size_t k, double p) {
    const double n = static_cast<double>(k);
    const double logOdds = std::log(p) - std::log1p(-p);
    double logTerm = n * std::log1p(-p);  // log P(B = 0)
    std::vector<double> below(k + 2, 0.0);
    for (std::size_t i = 0; i <= k; ++i) {
        below[i + 1] = below[i] + std::exp(logTerm);
        const double m = static_cast<double>(i);
        logTerm += std::log(n - m) - std::log(m + 1.0) + logOdds;
    }
    return below;
}

struct Ranks {
    std::size_t r;
    std::size_t s;
    double coverage;
};

// The ranks of the interval of the p-quantile of k values (see the header).
Ranks intervalRanks(std::size_t k, double p, double confidence) {
    const double tail = (1.0 - confidence) / 2.0;
    const std::vector<double> below = binomialBelow(k, p);
    std::size_t r = 1;
    while (r + 1 <= k && below[r + 1] <= tail) {
        ++r;
    }
    // P(B >= s) = 1 - P(B < s)
    std::size_t s = k;
    while (s > r && s > 1 && 1.0 - below[s - 1] <= tail) {
        --s;
    }
    return {r, s, below[s] - below[r]};
}

double sortedQuantile(const std::vector<double>& sorted, double p) {
    const double position = static_cast<double>(sorted.size() - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(position));
    if (below + 1 >= sorted.size()) {
        return sorted[below];
    }
    return sorted[below] +
           (position - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

// One form's level and band (see the header): the times come in the order their rounds
// ran, process[r] names round r's process and at[r] when it started.
struct Band {
    double level;  // log
    double width;  // log
};

// The median of each process's log times, in the order the processes ran.
std::vector<double> processLevels(const std::vector<double>& logs,
                                  const std::vector<std::size_t>& process) {
    std::vector<double> levels;
    for (std::size_t first = 0; first < logs.size();) {
        std::size_t last = first + 1;
        while (last < logs.size() && process[last] == process[first]) {
            ++last;
        }
        levels.push_back(
            median(std::vector<double>(logs.begin() + static_cast<std::ptrdiff_t>(first),
                                       logs.begin() + static_cast<std::ptrdiff_t>(last))));
        first = last;
    }
    return levels;
}

// Whether the processes above limit come in runs: of the processes followed by another
// (in the order they ran), the share followed by one above the limit is larger after one
// above it than after one below it, by more than PERSISTENCE_Z standard errors of that
// difference under independence (the test of two shares, pooled).
bool persistsAbove(const std::vector<double>& levels, double limit) {
    double afterAbove = 0.0;
    double aboveAfterAbove = 0.0;
    double afterBelow = 0.0;
    double aboveAfterBelow = 0.0;
    for (std::size_t k = 1; k < levels.size(); ++k) {
        const double next = levels[k] > limit ? 1.0 : 0.0;
        if (levels[k - 1] > limit) {
            afterAbove += 1.0;
            aboveAfterAbove += next;
        } else {
            afterBelow += 1.0;
            aboveAfterBelow += next;
        }
    }
    if (afterAbove == 0.0 || afterBelow == 0.0) {
        return false;
    }
    const double pooled = (aboveAfterAbove + aboveAfterBelow) / (afterAbove + afterBelow);
    const double error = std::sqrt(pooled * (1.0 - pooled) * (1.0 / afterAbove + 1.0 / afterBelow));
    return error > 0.0 &&
           aboveAfterAbove / afterAbove - aboveAfterBelow / afterBelow > PERSISTENCE_Z * error;
}

Band formBand(const std::vector<double>& times, const std::vector<std::size_t>& process) {
    constexpr double NORMAL_MAD_SCALE = 1.4826;  // a normal's sigma over its MAD
    const double floor = std::log1p(ROUND_BAND);
    std::vector<double> logs;
    for (const double t : times) {
        logs.push_back(std::log(t));
    }
    std::vector<double> steps;
    for (std::size_t r = 1; r < logs.size(); ++r) {
        steps.push_back(std::fabs(logs[r] - logs[r - 1]));
    }
    const double noise = steps.empty() ? 0.0 : NORMAL_MAD_SCALE * median(steps) / std::sqrt(2.0);
    std::vector<double> sorted = logs;
    std::sort(sorted.begin(), sorted.end());
    const double typical = sortedQuantile(sorted, 0.5);
    std::vector<double> deviations;
    for (const double x : logs) {
        deviations.push_back(std::fabs(x - typical));
    }
    const double spread = NORMAL_MAD_SCALE * median(deviations);
    const Band usual{typical, std::max(floor, SPREAD_BANDS * std::max(spread, noise))};

    // The quiet cluster: the lowest time with MODE_ROUNDS times within a noise band above
    // it, and the median of the times up to two such bands above that.
    const double quietWidth = std::max(floor, SPREAD_BANDS * noise);
    if (sorted.size() < MODE_ROUNDS) {
        return {typical, std::numeric_limits<double>::infinity()};
    }
    double anchor = sorted.front();
    for (std::size_t i = 0; i + MODE_ROUNDS <= sorted.size(); ++i) {
        if (sorted[i + MODE_ROUNDS - 1] - sorted[i] <= quietWidth) {
            anchor = sorted[i];
            break;
        }
    }
    std::vector<double> cluster;  // in order, as sorted holds them
    for (const double x : sorted) {
        if (x >= anchor && x <= anchor + 2.0 * quietWidth) {
            cluster.push_back(x);
        }
    }
    const Band quiet{sortedQuantile(cluster, 0.5), quietWidth};
    if (typical <= quiet.level + usual.width) {
        return usual;
    }
    // Most times lie above the quiet cluster, further than the form's own variation reaches:
    // the host's other state where they come in runs of processes, and otherwise the form's
    // own modes, which are its time.
    return persistsAbove(processLevels(logs, process), quiet.level + quiet.width) ? quiet : usual;
}

}  // namespace

double quantile(std::vector<double> values, double p) {
    // The two order statistics that sortedQuantile reads, found without a whole sort.
    const double position = static_cast<double>(values.size() - 1) * p;
    const auto below = static_cast<std::ptrdiff_t>(std::floor(position));
    std::nth_element(values.begin(), values.begin() + below, values.end());
    const double lower = values[static_cast<std::size_t>(below)];
    if (static_cast<std::size_t>(below) + 1 >= values.size()) {
        return lower;
    }
    const double upper = *std::min_element(values.begin() + below + 1, values.end());
    return lower + (position - static_cast<double>(below)) * (upper - lower);
}

double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

QuantileInterval quantileInterval(std::vector<double> values, double p, double confidence) {
    std::sort(values.begin(), values.end());
    const Ranks ranks = intervalRanks(values.size(), p, confidence);
    return {sortedQuantile(values, p), values[ranks.r - 1], values[ranks.s - 1], ranks.coverage};
}

double intervalCoverage(std::size_t count) {
    return intervalRanks(count, 0.5, CONFIDENCE).coverage;
}

double familyConfidence(std::size_t m) { return 1.0 - (1.0 - CONFIDENCE) / static_cast<double>(m); }

std::size_t fewestReplicates(double confidence) {
    std::size_t count = 1;
    while (intervalRanks(count, 0.5, confidence).coverage < confidence) {
        ++count;
    }
    return count;
}

Flags slowTimes(const Rounds& rounds, const std::vector<std::size_t>& process) {
    const std::size_t forms = rounds.front().size();
    Flags slow(rounds.size(), std::vector<bool>(forms, false));
    for (std::size_t f = 0; f < forms; ++f) {
        std::vector<double> times;
        for (const auto& round : rounds) {
            times.push_back(round[f]);
        }
        const Band band = formBand(times, process);
        for (std::size_t r = 0; r < rounds.size(); ++r) {
            slow[r][f] = std::log(rounds[r][f]) > band.level + band.width;
        }
    }
    return slow;
}

Flags quietTimes(const Rounds& rounds, const std::vector<std::size_t>& process) {
    Flags quiet = slowTimes(rounds, process);
    for (auto& round : quiet) {
        round.flip();
    }
    return quiet;
}

std::vector<double> keptShares(const Flags& quiet) {
    std::vector<double> kept(quiet.empty() ? 0 : quiet.front().size(), 0.0);
    for (const auto& round : quiet) {
        for (std::size_t f = 0; f < kept.size(); ++f) {
            kept[f] += round[f] ? 1.0 : 0.0;
        }
    }
    for (double& share : kept) {
        share /= static_cast<double>(quiet.size());
    }
    return kept;
}

std::vector<ReplicateValue> replicateMedians(const std::vector<double>& values,
                                             const std::vector<bool>& keep,
                                             const std::vector<std::size_t>& replicate) {
    // The kept values, by replicate, each replicate's together (a stable sort by replicate
    // alone, which values in replicate order, as every program gives them, need not run).
    std::vector<std::pair<std::size_t, double>> kept;
    for (std::size_t r = 0; r < values.size(); ++r) {
        if (keep[r]) {
            kept.emplace_back(replicate[r], values[r]);
        }
    }
    const auto byReplicate = [](const std::pair<std::size_t, double>& a,
                                const std::pair<std::size_t, double>& b) {
        return a.first < b.first;
    };
    if (!std::is_sorted(kept.begin(), kept.end(), byReplicate)) {
        std::stable_sort(kept.begin(), kept.end(), byReplicate);
    }
    const auto byValue = [](const std::pair<std::size_t, double>& a,
                            const std::pair<std::size_t, double>& b) {
        return a.second < b.second;
    };
    std::vector<ReplicateValue> medians;
    for (std::size_t first = 0; first < kept.size();) {
        std::size_t last = first;
        while (last + 1 < kept.size() && kept[last + 1].first == kept[first].first) {
            ++last;
        }
        // The two middle order statistics, as sortedQuantile reads the median, so that every
        // tool gets the same bits.
        const auto begin = kept.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = kept.begin() + static_cast<std::ptrdiff_t>(last + 1);
        const auto lower = begin + static_cast<std::ptrdiff_t>((last - first) / 2);
        std::nth_element(begin, lower, end, byValue);
        const double below = lower->second;
        const double above =
            (last - first) % 2 == 0 ? below : std::min_element(lower + 1, end, byValue)->second;
        medians.push_back({kept[first].first, below + 0.5 * (above - below), last - first + 1});
        first = last + 1;
    }
    return medians;
}

Estimate replicateMedian(const std::vector<double>& values, const std::vector<bool>& keep,
                         const std::vector<std::size_t>& replicate, double confidence) {
    const std::vector<ReplicateValue> each = replicateMedians(values, keep, replicate);
    if (each.empty()) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return {none, none, none, 0.0, 0, 0, false};
    }
    std::vector<double> medians;
    std::size_t rounds = 0;
    for (const ReplicateValue& median : each) {
        medians.push_back(median.value);
        rounds += median.rounds;
    }
    const QuantileInterval interval = quantileInterval(medians, 0.5, confidence);
    const bool sure = interval.coverage >= confidence;
    // An interval short of its confidence is no interval.
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {interval.value,
            sure ? interval.lo : none,
            sure ? interval.hi : none,
            interval.coverage,
            rounds,
            medians.size(),
            sure};
}

Estimate medianEstimate(const std::vector<double>& values, double confidence) {
    std::vector<std::size_t> replicate(values.size());
    for (std::size_t r = 0; r < values.size(); ++r) {
        replicate[r] = r;
    }
    return replicateMedian(values, std::vector<bool>(values.size(), true), replicate, confidence);
}

double halfWidth(const Estimate& estimate) {
    if (!estimate.sure) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::max(estimate.value - estimate.lo, estimate.hi - estimate.value);
}

double neighbourCorrelation(const std::vector<double>& values, const std::vector<bool>& keep,
                            const std::vector<std::size_t>& replicate) {
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t r = 0; r + 1 < values.size(); ++r) {
        if (keep[r] && keep[r + 1] && replicate[r] == replicate[r + 1]) {
            pairs.emplace_back(std::log(values[r]), std::log(values[r + 1]));
        }
    }
    constexpr std::size_t FEWEST_PAIRS = 3;
    if (pairs.size() < FEWEST_PAIRS) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double meanX = 0.0;
    double meanY = 0.0;
    for (const auto& [x, y] : pairs) {
        meanX += x;
        meanY += y;
    }
    meanX /= static_cast<double>(pairs.size());
    meanY /= static_cast<double>(pairs.size());
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (const auto& [x, y] : pairs) {
        xy += (x - meanX) * (y - meanY);
        xx += (x - meanX) * (x - meanX);
        yy += (y - meanY) * (y - meanY);
    }
    if (xx == 0.0 || yy == 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return xy / std::sqrt(xx * yy);
}

Estimate pairedRatio(const Rounds& rounds, const Flags& quiet,
                     const std::vector<std::size_t>& replicate, std::size_t a, std::size_t b,
                     double confidence) {
    std::vector<double> ratios;
    std::vector<bool> keep;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        ratios.push_back(rounds[r][a] / rounds[r][b]);
        keep.push_back(quiet[r][a] && quiet[r][b]);
    }
    return replicateMedian(ratios, keep, replicate, confidence);
}

Estimate unpairedRatio(const Estimate& a, const Estimate& b) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const bool sure = a.sure && b.sure && b.lo > 0.0;
    return {a.value / b.value,
            sure ? a.lo / b.hi : none,
            sure ? a.hi / b.lo : none,
            std::max(0.0, 1.0 - (1.0 - a.coverage) - (1.0 - b.coverage)),
            std::min(a.rounds, b.rounds),
            std::min(a.replicates, b.replicates),
            sure};
}

Estimate slowerOverFaster(Estimate ratio) {
    if (ratio.rounds == 0) {
        return ratio;
    }
    const double lo = ratio.lo;
    const double hi = ratio.hi;
    ratio.value = std::max(ratio.value, 1.0 / ratio.value);
    if (hi < 1.0) {
        ratio.lo = 1.0 / hi;
        ratio.hi = 1.0 / lo;
    } else if (lo <= 1.0) {
        ratio.lo = 1.0;
        ratio.hi = std::max(hi, 1.0 / lo);
    }
    return ratio;
}

Largest largestOf(const std::vector<Estimate>& members) {
    Largest largest{members.front().value, members.front().lo, members.front().hi, 0, true};
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Estimate& member = members[k];
        if (member.rounds == 0) {
            // A member with no round has no value, and the largest is unknown.
            const double none = std::numeric_limits<double>::quiet_NaN();
            return {none, none, none, k, false};
        }
        largest.sure = largest.sure && member.sure;
        if (member.value > largest.value) {
            largest.value = member.value;
            largest.member = k;
        }
        largest.lo = std::max(largest.lo, member.lo);
        largest.hi = std::max(largest.hi, member.hi);
    }
    if (!largest.sure) {
        // Without every member's interval there is none for the largest.
        largest.lo = std::numeric_limits<double>::quiet_NaN();
        largest.hi = largest.lo;
    }
    return largest;
}

}  // namespace stats
