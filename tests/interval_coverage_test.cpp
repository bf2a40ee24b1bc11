#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host_names.h"
#include "stats/order_statistics.h"

// The intervals of the statistics module on simulated hosts whose truth is known: many
// runs of each host, and of each run the estimate exactly as sortbench-bench makes it
// (the quiet times, then the ratio over processes, or the largest of a family). An
// interval is honest when it covers the truth at the rate it states, whatever the host
// does that the method claims to withstand. The hosts shaped as the bench and the matrix
// plan their rounds run at one, three and ten times the default budget: more rounds in the
// same blocks or slices, which narrow the interval, so that a bias the method leaves shows
// as the budget grows.

namespace {

constexpr int RUNS = 400;
constexpr double TUNED_MS = 50.0;
constexpr double PLAIN_MS = 100.0;
constexpr double TRUTH = TUNED_MS / PLAIN_MS;

constexpr double PHASE_FACTOR = 1.8;
constexpr int PHASE_BLOCK = 10;
constexpr double TIMED_PHASE_FACTOR = 1.5;
constexpr double TIMED_PHASE_SECONDS[] = {11.0, 46.0};  // each phase's length lies between
constexpr double BLOCK_GAP_SECONDS = 60.0;
// Between two blocks of a sort the bench runs the other four sorts' blocks.
constexpr int GAP_BLOCKS = 4;
constexpr double CARRY_SIGMA = 0.02;
constexpr double BIMODAL_FACTOR = 1.7;
constexpr double LAYOUT_FACTOR = 1.1;
constexpr double NOISE_TUNED = 0.01;
constexpr double NOISE_PLAIN = 0.05;
// The budgets a planned host runs at, as multiples of its program's default.
constexpr int BUDGETS[] = {1, 3, 10};

// A form f of a round is "tuned" when f % 3 == 0 (the bench's and the matrix's first form
// of every build), with 1 % noise; the plain forms have 5 %.
bool tuned(std::size_t f) { return f % 3 == 0; }

// Tuned: the tuned forms slowed in phases of PHASE_BLOCK rounds; OneForm: the first form
// alone, likewise; Timed: the tuned forms slowed TIMED_PHASE_FACTOR times in phases that
// take phaseShare of the clock, each lasting TIMED_PHASE_SECONDS, whatever the rounds'
// spacing.
enum class Phase { None, Tuned, OneForm, Timed };
enum class Carry { None, Tuned, Every };

struct Host {
    const char* name;
    std::size_t forms = 0;
    int rounds = 0;
    int processes = 0;  // the rounds are shared out in consecutive runs of rounds
    Phase phase = Phase::None;
    double phaseShare = 0.0;     // of the rounds, in blocks of PHASE_BLOCK rounds on average
    bool oddRound = false;       // one round 10 % faster in every form, all forms 2 % noise
    bool processOffset = false;  // each process moves the tuned forms by 1 to 2 %, up or down
    bool identical = false;      // every form has the plain forms' time and noise
    // The processes are shared out in this many blocks of consecutive processes, as the
    // bench runs them, BLOCK_GAP_SECONDS apart; 0: every process is a block of its own.
    int blocks = 0;
    // Each form's speed in a process carries over to the next with this correlation (the
    // forms the carry names, each its own), through the processes of other work that run
    // between blocks too, with CARRY_SIGMA of spread.
    Carry carry = Carry::None;
    double carryCorrelation = 0.0;
    // This share of the rounds, at random, each a slowdown of the tuned forms alone by
    // PHASE_FACTOR, in that round only.
    double singleSlowShare = 0.0;
    // The carried states' spreads, where the tuned and the plain forms wander unalike, and
    // the plain forms' noise from round to round.
    double tunedCarrySigma = CARRY_SIGMA;
    double plainCarrySigma = CARRY_SIGMA;
    double plainNoise = NOISE_PLAIN;
    // The first plain form (form 1) is BIMODAL_FACTOR times slower in this share of the
    // processes, drawn afresh for each, as where a process lays out its code decides.
    double bimodalShare = 0.0;
    // Every process lays every build's code out afresh, as the matrix links each module for
    // each process: each form's time moved by a layout of its own (a lognormal of this
    // spread), and the layout-bound form (the tuned form of each build, or each identical
    // build) LAYOUT_FACTOR times slower in this share of its build's layouts.
    double layoutSpread = 0.0;
    double layoutShare = 0.0;
    // When the rounds run: within a block this far apart, and blocks a gap apart.
    double roundSeconds = 1.0;
    double blockGapSeconds = BLOCK_GAP_SECONDS;
    // A program's plan, run at each of BUDGETS times its default budget: rounds and
    // processes that many times, in the same blocks.
    bool planned = false;
};

// The form that a layout slows: the tuned form of its build, or, where every form is a
// build of its own (identical builds), every form.
bool layoutBound(const Host& host, std::size_t f) { return host.identical || tuned(f); }

// The build whose layout places form f: three forms a build, or one where they are
// identical builds.
std::size_t buildOf(const Host& host, std::size_t f) { return host.identical ? f : f / 3; }

// Names the host in the test's listing.
void PrintTo(const Host& host, std::ostream* out) { *out << host.name; }

struct SimulatedRun {
    stats::Rounds rounds;
    std::vector<std::size_t> process;
    std::vector<std::size_t> block;
    std::vector<double> at;  // a round a second within a block
};

// One form's log-speed state from process to process: a first-order autoregression with
// the host's correlation, stationary at sigma.
struct CarryState {
    double value = 0.0;
    void step(double correlation, int steps, double sigma, std::mt19937_64& random) {
        std::normal_distribution<double> normal;
        const double kept = std::pow(correlation, steps);
        value = kept * value + std::sqrt(1.0 - kept * kept) * sigma * normal(random);
    }
};

// Which rounds run in a slow phase: share × rounds of them, in blocks of PHASE_BLOCK
// rounds (the last one shorter), placed at random among the quiet rounds.
std::vector<bool> phases(const Host& host, std::mt19937_64& random) {
    const int slowRounds = static_cast<int>(std::lround(host.phaseShare * host.rounds));
    std::vector<int> items;  // a block's length, or 0 for one quiet round
    for (int left = slowRounds; left > 0; left -= PHASE_BLOCK) {
        items.push_back(std::min(left, PHASE_BLOCK));
    }
    items.resize(items.size() + static_cast<std::size_t>(host.rounds - slowRounds), 0);
    std::shuffle(items.begin(), items.end(), random);
    std::vector<bool> slow;
    for (const int item : items) {
        if (item == 0) {
            slow.push_back(false);
        }
        slow.insert(slow.end(), static_cast<std::size_t>(item), true);
    }
    return slow;
}

// The phases of the clock from 0 to end: each TIMED_PHASE_SECONDS long, with quiet gaps
// drawn so that they take share of the clock on average.
std::vector<std::pair<double, double>> timedPhases(double share, double end,
                                                   std::mt19937_64& random) {
    std::uniform_real_distribution<double> uniform;
    const auto [shortest, longest] = TIMED_PHASE_SECONDS;
    const double meanLength = (shortest + longest) / 2.0;
    const double meanGap = meanLength * (1.0 - share) / share;
    std::vector<std::pair<double, double>> intervals;
    for (double t = -uniform(random) * (meanLength + meanGap); t < end;) {
        t += -std::log(1.0 - uniform(random)) * meanGap;
        const double length = shortest + (longest - shortest) * uniform(random);
        intervals.emplace_back(t, t + length);
        t += length;
    }
    return intervals;
}

// The host at budget times its default: a planned host's rounds and processes scaled.
Host atBudget(Host host, int budget) {
    if (host.planned) {
        host.rounds *= budget;
        host.processes *= budget;
    }
    return host;
}

SimulatedRun simulate(const Host& host, std::mt19937_64& random) {
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform;
    SimulatedRun run;
    const std::vector<bool> slow = phases(host, random);
    const int oddRound = static_cast<int>(uniform(random) * host.rounds);
    const int perProcess = host.rounds / host.processes;
    const int perBlock = host.blocks == 0 ? 1 : host.processes / host.blocks;
    const double blockSeconds = perBlock * perProcess * host.roundSeconds + host.blockGapSeconds;
    const auto clock =
        host.phase == Phase::Timed
            ? timedPhases(host.phaseShare, blockSeconds * (host.processes / perBlock + 1), random)
            : std::vector<std::pair<double, double>>{};
    const auto inTimedPhase = [&](double at) {
        return std::any_of(clock.begin(), clock.end(), [at](const auto& phase) {
            return at >= phase.first && at < phase.second;
        });
    };
    const auto sigma = [&](std::size_t f) {
        return tuned(f) && !host.identical ? host.tunedCarrySigma : host.plainCarrySigma;
    };
    std::vector<CarryState> carried(host.forms);
    for (std::size_t f = 0; f < host.forms; ++f) {
        carried[f].step(0.0, 1, sigma(f), random);  // a draw from the stationary state
    }
    double offset = 1.0;
    bool slowMode = false;
    std::vector<bool> slowLayout(host.forms, false);  // by build
    std::vector<double> layout(host.forms, 1.0);      // by form
    for (int r = 0; r < host.rounds; ++r) {
        const int process = r / perProcess;
        const int block = process / perBlock;
        const double at =
            block * blockSeconds + (r - block * perBlock * perProcess) * host.roundSeconds;
        if (r % perProcess == 0) {
            const double size = 0.01 + 0.01 * uniform(random);
            offset = host.processOffset ? std::exp(uniform(random) < 0.5 ? -size : size) : 1.0;
            slowMode = uniform(random) < host.bimodalShare;
            if (host.layoutSpread > 0.0 || host.layoutShare > 0.0) {
                for (std::size_t f = 0; f < host.forms; ++f) {
                    slowLayout[f] = uniform(random) < host.layoutShare;
                    layout[f] = std::exp(host.layoutSpread * normal(random));
                }
            }
            const bool blockStarts = process % perBlock == 0 && process > 0;
            for (std::size_t f = 0; f < host.forms; ++f) {
                carried[f].step(host.carryCorrelation, blockStarts ? 1 + GAP_BLOCKS * perBlock : 1,
                                sigma(f), random);
            }
        }
        const bool singleSlow = uniform(random) < host.singleSlowShare;
        const bool timedSlow = host.phase == Phase::Timed && inTimedPhase(at);
        std::vector<double> round;
        for (std::size_t f = 0; f < host.forms; ++f) {
            const bool isTuned = tuned(f) && !host.identical;
            double noise = isTuned ? NOISE_TUNED : host.plainNoise;
            if (host.oddRound) {
                noise = 0.02;
            }
            double ms = (isTuned ? TUNED_MS : PLAIN_MS) * std::exp(noise * normal(random));
            if (isTuned) {
                ms *= offset;
            }
            const bool hit =
                (host.phase == Phase::Tuned && isTuned) || (host.phase == Phase::OneForm && f == 0);
            if (slow[static_cast<std::size_t>(r)] && hit) {
                ms *= PHASE_FACTOR;
            }
            if (timedSlow && isTuned) {
                ms *= TIMED_PHASE_FACTOR;
            }
            if (host.oddRound && r == oddRound) {
                ms *= 0.9;
            }
            if (host.carry == Carry::Every || (host.carry == Carry::Tuned && isTuned)) {
                ms *= std::exp(carried[f].value);
            }
            if (singleSlow && isTuned) {
                ms *= PHASE_FACTOR;
            }
            if (f == 1 && slowMode) {
                ms *= BIMODAL_FACTOR;
            }
            ms *= layout[f];
            if (layoutBound(host, f) && slowLayout[buildOf(host, f)]) {
                ms *= LAYOUT_FACTOR;
            }
            round.push_back(ms);
        }
        run.rounds.push_back(round);
        run.process.push_back(static_cast<std::size_t>(process));
        run.block.push_back(static_cast<std::size_t>(block));
        run.at.push_back(at);
    }
    return run;
}

// The tuned form over a plain form (1 or 2) in the host's own states, with no phase and no
// slow round: TRUTH, but where the ratio has modes (a bimodal first plain form, a tuned form
// slowed in some of its layouts), the median of the mixture of the modes over the processes
// and their layouts, noise and layouts' spread included, found by bisection.
double truthOf(const Host& host, std::size_t plain = 1) {
    const double bimodal = plain == 1 ? host.bimodalShare : 0.0;
    if (bimodal == 0.0 && host.layoutShare == 0.0) {
        return TRUTH;
    }
    const double sigma = std::sqrt(NOISE_TUNED * NOISE_TUNED + host.plainNoise * host.plainNoise +
                                   2.0 * host.layoutSpread * host.layoutSpread);
    const auto below = [&](double x) {  // P(ratio < x)
        const auto normalBelow = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
        double p = 0.0;
        for (const bool plainSlow : {false, true}) {
            for (const bool tunedSlow : {false, true}) {
                const double share = (plainSlow ? bimodal : 1.0 - bimodal) *
                                     (tunedSlow ? host.layoutShare : 1.0 - host.layoutShare);
                const double mode =
                    TRUTH * (tunedSlow ? LAYOUT_FACTOR : 1.0) / (plainSlow ? BIMODAL_FACTOR : 1.0);
                p += share * normalBelow(std::log(x / mode) / sigma);
            }
        }
        return p;
    };
    double lo = TRUTH / BIMODAL_FACTOR / 2.0;
    double hi = TRUTH * 2.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = (lo + hi) / 2.0;
        (below(mid) < 0.5 ? lo : hi) = mid;
    }
    return (lo + hi) / 2.0;
}

// Whether the host varies only by what is the forms' own (noise, carried states, offsets,
// modes): no phase and no slow round, so every form keeps nearly all of its rounds.
bool onlyItsOwn(const Host& host) {
    return host.phase == Phase::None && host.singleSlowShare == 0.0;
}

struct Tally {
    int sure = 0;
    int covered = 0;
    double relativeError = 0.0;
    double squaredError = 0.0;
    double keptShare = 0.0;        // of the ratio's rounds
    std::vector<double> formKept;  // each form's share of its rounds kept
};

class IntervalCoverage : public testing::TestWithParam<Host> {};

// One family on one host at one budget: a case of its own, so that the cases run side by
// side (a host of many rounds at ten times its budget takes most of the suite's time).
struct FamilyCase {
    Host host;
    int budget;
    bool spread;  // the spread of six identical builds, or the largest of two ratios
};
void PrintTo(const FamilyCase& c, std::ostream* out) {
    *out << c.host.name << ", " << c.budget << " x the budget, "
         << (c.spread ? "spread" : "largest of two");
}
class FamilyCoverage : public testing::TestWithParam<FamilyCase> {};

// The tuned form over the first plain form, as the bench pairs them, at every budget the
// host runs at: the interval covers the truth in at least 85 % of the runs that give one
// (its nominal coverage is 90 %), nearly every run gives one, and a host whose rounds vary
// only by the forms' own noise, states and modes keeps at least 90 % of each form's rounds
// on average. The mean error of a host at its default budget stays within 0.3 % (within 3 %
// for a planned host, whose default may give few blocks a round each), and grows no larger
// as the budget does.
// A mean error counts as larger only beyond this many of its standard errors over the runs.
constexpr double BIAS_ERRORS = 3.0;
TEST_P(IntervalCoverage, OfTheRatio) {
    const Host& base = GetParam();
    const double truth = truthOf(base);
    double firstError = 0.0;
    for (const int budget : BUDGETS) {
        if (budget > 1 && !base.planned) {
            break;
        }
        const Host host = atBudget(base, budget);
        std::mt19937_64 random(std::hash<std::string>{}(host.name) +
                               static_cast<unsigned>(budget - 1));
        Tally tally;
        tally.formKept.assign(host.forms, 0.0);
        for (int k = 0; k < RUNS; ++k) {
            const SimulatedRun run = simulate(host, random);
            const stats::Flags quiet = stats::quietTimes(run.rounds, run.process);
            const stats::Estimate ratio = stats::pairedRatio(run.rounds, quiet, run.block, 0, 1);
            tally.keptShare += static_cast<double>(ratio.rounds) / host.rounds / RUNS;
            const std::vector<double> kept = stats::keptShares(quiet);
            for (std::size_t f = 0; f < host.forms; ++f) {
                tally.formKept[f] += kept[f] / RUNS;
            }
            const double error = ratio.value / truth - 1.0;
            tally.relativeError += error / RUNS;
            tally.squaredError += error * error / RUNS;
            if (ratio.sure) {
                ++tally.sure;
                tally.covered += ratio.lo <= truth && truth <= ratio.hi;
            }
        }
        std::printf(
            "%s, %d x the budget: %d of %d runs gave an interval, %d covered the truth "
            "(%.1f %%); error %+.3f %%, %.1f %% of the rounds kept, and at least %.1f %% of each "
            "form's\n",
            base.name, budget, tally.sure, RUNS, tally.covered,
            100.0 * tally.covered / std::max(tally.sure, 1), 100.0 * tally.relativeError,
            100.0 * tally.keptShare,
            100.0 * *std::min_element(tally.formKept.begin(), tally.formKept.end()));
        EXPECT_GE(tally.covered, 0.85 * tally.sure) << budget << " x the budget";
        EXPECT_GE(tally.sure, 0.9 * RUNS) << budget << " x the budget";
        if (budget == 1) {
            firstError = std::fabs(tally.relativeError);
            EXPECT_LE(firstError, base.planned ? 0.03 : 0.003);
        } else {
            const double standardError = std::sqrt(
                (tally.squaredError - tally.relativeError * tally.relativeError) / (RUNS - 1));
            EXPECT_LE(std::fabs(tally.relativeError), firstError + BIAS_ERRORS * standardError)
                << budget << " x the budget";
        }
        if (onlyItsOwn(host)) {
            for (std::size_t f = 0; f < host.forms; ++f) {
                EXPECT_GE(tally.formKept[f], 0.9)
                    << "form " << f << ", " << budget << " x the budget";
            }
        }
    }
}

// The largest of a family, each member at the family's confidence: the bench's tuned form
// over its two plain forms (equal truths, so the largest is either), and the matrix's
// spread, every pair of six identical builds as the slower over the faster (truth 1). The
// largest covers the largest truth in at least 85 % of the runs (its nominal coverage is
// 90 %), and nearly every run gives an interval, at every budget the host runs at.
TEST_P(FamilyCoverage, OfTheLargest) {
    const auto& [base, budget, spread] = GetParam();
    Host host = atBudget(base, budget);
    host.identical = spread;
    host.forms = spread ? 6 : 3;
    std::mt19937_64 random(std::hash<std::string>{}(host.name) + spread +
                           10u * static_cast<unsigned>(budget));
    int sure = 0;
    int covered = 0;
    for (int k = 0; k < RUNS; ++k) {
        const SimulatedRun run = simulate(host, random);
        const stats::Flags quiet = stats::quietTimes(run.rounds, run.process);
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t a = 0; a < host.forms; ++a) {
            for (std::size_t b = a + 1; b < host.forms; ++b) {
                if (spread || a == 0) {
                    pairs.emplace_back(a, b);
                }
            }
        }
        std::vector<stats::Estimate> members;
        for (const auto& [a, b] : pairs) {
            const stats::Estimate ratio = stats::pairedRatio(run.rounds, quiet, run.block, a, b,
                                                             stats::familyConfidence(pairs.size()));
            members.push_back(spread ? stats::slowerOverFaster(ratio) : ratio);
        }
        const stats::Largest largest = stats::largestOf(members);
        const double truth = spread ? 1.0 : std::max(truthOf(base, 1), truthOf(base, 2));
        if (largest.sure) {
            ++sure;
            covered += largest.lo <= truth && truth <= largest.hi;
        }
    }
    std::printf("%s, %d x the budget, %s: %d of %d runs gave an interval, %d covered the truth\n",
                base.name, budget, spread ? "spread of six identical builds" : "largest of two",
                sure, RUNS, covered);
    EXPECT_GE(covered, 0.85 * sure);
    EXPECT_GE(sure, 0.9 * RUNS);
}

// The host as the bench runs its rounds at its default budget: three forms, one round a
// process, the processes in nine blocks; planned, so it runs at every budget too.
constexpr Host benchShaped(Host host) {
    host.forms = 3;
    host.processes = host.rounds;
    host.blocks = 9;
    host.planned = true;
    return host;
}

// The host as the compiler matrix runs a sort's rounds at its default budget: the 18 forms
// of six builds, one round a process, the processes in slices, one slice a step, with the
// other sorts' slices between them; the slice is the replicate.
constexpr Host matrixShaped(Host host, int slices) {
    host.forms = 18;
    host.processes = host.rounds;
    host.blocks = slices;
    host.planned = true;
    return host;
}

// The host as sortbench-own place runs the data set: processes of three rounds in seven
// blocks, one before each sweep of every shape, the block the replicate.
constexpr Host placeShaped(Host host, int processes) {
    host.forms = 3;
    host.rounds = 3 * processes;
    host.processes = processes;
    host.blocks = 7;
    return host;
}

const Host HOSTS[] = {
    {"2 forms, 30 rounds", 2, 30, 30},
    {"2 forms, 200 rounds", 2, 200, 200},
    {"2 forms, 2000 rounds", 2, 2000, 2000},
    {"3 forms, 30 rounds", 3, 30, 30},
    {"3 forms, 200 rounds", 3, 200, 200},
    {"3 forms, 2000 rounds", 3, 2000, 2000},
    {"18 forms, 30 rounds", 18, 30, 30},
    {"18 forms, 200 rounds", 18, 200, 200},
    {"18 forms, 2000 rounds", 18, 2000, 2000},
    {"one round 10 % faster, 30 rounds", 3, 30, 30, Phase::None, 0.0, true},
    {"one round 10 % faster, 120 rounds", 3, 120, 120, Phase::None, 0.0, true},
    {"tuned 1.8x in 20 % of 30 rounds", 3, 30, 30, Phase::Tuned, 0.2},
    {"tuned 1.8x in 20 % of 200 rounds", 3, 200, 200, Phase::Tuned, 0.2},
    {"tuned 1.8x in 60 % of 200 rounds", 3, 200, 200, Phase::Tuned, 0.6},
    {"tuned 1.8x in 60 % of 2000 rounds", 3, 2000, 2000, Phase::Tuned, 0.6},
    {"tuned 1.8x in 85 % of 200 rounds", 3, 200, 200, Phase::Tuned, 0.85},
    {"one form of 18 1.8x in 20 % of 200 rounds", 18, 200, 200, Phase::OneForm, 0.2},
    {"one form of 18 1.8x in 60 % of 200 rounds", 18, 200, 200, Phase::OneForm, 0.6},
    {"offset per process, 200 of 1 round", 3, 200, 200, Phase::None, 0.0, false, true},
    {"offset per process, 20 of 10 rounds", 3, 200, 20, Phase::None, 0.0, false, true},
    {"offset and tuned 1.8x in 60 %, 200 of 1 round", 3, 200, 200, Phase::Tuned, 0.6, false, true},
    benchShaped({.name = "tuned carries over 0.5, 9 blocks of 20",
                 .rounds = 180,
                 .carry = Carry::Tuned,
                 .carryCorrelation = 0.5}),
    benchShaped({.name = "tuned carries over 0.9, 9 blocks of 60",
                 .rounds = 540,
                 .carry = Carry::Tuned,
                 .carryCorrelation = 0.9}),
    benchShaped({.name = "every form carries over 0.5, 9 blocks of 60",
                 .rounds = 540,
                 .carry = Carry::Every,
                 .carryCorrelation = 0.5}),
    benchShaped({.name = "every form carries over 0.9, 9 blocks of 200",
                 .rounds = 1800,
                 .carry = Carry::Every,
                 .carryCorrelation = 0.9}),
    benchShaped({.name = "tuned 1.8x in single rounds, 2 % of 540",
                 .rounds = 540,
                 .singleSlowShare = 0.02}),
    benchShaped({.name = "tuned 1.8x in single rounds, 5 % of 1800",
                 .rounds = 1800,
                 .singleSlowShare = 0.05}),
    benchShaped({.name = "9 blocks of 20, quiet", .rounds = 180}),
    benchShaped(
        {.name =
             "plain forms wander 5 %, the tuned 1 %, carrying over 0.9, noise 1 %, 9 blocks of 20",
         .rounds = 180,
         .carry = Carry::Every,
         .carryCorrelation = 0.9,
         .tunedCarrySigma = 0.01,
         .plainCarrySigma = 0.05,
         .plainNoise = 0.01}),
    benchShaped({.name = "the first plain form 1.7x in 80 % of the processes, 9 blocks of 20",
                 .rounds = 180,
                 .bimodalShare = 0.8}),
    benchShaped({.name = "tuned 1.5x in phases of 11 to 46 s, 20 % of the clock, 9 blocks of 1 "
                         "round 15 s apart",
                 .rounds = 9,
                 .phase = Phase::Timed,
                 .phaseShare = 0.2,
                 .roundSeconds = 3.0,
                 .blockGapSeconds = 15.0}),
    benchShaped({.name = "tuned 1.5x in phases of 11 to 46 s, 20 % of the clock, 9 blocks of 20",
                 .rounds = 180,
                 .phase = Phase::Timed,
                 .phaseShare = 0.2,
                 .roundSeconds = 0.3}),
    placeShaped({.name = "own place: every form carries over 0.5, 7 blocks of 10 processes",
                 .carry = Carry::Every,
                 .carryCorrelation = 0.5},
                70),
    placeShaped({.name = "own place: every form carries over 0.9, 7 blocks of 10 processes",
                 .carry = Carry::Every,
                 .carryCorrelation = 0.9},
                70),
    placeShaped({.name = "own place: every form carries over 0.9, 7 blocks of 2 processes",
                 .carry = Carry::Every,
                 .carryCorrelation = 0.9},
                14),
    matrixShaped({.name = "matrix: tuned carries over 0.9, 22 slices of 1",
                  .rounds = 22,
                  .carry = Carry::Tuned,
                  .carryCorrelation = 0.9},
                 22),
    matrixShaped({.name = "matrix: every form carries over 0.9, 44 slices of 3",
                  .rounds = 132,
                  .carry = Carry::Every,
                  .carryCorrelation = 0.9},
                 44),
    matrixShaped({.name = "matrix: tuned 1.8x in 20 % of 22 slices of 1",
                  .rounds = 22,
                  .phase = Phase::Tuned,
                  .phaseShare = 0.2},
                 22),
    matrixShaped(
        {.name = "matrix: the first plain form 1.7x in 80 % of the processes, 22 slices of 1",
         .rounds = 22,
         .bimodalShare = 0.8},
        22),
    matrixShaped({.name = "matrix: plain forms wander 5 %, the tuned 1 %, carrying over 0.5, noise "
                          "1 %, 44 slices of 3",
                  .rounds = 132,
                  .carry = Carry::Every,
                  .carryCorrelation = 0.5,
                  .tunedCarrySigma = 0.01,
                  .plainCarrySigma = 0.05,
                  .plainNoise = 0.01},
                 44),
    matrixShaped({.name = "matrix: offset per process, tuned carries over 0.5, 44 slices of 3",
                  .rounds = 132,
                  .processOffset = true,
                  .carry = Carry::Tuned,
                  .carryCorrelation = 0.5},
                 44),
    matrixShaped({.name = "matrix: layouts of each process move every form 1 %, the tuned 1.1x "
                          "in a third of its layouts, 22 slices of 1",
                  .rounds = 22,
                  .layoutSpread = 0.01,
                  .layoutShare = 1.0 / 3.0},
                 22),
    matrixShaped({.name = "matrix: layouts of each process move every form 1 %, the tuned 1.1x "
                          "in a third of its layouts, 44 slices of 3",
                  .rounds = 132,
                  .layoutSpread = 0.01,
                  .layoutShare = 1.0 / 3.0},
                 44),
    matrixShaped({.name = "matrix: layouts of each process move every form 2 %, the tuned 1.1x "
                          "in half of its layouts, tuned 1.8x in 20 % of 44 slices of 3",
                  .rounds = 132,
                  .phase = Phase::Tuned,
                  .phaseShare = 0.2,
                  .layoutSpread = 0.02,
                  .layoutShare = 0.5},
                 44),
};

const Host FAMILY_HOSTS[] = {
    {"3 forms, 30 rounds", 3, 30, 30},
    {"3 forms, 200 rounds", 3, 200, 200},
    {"one round 10 % faster, 30 rounds", 3, 30, 30, Phase::None, 0.0, true},
    {"tuned 1.8x in 20 % of 30 rounds", 3, 30, 30, Phase::Tuned, 0.2},
    {"tuned 1.8x in 60 % of 200 rounds", 3, 200, 200, Phase::Tuned, 0.6},
    {"offset per process, 20 of 10 rounds", 3, 200, 20, Phase::None, 0.0, false, true},
    benchShaped({.name = "tuned carries over 0.9, 9 blocks of 60",
                 .rounds = 540,
                 .carry = Carry::Tuned,
                 .carryCorrelation = 0.9}),
    benchShaped({.name = "every form carries over 0.9, 9 blocks of 60",
                 .rounds = 540,
                 .carry = Carry::Every,
                 .carryCorrelation = 0.9}),
    benchShaped({.name = "tuned 1.8x in single rounds, 5 % of 1800",
                 .rounds = 1800,
                 .singleSlowShare = 0.05}),
    matrixShaped({.name = "matrix: every form carries over 0.9, 22 slices of 1",
                  .rounds = 22,
                  .carry = Carry::Every,
                  .carryCorrelation = 0.9},
                 22),
    matrixShaped({.name = "matrix: layouts of each process move every form 1 %, the "
                          "layout-bound one 1.1x in a third of its layouts, 44 slices of 3",
                  .rounds = 132,
                  .layoutSpread = 0.01,
                  .layoutShare = 1.0 / 3.0},
                 44),
};

INSTANTIATE_TEST_SUITE_P(Hosts, IntervalCoverage, testing::ValuesIn(HOSTS), hostTestName<Host>);
// Every family host at its default budget, and a planned one at every budget.
std::vector<FamilyCase> familyCases() {
    std::vector<FamilyCase> cases;
    for (const Host& host : FAMILY_HOSTS) {
        for (const int budget : BUDGETS) {
            if (budget == 1 || host.planned) {
                for (const bool spread : {false, true}) {
                    cases.push_back({host, budget, spread});
                }
            }
        }
    }
    return cases;
}
std::string familyCaseName(const testing::TestParamInfo<FamilyCase>& param) {
    const FamilyCase& c = param.param;
    return hostTestName(testing::TestParamInfo<Host>(c.host, param.index)) + "_" +
           std::to_string(c.budget) + "x_" + (c.spread ? "spread" : "largest");
}
INSTANTIATE_TEST_SUITE_P(Hosts, FamilyCoverage, testing::ValuesIn(familyCases()), familyCaseName);

}  // namespace
