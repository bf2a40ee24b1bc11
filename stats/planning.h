#pragma once

// How many rounds run, planned from what they cost and from nothing else. No figure is
// looked at to decide it, so an interval keeps the coverage it states: a rule that stopped
// once the intervals looked decided would stop when they happened to look so.

#include <cstddef>
#include <vector>

namespace stats {

// The seconds of one block of a run planned to take seconds in all, shared alike among
// blocks × sorts blocks. Requires blocks and sorts from 1.
double blockShare(double seconds, std::size_t blocks, std::size_t sorts);

// The rounds of a block: as many as fit in its share, a round costing roundSeconds, and at
// least one, so that a sort whose round costs more than a share still runs one round in
// every block and the run then takes longer than planned by what its rounds cost beyond
// their shares.
std::size_t blockRounds(double share, double roundSeconds);

// The fewest seconds whose shares (blockShare) each hold one round costing roundSeconds:
// the budget at which the dearest sort's blocks fit their shares.
double fittingSeconds(double roundSeconds, std::size_t blocks, std::size_t sorts);

// How much longer than their shares blocks blocks of a sort take, a round costing
// roundSeconds: 0 where the rounds fit their shares, else what the one round of each block
// costs beyond its share.
double blocksOverrun(double share, double roundSeconds, std::size_t blocks);

// Per sort, the rounds to have in all, from the rounds done and what a round costs
// (seconds, each above 0), within share seconds more: every sort brought up to the same
// count as far as the share allows (a figure needs rounds, not seconds, to reach its
// confidence), and what remains, shared alike in time, buying each sort the rounds it pays
// for, so the cheap sorts more. A sort already past that count keeps what it has.
std::vector<std::size_t> levelRounds(const std::vector<std::size_t>& done,
                                     const std::vector<double>& cost, double share);

// What one more process of a sort costs a plan made from what its processes cost so far:
// planned at the upper middle of the sort's rounds' seconds, and checked against the budget
// at the longest of them, each with what a process costs beside its round: its start
// (startSeconds), and its share of the links that lay its builds out afresh, at the upper
// middle of the shares so far (linkSeconds; none where nothing is linked). Relinking is
// part of what a round of layouts costs, so a budget that pays for the rounds pays for it.
// A sort with no round yet costs what a process costs beside its round.
struct ProcessCost {
    double planned;
    double longest;
};
ProcessCost processCost(std::vector<double> roundSeconds, double startSeconds,
                        std::vector<double> linkSeconds);

// A study's estimates of what its next sweep and its report's tail will cost get a tenth
// more, for a machine whose speed drifts.
inline constexpr double DRIFT_MARGIN = 1.1;

// The sweeps to run in all, once the first has run: as many as end, each costing sweep
// seconds and the report's tail after them tail seconds, within budget seconds of which
// elapsed have gone (the first sweep among them); at least one, at most most.
std::size_t sweepsInBudget(double budget, double elapsed, double sweep, double tail,
                           std::size_t most);

// True when one more sweep of at most sweep seconds, and the tail after it, end within
// budget seconds of which elapsed have gone.
bool nextSweepFits(double budget, double elapsed, double sweep, double tail);

// The budget that buys more sweeps after the elapsed seconds, each costing sweep seconds,
// and the tail after them: the least budget for which sweepsInBudget gives them, for a
// user told what a budget of theirs leaves out. A projection, never a rule that stops.
double budgetForSweeps(double elapsed, std::size_t more, double sweep, double tail);

// The fewest replicates whose median has an interval at CONFIDENCE.
std::size_t fewestForInterval();

// The sweeps in all that a series of sweeps sweeps so far, whose median's interval reaches
// halfWidth from it, is expected to need for the half-width to come within target: an
// interval of a median narrows as one over the root of its sweeps, so sweeps × (halfWidth /
// target)², and at least fewest (the fewest with which it may be done). Where halfWidth is
// NaN (too few sweeps for an interval), fewest. A projection for the user, never a rule
// that stops the sweeps.
std::size_t sweepsToReach(std::size_t sweeps, double halfWidth, double target, std::size_t fewest);

}  // namespace stats
