#pragma once

// Whether what a program wrote reached its destination.

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Flushes out and reports whether everything written to it so far has reached its
// destination. On failure, writes the reason to message (at most size bytes, always
// terminated) and returns false.
bool flushOutput(std::FILE* out, char* message, std::size_t size);

// Writes text to out and flushes it, as flushOutput reports.
bool writeOutput(std::FILE* out, const std::string& text, char* message, std::size_t size);

// Whether out is a terminal, where a line may be rewritten in place. False where the
// system cannot tell.
bool isTerminal(std::FILE* out);

}  // namespace platform
