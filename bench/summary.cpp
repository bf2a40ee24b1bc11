#include "bench/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/host_load.h"
#include "reporting/text.h"

namespace bench {

namespace {

// Decimals that give a value four significant digits ("1.505", "77.00", "1081", "0.07133").
int decimalsFor(double value) {
    constexpr int SIGNIFICANT = 4;
    constexpr int MOST = 6;
    if (!(std::fabs(value) > 0.0) || !std::isfinite(value)) {
        return SIGNIFICANT - 1;
    }
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return std::clamp(SIGNIFICANT - 1 - magnitude, 0, MOST);
}

// "1.505 [1.436, 1.512]", "1.505 (no interval: 3 blocks, too few for 90 %)", or "no round
// counted"; unit follows the value (" ms"), after follows the interval (" × Quick"), and the
// coverage follows both where withCoverage asks for it.
std::string estimateText(const stats::Estimate& estimate, double confidence,
                         const std::string& unit = {}, const std::string& after = {},
                         bool withCoverage = true) {
    if (std::isnan(estimate.value)) {
        return "no round counted";
    }
    const int digits = decimalsFor(estimate.value);
    std::string text = report::fixed(estimate.value, digits) + unit;
    if (!estimate.sure) {
        return text + after + " (no interval: " + noIntervalReason(estimate, confidence) + ")";
    }
    text += " [" + report::fixed(estimate.lo, digits) + ", " + report::fixed(estimate.hi, digits) +
            "]" + after;
    if (withCoverage) {
        text += ", " + report::coverageText(estimate.coverage);
    }
    return text;
}

std::string correlationText(double r) {
    if (std::isnan(r)) {
        return "unknown";
    }
    char text[32];
    std::snprintf(text, sizeof text, "r = %.2f", r);
    return text;
}

std::string plural(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The answer: the sorts by tuned time, the fastest named where its interval lies apart from
// the next one's, each other sort as its time over the fastest's.
std::string rankingText(const Figures& figures) {
    const Ranking& ranking = figures.ranking;
    const auto label = [&](std::size_t k) { return figures.sorts[ranking.order[k]].label; };
    std::string text;
    if (ranking.order.size() == 1) {
        text = "Only " + label(0) + " ran.\n";
    } else if (ranking.apart.front()) {
        text = "Fastest: " + label(0) + ".";
    } else {
        std::string tied = label(0);
        for (std::size_t k = 0; k < ranking.apart.size() && !ranking.apart[k]; ++k) {
            tied += ", " + label(k + 1);
        }
        text = "Fastest: not told apart among " + tied + ".";
    }
    if (ranking.order.size() > 1) {
        text += " By tuned time: " + label(0);
        for (std::size_t k = 0; k < ranking.apart.size(); ++k) {
            text += std::string(ranking.apart[k] ? " < " : " ≈ ") + label(k + 1);
        }
        text += "\n";
    }
    std::size_t width = 0;
    for (const SortFigures& sort : figures.sorts) {
        width = std::max(width, sort.label.size());
    }
    // Every interval's coverage, named once where they all share it.
    std::set<std::string> coverages;
    for (std::size_t k = 0; k < ranking.order.size(); ++k) {
        const stats::Estimate& shown =
            k == 0 ? figures.sorts[ranking.order[0]].ranked : ranking.toFastest[ranking.order[k]];
        if (shown.sure) {
            coverages.insert(report::coverageText(shown.coverage));
        }
    }
    for (std::size_t k = 0; k < ranking.order.size(); ++k) {
        const std::size_t s = ranking.order[k];
        const stats::Estimate& shown = k == 0 ? figures.sorts[s].ranked : ranking.toFastest[s];
        const std::string figure =
            estimateText(shown, ranking.confidence, k == 0 ? " ms" : "",
                         k == 0 ? "" : " × " + label(0), coverages.size() > 1);
        char line[256];
        std::snprintf(line, sizeof line, "  %-*s %s\n", static_cast<int>(width), label(k).c_str(),
                      figure.c_str());
        text += line;
    }
    text +=
        "Each sort's tuned time is the median over its blocks of each block's median over its "
        "rounds that count (stats::quietTimes), taken at " +
        report::coverageText(ranking.confidence) + " so that all " +
        std::to_string(ranking.order.size()) + " cover together at " +
        report::coverageText(stats::CONFIDENCE) + " or more";
    if (coverages.size() == 1) {
        text += "; each interval above covers " + *coverages.begin();
    }
    text += ". \"<\" where two intervals lie apart, \"≈\" where they do not.\n";
    return text;
}

// What the largest of the tuned time's ratios to the plain forms says.
std::string claimText(const SortFigures& sort, const Forms& forms) {
    switch (sort.verdict) {
        case stats::Change::Faster:
            return "tuned is faster than every plain form";
        case stats::Change::Slower:
            return "tuned is slower than " + forms.names[sort.largestAgainst];
        default:
            return sort.largest.sure
                       ? "tuned is not told apart from " + forms.names[sort.largestAgainst]
                       : "no claim";
    }
}

std::string sortText(const SortFigures& sort, const Forms& forms) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%s: %s in %s; %.0f %% of the forms' times set aside as slow\n",
                  sort.label.c_str(), plural(sort.rounds, "round").c_str(),
                  plural(sort.blocks, "block").c_str(), 100.0 * sort.setAside);
    std::string text = line;
    if (sort.mostSetAside) {
        text +=
            "  Most times were set aside: the quiet state these figures describe is one this run "
            "met in a minority of its rounds, not the machine's usual state.\n";
    }
    for (std::size_t form = 0; form < forms.names.size(); ++form) {
        // The share of the form's own rounds that counted, which no form is left without.
        std::snprintf(line, sizeof line, "  %-16s %s; %.0f %% of its rounds counted\n",
                      forms.names[form].c_str(),
                      estimateText(sort.times[form], stats::CONFIDENCE).c_str(),
                      100.0 * static_cast<double>(sort.times[form].rounds) /
                          static_cast<double>(std::max<std::size_t>(sort.rounds, 1)));
        text += line;
    }
    std::snprintf(line, sizeof line, "  tuned / plain, largest of %zu: %s, against %s: %s\n",
                  sort.ratios.size(),
                  estimateText(sort.largestEstimate, sort.ratioConfidence).c_str(),
                  forms.names[sort.largestAgainst].c_str(), claimText(sort, forms).c_str());
    text += line;
    std::snprintf(
        line, sizeof line, "  consecutive processes correlate: tuned time %s, tuned / %s %s\n",
        correlationText(sort.tunedFollows).c_str(), forms.names[sort.largestAgainst].c_str(),
        correlationText(sort.ratioFollows).c_str());
    text += line;
    return text;
}

}  // namespace

std::string summaryText(const Figures& figures, double othersShare) {
    if (figures.sorts.empty()) {
        return {};
    }
    std::string text(1, '\n');
    text += rankingText(figures);
    text +=
        "\nTuned against plain, per sort: each form's time (ms), and the largest of the tuned "
        "time's ratios to the plain forms, paired in each round, whose interval covers the "
        "largest at " +
        report::coverageText(stats::CONFIDENCE) +
        " or more; a time counts unless it lies further above its form's level than the "
        "form's own noise, wander and modes reach (stats::quietTimes).\n";
    for (const SortFigures& sort : figures.sorts) {
        text += sortText(sort, figures.forms);
    }
    if (othersShare < 0) {
        return text + "\nWhat else ran on the machine is unknown: this system does not say.\n";
    }
    char line[128];
    std::snprintf(line, sizeof line,
                  "\nOther work took %.0f %% of the machine's processor time while this ran.\n",
                  100.0 * othersShare);
    text += line;
    if (othersShare >= platform::BUSY_SHARE) {
        text +=
            "The machine was busy with other work: the quiet state these figures describe is the "
            "one this run met, which may not be the machine's usual one.\n";
    }
    return text;
}

}  // namespace bench
