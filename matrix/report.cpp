/*
 * Turns a measured matrix of sort timings, held as one JSON document, into a Markdown page, a
 * gnuplot data table and the gnuplot script that plots it, and writes them into a report folder.
 * Page walks the document from the verdicts down to one section per sort, looking figures and
 * times up by sort, compiler and form, and gathers its lines in one string. Members the page
 * cannot do without throw when absent, while optional ones come back as null and end as a dash, a
 * changed sentence or no line at all. plotData and plotScript depend on each other: the script
 * addresses the table by column number and row order, so a change to either needs the same change
 * in the other. writeReport renders the page before it writes anything, and draws only once the
 * table and the script are in the folder.
 */
#include "matrix/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "matrix/steps.h"
#include "reporting/estimate.h"
#include "reporting/gnuplot.h"
#include "reporting/text.h"

namespace matrix {

namespace {

// Marks a number that is absent. NaN compares false with everything, itself included, so code that
// could meet it either tests std::isnan or relies on a comparison such as a > b failing.
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// A member the report cannot go without, or throws naming it.
const Json& required(const Json& m, const char* name) {
    // A member that is present but null counts as missing, so callers may use the result without a
    // null test. The reference points into m, which must outlive it.
    if (!m.is_object() || !m.contains(name) || m.at(name).is_null()) {
        throw std::runtime_error(std::string("not a matrix with figures: it has no '") + name +
                                 "'");
    }
    return m.at(name);
}

// A member, or null where the object has none (or is no object).
const Json& member(const Json& json, const char* name) {
    // Static, so that the reference handed back for a missing member stays valid after the call.
    // Lookups can therefore be nested: a missing outer object gives null, and a member of null is
    // null again.
    static const Json nothing = nullptr;
    if (!json.is_object()) {
        return nothing;
    }
    const auto found = json.find(name);
    return found == json.end() ? nothing : *found;
}

// Whether a value counts as true: anything but null and false.
bool truthy(const Json& value) { return !value.is_null() && !(value.is_boolean() && !value); }

// A value as it reads within a sentence: a string as it is, anything else as JSON.
std::string text(const Json& value) {
    // Null has no special case here: it dumps as the word null, which is what a sentence shows for
    // an optional member that is absent.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A missing or non-numeric value becomes NaN instead of throwing, so callers have to expect it in
// comparisons and arithmetic.
double number(const Json& value) { return value.is_number() ? value.get<double>() : NONE; }

std::string fixed2(double value) { return report::fixed(value, 2); }

// Takes a share of one, not a percentage: 0.25 gives "25 %".
std::string percent(double share) { return report::fixed(share * 100, 0) + " %"; }

std::string join(const std::vector<std::string>& parts, const std::string& between) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so one part comes back unchanged and
        // an empty list gives an empty string.
        joined += (i == 0 ? "" : between) + parts[i];
    }
    return joined;
}

// Iterating over null visits nothing, so a missing list reads "none" just as an empty one does.
std::string names(const Json& list) {
    std::vector<std::string> parts;
    for (const Json& name : list) {
        parts.push_back(text(name));
    }
    return parts.empty() ? "none" : join(parts, "; ");
}

// Spells out the two form keys known here for headings and sentences. Another key passes through
// unchanged, so a new form still shows up under its raw name.
std::string formName(const Json& form) {
    const std::string name = text(form);
    if (name == "plain_O2") {
        return "plain -O2";
    }
    if (name == "plain_release") {
        return "plain, Release flags";
    }
    return name;
}

std::string buildName(const Json& build) {
    // Expects an object with a compiler and a form, and gives for example "gcc plain -O2".
    return text(member(build, "compiler")) + " " + formName(member(build, "form"));
}

// The form that counted the least of its rounds, as "96 % (gcc plain -O2)"; "–" in a
// matrix written before forms' shares were kept.
std::string leastKept(const Json& least) {
    return least.is_null()
               ? "–"
               : percent(number(member(least, "share"))) + " (" + buildName(least) + ")";
}

// The estimate's figures (reporting/estimate.h), or throws naming its shape.
stats::Estimate estimateOf(const Json& estimate) {
    // Converts to the reporting library's Json type first, since that is what its estimate
    // functions are called with here.
    return report::estimateOf(report::Json(estimate));
}

// A ratio with its interval, "0.77 [0.75, 0.78]", or without one and why; "–" for none.
std::string ratioText(const Json& estimate) {
    return estimate.is_object() ? report::estimateText(report::Json(estimate), 2) : "–";
}

// A time in ms with three significant digits at least ("1465", "70.3", "2.73", "0.912"),
// its interval's ends with as many decimals.
std::string msText(const Json& estimate) {
    // Tested before estimateOf, which throws on a value that does not have an estimate's shape. A
    // time that was never measured then shows as a dash.
    if (!estimate.is_object()) {
        return "–";
    }
    const double value = estimateOf(estimate).value;
    // NaN is tested first, because it would fail each comparison and end up with three decimals.
    // The choice rests on the unrounded value: 99.97 is below 100 and so gets one decimal.
    const int digits = std::isnan(value) || value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    return report::estimateText(report::Json(estimate), digits);
}

// The mark brings its own leading space, so it can be appended directly to a ratio, and it is
// empty for a figure that carries no verdict.
std::string verdictMark(const Json& figure) {
    const Json& verdict = member(figure, "verdict");
    return verdict.is_null() ? "" : " **" + text(verdict) + "**";
}

std::string withVerdict(const Json& figure) {
    return ratioText(member(figure, "largest")) + verdictMark(figure);
}

std::string largestOfM(const Json& figure) {
    const Json& of = member(figure, "of");
    // A family of one has no largest to speak of, so nothing is added for 1. An "of" that is no
    // number turns into NaN, fails the comparison and adds nothing either.
    return truthy(of) && number(of) > 1 ? ", largest of " + text(of) : "";
}

// A form's time in the rounds that count, and in the rounds whose own time was slow where
// the two intervals are apart.
std::string cell(const Json& time) {
    // Page::time gives null for a combination of sort, compiler and form that has no entry, and
    // that becomes a dash in the table.
    if (time.is_null()) {
        return "–";
    }
    std::string shownTime = msText(member(time, "quiet"));
    // The slow time is added only where the data flags the two intervals as apart, so most readers
    // of a cell without it can take the quiet time as the one to compare.
    if (truthy(member(time, "slow_apart"))) {
        shownTime += "; slow: " + msText(member(time, "slow"));
    }
    return shownTime;
}

// "90 %", or "90 % to 97 %": the coverage that the estimates record, from the least to the
// most of those that have an interval; empty where none has one.
std::string coverages(const std::vector<const Json*>& estimates) {
    // Both ends start as NaN, meaning that nothing has been seen yet. std::min and std::max would
    // keep a NaN given as their first argument, hence the explicit tests below.
    double least = NONE;
    double most = NONE;
    for (const Json* estimate : estimates) {
        const stats::Estimate e = estimateOf(*estimate);
        // Estimates without an interval have no coverage to report and are passed over, though
        // estimateOf still has to accept their shape.
        if (e.sure && !std::isnan(e.coverage)) {
            least = std::isnan(least) ? e.coverage : std::min(least, e.coverage);
            most = std::isnan(most) ? e.coverage : std::max(most, e.coverage);
        }
    }
    if (std::isnan(least)) {
        return "";
    }
    const std::string low = report::coverageText(least);
    const std::string high = report::coverageText(most);
    // The comparison is between the formatted texts and not the numbers, so two coverages that
    // differ only beyond the shown digits read as one value and not as a range from a number to
    // itself.
    return low == high ? low : low + " to " + high;
}

// A spread (a share, reporting/estimate.h's number) as a percentage to one decimal, "–"
// where there is none.
std::string spreadText(const Json& share) {
    // A share of 0.034 gives "3.4 %". A Json that holds NaN still counts as a number, so a caller
    // that may have NaN must test for it before coming here.
    return share.is_number() ? report::fixed(share.get<double>() * 100, 1) + " %" : "–";
}

// Renders one matrix as Markdown. It keeps a reference to the document and a growing page, and its
// private lookups return references into that document.
class Page {
  public:
    explicit Page(const Json& m) : m_(m) {}

    // Builds the page from top to bottom by appending to page_, which is never cleared, so a Page
    // is good for one call: a second would return the first text followed by another copy.
    std::string write() {
        const std::string f = text(required(m_, "variant"));
        std::string capitalised = f;
        // Changes the first letter only if it is a lower-case ASCII one, and tests for an empty
        // name before reading index 0.
        if (!capitalised.empty() && capitalised[0] >= 'a' && capitalised[0] <= 'z') {
            capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        }
        // These are checked before the first line is written. The lookups find and time index
        // "figures" and "times" without a check of their own and rely on this having been done.
        const Json& compilers = required(m_, "compilers");
        const Json& sorts = required(m_, "sorts");
        const Json& plainForms = required(m_, "plain_forms");
        const Json& figures = required(m_, "figures");
        const Json& times = required(m_, "times");
        const Json& rules = required(m_, "rules");
        const Json& claims = required(m_, "claims");
        const bool identical = truthy(member(m_, "identical"));
        // A share of one, so 0.9 reads as 90 in the sentences below, and its complement as 10.
        const double confidence = number(member(rules, "confidence"));
        const Json& limits = member(rules, "limits");
        const std::string confidencePercent = report::fixed(confidence * 100, 0);

        const Json& target = member(m_, "target");
        // The target is named only when it is given and differs from x86-64. Copies of one build
        // are called that, so the heading does not claim to compare compilers.
        line("# " + capitalised + " sorts against the plain loops under " +
             std::to_string(compilers.size()) + " " +
             (identical ? "copies of one build" : "compilers") +
             (!truthy(target) || target == "x86-64" ? "" : ", " + text(target)));
        line();

        // The answer first: the verdicts on the claims, what would decide the undecided
        // ones, and each sort's figures.
        const auto count = [&](const char* verdict) {
            // A figure without a verdict matches none of the three words, so the counts may add up
            // to less than the number of figures.
            std::size_t n = 0;
            for (const Json& figure : figures) {
                n += member(figure, "verdict") == verdict;
            }
            return std::to_string(n);
        };
        // Pointers avoid copying the estimates. They stay valid because member returns a reference
        // into the matrix or to its static null.
        std::vector<const Json*> largest;
        for (const Json& figure : figures) {
            largest.push_back(&member(figure, "largest"));
        }
        const std::string figureCoverage = coverages(largest);
        line("Verdicts: " + count("holds") + " hold, " + count("fails") + " fail, " +
             count("undecided") + " undecided, on the claims that every " + f +
             " sort runs within " + fixed2(number(member(limits, "ratio"))) +
             " × every plain build, and every pair of compilers' " + f + " sorts within " +
             fixed2(number(member(limits, "spread"))) + " × of each other" +
             (figureCoverage.empty()
                  ? " (no figure has an interval)"
                  : " (each figure's interval covers the largest ratio of its family with " +
                        figureCoverage + ", its `coverage` in `matrix.json`)") +
             ".");
        line();
        line("- Failed: " + names(member(claims, "failed")) + ".");
        line("- Undecided: " + names(member(claims, "undecided")) + ".");
        line();
        // What would decide every claim, where the run stopped short of it.
        const Json& stopping = member(m_, "stopping");
        // When either number is missing it is NaN and the comparison is false, so the paragraph
        // appears only if both are known and the run fell short.
        if (number(member(stopping, "deciding_seconds")) > number(member(stopping, "seconds"))) {
            line("Deciding every claim takes at least " + std::to_string(DECIDING_ROUNDS) +
                 " rounds of each sort, about " + text(member(stopping, "deciding_seconds")) +
                 " s of rounds on this CPU; this run had " + text(member(stopping, "seconds")) +
                 " s.");
            line();
        }
        if (identical) {
            const Json& aa = required(m_, "aa");
            // With no interval at all, or an unknown count, the test below fails and a dash stands
            // in for the share, which avoids a division by zero. With 4 of 40 intervals excluding
            // 1.00 it reads "10 %".
            const double withInterval = number(member(aa, "with_interval"));
            line("Identical builds (an A/A run): " + text(member(aa, "count")) +
                 " pairwise intervals of the copies' times of one form, " +
                 text(member(aa, "with_interval")) + " with an interval, of which " +
                 text(member(aa, "exclude_one")) + " (" +
                 (withInterval > 0 ? percent(number(member(aa, "exclude_one")) / withInterval)
                                   : "–") +
                 ") exclude 1.00, the truth; each covers it with " + confidencePercent +
                 " % or more, so about " + report::fixed((1 - confidence) * 100, 0) +
                 " % or fewer should.");
            line();
        }
        // The word used throughout the page for what changes between rounds: layouts if builds
        // were linked afresh for each process, otherwise only the processes.
        const std::string across = relinked() ? "layouts" : "processes";
        line("| sort | " + f + " / plain builds, best and worst compiler | spread of " + f +
             " across compilers | " + f + "'s time across " + across + ", most |");
        line("|---|---|---|---:|");
        for (const Json& s : sorts) {
            std::vector<const Json*> ratios;
            for (const Json& figure : figures) {
                if (member(figure, "sort") == s && member(figure, "figure") == "to_best_plain") {
                    ratios.push_back(&figure);
                }
            }
            // A sort without such a figure gets no row in this table, though it still has its
            // section further down. The front() calls below need at least one entry.
            if (ratios.empty()) {
                continue;
            }
            // The first of the least values and the last of the largest, a missing value
            // taken as 0.
            const auto key = [](const Json* figure) {
                // NaN would make each comparison false and leave the result to the order of the
                // figures. As 0 it counts as the lowest value.
                const double value = estimateOf(member(*figure, "largest")).value;
                return std::isnan(value) ? 0.0 : value;
            };
            const Json* best = ratios.front();
            const Json* worst = ratios.front();
            for (const Json* figure : ratios) {
                // Strict less keeps the earlier of two equal values, while the next line's
                // greater-or-equal moves on to the later. Values of 0.8, 0.7, 0.7 and 0.8 give the
                // second as best and the fourth as worst.
                best = key(figure) < key(best) ? figure : best;
                worst = key(figure) >= key(worst) ? figure : worst;
            }
            // Puts a ratio together with what it divides by, for example "0.77 [0.75, 0.78]", the
            // verdict, then "(gcc, against clang plain -O2, largest of 4)".
            const auto against = [](const Json& figure) {
                return withVerdict(figure) + " (" + text(member(figure, "compiler")) +
                       ", against " + buildName(member(figure, "against")) + largestOfM(figure) +
                       ")";
            };
            const Json& spread = find(s, "spread", nullptr);
            // The compiler whose tuned time strays most from round to round.
            double most = NONE;
            std::string mostCompiler;
            for (const Json& c : compilers) {
                const double within =
                    number(member(member(time(s, c, "tuned"), "spread"), "round_to_round"));
                // The first number found replaces the NaN, and after that only a strictly larger
                // one does, so the first compiler listed wins a tie.
                if (!std::isnan(within) && (std::isnan(most) || within > most)) {
                    most = within;
                    mostCompiler = text(c);
                }
            }
            // The NaN test in the last cell has to come before spreadText, which would accept NaN
            // as a number.
            line(report::markdownRow(
                {text(s), against(*best) + " to " + against(*worst),
                 spread.is_null()
                     ? "–"
                     : withVerdict(spread) + " (" + text(member(spread, "slower")) + " over " +
                           text(member(member(spread, "against"), "compiler")) +
                           largestOfM(spread) + ")",
                 std::isnan(most) ? "–" : spreadText(Json(most)) + " (" + mostCompiler + ")"}));
        }
        line();

        line("## How it was made");
        line();
        // Only the part before the T that separates date and time is printed. Without a T, find
        // gives npos and substr keeps the whole text.
        const std::string date = text(member(m_, "date"));
        // A missing list of rounds counts as 0, since null has size 0.
        line("CPU: " + text(member(m_, "cpu_model")) + ", " + text(member(m_, "num_cpus")) +
             " cores, " + date.substr(0, date.find('T')) + ". " +
             std::to_string(member(m_, "rounds").size()) + " rounds in " +
             text(member(m_, "processes")) + " processes of the harness (built by " +
             text(member(m_, "harness")) + ")" +
             (truthy(stopping)
                  ? ", " + text(member(stopping, "seconds")) +
                        " s of rounds (ended by: " + text(member(stopping, "reason")) + ")"
                  : "") +
             ". In each round every " + (identical ? "copy" : "compiler's build") +
             " of one sort runs every form once, on the data set, in an order shuffled "
             "afresh; each process's seed is in `matrix.json`.");
        line();
        if (truthy(member(m_, "command"))) {
            // Indexing a constant Json needs the key to exist, which the test above has
            // established.
            line("Made with `" + text(m_["command"]) + "`.");
            line();
        }
        line(layoutsLine(compilers));
        line();
        std::vector<std::string> parts;
        for (const Json& c : compilers) {
            // The compiler's name is the key into the versions. A compiler without an entry is
            // shown with null in the brackets.
            parts.push_back(text(c) + " (" +
                            text(member(member(m_, "compiler_versions"), text(c).c_str())) + ")");
        }
        line("Compilers: " + join(parts, ", ") + ".");
        line();
        parts.clear();
        for (const Json& c : compilers) {
            // The temporary string behind c_str() lives only until the end of this statement,
            // which is enough, because the returned reference points into the matrix and not at
            // the name.
            const Json& kernels = member(member(m_, "bubble_kernels"), text(c).c_str());
            std::vector<std::string> kernelNames;
            for (const Json& kernel : truthy(kernels) ? kernels : Json::array({"unknown"})) {
                kernelNames.push_back(text(kernel));
            }
            parts.push_back(text(c) + " " + join(kernelNames, " and "));
        }
        line("Bubble sort's pass: " + join(parts, ", ") + ".");
        line();
        const Json& branches = member(m_, "hot_branches");
        // Without any recorded branches the whole paragraph is left out, whereas a single compiler
        // that lacks counts is listed as unknown.
        if (branches.is_object() && !branches.empty()) {
            parts.clear();
            for (const Json& c : compilers) {
                const Json& counts = member(branches, text(c).c_str());
                const double recorded = number(member(counts, "recorded"));
                const double clear = number(member(counts, "clear"));
                // Unknown is decided first, as NaN is not equal to 0 and would otherwise reach the
                // last case. Counts of 4 recorded and 3 clear read "3 of 4".
                parts.push_back(text(c) + " " +
                                (std::isnan(recorded) || std::isnan(clear) ? std::string("unknown")
                                 : recorded == 0 ? std::string("none recorded")
                                                 : report::fixed(clear, 0) + " of " +
                                                       report::fixed(recorded, 0)));
            }
            line(
                "Branches of the assembly kernels that lie clear of 32-byte boundaries, which "
                "Intel's Skylake-family cores need to run a loop from their decoded-uop cache, "
                "as each build recorded them where it was loaded (`platform/hot_branches.h`): " +
                join(parts, ", ") + ".");
            line();
        }
        // Fixed prose about rules that are applied elsewhere, with only the confidence filled in,
        // so it must be kept in step with them. At a confidence of 0.9 and a family of 4, each
        // member's interval is taken at 1 − 0.10 / 4 = 0.975, so that the chances of a miss add up
        // to 0.1 at most.
        line(
            "Every round runs in a process of its own, and the rounds were planned from what "
            "they cost, never from a figure. A form's time in a round counts unless it lies "
            "further above the form's level than the form's own noise, wander and modes "
            "reach: the host was in another state then (`stats::quietTimes` in "
            "`stats/order_statistics.h`). A ratio of two forms is the median over the slices "
            "(a sort's processes of one step, the replicates) of each slice's median of their "
            "paired ratios in the rounds where both count. Each figure is the largest ratio of a "
            "family of m, with an interval that covers the largest true ratio with " +
            confidencePercent + " % or more, its members' intervals taken at 1 − " +
            fixed2(1 - confidence) +
            " / m (`matrix/figures.h`). Where too few slices hold a round that counts for that, "
            "no interval is given, and the figure says how many it has.");
        line();
        line(
            "| sort | rounds | processes | slices | times set aside as slow | "
            "least share of its rounds counted |");
        line("|---|---:|---:|---:|---:|---|");
        // Checked only here, after much of the page has been built. A throw still leaves no
        // partial page with the caller, since the text is returned only at the end.
        const Json& host = required(m_, "host");
        std::vector<std::string> most;
        for (const Json& sort : host) {
            line(report::markdownRow({text(member(sort, "sort")), text(member(sort, "rounds")),
                                      text(member(sort, "processes")), text(member(sort, "slices")),
                                      percent(number(member(sort, "set_aside"))),
                                      leastKept(member(sort, "least_kept"))}));
            // Gathers the sorts whose quiet state was the exception in this run, for the warning
            // below the table.
            if (truthy(member(sort, "most_set_aside"))) {
                most.push_back(text(member(sort, "sort")));
            }
        }
        line();
        if (!most.empty()) {
            line("Most times of " + join(most, "; ") +
                 " were set aside: the quiet state their figures describe is one this run met "
                 "in a minority of its rounds, not the machine's usual state.");
            line();
        }
        const Json& load = member(m_, "load");
        if (!load.is_null()) {
            // A null share means that the load could not be told, which is different from a share
            // of 0. The check also makes the indexing in the other branch valid.
            if (member(load, "others_share").is_null()) {
                line("What else ran on the machine is unknown: this system does not say.");
            } else {
                line("Other work took " + percent(number(load["others_share"])) +
                     " of the machine's processor time while the rounds ran." +
                     (truthy(member(load, "busy"))
                          ? " The machine was busy with other work: the quiet state these "
                            "figures describe is the one this run met, which may not be the "
                            "machine's usual one."
                          : ""));
            }
            line();
        }
        line("Claims: every " + f + " sort within " + fixed2(number(member(limits, "ratio"))) +
             " × every plain build (every compiler's, at -O2 and at the Release flags), and "
             "every pair of compilers' " +
             f + " sorts within " + fixed2(number(member(limits, "spread"))) +
             " × of each other. A claim **holds** when the interval of every ratio of its "
             "family lies within the limit, **fails** when the interval of one of them, taken "
             "for the family, lies wholly beyond it, and is **undecided** otherwise. Each "
             "figure is the largest ratio of its family, with the interval for the largest, and "
             "names what it divides by.");
        line();
        std::vector<const Json*> timeEstimates;
        // Each entry of times must hold a quiet estimate, as coverages passes them all to
        // estimateOf, which throws on another shape.
        for (const Json& t : times) {
            timeEstimates.push_back(&member(t, "quiet"));
        }
        const std::string timeCoverage = coverages(timeEstimates);
        // The division by the square root of two is there because a step is the difference of two
        // rounds: if both scatter alike and independently, the step scatters by that factor more
        // than one round does.
        line("Times below are in ms: the median over the rounds that count with its interval" +
             (timeCoverage.empty()
                  ? std::string()
                  : " (covering it with " + timeCoverage + ", its `coverage` in `matrix.json`)") +
             ", and over the rounds whose own time was slow where the two intervals are apart. "
             "Each form's time strays across " +
             across +
             " by the spread of the steps from one round that counts to the next (each round "
             "a process of its own), and across slices by the spread of each slice's median "
             "around theirs, where the host's state changes from step to step "
             "(`stats::spreadsOf`); a spread is a share, 1.4826 times the median of the "
             "deviations of the logarithms (of a step, over the square root of two), and \"–\" "
             "where there are too few rounds for one.");
        line();
        for (const Json& s : sorts) {
            line("## " + text(s));
            line();
            std::vector<std::string> header = {"compiler", f};
            // Grows by one right-aligned column for each plain form and is left without its
            // closing bar, so both tables of the section can finish it in their own way. Two forms
            // give four columns here, and the three added below make seven, as many as the header
            // has.
            std::string rule = "|---|---:|";
            for (const Json& form : plainForms) {
                header.push_back(formName(form));
                // Compares addresses to recognise the first form, which follows the bar that the
                // rule already ends with. Each later form brings its own.
                rule += std::string(&form == &plainForms.front() ? "" : "|") + "---:";
            }
            header.push_back(f + " / plain builds, largest");
            header.push_back(f + " / own plain, largest");
            header.push_back(f + "'s time across " + across);
            line(report::markdownRow(header));
            line(rule + "|---:|---:|---:|");
            for (const Json& c : compilers) {
                // The form is looked up under the fixed key "tuned", while the variant's name in f
                // is used only for headings and sentences.
                std::vector<std::string> row = {text(c), cell(time(s, c, "tuned"))};
                for (const Json& form : plainForms) {
                    row.push_back(cell(time(s, c, form)));
                }
                // The build divided by may belong to another compiler, so the cell names both
                // compiler and form.
                const Json& toBest = find(s, "to_best_plain", c);
                row.push_back(toBest.is_null() ? "–"
                                               : withVerdict(toBest) + " (" +
                                                     buildName(member(toBest, "against")) +
                                                     largestOfM(toBest) + ")");
                // This ratio is shown without its verdict and names only the form it divides by,
                // the compiler being that of the row.
                const Json& toOwn = find(s, "to_own_plain", c);
                row.push_back(toOwn.is_null()
                                  ? "–"
                                  : ratioText(member(toOwn, "largest")) + " (" +
                                        formName(member(member(toOwn, "against"), "form")) +
                                        largestOfM(toOwn) + ")");
                row.push_back(
                    spreadText(member(member(time(s, c, "tuned"), "spread"), "round_to_round")));
                line(report::markdownRow(row));
            }
            line();
            // Every form's spreads, from round to round and across slices.
            std::vector<std::string> spreadHeader = {"spread across " + across + " / across slices",
                                                     f};
            for (const Json& form : plainForms) {
                spreadHeader.push_back(formName(form));
            }
            line(report::markdownRow(spreadHeader));
            // The rule for the compiler, the variant and the plain forms is all that this table
            // needs, so it is only closed.
            line(rule + "|");
            for (const Json& c : compilers) {
                std::vector<std::string> row = {text(c)};
                // The tuned form goes first and the plain ones follow in their listed order, to
                // match the header above.
                std::vector<Json> forms = {Json("tuned")};
                forms.insert(forms.end(), plainForms.begin(), plainForms.end());
                for (const Json& form : forms) {
                    const Json& spread = member(time(s, c, form), "spread");
                    row.push_back(spreadText(member(spread, "round_to_round")) + " / " +
                                  spreadText(member(spread, "across_slices")));
                }
                line(report::markdownRow(row));
            }
            line();
        }
        return page_;
    }

  private:
    // The one way text gets onto the page. Called without an argument it writes the blank line
    // that Markdown needs to end a paragraph or a table.
    void line(const std::string& text = "") { page_.append(text).append(1, '\n'); }

    // Whether the builds were linked afresh for every process (matrix/layouts.h).
    bool relinked() const { return !member(member(m_, "layouts"), "relinked").empty(); }

    // How the builds were laid out: afresh for every process, or once for the run.
    std::string layoutsLine(const Json& compilers) const {
        const Json& layouts = member(m_, "layouts");
        const Json& names = member(layouts, "relinked");
        if (!relinked()) {
            return "Every process loaded the builds as they are: each in one code layout for "
                   "the whole run, so that each figure is a figure of those layouts.";
        }
        // Decided by the number of names alone: as many relinked modules as compilers means all of
        // them, and otherwise they are listed by name.
        const std::string which =
            names.size() == compilers.size()
                ? std::string("every ") +
                      (truthy(member(m_, "identical")) ? "copy's" : "compiler's") + " module"
                : "the modules of " + join(jsonTexts(names), ", ");
        return "Every process linked " + which +
               " afresh, each in a code layout of its own drawn from its seed "
               "(`matrix/layouts.h`, `platform/code_layout.h`): a pad of 16 to 4096 bytes "
               "before the code" +
               (truthy(member(layouts, "sections_shuffled"))
                    ? std::string(", and the sections of its functions shuffled by lld")
                    : std::string(" (lld was not found, so the sections were not shuffled)")) +
               "; each process's seeds are in `matrix.json`. Each round is thus a draw of "
               "where the code lies as well as of the process, and every figure is over the "
               "layouts: a claim holds when it holds for the form's time over its layouts, not "
               "in one of them.";
    }

    static std::vector<std::string> jsonTexts(const Json& list) {
        std::vector<std::string> parts;
        for (const Json& item : list) {
            parts.push_back(text(item));
        }
        return parts;
    }

    // The first figure of the kind for the sort and compiler (null for the spread).
    const Json& find(const Json& sort, const char* kind, const Json& compiler) const {
        static const Json nothing = nullptr;
        // Scans in the document's order, so the first match wins if there are several. A null
        // compiler matches figures whose compiler is null or absent, as both read as null through
        // member.
        for (const Json& figure : m_["figures"]) {
            if (member(figure, "sort") == sort && member(figure, "figure") == kind &&
                member(figure, "compiler") == compiler) {
                return figure;
            }
        }
        return nothing;
    }

    // Gives the entry for one sort, compiler and form, or a static null. Callers read members of
    // the result without a test, because a member of null is null too.
    const Json& time(const Json& sort, const Json& compiler, const Json& form) const {
        static const Json nothing = nullptr;
        for (const Json& t : m_["times"]) {
            if (member(t, "sort") == sort && member(t, "compiler") == compiler &&
                member(t, "form") == form) {
                return t;
            }
        }
        return nothing;
    }

    // Not owned: the matrix must outlive the page and stay unchanged while it is written.
    const Json& m_;
    std::string page_;
};

// A number as the data holds it: every digit it has, or NaN.
std::string datum(double value) {
    // Written out by hand since printf's spelling of NaN is not this one, and the plot script
    // compares the column with exactly "NaN".
    if (std::isnan(value)) {
        return "NaN";
    }
    // Seventeen significant digits bring any double back unchanged. The longest such text has a
    // sign, a point and a three-digit exponent and takes 24 characters, so 32 hold it with its
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

// Lists the names that writeReport writes, together with the picture that the script outputs, so a
// file added there or a renamed output belongs here too.
const std::vector<std::string>& reportFiles() {
    static const std::vector<std::string> files = {"matrix.json", "rounds.json", "matrix.md",
                                                   "matrix.gp",   "matrix.dat",  "matrix.png"};
    return files;
}

std::string markdown(const Json& matrix) { return Page(matrix).write(); }

// One line per sort, separated by tabs: the name, then value, lower end and upper end for each
// compiler. Compiler i, counted from 1, thus has columns 3i-1, 3i and 3i+1, so the second one has
// 5, 6 and 7.
std::string plotData(const Json& matrix) {
    const Json& figures = required(matrix, "figures");
    std::string data;
    for (const Json& s : required(matrix, "sorts")) {
        data += text(s);
        for (const Json& c : required(matrix, "compilers")) {
            // Stays in place when the compiler has no such figure. Its three columns are then NaN
            // but still written, so the columns of later compilers do not shift.
            stats::Estimate e{NONE, NONE, NONE, NONE, 0, 0, false};
            for (const Json& figure : figures) {
                if (member(figure, "sort") == s && member(figure, "figure") == "to_best_plain" &&
                    member(figure, "compiler") == c) {
                    e = estimateOf(member(figure, "largest"));
                    break;
                }
            }
            // The ends are written only for an estimate that has an interval. A NaN in the lower
            // end is how the script recognises a bar without one.
            for (const double value : {e.value, e.sure ? e.lo : NONE, e.sure ? e.hi : NONE}) {
                data.append(1, '\t').append(datum(value));
            }
        }
        data += "\n";
    }
    return data;
}

// Builds the script for the table from plotData. Bars, whiskers and crosses are separate plot
// clauses, and the latter two are included only if some figure needs them.
std::string plotScript(const Json& matrix) {
    const std::string variant = text(required(matrix, "variant"));
    const std::string limit =
        fixed2(number(member(member(required(matrix, "rules"), "limits"), "ratio")));
    // The names are later joined with blanks and picked apart by gnuplot's word(), so each has to
    // be a single word to label the right bar.
    std::vector<std::string> compilers;
    for (const Json& c : required(matrix, "compilers")) {
        compilers.push_back(text(c));
    }
    // The sorts along the x axis, one a row of the data, and whether any bar has whiskers
    // or a mark, so that the key names only what the picture shows.
    std::vector<std::string> tics;
    double row = 0;
    for (const Json& s : required(matrix, "sorts")) {
        // Rows count from 0 as gnuplot's $0 does, and the sorts are taken in the same order as in
        // plotData, which puts each label under its own group of bars.
        tics.push_back(report::gnuplotString(text(s)) + " " + report::fixed(row++, 0));
    }
    bool anyInterval = false;
    bool anyWithout = false;
    for (const Json& figure : required(matrix, "figures")) {
        if (member(figure, "figure") == "to_best_plain") {
            const stats::Estimate e = estimateOf(member(figure, "largest"));
            // A figure without an interval counts for the crosses only if it has a value, since
            // NaN draws nothing and would leave a key entry without a mark.
            anyInterval = anyInterval || e.sure;
            anyWithout = anyWithout || (!e.sure && !std::isnan(e.value));
        }
    }
    const std::string n = std::to_string(compilers.size());
    // Compiler i's bar in a row: its place, and its value where it has an interval or where
    // it has none (NaN, which gnuplot leaves out, otherwise).
    const std::string x = "($0 + (i - (n + 1) / 2.0) * width)";
    // Tests the lower end as text, through strcol, and passes the value on only where there is an
    // interval. The expression below is its opposite, so a bar gets whiskers or a cross but not
    // both.
    const std::string withInterval = "(strcol(3*i) eq \"NaN\" ? NaN : column(3*i-1))";
    const std::string without = "(strcol(3*i) eq \"NaN\" ? column(3*i-1) : NaN)";
    // Ends with a comma and a line continuation, as the optional clauses do. The two reference
    // lines come last in any case and close the command.
    std::string plot = "plot for [i=1:n] \"matrix.dat\" using " + x +
                       ":(column(3*i-1)) with boxes lc i title word(names, i), \\\n";
    if (anyInterval) {
        // The four columns are place, value, lower and upper end. Only the first compiler's clause
        // has a title, so the key shows the whiskers once.
        plot += "     for [i=1:n] \"matrix.dat\" using " + x + ":" + withInterval +
                ":(column(3*i)):(column(3*i+1)) with yerrorbars lc rgb \"black\" pt 0 ps 0 lw 1.5 "
                "title (i == 1 ? \"interval\" : \"\"), \\\n";
    }
    if (anyWithout) {
        plot += "     for [i=1:n] \"matrix.dat\" using " + x + ":" + without +
                " with points lc rgb \"black\" pt 2 ps 1.5 "
                "title (i == 1 ? \"no interval\" : \"\"), \\\n";
    }
    plot +=
        "     1 with lines lc rgb \"black\" dashtype 2 notitle, \\\n"
        "     " +
        limit + " with lines lc rgb \"red\" dashtype 3 notitle\n";
    // The newline in the title is a gnuplot string of its own, joined on with dots. Names are set
    // noenhanced because enhanced text would turn an underscore into a subscript. The x range
    // leaves half a unit on each side of the first and last group.
    return "# Each compiler's time of the sorts (" + variant +
           ") over the plain build it gains least on,\n"
           "# sort by sort: a bar at the largest ratio of its family, whiskers for its interval\n"
           "# where it has one and a cross where it has none, a line at 1 and one at the\n"
           "# claim's limit. Runs from the report's folder: gnuplot matrix.gp\n"
           "set terminal pngcairo size 900,500 font \",10\"\n"
           "set output \"matrix.png\"\n"
           "set title " +
           report::gnuplotString("Sort time (" + variant +
                                 ") / the plain build it gains least on, " +
                                 text(member(matrix, "cpu_model"))) +
           " . \"\\n\" . " +
           report::gnuplotString(
               "bars: the largest ratio; whiskers: its interval; crosses: none; dashes: 1 "
               "and the limit, " +
               limit) +
           " noenhanced\n"
           "set ylabel " +
           report::gnuplotString(variant + " / plain (lower is faster)") +
           "\n"
           "set style fill solid 0.6 border -1\n"
           "n = " +
           n +
           "\n"
           "width = 0.8 / n\n"
           "set boxwidth width absolute\n"
           "set xrange [-0.5:" +
           std::to_string(tics.size()) +
           " - 0.5]\n"
           "set xtics (" +
           join(tics, ", ") +
           ") noenhanced\n"
           "set yrange [0:*]\n"
           "set grid ytics\n"
           "set key outside right top noenhanced\n"
           "set datafile separator \"\\t\"\n"
           "names = " +
           report::gnuplotString(join(compilers, " ")) + "\n" + plot;
}

std::string writeReport(const report::Folder& folder, const Json& matrix,
                        const std::string& jsonText, bool drawing) {
    // Rendered first, so a matrix that the page rejects throws before this function has written
    // anything.
    const std::string page = markdown(matrix);
    // Written just as the caller passes it, so jsonText has to be the text of the same matrix that
    // the other files are made from.
    folder.write("matrix.json", jsonText);
    folder.write("rounds.json", benchmarkRounds(matrix).dump(2) + "\n");
    folder.write("matrix.md", page);
    folder.write("matrix.dat", plotData(matrix));
    folder.write("matrix.gp", plotScript(matrix));
    // Comes last, since the script reads matrix.dat and both must be in the folder by then.
    // Without drawing, the files for making the picture later are still there.
    if (drawing) {
        report::draw(report::gnuplotProgram(), folder, "matrix.gp");
    }
    return page;
}

}  // namespace matrix
