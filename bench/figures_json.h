#pragma once

// The bench's figures in its results' JSON, beside Google Benchmark's own entries: the
// document gains a member "figures", every estimate in reporting/estimate.h's shape, each
// replicate a block:
//   confidence  stats::CONFIDENCE;
//   ranking     {confidence, fastest, order, relations, sorts: [{sort, tuned, to_fastest}]}:
//               each sort's tuned time taken at the ranking's confidence, its time over the
//               fastest's (null for the fastest itself), the sorts fastest first (sorts in
//               that order too), between each and the next "<" where
//               their intervals lie apart and "≈" otherwise, and the fastest where it lies
//               apart from the next (null otherwise);
//   sorts       [{sort, rounds, blocks, set_aside, most_set_aside, kept: {FORM: share of its
//               rounds that counted}, times: {FORM: estimate},
//               ratios: [{against, ratio}], ratio_confidence, largest: estimate + {against,
//               verdict}, follows: {tuned, ratio}}]: as bench/figures.h gives them;
//   load        {others_share, busy}: the share of the machine's processor time that other
//               work took while the bench ran (null where the system does not say), and
//               whether that reaches platform::BUSY_SHARE.

#include <string>

#include "bench/figures.h"
#include "reporting/estimate.h"

namespace bench {

report::Json figuresJson(const Figures& figures, double othersShare);

// The library's JSON document, as it wrote it, with the member "figures" added last.
std::string withFigures(const std::string& json, const Figures& figures, double othersShare);

}  // namespace bench
