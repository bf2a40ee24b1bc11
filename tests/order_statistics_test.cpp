#include "stats/order_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "statistics_cases.h"

// The statistics library on tables of cases (tests/data/*.txt), each with the figures it
// must give, computed apart from it.

namespace {

using Fields = std::vector<std::string>;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// A number of a case, or NaN for "-".
double number(const std::string& word) {
    return word == "-" ? std::numeric_limits<double>::quiet_NaN() : std::stod(word);
}

// The words of a field, each group of them (separated by ';') a row.
std::vector<std::vector<double>> rows(const std::string& field) {
    std::vector<std::vector<double>> result;
    for (const std::string& group : split(field, ';')) {
        std::istringstream words(group);
        result.emplace_back();
        std::string word;
        while (words >> word) {
            result.back().push_back(number(word));
        }
    }
    return result;
}

// Calls check with the '|'-separated fields of every case of the text.
void forEachCase(const char* text, std::size_t fields,
                 const std::function<void(const Fields&, const std::string&)>& check) {
    int cases = 0;
    for (const std::string& line : split(text, '\n')) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const Fields parts = split(line, '|');
        ASSERT_EQ(parts.size(), fields) << line;
        check(parts, line);
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

void expectSame(double actual, double expected, const std::string& line) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << line;
    } else {
        EXPECT_DOUBLE_EQ(actual, expected) << line;
    }
}

TEST(OrderStatistics, AgreeWithTheScriptsOnEveryQuantileInterval) {
    forEachCase(QUANTILE_INTERVAL_CASES, 3, [](const Fields& parts, const std::string& line) {
        const std::vector<double> parameters = rows(parts[0])[0];
        const std::vector<double> values = rows(parts[1])[0];
        const std::vector<double> expected = rows(parts[2])[0];
        const stats::QuantileInterval interval =
            stats::quantileInterval(values, parameters[0], parameters[1]);
        EXPECT_DOUBLE_EQ(interval.value, expected[0]) << line;
        EXPECT_DOUBLE_EQ(interval.lo, expected[1]) << line;
        EXPECT_DOUBLE_EQ(interval.hi, expected[2]) << line;
        EXPECT_NEAR(interval.coverage, expected[3], 1e-12) << line;
        EXPECT_DOUBLE_EQ(stats::quantile(values, parameters[0]), expected[0]) << line;
        if (parameters[0] == 0.5 && parameters[1] == stats::CONFIDENCE) {
            EXPECT_DOUBLE_EQ(stats::median(values), expected[0]) << line;
            EXPECT_NEAR(stats::intervalCoverage(values.size()), expected[3], 1e-12) << line;
        }
    });
}

stats::Flags flags(const std::string& field) {
    stats::Flags result;
    for (const std::vector<double>& row : rows(field)) {
        result.emplace_back();
        for (const double flag : row) {
            result.back().push_back(flag == 1.0);
        }
    }
    return result;
}

// Rounds given as their process, their start and then their times, one round per row.
void splitRounds(const std::string& field, stats::Rounds& rounds, std::vector<std::size_t>& process,
                 std::vector<double>& at) {
    for (const std::vector<double>& row : rows(field)) {
        process.push_back(static_cast<std::size_t>(row[0]));
        at.push_back(row[1]);
        rounds.emplace_back(row.begin() + 2, row.end());
    }
}

TEST(OrderStatistics, FindTheQuietTimesAsTheScriptsDo) {
    forEachCase(QUIET_TIME_CASES, 3, [](const Fields& parts, const std::string& line) {
        stats::Rounds rounds;
        std::vector<std::size_t> process;
        std::vector<double> at;
        splitRounds(parts[0], rounds, process, at);
        EXPECT_EQ(stats::slowTimes(rounds, process), flags(parts[1])) << line;
        EXPECT_EQ(stats::quietTimes(rounds, process), flags(parts[2])) << line;
    });
}

TEST(OrderStatistics, PairTheRatiosOverProcessesAsTheScriptsDo) {
    forEachCase(PAIRED_RATIO_CASES, 3, [](const Fields& parts, const std::string& line) {
        const std::vector<double> parameters = rows(parts[0])[0];
        stats::Rounds rounds;
        std::vector<std::size_t> process;
        std::vector<double> at;
        splitRounds(parts[1], rounds, process, at);
        const std::vector<double> expected = rows(parts[2])[0];
        const stats::Estimate ratio =
            stats::pairedRatio(rounds, stats::quietTimes(rounds, process), process,
                               static_cast<std::size_t>(parameters[1]),
                               static_cast<std::size_t>(parameters[2]), parameters[0]);
        expectSame(ratio.value, expected[0], line);
        expectSame(ratio.lo, expected[1], line);
        expectSame(ratio.hi, expected[2], line);
        EXPECT_NEAR(ratio.coverage, expected[3], 1e-12) << line;
        EXPECT_EQ(ratio.rounds, expected[4]) << line;
        EXPECT_EQ(ratio.replicates, expected[5]) << line;
        EXPECT_EQ(ratio.sure, expected[6] == 1.0) << line;
    });
}

TEST(OrderStatistics, TakeTheLargestOfAFamilyAsTheScriptsDo) {
    forEachCase(FAMILY_CASES, 3, [](const Fields& parts, const std::string& line) {
        std::vector<stats::Estimate> members;
        for (const std::vector<double>& m : rows(parts[0])) {
            const auto rounds = static_cast<std::size_t>(m[3]);
            members.push_back({m[0], m[1], m[2], 0.0, rounds, rounds, m[4] == 1.0});
        }
        const std::vector<double> expected = rows(parts[1])[0];
        const stats::Largest largest = stats::largestOf(members);
        expectSame(largest.value, expected[0], line);
        expectSame(largest.lo, expected[1], line);
        expectSame(largest.hi, expected[2], line);
        EXPECT_EQ(largest.member, expected[3]) << line;
        EXPECT_EQ(largest.sure, expected[4] == 1.0) << line;
        const std::vector<std::vector<double>> turned = rows(parts[2]);
        ASSERT_EQ(turned.size(), members.size()) << line;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const stats::Estimate member = stats::slowerOverFaster(members[k]);
            expectSame(member.value, turned[k][0], line);
            expectSame(member.lo, turned[k][1], line);
            expectSame(member.hi, turned[k][2], line);
        }
    });
}

// The ratio of two medians measured apart: the interval reaches from the lowest ratio that
// both intervals allow to the highest, its coverage is what both miss at most, and only two
// sure intervals make a sure one. And the fewest values that give a median an interval.
TEST(OrderStatistics, DivideTwoMediansMeasuredApart) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        stats::Estimate a;
        stats::Estimate b;
        stats::Estimate ratio;
    } cases[] = {
        {"both sure",
         {3.0, 2.0, 4.0, 0.98, 40, 9, true},
         {1.5, 1.0, 2.0, 0.99, 60, 7, true},
         {2.0, 1.0, 4.0, 0.97, 40, 7, true}},
        {"the divisor has no interval",
         {3.0, 2.0, 4.0, 0.98, 40, 9, true},
         {1.5, none, none, 0.875, 8, 4, false},
         {2.0, none, none, 0.855, 8, 4, false}},
        {"the dividend has no value",
         {none, none, none, 0.0, 0, 0, false},
         {1.5, 1.0, 2.0, 0.99, 60, 7, true},
         {none, none, none, 0.0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const stats::Estimate ratio = stats::unpairedRatio(c.a, c.b);
        expectSame(ratio.value, c.ratio.value, c.what);
        expectSame(ratio.lo, c.ratio.lo, c.what);
        expectSame(ratio.hi, c.ratio.hi, c.what);
        EXPECT_NEAR(ratio.coverage, c.ratio.coverage, 1e-12) << c.what;
        EXPECT_EQ(ratio.rounds, c.ratio.rounds) << c.what;
        EXPECT_EQ(ratio.replicates, c.ratio.replicates) << c.what;
        EXPECT_EQ(ratio.sure, c.ratio.sure) << c.what;
    }
    // 1 - 2 / 2^k is the coverage of [x(1), x(k)]: 0.9375 at 5, 0.96875 at 6, 0.984375 at 7.
    EXPECT_EQ(stats::fewestReplicates(0.90), 5U);
    EXPECT_EQ(stats::fewestReplicates(stats::familyConfidence(2)), 6U);
    EXPECT_EQ(stats::fewestReplicates(stats::familyConfidence(5)), 7U);
    for (const double confidence : {0.90, 0.95, 0.98}) {
        const std::size_t k = stats::fewestReplicates(confidence);
        const std::vector<double> fewest(k, 1.0);
        const std::vector<double> fewer(k - 1, 1.0);
        EXPECT_TRUE(stats::medianEstimate(fewest, confidence).sure) << confidence;
        EXPECT_FALSE(stats::medianEstimate(fewer, confidence).sure) << confidence;
    }
}

// The correlation of neighbours: on sequences whose answer is plain, and on long runs of a
// first-order autoregression, whose correlation is known.
TEST(OrderStatistics, CorrelateEachValueWithTheNext) {
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<bool> keep;
        std::vector<std::size_t> replicate;
        double expected;  // NaN: none
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"alternating", {1, 2, 1, 2, 1, 2}, {}, {}, -1.0},
        {"growing by a constant factor", {1, 2, 4, 8, 16}, {}, {}, 1.0},
        {"two replicates each at its own level", {1, 1, 1, 2, 2, 2}, {}, {0, 0, 0, 1, 1, 1}, 1.0},
        {"two pairs, none across replicates", {1, 2, 2, 1}, {}, {0, 0, 1, 1}, none},
        {"a value set aside breaks its pairs",
         {1, 2, 9, 1, 2, 1, 2},
         {true, true, false, true, true, true, true},
         {},
         -1.0},
        {"no variation", {3, 3, 3, 3}, {}, {}, none},
    };
    for (Case c : cases) {
        c.keep.resize(c.values.size(), true);
        c.replicate.resize(c.values.size(), 0);
        const double r = stats::neighbourCorrelation(c.values, c.keep, c.replicate);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(r)) << c.what;
        } else {
            EXPECT_NEAR(r, c.expected, 1e-12) << c.what;
        }
    }
    for (const double rho : {0.0, 0.5, 0.9}) {
        std::mt19937_64 random(42);
        std::normal_distribution<double> normal;
        std::vector<double> values;
        double state = 0.0;
        for (int k = 0; k < 20000; ++k) {
            state = rho * state + std::sqrt(1.0 - rho * rho) * 0.02 * normal(random);
            values.push_back(std::exp(state));
        }
        const std::vector<bool> keep(values.size(), true);
        const std::vector<std::size_t> replicate(values.size(), 0);
        EXPECT_NEAR(stats::neighbourCorrelation(values, keep, replicate), rho, 0.03) << rho;
    }
}

}  // namespace
