#include "stats/change.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stats {

const char* changeName(Change change) {
    switch (change) {
        case Change::Slower:
            return "slower";
        case Change::Faster:
            return "faster";
        case Change::NoDifference:
            return "no difference";
        case Change::Undecided:
            break;
    }
    return "undecided";
}

Change changeVerdict(const Estimate& ratio, double margin) {
    if (!ratio.sure) {
        return Change::Undecided;
    }
    const double above = 1.0 + margin;
    const double below = 1.0 / above;
    if (ratio.lo > above) {
        return Change::Slower;
    }
    if (ratio.hi < below) {
        return Change::Faster;
    }
    if (ratio.lo >= below && ratio.hi <= above) {
        return Change::NoDifference;
    }
    return Change::Undecided;
}

double logSpread(const std::vector<double>& logDeviations) {
    if (logDeviations.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::vector<double> magnitudes;
    for (const double d : logDeviations) {
        magnitudes.push_back(std::fabs(d));
    }
    return 1.4826 * median(magnitudes);
}

double identicalBuildsMargin(const std::vector<std::vector<double>>& layoutTimes) {
    std::vector<double> deviations;
    for (const std::vector<double>& times : layoutTimes) {
        if (times.size() < 2) {
            continue;
        }
        const double centre = median(times);
        for (const double t : times) {
            deviations.push_back(std::log(t / centre));
        }
    }
    if (deviations.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::max(MIN_MARGIN, std::expm1(LAYOUT_MARGIN_SPREADS * logSpread(deviations)));
}

}  // namespace stats
