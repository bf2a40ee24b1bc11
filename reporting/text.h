#pragma once

// How the reports write their numbers, one way for every table.

#include <string>

namespace report {

// value with digits decimals, rounded half away from zero ("1.05", "-0.01", "12"), or
// "–" where it is NaN.
std::string fixed(double value, int digits);

// value rounded to a whole number, its digits grouped in threes by commas ("2,097,152",
// "-1,024", "7"), or "–" where it is NaN.
std::string grouped(double value);

// "2.00 [1.98, 2.02]"; the value alone with "(no interval)" where lo or hi is NaN; "–"
// where the value is NaN. Each number with digits decimals.
std::string withInterval(double value, double lo, double hi, int digits = 2);

// "90 %": a coverage as the pages name it, rounded down to a whole percent.
std::string coverageText(double coverage);

}  // namespace report
