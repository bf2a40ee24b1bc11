/*
 * Turns a matrix's raw rounds into estimates, ratios and verdicts, and writes them back into the
 * same JSON document. withFigures groups the rounds by sort into SortRounds, has stats flag the
 * times that count, and computes the later sections from those groups. Ratios within one sort are
 * gathered into a family, which largest turns into a figure and verdict holds against a limit as a
 * whole. Each row of times follows the column order of keys, so an index from keyIndex picks the
 * same build in the times and in both sets of flags. The flags must be set before a section reads
 * them.
 */
#include "matrix/figures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/host_load.h"
#include "reporting/estimate.h"
#include "stats/change.h"
#include "stats/claims.h"
#include "stats/order_statistics.h"

namespace matrix {

namespace {

// Stands in for the ends of an interval that missed its confidence, so that no bound is reported
// for it.
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// A build's form: one column of a sort's rounds.
struct Key {
    std::string compiler;
    std::string form;
};

// One sort's rounds, in the order they ran, each with every key's time.
struct SortRounds {
    // The vectors here run in parallel: index r is the same round in each of them. In rounds,
    // quiet and slow the second index is the column of the build in keys.
    stats::Rounds rounds;
    std::vector<std::size_t> process;
    // The replicate of each round: its slice, the sort's processes of one step of the plan,
    // numbered from 0 in the order the slices first ran.
    std::vector<std::size_t> slice;
    std::map<std::size_t, std::size_t> sliceOf;  // a step's slice
    std::vector<double> at;
    stats::Flags quiet;
    stats::Flags slow;
};

// The replicate of every figure but the A/A run's pairs.
constexpr const char* SLICE = "slice";

Json estimateJson(const stats::Estimate& estimate, const char* replicate = SLICE) {
    return Json(report::estimateJson(estimate, replicate));
}

// A ratio of a family of m: at CONFIDENCE, and at the family's confidence.
struct Ratio {
    stats::FamilyMember estimates;
    // It follows from the family's size alone, so all members of one family carry the same value,
    // and largest may take it from whichever member wins.
    double confidence;  // the family's
    Json against;
    std::string slower;  // for a spread: the slower compiler
};

// Gives key a's time over key b's, from the rounds flagged quiet, with the slice as replicate. The
// two estimates use the same data and differ in their confidence alone. m must be the size of the
// whole family the caller is building, not the number gathered so far, or the corrected intervals
// would not fit the family. The caller fills in against, and slower for a spread.
Ratio ratio(const SortRounds& d, std::size_t a, std::size_t b, std::size_t m) {
    const double family = stats::familyConfidence(m);
    return {{stats::pairedRatio(d.rounds, d.quiet, d.slice, a, b, stats::CONFIDENCE),
             stats::pairedRatio(d.rounds, d.quiet, d.slice, a, b, family)},
            family,
            nullptr,
            {}};
}

// The ratio as the slower of its two forms over the faster, both its intervals turned.
Ratio turned(Ratio r) {
    r.estimates.own = stats::slowerOverFaster(r.estimates.own);
    r.estimates.corrected = stats::slowerOverFaster(r.estimates.corrected);
    return r;
}

// A member of a family: what it divides by, its ratio at CONFIDENCE, and the same with its
// interval taken at the family's confidence, which says so where it falls short of it.
Json memberJson(const Ratio& r) {
    Json json = {{"against", r.against}};
    if (!r.slower.empty()) {
        json["slower"] = r.slower;
    }
    json["ratio"] = estimateJson(r.estimates.own);
    const stats::Estimate& c = r.estimates.corrected;
    // An interval short of the family's confidence is written without its ends, along with a
    // reason: that no round counted where there is no value at all, otherwise how many slices were
    // too few, worded "1 slice" or "3 slices".
    Json corrected(report::valueJson(
        c.value, c.sure ? c.lo : NONE, c.sure ? c.hi : NONE, c.coverage, c.replicates, SLICE,
        std::isnan(c.value)
            ? std::string("no round counted")
            : std::to_string(c.replicates) + " slice" + (c.replicates == 1 ? "" : "s") +
                  ", too few for " + report::coverageText(r.confidence)));
    corrected["rounds"] = c.rounds;
    json["corrected"] = std::move(corrected);
    return json;
}

// The largest of a family, as its figure: figure names it (sort, figure, compiler, limit),
// and gains the largest ratio, what that divides by, and every member.
Json largest(const std::vector<Ratio>& members, Json figure) {
    // members must not be empty, as its first element is read before the loop. corrected is filled
    // in the order of members, so the place that stats::largestOf returns is an index into both.
    std::vector<stats::Estimate> corrected;
    std::size_t fewest = members.front().estimates.corrected.replicates;
    Json family = Json::array();
    for (const Ratio& member : members) {
        corrected.push_back(member.estimates.corrected);
        // The figure reports the smallest slice count in the family, not the winner's own: members
        // with 6, 4 and 6 slices give 4.
        fewest = std::min(fewest, member.estimates.corrected.replicates);
        family.push_back(memberJson(member));
    }
    const stats::Largest l = stats::largestOf(corrected);
    const Ratio& at = members[l.member];
    figure["largest"] = Json(report::largestJson(l, stats::CONFIDENCE, fewest, SLICE));
    figure["against"] = at.against;
    if (!at.slower.empty()) {
        figure["slower"] = at.slower;
    }
    figure["of"] = members.size();
    figure["family_confidence"] = at.confidence;
    figure["family"] = family;
    return figure;
}

// Passes on both estimates of every member, not just those of the largest ratio. judge compares
// the returned name with "fails" and "undecided", so a change to those names has to be made there
// too.
std::string verdict(const std::vector<Ratio>& members, double limit) {
    std::vector<stats::FamilyMember> family;
    for (const Ratio& member : members) {
        family.push_back(member.estimates);
    }
    return stats::verdictName(stats::atMost(family, limit));
}

}  // namespace

// The result refers into json, so it is good only while json lives and is not restructured.
// withFigures copies the names out and finishes with the rounds before it adds sections to the
// document.
const Json& field(const Json& json, const char* name, const char* what) {
    if (!json.is_object() || !json.contains(name)) {
        throw std::runtime_error(std::string(what) + " have no '" + name + "'");
    }
    return json.at(name);
}

Json withFigures(Json m) {
    if (!m.is_object()) {
        throw std::runtime_error("not a matrix's rounds: it is no JSON object");
    }
    // Clearing the results first lets a document that already has figures be passed in again. The
    // JSON type keeps insertion order, so the new sections follow the input's own members. aa has
    // to go too, since it is written again only for identical builds and an old one would
    // otherwise stay.
    for (const char* name : {"rules", "host", "load", "times", "figures", "claims", "aa"}) {
        m.erase(name);
    }
    const std::string variant = field(m, "variant").get<std::string>();
    // A variant of any name other than "portable" gets the tuned limit.
    const double spreadLimit = variant == "portable" ? PORTABLE_SPREAD_LIMIT : TUNED_SPREAD_LIMIT;
    const auto compilers = field(m, "compilers").get<std::vector<std::string>>();
    const auto plainForms = field(m, "plain_forms").get<std::vector<std::string>>();
    const auto sorts = field(m, "sorts").get<std::vector<std::string>>();
    // The first form is called "tuned" whatever the variant, and the lookups below rely on that
    // name.
    std::vector<std::string> forms = {"tuned"};
    forms.insert(forms.end(), plainForms.begin(), plainForms.end());

    // Columns run compiler by compiler, and within a compiler form by form, tuned first. With two
    // compilers and two plain forms, the second compiler's tuned form is column 3.
    std::vector<Key> keys;
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const std::string& compiler : compilers) {
        for (const std::string& form : forms) {
            index[{compiler, form}] = keys.size();
            keys.push_back({compiler, form});
        }
    }
    // at throws on an unknown pair, where operator[] would quietly add it as column 0.
    const auto keyIndex = [&](const std::string& compiler, const std::string& form) {
        return index.at({compiler, form});
    };

    std::map<std::string, SortRounds> by;
    for (const Json& round : field(m, "rounds")) {
        SortRounds& d = by[field(round, "sort").get<std::string>()];
        const Json& ms = field(round, "ms");
        std::vector<double> times;
        // Reading in the order of keys makes column i the time of keys[i]. A build without a time
        // makes at throw, so a gap cannot shift the columns after it.
        for (const Key& key : keys) {
            times.push_back(ms.at(key.compiler).at(key.form).get<double>());
        }
        d.rounds.push_back(times);
        d.process.push_back(field(round, "process").get<std::size_t>());
        // A round that names no step falls back on its process number, which makes each such
        // process a slice of its own.
        const std::size_t step = round.value("step", d.process.back());
        // emplace leaves a known step as it is and gives a new one the next number, the size being
        // read before the insertion. Steps 7, 7, 9, 7 become slices 0, 0, 1, 0.
        d.slice.push_back(d.sliceOf.emplace(step, d.sliceOf.size()).first->second);
        d.at.push_back(field(round, "at").get<double>());
    }
    // The flags are worked out from all rounds of a sort together, so this waits until the
    // grouping is complete.
    for (auto& [sort, d] : by) {
        d.quiet = stats::quietTimes(d.rounds, d.process);
        d.slow = stats::slowTimes(d.rounds, d.process);
    }
    // by is ordered by name, so the sections walk this list instead. A listed sort without rounds
    // is left out, which also keeps the division by its number of rounds from dividing by zero; a
    // sort with rounds that is not listed gets no rows.
    std::vector<std::string> ran;  // the sorts with rounds, in the matrix's order
    for (const std::string& sort : sorts) {
        if (by.count(sort) != 0) {
            ran.push_back(sort);
        }
    }

    m["rules"] = {{"confidence", stats::CONFIDENCE},
                  {"limits", {{"ratio", RATIO_LIMIT}, {"spread", spreadLimit}}},
                  {"round_band", stats::ROUND_BAND},
                  {"spread_bands", stats::SPREAD_BANDS},
                  {"mode_rounds", stats::MODE_ROUNDS},
                  {"persistence_z", stats::PERSISTENCE_Z}};

    Json host = Json::array();
    for (const std::string& sort : ran) {
        const SortRounds& d = by.at(sort);
        // This counts single times, not whole rounds: with 20 rounds of 6 builds, 12 times set
        // aside give 12 / 120 = 0.1.
        std::size_t setAside = 0;
        for (const auto& round : d.quiet) {
            setAside += static_cast<std::size_t>(std::count(round.begin(), round.end(), false));
        }
        const double share =
            static_cast<double>(setAside) / static_cast<double>(d.rounds.size() * keys.size());
        // The form that kept the least of its rounds, the first in the matrix's order on a tie.
        const std::vector<double> kept = stats::keptShares(d.quiet);
        const std::size_t least =
            static_cast<std::size_t>(std::min_element(kept.begin(), kept.end()) - kept.begin());
        host.push_back(
            {{"sort", sort},
             {"rounds", d.rounds.size()},
             {"processes", std::set<std::size_t>(d.process.begin(), d.process.end()).size()},
             {"slices", d.sliceOf.size()},
             {"set_aside", share},
             {"least_kept",
              {{"share", kept[least]},
               {"compiler", keys[least].compiler},
               {"form", keys[least].form}}},
             {"most_set_aside", share > stats::MOST_SET_ASIDE}});
    }
    m["host"] = host;

    // Every process's own readings, summed: the time when rounds ran.
    platform::LoadCounters sum{true, 0.0, 0.0, 0.0};
    bool anyLoad = false;
    // Entries that are not objects, such as null, are passed over, and a document without loads
    // counts as an empty list.
    for (const Json& load : m.value("loads", Json::array())) {
        if (load.is_object()) {
            anyLoad = true;
            sum.busySeconds += field(load, "busy_seconds").get<double>();
            sum.totalSeconds += field(load, "total_seconds").get<double>();
            sum.ownSeconds += field(load, "own_seconds").get<double>();
        }
    }
    // The sums are read as the change from counters at zero, giving one share for all processes
    // together. A negative share means that it is not known, as with the -1 used when no entry
    // could be summed, and is written as null.
    const double others =
        anyLoad ? platform::othersShare(platform::LoadCounters{true, 0.0, 0.0, 0.0}, sum) : -1.0;
    m["load"] = {{"others_share", others < 0.0 ? Json(nullptr) : Json(others)},
                 {"busy", others >= platform::BUSY_SHARE}};

    Json times = Json::array();
    for (const std::string& sort : ran) {
        const SortRounds& d = by.at(sort);
        const std::vector<double> kept = stats::keptShares(d.quiet);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Json entry = {{"compiler", keys[i].compiler},
                          {"form", keys[i].form},
                          {"sort", sort},
                          {"kept", kept[i]}};
            // Filled in the order of the loop below, so that estimates[0] is the quiet time and
            // estimates[1] the slow one, as slow_apart expects.
            std::vector<stats::Estimate> estimates;
            for (const auto& [name, flags, none] :
                 {std::tuple{"quiet", &d.quiet, "no round counted"},
                  std::tuple{"slow", &d.slow, "no round ran slow"}}) {
                std::vector<double> values;
                std::vector<bool> keep;
                for (std::size_t r = 0; r < d.rounds.size(); ++r) {
                    values.push_back(d.rounds[r][i]);
                    keep.push_back((*flags)[r][i]);
                }
                estimates.push_back(stats::replicateMedian(values, keep, d.slice));
                entry[name] = Json(report::estimateJson(estimates.back(), SLICE, none));
            }
            entry["slow_apart"] = stats::apart(estimates[0], estimates[1]);
            // The spread takes this build's whole column with its quiet flags. Values stay in the
            // order the rounds ran, because one of the two measures compares a round with the
            // next.
            std::vector<double> values;
            for (const auto& round : d.rounds) {
                values.push_back(round[i]);
            }
            std::vector<bool> keep;
            for (const auto& round : d.quiet) {
                keep.push_back(round[i]);
            }
            const stats::Spreads spreads = stats::spreadsOf(values, keep, d.slice);
            entry["spread"] = {{"round_to_round", report::number(spreads.consecutive)},
                               {"across_slices", report::number(spreads.between)}};
            times.push_back(entry);
        }
    }
    m["times"] = times;

    Json figures = Json::array();
    Json failed = Json::array();
    Json undecided = Json::array();
    // Adds the verdict to a figure, lists its name if the claim failed or is undecided, and
    // appends it to figures. members must be the family that figure was made from, or the ratio
    // shown and the verdict would not belong together. A null compiler, as in a spread, adds
    // nothing to the name.
    const auto judge = [&](Json figure, const std::vector<Ratio>& members, double limit) {
        figure["verdict"] = verdict(members, limit);
        // "Sort figure [compiler]"
        std::string name = figure["sort"].get<std::string>();
        for (const char* part : {"figure", "compiler"}) {
            if (!figure[part].is_null()) {
                name.append(" ").append(figure[part].get<std::string>());
            }
        }
        if (figure["verdict"] == "fails") {
            failed.push_back(name);
        } else if (figure["verdict"] == "undecided") {
            undecided.push_back(name);
        }
        figures.push_back(figure);
    };
    for (const std::string& sort : ran) {
        const SortRounds& d = by.at(sort);
        for (const std::string& compiler : compilers) {
            const std::size_t tuned = keyIndex(compiler, "tuned");
            // The family takes in the plain builds of all compilers, this one's own included. Two
            // compilers with two plain forms make 4 members, which is the m given to ratio.
            std::vector<Ratio> best;
            for (const std::string& plainCompiler : compilers) {
                for (const std::string& form : plainForms) {
                    Ratio r = ratio(d, tuned, keyIndex(plainCompiler, form),
                                    compilers.size() * plainForms.size());
                    r.against = {{"compiler", plainCompiler}, {"form", form}};
                    best.push_back(r);
                }
            }
            judge(largest(best, {{"sort", sort},
                                 {"figure", "to_best_plain"},
                                 {"compiler", compiler},
                                 {"limit", RATIO_LIMIT}}),
                  best, RATIO_LIMIT);
            // These pairs occur in best as well, but are estimated anew because the corrected
            // interval depends on the size of the family, which is smaller here. The figure goes
            // straight into figures, since judge would give it a verdict.
            std::vector<Ratio> own;
            for (const std::string& form : plainForms) {
                Ratio r = ratio(d, tuned, keyIndex(compiler, form), plainForms.size());
                r.against = {{"compiler", compiler}, {"form", form}};
                own.push_back(r);
            }
            figures.push_back(
                largest(own, {{"sort", sort}, {"figure", "to_own_plain"}, {"compiler", compiler}}));
        }
        const std::size_t n = compilers.size();
        // A single compiler has no pairs, and largest cannot take an empty family.
        if (n > 1) {
            std::vector<Ratio> pairs;
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = i + 1; j < n; ++j) {
                    const std::string& a = compilers[i];
                    const std::string& b = compilers[j];
                    // Each pair is taken once, the later compiler over the earlier: 4 compilers
                    // give 4 * 3 / 2 = 6 ratios.
                    Ratio r = ratio(d, keyIndex(b, "tuned"), keyIndex(a, "tuned"), n * (n - 1) / 2);
                    // The slower side must be settled before the ratio is turned, while it still
                    // reads b over a. A value of 0.8 makes a the slower, is entered against b, and
                    // turns into 1 / 0.8 = 1.25. A tie or a missing value names b, so a member has
                    // both names in every case.
                    const double value = r.estimates.own.value;
                    const bool bSlower = std::isnan(value) || value >= 1.0;
                    r.slower = bSlower ? b : a;
                    r.against = {{"compiler", bSlower ? a : b}, {"form", "tuned"}};
                    pairs.push_back(turned(r));
                }
            }
            judge(largest(pairs, {{"sort", sort},
                                  {"figure", "spread"},
                                  {"compiler", nullptr},
                                  {"limit", spreadLimit}}),
                  pairs, spreadLimit);
        }
    }
    m["figures"] = figures;
    m["claims"] = {{"failed", failed}, {"undecided", undecided}};

    if (m.value("identical", false)) {
        Json pairs = Json::array();
        std::size_t withInterval = 0;
        std::size_t excludeOne = 0;
        for (const std::string& sort : ran) {
            const SortRounds& d = by.at(sort);
            for (const std::string& form : forms) {
                for (std::size_t i = 0; i < compilers.size(); ++i) {
                    for (std::size_t j = i + 1; j < compilers.size(); ++j) {
                        // These are single ratios at CONFIDENCE, with no correction for a family,
                        // the later compiler over the earlier in the same form.
                        const stats::Estimate e = stats::pairedRatio(
                            d.rounds, d.quiet, d.process, keyIndex(compilers[j], form),
                            keyIndex(compilers[i], form), stats::CONFIDENCE);
                        // Both counters add a bool as 0 or 1, so they count pairs.
                        withInterval += e.sure;
                        excludeOne += stats::excludes(e, 1.0);
                        pairs.push_back({{"sort", sort},
                                         {"form", form},
                                         {"pair", Json::array({compilers[i], compilers[j]})},
                                         {"ratio", estimateJson(e, "process")}});
                    }
                }
            }
        }
        m["aa"] = {{"pairs", pairs},
                   {"count", pairs.size()},
                   {"with_interval", withInterval},
                   {"exclude_one", excludeOne}};
    }
    return m;
}

}  // namespace matrix
