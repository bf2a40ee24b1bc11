/*
 * Judges whether one version of a program runs slower or faster than another from rounds that time
 * both. compareVersions is the entry: it flags the quiet rounds once, reduces each version's
 * column to figures through versionFigures, pairs the columns into a ratio, and lets changeVerdict
 * hold that ratio's interval against a margin. Deviations are taken as logarithms, so that equal
 * factors up and down weigh the same, and pass through logSpread. NaN stands for a spread or
 * margin that has no data behind it. The functions keep no state between calls, and spreadsOf
 * stands apart from the comparison.
 */
#include "stats/change.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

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
    // The reciprocal keeps the verdict symmetric: swapping the two versions turns slower into
    // faster at the same threshold. With a margin of 0.01 the band is about 0.9901 to 1.01, so an
    // interval of 0.995 to 1.008 is no difference, while 1.005 to 1.02 straddles the edge and
    // stays undecided.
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

// Measures from 0, not from the values' own centre, so callers subtract the centre first; a common
// offset left in would count as spread.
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
        // A lone layout is its own median: its deviation of 0 would shrink the margin without
        // telling anything about relinking.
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
    // expm1 turns the logarithmic spread back into a share. One group of 98, 100 and 104 has
    // absolute deviations of about 0.0202, 0 and 0.0392; their median times 1.4826 is 0.030,
    // giving a margin of about 0.0304.
    return std::max(MIN_MARGIN, std::expm1(LAYOUT_MARGIN_SPREADS * logSpread(deviations)));
}

namespace {

// The median of each group's values, by group; group[k] names value k's group.
std::map<std::size_t, double> groupMedians(const std::vector<double>& values,
                                           const std::vector<std::size_t>& group) {
    // Only groups that own a value get an entry, so no median is taken of an empty list, and the
    // map yields them in ascending group number.
    std::map<std::size_t, std::vector<double>> byGroup;
    for (std::size_t k = 0; k < values.size(); ++k) {
        byGroup[group[k]].push_back(values[k]);
    }
    std::map<std::size_t, double> medians;
    for (const auto& [g, members] : byGroup) {
        medians[g] = median(members);
    }
    return medians;
}

struct LayoutTimes {
    VersionFigures figures;
    std::vector<std::vector<double>> byPass;  // each pass's layout times
};

LayoutTimes versionFigures(const Rounds& rounds, const Flags& quiet,
                           const std::vector<std::size_t>& process,
                           const std::vector<std::size_t>& pass,
                           const std::vector<std::size_t>& layout, std::size_t column) {
    std::vector<double> times;
    std::vector<bool> keep;
    std::vector<double> kept;
    std::vector<std::size_t> keptProcess;
    std::vector<std::size_t> keptLayout;
    std::map<std::size_t, std::size_t> passOfLayout;
    std::map<std::size_t, std::size_t> layoutOfProcess;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        times.push_back(rounds[r][column]);
        keep.push_back(quiet[r][column]);
        if (quiet[r][column]) {
            kept.push_back(rounds[r][column]);
            keptProcess.push_back(process[r]);
            keptLayout.push_back(layout[r]);
        }
        // Recorded for quiet and other rounds alike, with the last one winning: a layout must
        // belong to a single pass, and a process to a single layout.
        passOfLayout[layout[r]] = pass[r];
        layoutOfProcess[process[r]] = layout[r];
    }
    LayoutTimes result{{replicateMedian(times, keep, pass), {}, 0.0, 0.0}, {}};
    const std::map<std::size_t, double> layoutMedians = groupMedians(kept, keptLayout);
    std::map<std::size_t, std::vector<double>> byPass;
    for (const auto& [l, t] : layoutMedians) {
        result.figures.layoutTimes.push_back(t);
        byPass[passOfLayout[l]].push_back(t);
    }
    std::vector<double> layoutDeviations;
    for (const auto& [l, t] : layoutMedians) {
        layoutDeviations.push_back(std::log(t / median(byPass[passOfLayout[l]])));
    }
    std::vector<double> processDeviations;
    for (const auto& [p, t] : groupMedians(kept, keptProcess)) {
        // The lookup finds its layout because each kept time was filed under both its process and
        // its layout.
        processDeviations.push_back(std::log(t / layoutMedians.at(layoutOfProcess[p])));
    }
    // Moving the groups out has to wait until the layout deviations above have read their medians.
    for (auto& [p, layoutsOfPass] : byPass) {
        result.byPass.push_back(std::move(layoutsOfPass));
    }
    result.figures.layoutSpread = logSpread(layoutDeviations);
    result.figures.processSpread = logSpread(processDeviations);
    return result;
}

}  // namespace

Spreads spreadsOf(const std::vector<double>& values, const std::vector<bool>& keep,
                  const std::vector<std::size_t>& replicate) {
    std::vector<double> steps;
    std::map<std::size_t, std::vector<double>> byReplicate;
    double last = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!keep[k]) {
            continue;
        }
        const double x = std::log(values[k]);
        if (!std::isnan(last)) {
            // A step joins neighbouring kept values, even across a dropped one or from one
            // replicate into the next.
            steps.push_back(x - last);
        }
        last = x;
        byReplicate[replicate[k]].push_back(x);
    }
    std::vector<double> medians;
    for (const auto& [r, logs] : byReplicate) {
        medians.push_back(median(logs));
    }
    std::vector<double> between;
    // A single median would lie 0 from itself and pass for perfect agreement; leaving the list
    // empty yields NaN instead.
    if (medians.size() >= 2) {
        const double centre = median(medians);
        for (const double m : medians) {
            between.push_back(m - centre);
        }
    }
    return {logSpread(steps) / std::sqrt(2.0), logSpread(between)};
}

ChangeFigures compareVersions(const Rounds& rounds, const std::vector<std::size_t>& process,
                              const std::vector<std::size_t>& pass,
                              const std::vector<std::size_t>& layout, std::size_t before,
                              std::size_t after, double givenMargin) {
    const Flags quiet = quietTimes(rounds, process);
    ChangeFigures figures;
    const LayoutTimes b = versionFigures(rounds, quiet, process, pass, layout, before);
    const LayoutTimes a = versionFigures(rounds, quiet, process, pass, layout, after);
    figures.before = b.figures;
    figures.after = a.figures;
    figures.ratio = pairedRatio(rounds, quiet, pass, after, before);
    // The two versions' groups are appended, not merged pass by pass, so that a real difference
    // between the versions cannot widen the margin.
    std::vector<std::vector<double>> groups = b.byPass;
    groups.insert(groups.end(), a.byPass.begin(), a.byPass.end());
    figures.derivedMargin = identicalBuildsMargin(groups);
    // Zero counts as a given margin; the derived one is reported either way.
    figures.margin = givenMargin >= 0.0 ? givenMargin : figures.derivedMargin;
    figures.verdict = std::isnan(figures.margin) ? Change::Undecided
                                                 : changeVerdict(figures.ratio, figures.margin);
    std::size_t setAside = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        setAside += !quiet[r][before];
        setAside += !quiet[r][after];
    }
    // Each round holds two times: 3 flagged among 10 rounds give 3/20, or 0.15.
    figures.setAside = static_cast<double>(setAside) / static_cast<double>(2 * rounds.size());
    return figures;
}

}  // namespace stats
