#pragma once

// Reading a whole document from a stream, for the tools that read one on standard input.

#include <cstdio>
#include <string>

namespace platform {

// Appends to text everything left in stream, to its end. Returns false where reading
// failed, with text holding what was read before the failure.
bool readWhole(std::FILE* stream, std::string& text);

}  // namespace platform
