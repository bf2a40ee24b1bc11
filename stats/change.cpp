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

namespace {

// The medians of the values in each group (groups numbered from 0), for the groups that
// have one; group[k] names value k's group, and groupOf[g] says, for each median, which
// group it came from.
std::vector<double> groupMedians(const std::vector<double>& values,
                                 const std::vector<std::size_t>& group,
                                 std::vector<std::size_t>& groupOf) {
    std::vector<std::vector<double>> byGroup;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (group[k] >= byGroup.size()) {
            byGroup.resize(group[k] + 1);
        }
        byGroup[group[k]].push_back(values[k]);
    }
    std::vector<double> medians;
    groupOf.clear();
    for (std::size_t g = 0; g < byGroup.size(); ++g) {
        if (!byGroup[g].empty()) {
            medians.push_back(median(byGroup[g]));
            groupOf.push_back(g);
        }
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
    std::vector<std::size_t> passOfLayout;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        times.push_back(rounds[r][column]);
        keep.push_back(quiet[r][column]);
        if (quiet[r][column]) {
            kept.push_back(rounds[r][column]);
            keptProcess.push_back(process[r]);
            keptLayout.push_back(layout[r]);
        }
        if (layout[r] >= passOfLayout.size()) {
            passOfLayout.resize(layout[r] + 1);
        }
        passOfLayout[layout[r]] = pass[r];
    }
    LayoutTimes result{{replicateMedian(times, keep, pass), {}, 0.0, 0.0}, {}};
    std::vector<std::size_t> layoutOf;
    result.figures.layoutTimes = groupMedians(kept, keptLayout, layoutOf);
    std::vector<double> layoutMedianOf;  // by layout
    for (std::size_t k = 0; k < layoutOf.size(); ++k) {
        if (layoutOf[k] >= layoutMedianOf.size()) {
            layoutMedianOf.resize(layoutOf[k] + 1);
        }
        layoutMedianOf[layoutOf[k]] = result.figures.layoutTimes[k];
        const std::size_t p = passOfLayout[layoutOf[k]];
        if (p >= result.byPass.size()) {
            result.byPass.resize(p + 1);
        }
        result.byPass[p].push_back(result.figures.layoutTimes[k]);
    }
    std::vector<double> layoutDeviations;
    for (std::size_t k = 0; k < layoutOf.size(); ++k) {
        layoutDeviations.push_back(std::log(result.figures.layoutTimes[k] /
                                            median(result.byPass[passOfLayout[layoutOf[k]]])));
    }
    // Each process's median, around its layout's.
    std::vector<std::size_t> processOf;
    const std::vector<double> processMedians = groupMedians(kept, keptProcess, processOf);
    std::vector<double> processDeviations;
    for (std::size_t k = 0; k < processMedians.size(); ++k) {
        for (std::size_t r = 0; r < kept.size(); ++r) {
            if (keptProcess[r] == processOf[k]) {
                processDeviations.push_back(
                    std::log(processMedians[k] / layoutMedianOf[keptLayout[r]]));
                break;
            }
        }
    }
    result.figures.layoutSpread = logSpread(layoutDeviations);
    result.figures.processSpread = logSpread(processDeviations);
    return result;
}

}  // namespace

ChangeFigures compareVersions(const Rounds& rounds, const std::vector<std::size_t>& process,
                              const std::vector<double>& at, const std::vector<std::size_t>& pass,
                              const std::vector<std::size_t>& layout, std::size_t before,
                              std::size_t after, double givenMargin) {
    const Flags quiet = quietTimes(rounds, process, at);
    ChangeFigures figures;
    const LayoutTimes b = versionFigures(rounds, quiet, process, pass, layout, before);
    const LayoutTimes a = versionFigures(rounds, quiet, process, pass, layout, after);
    figures.before = b.figures;
    figures.after = a.figures;
    figures.ratio = pairedRatio(rounds, quiet, pass, after, before);
    std::vector<std::vector<double>> groups = b.byPass;
    groups.insert(groups.end(), a.byPass.begin(), a.byPass.end());
    figures.derivedMargin = identicalBuildsMargin(groups);
    figures.margin = givenMargin >= 0.0 ? givenMargin : figures.derivedMargin;
    figures.verdict = std::isnan(figures.margin) ? Change::Undecided
                                                 : changeVerdict(figures.ratio, figures.margin);
    std::size_t setAside = 0;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        setAside += !quiet[r][before];
        setAside += !quiet[r][after];
    }
    figures.setAside = static_cast<double>(setAside) / static_cast<double>(2 * rounds.size());
    return figures;
}

}  // namespace stats
