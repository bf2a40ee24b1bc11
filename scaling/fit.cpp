#include "scaling/fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reporting/estimate.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"

namespace scaling {

namespace {

// One timed run of a series: its size, its sweep, its time in ns, its label and the
// comparisons it counted, if any.
struct Run {
    std::int64_t n;
    double sweep;
    double ns;
    std::optional<std::string> order;
    std::optional<double> comparisons;
};

using SeriesKey = std::pair<std::string, std::string>;  // algorithm, shape

// A context's comma-separated list; an empty string lists nothing.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> names;
    if (list.empty()) {
        return names;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        names.push_back(list.substr(from, comma - from));
        if (comma == std::string::npos) {
            return names;
        }
        from = comma + 1;
    }
}

std::vector<std::string> contextList(const Json& result, const char* key) {
    const auto context = result.find("context");
    if (context == result.end() || context->is_null()) {
        return {};
    }
    if (!context->is_object()) {
        throw FitError("the result's context is not an object");
    }
    const auto list = context->find(key);
    if (list == context->end() || list->is_null()) {
        return {};
    }
    if (!list->is_string()) {
        throw FitError(std::string("the context's ") + key + " is not a comma-separated list");
    }
    return splitList(list->get<std::string>());
}

bool truthy(const Json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && !value->is_null() && !(value->is_boolean() && !*value);
}

double nanosecondsPer(const Json& unit) {
    if (unit == "ns") {
        return 1.0;
    }
    if (unit == "us") {
        return 1e3;
    }
    if (unit == "ms") {
        return 1e6;
    }
    if (unit == "s") {
        return 1e9;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// A size as run names write it: a positive whole number, within a double's exact range.
std::optional<std::int64_t> parseSize(std::string_view text) {
    constexpr std::int64_t LARGEST = std::int64_t{1} << 53;
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || n <= 0 || n > LARGEST) {
        return std::nullopt;
    }
    return n;
}

[[noreturn]] void refuse(const std::string& runName, const std::string& problem) {
    throw FitError("benchmark " + runName + ": " + problem);
}

// The result's runs that count, by series, each series' in the result's order.
std::map<SeriesKey, std::vector<Run>> readRuns(const Json& result) {
    if (!result.is_object()) {
        throw FitError("the result is not a JSON object");
    }
    const auto benchmarks = result.find("benchmarks");
    if (benchmarks == result.end() || !benchmarks->is_array()) {
        throw FitError("the result holds no list of benchmarks");
    }
    std::map<SeriesKey, std::vector<Run>> series;
    std::size_t index = 0;
    for (const Json& entry : *benchmarks) {
        ++index;
        if (!entry.is_object()) {
            throw FitError("benchmark " + std::to_string(index) + " is not an object");
        }
        if (truthy(entry, "error_occurred") || entry.value("run_type", Json()) == "aggregate") {
            continue;
        }
        const Json name = entry.value("run_name", Json());
        if (!name.is_string()) {
            throw FitError("benchmark " + std::to_string(index) + " has no run_name");
        }
        const std::string runName = name.get<std::string>();

        const std::size_t first = runName.find('/');
        const std::size_t second =
            first == std::string::npos ? std::string::npos : runName.find('/', first + 1);
        const std::optional<std::int64_t> n =
            second == std::string::npos
                ? std::nullopt
                : parseSize(std::string_view(runName).substr(
                      second + 1, runName.find('/', second + 1) - (second + 1)));
        if (!n) {
            refuse(runName,
                   "its run_name is not <algorithm>/<shape>/<n> with n a positive whole number");
        }
        SeriesKey key{runName.substr(0, first), runName.substr(first + 1, second - first - 1)};

        const Json sweep = entry.value("sweep", Json());
        if (!sweep.is_null() && !sweep.is_number()) {
            refuse(runName, "its sweep is not a number");
        }
        const Json realTime = entry.value("real_time", Json());
        const double perUnit = nanosecondsPer(entry.value("time_unit", Json()));
        if (std::isnan(perUnit)) {
            refuse(runName, "its time_unit is not ns, us, ms or s");
        }
        if (!realTime.is_number() || !(realTime.get<double>() > 0.0) ||
            !std::isfinite(realTime.get<double>())) {
            refuse(runName, "its real_time is not a positive number");
        }
        const Json label = entry.value("label", Json());
        if (!label.is_null() && !label.is_string()) {
            refuse(runName, "its label is not a string");
        }
        const Json comparisons = entry.value("comparisons", Json());
        if (!comparisons.is_null() && !comparisons.is_number()) {
            refuse(runName, "its comparisons counter is not a number");
        }
        series[key].push_back(Run{
            *n, sweep.is_number() ? sweep.get<double>() : 1.0, realTime.get<double>() * perUnit,
            label.is_string() ? std::optional<std::string>(label.get<std::string>()) : std::nullopt,
            comparisons.is_number() ? std::optional<double>(comparisons.get<double>())
                                    : std::nullopt});
    }
    return series;
}

struct Range {
    double lo;
    double hi;
};

// The range of exponents that an order of growth, as sortbench-scaling labels its runs,
// predicts over the sizes fitted; counted is the exponent of the comparisons there, NaN
// where they were not counted at each.
Range expectedRange(const std::string& order, const std::vector<double>& sizes, double counted) {
    if (order == "n") {
        return {1.0, 1.0};
    }
    if (order == "n^1.5") {
        return {1.5, 1.5};
    }
    if (order == "n²") {
        return {2.0, 2.0};
    }
    if (order == "n log n") {
        const double e = stats::localExponent(sizes, 1.0, 1.0);
        return {e, e};
    }
    if (order == "n log n to n (log n)²") {
        return {stats::localExponent(sizes, 1.0, 1.0), stats::localExponent(sizes, 1.0, 2.0)};
    }
    if (order == "its comparisons") {
        if (std::isnan(counted)) {
            throw FitError(
                "a series is held to its comparisons, but they were not counted at every size "
                "fitted");
        }
        return {counted, counted};
    }
    throw FitError("no known order of growth is labelled '" + order + "'");
}

Json fitSeries(const SeriesKey& key, const std::vector<Run>& runs) {
    // One time per sweep and size: the median of its repetitions, by sweep and then size.
    std::map<std::pair<double, std::int64_t>, std::vector<double>> repetitions;
    for (const Run& run : runs) {
        repetitions[{run.sweep, run.n}].push_back(run.ns);
    }
    std::map<std::pair<double, std::int64_t>, double> points;
    std::set<std::int64_t> sizes;
    for (const auto& [at, times] : repetitions) {
        points[at] = stats::median(times);
        sizes.insert(at.second);
    }

    const std::vector<std::int64_t> fitted =
        fittedSizes(std::vector<std::int64_t>(sizes.begin(), sizes.end()));
    const std::set<std::int64_t> fittedSet(fitted.begin(), fitted.end());
    std::vector<double> fittedN(fitted.begin(), fitted.end());

    // Each sweep's exponent over the sizes fitted that it timed, two of them at least.
    std::vector<double> exponents;
    for (auto point = points.begin(); point != points.end();) {
        const double sweep = point->first.first;
        std::vector<double> timedSizes;
        std::vector<double> times;
        for (; point != points.end() && point->first.first == sweep; ++point) {
            if (fittedSet.contains(point->first.second)) {
                timedSizes.push_back(static_cast<double>(point->first.second));
                times.push_back(point->second);
            }
        }
        if (timedSizes.size() >= 2) {
            const double e = stats::exponent(timedSizes, times);
            if (!std::isnan(e)) {
                exponents.push_back(e);
            }
        }
    }
    const std::size_t k = exponents.size();
    const double none = std::numeric_limits<double>::quiet_NaN();
    const stats::Estimate estimate = k > 0 ? stats::medianEstimate(exponents)
                                           : stats::Estimate{none, none, none, none, 0, 0, false};
    const double exponent = estimate.value;
    const double half = stats::halfWidth(estimate);

    // The exponent of the comparisons on the sizes fitted, from each one's first count,
    // where every one of them has a count and all are positive.
    std::vector<double> counts;
    for (const std::int64_t n : fitted) {
        const auto counted = std::find_if(runs.begin(), runs.end(), [n](const Run& run) {
            return run.n == n && run.comparisons.has_value();
        });
        if (counted != runs.end()) {
            counts.push_back(*counted->comparisons);
        }
    }
    const bool allCounted =
        counts.size() == fitted.size() &&
        std::all_of(counts.begin(), counts.end(), [](double c) { return c > 0; });
    const double comparisonsExponent = allCounted ? stats::exponent(fittedN, counts) : none;

    const std::string name = key.first + "/" + key.second;
    const std::optional<std::string>& order = runs.front().order;
    if (!order) {
        throw FitError(name + ": its runs carry no label naming their order of growth");
    }
    Range expected{};
    try {
        expected = expectedRange(*order, fittedN, comparisonsExponent);
    } catch (const FitError& error) {
        throw FitError(name + ": " + error.what());
    }

    Json wide = nullptr;
    if (std::isnan(half) || half > WIDE) {
        const char* reason = std::isnan(half) ? "too few sweeps for an interval"
                             : k < MIN_SWEEPS ? "too few sweeps"
                                              : "a noisy host";
        wide = Json{{"half_width", report::number(half)}, {"reason", reason}};
    }
    Json offOrder = nullptr;
    if (exponent < expected.lo - ORDER_MARGIN) {
        offOrder = Json{{"by", exponent - expected.lo}};
    } else if (exponent > expected.hi + ORDER_MARGIN) {
        offOrder = Json{{"by", exponent - expected.hi}};
    }

    // The time of each size: the median over the sweeps that timed it, in their order.
    Json sizeTimes = Json::array();
    for (const std::int64_t n : sizes) {
        std::vector<double> times;
        for (const auto& [at, ns] : points) {
            if (at.second == n) {
                times.push_back(ns);
            }
        }
        const auto counted = std::find_if(runs.begin(), runs.end(), [n](const Run& run) {
            return run.n == n && run.comparisons.has_value();
        });
        sizeTimes.push_back(Json{
            {"n", n},
            {"ns", report::estimateJson(stats::medianEstimate(times), "sweep")},
            {"comparisons", counted != runs.end() ? Json(*counted->comparisons) : Json(nullptr)}});
    }

    Json fit;
    fit["algorithm"] = key.first;
    fit["shape"] = key.second;
    fit["order"] = *order;
    fit["expected"] = Json::array({report::number(expected.lo), report::number(expected.hi)});
    fit["comparisons_exponent"] = report::number(comparisonsExponent);
    fit["exponent"] =
        report::estimateJson(estimate, "sweep", "no sweep timed two of the sizes fitted");
    fit["done"] = k >= MIN_SWEEPS && half <= TARGET;
    fit["sweep_exponents"] = exponents;
    fit["fit_from"] = fitted.front();
    fit["fit_to"] = fitted.back();
    fit["fit_points"] = fitted.size();
    fit["flags"] = Json{{"wide", wide}, {"off_order", offOrder}};
    fit["times"] = std::move(sizeTimes);
    return fit;
}

}  // namespace

std::vector<std::int64_t> fittedSizes(const std::vector<std::int64_t>& sizes) {
    std::vector<std::int64_t> fitted;
    for (const std::int64_t n : sizes) {
        if (n >= FIT_FROM) {
            fitted.push_back(n);
        }
    }
    return fitted.size() < FEWEST_FITTED ? sizes : fitted;
}

Json fit(const Json& result) {
    const std::vector<std::string> algorithms = contextList(result, "algorithms");
    const std::vector<std::string> shapes = contextList(result, "shapes");
    const std::map<SeriesKey, std::vector<Run>> runs = readRuns(result);

    // A name's place in its list, or past the end of any list the study writes.
    constexpr std::size_t UNLISTED = 99;
    const auto place = [](const std::vector<std::string>& list, const std::string& name) {
        const auto found = std::find(list.begin(), list.end(), name);
        return found == list.end() ? UNLISTED : static_cast<std::size_t>(found - list.begin());
    };
    std::vector<std::pair<std::tuple<std::size_t, std::string, std::size_t, std::string>, Json>>
        fits;
    for (const auto& [key, series] : runs) {
        fits.emplace_back(std::make_tuple(place(algorithms, key.first), key.first,
                                          place(shapes, key.second), key.second),
                          fitSeries(key, series));
    }
    std::stable_sort(fits.begin(), fits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    Json document;
    document["rules"] = Json{{"fit_from", FIT_FROM},
                             {"confidence", stats::CONFIDENCE},
                             {"min_sweeps", MIN_SWEEPS},
                             {"target", TARGET},
                             {"wide", WIDE},
                             {"order_margin", ORDER_MARGIN}};
    document["series"] = Json::array();
    for (auto& [order, series] : fits) {
        document["series"].push_back(std::move(series));
    }
    return document;
}

}  // namespace scaling
