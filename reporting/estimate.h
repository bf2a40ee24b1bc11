#pragma once

// One estimate, one shape, in every report: the only writer of an estimate to JSON and to
// text, and the only reader of one back. In JSON an estimate is the object
//
//   {"value": 1.51, "interval": [1.47, 1.57], "coverage": 0.9, "replicates": 9,
//    "replicate": "block", "rounds": 120}
//
// where "interval" is null, and "no_interval" says why, where the estimate has none (too
// few replicates for its coverage), and "value" is null where nothing was measured
// ("no_value" says why). "coverage" is the rate at which the interval covers the truth, as
// the statistics state it; the text of a page names that same rate. A figure that is a
// count or a plain number (a comparison count, a share) is a number, not an estimate; NaN
// is written as null.
//
// In text an estimate is "1.51 [1.47, 1.57]", "1.51 (no interval: 3 blocks, too few for
// 90 %)", or its no_value reason.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "reporting/text.h"  // coverageText
#include "stats/order_statistics.h"

namespace report {

using Json = nlohmann::json;

// A number as JSON: null for NaN, the statistics' mark of a figure that does not exist.
Json number(double value);
// Back: NaN for null.
double numberOf(const Json& value);

// The estimate of the median over replicates, each a `replicate` ("block", "sweep",
// "pass", ...). noValue says why there is no value where the estimate's value is NaN.
Json estimateJson(const stats::Estimate& estimate, std::string_view replicate,
                  std::string_view noValue = "no round counted");

// The largest of a family, whose interval covers the largest truth at `coverage`.
Json largestJson(const stats::Largest& largest, double coverage, std::size_t replicates,
                 std::string_view replicate);

// An estimate with only a value and, where sure, its interval, for figures the statistics
// give that way (an exponent's fit, a crossover).
Json valueJson(double value, double lo, double hi, double coverage, std::size_t replicates,
               std::string_view replicate, std::string_view noInterval);

// Reads an estimate back: value, lo, hi (NaN where absent) and coverage; sure where it has
// an interval. Throws an Error naming the key where estimate is not of the shape above.
stats::Estimate estimateOf(const Json& estimate);

// The text of an estimate, with digits decimals.
std::string estimateText(const Json& estimate, int digits = 2);

// The coverages that a page's estimates record (those with an interval), as the page names
// them: "96 %", or "94 % to 98 %" where they differ; empty where none has an interval.
std::string coverageRangeText(const std::vector<Json>& estimates);

}  // namespace report
