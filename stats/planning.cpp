#include "stats/planning.h"

#include <cmath>

namespace stats {

double blockShare(double seconds, std::size_t blocks, std::size_t sorts) {
    return seconds / static_cast<double>(blocks * sorts);
}

std::size_t blockRounds(double share, double roundSeconds) {
    if (!(roundSeconds > 0.0) || !(share > roundSeconds)) {
        return 1;
    }
    const double fit = std::floor(share / roundSeconds);
    // A share of a round that costs next to nothing still runs a bounded count of rounds.
    constexpr double MOST_ROUNDS = 1e6;
    return static_cast<std::size_t>(std::fmin(fit, MOST_ROUNDS));
}

}  // namespace stats
