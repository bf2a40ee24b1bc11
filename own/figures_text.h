#pragma once

// How the commands of sortbench-own write an estimate (as JSON, and in a report's table),
// and how they put a report folder in place.

#include <nlohmann/json.hpp>
#include <string>

#include "reporting/folder.h"
#include "stats/order_statistics.h"

namespace own {

using Json = nlohmann::ordered_json;

// A number, or null for NaN.
Json number(double value);

// {value, interval: [lo, hi] or null, coverage, rounds, replicates, sure}.
Json estimateJson(const stats::Estimate& estimate);

// "1.23 [1.20, 1.25]", "1.23 (no interval)" where it is not sure, "-" where it has no value.
std::string estimateText(const Json& estimate, int digits);

// Draws the folder's picture STEM.png from STEM.gp where gnuplot runs and the data hold a
// point to show (gnuplot fails on a plot with none), then puts the folder in place; where
// it draws nothing, says why in one line once the rest is in place.
void drawAndCommit(report::Folder& folder, const std::string& stem, bool hasPoints);

}  // namespace own
