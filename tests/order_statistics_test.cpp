#include "benchmark/order_statistics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "statistics_cases.h"

namespace {

// The cases that the scripts' statistics pass too (tests/matrix_figures_test.sh), so that
// sortbench-bench and the scripts give every quantile the same interval.
TEST(OrderStatistics, AgreeWithTheScriptsOnEveryCase) {
    std::istringstream lines(QUANTILE_INTERVAL_CASES);
    std::string line;
    int cases = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        double p = 0.0;
        double confidence = 0.0;
        char bar = 0;
        ASSERT_TRUE(fields >> p >> confidence >> bar && bar == '|') << line;
        std::vector<double> values;
        double value = 0.0;
        while (fields >> value) {
            values.push_back(value);
        }
        fields.clear();
        double expected = 0.0;
        double lo = 0.0;
        double hi = 0.0;
        double coverage = 0.0;
        ASSERT_TRUE(fields >> bar >> expected >> lo >> hi >> coverage && bar == '|') << line;
        const stats::QuantileInterval interval = stats::quantileInterval(values, p, confidence);
        EXPECT_DOUBLE_EQ(interval.value, expected) << line;
        EXPECT_DOUBLE_EQ(interval.lo, lo) << line;
        EXPECT_DOUBLE_EQ(interval.hi, hi) << line;
        EXPECT_NEAR(interval.coverage, coverage, 1e-12) << line;
        if (p == 0.5 && confidence == stats::CONFIDENCE) {
            EXPECT_DOUBLE_EQ(stats::median(values), expected) << line;
            const stats::MedianInterval median = stats::medianInterval(values);
            EXPECT_EQ(median.lo, interval.lo) << line;
            EXPECT_EQ(median.hi, interval.hi) << line;
            EXPECT_NEAR(stats::intervalCoverage(values.size()), coverage, 1e-12) << line;
        }
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

// The cases of the quiet rounds that the scripts pass too.
TEST(OrderStatistics, FindTheQuietRoundsAsTheScriptsDo) {
    std::istringstream lines(QUIET_ROUND_CASES);
    std::string line;
    int cases = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        std::vector<std::vector<double>> rounds;
        std::istringstream roundTexts(line.substr(0, bar));
        std::string roundText;
        while (std::getline(roundTexts, roundText, ';')) {
            std::istringstream times(roundText);
            rounds.emplace_back();
            double time = 0.0;
            while (times >> time) {
                rounds.back().push_back(time);
            }
        }
        std::vector<bool> expected;
        std::istringstream flags(line.substr(bar + 1));
        int flag = 0;
        while (flags >> flag) {
            expected.push_back(flag == 1);
        }
        EXPECT_EQ(stats::quietRounds(rounds), expected) << line;
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
