#pragma once

// sortbench-own's command line: one table of its flags, which both reads the arguments and
// writes the help, so that the help names every flag the tool takes, with its commands and
// its default. Each flag's value follows the door's rule for its kind (harness/door.h); a
// wrong command line is a harness::UsageError.

#include <string>
#include <vector>

#include "own/tool.h"

namespace own {

inline constexpr const char* PROGRAM = "sortbench-own";

// The help: what the tool does, what each command writes and where, how long each takes
// by default, and every flag.
std::string usageText();

// The options of the arguments after the program's name, or throws a harness::UsageError.
Options parse(const std::vector<std::string>& arguments);

}  // namespace own
