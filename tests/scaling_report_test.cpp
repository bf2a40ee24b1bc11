// The scaling report's writing, on synthetic sweeps with known slopes: the table and its
// warnings, the pictures' scripts and data, which carry the intervals that the page and the
// fit give, and the filter that picks the series still to sweep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reporting/estimate.h"
#include "reporting/text.h"
#include "scaling/fit.h"
#include "scaling/report.h"
#include "scaling/sweeps.h"

namespace {

using scaling::Json;

// One synthetic series: the time of size n in sweep k is scale * n^powers[k - 1] *
// (ln n)^logs, at n = 256 to 65536.
struct Series {
    std::string name;  // algorithm/shape
    std::string order;
    double scale;
    std::vector<double> powers;
    double logs = 0;
};

Json result(const std::vector<Series>& all, const Json& context = Json::object()) {
    Json document;
    document["context"] = context;
    document["benchmarks"] = Json::array();
    for (const Series& s : all) {
        for (std::size_t k = 0; k < s.powers.size(); ++k) {
            for (double n = 256; n <= 65536; n *= 2) {
                const std::string name = s.name + "/" + std::to_string(static_cast<int>(n));
                document["benchmarks"].push_back(
                    {{"name", name},
                     {"run_name", name},
                     {"run_type", "iteration"},
                     {"sweep", k + 1},
                     {"label", s.order},
                     {"time_unit", "ns"},
                     {"real_time",
                      s.scale * std::pow(n, s.powers[k]) * std::pow(std::log(n), s.logs)}});
            }
        }
    }
    return document;
}

std::vector<double> nine(double power) { return std::vector<double>(9, power); }

const std::vector<Series> STUDY = {
    {"bubble/random", "n²", 1, nine(2)},
    {"select/random", "n²", 0.5, {2.00, 1.95, 2.05, 1.90, 2.10, 1.98, 2.02, 1.85, 2.15}},
    {"select/all_equal", "n²", 0.5, {2.0, 2.1, 1.9}},
    {"insert/all_equal", "n", 3, nine(0.83)},
    {"quick/random", "n log n", 3, nine(1), 1},
};

TEST(ScalingReport, TableRowsAndWarnings) {
    const Json sweeps = result(STUDY, {{"cpu_model", "test"},
                                       {"unfinished", {"select/all_equal"}},
                                       {"stopped_by", "the sweep limit"},
                                       {"sweeps", 9},
                                       {"max_sweeps", 9},
                                       {"budget_seconds", 290},
                                       {"elapsed_seconds", 12},
                                       {"time_per_size", "0.015"}});
    const scaling::Tail tail = scaling::makeTail(sweeps, scaling::fit(sweeps), true);
    for (const char* row :
         {"| bubble | random | 2.00 [2.00, 2.00] | 9 | 4096–65536 (5) | n² (2.00) |  |\n",
          "| select | random | 2.00 [1.90, 2.10] ⚠ | 9 | 4096–65536 (5) | n² (2.00) | interval "
          "±0.10 (a noisy host) |\n",
          "| insert | all_equal | 0.83 [0.83, 0.83] ⚠ | 9 | 4096–65536 (5) | n (1.00) | 0.17 below "
          "n |\n",
          "| quick | random | 1.10 [1.10, 1.10] | 9 | 4096–65536 (5) | n log n (1.10) |  |\n",
          "| select | all_equal | 2.00 (no interval: 3 sweeps, too few for 90 %) ⚠ | 3 | "
          "4096–65536 (5) | n² (2.00) | too few sweeps for an interval; cut short after 3 sweeps "
          "|\n"}) {
        EXPECT_NE(tail.markdown.find(row), std::string::npos) << row << "in:\n" << tail.markdown;
    }
    // The warnings, each of its kind, so that many of one kind fold into one line.
    std::vector<std::string> warnings;
    for (const harness::Warning& warning : tail.warnings) {
        warnings.push_back(warning.kind + " | " + warning.text);
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "off order | insert/all_equal: 0.17 below n",
                            "wide: too few sweeps for an interval | select/all_equal: too few "
                            "sweeps for an interval",
                            "cut short | select/all_equal: cut short after 3 sweeps",
                            "wide: a noisy host | select/random: interval ±0.10 (a noisy host)"}));
    EXPECT_NE(tail.markdown.find("Measured on test.\n\n3 to 9 sweeps a series, each timing every "
                                 "size once for 0.015 s. Every series swept until 9 sweeps, or "
                                 "until the next sweep would have ended after 290 s, whatever its "
                                 "interval: the count of sweeps follows from their cost alone. A "
                                 "series reaches its target with 7 sweeps and an interval within "
                                 "±0.03 of its exponent. The report took 12 s.\n"),
              std::string::npos)
        << tail.markdown;
    EXPECT_NE(tail.markdown.find("Stopped by the sweep limit before their interval was within "
                                 "±0.03: select/all_equal.\n"),
              std::string::npos);
    // The page names the coverage that the fit records of its intervals: nine sweeps cover
    // 96 % (1 - 2 (1 + 9) / 2^9), and three have none.
    EXPECT_NE(tail.markdown.find("taken at 90 % or more, which takes 5 sweeps. The intervals here "
                                 "cover the truth at 96 %, as scaling.json records"),
              std::string::npos)
        << tail.markdown;
}

TEST(ScalingReport, OneSweepEveryTargetReachedAndTheLinksToThePictures) {
    const Json one = result({STUDY[0], {"quick/ascending", "n²", 1, {2}}});
    const scaling::Json fits = scaling::fit(one);
    const scaling::Tail drawn = scaling::makeTail(one, fits, true);
    EXPECT_EQ(drawn.markdown.rfind("![Every series' exponent, algorithms by shapes](grid.png)\n\n"
                                   "Measured on an unknown processor.\n\nOne sweep.\n\n",
                                   0),
              0U)
        << drawn.markdown;
    EXPECT_NE(drawn.markdown.find("Every series reached its target.\n"), std::string::npos);
    EXPECT_NE(drawn.markdown.find("\nTime per element against n, per shape:\n[random](random.png) "
                                  "[ascending](ascending.png)\n"),
              std::string::npos)
        << drawn.markdown;

    // Without the pictures, one line says so, and nothing links a picture.
    const scaling::Tail bare = scaling::makeTail(one, fits, false);
    EXPECT_EQ(bare.markdown.rfind("(The pictures of this report were not drawn: gnuplot was not "
                                  "found when it was made.)\n\n",
                                  0),
              0U);
    EXPECT_EQ(bare.markdown.find(".png"), std::string::npos) << bare.markdown;
    EXPECT_EQ(bare.pictures.size(), drawn.pictures.size()) << "the scripts are written alike";
}

TEST(ScalingReport, SetsTheComparedShapesCountsSideBySide) {
    // The first sweep counts n² / 2 comparisons under the adversary and n log2 n on random
    // input; insertion sort has no random series, and no row.
    Json sweeps = result({{"quick/random", "n log n", 3, nine(1), 1},
                          {"quick/adversary", "n²", 1, nine(2)},
                          {"insert/adversary", "n", 1, nine(1)}});
    for (Json& run : sweeps["benchmarks"]) {
        const std::string name = run["name"].get<std::string>();
        const double n = std::stod(name.substr(name.rfind('/') + 1));
        if (run["sweep"] == 1) {
            run["comparisons"] =
                name.find("/random/") != std::string::npos ? n * std::log2(n) : n * n / 2;
        }
    }
    const std::string table =
        "\nComparisons on adversary input beside random input, as the first sweep counted "
        "them, at the first size fitted and the largest that both were counted at:\n\n"
        "| algorithm | n | adversary | random | adversary ÷ random | adversary ÷ n log2 n |\n"
        "|---|---:|---:|---:|---:|---:|\n"
        "| quick | 4,096 | 8,388,608 | 49,152 | 170.67 | 170.67 |\n"
        "| quick | 65,536 | 2,147,483,648 | 1,048,576 | 2048.00 | 2048.00 |\n";
    sweeps["context"]["compared_shapes"] = "adversary,random";
    const std::string markdown = scaling::makeTail(sweeps, scaling::fit(sweeps), false).markdown;
    EXPECT_NE(markdown.find(table), std::string::npos) << markdown;
    // Without the pair in the context, no table.
    sweeps["context"].erase("compared_shapes");
    EXPECT_EQ(scaling::makeTail(sweeps, scaling::fit(sweeps), false).markdown.find("Comparisons"),
              std::string::npos);
}

TEST(ScalingReport, PicturesNameOnlyTheirOwnFiles) {
    const Json sweeps = result(STUDY);
    const std::vector<scaling::Picture> pictures = scaling::pictures(scaling::fit(sweeps));
    std::vector<std::string> names;
    for (const scaling::Picture& picture : pictures) {
        names.push_back(picture.name);
        // Every file that a script names is the picture's own, relative to the report.
        for (const char quote : {'"', '\''}) {
            for (std::size_t open = picture.script.find(quote); open != std::string::npos;
                 open = picture.script.find(quote, picture.script.find(quote, open + 1) + 1)) {
                const std::size_t close = picture.script.find(quote, open + 1);
                const std::string quoted = picture.script.substr(open + 1, close - open - 1);
                if (quoted.find(".dat") != std::string::npos ||
                    quoted.find(".png") != std::string::npos) {
                    EXPECT_TRUE(quoted == picture.name + ".dat" || quoted == picture.name + ".png")
                        << picture.name << ".gp names " << quoted;
                }
            }
        }
        EXPECT_NE(picture.script.find("set output"), std::string::npos);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"grid", "random", "all_equal"}));

    // The grid: a cell per series with an exponent, and the marks of the cells off their
    // order, since one is; its tics name the algorithms and the shapes as gnuplot strings.
    const scaling::Picture& grid = pictures[0];
    EXPECT_NE(grid.script.find("plot \"grid.dat\" using 1:2"), std::string::npos);
    EXPECT_NE(grid.script.find("with labels font \",11\" tc rgb \"#b2182b\"\n"), std::string::npos);
    EXPECT_NE(grid.script.find("set ytics ('bubble' 0, 'insert' 1, 'quick' 2, 'select' 3)"),
              std::string::npos)
        << grid.script;
    EXPECT_NE(grid.script.find("set xtics ('random' 0, 'all_equal' 1)"), std::string::npos);
    EXPECT_NE(grid.script.find("no interval"), std::string::npos) << "a cell without one says so";
    EXPECT_EQ(std::count(grid.data.begin(), grid.data.end(), '\n'), 5);

    // A shape's plot: a block per algorithm, each a line of its own colour with whiskers
    // where it has intervals and rings where it has none, and the reference lines from half
    // the lowest time per element at the smallest n, below every series.
    const scaling::Picture& random = pictures[1];
    EXPECT_EQ(
        random.data.rfind("# bubble: n, ns per element, its interval\n256 256.0 256.0 256.0\n", 0),
        0U)
        << random.data;
    EXPECT_NE(random.script.find("\"\" index 2 using 1:2 with linespoints"), std::string::npos);
    EXPECT_NE(random.script.find("n0 = 256.0\n"), std::string::npos) << random.script;
    const std::size_t y0 = random.script.find("y0 = ");
    ASSERT_NE(y0, std::string::npos);
    EXPECT_NEAR(std::stod(random.script.substr(y0 + 5)), 3 * std::log(256.0) / 2, 1e-9)
        << "half quick sort's time per element at 256";
    EXPECT_EQ(random.script.find("keyentry"), std::string::npos) << "every size has an interval";
    const scaling::Picture& allEqual = pictures[2];
    EXPECT_NE(allEqual.script.find("valid(3) ? 1/0 : $2"), std::string::npos) << allEqual.script;
    EXPECT_NE(allEqual.script.find("keyentry"), std::string::npos);
    EXPECT_NE(allEqual.script.find("set key below"), std::string::npos);
    std::vector<std::string> colours;
    for (std::size_t at = allEqual.script.find("with linespoints"); at != std::string::npos;
         at = allEqual.script.find("with linespoints", at + 1)) {
        colours.push_back(allEqual.script.substr(allEqual.script.find("rgb", at), 13));
    }
    EXPECT_EQ(colours.size(), 2U);
    EXPECT_NE(colours.front(), colours.back()) << "two series of one colour";

    // No series off its order: no marks, which Debian 12's gnuplot 5.4 would crash on.
    const std::vector<scaling::Picture> plain = scaling::pictures(scaling::fit(result({STUDY[0]})));
    EXPECT_EQ(plain[0].script.find("#b2182b"), std::string::npos);
}

// The lines of a picture's data, its comments and blank lines left out, each split at blanks.
std::vector<std::vector<std::string>> dataRows(const std::string& data) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(data);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        rows.emplace_back();
        for (std::string word; words >> word;) {
            rows.back().push_back(word);
        }
    }
    return rows;
}

// "2.00 [1.90, 2.10]", or "2.00 (no interval" where the data say NaN NaN.
std::string shownAs(const std::vector<std::string>& row, std::size_t value) {
    const std::string text = report::fixed(std::stod(row[value]), 2);
    if (row[value + 1] == "NaN") {
        EXPECT_EQ(row[value + 2], "NaN");
        return text + " (no interval";
    }
    return report::withInterval(std::stod(row[value]), std::stod(row[value + 1]),
                                std::stod(row[value + 2]));
}

// Each picture's data carries the intervals that its page and its JSON give: the grid each
// series' exponent as the table shows it, "no interval" where the table says so and never a
// zero-width one; a shape's plot each size's time per element as the fit gives it.
TEST(ScalingReport, PicturesCarryTheIntervalsOfThePage) {
    const Json sweeps = result(STUDY);
    const Json fits = scaling::fit(sweeps);
    const scaling::Tail tail = scaling::makeTail(sweeps, fits, true);
    const std::vector<std::string> algorithms = {"bubble", "insert", "quick", "select"};
    const std::vector<std::string> shapes = {"random", "all_equal"};
    std::size_t withoutInterval = 0;
    for (const std::vector<std::string>& row : dataRows(tail.pictures[0].data)) {
        ASSERT_EQ(row.size(), 6U);
        const std::string cell = "| " + algorithms.at(std::stoul(row[1])) + " | " +
                                 shapes.at(std::stoul(row[0])) + " | " + shownAs(row, 2);
        EXPECT_NE(tail.markdown.find(cell), std::string::npos) << cell << "\nin:\n"
                                                               << tail.markdown;
        withoutInterval += row[3] == "NaN";
    }
    EXPECT_EQ(withoutInterval, 1U) << "select/all_equal has three sweeps";

    std::map<std::string, std::vector<std::string>> plotted;  // "shape/n/algorithm": its row
    for (const scaling::Picture& picture : tail.pictures) {
        std::size_t block = 0;
        std::string algorithm;
        std::istringstream in(picture.data);
        for (std::string line; picture.name != "grid" && std::getline(in, line);) {
            if (line.starts_with("# ")) {
                algorithm = line.substr(2, line.find(':') - 2);
                ++block;
            } else if (!line.empty()) {
                const std::vector<std::string> row = dataRows(line).front();
                plotted[picture.name + "/" + row[0] + "/" + algorithm] = row;
            }
        }
        EXPECT_TRUE(picture.name == "grid" || block > 0) << picture.name;
    }
    std::size_t sizes = 0;
    for (const Json& series : fits["series"]) {
        for (const Json& size : series["times"]) {
            const std::string key = series["shape"].get<std::string>() + "/" +
                                    std::to_string(size["n"].get<std::int64_t>()) + "/" +
                                    series["algorithm"].get<std::string>();
            ASSERT_EQ(plotted.count(key), 1U) << key;
            const std::vector<std::string>& row = plotted[key];
            const stats::Estimate ns = report::estimateOf(size["ns"]);
            const double n = size["n"].get<double>();
            EXPECT_DOUBLE_EQ(std::stod(row[1]), ns.value / n) << key;
            EXPECT_EQ(row[2] == "NaN", !ns.sure) << key;
            if (ns.sure) {
                EXPECT_DOUBLE_EQ(std::stod(row[2]), ns.lo / n) << key;
                EXPECT_DOUBLE_EQ(std::stod(row[3]), ns.hi / n) << key;
            }
            ++sizes;
        }
    }
    EXPECT_EQ(sizes, plotted.size());
}

TEST(ScalingReport, RefusesResultsItCannotReport) {
    struct Case {
        const char* document;
        const char* error;
    } cases[] = {
        {"[1]", "not a JSON object"},
        {"{}", "holds no benchmarks"},
        {R"({"benchmarks": []})", "holds no benchmarks"},
        {R"({"benchmarks": [{"name": "a/b/1", "error_occurred": true}, {"name": "a/b/2"},
                             {"name": "a/b/1", "error_occurred": true}]})",
         "these benchmarks failed: a/b/1"},
    };
    for (const Case& c : cases) {
        try {
            scaling::checkResult(Json::parse(c.document));
            ADD_FAILURE() << c.document << " was accepted";
        } catch (const scaling::FitError& error) {
            EXPECT_STREQ(error.what(), c.error) << c.document;
        }
    }
    EXPECT_NO_THROW(scaling::checkResult(result({STUDY[0]})));
}

TEST(ScalingSweeps, FilterPicksThePendingSeriesFromTheirFirstSize) {
    const std::vector<std::string> listed = {"quick/random/1024", "quick/random/4096",
                                             "quick/random/8192", "shell/random/1024",
                                             "shell/random/4096", "bubble/random_15bit/1024"};
    EXPECT_EQ(scaling::seriesListed(listed).size(), 3U);
    EXPECT_EQ(scaling::seriesListed(listed)[2].series, "bubble/random_15bit");
    struct Case {
        std::vector<scaling::Pending> pending;
        const char* filter;
    } cases[] = {
        {scaling::seriesListed(listed),
         "^(quick/random/(1024|4096|8192)|shell/random/(1024|4096)|bubble/random_15bit/(1024))$"},
        // In the order listed, whatever the order pending; the sizes from each one's own.
        {{{"shell/random", 4096}, {"quick/random", 4096}},
         "^(quick/random/(4096|8192)|shell/random/(4096))$"},
        // A series with no size that large, and one not listed, select nothing.
        {{{"shell/random", 8192}, {"quick/sorted", 0}, {"quick/random", 8192}},
         "^(quick/random/(8192))$"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaling::pendingFilter(listed, c.pending), c.filter);
    }
    // A later sweep times each series' sizes that its fit uses: from 4096 up where there are
    // three of them, and all of them where there are fewer.
    std::vector<std::string> more = listed;
    more.emplace_back("quick/random/16384");
    EXPECT_EQ(scaling::fittedBenchmarks(listed), listed.size());
    EXPECT_EQ(scaling::fittedBenchmarks(more), 3U + 2U + 1U);
}

}  // namespace
