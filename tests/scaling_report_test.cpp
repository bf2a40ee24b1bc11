// The scaling report's writing, on synthetic sweeps with known slopes: the table and its
// warnings, the pictures' scripts and data, the merge of sweeps into one result, and the
// filter that picks the series still to sweep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    return start == std::string::npos ? "" : text.substr(start, text.find(to, start) - start);
}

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
          "| select | all_equal | 2.00 (no interval) ⚠ | 3 | 4096–65536 (5) | n² (2.00) | too few "
          "sweeps for an interval; cut short after 3 sweeps |\n"}) {
        EXPECT_NE(tail.markdown.find(row), std::string::npos) << row << "in:\n" << tail.markdown;
    }
    EXPECT_EQ(tail.warnings,
              (std::vector<std::string>{"insert/all_equal: 0.17 below n",
                                        "select/all_equal: too few sweeps for an interval",
                                        "select/all_equal: cut short after 3 sweeps",
                                        "select/random: interval ±0.10 (a noisy host)"}));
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
    EXPECT_NE(tail.markdown.find("of at least 90 % coverage"), std::string::npos);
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
        for (std::size_t open = picture.script.find('"'); open != std::string::npos;
             open = picture.script.find('"', picture.script.find('"', open + 1) + 1)) {
            const std::size_t close = picture.script.find('"', open + 1);
            const std::string quoted = picture.script.substr(open + 1, close - open - 1);
            if (quoted.find(".dat") != std::string::npos ||
                quoted.find(".png") != std::string::npos) {
                EXPECT_TRUE(quoted == picture.name + ".dat" || quoted == picture.name + ".png")
                    << picture.name << ".gp names \"" << quoted << "\"";
            }
        }
        EXPECT_NE(picture.script.find("set output \"" + picture.name + ".png\""),
                  std::string::npos);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"grid", "random", "all_equal"}));

    // The grid: a cell per series with an exponent (column, row, exponent, interval, off its
    // order), and the marks of the cells off their order, since one is.
    const scaling::Picture& grid = pictures[0];
    EXPECT_NE(grid.script.find("plot \"grid.dat\" using 1:2"), std::string::npos);
    EXPECT_NE(grid.script.find("with labels font \",11\" tc rgb \"#b2182b\"\n"), std::string::npos);
    EXPECT_NE(grid.script.find("set ytics (\"bubble\" 0, \"insert\" 1, \"quick\" 2, \"select\" 3)"),
              std::string::npos)
        << grid.script;
    EXPECT_NE(grid.script.find("set xtics (\"random\" 0, \"all_equal\" 1)"), std::string::npos);
    // insert/all_equal, off its order, in the second column and the second row.
    EXPECT_EQ(between(grid.data, "1 1 0.8299", "\n"),
              "1 1 0.8299999999999997 0.8299999999999997 0.8299999999999997 1")
        << grid.data;
    EXPECT_EQ(std::count(grid.data.begin(), grid.data.end(), '\n'), 5);

    // A shape's plot: a block per algorithm, headed by its name, its times per element, and
    // the reference lines through the lowest time per element at the smallest n.
    const scaling::Picture& random = pictures[1];
    EXPECT_EQ(random.data.rfind("\"bubble\"\n256 256.0 256.0 256.0\n512 512.0 512.0 512.0\n", 0),
              0U)
        << random.data;
    EXPECT_NE(random.data.find("\n\n\n\"select\"\n"), std::string::npos);
    EXPECT_NE(random.script.find("plot for [i=0:2] \"random.dat\" index i"), std::string::npos);
    EXPECT_NE(random.script.find("n0 = 256.0\n"), std::string::npos) << random.script;

    // No series off its order: no marks, which Debian 12's gnuplot 5.4 would crash on.
    const std::vector<scaling::Picture> plain = scaling::pictures(scaling::fit(result({STUDY[0]})));
    EXPECT_EQ(plain[0].script.find("#b2182b"), std::string::npos);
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

TEST(ScalingSweeps, MergeMarksEachRunWithItsSweep) {
    Json first = result({{"quick/random", "n log n", 1, {1}}},
                        {{"executable", "/home/someone/build/sortbench-scaling"},
                         {"sweep", "1"},
                         {"size_order", "ascending"},
                         {"algorithms", "quick"}});
    Json second = result({{"quick/random", "n log n", 1, {1}}},
                         {{"executable", "/elsewhere/sortbench-scaling"},
                          {"sweep", "2"},
                          {"size_order", "descending"}});
    for (Json& run : second["benchmarks"]) {
        run.erase("sweep");
    }
    const Json merged =
        scaling::mergeSweeps({first, second}, {290, 25, 7, {"quick/random"}, "the budget"});
    EXPECT_EQ(merged["context"].dump(),
              R"({"executable":"sortbench-scaling","algorithms":"quick","sweeps":2,)"
              R"("size_orders":["ascending","descending"],"budget_seconds":290,"max_sweeps":25,)"
              R"("elapsed_seconds":7,"unfinished":["quick/random"],"stopped_by":"the budget"})");
    ASSERT_EQ(merged["benchmarks"].size(), 18U);
    EXPECT_EQ(merged["benchmarks"][0]["sweep"], 1);
    EXPECT_EQ(merged["benchmarks"][17]["sweep"], 2);
    EXPECT_EQ(merged["benchmarks"][17].items().begin().key(), "name") << "the sweep comes last";
    EXPECT_TRUE(
        scaling::mergeSweeps({first}, {1, 1, 0, {}, ""})["context"]["stopped_by"].is_null());

    Json unnumbered = first;
    unnumbered["context"].erase("sweep");
    EXPECT_THROW(scaling::mergeSweeps({first, unnumbered}, {}), scaling::FitError);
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
}

}  // namespace
