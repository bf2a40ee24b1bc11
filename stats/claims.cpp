/*
 * Judges estimates by comparing interval bounds alone, never their point values. Each comparison
 * first requires `sure`, so an interval short of its confidence can support neither verdict and
 * shows no difference.
 */
#include "stats/claims.h"

#include <algorithm>

namespace stats {

const char* verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Holds:
            return "holds";
        case Verdict::Fails:
            return "fails";
        case Verdict::Undecided:
            break;
    }
    return "undecided";
}

Verdict atMost(const std::vector<FamilyMember>& family, double limit) {
    if (std::all_of(family.begin(), family.end(),
                    [&](const FamilyMember& m) { return m.own.sure && m.own.hi <= limit; })) {
        return Verdict::Holds;
    }
    // With a limit of 1.05, a corrected interval of [1.06, 1.10] fails the claim, while [1.04,
    // 1.10] leaves it undecided.
    if (std::any_of(family.begin(), family.end(), [&](const FamilyMember& m) {
            return m.corrected.sure && m.corrected.lo > limit;
        })) {
        return Verdict::Fails;
    }
    return Verdict::Undecided;
}

bool excludes(const Estimate& estimate, double value) {
    return estimate.sure && (estimate.lo > value || estimate.hi < value);
}

bool apart(const Estimate& a, const Estimate& b) {
    return a.sure && b.sure && (a.hi < b.lo || b.hi < a.lo);
}

}  // namespace stats
