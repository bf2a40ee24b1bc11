#pragma once

// Claims judged from intervals: "every ratio of a family is within a limit", and whether an
// interval tells a value apart.
//
// A claim holds when every ratio's own interval at CONFIDENCE lies within the limit: were
// one ratio beyond it, its interval would lie within the limit with at most half of
// 1 - CONFIDENCE, so none needs widening, and a claim can hold on rounds too few for the
// family's interval. It fails when one ratio's interval taken at the family's confidence
// (familyConfidence) lies wholly beyond the limit, so that one of m ratios beyond it by
// chance does not fail it. It is undecided otherwise, and wherever an interval it needs is
// not sure.

#include <vector>

#include "stats/order_statistics.h"

namespace stats {

enum class Verdict { Holds, Fails, Undecided };

// "holds", "fails" or "undecided".
const char* verdictName(Verdict verdict);

// A ratio of a family: its interval at CONFIDENCE, and at the family's confidence.
struct FamilyMember {
    Estimate own;
    Estimate corrected;
};

// The verdict on "every member is at most limit". Requires a member.
Verdict atMost(const std::vector<FamilyMember>& family, double limit);

// Whether the estimate's interval is sure and leaves out the value.
bool excludes(const Estimate& estimate, double value);

// Whether two estimates' intervals are both sure and share no point: a difference shown.
// Overlapping intervals show none, which is not the same as showing that there is none;
// and among many pairs compared at once, some lie apart by chance alone.
bool apart(const Estimate& a, const Estimate& b);

}  // namespace stats
