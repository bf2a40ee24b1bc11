/*
 * Turns measured times into counts of rounds and sweeps, and those counts back into the seconds
 * they need. The functions hold no state: callers pass in costs and feed one result to the next,
 * as a block's share goes to its round count and its overrun. Quotients are floored or rounded up
 * as doubles and bounded before they become integers.
 */
#include "stats/planning.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stats/order_statistics.h"

namespace stats {

double blockShare(double seconds, std::size_t blocks, std::size_t sorts) {
    return seconds / static_cast<double>(blocks * sorts);
}

std::size_t blockRounds(double share, double roundSeconds) {
    // Negated comparisons also catch NaN, so an unusable cost or share gives one round and never
    // reaches the division.
    if (!(roundSeconds > 0.0) || !(share > roundSeconds)) {
        return 1;
    }
    const double fit = std::floor(share / roundSeconds);
    // A share of a round that costs next to nothing still runs a bounded count of rounds.
    constexpr double MOST_ROUNDS = 1e6;
    return static_cast<std::size_t>(std::fmin(fit, MOST_ROUNDS));
}

double fittingSeconds(double roundSeconds, std::size_t blocks, std::size_t sorts) {
    return roundSeconds * static_cast<double>(blocks * sorts);
}

double blocksOverrun(double share, double roundSeconds, std::size_t blocks) {
    if (!(roundSeconds > share)) {
        return 0.0;
    }
    return static_cast<double>(blocks) * (roundSeconds - share);
}

std::vector<std::size_t> levelRounds(const std::vector<std::size_t>& done,
                                     const std::vector<double>& cost, double share) {
    // min_element below is dereferenced, which needs at least one sort.
    if (done.empty()) {
        return {};
    }
    // What bringing every sort up to level costs.
    const auto spend = [&](std::size_t level) {
        double seconds = 0.0;
        for (std::size_t s = 0; s < done.size(); ++s) {
            seconds += static_cast<double>(level > done[s] ? level - done[s] : 0) * cost[s];
        }
        return seconds;
    };
    // With done {2, 5}, cost {1, 4} and share 10, level 6 costs 4 + 4 = 8 and level 7 would cost
    // 13, so level stops at 6. The 2 seconds left give each sort 1, which buys the first one more
    // round and the second none: {7, 6}.
    std::size_t level = *std::min_element(done.begin(), done.end());
    while (spend(level + 1) <= share) {
        ++level;
    }
    // A negative share would make rest negative, and converting that to size_t is undefined, hence
    // the floor at zero.
    const double rest = std::max(0.0, (share - spend(level)) / static_cast<double>(done.size()));
    std::vector<std::size_t> targets;
    for (std::size_t s = 0; s < done.size(); ++s) {
        targets.push_back(std::max(done[s], level) +
                          static_cast<std::size_t>(std::floor(rest / cost[s])));
    }
    return targets;
}

namespace {

double upperMiddle(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

ProcessCost processCost(std::vector<double> roundSeconds, double startSeconds,
                        std::vector<double> linkSeconds) {
    const double beside = startSeconds + upperMiddle(std::move(linkSeconds));
    // Taken before roundSeconds is moved from in the return.
    const double longest =
        roundSeconds.empty() ? 0.0 : *std::max_element(roundSeconds.begin(), roundSeconds.end());
    return {upperMiddle(std::move(roundSeconds)) + beside, longest + beside};
}

std::size_t sweepsInBudget(double budget, double elapsed, double sweep, double tail,
                           std::size_t most) {
    // With budget 100, elapsed 10, sweep 10 and tail 2, this is floor(87.8 / 11) = 7, so 8 sweeps
    // with the first.
    const double more =
        std::floor((budget - elapsed - DRIFT_MARGIN * tail) / (DRIFT_MARGIN * sweep));
    if (!(more > 0.0)) {
        return 1;
    }
    return std::min(most, 1 + static_cast<std::size_t>(std::fmin(more, 1e6)));
}

bool nextSweepFits(double budget, double elapsed, double sweep, double tail) {
    return elapsed + DRIFT_MARGIN * (sweep + tail) <= budget;
}

double budgetForSweeps(double elapsed, std::size_t more, double sweep, double tail) {
    return elapsed + DRIFT_MARGIN * (static_cast<double>(more) * sweep + tail);
}

std::size_t fewestForInterval() {
    std::size_t count = 1;
    while (intervalCoverage(count) < CONFIDENCE) {
        ++count;
    }
    return count;
}

std::size_t sweepsToReach(std::size_t sweeps, double halfWidth, double target, std::size_t fewest) {
    if (!(halfWidth > target) || !(target > 0.0)) {
        return std::max(sweeps, fewest);
    }
    const double ratio = halfWidth / target;
    // Ten sweeps at half-width 3 for target 2 need 10 × 2.25 = 22.5, so 23.
    const double needed = std::ceil(static_cast<double>(sweeps) * ratio * ratio);
    return std::max(fewest, static_cast<std::size_t>(std::fmin(needed, 1e6)));
}

}  // namespace stats
