#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/results.h"
#include "bench/summary.h"
#include "reporting/text.h"
#ifdef SORTBENCH_BENCH_FIGURES_JSON
#include "bench/figures_json.h"
#include "reporting/json.h"
#endif

// The bench's figures, summary and results on synthetic rounds whose truth is known: three
// forms, the plain ones at 1.5 and 1.6 times the tuned one's time, each sort in blocks that
// lie a minute apart, with a noise of 1 % and, where asked, one block at twice the time.

namespace {

const bench::Forms FORMS{{"tuned", "plain_O2", "plain_release"}, 0};
// Each form's time over the tuned one's.
const double PLAIN[] = {1.0, 1.5, 1.6};

// A sort whose tuned time is tuned ms, in blocks of rounds rounds; slowBlock, where given,
// runs its every round at twice the time, every form alike.
bench::SortRounds sortOf(const std::string& label, double tuned, std::size_t blocks,
                         std::size_t rounds, std::size_t slowBlock = SIZE_MAX) {
    bench::SortRounds sort{label, {}, {}, {}};
    constexpr double BLOCK_SECONDS = 60.0;
    constexpr double ROUND_SECONDS = 0.01;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t r = 0; r < rounds; ++r) {
            const double n = static_cast<double>(b * rounds + r);
            std::vector<double> round;
            for (std::size_t f = 0; f < FORMS.names.size(); ++f) {
                const double truth = PLAIN[f] * tuned;
                const double noise = 1.0 + 0.01 * std::sin(1.7 * n + static_cast<double>(f));
                round.push_back(truth * noise * (b == slowBlock ? 2.0 : 1.0));
            }
            sort.rounds.push_back(round);
            sort.starts.push_back(BLOCK_SECONDS * static_cast<double>(b) +
                                  ROUND_SECONDS * static_cast<double>(r));
            sort.blocks.push_back(b);
        }
    }
    return sort;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t k = values.size();
    return k % 2 == 1 ? values[k / 2] : 0.5 * (values[k / 2 - 1] + values[k / 2]);
}

// With nine blocks every figure has its interval: each time covers its truth, the tuned
// form is faster than both plain ones, the ranking tells the quick sort from the slower
// one but not from its twin, and the summary opens with that answer.
TEST(BenchFigures, GiveEveryFigureItsIntervalFromNineBlocks) {
    const bench::Figures figures = bench::figuresOf(FORMS, {sortOf("Quick", 1.5, 9, 8),
                                                            sortOf("Twin", 1.5, 9, 8),
                                                            sortOf("Shell", 2.0, 9, 8),
                                                            {"Idle", {}, {}, {}}});
    ASSERT_EQ(figures.sorts.size(), 3U) << "a sort with no round is left out";
    for (const bench::SortFigures& sort : figures.sorts) {
        EXPECT_EQ(sort.rounds, 72U);
        EXPECT_EQ(sort.blocks, 9U);
        EXPECT_EQ(sort.setAside, 0.0) << sort.label;
        const double tuned = sort.label == "Shell" ? 2.0 : 1.5;
        for (std::size_t f = 0; f < FORMS.names.size(); ++f) {
            const stats::Estimate& time = sort.times[f];
            const double truth = PLAIN[f] * tuned;
            ASSERT_TRUE(time.sure) << sort.label << " " << FORMS.names[f];
            EXPECT_LE(time.lo, truth * 1.01);
            EXPECT_GE(time.hi, truth * 0.99);
            EXPECT_EQ(sort.blockTimes[f].size(), 9U);
        }
        EXPECT_NEAR(sort.largest.value, 2.0 / 3.0, 0.02) << sort.label;
        EXPECT_EQ(sort.verdict, stats::Change::Faster) << sort.label;
    }
    const bench::Ranking& ranking = figures.ranking;
    EXPECT_DOUBLE_EQ(ranking.confidence, stats::familyConfidence(3));
    ASSERT_EQ(ranking.order.size(), 3U);
    EXPECT_EQ(figures.sorts[ranking.order[2]].label, "Shell");
    EXPECT_EQ(ranking.apart, (std::vector<bool>{false, true}));
    const stats::Estimate& shell = ranking.toFastest[2];
    ASSERT_TRUE(shell.sure);
    EXPECT_LT(shell.lo, 4.0 / 3.0);
    EXPECT_GT(shell.hi, 4.0 / 3.0);
    EXPECT_GT(shell.lo, 1.0) << "Shell's interval lies apart from the fastest's";

    const std::string text = bench::summaryText(figures, 0.02);
    const std::string fastest = figures.sorts[ranking.order[0]].label;
    const std::string twin = figures.sorts[ranking.order[1]].label;
    EXPECT_EQ(text.find("\nFastest: not told apart among " + fastest + ", " + twin +
                        ". By tuned time: " + fastest + " ≈ " + twin + " < Shell\n"),
              0U)
        << text;
    EXPECT_NE(
        text.find("  Shell " + report::fixed(shell.value, 3) + " [" + report::fixed(shell.lo, 3) +
                  ", " + report::fixed(shell.hi, 3) + "] × " + fastest),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("tuned is faster than every plain form"), std::string::npos) << text;
    // Each interval names the coverage the figures (and so the JSON) record, and the share
    // of the form's rounds that counted.
    EXPECT_NE(text.find("], " + report::coverageText(figures.sorts[0].times[0].coverage) +
                        "; 100 % of its rounds counted\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("no interval"), std::string::npos) << text;
}

// With three blocks no figure has an interval: each says why, the ranking tells nothing
// apart and names no fastest, and the tuned-against-plain claim is not made.
TEST(BenchFigures, GiveNoIntervalFromTooFewBlocks) {
    const bench::Figures figures =
        bench::figuresOf(FORMS, {sortOf("Quick", 1.5, 3, 8), sortOf("Shell", 2.0, 3, 8)});
    for (const bench::SortFigures& sort : figures.sorts) {
        for (const stats::Estimate& time : sort.times) {
            EXPECT_FALSE(time.sure);
            EXPECT_FALSE(std::isnan(time.value));
        }
        EXPECT_FALSE(sort.largest.sure);
        EXPECT_EQ(sort.verdict, stats::Change::Undecided);
    }
    EXPECT_EQ(figures.ranking.apart, std::vector<bool>{false});
    EXPECT_EQ(bench::noIntervalReason(figures.sorts[0].times[0], stats::CONFIDENCE),
              "3 blocks, too few for 90 %");
    const std::string text = bench::summaryText(figures, -1.0);
    EXPECT_EQ(text.find("\nFastest: not told apart among Quick, Shell. By tuned time: Quick ≈ "
                        "Shell\n"),
              0U)
        << text;
    EXPECT_NE(
        text.find("  tuned            " + report::fixed(figures.sorts[0].times[0].value, 3) +
                  " (no interval: 3 blocks, too few for 90 %); 100 % of its rounds counted\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("(no interval: 3 blocks, too few for 95 %), against plain_O2: no claim"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("What else ran on the machine is unknown"), std::string::npos) << text;
}

// A block that ran at twice the time is set aside, and the results are each form's time per
// round: one repetition per block that kept a round, each its median of the rounds that
// count (in µs), the median aggregate being the summary's figure.
TEST(BenchFigures, ReportEachBlocksQuietMedianAsARepetition) {
    constexpr double US_PER_MS = 1000.0;
    const bench::SortRounds rounds = sortOf("Quick", 1.5, 9, 8, 4);
    const bench::Figures figures = bench::figuresOf(FORMS, {rounds});
    const bench::SortFigures& sort = figures.sorts[0];
    EXPECT_GE(sort.setAside, 8.0 / 72.0);
    // Each form's line says how many of its rounds counted: 64 of 72.
    const std::string text = bench::summaryText(figures, -1.0);
    for (const std::string& form : FORMS.names) {
        const std::size_t at = text.find("  " + form + " ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find("; 89 % of its rounds counted\n", at), std::string::npos) << text;
    }
    const std::vector<harness::BenchmarkResults> results = bench::resultsOf(figures);
    ASSERT_EQ(results.size(), FORMS.names.size());
    for (std::size_t f = 0; f < FORMS.names.size(); ++f) {
        const harness::BenchmarkResults& result = results[f];
        ASSERT_EQ(result.repetitions.size(), 8U) << "the slow block keeps no round";
        std::vector<double> times;
        for (std::size_t k = 0; k < result.repetitions.size(); ++k) {
            const auto& run = result.repetitions[k];
            const std::size_t block = sort.blockTimes[f][k].replicate;
            EXPECT_NE(block, 4U);
            std::vector<double> kept;
            for (std::size_t r = 0; r < rounds.rounds.size(); ++r) {
                if (rounds.blocks[r] == block) {
                    kept.push_back(rounds.rounds[r][f]);
                }
            }
            EXPECT_EQ(run.benchmark_name(), "Quick/" + FORMS.names[f]);
            EXPECT_EQ(run.repetition_index, static_cast<std::int64_t>(k));
            EXPECT_EQ(run.repetitions, 8);
            EXPECT_EQ(run.time_unit, benchmark::kMicrosecond);
            EXPECT_DOUBLE_EQ(run.GetAdjustedRealTime() / US_PER_MS, medianOf(kept));
            times.push_back(run.GetAdjustedRealTime() / US_PER_MS);
        }
        ASSERT_EQ(result.aggregates.size(), 2U);
        EXPECT_EQ(result.aggregates[0].benchmark_name(), "Quick/" + FORMS.names[f] + "_mean");
        double sum = 0.0;
        for (const double t : times) {
            sum += t;
        }
        EXPECT_DOUBLE_EQ(result.aggregates[0].GetAdjustedRealTime() / US_PER_MS, sum / 8.0);
        EXPECT_EQ(result.aggregates[1].benchmark_name(), "Quick/" + FORMS.names[f] + "_median");
        EXPECT_DOUBLE_EQ(result.aggregates[1].GetAdjustedRealTime() / US_PER_MS,
                         sort.times[f].value);
        EXPECT_DOUBLE_EQ(result.aggregates[1].GetAdjustedRealTime() / US_PER_MS, medianOf(times));
    }
    // A single block has no aggregate, as the library reports a single repetition.
    const auto single = bench::resultsOf(bench::figuresOf(FORMS, {sortOf("Quick", 1.5, 1, 8)}));
    EXPECT_EQ(single[0].repetitions.size(), 1U);
    EXPECT_TRUE(single[0].aggregates.empty());
}

#ifdef SORTBENCH_BENCH_FIGURES_JSON
// The figures join the library's JSON document as a member of their own, every estimate
// in the one shape, with the coverage the summary names and the reason where there is no
// interval.
TEST(BenchFigures, JoinTheResultsJsonInTheEstimatesShape) {
    const std::string library = "{\n  \"context\": {\n  },\n  \"benchmarks\": [\n  ]\n}\n";
    const bench::Figures sure =
        bench::figuresOf(FORMS, {sortOf("Quick", 1.5, 9, 8), sortOf("Shell", 2.0, 9, 8)});
    const report::Json json =
        report::parseJson(bench::withFigures(library, sure, 0.25), "the results");
    ASSERT_TRUE(json.contains("context") && json.contains("benchmarks")) << json.dump();
    const report::Json& figures = json["figures"];
    EXPECT_EQ(figures["ranking"]["fastest"], "Quick");
    EXPECT_EQ(figures["ranking"]["order"], report::Json::array({"Quick", "Shell"}));
    EXPECT_EQ(figures["ranking"]["relations"], report::Json::array({"<"}));
    EXPECT_TRUE(figures["ranking"]["sorts"][0]["to_fastest"].is_null());
    const stats::Estimate shell = report::estimateOf(figures["ranking"]["sorts"][1]["to_fastest"]);
    EXPECT_TRUE(shell.sure);
    EXPECT_DOUBLE_EQ(shell.value, sure.ranking.toFastest[1].value);
    const report::Json& quick = figures["sorts"][0];
    const stats::Estimate tuned = report::estimateOf(quick["times"]["tuned"]);
    EXPECT_DOUBLE_EQ(tuned.value, sure.sorts[0].times[0].value);
    EXPECT_DOUBLE_EQ(tuned.coverage, sure.sorts[0].times[0].coverage);
    EXPECT_EQ(quick["kept"]["tuned"], 1.0);
    EXPECT_EQ(quick["largest"]["verdict"], "faster");
    EXPECT_EQ(quick["largest"]["against"], "plain_O2");
    EXPECT_EQ(figures["load"]["others_share"], 0.25);
    EXPECT_EQ(figures["load"]["busy"], true);

    const bench::Figures few =
        bench::figuresOf(FORMS, {sortOf("Quick", 1.5, 3, 8), sortOf("Shell", 2.0, 3, 8)});
    const report::Json none =
        report::parseJson(bench::withFigures(library, few, -1.0), "the results")["figures"];
    EXPECT_TRUE(none["ranking"]["fastest"].is_null());
    EXPECT_EQ(none["ranking"]["relations"], report::Json::array({"≈"}));
    EXPECT_TRUE(none["load"]["others_share"].is_null());
    EXPECT_EQ(none["sorts"][0]["times"]["tuned"]["no_interval"], "3 blocks, too few for 90 %");
    EXPECT_EQ(none["sorts"][0]["ratios"][0]["ratio"]["no_interval"], "3 blocks, too few for 95 %");
    EXPECT_EQ(none["sorts"][0]["largest"]["verdict"], "undecided");
}
#endif

}  // namespace
