#pragma once

// What a call writes to standard error, kept instead of shown: for a library that says
// its complaints in lines of its own, which the program folds into its one line. Where the
// system cannot redirect standard error, the call writes as it would, and nothing is kept.

#include <functional>
#include <string>

namespace platform {

// Calls call with standard error (the file descriptor, so both C's and C++'s streams)
// sent to a temporary file, and returns what it wrote there.
std::string captureStandardError(const std::function<void()>& call);

}  // namespace platform
