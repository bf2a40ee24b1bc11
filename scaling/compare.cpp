#include "scaling/compare.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "reporting/estimate.h"
#include "reporting/text.h"
#include "scaling/report.h"
#include "stats/claims.h"

namespace scaling {

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// A series' exponent, read back from its one shape; none where the series lacks it.
stats::Estimate exponentOf(const Json& series) {
    if (!series.contains("exponent")) {
        return {NONE, NONE, NONE, NONE, 0, 0, false};
    }
    return report::estimateOf(series["exponent"]);
}

std::string shown(const std::optional<Json>& series) {
    if (!series) {
        return "–";
    }
    return series->contains("exponent") ? report::estimateText((*series)["exponent"]) : "–";
}

const Json& seriesOf(const Json& fit) {
    if (!fit.is_object() || !fit.contains("series") || !fit["series"].is_array()) {
        throw FitError("not a fit of sortbench-scaling");
    }
    return fit["series"];
}

}  // namespace

void compareFits(const Json& a, const Json& b, std::ostream& table, std::ostream& summary) {
    using Key = std::pair<std::string, std::string>;  // algorithm, shape
    const auto keyOf = [](const Json& s) {
        return Key{s.value("algorithm", std::string()), s.value("shape", std::string())};
    };
    const Json& aSeries = seriesOf(a);
    const Json& bSeries = seriesOf(b);
    std::vector<Key> keys;
    for (const Json* list : {&aSeries, &bSeries}) {
        for (const Json& s : *list) {
            if (std::find(keys.begin(), keys.end(), keyOf(s)) == keys.end()) {
                keys.push_back(keyOf(s));
            }
        }
    }
    const auto find = [&](const Json& list, const Key& key) -> std::optional<Json> {
        for (const Json& s : list) {
            if (keyOf(s) == key) {
                return s;
            }
        }
        return std::nullopt;
    };
    table << "| algorithm | shape | exponent A | exponent B | B − A | intervals |\n";
    table << "|---|---|---|---|---:|---|\n";
    std::size_t both = 0;
    std::size_t apart = 0;
    std::size_t beyond = 0;
    for (const Key& key : keys) {
        const std::optional<Json> sa = find(aSeries, key);
        const std::optional<Json> sb = find(bSeries, key);
        const stats::Estimate ea =
            sa ? exponentOf(*sa) : stats::Estimate{NONE, NONE, NONE, 0, 0, 0, false};
        const stats::Estimate eb =
            sb ? exponentOf(*sb) : stats::Estimate{NONE, NONE, NONE, 0, 0, 0, false};
        const double difference = eb.value - ea.value;  // NaN unless both have an exponent
        const bool compared = !std::isnan(difference);
        const bool isApart = compared && stats::apart(ea, eb);
        const bool over = compared && std::fabs(difference) > DIFFERENCE_LIMIT;
        std::string words = "in one result only";
        if (compared) {
            if (!ea.sure || !eb.sure) {
                words = "too few for an interval: no comparison";
            } else {
                words = isApart ? "intervals apart: a difference"
                                : "intervals overlap: no difference shown";
            }
        }
        table << "| " << key.first << " | " << key.second << " | " << shown(sa) << " | "
              << shown(sb) << " | " << report::fixed(difference, 2) << (over ? " ⚠" : "") << " | "
              << words << (isApart ? " ⚠" : "") << " |\n";
        if (!compared || over || isApart) {
            summary << key.first << "/" << key.second << ": "
                    << (compared
                            ? "exponent " + shown(sa) + " in A, " + shown(sb) + " in B: " + words
                            : std::string("in one result only"))
                    << "\n";
        }
        both += compared;
        apart += isApart;
        beyond += over;
    }
    summary << both << " series compared: " << apart << " with intervals apart (a difference), "
            << both - apart << " with intervals that overlap (no difference shown)\n";
    summary << beyond << " of " << both << " series differ by more than "
            << report::fixed(DIFFERENCE_LIMIT, 2) << "\n";
}

namespace {

// A result's processor, compiler and date, from its context.
std::string described(const Json& result) {
    const Json context = result.contains("context") && result["context"].is_object()
                             ? result["context"]
                             : Json::object();
    const auto part = [&](const char* key, const char* otherwise) {
        const auto found = context.find(key);
        if (found == context.end() || found->is_null() ||
            (found->is_boolean() && !found->get<bool>())) {
            return std::string(otherwise);
        }
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    return part("cpu_model", "unknown processor") + ", " +
           part("compiler_version", "unknown compiler") + ", " + part("date", "no date");
}

// The fit of a result that its checks accept, or a FitError that names it.
Json checkedFit(const Json& result, const std::string& name) {
    try {
        checkResult(result);
        return fit(result);
    } catch (const FitError& error) {
        throw FitError(name + ": " + error.what());
    }
}

}  // namespace

void compareResults(const Json& a, const std::string& aName, const Json& b,
                    const std::string& bName, std::ostream& table, std::ostream& summary) {
    const Json aFit = checkedFit(a, aName);
    const Json bFit = checkedFit(b, bName);
    table << "A: " << aName << " (" << described(a) << ")\n\n";
    table << "B: " << bName << " (" << described(b) << ")\n\n";
    compareFits(aFit, bFit, table, summary);
}

}  // namespace scaling
