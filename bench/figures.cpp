#include "bench/figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "reporting/text.h"
#include "stats/claims.h"

namespace bench {

namespace {

// One form's times over the rounds, and whether each counts.
struct FormTimes {
    std::vector<double> times;
    std::vector<bool> keep;
};

FormTimes formTimes(const stats::Rounds& rounds, const stats::Flags& quiet, std::size_t form) {
    FormTimes out;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        out.times.push_back(rounds[r][form]);
        out.keep.push_back(quiet[r][form]);
    }
    return out;
}

SortFigures sortFigures(const Forms& forms, const SortRounds& sort, double rankConfidence) {
    SortFigures out;
    out.label = sort.label;
    out.rounds = sort.rounds.size();
    out.blocks = sort.blocks.back() + 1;
    // Every round runs in a process of its own.
    std::vector<std::size_t> process(sort.rounds.size());
    std::iota(process.begin(), process.end(), std::size_t{0});
    const stats::Flags quiet = stats::quietTimes(sort.rounds, process);
    std::size_t setAside = 0;
    for (const auto& round : quiet) {
        setAside += static_cast<std::size_t>(std::count(round.begin(), round.end(), false));
    }
    out.setAside = static_cast<double>(setAside) /
                   static_cast<double>(sort.rounds.size() * forms.names.size());
    out.mostSetAside = out.setAside > stats::MOST_SET_ASIDE;

    for (std::size_t form = 0; form < forms.names.size(); ++form) {
        const FormTimes times = formTimes(sort.rounds, quiet, form);
        out.times.push_back(stats::replicateMedian(times.times, times.keep, sort.blocks));
        if (form == forms.tuned) {
            out.ranked =
                stats::replicateMedian(times.times, times.keep, sort.blocks, rankConfidence);
        }
        out.blockTimes.push_back(stats::replicateMedians(times.times, times.keep, sort.blocks));
        if (form != forms.tuned) {
            out.plainForms.push_back(form);
        }
    }
    out.ratioConfidence = stats::familyConfidence(out.plainForms.size());
    for (const std::size_t plain : out.plainForms) {
        out.ratios.push_back(stats::pairedRatio(sort.rounds, quiet, sort.blocks, forms.tuned, plain,
                                                out.ratioConfidence));
    }
    out.largest = stats::largestOf(out.ratios);
    out.largestAgainst = out.plainForms[out.largest.member];
    const stats::Estimate& member = out.ratios[out.largest.member];
    out.largestEstimate = {out.largest.value, out.largest.lo,    out.largest.hi,  stats::CONFIDENCE,
                           member.rounds,     member.replicates, out.largest.sure};
    out.verdict = stats::changeVerdict(out.largestEstimate, 0.0);

    // The largest ratio's two forms, each process against the one before it in its block.
    const std::size_t plain = out.largestAgainst;
    std::vector<double> tunedTimes;
    std::vector<double> ratioValues;
    std::vector<bool> bothQuiet;
    for (std::size_t r = 0; r < sort.rounds.size(); ++r) {
        tunedTimes.push_back(sort.rounds[r][forms.tuned]);
        ratioValues.push_back(sort.rounds[r][forms.tuned] / sort.rounds[r][plain]);
        bothQuiet.push_back(quiet[r][forms.tuned] && quiet[r][plain]);
    }
    out.tunedFollows = stats::neighbourCorrelation(tunedTimes, bothQuiet, sort.blocks);
    out.ratioFollows = stats::neighbourCorrelation(ratioValues, bothQuiet, sort.blocks);
    return out;
}

Ranking ranking(const std::vector<SortFigures>& sorts, double confidence) {
    Ranking out;
    out.confidence = confidence;
    out.order.resize(sorts.size());
    std::iota(out.order.begin(), out.order.end(), std::size_t{0});
    // A sort with no time that counts comes last.
    const auto key = [&](std::size_t s) {
        const double value = sorts[s].ranked.value;
        return std::isnan(value) ? HUGE_VAL : value;
    };
    std::stable_sort(out.order.begin(), out.order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (const SortFigures& sort : sorts) {
        out.toFastest.push_back(stats::unpairedRatio(sort.ranked, sorts[out.order.front()].ranked));
    }
    for (std::size_t r = 0; r + 1 < out.order.size(); ++r) {
        out.apart.push_back(
            stats::apart(sorts[out.order[r]].ranked, sorts[out.order[r + 1]].ranked));
    }
    return out;
}

}  // namespace

Figures figuresOf(const Forms& forms, const std::vector<SortRounds>& sorts) {
    Figures out;
    out.forms = forms;
    const auto ran = static_cast<std::size_t>(std::count_if(
        sorts.begin(), sorts.end(), [](const SortRounds& sort) { return !sort.rounds.empty(); }));
    const double rankConfidence = stats::familyConfidence(std::max<std::size_t>(ran, 1));
    for (const SortRounds& sort : sorts) {
        if (!sort.rounds.empty()) {
            out.sorts.push_back(sortFigures(forms, sort, rankConfidence));
        }
    }
    if (!out.sorts.empty()) {
        out.ranking = ranking(out.sorts, rankConfidence);
    }
    return out;
}

std::string noIntervalReason(const stats::Estimate& estimate, double confidence) {
    return std::to_string(estimate.replicates) + " block" + (estimate.replicates == 1 ? "" : "s") +
           ", too few for " + report::coverageText(confidence);
}

std::size_t fewestBlocks(const Forms& forms, std::size_t sorts) {
    return std::max(
        {stats::fewestReplicates(stats::CONFIDENCE),
         stats::fewestReplicates(stats::familyConfidence(forms.names.size() - 1)),
         stats::fewestReplicates(stats::familyConfidence(std::max<std::size_t>(sorts, 1)))});
}

}  // namespace bench
