#include "own/figures_text.h"

#include <cmath>
#include <cstdio>

#include "reporting/gnuplot.h"
#include "reporting/text.h"

namespace own {

Json number(double value) { return std::isnan(value) ? Json(nullptr) : Json(value); }

Json estimateJson(const stats::Estimate& e) {
    return {{"value", number(e.value)},
            {"interval", e.sure ? Json::array({e.lo, e.hi}) : Json(nullptr)},
            {"coverage", e.coverage},
            {"rounds", e.rounds},
            {"replicates", e.replicates},
            {"sure", e.sure}};
}

std::string estimateText(const Json& e, int digits) {
    if (e["value"].is_null()) {
        return "-";
    }
    if (e["interval"].is_null()) {
        return report::fixed(e["value"].get<double>(), digits) + " (no interval)";
    }
    return report::withInterval(e["value"].get<double>(), e["interval"][0].get<double>(),
                                e["interval"][1].get<double>(), digits);
}

void drawAndCommit(report::Folder& folder, const std::string& stem, bool hasPoints) {
    const bool drawing = hasPoints && report::canDraw();
    if (drawing) {
        report::draw(report::gnuplotProgram(), folder, stem + ".gp");
    }
    folder.commit();
    if (!hasPoints) {
        std::fprintf(stderr, "sortbench-own: %s.png is not drawn: no time of its data counted\n",
                     stem.c_str());
    } else if (!drawing) {
        std::fprintf(stderr, "%s\n", report::notDrawnLine("sortbench-own", stem + ".png").c_str());
    }
}

}  // namespace own
