#pragma once

// How the commands of sortbench-own write an estimate: as JSON, and in a report's table.

#include <nlohmann/json.hpp>
#include <string>

#include "stats/order_statistics.h"

namespace own {

using Json = nlohmann::ordered_json;

// A number, or null for NaN.
Json number(double value);

// {value, interval: [lo, hi] or null, coverage, rounds, replicates, sure}.
Json estimateJson(const stats::Estimate& estimate);

// "1.23 [1.20, 1.25]", "1.23 (no interval)" where it is not sure, "-" where it has no value.
std::string estimateText(const Json& estimate, int digits);

}  // namespace own
