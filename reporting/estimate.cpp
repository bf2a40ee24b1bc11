#include "reporting/estimate.h"

#include <cmath>
#include <limits>

#include "reporting/folder.h"
#include "reporting/text.h"

namespace report {

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

std::string replicates(std::size_t count, std::string_view replicate) {
    return std::to_string(count) + " " + std::string(replicate) + (count == 1 ? "" : "s");
}

}  // namespace

Json number(double value) { return std::isnan(value) ? Json(nullptr) : Json(value); }

double numberOf(const Json& value) { return value.is_number() ? value.get<double>() : NONE; }

Json valueJson(double value, double lo, double hi, double coverage, std::size_t count,
               std::string_view replicate, std::string_view noInterval) {
    Json e = {{"value", number(value)},
              {"interval", nullptr},
              {"coverage", number(coverage)},
              {"replicates", count},
              {"replicate", replicate}};
    if (std::isnan(value)) {
        e["no_value"] = noInterval;
    } else if (std::isnan(lo) || std::isnan(hi)) {
        e["no_interval"] = noInterval;
    } else {
        e["interval"] = Json::array({lo, hi});
    }
    return e;
}

Json estimateJson(const stats::Estimate& estimate, std::string_view replicate,
                  std::string_view noValue) {
    const std::string tooFew = replicates(estimate.replicates, replicate) + ", too few for " +
                               coverageText(stats::CONFIDENCE);
    Json e = valueJson(estimate.value, estimate.sure ? estimate.lo : NONE,
                       estimate.sure ? estimate.hi : NONE, estimate.coverage, estimate.replicates,
                       replicate, std::isnan(estimate.value) ? noValue : tooFew);
    e["rounds"] = estimate.rounds;
    return e;
}

Json largestJson(const stats::Largest& largest, double coverage, std::size_t count,
                 std::string_view replicate) {
    return valueJson(largest.value, largest.sure ? largest.lo : NONE,
                     largest.sure ? largest.hi : NONE, coverage, count, replicate,
                     std::isnan(largest.value) ? "no round counted"
                                               : "a member has " + replicates(count, replicate) +
                                                     ", too few for " + coverageText(coverage));
}

stats::Estimate estimateOf(const Json& e) {
    if (!e.is_object() || !e.contains("value") || !e.contains("interval")) {
        throw Error("an estimate needs a value and an interval (or null): got " + e.dump());
    }
    stats::Estimate out{numberOf(e["value"]), NONE, NONE, NONE, 0, 0, false};
    if (e.contains("coverage")) {
        out.coverage = numberOf(e["coverage"]);
    }
    if (e.contains("replicates") && e["replicates"].is_number_unsigned()) {
        out.replicates = e["replicates"].get<std::size_t>();
    }
    if (e.contains("rounds") && e["rounds"].is_number_unsigned()) {
        out.rounds = e["rounds"].get<std::size_t>();
    }
    const Json& interval = e["interval"];
    if (interval.is_array() && interval.size() == 2 && interval[0].is_number() &&
        interval[1].is_number()) {
        out.lo = interval[0].get<double>();
        out.hi = interval[1].get<double>();
        out.sure = true;
    } else if (!interval.is_null()) {
        throw Error("an estimate's interval is [lo, hi] or null: got " + interval.dump());
    }
    return out;
}

std::string estimateText(const Json& e, int digits) {
    const stats::Estimate estimate = estimateOf(e);
    if (std::isnan(estimate.value)) {
        return e.contains("no_value") ? e["no_value"].get<std::string>() : "–";
    }
    if (!estimate.sure) {
        return fixed(estimate.value, digits) + " (no interval" +
               (e.contains("no_interval") ? ": " + e["no_interval"].get<std::string>() : "") + ")";
    }
    return withInterval(estimate.value, estimate.lo, estimate.hi, digits);
}

std::string coverageRangeText(const std::vector<Json>& estimates) {
    double lowest = NONE;
    double highest = NONE;
    for (const Json& e : estimates) {
        const stats::Estimate estimate = estimateOf(e);
        if (estimate.sure && !std::isnan(estimate.coverage)) {
            lowest = std::isnan(lowest) ? estimate.coverage : std::fmin(lowest, estimate.coverage);
            highest =
                std::isnan(highest) ? estimate.coverage : std::fmax(highest, estimate.coverage);
        }
    }
    if (std::isnan(lowest)) {
        return "";
    }
    const std::string low = coverageText(lowest);
    const std::string high = coverageText(highest);
    return low == high ? low : low + " to " + high;
}

}  // namespace report
