#include "bench/figures_json.h"

#include <algorithm>
#include <cmath>

#include "platform/host_load.h"
#include "stats/change.h"

namespace bench {

namespace {

constexpr const char* REPLICATE = "block";

// An estimate taken at confidence, in the one shape.
report::Json estimateAt(const stats::Estimate& estimate, double confidence) {
    report::Json e = report::estimateJson(estimate, REPLICATE);
    if (e.contains("no_interval")) {
        e["no_interval"] = noIntervalReason(estimate, confidence);
    }
    return e;
}

report::Json sortJson(const SortFigures& sort, const Forms& forms) {
    report::Json times = report::Json::object();
    report::Json kept = report::Json::object();
    for (std::size_t form = 0; form < forms.names.size(); ++form) {
        times[forms.names[form]] = estimateAt(sort.times[form], stats::CONFIDENCE);
        kept[forms.names[form]] = static_cast<double>(sort.times[form].rounds) /
                                  static_cast<double>(std::max<std::size_t>(sort.rounds, 1));
    }
    report::Json ratios = report::Json::array();
    for (std::size_t k = 0; k < sort.ratios.size(); ++k) {
        ratios.push_back({{"against", forms.names[sort.plainForms[k]]},
                          {"ratio", estimateAt(sort.ratios[k], sort.ratioConfidence)}});
    }
    report::Json largest = estimateAt(sort.largestEstimate, sort.ratioConfidence);
    largest["against"] = forms.names[sort.largestAgainst];
    largest["verdict"] = stats::changeName(sort.verdict);
    return {{"sort", sort.label},
            {"rounds", sort.rounds},
            {"blocks", sort.blocks},
            {"set_aside", sort.setAside},
            {"most_set_aside", sort.mostSetAside},
            {"kept", kept},
            {"times", times},
            {"ratios", ratios},
            {"ratio_confidence", sort.ratioConfidence},
            {"largest", largest},
            {"follows",
             {{"tuned", report::number(sort.tunedFollows)},
              {"ratio", report::number(sort.ratioFollows)}}}};
}

}  // namespace

report::Json figuresJson(const Figures& figures, double othersShare) {
    const Ranking& ranking = figures.ranking;
    report::Json order = report::Json::array();
    report::Json relations = report::Json::array();
    report::Json ranked = report::Json::array();
    for (std::size_t k = 0; k < ranking.order.size(); ++k) {
        const std::size_t s = ranking.order[k];
        order.push_back(figures.sorts[s].label);
        if (k + 1 < ranking.order.size()) {
            relations.push_back(ranking.apart[k] ? "<" : "≈");
        }
        ranked.push_back(
            {{"sort", figures.sorts[s].label},
             {"tuned", estimateAt(figures.sorts[s].ranked, ranking.confidence)},
             {"to_fastest", k == 0 ? report::Json(nullptr)
                                   : estimateAt(ranking.toFastest[s], ranking.confidence)}});
    }
    report::Json fastest = nullptr;
    if (ranking.order.size() == 1 || (!ranking.apart.empty() && ranking.apart.front())) {
        fastest = figures.sorts[ranking.order.front()].label;
    }
    report::Json sorts = report::Json::array();
    for (const SortFigures& sort : figures.sorts) {
        sorts.push_back(sortJson(sort, figures.forms));
    }
    return {{"confidence", stats::CONFIDENCE},
            {"ranking",
             {{"confidence", ranking.confidence},
              {"fastest", fastest},
              {"order", order},
              {"relations", relations},
              {"sorts", ranked}}},
            {"sorts", sorts},
            {"load",
             {{"others_share", othersShare < 0 ? report::Json(nullptr) : report::Json(othersShare)},
              {"busy", othersShare >= platform::BUSY_SHARE}}}};
}

std::string withFigures(const std::string& json, const Figures& figures, double othersShare) {
    // The library's document ends with its object's closing brace: the member goes before
    // it, indented as the library indents its own.
    const std::size_t end = json.rfind('}');
    if (end == std::string::npos) {
        return json;
    }
    std::string member = figuresJson(figures, othersShare).dump(2);
    for (std::size_t at = member.find('\n'); at != std::string::npos;
         at = member.find('\n', at + 1)) {
        member.insert(at + 1, "  ");
    }
    std::size_t last = end;
    while (last > 0 && (json[last - 1] == '\n' || json[last - 1] == ' ')) {
        --last;
    }
    return json.substr(0, last) + ",\n  \"figures\": " + member + "\n" + json.substr(end);
}

}  // namespace bench
