/*
 * Condenses the coverages recorded in a set of estimates into one phrase for a page, and finishes
 * a report folder by drawing its picture, where that is possible, before committing it.
 */
#include "own/figures_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "harness/door.h"
#include "reporting/estimate.h"
#include "reporting/gnuplot.h"

namespace own {

std::string intervalsNamed(const std::vector<Json>& estimates) {
    // NaN means that no coverage has been seen yet, so the first one found sets both bounds.
    double lowest = NAN;
    double highest = NAN;
    for (const Json& estimate : estimates) {
        // Both keys must be present, as operator[] on a const Json cannot add a missing one.
        if (estimate["interval"].is_null() || !estimate["coverage"].is_number()) {
            continue;
        }
        const double coverage = estimate["coverage"].get<double>();
        lowest = std::isnan(lowest) ? coverage : std::min(lowest, coverage);
        highest = std::isnan(highest) ? coverage : std::max(highest, coverage);
    }
    if (std::isnan(lowest)) {
        return "no interval (each figure says why)";
    }
    const std::string low = report::coverageText(lowest);
    const std::string high = report::coverageText(highest);
    // Compares the texts, so coverages that print alike count as one; otherwise the low end is cut
    // at its first space, "93 %" to "93", and the unit appears once.
    return low == high ? "its " + low + " interval"
                       : "its interval (" + low.substr(0, low.find(' ')) + " to " + high + ")";
}

void drawAndCommit(report::Folder& folder, const std::string& stem, bool hasPoints) {
    // Without points canDraw is not called, and the message below names the data as the reason.
    const bool drawing = hasPoints && report::canDraw();
    if (drawing) {
        report::draw(report::gnuplotProgram(), folder, stem + ".gp");
    }
    folder.commit();
    if (!hasPoints) {
        std::fprintf(
            stderr, "%s\n",
            harness::doorLine(stem + ".png is not drawn: no time of its data counted").c_str());
    } else if (!drawing) {
        std::fprintf(stderr, "%s\n",
                     report::notDrawnLine(harness::programName(), stem + ".png").c_str());
    }
}

}  // namespace own
