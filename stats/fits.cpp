/*
 * Reduces sweeps over sizes to growth exponents, growth classes and crossover places. Measured and
 * theoretical exponents go through the same least-squares fit on log sizes, so growthOf can
 * compare them directly when given the same sizes. The crossover search works on flags alone and
 * shares nothing with the fits.
 */
#include "stats/fits.h"

#include <cmath>
#include <limits>

namespace stats {

namespace {

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

std::vector<double> logs(const std::vector<double>& values) {
    std::vector<double> result;
    result.reserve(values.size());
    for (const double v : values) {
        result.push_back(std::log(v));
    }
    return result;
}

}  // namespace

double slope(const std::vector<double>& xs, const std::vector<double>& ys) {
    if (xs.size() < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double mx = mean(xs);
    const double my = mean(ys);
    double sxy = 0.0;
    double sxx = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
    }
    for (const double x : xs) {
        sxx += (x - mx) * (x - mx);
    }
    return sxx > 0.0 ? sxy / sxx : std::numeric_limits<double>::quiet_NaN();
}

double exponent(const std::vector<double>& sizes, const std::vector<double>& times) {
    return slope(logs(sizes), logs(times));
}

double localExponent(const std::vector<double>& sizes, double a, double b) {
    std::vector<double> ys;
    for (const double n : sizes) {
        // A size of 1 would give log(0) here, hence the need for sizes above 1.
        ys.push_back(a * std::log(n) + b * std::log(std::log(n)));
    }
    return slope(logs(sizes), ys);
}

Growth growthOf(const std::vector<double>& sizes, double exponent) {
    // Over the sizes 2^8 and 2^14, n log n has a local exponent of about 1.135, so up to 1.235 is
    // within it, 1.5 is faster and 1.9 is quadratic. A NaN would fail both tests and come out as
    // faster.
    if (exponent >= 2.0 - GROWTH_MARGIN) {
        return Growth::quadratic;
    }
    if (exponent <= localExponent(sizes, 1.0, 1.0) + GROWTH_MARGIN) {
        return Growth::withinNLogN;
    }
    return Growth::faster;
}

std::optional<std::size_t> crossoverPlace(const std::vector<std::optional<bool>>& faster) {
    const std::size_t k = faster.size();
    std::vector<std::size_t> known;
    for (std::size_t i = 0; i < k; ++i) {
        if (faster[i].has_value()) {
            known.push_back(i);
        }
    }
    if (known.empty()) {
        return std::nullopt;
    }
    // The first known place from which every known place is faster: scanning down from
    // the top, the last place of the run of faster ones that reaches it.
    std::size_t place = k;
    for (std::size_t j = known.size(); j-- > 0;) {
        if (!*faster[known[j]]) {
            break;
        }
        place = known[j];
    }
    // The size just below the place must be known, or the crossover could lie lower: {false,
    // empty, true} stops at place 2 with size 1 unknown, so it gives none, while {false, true,
    // empty, true} gives 1.
    const bool fixed =
        place == k ? faster[k - 1].has_value() : place == 0 || faster[place - 1].has_value();
    return fixed ? std::optional<std::size_t>(place) : std::nullopt;
}

}  // namespace stats
