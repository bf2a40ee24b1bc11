#include "benchmark/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace stats {

namespace {

// below[r] = P(B < r) for B ~ Binomial(k, p) and r = 0 to k + 1, summed term by term in
// logarithms, so that no term underflows or overflows for thousands of values.
// scripts/lib/stats.jq sums the same terms in the same order.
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

}  // namespace

double quantile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return sortedQuantile(values, p);
}

double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

QuantileInterval quantileInterval(std::vector<double> values, double p, double confidence) {
    std::sort(values.begin(), values.end());
    const Ranks ranks = intervalRanks(values.size(), p, confidence);
    return {sortedQuantile(values, p), values[ranks.r - 1], values[ranks.s - 1], ranks.coverage};
}

MedianInterval medianInterval(std::vector<double> values) {
    const QuantileInterval interval = quantileInterval(std::move(values), 0.5);
    return {interval.lo, interval.hi, interval.coverage};
}

double intervalCoverage(std::size_t count) {
    return intervalRanks(count, 0.5, CONFIDENCE).coverage;
}

std::vector<bool> quietRounds(const std::vector<std::vector<double>>& rounds) {
    const std::size_t forms = rounds.front().size();
    std::vector<double> typical(forms);
    for (std::size_t f = 0; f < forms; ++f) {
        std::vector<double> times;
        for (const auto& round : rounds) {
            times.push_back(round[f]);
        }
        typical[f] = median(times);
    }
    std::vector<double> slowness;
    for (const auto& round : rounds) {
        double sum = 0.0;
        for (std::size_t f = 0; f < forms; ++f) {
            sum += std::log(round[f] / typical[f]);
        }
        slowness.push_back(std::exp(sum / static_cast<double>(forms)));
    }
    const double nearQuietest =
        *std::min_element(slowness.begin(), slowness.end()) * (1.0 + ROUND_BAND);
    std::vector<double> lowest;
    for (const double s : slowness) {
        if (s <= nearQuietest) {
            lowest.push_back(s);
        }
    }
    const double limit = median(lowest) * (1.0 + ROUND_BAND);
    std::vector<bool> quiet;
    for (const double s : slowness) {
        quiet.push_back(s <= limit);
    }
    return quiet;
}

}  // namespace stats
