/*
 * Turns the analysis of the types study into a report: a Markdown page, the rows of a grid plot
 * and the gnuplot script that draws them. The analysis is read through small lookups that answer
 * null or an empty list for what is absent. The page is gathered line by line and joined at the
 * end. Rows and script are two halves of one picture: both number sorts and types by their places
 * in the analysis's lists, so the two numberings must stay the same, and the script names the
 * grid.png that the page links to. The functions return text and write no file themselves.
 */
#include "types/report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reporting/estimate.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "reporting/text.h"
#include "stats/claims.h"
#include "stats/planning.h"

namespace types {

namespace {

// The one null that the lookups below return by reference. It lives as long as the program, so
// such a reference stays good after the call, which a null made inside a function would not.
const Json NONE = nullptr;

// A member of an object, or null where the value is no object or lacks it.
const Json& member(const Json& object, const char* key) {
    // Null in gives null out, so lookups can be nested: member(member(cell, "per_element"),
    // "value") is null whichever of the two steps is missing. What is found is a reference into
    // object, which must therefore outlive its use.
    if (!object.is_object()) {
        return NONE;
    }
    const auto found = object.find(key);
    return found == object.end() ? NONE : *found;
}

// The elements of an array, or none where the value is no array.
const Json& list(const Json& value) {
    // Static, since the function returns a reference to it. Callers loop over the result, or ask
    // for its size, without first testing that the member was there.
    static const Json EMPTY = Json::array();
    return value.is_array() ? value : EMPTY;
}

// A value as text is written into a sentence: a whole number without decimals, a text
// as it is.
std::string plain(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // 1024.0 is written "1024", while 1024.5 falls through to dump and keeps its decimals. The
    // bound keeps the cast within what an int64 holds and sends infinities to dump; a NaN fails
    // the floor test and goes there too.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        constexpr double LARGEST_WHOLE = 1e15;
        if (std::floor(v) == v && std::fabs(v) < LARGEST_WHOLE) {
            return std::to_string(static_cast<std::int64_t>(v));
        }
    }
    return value.dump();
}

// The benchmark that kept the least share of its sweeps, so that a reader sees that no
// figure rests on a minority of its times; empty where the analysis names none.
std::string leastKeptText(const Json& quiet) {
    // The text opens with a semicolon because reportMarkdown appends it to its sentence on the
    // times set aside. The share is a fraction, made a percentage here: 0.75 reads as 75 %.
    const Json& least = member(quiet, "least_kept");
    if (!least.is_object()) {
        return "";
    }
    return "; every benchmark kept at least " +
           report::fixed(report::numberOf(member(least, "share")) * 100, 0) + " % of its sweeps (" +
           plain(member(least, "sort")) + " on " + plain(member(least, "type")) +
           " at n = " + plain(member(least, "n")) + ")";
}

// The separator goes before each part but the first, so an empty list gives an empty text and a
// single part stands without one.
std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : separator) + parts[i];
    }
    return text;
}

// A value that is no array gives an empty vector, by way of list, so a missing list of types or
// sorts leaves its table without rows or columns.
std::vector<std::string> texts(const Json& values) {
    std::vector<std::string> all;
    for (const Json& value : list(values)) {
        all.push_back(plain(value));
    }
    return all;
}

// A time per element in ns, with its interval, three significant digits at least.
std::string nsText(const Json& estimate) {
    const double value = report::numberOf(member(estimate, "value"));
    // The decimals follow the size of the value: 250 gets none, 25 gets one, 2.5 gets two. The
    // ranking in reportMarkdown picks its decimals by the same thresholds, so a time reads alike
    // in both places; change them together.
    return report::estimateText(estimate, value >= 100 ? 0 : value >= 10 ? 1 : 2);
}

// The first element of items whose type and sort are those given, or null.
const Json& find(const Json& items, const std::string& type, const std::string& sort) {
    // A linear search returning a reference into items, so items must outlive the result. An item
    // without a type or sort compares null with a text, which is unequal, and is passed over.
    for (const Json& item : list(items)) {
        if (member(item, "type") == type && member(item, "sort") == sort) {
            return item;
        }
    }
    return NONE;
}

// A size of the crossovers: a whole size as it is, "above" as it is.
std::string sizeText(const Json& size) {
    if (size.is_null()) {
        return "–";
    }
    // A median between two places is read back as the midpoint of their sizes, which need not be
    // whole. It is rounded here, where plain would write the decimals out.
    if (size.is_number() && std::floor(size.get<double>()) != size.get<double>()) {
        return report::fixed(size.get<double>(), 0);
    }
    return plain(size);
}

// Words one crossover as a size and its interval: with sizes from 4 to 512, a size of 24 and an
// interval from 16 to "above" give "24 [16, above 512]". A null crossover, a pair that find did
// not meet, is a dash.
std::string crossoverText(const Json& crossover, const std::string& largest, const Json& smallest) {
    if (crossover.is_null()) {
        return "–";
    }
    const Json& size = member(crossover, "size");
    // The size may be a text or a number, and comparing JSON values copes with both. The smallest
    // size is worded "at or below" because no smaller one was there to tell where the crossover
    // lies; the ends of the interval are not reworded so.
    std::string text = size == "above"    ? "above " + largest
                       : size == smallest ? "at or below " + plain(smallest)
                                          : sizeText(size);
    const Json& interval = member(crossover, "size_interval");
    if (interval.is_array()) {
        std::vector<std::string> ends;
        for (const Json& end : list(interval)) {
            ends.push_back(end == "above" ? "above " + largest : sizeText(end));
        }
        text += " [" + join(ends, ", ") + "]";
    } else {
        // The reason stands with the estimate of the place, from which the size is read back,
        // since size_interval itself is just null. It is added where it is a text; otherwise the
        // bare "no interval" remains.
        const Json& why = member(member(crossover, "place"), "no_interval");
        text += " (no interval" + (why.is_string() ? ": " + why.get<std::string>() : "") + ")";
    }
    return text;
}

// A table with a row per type and a column per name, after a first column "type": its
// head, and each cell as cell(type, name) writes it.
template <typename Cell>
void typeTable(std::vector<std::string>& lines, const std::vector<std::string>& types,
               const std::vector<std::string>& names, const std::string& alignment,
               const Cell& cell) {
    std::vector<std::string> head = {"type"};
    head.insert(head.end(), names.begin(), names.end());
    lines.push_back(report::markdownRow(head));
    // One alignment per name after the column of types: two names aligned "---:" give
    // "|---|---:|---:|". The count must match the head's, or Markdown does not read the lines as a
    // table.
    lines.push_back("|---|" + join(std::vector<std::string>(names.size(), alignment), "|") + "|");
    for (const std::string& type : types) {
        std::vector<std::string> row = {type};
        for (const std::string& name : names) {
            row.push_back(cell(type, name));
        }
        lines.push_back(report::markdownRow(row));
    }
}

// The tics of a list: ("name" 0, "other" 1, ...).
std::string tics(const Json& names) {
    // Places count from 0 in the list's order, as placeOf numbers them for gridData; that is what
    // puts a label beside its own row or column of the grid.
    std::vector<std::string> tics;
    std::size_t place = 0;
    for (const std::string& name : texts(names)) {
        tics.push_back(report::gnuplotString(name) + " " + std::to_string(place++));
    }
    std::string text = "(";
    text.append(join(tics, ", ")).append(")");
    return text;
}

// The place of name in names, or none.
std::ptrdiff_t placeOf(const std::vector<std::string>& names, const std::string& name) {
    // -1 stands for a name that is not in the list, and gridData leaves such a cell out. The type
    // is signed to make room for it.
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
}

}  // namespace

// Builds the page top to bottom: heading and provenance, the picture, the ranking, then the tables
// of times, exponents, crossovers and counts. The references taken here point into the analysis or
// to the static values above, so they hold for the whole call.
std::string reportMarkdown(const Json& a, const ReportHeader& header) {
    const Json& rules = member(a, "rules");
    const Json& small = list(member(rules, "small_sizes"));
    // The first and last sizes are taken as the smallest and largest, so the list must be
    // ascending. The largest is kept as text for wording alone, the smallest as JSON because
    // crossoverText compares sizes with it.
    const std::string largest = small.empty() ? "null" : plain(small.back());
    const Json& smallest = small.empty() ? NONE : small.front();
    const std::string common = plain(member(rules, "common_n"));
    const std::vector<std::string> types = texts(member(a, "types"));
    const std::vector<std::string> sorts = texts(member(a, "sorts"));
    const std::vector<std::string> crossing = texts(member(a, "crossing_sorts"));
    const Json& quiet = member(a, "quiet");

    // Every estimate of the page, for the coverage that types.json records of them.
    std::vector<report::Json> estimates;
    // The same estimates that the tables below print are collected first, because the text above
    // the table of times states the range of their coverage. An empty range there selects the
    // sentence that no interval was reached.
    for (const Json& cell : list(member(a, "cells"))) {
        for (const char* key : {"per_element", "relative", "exponent"}) {
            estimates.push_back(member(cell, key));
        }
    }
    for (const Json& crossover : list(member(a, "crossovers"))) {
        estimates.push_back(member(crossover, "place"));
    }
    const std::string coverage = report::coverageRangeText(estimates);

    std::vector<std::string> lines;
    lines.push_back("# What a comparison and a move cost: the sorts on " +
                    std::to_string(types.size()) + " element types");
    lines.emplace_back();
    // The date is cut before its first T, leaving the day without the time; with no T, find gives
    // npos and substr keeps the whole. A quiet member that is missing, null or false means no time
    // was judged, and the sentence says that all of them count.
    lines.push_back(
        "CPU: " + header.cpu + ", " + header.date.substr(0, header.date.find('T')) + ". " +
        plain(member(a, "sweeps")) +
        " sweeps, their number planned from what the sweeps cost alone; " +
        (quiet.is_null() || quiet == false
             ? std::string("every time counts")
             : report::fixed(report::numberOf(member(quiet, "share_set_aside")) * 100, 0) +
                   " % of the times were set aside as run in a slow phase of the host, judged "
                   "against the same benchmark's level and spread over the sweeps (`stats/`), "
                   "and count nowhere" +
                   leastKeptText(quiet)) +
        ". Every sort of the table runs as its generic template (`algorithms/`), beside "
        "`std::sort` and `std::stable_sort`, on the same keys made into each type "
        "(`types/element_types.h`): distinct keys in random order, so that every sort makes the "
        "same comparisons, with the same outcomes, on every type.");
    lines.emplace_back();
    lines.push_back("Made with `" + header.command + "`.");
    lines.emplace_back();
    // The link is relative, so the picture must lie beside the page under the name that gridScript
    // sets as its output.
    lines.push_back(header.pictures
                        ? "![Each type's sorts at n = " + common +
                              ", relative to its fastest, with its interval](grid.png)"
                        : "(The grid of this report was not drawn: gnuplot was not found when it "
                          "was made.)");
    lines.emplace_back();

    lines.push_back("## Ranking at n = " + common + ", fastest first");
    lines.emplace_back();
    lines.push_back(
        "Each type's sorts by their median time per element (ns): \"<\" where the two times' "
        "intervals are apart, \"≈\" where they overlap or either has none, which shows no "
        "difference.");
    lines.emplace_back();
    for (const std::string& type : types) {
        // Pointers into the analysis's cells, which stay put while the page is made. The test for
        // a number is what median relies on: it reads the value as a double without asking again.
        std::vector<const Json*> timed;
        for (const Json& cell : list(member(a, "cells"))) {
            if (member(cell, "type") == type &&
                member(member(cell, "per_element"), "value").is_number()) {
                timed.push_back(&cell);
            }
        }
        const auto median = [](const Json* cell) {
            return member(member(*cell, "per_element"), "value").get<double>();
        };
        // Stable, so sorts with equal medians keep the order in which the analysis lists their
        // cells.
        std::stable_sort(timed.begin(), timed.end(),
                         [&](const Json* x, const Json* y) { return median(x) < median(y); });
        std::string ranking;
        for (std::size_t k = 0; k < timed.size(); ++k) {
            const report::Json time = member(*timed[k], "per_element");
            if (k > 0) {
                // The sign compares a sort with the one just before it and says nothing of sorts
                // further apart: in "a ≈ b ≈ c" the intervals of a and c may still be apart.
                const bool apart = stats::apart(
                    report::estimateOf(report::Json(member(*timed[k - 1], "per_element"))),
                    report::estimateOf(time));
                ranking += apart ? " < " : " ≈ ";
            }
            const double value = median(timed[k]);
            ranking += plain(member(*timed[k], "sort")) + " " +
                       report::fixed(value, value >= 100  ? 0
                                            : value >= 10 ? 1
                                                          : 2);
        }
        lines.push_back("- " + type + ": " + ranking);
    }
    lines.emplace_back();

    lines.push_back("## Time per element at n = " + common);
    lines.emplace_back();
    // The confidence and the number of sweeps needed are asked of the analysis and of stats, not
    // written out, so the sentence follows when the rule changes.
    lines.push_back(
        "Each cell: ns per element, the median over the sweeps where it ran quiet with its "
        "interval, and the time over the type's fastest sort's (×), taken sweep by sweep where "
        "both ran quiet, with its interval. Every interval is taken at " +
        report::coverageText(report::numberOf(member(rules, "confidence"))) +
        " or more (`stats/`), which takes " + std::to_string(stats::fewestForInterval()) +
        " sweeps; " +
        (coverage.empty() ? std::string("none here has sweeps enough for one")
                          : "those of this report cover the truth at " + coverage +
                                ", as types.json records each one's coverage") +
        ".");
    lines.emplace_back();
    // A sort that was not timed on a type has no cell, and find's null becomes a dash. Otherwise
    // the time and its ratio share one cell, divided by a dot.
    typeTable(lines, types, sorts, "---:", [&](const std::string& type, const std::string& sort) {
        const Json& cell = find(member(a, "cells"), type, sort);
        return cell.is_null() ? std::string("–")
                              : nsText(member(cell, "per_element")) + " · " +
                                    report::estimateText(member(cell, "relative")) + "×";
    });
    lines.emplace_back();

    lines.push_back("## Exponents");
    lines.emplace_back();
    lines.push_back("k of time ~ n^k, fitted in each sweep over the sizes from " + common +
                    " up; the median over sweeps with its interval.");
    lines.emplace_back();
    typeTable(lines, types, sorts, "---:", [&](const std::string& type, const std::string& sort) {
        const Json& cell = find(member(a, "cells"), type, sort);
        return cell.is_null() ? std::string("–") : report::estimateText(member(cell, "exponent"));
    });
    lines.emplace_back();

    lines.push_back("## Where a sort overtakes insertion sort");
    lines.emplace_back();
    lines.push_back(
        "The size n from which each sort is faster than insertion sort at every larger size of " +
        join(texts(small), ", ") +
        ": in each sweep the smallest such size (of the sizes that ran quiet, in the sweeps where "
        "those on either side of it did), then the median over those sweeps with its interval. "
        "\"above " +
        largest + "\": not faster at " + largest + " in most sweeps; \"at or below " +
        plain(smallest) + "\": faster throughout.");
    lines.emplace_back();
    // Aligned as text, not to the right like the numbers, since these cells hold words and
    // reasons.
    typeTable(lines, types, crossing, "---", [&](const std::string& type, const std::string& sort) {
        return crossoverText(find(member(a, "crossovers"), type, sort), largest, smallest);
    });
    lines.emplace_back();

    lines.push_back("## Comparisons and moves at n = " + common);
    lines.emplace_back();
    lines.push_back(
        "Counted on counting elements with the same keys as the timed inputs "
        "(`instrumentation/counted_element.h`): a move is every copy and move of an element, "
        "three to a swap. They are the same on every type (`tests/element_types_test.cpp`), as "
        "counted by the path that strings and records take; int32, int64 and double take the "
        "same path but in bubble sort, whose passes select the larger of two without a branch, "
        "two stores a step.");
    lines.emplace_back();
    lines.push_back("| sort | comparisons | moves | moves per comparison |");
    lines.push_back("|---|---:|---:|---:|");
    for (const std::string& sort : sorts) {
        // Takes the counts from the first cell of the sort that has them and stops, which holds as
        // long as the counts are the same on every type. A sort counted on none gets no row.
        for (const Json& cell : list(member(a, "cells"))) {
            if (member(cell, "sort") != sort || member(cell, "comparisons").is_null()) {
                continue;
            }
            const double comparisons = report::numberOf(member(cell, "comparisons"));
            const double moves = report::numberOf(member(cell, "moves"));
            // The ratio is moves over comparisons, 2500 over 1000 giving 2.50; without comparisons
            // a dash takes its place, so there is no division by zero.
            lines.push_back(report::markdownRow(
                {sort, report::fixed(comparisons, 0), report::fixed(moves, 0),
                 comparisons != 0 ? report::fixed(moves / comparisons, 2) : "–"}));
            break;
        }
    }

    // The empty strings pushed between blocks become blank lines here, which Markdown needs to
    // tell a paragraph from the table or heading after it.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Writes one row per cell with a ratio: "2 0 1.5 1.4 1.6" is the third sort on the first type, at
// 1.5 times its fastest, with an interval from 1.4 to 1.6. The script picks these columns by
// number, so their order is fixed.
std::string gridData(const Json& a) {
    const std::vector<std::string> types = texts(member(a, "types"));
    const std::vector<std::string> sorts = texts(member(a, "sorts"));
    // A single line, begun with # so that gnuplot skips it. gridHasCells counts on its being
    // exactly one line.
    std::string data =
        "# sort's column, type's row, time over the type's fastest sort's, its interval (NaN NaN: "
        "none)\n";
    for (const Json& cell : list(member(a, "cells"))) {
        const Json& relative = member(cell, "relative");
        const std::ptrdiff_t column = placeOf(sorts, plain(member(cell, "sort")));
        const std::ptrdiff_t row = placeOf(types, plain(member(cell, "type")));
        if (!member(relative, "value").is_number() || column < 0 || row < 0) {
            continue;
        }
        const stats::Estimate ratio = report::estimateOf(report::Json(relative));
        // JSON's own number format keeps enough digits to read the same double back and uses a
        // decimal point whatever the locale, as gnuplot expects.
        const auto write = [](double value) { return report::Json(value).dump(); };
        // Without an interval two NaN fill its columns, so that the row still has five; the
        // script's valid(4) then fails and the label says "no interval".
        data += std::to_string(column) + " " + std::to_string(row) + " " + write(ratio.value) +
                " " + (ratio.sure ? write(ratio.lo) + " " + write(ratio.hi) : "NaN NaN") + "\n";
    }
    return data;
}

bool gridHasCells(const Json& analysis) {
    const std::string data = gridData(analysis);
    // The heading line ends in a newline even with no rows, so find meets one. The position after
    // it is the end of the text exactly when no row follows.
    return data.find('\n') + 1 < data.size();
}

// Takes from the analysis just the names, their number and common_n; the ratios reach gnuplot
// through grid.dat when the script runs.
std::string gridScript(const Json& a) {
    const std::size_t columns = list(member(a, "sorts")).size();
    const std::size_t rows = list(member(a, "types")).size();
    const std::string common = plain(member(member(a, "rules"), "common_n"));
    const std::string c = std::to_string(columns);
    const std::string r = std::to_string(rows);
    // Cells are unit boxes centred on whole numbers, hence the ranges from -0.5; the y range runs
    // backwards to put the first type on top. The picture grows with the lists: 10 sorts and 6
    // types make 1300 by 520 pixels. Colours are logarithmic from 1, the fastest, to 100, so a
    // ratio of 10 takes the middle one; larger ratios are coloured as 100, while their labels keep
    // the true number. Doubled backslashes leave \n for gnuplot to read.
    return "# The types study's grid: each type's sorts at n = " + common +
           ", over the type's fastest sort.\n"
           "# Draws grid.png from grid.dat; run from the report's folder: gnuplot grid.gp\n"
           "set terminal pngcairo size " +
           std::to_string(200 + 110 * columns) + "," + std::to_string(160 + 60 * rows) +
           " font \",10\"\n"
           "set output \"grid.png\"\n"
           "set title \"Time per element at n = " +
           common +
           " over the fastest sort of the same type: the median over sweeps, with its interval\" "
           "noenhanced\n"
           "set xrange [-0.5:" +
           c + " - 0.5]\nset yrange [" + r + " - 0.5:-0.5]\nset xtics " + tics(member(a, "sorts")) +
           " rotate by 30 right noenhanced scale 0\nset ytics " + tics(member(a, "types")) +
           " noenhanced scale 0\n"
           "unset key\n"
           "set logscale cb\n"
           "set cbrange [1:100]\n"
           "set cblabel \"× the fastest\"\n"
           "set palette defined (0 \"#1a9850\", 0.25 \"#a6d96a\", 0.5 \"#fee08b\", 0.75 "
           "\"#fdae61\", 1 \"#d73027\")\n"
           "set for [x=0:" +
           c +
           "] arrow from x - 0.5, graph 0 to x - 0.5, graph 1 nohead lc rgb \"white\" lw 2 front\n"
           "set for [y=0:" +
           r +
           "] arrow from graph 0, first y - 0.5 to graph 1, first y - 0.5 nohead lc rgb \"white\" "
           "lw 2 front\n"
           "plot \"grid.dat\" using 1:2:(0.5):(0.5):($3 > 100 ? 100 : $3) with boxxyerror "
           "fillstyle solid noborder fillcolor palette, \\\n"
           "     \"\" using 1:2:(valid(4) ? sprintf(\"%.2f×\\n[%.2f, %.2f]\", $3, $4, $5) : "
           "sprintf(\"%.2f×\\nno interval\", $3)) with labels font \",9\"\n";
}

}  // namespace types
