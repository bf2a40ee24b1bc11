#pragma once

// Reading a whole document, from a stream or a file, for the tools that read one.

#include <cstdio>
#include <string>

namespace platform {

// Appends to text everything left in stream, to its end. Returns false where reading
// failed, with text holding what was read before the failure.
bool readWhole(std::FILE* stream, std::string& text);

// Appends to text the whole of the file at path. Returns false where it cannot be opened
// or read.
bool readFile(const std::string& path, std::string& text);

}  // namespace platform
