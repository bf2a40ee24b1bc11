#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host_names.h"
#include "stats/change.h"

// The comparison of two versions of a sort, as sortbench-own compare makes it
// (stats::compareVersions), on simulated hosts whose truth is known: PASSES passes, each of
// PAIRS pairs of code layouts linked afresh (each layout moving its version's time by a
// drawn factor), each pair timed in PROCESSES processes, a pass's processes in shuffled
// order. The ratio's interval must cover the truth at its stated rate, identical sources
// must rarely be called different, and a tenth's slowdown must be called slower, whatever the host
// does that the method claims to withstand.

namespace {

constexpr int RUNS = 300;
constexpr int PASSES = 10;
constexpr std::size_t PAIRS = 4;
constexpr int PROCESSES = 6;
constexpr int ROUNDS = 20;
constexpr double BEFORE_MS = 2.4;
constexpr double ROUND_SECONDS = 0.005;
constexpr double PROCESS_SECONDS = 0.03;

struct Host {
    const char* name;
    double truth = 1.0;  // after over before, the sources'
    double layoutSigma = 0.015;
    bool phase = false;          // a fifth of the processes, in runs, before 1.8x, after 1.5x
    bool oddRound = false;       // one round 10 % faster in both versions
    bool processOffset = false;  // each process moves each version by 1 to 2 %, up or down
    double carry = 0.0;          // each version's speed carries from process to process
};

void PrintTo(const Host& host, std::ostream* out) { *out << host.name; }

struct SimulatedComparison {
    stats::Rounds rounds;
    std::vector<std::size_t> process;
    std::vector<double> at;
    std::vector<std::size_t> pass;
    std::vector<std::size_t> layout;
};

// How much a comparison times: its passes, and the rounds of each process.
struct Plan {
    int passes = PASSES;
    int rounds = ROUNDS;
};

SimulatedComparison simulate(const Host& host, std::mt19937_64& random, Plan plan = {}) {
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    const int passes = plan.passes;
    const int rounds = plan.rounds;
    const int processes = passes * static_cast<int>(PAIRS) * PROCESSES;
    // The slow phase: a run of a fifth of the processes, starting anywhere.
    const int phaseLength = processes / 5;
    const int phaseStart = static_cast<int>(uniform(random) * (processes - phaseLength));
    const int oddRound = static_cast<int>(uniform(random) * processes * rounds);
    double carried[2] = {0.02 * normal(random), 0.02 * normal(random)};
    SimulatedComparison run;
    int p = 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<double> layout[2];
        for (auto& version : layout) {
            for (std::size_t k = 0; k < PAIRS; ++k) {
                version.push_back(std::exp(host.layoutSigma * normal(random)));
            }
        }
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < PAIRS * PROCESSES; ++k) {
            order.push_back(k % PAIRS);
        }
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t k : order) {
            double offset[2] = {1.0, 1.0};
            for (int v = 0; v < 2; ++v) {
                const double size = 0.01 + 0.01 * uniform(random);
                if (host.processOffset) {
                    offset[v] = std::exp(uniform(random) < 0.5 ? -size : size);
                }
                carried[v] = host.carry * carried[v] +
                             std::sqrt(1.0 - host.carry * host.carry) * 0.02 * normal(random);
            }
            const bool slow = host.phase && p >= phaseStart && p < phaseStart + phaseLength;
            for (int r = 0; r < rounds; ++r) {
                std::vector<double> ms(2);
                for (int v = 0; v < 2; ++v) {
                    ms[static_cast<std::size_t>(v)] =
                        BEFORE_MS * (v == 1 ? host.truth : 1.0) * layout[v][k] * offset[v] *
                        std::exp(0.01 * normal(random)) *
                        (host.carry > 0.0 ? std::exp(carried[v]) : 1.0) *
                        (slow ? (v == 0 ? 1.8 : 1.5) : 1.0) *
                        (host.oddRound && p * rounds + r == oddRound ? 0.9 : 1.0);
                }
                run.rounds.push_back(ms);
                run.process.push_back(static_cast<std::size_t>(p));
                run.at.push_back(p * (PROCESS_SECONDS + rounds * ROUND_SECONDS) +
                                 r * ROUND_SECONDS);
                run.pass.push_back(static_cast<std::size_t>(pass));
                run.layout.push_back(static_cast<std::size_t>(pass) * PAIRS + k);
            }
            ++p;
        }
    }
    return run;
}

class ChangeCoverage : public testing::TestWithParam<Host> {};

// The budgets each host runs at, as multiples of the comparison's default: that many times
// the rounds in each process, in the same passes.
constexpr int BUDGETS[] = {1, 3, 10};

// At every budget: the interval covers the truth in at least 85 % of the runs that give one
// (nominal 90 %), nearly every run gives one, and its mean error grows no larger as the
// budget does; where the truth is 1, a difference is called in at most
// 10 % of the runs; where it is 1.10, slower is called in at least 90 %.
// A mean error counts as larger only beyond this many of its standard errors over the runs.
constexpr double BIAS_ERRORS = 3.0;
TEST_P(ChangeCoverage, OfTheRatioAndTheVerdicts) {
    const Host& host = GetParam();
    double firstError = 0.0;
    for (const int budget : BUDGETS) {
        std::mt19937_64 random(std::hash<std::string>{}(host.name) +
                               static_cast<unsigned>(budget - 1));
        int sure = 0;
        int covered = 0;
        int different = 0;
        int slower = 0;
        double margins = 0.0;
        double error = 0.0;
        double squares = 0.0;
        for (int k = 0; k < RUNS; ++k) {
            const SimulatedComparison run = simulate(host, random, {PASSES, ROUNDS * budget});
            const stats::ChangeFigures f =
                stats::compareVersions(run.rounds, run.process, run.pass, run.layout, 0, 1, -1.0);
            margins += f.margin / RUNS;
            const double e = f.ratio.value / host.truth - 1.0;
            error += e / RUNS;
            squares += e * e / RUNS;
            if (f.ratio.sure) {
                ++sure;
                covered += f.ratio.lo <= host.truth && host.truth <= f.ratio.hi;
            }
            different += f.verdict == stats::Change::Slower || f.verdict == stats::Change::Faster;
            slower += f.verdict == stats::Change::Slower;
        }
        std::printf(
            "%s, %d x the budget: %d of %d runs gave an interval, %d covered the truth (%.1f %%); "
            "error %+.3f %%; %d called a difference, %d slower; mean margin %.2f %%\n",
            host.name, budget, sure, RUNS, covered, 100.0 * covered / std::max(sure, 1),
            100.0 * error, different, slower, 100.0 * margins);
        EXPECT_GE(sure, 0.9 * RUNS) << budget << " x the budget";
        EXPECT_GE(covered, 0.85 * sure) << budget << " x the budget";
        if (host.truth == 1.0) {
            EXPECT_LE(different, 0.10 * RUNS) << budget << " x the budget";
        } else {
            EXPECT_GE(slower, 0.90 * RUNS) << budget << " x the budget";
        }
        const double standardError = std::sqrt((squares - error * error) / (RUNS - 1));
        if (budget == 1) {
            firstError = std::fabs(error);
        } else {
            EXPECT_LE(std::fabs(error), firstError + BIAS_ERRORS * standardError)
                << budget << " x the budget";
        }
    }
}

// More passes, or more rounds in each process, bring the coverage no further from the
// rate the intervals state (within the tally's own noise, 0.04 at 300 runs), and never
// below 85 %: on a quiet host, in slow phases, with one odd round and with offsets between
// processes, the method has no bias that more data would expose. Where each version's
// speed carries over from process to process, a longer run meets rarer states, and the
// coverage only keeps above 85 % (docs/own.md).
struct LongerRun {
    Host host;
    bool noFurther;
};
void PrintTo(const LongerRun& run, std::ostream* out) { PrintTo(run.host, out); }
class MoreRounds : public testing::TestWithParam<LongerRun> {};

TEST_P(MoreRounds, BringItNoFurther) {
    const auto& [host, noFurther] = GetParam();
    const Plan plans[] = {{5, 10}, {10, 20}, {20, 20}, {10, 60}};
    double firstShortfall = 0.0;
    for (const Plan& plan : plans) {
        std::mt19937_64 random(std::hash<std::string>{}(host.name) +
                               static_cast<unsigned>(plan.passes * 1000 + plan.rounds));
        int sure = 0;
        int covered = 0;
        double stated = 0.0;
        for (int k = 0; k < RUNS; ++k) {
            const SimulatedComparison run = simulate(host, random, plan);
            const stats::Estimate ratio =
                stats::compareVersions(run.rounds, run.process, run.pass, run.layout, 0, 1, -1.0)
                    .ratio;
            if (ratio.sure) {
                ++sure;
                covered += ratio.lo <= host.truth && host.truth <= ratio.hi;
                stated += ratio.coverage;
            }
        }
        ASSERT_GT(sure, 0) << host.name;
        const double observed = static_cast<double>(covered) / sure;
        const double shortfall = stated / sure - observed;
        std::printf("%s, %d passes of %d rounds a process: covered %.3f, stated %.3f\n", host.name,
                    plan.passes, plan.rounds, observed, stated / sure);
        EXPECT_GE(observed, 0.85) << host.name << ", " << plan.passes << " passes";
        if (&plan == &plans[0]) {
            firstShortfall = shortfall;
        } else if (noFurther) {
            EXPECT_LE(shortfall, firstShortfall + 0.04)
                << host.name << ", " << plan.passes << " passes of " << plan.rounds;
        }
    }
}

// Each host a case of its own, so that the cases run side by side.
const LongerRun LONGER_RUNS[] = {
    {{"quiet"}, true},
    {{"a slow phase hitting the versions unequally", 1.10, 0.015, true}, true},
    {{"one odd round, offsets per process", 1.0, 0.015, false, true, true}, true},
    {{"each version carries over 0.9", 1.0, 0.015, false, false, false, 0.9}, false},
};
std::string longerRunName(const testing::TestParamInfo<LongerRun>& param) {
    return hostTestName(testing::TestParamInfo<Host>(param.param.host, param.index));
}
INSTANTIATE_TEST_SUITE_P(Hosts, MoreRounds, testing::ValuesIn(LONGER_RUNS), longerRunName);

const Host HOSTS[] = {
    {"identical, quiet"},
    {"identical, layouts 3 %", 1.0, 0.03},
    {"identical, a slow phase hitting the versions unequally", 1.0, 0.015, true},
    {"identical, one round 10 % faster", 1.0, 0.015, false, true},
    {"identical, offset per process", 1.0, 0.015, false, false, true},
    {"identical, each version carries over 0.9", 1.0, 0.015, false, false, false, 0.9},
    {"identical, each version carries over 0.5", 1.0, 0.015, false, false, false, 0.5},
    {"a tenth slower, quiet", 1.10},
    {"a tenth slower, layouts 3 %", 1.10, 0.03},
    {"a tenth slower, a slow phase hitting the versions unequally", 1.10, 0.015, true},
    {"a tenth slower, offset per process, carries over 0.9", 1.10, 0.015, false, false, true, 0.9},
};

INSTANTIATE_TEST_SUITE_P(Hosts, ChangeCoverage, testing::ValuesIn(HOSTS), hostTestName<Host>);

// The verdict's edges, on intervals given whole.
TEST(ChangeVerdict, ReadsTheIntervalAgainstTheMargin) {
    const auto estimate = [](double lo, double hi, bool sure = true) {
        return stats::Estimate{(lo + hi) / 2, lo, hi, 0.9, 10, 10, sure};
    };
    struct Row {
        double lo;
        double hi;
        bool sure;
        stats::Change verdict;
    } rows[] = {
        {1.03, 1.05, true, stats::Change::Slower},
        {1.019, 1.05, true, stats::Change::Undecided},
        {0.95, 0.97, true, stats::Change::Faster},
        {0.99, 1.01, true, stats::Change::NoDifference},
        {0.981, 1.019, true, stats::Change::NoDifference},
        {0.97, 1.01, true, stats::Change::Undecided},
        {1.1, 1.2, false, stats::Change::Undecided},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(stats::changeVerdict(estimate(row.lo, row.hi, row.sure), 0.02), row.verdict)
            << row.lo << " to " << row.hi;
    }
}

// Identical builds: the margin is LAYOUT_MARGIN_SPREADS times the spread of the layouts around
// their version's median, and never below the floor; a version with one layout tells nothing.
TEST(ChangeVerdict, DerivesTheMarginFromIdenticalBuilds) {
    EXPECT_DOUBLE_EQ(stats::identicalBuildsMargin({{1.0, 1.0, 1.0}, {2.0, 2.0}}),
                     stats::MIN_MARGIN);
    const double e = std::exp(0.05);
    const double margin = stats::identicalBuildsMargin({{1.0 / e, e}, {2.0 / e, 2.0 * e}});
    EXPECT_NEAR(margin, std::expm1(stats::LAYOUT_MARGIN_SPREADS * 1.4826 * 0.05), 1e-12);
    EXPECT_TRUE(std::isnan(stats::identicalBuildsMargin({{1.0}, {2.0}})));
}

// A series' spreads: from one kept value to the next (the steps' spread over the root of
// two), a value set aside skipped, and of its replicates' medians around theirs.
TEST(Spreads, FromValueToValueAndAcrossReplicates) {
    const double e = std::exp(0.02);
    // One replicate stepping by 0.02 either way, and a slow value set aside between.
    const stats::Spreads alternating = stats::spreadsOf(
        {1.0, e, 1.0, 9.0, e, 1.0}, {true, true, true, false, true, true}, {0, 0, 0, 0, 0, 0});
    EXPECT_NEAR(alternating.consecutive, 1.4826 * 0.02 / std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(std::isnan(alternating.between));
    // Three replicates whose medians lie 0.03 apart, each steady within.
    const double f = std::exp(0.03);
    const stats::Spreads apart = stats::spreadsOf({1.0 / f, 1.0 / f, 1.0, 1.0, f, f},
                                                  std::vector<bool>(6, true), {0, 0, 1, 1, 2, 2});
    EXPECT_NEAR(apart.between, 1.4826 * 0.03, 1e-12);
    EXPECT_NEAR(apart.consecutive, 0.0, 1e-12);  // three of its five steps are none
    // One value kept: nothing to take.
    const stats::Spreads one = stats::spreadsOf({1.0, 2.0}, {true, false}, {0, 1});
    EXPECT_TRUE(std::isnan(one.consecutive));
    EXPECT_TRUE(std::isnan(one.between));
}

}  // namespace
