#pragma once

// The bench's figures, from its rounds: what its summary prints and what its results hold.
//
// A form's time in a round counts unless it departs from the form's level further than the
// form's own noise, wander and modes reach: the host was in another state then
// (stats::quietTimes). The replicate is the
// block: the host's state can carry over from one process to the next, so the processes of
// a block are not independent draws, while a sort's blocks lie minutes apart. Per sort:
//   times    each form's time, the median over the blocks of each block's median over
//            its rounds that count (stats::replicateMedian), at CONFIDENCE; each block's
//            median is also a result of its own (blockTimes), one repetition of the form;
//   ratios   the tuned time over each plain form's, paired in each round where both count,
//            each at the family's confidence (stats::familyConfidence), and the largest of
//            them (stats::largestOf), whose interval covers the largest at CONFIDENCE,
//            and what it says of tuned against plain (verdict);
//   follow   how strongly each process follows the one before it in its block
//            (stats::neighbourCorrelation), for the tuned time and for the largest ratio's
//            pair of forms, over the rounds where both count.
// And over the sorts, the ranking: every sort's tuned time taken again at the family's
// confidence, one member per sort, so that all of them cover together at CONFIDENCE; the
// sorts ordered by it, fastest first; each one's time over the fastest's, measured in
// processes of their own (stats::unpairedRatio), whose intervals then cover together too;
// and between each sort and the next, whether their intervals lie apart (stats::apart).
// A figure from too few blocks for its confidence has no interval, and decides nothing.

#include <cstddef>
#include <string>
#include <vector>

#include "stats/change.h"
#include "stats/order_statistics.h"

namespace bench {

// Every round of one sort in the order they ran, each in a process of its own.
struct SortRounds {
    std::string label;                // "Quick"
    stats::Rounds rounds;             // rounds[r][f]: form f's time in round r, in ms
    std::vector<double> starts;       // when each round's process started, in seconds
    std::vector<std::size_t> blocks;  // the block each round ran in, counted from 0
};

// The forms of every sort, in the rounds' order, and the tuned one among them.
struct Forms {
    std::vector<std::string> names;  // "tuned", "plain_O2", "plain_release"
    std::size_t tuned = 0;
};

struct SortFigures {
    std::string label;
    std::size_t rounds = 0;
    std::size_t blocks = 0;
    double setAside = 0.0;               // the share of the forms' times that did not count
    bool mostSetAside = false;           // more than stats::MOST_SET_ASIDE
    std::vector<stats::Estimate> times;  // per form
    stats::Estimate ranked{};            // the tuned time at the ranking's confidence
    // Per form, each block with a round that counts: its median of them, in ms.
    std::vector<std::vector<stats::ReplicateValue>> blockTimes;
    std::vector<std::size_t> plainForms;  // the form each ratio divides by
    std::vector<stats::Estimate> ratios;  // tuned / plain, at ratioConfidence
    double ratioConfidence = 0.0;
    stats::Largest largest{};
    std::size_t largestAgainst = 0;  // the plain form of the largest ratio
    // The largest as an estimate, its coverage CONFIDENCE, and what it says of tuned against
    // plain (stats::changeVerdict with no margin): faster where its interval lies below 1,
    // that is than every plain form; slower where above, that is than largestAgainst;
    // undecided otherwise, and where it has no interval.
    stats::Estimate largestEstimate{};
    stats::Change verdict = stats::Change::Undecided;
    double tunedFollows = 0.0;  // NaN where too few pairs tell
    double ratioFollows = 0.0;
};

// The sorts by tuned time, fastest first.
struct Ranking {
    double confidence = 0.0;         // at which each member's time is taken
    std::vector<std::size_t> order;  // indices into Figures::sorts
    // Per sort (Figures::sorts' order), its ranked time over the fastest's; the fastest's
    // own is shown nowhere.
    std::vector<stats::Estimate> toFastest;
    // apart[k]: whether order[k]'s ranked interval lies apart from order[k + 1]'s.
    std::vector<bool> apart;
};

struct Figures {
    Forms forms;
    std::vector<SortFigures> sorts;  // those with a round, in the rounds' order
    Ranking ranking;
};

// The figures of the rounds. A sort with no round is left out.
Figures figuresOf(const Forms& forms, const std::vector<SortRounds>& sorts);

// Why an estimate taken at confidence has no interval, as the summary and the results
// both say it: "3 blocks, too few for 90 %".
std::string noIntervalReason(const stats::Estimate& estimate, double confidence);

// The fewest blocks a sort needs for every figure of the bench to have an interval, with
// sorts in its ranking: the form's times at CONFIDENCE, the ratios at the family's of the
// plain forms, the ranking at the family's of the sorts.
std::size_t fewestBlocks(const Forms& forms, std::size_t sorts);

}  // namespace bench
