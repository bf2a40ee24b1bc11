/*
 * Compares the figures of two matrices, A and B, and writes a Markdown table with a row for each
 * figure and a plain-text summary. compareMatrices collects the figures' keys, builds one Row for
 * each key, and prints only after every row is complete. A figure's ratio may divide by a
 * different build in each matrix, so A's choice governs: B's ratio over that same build is looked
 * up in the figure's family. The two intervals, not the quotient B / A, decide whether a row
 * counts as a difference.
 */
#include "matrix/compare.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "reporting/estimate.h"
#include "reporting/text.h"
#include "stats/claims.h"
#include "stats/order_statistics.h"

namespace matrix {

namespace {

// A number with digits decimals, or "–" for none.
std::string fixed(const Json& value, int digits) {
    return value.is_number() ? report::fixed(value.get<double>(), digits) : "–";
}

// A missing key and a value that is not a string both give "", so two figures that lack the same
// field compare equal on it.
std::string text(const Json& json, const char* key) {
    return json.contains(key) && json[key].is_string() ? json[key].get<std::string>() : "";
}

// A null value counts as absent, like a missing key.
bool has(const Json& json, const char* key) { return json.contains(key) && !json[key].is_null(); }

std::string figureName(const std::string& figure) {
    if (figure == "to_best_plain") {
        return "tuned / plain builds";
    }
    if (figure == "to_own_plain") {
        return "tuned / own plain";
    }
    return figure;
}

// What a ratio divides by: the plain build, or for a spread the pair of compilers.
std::string denominator(const Json& ratio) {
    // A member with a slower compiler is a spread between two compilers: slower "g++-12" against
    // compiler "g++-13" reads "g++-12 over g++-13". Any other member reads as the compiler and
    // form it divides by.
    const Json& against = ratio.at("against");
    if (has(ratio, "slower")) {
        return text(ratio, "slower") + " over " + text(against, "compiler");
    }
    return text(against, "compiler") + " " + text(against, "form");
}

// The same for matching, whichever compiler of a pair was the slower.
std::pair<std::string, std::string> pairKey(const Json& ratio) {
    const Json& against = ratio.at("against");
    if (has(ratio, "slower")) {
        // Sorting the two names gives "x over y" and "y over x" the same key. std::minmax returns
        // references to the temporaries that text makes; the declared return type copies them into
        // strings before those temporaries end, so the result must not be held as auto.
        return std::minmax(text(ratio, "slower"), text(against, "compiler"));
    }
    return {text(against, "compiler"), text(against, "form")};
}

// The member of the figure's family over the same build, or pair, as key.
std::optional<Json> memberOver(const Json& figure, const std::pair<std::string, std::string>& key) {
    // A figure without a family has no members to match and gives nullopt; otherwise the first
    // match is returned as a copy.
    if (figure.contains("family")) {
        for (const Json& member : figure["family"]) {
            if (pairKey(member) == key) {
                return member;
            }
        }
    }
    return std::nullopt;
}

// A member's ratio, as its figures.
stats::Estimate estimateOf(const Json& member) {
    return report::estimateOf(report::Json(member.at("ratio")));
}

// A spread's member turned, where needed, to read as like's: its slower over its faster.
Json asIn(Json member, const Json& like) {
    // Expects two members with the same pairKey, so a different slower name means the same two
    // compilers the other way round. The reciprocal reverses order, so the interval's ends change
    // places: 2 with [1.6, 2.5] becomes 0.5 with [0.4, 0.625]. Only the ratio is turned; the names
    // in the copy stay as they were.
    if (has(member, "slower") && text(member, "slower") != text(like, "slower")) {
        Json& ratio = member.at("ratio");
        const stats::Estimate e = estimateOf(member);
        ratio["value"] = report::number(1.0 / e.value);
        if (e.sure) {
            ratio["interval"] = Json::array({1.0 / e.hi, 1.0 / e.lo});
        }
    }
    return member;
}

std::string shown(const std::optional<Json>& member) {
    return member ? report::estimateText(report::Json(member->at("ratio"))) : "–";
}

// One line of the table. a and b are the figures as each matrix holds them, empty where it has
// none; aSame and bSame are the family members over A's denominator, and they alone feed the
// comparison.
struct Row {
    std::string sort;
    std::string figure;
    Json compiler;
    std::optional<Json> a;
    std::optional<Json> b;
    std::optional<Json> aSame;
    std::optional<Json> bSame;
    // B's own ratio divides by another build, or pair, than A's.
    bool moved = false;
    // Both estimates have an interval. apart carries meaning only when this is true.
    bool sure = false;
    bool apart = false;
    // B's value over A's; stays null, printed as a dash, unless both members were found.
    Json ratio;
    std::string words;
};

// The reference points into matrix, which must outlive it. name serves only to say in the
// exception which input was unusable.
const Json& figuresOf(const Json& matrix, const std::string& name) {
    if (!matrix.is_object() || !matrix.contains("figures") || !matrix["figures"].is_array()) {
        throw std::runtime_error(name + ": not a matrix with figures");
    }
    return matrix["figures"];
}

// "CPU, variant forms, rounds, date" of a matrix.
std::string describe(const Json& m) {
    // Every field is optional here: a missing one is replaced by a placeholder, and missing rounds
    // count as 0.
    const std::string cpu = has(m, "cpu_model") ? text(m, "cpu_model") : "unknown processor";
    const std::string variant = has(m, "variant") ? text(m, "variant") : "unknown";
    const std::size_t rounds =
        m.contains("rounds") && m["rounds"].is_array() ? m["rounds"].size() : 0;
    const std::string date = has(m, "date") ? text(m, "date") : "no date";
    return cpu + ", " + variant + " forms, " + std::to_string(rounds) + " rounds, " + date;
}

}  // namespace

void compareMatrices(const Json& a, const std::string& aName, const Json& b,
                     const std::string& bName, std::ostream& table, std::ostream& summary) {
    // Both inputs are checked before the first write, so an unusable matrix throws with table and
    // summary still untouched.
    const Json& aFigures = figuresOf(a, aName);
    const Json& bFigures = figuresOf(b, bName);
    using Key = std::tuple<std::string, std::string, std::string>;  // sort, figure, compiler
    const auto keyOf = [](const Json& figure) {
        return Key{text(figure, "sort"), text(figure, "figure"), text(figure, "compiler")};
    };
    std::vector<std::pair<Key, Json>> keys;  // in A's order, then B's others
    for (const Json* figures : {&aFigures, &bFigures}) {
        for (const Json& figure : *figures) {
            const Key key = keyOf(figure);
            // A key already seen is skipped, so a figure present in both matrices gets one row, at
            // its place in A.
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const auto& k) { return k.first == key; })) {
                // The compiler is kept as Json beside the key, because the key turns a null into
                // "" while the table prints it as a dash.
                keys.emplace_back(key, figure.value("compiler", Json(nullptr)));
            }
        }
    }
    const auto find = [&](const Json& figures, const Key& key) -> std::optional<Json> {
        for (const Json& figure : figures) {
            if (keyOf(figure) == key) {
                return figure;
            }
        }
        return std::nullopt;
    };

    std::vector<Row> rows;
    for (const auto& [key, compiler] : keys) {
        Row row;
        row.sort = std::get<0>(key);
        row.figure = std::get<1>(key);
        row.compiler = compiler;
        row.a = find(aFigures, key);
        row.b = find(bFigures, key);
        if (row.a) {
            row.aSame = memberOver(*row.a, pairKey(*row.a));
        }
        if (row.b && row.aSame) {
            // The lookup in B uses A's key, not B's own, so that both ratios have the same
            // denominator; asIn then makes a spread run in the same direction.
            if (const std::optional<Json> member = memberOver(*row.b, pairKey(*row.a))) {
                row.bSame = asIn(*member, *row.aSame);
            }
        }
        // Since pairKey ignores the order of a spread's names, a pair whose slower compiler merely
        // changed does not count as moved.
        row.moved = row.a && row.b && pairKey(*row.b) != pairKey(*row.a);
        if (row.aSame && row.bSame) {
            const stats::Estimate inA = estimateOf(*row.aSame);
            const stats::Estimate inB = estimateOf(*row.bSame);
            row.sure = inA.sure && inB.sure;
            // With 1.2 in A and 1.5 in B this is 1.25. It is filled in even when an interval is
            // missing, so the table can show a quotient beside words that decline to compare.
            row.ratio = report::number(inB.value / inA.value);
            row.apart = stats::apart(inA, inB);
        }
        // The order of these tests matters: denominator(*row.a) needs A's figure, and the verdict
        // on the intervals needs both members and both intervals.
        if (!row.a || !row.b) {
            row.words = "in one matrix only";
        } else if (!row.bSame) {
            row.words = "B has no ratio over " + denominator(*row.a);
        } else if (!row.sure) {
            row.words = "too few rounds for an interval: no comparison";
        } else {
            // A moved row first names the build behind B's own ratio, then the one compared over,
            // and the verdict is appended to that.
            row.words = row.moved ? "B's largest divides by " + denominator(*row.b) + "; over " +
                                        denominator(*row.a) + ": "
                                  : "";
            row.words += row.apart ? "intervals apart: a difference"
                                   : "intervals overlap: no difference shown";
        }
        rows.push_back(row);
    }

    table << "A: " << aName << " (" << describe(a) << ")\n\n";
    table << "B: " << bName << " (" << describe(b) << ")\n\n";
    table << "| sort | figure | compiler | over | A | B | B / A | intervals |\n";
    table << "|---|---|---|---|---|---|---:|---|\n";
    for (const Row& row : rows) {
        table << "| " << row.sort << " | " << figureName(row.figure) << " | "
              << (row.compiler.is_string() ? row.compiler.get<std::string>() : "–") << " | "
              << (row.a ? denominator(*row.a) : "–") << " | " << shown(row.aSame) << " | "
              << shown(row.bSame) << " | " << fixed(row.ratio, 3) << " | " << row.words << " |\n";
    }

    std::size_t compared = 0;
    std::size_t apart = 0;
    std::size_t moved = 0;
    for (const Row& row : rows) {
        // Rows without two intervals enter none of the three tallies, so moved counts only
        // compared rows, and apart can never exceed compared in the subtraction below.
        if (!row.sure) {
            continue;
        }
        ++compared;
        // The bool adds 0 or 1.
        moved += row.moved;
        if (row.apart) {
            ++apart;
            summary << row.sort << " " << figureName(row.figure)
                    << (row.compiler.is_string() ? " " + row.compiler.get<std::string>() : "")
                    << ": " << shown(row.aSame) << " in A, " << shown(row.bSame)
                    << " in B: " << row.words << "\n";
        }
    }
    summary << compared << " figures compared: " << apart
            << " with intervals apart (a difference), " << compared - apart
            << " with intervals that overlap (no difference shown); " << moved
            << " of them over another build than B's largest ratio. Each interval covers its "
               "median with "
            << std::lround(stats::CONFIDENCE * 100)
            << " % or more, so among many figures some stand apart by chance alone.\n";
    // The remainder covers every row skipped above: with 12 rows and 9 compared, it reports 3.
    if (compared < rows.size()) {
        summary << rows.size() - compared
                << " figures could not be compared: in one matrix only, over a build B did not "
                   "time, or with too few rounds for an interval\n";
    }
}

}  // namespace matrix
