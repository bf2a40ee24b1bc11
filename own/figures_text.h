#pragma once

// How the pages of sortbench-own name their figures' coverage, and how they put a report
// folder in place with its picture. Every estimate is written and read in its one shape by
// reporting/estimate.h.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reporting/folder.h"

namespace own {

using Json = nlohmann::ordered_json;

// The intervals of the estimates, named with the coverage that they record, as a page
// writes it after "each with": "its 97 % interval" where every one with an interval has
// that coverage, "its interval (93 to 97 %)" where they differ, and "no interval (each
// figure says why)" where none has one.
std::string intervalsNamed(const std::vector<Json>& estimates);

// Draws the folder's picture STEM.png from STEM.gp where gnuplot runs and the data hold a
// point to show (gnuplot fails on a plot with none), then puts the folder in place; where
// it draws nothing, says why in one line once the rest is in place.
void drawAndCommit(report::Folder& folder, const std::string& stem, bool hasPoints);

}  // namespace own
