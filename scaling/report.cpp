#include "scaling/report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "reporting/estimate.h"
#include "reporting/gnuplot.h"
#include "reporting/text.h"
#include "stats/order_statistics.h"
#include "stats/planning.h"

namespace scaling {

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
constexpr const char* GRID = "grid";

// A member that is set: present and neither null nor false, as a report reads "if .key".
bool isSet(const Json& object, const char* key) {
    if (!object.is_object()) {
        return false;
    }
    const auto found = object.find(key);
    return found != object.end() && !found->is_null() &&
           !(found->is_boolean() && !found->get<bool>());
}

// A value as it reads in a sentence: a string as itself, anything else as JSON.
std::string text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string text(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) ? text(object[key]) : "null";
}

double number(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) ? report::numberOf(object[key]) : NONE;
}

// A number in a data file or a script, as JSON writes it: the shortest text that reads
// back as the same double.
std::string plain(double value) { return Json(value).dump(); }

std::string fixed2(double value) { return report::fixed(value, 2); }

// A series' exponent, read back from its one shape.
stats::Estimate exponentOf(const Json& fit) { return report::estimateOf(fit["exponent"]); }

// The warnings of one series' fit, as short phrases, each of its kind.
std::vector<harness::Warning> warningsOf(const Json& fit, const std::set<std::string>& cutShort) {
    std::vector<harness::Warning> warnings;
    const Json& flags = fit["flags"];
    if (isSet(flags, "wide")) {
        const Json& wide = flags["wide"];
        const std::string reason = text(wide, "reason");
        warnings.push_back(
            {"wide: " + reason,
             isSet(wide, "half_width")
                 ? "interval ±" + fixed2(number(wide, "half_width")) + " (" + reason + ")"
                 : reason});
    }
    if (isSet(flags, "off_order")) {
        const double by = number(flags["off_order"], "by");
        warnings.push_back({"off order", fixed2(std::fabs(by)) + (by < 0 ? " below " : " above ") +
                                             text(fit, "order")});
    }
    if (cutShort.count(text(fit, "algorithm") + "/" + text(fit, "shape")) > 0) {
        const std::size_t sweeps = exponentOf(fit).replicates;
        warnings.push_back({"cut short", "cut short after " + std::to_string(sweeps) +
                                             (sweeps == 1 ? " sweep" : " sweeps")});
    }
    return warnings;
}

std::string expectedText(const Json& fit) {
    const Json& expected = fit["expected"];
    const double lo = expected.is_array() && expected.size() == 2 && expected[0].is_number()
                          ? expected[0].get<double>()
                          : NONE;
    const double hi = expected.is_array() && expected.size() == 2 && expected[1].is_number()
                          ? expected[1].get<double>()
                          : NONE;
    return lo == hi ? fixed2(lo) : fixed2(lo) + "–" + fixed2(hi);
}

// What was measured, where and how, from the result's context and the fit's rules.
std::string header(const Json& context, const Json& fits) {
    const Json& rules = fits["rules"];
    std::string measured =
        "Measured on " +
        (isSet(context, "cpu_model") ? text(context, "cpu_model") : "an unknown processor");
    if (isSet(context, "num_cpus")) {
        measured += " (" + text(context, "num_cpus") + " cores)";
    }
    if (isSet(context, "date")) {
        const std::string date = text(context, "date");
        measured += ", " + date.substr(0, date.find('T'));
    }
    if (isSet(context, "compiler_version")) {
        measured += ", built with " + text(context, "compiler_version");
    }
    measured += ".";

    std::string sweeps = "One sweep.";
    if (isSet(context, "sweeps")) {
        std::size_t fewest = 0;
        std::size_t most = 0;
        bool first = true;
        for (const Json& series : fits["series"]) {
            const std::size_t k = exponentOf(series).replicates;
            fewest = first ? k : std::min(fewest, k);
            most = first ? k : std::max(most, k);
            first = false;
        }
        sweeps = (fewest == most ? std::to_string(most)
                                 : std::to_string(fewest) + " to " + std::to_string(most)) +
                 " sweeps a series, each timing every size once";
        if (isSet(context, "time_per_size")) {
            sweeps += " for " + text(context, "time_per_size") + " s";
        }
        sweeps += ". Every series swept until " + text(context, "max_sweeps") +
                  " sweeps, or until the next sweep would have ended after " +
                  text(context, "budget_seconds") +
                  " s, whatever its interval: the count of sweeps follows from their cost "
                  "alone. A series reaches its target with " +
                  text(rules, "min_sweeps") + " sweeps and an interval within ±" +
                  text(rules, "target") + " of its exponent. The report took " +
                  text(context, "elapsed_seconds") + " s.";
    }

    std::vector<report::Json> exponents;
    for (const Json& series : fits["series"]) {
        exponents.push_back(series["exponent"]);
    }
    const std::string coverage = report::coverageRangeText(exponents);
    const std::string fewest = std::to_string(stats::fewestForInterval());
    const std::string method =
        "Each exponent is the median of its sweeps' least-squares slopes of log(time) on log(n),"
        " fitted from n = " +
        text(rules, "fit_from") +
        " up; its interval is the order-statistics confidence interval of that median "
        "(`stats/order_statistics.h` says what it assumes), taken at " +
        report::coverageText(number(rules, "confidence")) + " or more, which takes " + fewest +
        " sweeps. " +
        (coverage.empty() ? "No series here has sweeps enough for one."
                          : "The intervals here cover the truth at " + coverage +
                                ", as scaling.json records each one's coverage.") +
        " Each order is given with the exponent it predicts over the sizes fitted. ⚠ marks an"
        " interval wider than ±" +
        text(rules, "wide") + ", and an exponent more than " + text(rules, "order_margin") +
        " outside what its order predicts.";

    std::string stopped = "Every series reached its target.";
    if (isSet(context, "unfinished") && context["unfinished"].is_array() &&
        !context["unfinished"].empty()) {
        stopped = "Stopped by " + text(context, "stopped_by") +
                  " before their interval was within ±" + text(rules, "target") + ": ";
        for (std::size_t k = 0; k < context["unfinished"].size(); ++k) {
            stopped += (k > 0 ? ", " : "") + text(context["unfinished"][k]);
        }
        stopped += ".";
        if (isSet(context, "more_seconds") && context["more_seconds"].is_number()) {
            const long more = context["more_seconds"].get<long>();
            stopped += " At this machine's cost of a sweep, they are expected to need about " +
                       std::to_string(more) + " s more: a budget of about " +
                       std::to_string(more + context.value("budget_seconds", 0L)) +
                       " s (BUDGET) would let them finish.";
        }
    }
    return measured + "\n\n" + sweeps + "\n\n" + method + "\n\n" + stopped + "\n";
}

// The names of key in the fits' order, each once.
std::vector<std::string> inOrder(const Json& fits, const char* key) {
    std::vector<std::string> names;
    for (const Json& series : fits["series"]) {
        const std::string name = text(series, key);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

// A gnuplot tic list, 'name' index, ..., of the names.
std::string tics(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t k = 0; k < names.size(); ++k) {
        list += (k > 0 ? ", " : "") + report::gnuplotString(names[k]) + " " + std::to_string(k);
    }
    return list;
}

std::size_t indexOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// An estimate's interval ends in a data file: "lo hi", or "NaN NaN" where it has none, so
// that a picture never draws a zero-width interval for none.
std::string intervalColumns(const stats::Estimate& e, double scale = 1.0) {
    return e.sure ? plain(e.lo / scale) + " " + plain(e.hi / scale) : "NaN NaN";
}

// The grid: one row per algorithm (the first at the top) and one column per shape. Each
// line of its data: column, row, exponent, its interval (NaN NaN where it has none), 1 when
// off its order. Each cell prints its exponent with its interval, or "no interval". Empty
// where no series has an exponent.
Picture grid(const Json& fits) {
    const std::vector<std::string> algorithms = inOrder(fits, "algorithm");
    const std::vector<std::string> shapes = inOrder(fits, "shape");
    Picture picture{GRID, "", ""};
    bool anyOff = false;
    for (const Json& series : fits["series"]) {
        const stats::Estimate exponent = exponentOf(series);
        if (std::isnan(exponent.value)) {
            continue;
        }
        const bool off = isSet(series["flags"], "off_order");
        anyOff = anyOff || off;
        picture.data += std::to_string(indexOf(shapes, text(series, "shape"))) + " " +
                        std::to_string(indexOf(algorithms, text(series, "algorithm"))) + " " +
                        plain(exponent.value) + " " + intervalColumns(exponent) + " " +
                        (off ? "1" : "0") + "\n";
    }
    if (picture.data.empty()) {
        return picture;
    }
    const std::size_t columns = shapes.size();
    const std::size_t rows = algorithms.size();
    // The cells off their order get a frame and a ✗; the marks are left out where there are
    // none, since Debian 12's gnuplot 5.4 crashes on labels that are all undefined.
    const std::string marks =
        anyOff ? ", \"\" using 1:($6 > 0 ? $2 : 1/0):(0.47):(0.47) with boxxyerror fill empty lw 3 "
                 "lc rgb \"#b2182b\", \"\" using ($1 + 0.36):($6 > 0 ? $2 - 0.3 : 1/0):(\"✗\") "
                 "with labels font \",11\" tc rgb \"#b2182b\""
               : "";
    // About 105 by 62 pixels a cell, and never so small that the title and the colour box
    // leave no room for the grid.
    const std::size_t width = std::max<std::size_t>(130 + 105 * columns, 1100);
    const std::size_t height = std::max<std::size_t>(150 + 62 * rows, 360);
    const std::string xtics = tics(shapes);
    const std::string c = std::to_string(columns);
    const std::string r = std::to_string(rows);
    std::string& gp = picture.script;
    gp += "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
          " font \",10\"\n";
    gp += "set output \"grid.png\"\n";
    gp +=
        "set title \"Exponent k of time ~ n^k, with its interval: green grows as n, yellow as "
        "n^1.5, red as n²; ✗ marks an exponent off its order\" noenhanced\n";
    gp += "set xrange [-0.5:" + c + " - 0.5]\n";
    gp += "set yrange [" + r + " - 0.5:-0.5]\n";
    gp += "set xtics (" + xtics + ") rotate by 30 right noenhanced scale 0\n";
    gp += "set ytics (" + tics(algorithms) + ") noenhanced scale 0\n";
    gp += "set x2tics (" + xtics + ") rotate by 30 left noenhanced scale 0\n";
    gp += "unset key\n";
    gp += "set cbrange [1:2]\n";
    gp += "set cblabel \"exponent\"\n";
    gp +=
        "set palette defined (1 \"#1a9850\", 1.25 \"#a6d96a\", 1.5 \"#fee08b\", "
        "1.75 \"#fdae61\", 2 \"#d73027\")\n";
    gp += "set for [x=0:" + c +
          "] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb \"white\" lw 2 front\n";
    gp += "set for [y=0:" + r +
          "] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb \"white\" "
          "lw 2 front\n";
    gp +=
        "plot \"grid.dat\" using 1:2:(0.5):(0.5):3 with boxxyerror fillstyle solid noborder "
        "fillcolor palette, \\\n";
    gp +=
        "     \"\" using 1:2:(valid(4) ? sprintf(\"%.2f\\n[%.2f, %.2f]\", $3, $4, $5) : "
        "sprintf(\"%.2f\\nno interval\", $3)) with labels font \",9\"" +
        marks + "\n";
    return picture;
}

// The series' colours, told apart by most readers, colour-blind ones too; a shape's
// series differ in point type as well.
constexpr const char* COLOURS[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                   "#e69f00", "#56b4e9", "#000000"};
constexpr int POINT_TYPES[] = {7, 5, 9, 11, 13, 15, 4};

// The plot of one shape: one gnuplot data block per algorithm (n, then the median time per
// element over the sweeps and its interval, in ns, NaN NaN where it has none), blocks
// separated by two blank lines, each headed by a comment naming the algorithm. Each
// series is a line of its own colour and point type, whiskers where a size has an
// interval and an open ring where it has none, with the legend below the plot; the
// reference slopes for n, n log n and n² start at half the lowest time per element at the
// smallest n, below every series, and are cut where the data end. Empty where no series of
// the shape has a time.
Picture shapePlot(const Json& fits, const std::string& shape) {
    Picture picture{shape, "", ""};
    // The reference lines start below the lowest time per element at the smallest n.
    double n0 = NONE;
    double y0 = NONE;
    double top = NONE;  // the highest time per element, or end of an interval
    std::vector<std::string> elements;
    bool anyWithout = false;
    std::size_t block = 0;
    for (const Json& series : fits["series"]) {
        if (text(series, "shape") != shape) {
            continue;
        }
        const std::string name = text(series, "algorithm");
        picture.data += "# " + name + ": n, ns per element, its interval\n";
        bool with = false;
        bool without = false;
        for (const Json& size : series["times"]) {
            const double n = number(size, "n");
            const stats::Estimate ns = report::estimateOf(size["ns"]);
            with = with || ns.sure;
            without = without || !ns.sure;
            picture.data +=
                text(size, "n") + " " + plain(ns.value / n) + " " + intervalColumns(ns, n) + "\n";
            if (std::isnan(n0) || n < n0 || (n == n0 && ns.value / n < y0)) {
                n0 = n;
                y0 = ns.value / n;
            }
            top = std::fmax(top, (ns.sure ? ns.hi : ns.value) / n);
        }
        picture.data += "\n\n";
        const std::size_t k = block % std::size(COLOURS);
        const std::string style =
            std::string(" lc rgb \"") + COLOURS[k] + "\" pt " + std::to_string(POINT_TYPES[k]);
        const std::string index = std::to_string(block);
        const std::string data = elements.empty() ? "\"" + shape + ".dat\"" : "\"\"";
        elements.push_back(data + " index " + index + " using 1:2 with linespoints lw 1.5" + style +
                           " ps 0.7 title " + report::gnuplotString(name));
        if (with) {
            elements.push_back("\"\" index " + index + " using 1:2:3:4 with yerrorbars" + style +
                               " ps 0.7 notitle");
        }
        if (without) {
            elements.push_back("\"\" index " + index +
                               " using 1:(valid(3) ? 1/0 : $2) with points pt 6 ps 1.8 lc rgb \"" +
                               COLOURS[k] + "\" notitle");
        }
        anyWithout = anyWithout || without;
        ++block;
    }
    if (block == 0 || std::isnan(n0)) {
        picture.data.clear();
        return picture;
    }
    if (anyWithout) {
        elements.emplace_back(
            "keyentry with points pt 6 ps 1.8 lc rgb \"gray30\" title \"no interval (too few "
            "sweeps)\"");
    }
    elements.emplace_back(
        "y0 with lines dashtype 2 lw 1.5 lc rgb \"gray50\" title \"n "
        "(reference)\"");
    elements.emplace_back(
        "y0 * log(x) / log(n0) with lines dashtype 3 lw 1.5 lc rgb \"gray50\" "
        "title \"n log n (reference)\"");
    elements.emplace_back(
        "y0 * x / n0 with lines dashtype 4 lw 1.5 lc rgb \"gray50\" title \"n² (reference)\"");
    std::string& gp = picture.script;
    gp += "set terminal pngcairo size 900,680 font \",10\"\n";
    gp += "set output " + report::gnuplotString(shape + ".png") + "\n";
    gp += "set title " + report::gnuplotString("Sort time per element, " + shape + " input") +
          " noenhanced\n";
    gp += "set xlabel \"n (elements)\"\n";
    gp += "set ylabel \"time per element (ns)\"\n";
    gp += "set logscale xy 2\n";
    gp += "set format x \"2^{%L}\"\n";
    gp += "set format y \"%g\"\n";
    gp += "set logscale y 10\n";
    gp += "set key below horizontal noenhanced\n";
    gp += "set grid\n";
    gp += "n0 = " + plain(n0) + "\n";
    gp += "y0 = " + plain(y0 / 2.0) + "\n";
    // The data fill the plot; the reference slopes are cut at its edges.
    gp += "set yrange [" + plain(y0 / 2.0 * 0.8) + ":" + plain(top * 1.5) + "]\n";
    for (std::size_t k = 0; k < elements.size(); ++k) {
        gp += (k == 0 ? "plot " : "     ") + elements[k] +
              (k + 1 < elements.size() ? ", \\\n" : "\n");
    }
    return picture;
}

// The first count of each size of a series (its fit's times), by n.
std::map<double, double> countsOf(const Json& series) {
    std::map<double, double> counts;
    for (const Json& size : series["times"]) {
        const double comparisons = number(size, "comparisons");
        if (!std::isnan(comparisons)) {
            counts[number(size, "n")] = comparisons;
        }
    }
    return counts;
}

// The comparisons of the two shapes that the context's compared_shapes names ("adversary,
// random"), side by side for every algorithm counted on both: at the first size fitted that
// both were counted at, and at the largest. Empty where the context names no such pair or
// no algorithm was counted on both.
std::string comparisonsTable(const Json& context, const Json& fits) {
    const std::string pair =
        isSet(context, "compared_shapes") ? text(context, "compared_shapes") : "";
    const std::size_t comma = pair.find(',');
    if (comma == std::string::npos) {
        return "";
    }
    const std::string first = pair.substr(0, comma);
    const std::string second = pair.substr(comma + 1);
    std::string rows;
    for (const std::string& algorithm : inOrder(fits, "algorithm")) {
        std::map<double, double> a;
        std::map<double, double> b;
        double fitFrom = 0;  // the larger of the two series' first sizes fitted
        for (const Json& series : fits["series"]) {
            const bool isFirst = text(series, "shape") == first;
            if (text(series, "algorithm") != algorithm ||
                (!isFirst && text(series, "shape") != second)) {
                continue;
            }
            (isFirst ? a : b) = countsOf(series);
            fitFrom = std::max(fitFrom, number(series, "fit_from"));
        }
        std::vector<double> both;
        for (const auto& [n, count] : a) {
            if (b.count(n) > 0 && n >= fitFrom) {
                both.push_back(n);
            }
        }
        if (both.empty()) {
            continue;
        }
        std::vector<double> shown = {both.front()};
        if (both.back() != both.front()) {
            shown.push_back(both.back());
        }
        for (const double n : shown) {
            rows += report::markdownRow({algorithm, report::grouped(n), report::grouped(a[n]),
                                         report::grouped(b[n]), report::fixed(a[n] / b[n], 2),
                                         report::fixed(a[n] / (n * std::log2(n)), 2)}) +
                    "\n";
        }
    }
    if (rows.empty()) {
        return "";
    }
    return "\nComparisons on " + first + " input beside " + second +
           " input, as the first sweep counted them, at the first size fitted and the largest "
           "that both were counted at:\n\n" +
           report::markdownRow(
               {"algorithm", "n", first, second, first + " ÷ " + second, first + " ÷ n log2 n"}) +
           "\n|---|---:|---:|---:|---:|---:|\n" + rows;
}

}  // namespace

std::vector<Picture> pictures(const Json& fits) {
    std::vector<Picture> all;
    Picture whole = grid(fits);
    if (!whole.script.empty()) {
        all.push_back(std::move(whole));
    }
    for (const std::string& shape : inOrder(fits, "shape")) {
        Picture plot = shapePlot(fits, shape);
        if (!plot.script.empty()) {
            all.push_back(std::move(plot));
        }
    }
    return all;
}

Tail makeTail(const Json& result, const Json& fits, bool drawn) {
    const Json context =
        result.is_object() && result.contains("context") ? result["context"] : Json();
    std::set<std::string> cutShort;
    if (isSet(context, "unfinished") && context["unfinished"].is_array()) {
        for (const Json& name : context["unfinished"]) {
            cutShort.insert(text(name));
        }
    }
    Tail tail;
    tail.pictures = pictures(fits);
    const bool hasGrid = !tail.pictures.empty() && tail.pictures.front().name == GRID;
    std::string& md = tail.markdown;
    if (!drawn) {
        md +=
            "(The pictures of this report were not drawn: gnuplot was not found when it was "
            "made.)\n\n";
    } else if (hasGrid) {
        md += "![Every series' exponent, algorithms by shapes](grid.png)\n\n";
    }
    md += header(context, fits) + "\n";
    md += report::markdownRow({"algorithm", "shape", "exponent [interval]", "sweeps",
                               "fitted over n (sizes)", "order (its exponent there)", "warnings"}) +
          "\n|---|---|---|---:|---|---|---|\n";
    for (const Json& fit : fits["series"]) {
        const std::vector<harness::Warning> warnings = warningsOf(fit, cutShort);
        std::string joined;
        for (const harness::Warning& warning : warnings) {
            joined += (joined.empty() ? "" : "; ") + warning.text;
            tail.warnings.push_back({warning.kind, text(fit, "algorithm") + "/" +
                                                       text(fit, "shape") + ": " + warning.text});
        }
        md += report::markdownRow(
                  {text(fit, "algorithm"), text(fit, "shape"),
                   report::estimateText(fit["exponent"]) + (warnings.empty() ? "" : " ⚠"),
                   std::to_string(exponentOf(fit).replicates),
                   text(fit, "fit_from") + "–" + text(fit, "fit_to") + " (" +
                       text(fit, "fit_points") + ")",
                   text(fit, "order") + " (" + expectedText(fit) + ")", joined}) +
              "\n";
    }
    md += comparisonsTable(context, fits);
    if (drawn) {
        std::string links;
        for (const Picture& picture : tail.pictures) {
            if (picture.name != GRID) {
                links +=
                    (links.empty() ? "[" : " [") + picture.name + "](" + picture.name + ".png)";
            }
        }
        md += "\nTime per element against n, per shape:\n" + links + "\n";
    }
    return tail;
}

void writeTail(const report::Folder& folder, const Tail& tail, const std::string& gnuplot) {
    folder.write("exponents.md", tail.markdown);
    for (const Picture& picture : tail.pictures) {
        folder.write(picture.name + ".dat", picture.data);
        folder.write(picture.name + ".gp", picture.script);
    }
    if (gnuplot.empty()) {
        return;
    }
    for (const Picture& picture : tail.pictures) {
        report::draw(gnuplot, folder, picture.name + ".gp");
    }
}

void checkResult(const Json& result) {
    if (!result.is_object()) {
        throw FitError("not a JSON object");
    }
    const auto benchmarks = result.find("benchmarks");
    if (benchmarks == result.end() || !benchmarks->is_array() || benchmarks->empty()) {
        throw FitError("holds no benchmarks");
    }
    std::set<std::string> failed;
    for (const Json& run : *benchmarks) {
        if (run.is_object() && run.contains("error_occurred") &&
            run["error_occurred"].is_boolean() && run["error_occurred"].get<bool>()) {
            failed.insert(text(run, "name"));
        }
    }
    if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed) {
            names += (names.empty() ? "" : ", ") + name;
        }
        throw FitError("these benchmarks failed: " + names);
    }
}

}  // namespace scaling
