#pragma once

// One input as a file of integers: what sortbench-own writes for a failure's input and for
// the worst input the adversary found, and what `sortbench-own check --input=FILE` and
// `sortbench-scaling --input=FILE` read back. The file written holds its comment lines, each
// starting with '#', then one value a line; any file of int32_t values separated by white
// space reads, '#' starting a comment that runs to the end of its line.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A file that holds no input, with what is wrong with it in one line that names it.
struct InputFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The values of the file, in its order, or throws an InputFileError: a file that cannot be
// read, and a word that is not an int32_t value.
std::vector<std::int32_t> readInputFile(const std::string& path);

// The text of a file of the values, after one comment line per line of comment (each line
// of it preceded by "# ").
std::string inputFileText(const std::string& comment, const std::vector<std::int32_t>& values);
